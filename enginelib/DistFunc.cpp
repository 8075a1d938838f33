// Function values of distribution texts, and the registration texts of worksheet functions.
#include "enginelib/Attach.h"
#include "enginelib/FuncInfo.h"
#include "enginelib/Library.h"
#include "enginelib/QuorvaneDLL.h"
#include "hosted/DistSpec.h"

namespace {

// The size must stay strictly below QV_INFO_TEXT_SIZE, which leaves room for the terminator.
bool Fits(const std::string& text)
{
    return text.size() < QV_INFO_TEXT_SIZE;
}

// Whether every text that info hands over has a buffer and fits in it.
bool CanWrite(const TDistFuncInfo& info, char* name, int* argCount, char** argNames, char** argHelps,
              char* description, int* helpId)
{
    // argCount and helpId are needed on every call. The whole check runs before any write, so a
    // refused call leaves every buffer as it was.
    if (argCount == nullptr || helpId == nullptr)
        return false;
    if (info.HasName && (name == nullptr || !Fits(info.Name)))
        return false;
    if (info.HasArgs) {
        // A count above QV_INFO_MAX_ARGS is refused before the loop reads argNames[i]. With no
        // arguments the two arrays may be null.
        if (info.ArgCount > QV_INFO_MAX_ARGS || (info.ArgCount > 0 && (argNames == nullptr || argHelps == nullptr)))
            return false;
        for (int i = 0; i < info.ArgCount; ++i)
            if (argNames[i] == nullptr || argHelps[i] == nullptr || !Fits(info.ArgNames[i]) || !Fits(info.ArgHelps[i]))
                return false;
    }
    return !info.HasDescription || (description != nullptr && Fits(info.Description));
}

}  // namespace

extern "C" {

int qvDistFunc(int functionCode, const char* distText, double x, double* result)
{
    // Without a result pointer nothing can be reported. Otherwise result is 0 on every failure
    // path, including exceptions from AttachLibrary or DistFuncValue.
    if (result == nullptr)
        return -1;
    *result = 0.0;
    try {
        AttachLibrary();
        if (distText == nullptr)
            return -1;
        *result = DistFuncValue(functionCode, distText, x);
        return 0;
    } catch (...) {
        *result = 0.0;
        return -1;
    }
}

int qvGetDistFuncInfo(int distIndex, int functionCode, char* name, int* argCount, char** argNames, char** argHelps,
                      char* description, int* helpId)
{
    try {
        AttachLibrary();
        TDistFuncInfo info;
        // The code from BuildDistFuncInfo becomes the return value once every text is copied; a
        // failed buffer check returns -1 instead.
        const int code = BuildDistFuncInfo(distIndex, functionCode, info);
        if (!CanWrite(info, name, argCount, argNames, argHelps, description, helpId))
            return -1;
        *argCount = info.ArgCount;
        if (info.HasName)
            CopyText(info.Name, name, QV_INFO_TEXT_SIZE);
        if (info.HasArgs) {
            for (int i = 0; i < info.ArgCount; ++i) {
                CopyText(info.ArgNames[i], argNames[i], QV_INFO_TEXT_SIZE);
                CopyText(info.ArgHelps[i], argHelps[i], QV_INFO_TEXT_SIZE);
            }
        }
        // helpId is written only together with the description; otherwise it keeps the caller's
        // value.
        if (info.HasDescription) {
            CopyText(info.Description, description, QV_INFO_TEXT_SIZE);
            *helpId = info.HelpId;
        }
        return code;
    } catch (...) {
        // Any exception, including one from AttachLibrary, is reported as -1.
        return -1;
    }
}

}  // extern "C"
