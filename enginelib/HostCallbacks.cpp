// The host's callbacks: the setters that register them and the objects that call them.
#include "enginelib/Attach.h"
#include "enginelib/Library.h"
#include "enginelib/QuorvaneDLL.h"
#include "services/NumberTexts.h"

// The one progress object that forwards fit progress to the host's registered callbacks.
TAppProgress AppProgress;

void TEventHandler::SetRandomData(int destination, int count, double* values)
{
    // HostCallback does nothing when no function is registered, so these forwarders never need a
    // check of their own.
    OnSetRandomData(destination, count, values);
}

void TEventHandler::GetRandomDataInfo(int* available, int* rowLimit)
{
    OnGetRandomDataInfo(available, rowLimit);
}

void TAppProgress::Init(const char* stage, const char* detail)
{
    OnProgressInit(stage, detail);
}

void TAppProgress::Done()
{
    OnProgressDone();
}

void TAppProgress::Update(int percent)
{
    OnProgressUpdate(percent);
}

bool TAppProgress::Canceled()
{
    // The preset 0 means no cancel when no callback is registered; any non-zero value the host
    // writes stops the fit.
    int canceled = 0;
    OnProgressCanceled(&canceled);
    return canceled != 0;
}

void TAppProgress::Reset()
{
    OnProgressReset();
}

namespace {

template <class TFunc>
int Register(HostCallback<TFunc>& callback, TFunc func, void* user)
{
    // Attaching first loads the texts before any callback can be stored. A failed attach is
    // swallowed, so this returns 0 in every case, and a null func clears the registration.
    try {
        AttachLibrary();
    } catch (...) {
        // The texts stay empty; the callback is registered all the same.
    }
    callback.Func = func;
    callback.User = user;
    return 0;
}

}  // namespace

extern "C" {

int qvSetHelpFName(const char* name)
{
    try {
        AttachLibrary();
        // A null name stores an empty file name. Failures are swallowed and 0 is still returned.
        eventHandler.HelpFile = name != nullptr ? name : "";
    } catch (...) {
    }
    return 0;
}

int qvSetDecimalSeparator(char separator)
{
    try {
        AttachLibrary();
        // Any other byte makes distribution texts that qvDistFunc cannot read back: NUL ends
        // them, ';' and ')' end a number, bytes above 127 are not UTF-8.
        if (!IsReadableDecimalSeparator(separator))
            return -1;
        // The separator is stored only after the check passes, so a refused byte keeps the
        // previous one.
        LibraryDecimalSeparator = separator;
        return 0;
    } catch (...) {
        return -1;
    }
}

int qvSetOnSetRandomData(qvSetRandomDataFunc func, void* user)
{
    return Register(eventHandler.OnSetRandomData, func, user);
}

int qvSetOnGetRandomDataInfo(qvGetRandomDataInfoFunc func, void* user)
{
    return Register(eventHandler.OnGetRandomDataInfo, func, user);
}

int qvSetOnSetEnabled(qvSetEnabledFunc func, void* user)
{
    return Register(eventHandler.OnSetEnabled, func, user);
}

int qvSetOnProgressReset(qvProgressResetFunc func, void* user)
{
    return Register(AppProgress.OnProgressReset, func, user);
}

int qvSetOnProgressInit(qvProgressInitFunc func, void* user)
{
    return Register(AppProgress.OnProgressInit, func, user);
}

int qvSetOnProgressDone(qvProgressDoneFunc func, void* user)
{
    return Register(AppProgress.OnProgressDone, func, user);
}

int qvSetOnProgressUpdate(qvProgressUpdateFunc func, void* user)
{
    return Register(AppProgress.OnProgressUpdate, func, user);
}

int qvSetOnProgressCanceled(qvProgressCanceledFunc func, void* user)
{
    return Register(AppProgress.OnProgressCanceled, func, user);
}

}  // extern "C"
