// The engine library's globals: its texts, the event handler that the windows call, the host's
// progress object, the initialised flag and the progress window's progress.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hosted/HostedEvents.h"
#include "numerics/Progress.h"

class TProgrBar;

// A host function with its user pointer; a null function is not registered.
template <class TFunc>
struct HostCallback {
    TFunc Func = nullptr;
    void* User = nullptr;

    template <class... TArgs>
    void operator()(TArgs... args) const
    {
        if (Func)
            Func(User, args...);
    }
    explicit operator bool() const { return Func != nullptr; }
};

using TSetRandomDataFunc = void (*)(void*, int, int, double*);
using TGetRandomDataInfoFunc = void (*)(void*, int*, int*);
using TSetEnabledFunc = void (*)(void*, int);
using TProgressResetFunc = void (*)(void*);
using TProgressInitFunc = void (*)(void*, const char*, const char*);
using TProgressDoneFunc = void (*)(void*);
using TProgressUpdateFunc = void (*)(void*, int);
using TProgressCanceledFunc = void (*)(void*, int*);

// The messages of qvDistFit that the library keeps itself.
struct TLibraryTexts {
    std::string InvOption, InvOptions, InvInputData, InvDistName, CondPint;
};
extern TLibraryTexts LibraryTexts;

// The data half of every closure that the library wires into its windows: the hosted answers in
// the library's texts, and the host's callbacks for random numbers and enabling.
class TEventHandler final : public THostedEvents {
public:
    HostCallback<TSetRandomDataFunc> OnSetRandomData;
    HostCallback<TGetRandomDataInfoFunc> OnGetRandomDataInfo;
    HostCallback<TSetEnabledFunc> OnSetEnabled;

    void SetRandomData(int destination, int count, double* values);
    void GetRandomDataInfo(int* available, int* rowLimit);
    void SetEnabled(bool enabled);

protected:
    const std::string& HelpFileError() const override;
    const std::string& SaveFileError() const override;
};
extern TEventHandler eventHandler;

// The progress of qvDistFit, forwarded to the host.
class TAppProgress final : public TProgress {
public:
    HostCallback<TProgressResetFunc> OnProgressReset;
    HostCallback<TProgressInitFunc> OnProgressInit;
    HostCallback<TProgressDoneFunc> OnProgressDone;
    HostCallback<TProgressUpdateFunc> OnProgressUpdate;
    HostCallback<TProgressCanceledFunc> OnProgressCanceled;

    void Init(const char* stage, const char* detail) override;
    void Done() override;
    void Update(int percent) override;
    bool Canceled() override;
    void Reset();
};
extern TAppProgress AppProgress;

extern bool Initialised;
extern TProgrBar* ProgressWindowProgress;
// Separator of the numbers that the library writes as text.
extern char LibraryDecimalSeparator;
// A number text (or a distribution text) with the library's decimal separator in place of '.'.
std::string WithDecimalSeparator(std::string text);

// Copies the library's and the windows' texts from the current language and reloads the fitting
// engine's.
void applyLang();

// Copies text and its NUL into buffer when it fits in length bytes; false otherwise.
bool CopyText(std::string_view text, char* buffer, int length);
// Copies the whole UTF-8 characters of text that fit in length - 1 bytes, then a NUL; nothing for
// length < 1.
void CopyTextCut(std::string_view text, char* buffer, int length);
