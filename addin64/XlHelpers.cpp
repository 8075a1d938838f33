/*
 * Keeps one answer record per thread, which the value functions fill with a number or with
 * #VALUE!, and converts between byte-counted and wide texts. ResultNumber and ResultValueError
 * both fill the same record, so each call replaces the previous answer on that thread.
 */
#include "addin64/XlHelpers.h"

#include <cstring>
#include <new>

#include "numerics/NumError.h"
#include "platform/com/Com.h"
#include "platform/xll/SheetArea.h"
#include "platform/xll/XlFramework.h"

namespace QuorvaneXL64 {

namespace {

// Being thread local, each calculation thread writes its own record, so concurrent calls do not
// overwrite one another's answer.
thread_local XLOPER resultRecord{};

}  // namespace

XLOPER* xlResult()
{
    return &resultRecord;
}

XLOPER* ResultNumber(double value)
{
    try {
        // The number is written before the type is set, so a rejected value leaves the record
        // marked as #VALUE!.
        resultRecord.val.num = HostNumber(value);
    } catch (TNumError) {
        return ResultValueError();
    }
    resultRecord.xltype = xltypeNum;
    return &resultRecord;
}

XLOPER* ResultValueError()
{
    resultRecord.xltype = xltypeErr;
    resultRecord.val.err = xlerrValue;
    return &resultRecord;
}

int excelMaxCols()
{
    return SheetSizeOfVersion(excelVersion()).Columns;
}

std::string AStringToPascal(std::string_view text)
{
    const std::string_view cut = CutUtf8(text, MaxByteTextLength);
    std::string pascal(1, static_cast<char>(static_cast<unsigned char>(cut.size())));
    pascal.append(cut);
    return pascal;
}

bool copyPascalStringToWString(char16_t** out, const char* pascal)
{
    // A null input yields an empty buffer, holding a count of 0 and the terminator; the count
    // stores UTF-16 units, not bytes.
    const std::size_t count = pascal == nullptr ? 0 : static_cast<unsigned char>(pascal[0]);
    const std::u16string wide = Utf8ToUtf16(std::string_view(pascal == nullptr ? "" : pascal + 1, count));
    auto* buffer = new (std::nothrow) char16_t[wide.size() + 2];
    if (buffer == nullptr)
        return false;
    buffer[0] = static_cast<char16_t>(wide.size());
    std::memcpy(buffer + 1, wide.data(), wide.size() * sizeof(char16_t));
    buffer[wide.size() + 1] = 0;
    *out = buffer;
    return true;
}

}  // namespace QuorvaneXL64
