#include "addin32/AddinWindows.h"

#include "addin32/Export.h"
#include "services/Shell.h"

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

// The window layer, or a test host, installs its windows through this entry.
QV_XLL_EXPORT void qvSetAddinWindows(TAddinWindows* windows)
{
    SetAddinWindows(windows);
}

// The window layer, or a test host, installs the message boxes and the help viewer this way.
QV_XLL_EXPORT void qvSetDesktopShell(TDesktopShell* shell)
{
    SetDesktopShell(shell);
}
