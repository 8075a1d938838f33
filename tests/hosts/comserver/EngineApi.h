// The engine library's C interface as the stand-in server binds it: every function looked up by
// name in the library loaded at run time.
#pragma once

#include <cstdint>

namespace Engine {

using TSetRandomData = void (*)(void* user, int destination, int count, double* values);
using TGetRandomDataInfo = void (*)(void* user, int* tableAvailable, int* rowLimit);
using TSetEnabled = void (*)(void* user, int enabled);
using TProgressPlain = void (*)(void* user);
using TProgressInit = void (*)(void* user, const char* stage, const char* detail);
using TProgressUpdate = void (*)(void* user, int percent);
using TProgressCanceled = void (*)(void* user, int* canceled);

struct TApi {
    int (*qvSetAppHandle)(std::intptr_t handle);
    int (*qvSetHelpFName)(const char* name);
    int (*qvSetDecimalSeparator)(char separator);
    int (*qvSetOnSetRandomData)(TSetRandomData func, void* user);
    int (*qvSetOnGetRandomDataInfo)(TGetRandomDataInfo func, void* user);
    int (*qvSetOnSetEnabled)(TSetEnabled func, void* user);
    int (*qvSetOnProgressReset)(TProgressPlain func, void* user);
    int (*qvSetOnProgressInit)(TProgressInit func, void* user);
    int (*qvSetOnProgressDone)(TProgressPlain func, void* user);
    int (*qvSetOnProgressUpdate)(TProgressUpdate func, void* user);
    int (*qvSetOnProgressCanceled)(TProgressCanceled func, void* user);
    int (*qvGetLangStr)(const char* section, const char* key, char* buffer, int bufferLength);
    int (*qvInitialize)();
    int (*qvFinalize)();
    int (*qvMessageInfo)(const char* text, int helpContext);
    int (*qvCmdFit)(int dataType, int weightMode, int count, double* values, double* weights);
    int (*qvCmdAssist)();
    int (*qvCmdRand)();
    int (*qvCmdOptionsFitting)();
    int (*qvCmdOptionsGeneral)();
    int (*qvCmdHelpContents)();
    int (*qvCmdHelpSupport)();
    int (*qvCmdHelpVisitSite)();
    int (*qvCmdHelpAbout)();
    int (*qvDistFit)(const char* shortCode, int count, double* data, const char* options, char* out, int outLength);
    int (*qvDistFunc)(int functionCode, const char* distText, double x, double* result);
    int (*qvGetDistFuncInfo)(int distIndex, int functionCode, char* name, int* argCount, char** argNames,
                             char** argHelps, char* description, int* helpId);
};

// The library at path, loaded once for the process and never unloaded; null when it cannot be
// loaded or lacks one of its functions.
const TApi* Load(const char* path);

}  // namespace Engine
