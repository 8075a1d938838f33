/*
 * Binds the engine library's C functions into one table of function pointers at run time. Load
 * opens the library with dlopen, and BindAll looks up each function by name through Bind, filling
 * the matching field of a static TApi. The table and the outcome are set by the first call to Load
 * alone, under std::call_once, so later calls share that table whatever path they pass.
 */
#include "tests/hosts/comserver/EngineApi.h"

#include <mutex>

#include <dlfcn.h>

namespace Engine {

namespace {

// Looks up name with dlsym and stores the result, cast to the field's own pointer type, in
// function; answers false when the symbol is absent, leaving that field null.
template <class TFunction>
bool Bind(void* library, const char* name, TFunction& function)
{
    function = reinterpret_cast<TFunction>(dlsym(library, name));
    return function != nullptr;
}

// The && chain stops at the first missing symbol, so the fields after it stay null and the whole
// table counts as unusable.
bool BindAll(void* library, TApi& api)
{
    return Bind(library, "qvSetAppHandle", api.qvSetAppHandle) &&
           Bind(library, "qvSetHelpFName", api.qvSetHelpFName) &&
           Bind(library, "qvSetDecimalSeparator", api.qvSetDecimalSeparator) &&
           Bind(library, "qvSetOnSetRandomData", api.qvSetOnSetRandomData) &&
           Bind(library, "qvSetOnGetRandomDataInfo", api.qvSetOnGetRandomDataInfo) &&
           Bind(library, "qvSetOnSetEnabled", api.qvSetOnSetEnabled) &&
           Bind(library, "qvSetOnProgressReset", api.qvSetOnProgressReset) &&
           Bind(library, "qvSetOnProgressInit", api.qvSetOnProgressInit) &&
           Bind(library, "qvSetOnProgressDone", api.qvSetOnProgressDone) &&
           Bind(library, "qvSetOnProgressUpdate", api.qvSetOnProgressUpdate) &&
           Bind(library, "qvSetOnProgressCanceled", api.qvSetOnProgressCanceled) &&
           Bind(library, "qvGetLangStr", api.qvGetLangStr) && Bind(library, "qvInitialize", api.qvInitialize) &&
           Bind(library, "qvFinalize", api.qvFinalize) && Bind(library, "qvMessageInfo", api.qvMessageInfo) &&
           Bind(library, "qvCmdFit", api.qvCmdFit) && Bind(library, "qvCmdAssist", api.qvCmdAssist) &&
           Bind(library, "qvCmdRand", api.qvCmdRand) &&
           Bind(library, "qvCmdOptionsFitting", api.qvCmdOptionsFitting) &&
           Bind(library, "qvCmdOptionsGeneral", api.qvCmdOptionsGeneral) &&
           Bind(library, "qvCmdHelpContents", api.qvCmdHelpContents) &&
           Bind(library, "qvCmdHelpSupport", api.qvCmdHelpSupport) &&
           Bind(library, "qvCmdHelpVisitSite", api.qvCmdHelpVisitSite) &&
           Bind(library, "qvCmdHelpAbout", api.qvCmdHelpAbout) && Bind(library, "qvDistFit", api.qvDistFit) &&
           Bind(library, "qvDistFunc", api.qvDistFunc) && Bind(library, "qvGetDistFuncInfo", api.qvGetDistFuncInfo);
}

}  // namespace

const TApi* Load(const char* path)
{
    // Function-local statics give one table for the process, filled at most once even when first
    // calls race.
    static std::once_flag once;
    static TApi api{};
    static bool loaded = false;
    std::call_once(once, [path] {
        // RTLD_NOW resolves the library's own undefined symbols at open, so a library that cannot
        // be linked fails here rather than at a first call; RTLD_LOCAL keeps its symbols out of
        // lookups by libraries loaded later.
        void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        loaded = library && BindAll(library, api);
    });
    // A failed first load is final: every later call also returns null.
    return loaded ? &api : nullptr;
}

}  // namespace Engine
