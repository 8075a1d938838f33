// Cell helpers of the data tables: the cell block against bytes written by hand from its format,
// round trips, corrupt blocks, and the column names.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "services/SheetCells.h"

namespace {

// Taking ints lets bytes above 0x7F be written as plain numbers; each one is narrowed to a char.
std::string CellBytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

std::string Written(const TSheet& sheet)
{
    TStr buffer;
    WriteSheetCells(sheet, buffer);
    // Only Length bytes of the buffer belong to the block.
    return std::string(buffer.Data(), static_cast<std::size_t>(buffer.Length()));
}

// The block as a tag entry's value: its length word, then the block.
std::string Entry(const std::string& block)
{
    const auto n = static_cast<std::uint32_t>(block.size());
    // The block's size comes first, least significant byte first; HandBlock's 27 bytes give 1B 00
    // 00 00.
    return CellBytes({int(n & 0xFF), int(n >> 8 & 0xFF), int(n >> 16 & 0xFF), int(n >> 24)}) + block;
}

// Three columns, two rows: "ab", "", "Höhe" (UTF-8) / "", "1,5", "".
const std::string HandBlock = CellBytes({
    0x03, 0x00, 0x00, 0x00,                    // C = 3
    0x02, 0x00, 0x00, 0x00,                    // R = 2
    0x03, 'a', 'b', 0x00,                      // (0, 0)
    0x00,                                      // (1, 0) empty
    0x06, 'H', 0xC3, 0xB6, 'h', 'e', 0x00,     // (2, 0)
    0x00,                                      // (0, 1) empty
    0x04, '1', ',', '5', 0x00,                 // (1, 1)
    0x00,                                      // (2, 1) empty
});

}  // namespace

