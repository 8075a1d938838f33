/*
 * Lets the add-in make every host call with wide operands, whatever the host's version. excelCallv
 * asks excelVersion on each call and either passes the operands straight on or converts them to
 * byte operands and the result back. The cell reading and writing helpers and the settings reader
 * build on that call form, and excelFree picks the same branch by version. The last helpers
 * convert byte-counted texts.
 */
#include "hosted/ExcelCall.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "platform/xll/SheetArea.h"
#include "platform/xll/XlFramework.h"

bool isExcel12 = false;

int excelVersion()
{
    // Operands of its own, not temporaries: callers such as excelCall ask the version while
    // their own temporary operands must stay valid.
    int version = HostXLCallVer() / 256;
    // The workspace answer is coerced to an integer; when either host call fails, the call version
    // divided by 256 stands, and the text is freed in every case where it was filled.
    XLOPER which{};
    which.xltype = xltypeNum;
    which.val.num = 2;
    XLOPER* workspaceOperands[] = {&which};
    XLOPER text{};
    if (HostExcel4v(xlfGetWorkspace, &text, 1, workspaceOperands) != xlretSuccess)
        return version;
    XLOPER type{};
    type.xltype = xltypeInt;
    type.val.w = static_cast<std::int16_t>(xltypeInt);
    XLOPER* coerceOperands[] = {&text, &type};
    XLOPER number{};
    if (HostExcel4v(xlCoerce, &number, 2, coerceOperands) == xlretSuccess) {
        version = number.val.w;
        XLOPER* freeNumber[] = {&number};
        HostExcel4v(xlFree, nullptr, 1, freeNumber);
    }
    XLOPER* freeText[] = {&text};
    HostExcel4v(xlFree, nullptr, 1, freeText);
    return version;
}

int excelMaxRows()
{
    return SheetSizeOfVersion(excelVersion()).Rows;
}

int excelCallv(int xlfn, XLOPER12* result, int count, XLOPER12* operands[])
{
    if (excelVersion() >= 12) {
        const int rc = Excel12v(xlfn, result, count, operands);
        // The framework's temporary memory is freed after every call, so operands made with the
        // Temp helpers last for one call only.
        FreeAllTempMemory();
        return rc;
    }
    std::vector<XLOPER*> converted(static_cast<std::size_t>(count > 0 ? count : 0), nullptr);
    int rc = xlretSuccess;
    // Every operand is tried even after one fails, so each slot is either null or owns a converted
    // operand, and the cleanup loop can free them all.
    for (int i = 0; i < count; ++i) {
        auto* operand = new XLOPER;
        if (XLOper12ToXLOper(operands[i], operand)) {
            converted[i] = operand;
        } else {
            delete operand;
            rc = xlretFailed;
        }
    }
    if (rc == xlretSuccess) {
        XLOPER local{};
        // The host fills a local byte operand, which is converted into the caller's result and
        // then released to the host; a null result asks for no answer.
        rc = HostExcel4v(xlfn, result != nullptr ? &local : nullptr, count, converted.data());
        if (rc == xlretSuccess && result != nullptr) {
            XLOperToXLOper12(&local, result);
            Excel(xlFree, nullptr, 1, &local);
        }
    }
    for (XLOPER* operand : converted)
        if (operand != nullptr) {
            FreeXLOperT(operand);
            delete operand;
        }
    FreeAllTempMemory();
    return rc;
}

int excelCall(int xlfn, XLOPER12* result, int count, ...)
{
    std::vector<XLOPER12*> operands(static_cast<std::size_t>(count > 0 ? count : 0));
    va_list list;
    va_start(list, count);
    for (auto& operand : operands)
        operand = va_arg(list, XLOPER12*);
    va_end(list);
    return excelCallv(xlfn, result, count, operands.data());
}

void excelFree(XLOPER12* value)
{
    if (excelVersion() >= 12)
        Excel12(xlFree, nullptr, 1, value);
    else
        FreeXLOper12T(value);
}

bool excelReadRows(const TXlArea& area, int first, int last, XLOPER12& cells)
{
    TXlArea rows = area;
    rows.Ref.rwFirst = first;
    rows.Ref.rwLast = last;
    TXlAreaOper reference(rows);
    if (excelCall(xlCoerce, &cells, 2, &reference, TempInt12(static_cast<int>(xltypeMulti))) != xlretSuccess)
        return false;
    if ((cells.xltype & xltypeBasicMask) != xltypeMulti) {
        excelFree(&cells);
        return false;
    }
    return true;
}

int excelSetColumn(const TXlArea& area, const double* values)
{
    const int count = area.Rows();
    // The array points into cells, which live until excelCall returns; values must hold at least
    // area.Rows() numbers.
    std::vector<XLOPER12> cells(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        cells[static_cast<std::size_t>(i)].xltype = xltypeNum;
        cells[static_cast<std::size_t>(i)].val.num = values[i];
    }
    XLOPER12 array{};
    array.xltype = xltypeMulti;
    array.val.array.lparray = cells.data();
    array.val.array.rows = count;
    array.val.array.columns = 1;
    TXlAreaOper target(area);
    return excelCall(xlSet, nullptr, 2, &target, &array);
}

bool excelInternationalSettings(std::vector<std::string>& items)
{
    items.clear();
    XLOPER settings{};
    if (Excel(xlfGetWorkspace, &settings, 1, TempNum(37)) != xlretSuccess)
        return false;
    if ((settings.xltype & xltypeBasicMask) == xltypeMulti) {
        // Items come in the row order of the host's array; an answer that is not an array leaves
        // items empty but still counts as success.
        const int count = settings.val.array.rows * settings.val.array.columns;
        for (int i = 0; i < count; ++i)
            items.push_back(TextOf(settings.val.array.lparray[i]));
    }
    Excel(xlFree, nullptr, 1, &settings);
    return true;
}

bool excelInputMissing(const XLOPER* value)
{
    return value == nullptr || (value->xltype & (xltypeMissing | xltypeNil)) != 0;
}

bool excelInputMissing(const XLOPER12* value)
{
    return value == nullptr || (value->xltype & (xltypeMissing | xltypeNil)) != 0;
}

std::string AStringToPascal(std::string_view text)
{
    const std::string_view cut = CutUtf8(text, MaxPascalTextLength);
    std::string pascal;
    pascal.reserve(cut.size() + 2);
    // Example: "abc" gives the bytes 4, 'a', 'b', 'c', 0; the longest cut, 254 bytes, gives a
    // count byte of 255, the largest one byte holds.
    pascal.push_back(static_cast<char>(static_cast<unsigned char>(cut.size() + 1)));
    pascal.append(cut);
    pascal.push_back('\0');
    return pascal;
}

std::string pascalToAString(const char* pascal)
{
    if (pascal == nullptr)
        return {};
    return std::string(pascal + 1, static_cast<unsigned char>(pascal[0]));
}

void copyPascalString(char** destination, const char* source)
{
    delete[] *destination;
    *destination = nullptr;
    if (source == nullptr)
        return;
    // The count byte and as many bytes as it gives are copied: for the add-in's own "abc", count
    // 4, that is five bytes, the last the terminating zero.
    const std::size_t size = static_cast<std::size_t>(static_cast<unsigned char>(source[0])) + 1;
    *destination = new char[size];
    std::memcpy(*destination, source, size);
}
