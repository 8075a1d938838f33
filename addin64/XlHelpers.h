// The 64-bit add-in's thin layer over its host: the per-thread answer of the value functions,
// byte-counted texts and sheet limits; the bridge to the host's application object is hosted/'s.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hosted/ExcelCall.h"
#include "hosted/ExcelOle.h"
#include "platform/xll/XlCall.h"

#define QV_XL64_EXPORT extern "C" __attribute__((visibility("default")))

namespace QuorvaneXL64 {

// The calling thread's answer record: left as a number or as #VALUE!, never with an ownership
// flag, so the host copies it and frees nothing.
XLOPER* xlResult();
// The number in the record, or #VALUE! for one that is not finite (HostNumber).
XLOPER* ResultNumber(double value);
XLOPER* ResultValueError();

// Columns of a worksheet: 16384 from version 12, 256 before.
int excelMaxCols();

// The count byte (the number of characters, at most 255) and the characters, no terminator. A
// longer text is cut at the last whole UTF-8 character that fits.
std::string AStringToPascal(std::string_view text);
// A new wide buffer: the count in position 0, the characters, a terminating zero. False when
// memory runs out. The caller frees it with delete[].
bool copyPascalStringToWString(char16_t** out, const char* pascal);

}  // namespace QuorvaneXL64
