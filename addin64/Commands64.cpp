// The menu's commands: each readies the outside server and asks it for one thing, with the
// host's alerts off meanwhile.
#include "addin64/Addin64.h"
#include "addin64/InputData64.h"
#include "addin64/XlHelpers.h"

namespace {

using namespace QuorvaneXL64;

// Alerts off, the server readied and called when it is there, alerts on again on every path.
int RunServerCommand(HRESULT (IQuorvane::*operation)())
{
    // Alerts go off before any work. The catch below swallows every exception, so alerts always
    // come back on.
    excelOleSetApplicationDisplayAlerts(0);
    try {
        if (pQuorvane != nullptr) {
            // Runs before each command so the server has the window, is initialised, and has its
            // sink connected.
            initQuorvaneCOM();
            (pQuorvane->*operation)();
        }
    } catch (...) {
    }
    excelOleSetApplicationDisplayAlerts(1);
    return 0;
}

}  // namespace

QV_XL64_EXPORT int qvCmdFit()
{
    // Data is gathered from the sheet first, and CmdFit runs only when requestData succeeds and
    // the server exists.
    excelOleSetApplicationDisplayAlerts(0);
    try {
        initQuorvaneCOM();
        int weightKind = 0;
        int dataLayout = 0;
        SAFEARRAY* values = nullptr;
        SAFEARRAY* weights = nullptr;
        try {
            if (requestData(weightKind, dataLayout, values, weights) && pQuorvane != nullptr)
                pQuorvane->CmdFit(weightKind, dataLayout, values, weights);
        } catch (...) {
        }
        // The arrays are destroyed whether or not CmdFit ran, because the inner catch falls
        // through to this clean-up.
        if (values != nullptr)
            SafeArrayDestroy(values);
        if (weights != nullptr)
            SafeArrayDestroy(weights);
    } catch (...) {
    }
    excelOleSetApplicationDisplayAlerts(1);
    return 0;
}

QV_XL64_EXPORT int qvCmdAssist()
{
    return RunServerCommand(&IQuorvane::CmdAssist);
}

QV_XL64_EXPORT int qvCmdRand()
{
    return RunServerCommand(&IQuorvane::CmdRand);
}

QV_XL64_EXPORT int qvCmdOptionsFitting()
{
    return RunServerCommand(&IQuorvane::CmdOptionsFitting);
}

QV_XL64_EXPORT int qvCmdOptionsGeneral()
{
    return RunServerCommand(&IQuorvane::CmdOptionsGeneral);
}

QV_XL64_EXPORT int qvCmdHelpContents()
{
    return RunServerCommand(&IQuorvane::CmdHelpContents);
}

QV_XL64_EXPORT int qvCmdHelpSupport()
{
    return RunServerCommand(&IQuorvane::CmdHelpSupport);
}

QV_XL64_EXPORT int qvCmdHelpVisitSite()
{
    return RunServerCommand(&IQuorvane::CmdHelpVisitSite);
}

QV_XL64_EXPORT int qvCmdHelpAbout()
{
    return RunServerCommand(&IQuorvane::CmdHelpAbout);
}
