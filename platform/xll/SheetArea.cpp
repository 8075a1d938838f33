#include "platform/xll/SheetArea.h"

#include <algorithm>

namespace {

constexpr TSheetSize SheetBefore12{65536, 256};
constexpr TSheetSize SheetFrom12{1048576, 16384};
constexpr int FirstVersionOfLargeSheets = 12;
// Columns of an A1 text are at most three letters wide on every sheet.
constexpr std::size_t MaxColumnLetters = 3;

// Letters of references are ASCII, whatever the process's locale says of other bytes.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Hosts take R1C1 texts in either case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    const auto same = [](char a, char b) { return Lower(a) == Lower(b); };
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), same);
}

std::size_t DigitCount(std::string_view text)
{
    return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), IsDigit) - text.begin());
}

// "C", "$C" or "XFD": a column with no row.
bool IsA1Column(std::string_view part)
{
    if (!part.empty() && part.front() == '$')
        part.remove_prefix(1);
    if (part.empty() || part.size() > MaxColumnLetters)
        return false;
    for (char c : part)
        if (!IsLetter(c))
            return false;
    return true;
}

// An R1C1 column with no row: the column letter, then a column number from 1, an offset from the
// active cell's column in brackets ("C[-1]"), or nothing (the active cell's column). A zero column
// is no reference, so a name may read like one.
bool IsR1C1Column(std::string_view part, std::string_view columnLetter)
{
    if (columnLetter.empty() || !StartsWithIgnoringCase(part, columnLetter))
        return false;
    part.remove_prefix(columnLetter.size());
    if (!part.empty() && part.front() == '[') {
        part.remove_prefix(1);
        if (!part.empty() && part.front() == '-')
            part.remove_prefix(1);
        const std::size_t digits = DigitCount(part);
        return digits > 0 && part.substr(digits) == "]";
    }
    return DigitCount(part) == part.size() && (part.empty() || part.find_first_not_of('0') != std::string_view::npos);
}

// Whether the cells of a text, after the sheet or workbook that it may name, are whole columns in
// the grammar of the text's style: "C:C", "$C:$E" in A1 style; "C3", "C3:C5", "C[-1]" in R1C1
// style. Any other text is a reference with rows or a defined name, which keeps the rows that the
// host answers for it.
bool NamesWholeColumns(std::string_view text, bool a1, std::string_view columnLetter)
{
    // A sheet's or a workbook's name ends at the last "!": no reference's cells hold one, nor
    // does a defined name.
    const std::size_t bang = text.rfind('!');
    const std::string_view cells = bang == std::string_view::npos ? text : text.substr(bang + 1);
    const std::size_t colon = cells.find(':');
    if (a1)
        return colon != std::string_view::npos && IsA1Column(cells.substr(0, colon)) &&
               IsA1Column(cells.substr(colon + 1));
    if (colon == std::string_view::npos)
        return IsR1C1Column(cells, columnLetter);
    return IsR1C1Column(cells.substr(0, colon), columnLetter) && IsR1C1Column(cells.substr(colon + 1), columnLetter);
}

}  // namespace

TSheetSize SheetSizeOfVersion(int version)
{
    return version >= FirstVersionOfLargeSheets ? SheetFrom12 : SheetBefore12;
}

bool FitToSheet(std::string_view text, bool a1, std::string_view columnLetter, TSheetSize sheet, XLREF12& area)
{
    XLREF12 fitted = area;
    // A whole column starts in the first row.
    if (NamesWholeColumns(text, a1, columnLetter) && fitted.rwFirst == 0)
        fitted.rwLast = sheet.Rows - 1;
    const bool onSheet = fitted.rwFirst >= 0 && fitted.rwFirst <= fitted.rwLast && fitted.rwLast < sheet.Rows &&
                         fitted.colFirst >= 0 && fitted.colFirst <= fitted.colLast && fitted.colLast < sheet.Columns;
    if (onSheet)
        area = fitted;
    return onSheet;
}
