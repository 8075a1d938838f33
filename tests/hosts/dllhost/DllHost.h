// The engine library as a host sees it: loaded with dlopen, its functions found with dlsym, and
// host callbacks that record every call with the user pointer they received.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "enginelib/QuorvaneDLL.h"

class QTimer;
class QWidget;

// The 27 functions of the library.
struct TQvApi {
#define QV_DLL_FUNCTION(name) decltype(&::name) name = nullptr;
#include "DllFunctions.inc"
#undef QV_DLL_FUNCTION
};

// One loading of the library.
class TDllLibrary {
public:
    // Loads the library and finds every function; throws std::runtime_error when that fails.
    TDllLibrary();
    ~TDllLibrary();
    TDllLibrary(const TDllLibrary&) = delete;
    TDllLibrary& operator=(const TDllLibrary&) = delete;

    // Unloads now; true when the process no longer holds the library.
    bool Unload();

    TQvApi Api;

private:
    void* Handle = nullptr;
};

// The library loaded once for the tests that need no fresh load; initialised on demand.
TQvApi& Dll();
// Dll() with qvInitialize done (and left done).
TQvApi& InitialisedDll();

// Host callbacks recording into Events: "reset", "init:<stage>|<detail>", "update:<percent>",
// "canceled", "done", "enabled:<n>", "info", "data:<destination>:<count>". A callback that
// receives another user pointer than this recorder's records "wrong user".
struct TRecorder {
    std::vector<std::string> Events;
    // Answers of the callbacks.
    int CancelAt = 0;  // the canceled poll that answers 1 (1 the first); 0 never
    int TableAvailable = -1;  // -1: leave the preset
    int RowLimit = -1;
    std::vector<double> LastSample;
    int CanceledPolls = 0;

    // Registers every callback with this recorder as user pointer.
    void Register(TQvApi& api);
    static void Unregister(TQvApi& api);
    int Count(const std::string& prefix) const;
};

// Acts on the next modal window whose class is className (any class for null) as soon as the
// calling library call shows it; polls the event loop, so a Qt application must exist.
void OnModal(const char* className, std::function<void(QWidget*)> act);
// Answers the next file dialog with file.
void AnswerFileDialog(const std::string& file);
// Closes every message box with OK (a question with Yes) while it lives, keeping the text of
// the last one.
struct TMessageWatch {
    TMessageWatch();
    ~TMessageWatch();
    std::string Text;
    int Boxes = 0;

private:
    std::unique_ptr<QTimer> Timer;
};
