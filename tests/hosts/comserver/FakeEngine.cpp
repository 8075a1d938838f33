// A recording engine library with the C interface of libQuorvaneDLL.so: it logs every call and
// raises the host callbacks the way the engine's random-number window and fits do, so that the
// stand-in server's forwarding and events can be checked without windows.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "enginelib/QuorvaneDLL.h"

// C linkage keeps the exported names unmangled, so dlsym finds them by their plain names.
#define QV_EXPORT extern "C" QV_API

namespace {

// One line per recorded call, read back through fakeEngineLog.
std::string Log;
// Gates the commands the way the engine pairs initialise and finalise.
bool Initialized = false;

// A host callback and the user pointer handed back as its first argument; a null Function means
// none is registered, and each raise checks for it.
template <class TFunction>
struct TCallback {
    TFunction Function = nullptr;
    void* User = nullptr;
};
TCallback<qvSetRandomDataFunc> OnSetRandomData;
TCallback<qvGetRandomDataInfoFunc> OnGetRandomDataInfo;
TCallback<qvSetEnabledFunc> OnSetEnabled;
TCallback<qvProgressInitFunc> OnProgressInit;
TCallback<qvProgressUpdateFunc> OnProgressUpdate;
TCallback<qvProgressCanceledFunc> OnProgressCanceled;

void Note(const std::string& line)
{
    Log += line + "\n";
}

// %g keeps up to six significant digits, so 0.5 prints as 0.5 and 1234567 as 1.23457e+06, well
// inside 32 bytes.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Comma-separated values, with "-" for a null array: Joined(3, {1, 2.5, 3}) is "1,2.5,3", and a
// count of 0 gives an empty string.
std::string Joined(int count, const double* values)
{
    if (!values)
        return "-";
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + Number(values[i]);
    return text;
}

int Command(const char* name)
{
    // Commands before qvInitialize answer -3 and log nothing.
    if (!Initialized)
        return -3;
    Note(name);
    return 0;
}

// Copies text whole into a buffer of length bytes; -1 and a zeroed buffer when it does not fit.
int CopyText(const std::string& text, char* buffer, int length)
{
    // The buffer must hold the text and its terminator: for "a.b" a length of 3 fails and 4
    // succeeds.
    if (length < static_cast<int>(text.size()) + 1) {
        if (length > 0)
            std::memset(buffer, 0, static_cast<std::size_t>(length));
        return -1;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace

QV_EXPORT const char* fakeEngineLog()
{
    // The pointer is good only until the next logged call or reset changes Log.
    return Log.c_str();
}

QV_EXPORT void fakeEngineReset()
{
    // Registered callbacks survive a reset.
    Log.clear();
    Initialized = false;
}

QV_EXPORT int qvSetAppHandle(intptr_t handle)
{
    // Setters log their argument and answer 0 whether or not the engine is initialised.
    Note("SetAppHandle " + std::to_string(handle));
    return 0;
}

QV_EXPORT int qvSetHelpFName(const char* name)
{
    Note(std::string("SetHelpFName ") + (name ? name : ""));
    return 0;
}

QV_EXPORT int qvSetDecimalSeparator(char separator)
{
    Note(std::string("SetDecimalSeparator ") + separator);
    return 0;
}

QV_EXPORT int qvSetOnSetRandomData(qvSetRandomDataFunc f, void* user)
{
    // Registering replaces any earlier callback; passing null turns the event off.
    OnSetRandomData = {f, user};
    return 0;
}
QV_EXPORT int qvSetOnGetRandomDataInfo(qvGetRandomDataInfoFunc f, void* user)
{
    OnGetRandomDataInfo = {f, user};
    return 0;
}
QV_EXPORT int qvSetOnSetEnabled(qvSetEnabledFunc f, void* user)
{
    OnSetEnabled = {f, user};
    return 0;
}
// Reset and done callbacks are accepted but not kept, so they are never raised.
QV_EXPORT int qvSetOnProgressReset(qvProgressResetFunc, void*)
{
    return 0;
}
QV_EXPORT int qvSetOnProgressInit(qvProgressInitFunc f, void* user)
{
    OnProgressInit = {f, user};
    return 0;
}
QV_EXPORT int qvSetOnProgressDone(qvProgressDoneFunc, void*)
{
    return 0;
}
QV_EXPORT int qvSetOnProgressUpdate(qvProgressUpdateFunc f, void* user)
{
    OnProgressUpdate = {f, user};
    return 0;
}
QV_EXPORT int qvSetOnProgressCanceled(qvProgressCanceledFunc f, void* user)
{
    OnProgressCanceled = {f, user};
    return 0;
}

// "LONG" answers a text longer than a first buffer would hold.
QV_EXPORT int qvGetLangStr(const char* section, const char* key, char* buffer, int length)
{
    // Other keys answer section.key, such as Common.ERR_SAMPLE_SIZE, so a caller can tell which
    // string it got.
    const std::string text = std::strcmp(key, "LONG") == 0 ? std::string(1000, 'x') : std::string(section) + "." + key;
    return CopyText(text, buffer, length);
}

QV_EXPORT int qvInitialize()
{
    // A second initialise without a finalise answers -2.
    if (Initialized)
        return -2;
    Initialized = true;
    Note("Initialize");
    return 0;
}

QV_EXPORT int qvFinalize()
{
    if (!Initialized)
        return -3;
    Initialized = false;
    Note("Finalize");
    return 0;
}

QV_EXPORT int qvMessageInfo(const char* text, int helpContext)
{
    Note(std::string("MessageInfo ") + text + " " + std::to_string(helpContext));
    return 0;
}

QV_EXPORT int qvCmdFit(int dataType, int weightMode, int count, double* values, double* weights)
{
    if (!Initialized)
        return -3;
    // Weights are logged only for weight mode 2; otherwise that field logs as "-", e.g. "CmdFit 0
    // 1 1,2 -".
    Note("CmdFit " + std::to_string(dataType) + " " + std::to_string(weightMode) + " " + Joined(count, values) + " " +
         Joined(count, weightMode == 2 ? weights : nullptr));
    return 0;
}

QV_EXPORT int qvCmdAssist()
{
    return Command("CmdAssist");
}

// As the random-number window does: asks for the table, keeps the host's input off while it
// generates, and hands over a sample for the current table, or a new one when there is none.
QV_EXPORT int qvCmdRand()
{
    if (!Initialized)
        return -3;
    // Without an info callback the table counts as available, with a row limit of 0.
    int available = 1, rowLimit = 0;
    if (OnGetRandomDataInfo.Function)
        OnGetRandomDataInfo.Function(OnGetRandomDataInfo.User, &available, &rowLimit);
    Note("CmdRand " + std::to_string(available) + " " + std::to_string(rowLimit));
    // Input goes off (0) before the sample is handed over and back on (1) after it, so the host
    // receives data while disabled.
    if (OnSetEnabled.Function)
        OnSetEnabled.Function(OnSetEnabled.User, 0);
    double sample[] = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5};
    if (OnSetRandomData.Function)
        OnSetRandomData.Function(OnSetRandomData.User, available ? 1 : 2, 6, sample);
    if (OnSetEnabled.Function)
        OnSetEnabled.Function(OnSetEnabled.User, 1);
    return 0;
}

QV_EXPORT int qvCmdOptionsFitting()
{
    return Command("CmdOptionsFitting");
}
QV_EXPORT int qvCmdOptionsGeneral()
{
    return Command("CmdOptionsGeneral");
}
QV_EXPORT int qvCmdHelpContents()
{
    return Command("CmdHelpContents");
}
QV_EXPORT int qvCmdHelpSupport()
{
    return Command("CmdHelpSupport");
}
QV_EXPORT int qvCmdHelpVisitSite()
{
    return Command("CmdHelpVisitSite");
}
QV_EXPORT int qvCmdHelpAbout()
{
    return Command("CmdHelpAbout");
}

// Reports a stage, half the work and one cancel poll; answers the code with the sample and the
// options, or the code and "canceled".
QV_EXPORT int qvDistFit(const char* shortCode, int count, double* data, const char* options, char* out, int length)
{
    // Events fire in order: init with the stage name and code, an update at 50, then one cancel
    // poll, whose nonzero answer switches to the canceled text.
    if (OnProgressInit.Function)
        OnProgressInit.Function(OnProgressInit.User, "Fitting", shortCode);
    if (OnProgressUpdate.Function)
        OnProgressUpdate.Function(OnProgressUpdate.User, 50);
    int canceled = 0;
    if (OnProgressCanceled.Function)
        OnProgressCanceled.Function(OnProgressCanceled.User, &canceled);
    const std::string text = canceled ? std::string(shortCode) + ": canceled"
                                      : std::string(shortCode) + "(" + Joined(count, data) + "; " + options + ")";
    // Cuts to length - 1 characters so the copy and its terminator fit; a length of 0 or less
    // writes nothing yet still answers 0.
    const std::string cut = text.substr(0, length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    if (length > 0)
        std::memcpy(out, cut.c_str(), cut.size() + 1);
    return 0;
}

// Code 99 fails; any other answers x plus the code.
QV_EXPORT int qvDistFunc(int code, const char* distText, double x, double* result)
{
    // Every call is logged, failing ones too; with code 14 and x 2 the result is 16.
    Note("DistFunc " + std::to_string(code) + " " + distText + " " + Number(x));
    *result = 0.0;
    // result is zeroed above first, so this failure leaves 0.
    if (code == 99)
        return -1;
    *result = x + code;
    return 0;
}

// The generic DistFit (-1, 21) and ExpCdf (0, 15); nothing else.
QV_EXPORT int qvGetDistFuncInfo(int index, int code, char* name, int* argCount, char** argNames, char** argHelps,
                                char* description, int* helpId)
{
    if (index == -1 && code == 21) {
        std::strcpy(name, "DistFit");
        *argCount = 3;
        const char* names[] = {"Dist", "Data", "Options"};
        const char* helps[] = {"Example: \"Weibull\"", "Input Data. Example: A1:A50", "Options"};
        // Each name and help goes into the caller's own per-argument buffer, three of each.
        for (int i = 0; i < 3; ++i) {
            std::strcpy(argNames[i], names[i]);
            std::strcpy(argHelps[i], helps[i]);
        }
        std::strcpy(description, "Distribution fitting");
        *helpId = 10002;
        return 0;
    }
    if (index == 0 && code == 15) {
        std::strcpy(name, "ExpCdf");
        *argCount = 3;
        const char* names[] = {"x", "lambda", "gamma"};
        const char* helps[] = {"x", "Scale", "Optional location \xC3\xA9"};
        for (int i = 0; i < 3; ++i) {
            std::strcpy(argNames[i], names[i]);
            std::strcpy(argHelps[i], helps[i]);
        }
        std::strcpy(description, "Cumulative distribution function of the Exponential distribution");
        *helpId = 1001;
        return 0;
    }
    // Any other pair, including index 0 with another code, answers -1 and writes nothing.
    return -1;
}
