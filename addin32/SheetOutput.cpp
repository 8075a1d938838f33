/*
 * Writes a column of sample values into the host's worksheet through the host's C interface.
 * BeginTarget chooses the destination and records the sheet id and the top-left cell. FitToRows
 * clips a size to the rows left below that cell. WriteValues then writes the column in chunks
 * through SetColumn. BeginTarget must succeed first, because WriteValues refuses while targetSet
 * is false.
 */
#include "addin32/SheetOutput.h"

#include <algorithm>

#include "addin32/Addin.h"
#include "services/LangDef.h"
#include "hosted/ExcelCall.h"
#include "platform/xll/XlFramework.h"
#include "services/Shell.h"

namespace {

// Most rows of one array operand before version 12, whose row count is 16 bits wide.
constexpr int MaxArrayRowsBefore12 = 65535;

// Gives 0 when the call fails or the answer is not a reference, and callers read 0 as an unknown
// sheet.
std::uintptr_t ActiveSheetId()
{
    XLOPER12 reference{};
    if (excelCall(xlSheetId, &reference, 0) != xlretSuccess)
        return 0;
    const std::uintptr_t id = (reference.xltype & xltypeBasicMask) == xltypeRef ? reference.val.mref.idSheet : 0;
    excelFree(&reference);
    return id;
}

}  // namespace

bool TExcelSheetOutput::CurrentSheetAvailable()
{
    XLOPER12 type{};
    // Only a numeric answer of 1 or 3 to this document query counts as available; a failed call or
    // any other answer gives false.
    if (excelCall(xlfGetDocument, &type, 1, TempNum12(3)) != xlretSuccess)
        return false;
    const bool available =
        (type.xltype & xltypeBasicMask) == xltypeNum && (type.val.num == 1 || type.val.num == 3);
    excelFree(&type);
    return available;
}

int TExcelSheetOutput::MaxRows()
{
    return excelMaxRows();
}

bool TExcelSheetOutput::BeginTarget(int destination)
{
    targetSet = false;
    startRow = startColumn = 0;
    // New sheet: with a workbook name from the host, that book is selected and a sheet is inserted
    // into it; otherwise a new book is made. The sheet ids from before and after are compared
    // below.
    if (destination == rdNewSheet) {
        const std::uintptr_t before = ActiveSheetId();
        XLOPER12 name{};
        if (excelCall(xlfGetWorkbook, &name, 1, TempNum12(38)) != xlretSuccess)
            return false;
        bool made = false;
        if ((name.xltype & xltypeBasicMask) == xltypeStr
            && excelCall(xlcSelectSheet, nullptr, 1, TempStr12(Utf8ToUtf16(TextOf(name)))) == xlretSuccess)
            made = excelCall(xlcInsertSheet, nullptr, 1, TempNum12(1)) == xlretSuccess;
        else
            made = excelCall(xlcNew, nullptr, 1, TempNum12(1)) == xlretSuccess;
        excelFree(&name);
        sheet = ActiveSheetId();
        // Without a new sheet the values would land on the user's cells.
        if (!made || (sheet != 0 && sheet == before))
            return false;
    } else if (destination == rdCurrentSheet) {
        XLOPER12 selection{};
        if (excelCall(xlfSelection, &selection, 0) != xlretSuccess)
            return false;
        // Only a single-area selection gives a start cell; a multi-area selection refuses the
        // target.
        const bool oneArea = (selection.xltype & xltypeBasicMask) == xltypeSRef;
        if (oneArea) {
            startRow = selection.val.sref.ref.rwFirst;
            startColumn = selection.val.sref.ref.colFirst;
        }
        excelFree(&selection);
        if (!oneArea)
            return false;
        sheet = ActiveSheetId();
    } else {
        return false;
    }
    targetSet = true;
    return true;
}

int TExcelSheetOutput::FitToRows(int size)
{
    // Worked example: with MaxRows 1000, startRow 990 and size 20, this gives 10. A start row past
    // the end gives 0, never a negative number.
    return std::max(0, std::min(size, MaxRows() - startRow));
}

bool TExcelSheetOutput::SetColumn(const double* values, int first, int count)
{
    // Covers rows first through first+count-1 of the single start column on the recorded sheet, so
    // count must be at least 1.
    return excelSetColumn({{first, first + count - 1, startColumn, startColumn}, sheet}, values) == xlretSuccess;
}

bool TExcelSheetOutput::WriteValues(const double* values, int count, int requested)
{
    // The whole block must fit: a count above FitToRows(count) would run past the last row, so
    // nothing is written. Callers clip with FitToRows first.
    if (!targetSet || values == nullptr || count < 0 || count > FitToRows(count))
        return false;
    try {
        // From version 12 on, one call writes the whole column, and the step of at least 1 keeps
        // the loop moving. Before 12, 150000 values go in three chunks: 65535, 65535 and 18930.
        const int step = isExcel12 ? std::max(count, 1) : MaxArrayRowsBefore12;
        for (int done = 0; done < count; done += step)
            if (!SetColumn(values + done, startRow + done, std::min(step, count - done)))
                return false;
    } catch (...) {
        return false;
    }
    // Values clipped away by the caller are reported by count, using the singular or plural text.
    if (requested > count)
        ShowInfoMessage(FormatPattern(CountForm(requested - count, AddinTexts.ValueLeftOut, AddinTexts.ValuesLeftOut), std::to_string(requested - count)), 0);
    return true;
}
