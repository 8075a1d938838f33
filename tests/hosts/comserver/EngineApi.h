// The engine library's C interface as the stand-in server binds it: every function looked up by
// name in the library loaded at run time.
#pragma once

#include "enginelib/QuorvaneDLL.h"

namespace Engine {

struct TApi {
    decltype(&::qvSetAppHandle) qvSetAppHandle;
    decltype(&::qvSetHelpFName) qvSetHelpFName;
    decltype(&::qvSetDecimalSeparator) qvSetDecimalSeparator;
    decltype(&::qvSetOnSetRandomData) qvSetOnSetRandomData;
    decltype(&::qvSetOnGetRandomDataInfo) qvSetOnGetRandomDataInfo;
    decltype(&::qvSetOnSetEnabled) qvSetOnSetEnabled;
    decltype(&::qvSetOnProgressReset) qvSetOnProgressReset;
    decltype(&::qvSetOnProgressInit) qvSetOnProgressInit;
    decltype(&::qvSetOnProgressDone) qvSetOnProgressDone;
    decltype(&::qvSetOnProgressUpdate) qvSetOnProgressUpdate;
    decltype(&::qvSetOnProgressCanceled) qvSetOnProgressCanceled;
    decltype(&::qvGetLangStr) qvGetLangStr;
    decltype(&::qvInitialize) qvInitialize;
    decltype(&::qvFinalize) qvFinalize;
    decltype(&::qvMessageInfo) qvMessageInfo;
    decltype(&::qvCmdFit) qvCmdFit;
    decltype(&::qvCmdAssist) qvCmdAssist;
    decltype(&::qvCmdRand) qvCmdRand;
    decltype(&::qvCmdOptionsFitting) qvCmdOptionsFitting;
    decltype(&::qvCmdOptionsGeneral) qvCmdOptionsGeneral;
    decltype(&::qvCmdHelpContents) qvCmdHelpContents;
    decltype(&::qvCmdHelpSupport) qvCmdHelpSupport;
    decltype(&::qvCmdHelpVisitSite) qvCmdHelpVisitSite;
    decltype(&::qvCmdHelpAbout) qvCmdHelpAbout;
    decltype(&::qvDistFit) qvDistFit;
    decltype(&::qvDistFunc) qvDistFunc;
    decltype(&::qvGetDistFuncInfo) qvGetDistFuncInfo;
};

// The library at path, loaded once for the process and never unloaded; null when it cannot be
// loaded or lacks one of its functions.
const TApi* Load(const char* path);

}  // namespace Engine
