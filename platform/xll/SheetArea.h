// The cells that a reference text names on one of the host's sheets, the same in every form the
// text may take.
#pragma once

#include <string_view>

#include "platform/xll/XlCall.h"

// Rows and columns of the host's worksheets.
struct TSheetSize {
    int Rows = 0;
    int Columns = 0;
};

// 65,536 rows by 256 columns before version 12, 1,048,576 by 16,384 from version 12 on.
TSheetSize SheetSizeOfVersion(int version);

// Makes area, the host's answer to a reference text, the cells that the text names. A text that
// names whole columns runs from the sheet's first row to its last, whether it names its sheet or
// not: hosts before version 12 answer a whole column only over the rows of their oldest sheets.
// A text names whole columns only where the reference grammar of its style makes it one; a
// defined name keeps the rows that the host answers for it. columnLetter is the column letter of
// R1C1 texts (a1 false), "C" in English; without one no R1C1 text names whole columns. False, the
// area untouched, when the area does not lie on the sheet, so that no cell past its last row or
// column is ever asked for.
bool FitToSheet(std::string_view text, bool a1, std::string_view columnLetter, TSheetSize sheet, XLREF12& area);
