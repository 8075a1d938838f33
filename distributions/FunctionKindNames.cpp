#include "distributions/FunctionKindNames.h"

const char* FunctionKindSuffix(int code)
{
    const TFunctionKind* kind = FindFunctionKind(code);
    // The suffixes are literals, so their text ends in a null.
    return kind != nullptr ? kind->Suffix.data() : "";
}
