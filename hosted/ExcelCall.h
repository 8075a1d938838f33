// The add-in's calls into its host: the host's version and row limit, one call form for every
// version, and the byte-counted texts of the host's interface.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xll/XlFramework.h"

// True when the host is version 12 or later; set by the registration at the host's open.
extern bool isExcel12;

// Major version of the host, asked anew on every call.
int excelVersion();
// Rows of a worksheet: 1048576 from version 12, 65536 before.
int excelMaxRows();
// One call with wide operands on any version: from version 12 passed on as they are, before
// converted to byte operands and the result back. xlretFailed, calling nothing and leaving the
// result untouched, when an operand cannot be converted.
int excelCall(int xlfn, XLOPER12* result, int count, ...);
int excelCallv(int xlfn, XLOPER12* result, int count, XLOPER12* operands[]);
// Frees a result that excelCall filled.
void excelFree(XLOPER12* value);
// The cells of rows first to last of a one-column area, coerced to an array that the caller frees
// with excelFree; false, with nothing to free, when the host answers no array.
bool excelReadRows(const TXlArea& area, int first, int last, XLOPER12& cells);
// Writes numbers down a one-column area, one a row, as many as the area has rows; the host's
// answer code.
int excelSetColumn(const TXlArea& area, const double* values);
// The host's international settings (its workspace item 37) as texts, item 1 first; empty when
// the host answers no array. False when the host answers nothing.
bool excelInternationalSettings(std::vector<std::string>& items);
// True for a null pointer and for missing or empty operands.
bool excelInputMissing(const XLOPER* value);
bool excelInputMissing(const XLOPER12* value);

// Longest text of a byte-counted text of the add-in's own making: the count byte holds the
// length plus one, since the terminating zero counts as a character.
constexpr std::size_t MaxPascalTextLength = 254;
// The count byte, the text and its terminating zero; a longer text is cut at the last whole
// UTF-8 character that fits.
std::string AStringToPascal(std::string_view text);
// The text of a byte-counted text: as many characters as the count byte says; empty for null.
std::string pascalToAString(const char* pascal);
// Replaces *destination (freed with delete[]) by a copy of the count byte and the text.
void copyPascalString(char** destination, const char* source);