TEST(SheetCells, WritesTheBlockByteForByte)
{
    TSheet sheet;
    // SetCellText takes the column and then the row. Each cell of the block is a count byte, then
    // the text and a zero byte; the count is the text length plus one, as 3 for "ab", while an
    // empty cell is a single zero.
    sheet.SetCellText(0, 0, "ab");
    sheet.SetCellText(2, 0, "H\xC3\xB6he");
    sheet.SetCellText(1, 1, "1,5");
    EXPECT_EQ(Written(sheet), HandBlock);

    TSheet small;
    small.SetCellText(0, 0, "ab");
    small.SetCellText(1, 0, "x");
    // Clearing the only cell of column 1 leaves column 0 as the last column with text.
    small.SetCellText(1, 0, "");  // content shrinks back to one column
    small.SetCellText(1, 1, "y");
    small.SetCellText(1, 1, "");
    // One column and one row, holding "ab".
    EXPECT_EQ(Written(small), CellBytes({1, 0, 0, 0, 1, 0, 0, 0, 3, 'a', 'b', 0}));

    TSheet empty;
    // An empty sheet writes its two counts as zero and no cells.
    EXPECT_EQ(Written(empty), CellBytes({0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SheetCells, ReadsTheHandBlockAndStopsAtTheEntrysEnd)
{
    // One byte stands before the entry, which is why the read starts at 1; four bytes follow it
    // that the read must leave alone.
    const std::string buffer = CellBytes({0x77}) + Entry(HandBlock) + CellBytes({0x2E, 0x01, 0x00, 0x00});
    TSheet sheet;
    int position = 1;
    ReadSheetCells(sheet, buffer, position);
    // The position moves past the length word and the block: 1 + 4 + 27 = 32.
    EXPECT_EQ(position, 1 + 4 + static_cast<int>(HandBlock.size()));
    EXPECT_EQ(sheet.ContentColumnCount(), 3);
    EXPECT_EQ(sheet.ContentRowCount(), 2);
    EXPECT_EQ(sheet.CellText(0, 0), "ab");
    EXPECT_EQ(sheet.CellText(1, 0), "");
    EXPECT_EQ(sheet.CellText(2, 0), "H\xC3\xB6he");
    EXPECT_EQ(sheet.CellText(1, 1), "1,5");
    EXPECT_EQ(GetSheetCellText(sheet, 2, 1), "");

    // Older files hold 8-bit texts; a text cut short by a zero byte inside its record.
    TSheet old;
    position = 0;
    // Two columns and one row. The 8-bit byte 0xE9 comes back as the UTF-8 bytes C3 A9, and the
    // second record, with count 4, still spends its five bytes although its text ends at the zero
    // after 'a'.
    ReadSheetCells(old, Entry(CellBytes({2, 0, 0, 0, 1, 0, 0, 0, 3, 0xE9, 't', 0, 4, 'a', 0, 'b', 0})), position);
    EXPECT_EQ(old.CellText(0, 0), "\xC3\xA9t");
    EXPECT_EQ(old.CellText(1, 0), "a");

    // A count of zero on either side means no cells; the position still moves past the length word
    // and both counts, 4 + 8 = 12.
    for (const std::string& block : {CellBytes({0, 0, 0, 0, 5, 0, 0, 0}), CellBytes({5, 0, 0, 0, 0, 0, 0, 0})}) {
        TSheet none;
        position = 0;
        ReadSheetCells(none, Entry(block), position);
        EXPECT_EQ(none.ContentRowCount(), 0);
        EXPECT_EQ(position, 12);
    }
}

TEST(SheetCells, LongTextsAreCutToWholeCharacters)
{
    TSheet sheet;
    sheet.SetCellText(0, 0, std::string(300, 'x'));
    std::string accents = "a";
    for (int i = 0; i < 200; ++i)
        accents += "\xC3\xA9";
    sheet.SetCellText(1, 0, accents);
    const std::string block = Written(sheet);
    // block[8] is the first cell's count byte, so 255 means the 300 x's were cut to 254 bytes. The
    // next count sits at 8 + 1 + 254 + 1 = 264, and 254 there means 253 text bytes, because a
    // further two-byte character would reach 255.
    EXPECT_EQ(static_cast<unsigned char>(block[8]), 255);
    EXPECT_EQ(static_cast<unsigned char>(block[8 + 256]), 254);  // 'a' and 126 accents: 253 bytes

    TSheet back;
    int position = 0;
    ReadSheetCells(back, Entry(block), position);
    EXPECT_EQ(back.CellText(0, 0), std::string(254, 'x'));
    // The cut keeps whole two-byte characters: 'a' plus 126 of them.
    EXPECT_EQ(back.CellText(1, 0), accents.substr(0, 253));
}

TEST(SheetCells, RoundTripOfASparseSheet)
{
    TSheet sheet;
    sheet.SetCellText(0, 0, "Height");
    sheet.SetCellText(3, 0, "Weight");
    // The texts land in columns 0 to 3 on every seventh row from 1 to 2997.
    for (int row = 1; row < 3000; row += 7)
        sheet.SetCellText(row % 4, row, std::to_string(row * 0.25));
    TSheet back;
    int position = 0;
    ReadSheetCells(back, Entry(Written(sheet)), position);
    ASSERT_EQ(back.ContentRowCount(), sheet.ContentRowCount());
    ASSERT_EQ(back.ContentColumnCount(), sheet.ContentColumnCount());
    for (int row = 0; row < sheet.ContentRowCount(); ++row)
        for (int column = 0; column < 4; ++column)
            ASSERT_EQ(back.CellText(column, row), sheet.CellText(column, row)) << column << "," << row;
}

TEST(SheetCells, CorruptBlocksFailCleanly)
{
    // The first four cases hold a hand-written length word. "Length word past the buffer" claims
    // 32 bytes where 9 follow, and "text past the entry into the next" claims 10 bytes while its
    // record runs on into the bytes after them.
    const std::string cases[][2] = {
        {"length word past the buffer", CellBytes({0x20, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"negative length", CellBytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"length below the counts", CellBytes({4, 0, 0, 0, 1, 0, 0, 0})},
        {"no length word", CellBytes({8, 0})},
        {"negative columns", Entry(CellBytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0}))},
        {"negative rows", Entry(CellBytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}))},
        {"C*R beyond the bytes", Entry(CellBytes({100, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0}))},
        {"C*R of the whole sheet", Entry(CellBytes({0, 0x40, 0, 0, 0, 0, 0x10, 0, 0, 0}))},
        {"counts overflowing int32 when multiplied", Entry(CellBytes({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0}))},
        {"more columns than a sheet", Entry(CellBytes({0x01, 0x40, 0, 0, 0, 0, 0, 0}))},
        {"text past the end", Entry(CellBytes({1, 0, 0, 0, 2, 0, 0, 0, 0, 3, 'a'}))},
        {"text past the entry into the next", CellBytes({10, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 'a', 'b', 0, 0, 0})},
    };
    for (const auto& c : cases) {
        TSheet sheet;
        int position = 0;
        EXPECT_THROW(ReadSheetCells(sheet, c[1], position), std::out_of_range) << c[0];
        // A failed read leaves the position where it was.
        EXPECT_EQ(position, 0) << c[0];
    }
}

TEST(SheetCells, NumericTextsAndColumnNames)
{
    // Comma and point decimals, a minus sign and exponents count as numeric, and so does the empty
    // text; a leading plus sign or a surrounding space does not.
    const std::pair<const char*, bool> texts[] = {
        {"", false},     {"12", false},  {"-1,5", false}, {"3.25", false}, {"1-2,,", false},
        {"1E5", false},  {"2e-3", false}, {"1e", true},   {"x1", true},    {"+5", true},
        {" 5", true},    {"5 ", true},
    };
    for (const auto& [text, nonNumeric] : texts)
        EXPECT_EQ(IsNonNumericText(text), nonNumeric) << '"' << text << '"';

    TSheet sheet;
    sheet.SetCellText(0, 0, "Height");
    sheet.SetCellText(1, 0, "12");
    sheet.SetCellText(2, 1, "7");
    sheet.SetCellText(3, 0, "1E5");
    sheet.SetCellText(4, 0, "x1");
    sheet.SetCellText(5, 0, "+5");
    // Columns whose row-0 text is numeric or empty are named Var and their one-based number: "12"
    // in column 1 gives Var2, and empty column 2 gives Var3.
    EXPECT_EQ(GetSheetColumnNames(sheet),
              (std::vector<std::string>{"Height", "Var2", "Var3", "Var4", "x1", "+5"}));
    EXPECT_TRUE(GetSheetColumnNames(TSheet()).empty());
}
