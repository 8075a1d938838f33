// A minimal add-in that exercises the host's calling forms: a text changed in place, operands of
// both forms handed back, and a thread-safe function of numbers.
#include <dlfcn.h>

#include <cstring>

#include "platform/xll/XlCall.h"

namespace {

// Holds a length-prefixed text for the host: the first byte is the length and the characters
// follow with no terminator, and oper points at bytes inside this same object, so the object has
// to stay where it was built while the host reads it.
struct TByteText {
    char bytes[64];
    XLOPER oper;
    explicit TByteText(const char* text)
    {
        const std::size_t n = std::strlen(text);
        // The length goes into the first byte, so "PP" is stored as 2, 'P', 'P'.
        bytes[0] = static_cast<char>(n);
        std::memcpy(bytes + 1, text, n);
        oper.xltype = xltypeStr;
        oper.val.str = bytes;
    }
};

void Register(TExcel4vProc excel4v, const char* name, const char* type)
{
    // The six texts follow xlfRegister's order: module, procedure, type text, function name (the
    // same as the procedure), argument text and macro type "1".
    TByteText texts[] = {TByteText(""), TByteText(name), TByteText(type), TByteText(name), TByteText(""),
                         TByteText("1")};
    XLOPER* operands[6];
    for (int i = 0; i < 6; ++i)
        operands[i] = &texts[i].oper;
    // The result operand is null, so the host's answer to the registration is not read.
    excel4v(xlfRegister, nullptr, 6, operands);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void ProbeUpper(char* text)
{
    for (; *text != '\0'; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 'a' + 'A');
}

__attribute__((visibility("default"))) XLOPER* ProbeEcho(XLOPER* value)
{
    return value;
}

__attribute__((visibility("default"))) XLOPER12* ProbeEcho12(XLOPER12* value)
{
    return value;
}

__attribute__((visibility("default"))) double ProbeSum(double a, double b)
{
    return a + b;
}

__attribute__((visibility("default"))) int xlAutoOpen()
{
    // The host's Excel4v entry is looked up among the process's global symbols; without it the
    // probe registers nothing and reports failure with 0.
    auto excel4v = reinterpret_cast<TExcel4vProc>(dlsym(RTLD_DEFAULT, Excel4vName));
    if (excel4v == nullptr)
        return 0;
    Register(excel4v, "ProbeUpper", "1F");
    Register(excel4v, "ProbeEcho", "PP");
    // In the type texts Q is an XLOPER12, P an XLOPER, B a double, "1F" returns its first argument
    // changed in place, and a trailing $ marks the function thread-safe.
    Register(excel4v, "ProbeEcho12", "QQ$");
    Register(excel4v, "ProbeSum", "BBB$");
    return 1;
}

}  // extern "C"
