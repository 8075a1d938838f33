/*
 * Moves a data table's sheet to and from the cell block kept in the project file, and derives
 * column names from the first row. WriteSheetCells appends the column and row counts, then one
 * length-prefixed record per cell in row order. ReadSheetCells bounds the length word and both
 * counts by the entry before it reserves anything, then walks the records and feeds each non-empty
 * text to SetCellText. IsNonNumericText decides whether a header cell is treated as a name or as a
 * number.
 */
#include "services/SheetCells.h"

#include <cstdint>
#include <stdexcept>

#include "services/NumberTexts.h"
#include "services/Tags.h"

namespace {

bool IsNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.';
}

// Least significant byte first, the same layout that ReadInt reads back.
void AppendInt(TStr& buffer, std::int32_t value)
{
    char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    buffer.Append(bytes, 4);
}

}  // namespace

std::string GetSheetCellText(const TSheet& sheet, int column, int row)
{
    return std::string(sheet.CellText(column, row));
}

bool IsNonNumericText(std::string_view text)
{
    for (const char c : text) {
        // Digits, ',', '-' and '.' never decide the answer on their own, so "1,5" and "-" both end
        // as numeric without any parse.
        if (IsNumberCharacter(c))
            continue;
        // Any other character decides at once: "a1" is non-numeric at 'a'. An 'E' hands the whole
        // text to the parser instead, so "1e5" is numeric and "1e" non-numeric.
        if (c != 'E' && c != 'e')
            return true;
        try {
            StrToFloatAnySeparator(text);
            return false;
        } catch (const std::invalid_argument&) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> GetSheetColumnNames(const TSheet& sheet)
{
    std::vector<std::string> names;
    const int columns = sheet.ContentColumnCount();
    names.reserve(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
        const std::string_view title = sheet.CellText(column, 0);
        // A numeric or empty header cell yields a generated name: a title of "3.5" in column 2
        // gives "Var3".
        names.push_back(IsNonNumericText(title) ? std::string(title) : "Var" + std::to_string(column + 1));
    }
    return names;
}

void WriteSheetCells(const TSheet& sheet, TStr& buffer)
{
    const int columns = sheet.ContentColumnCount();
    const int rows = sheet.ContentRowCount();
    AppendInt(buffer, columns);
    AppendInt(buffer, rows);
    std::string record;
    for (int row = 0; row < rows; ++row) {
        record.clear();
        for (int column = 0; column < columns; ++column) {
            // Cutting to 254 bytes keeps the length byte, the size plus one, within 255.
            const std::string_view text = Utf8Prefix(sheet.CellText(column, row), SheetCellBlockTextLimit);
            if (text.empty()) {
                record += '\0';
                continue;
            }
            // The length byte counts the trailing zero, so "ab" is written as 3, 'a', 'b', 0.
            record += static_cast<char>(text.size() + 1);
            record += text;
            record += '\0';
        }
        buffer.Append(record.data(), static_cast<int>(record.size()));
    }
}

void ReadSheetCells(TSheet& sheet, std::string_view buffer, int& position)
{
    int at = position;
    std::int32_t length = 0;
    ReadInt(buffer, at, length, false);
    // The length covers at least the two count words (8 bytes) and must fit in what is left of the
    // buffer.
    if (length < 8 || length > static_cast<long long>(buffer.size()) - at)
        throw std::out_of_range("cell block: length beyond the buffer");
    const int end = at + length;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    ReadInt(buffer, at, columns, false);
    ReadInt(buffer, at, rows, false);
    // Every cell takes at least one byte, so the counts are bounded by what the entry holds.
    if (columns < 0 || rows < 0 || columns > SheetMaxColumns || rows > SheetMaxRows ||
        static_cast<long long>(columns) * rows > end - at)
        throw std::out_of_range("cell block: counts beyond the entry");
    // A block with zero columns or zero rows reserves nothing.
    if (static_cast<long long>(columns) * rows > 0)
        sheet.PreSize(columns, rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (at >= end)
                throw std::out_of_range("cell block: record beyond the entry");
            // This byte counts the text and its trailing zero, matching WriteSheetCells, so a
            // record of 3 takes three bytes after it.
            const int size = static_cast<unsigned char>(buffer[static_cast<std::size_t>(at)]);
            ++at;
            if (size == 0)
                continue;
            if (size > end - at)
                throw std::out_of_range("cell block: text beyond the entry");
            std::string_view text = buffer.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
            // The text stops at the first zero byte, which drops the terminator and anything after
            // it.
            text = text.substr(0, text.find('\0'));
            if (!text.empty())
                sheet.SetCellText(column, row, TextFromFileBytes(text));
            at += size;
        }
    }
    // The position moves to the entry's end even if bytes are left over after the last record.
    position = end;
}
