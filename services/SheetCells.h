// Helpers over the cells of a data table's sheet: cell texts, column names, and the cell block
// that a table keeps in the project file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "distributions/Str.h"
#include "services/SheetCore.h"

// The longest text a cell block keeps of one cell, in bytes.
constexpr int SheetCellBlockTextLimit = 254;

std::string GetSheetCellText(const TSheet& sheet, int column, int row);
// False for a text made only of digits, ',', '-' and '.' (the empty text included), and for a
// text with an 'E' or 'e' that reads whole as a number; true for any other text.
bool IsNonNumericText(std::string_view text);
// For each content column: the text of row 0 when it is not a number, else "Var" and the
// column number counted from 1.
std::vector<std::string> GetSheetColumnNames(const TSheet& sheet);

// Appends the cell block: int32 column and row counts of the content, then for every row and
// within it every column one record: a byte L (0 for an empty cell, else the text's bytes + 1),
// the text and a zero byte. Texts are cut to the whole UTF-8 characters that fit in
// SheetCellBlockTextLimit bytes.
void WriteSheetCells(const TSheet& sheet, TStr& buffer);
// Reads a cell block into the sheet (each text through SetCellText, so the caller chooses update
// mode). The position stands at the entry's length word and ends past the entry. The block is
// outside input: a count or length that does not fit in the entry throws std::out_of_range,
// before anything is allocated for it.
void ReadSheetCells(TSheet& sheet, std::string_view buffer, int& position);
