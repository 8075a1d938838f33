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

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Hosts take R1C1 texts in either case.
bool ContainsIgnoringCase(std::string_view text, std::string_view part)
{
    const auto same = [](char a, char b) { return Lower(a) == Lower(b); };
    return !part.empty() && std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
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

// The cells of a text, without the sheet that it may name: "C:C" and "$C:$E" in A1 style; in R1C1
// style every text without the row letter, such as "C3" or "C3:C5".
bool NamesWholeColumns(std::string_view text, bool a1, std::string_view rowLetter)
{
    const std::size_t bang = text.rfind('!');
    const std::string_view cells = bang == std::string_view::npos ? text : text.substr(bang + 1);
    if (cells.empty())
        return false;
    if (!a1)
        return !rowLetter.empty() && !ContainsIgnoringCase(cells, rowLetter);
    const std::size_t colon = cells.find(':');
    return colon != std::string_view::npos && IsA1Column(cells.substr(0, colon)) &&
           IsA1Column(cells.substr(colon + 1));
}

}  // namespace

TSheetSize SheetSizeOfVersion(int version)
{
    return version >= FirstVersionOfLargeSheets ? SheetFrom12 : SheetBefore12;
}

bool FitToSheet(std::string_view text, bool a1, std::string_view rowLetter, TSheetSize sheet, XLREF12& area)
{
    XLREF12 fitted = area;
    // A whole column starts in the first row; a name that merely reads like one keeps its rows.
    if (NamesWholeColumns(text, a1, rowLetter) && fitted.rwFirst == 0)
        fitted.rwLast = sheet.Rows - 1;
    const bool onSheet = fitted.rwFirst >= 0 && fitted.rwFirst <= fitted.rwLast && fitted.rwLast < sheet.Rows &&
                         fitted.colFirst >= 0 && fitted.colFirst <= fitted.colLast && fitted.colLast < sheet.Columns;
    if (onSheet)
        area = fitted;
    return onSheet;
}
