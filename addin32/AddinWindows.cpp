/*
 * Picks the windows in use: an installed set wins over the default, and a null default falls back
 * to a do-nothing set.
 */
#include "addin32/AddinWindows.h"

namespace {

TAddinWindows NoWindows;
TAddinWindows* Default = &NoWindows;
TAddinWindows* Installed = nullptr;

}  // namespace

TAddinWindows& AddinWindows()
{
    return Installed != nullptr ? *Installed : *Default;
}

void SetDefaultAddinWindows(TAddinWindows* windows)
{
    Default = windows != nullptr ? windows : &NoWindows;
}

void SetAddinWindows(TAddinWindows* windows)
{
    Installed = windows;
}
