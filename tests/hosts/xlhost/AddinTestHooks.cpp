// The entries through which the test hosts reach inside the add-in: the generator's seed, the
// add-in's windows and its message boxes. Only the add-in's test build exports them; the shipped
// library offers its host nothing but the host's entry points, worksheet functions and commands.
#include "addin32/AddinWindows.h"
#include "addin32/Export.h"
#include "numerics/MersenneTwister.h"
#include "services/Shell.h"

QV_XLL_EXPORT void qvSeedRandom(unsigned int seed)
{
    SeedRandom(seed);
}

QV_XLL_EXPORT void qvSetAddinWindows(TAddinWindows* windows)
{
    SetAddinWindows(windows);
}

QV_XLL_EXPORT void qvSetDesktopShell(TDesktopShell* shell)
{
    SetDesktopShell(shell);
}
