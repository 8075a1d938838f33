// The answer of the workbook reading process: what the writer sends comes back as sheets, a long
// text travels once, and a malformed answer is refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "services/SheetAnswer.h"

namespace {

// The answer's bytes for what the callback writes, in blocks as the reading process sends them.
template <typename TWrite>
std::string Answer(TWrite write)
{
    // Each block the writer passes to the callback is appended in order, and the callback returns
    // true for every one of them.
    std::string bytes;
    TSheetAnswerWriter writer([&](std::string_view block) {
        bytes += block;
        return true;
    });
    write(writer);
    // End is called after the callback has written, so the answer carries its closing; the test
    // below shows that an answer without one is refused.
    writer.End();
    return bytes;
}

// Writes the value least significant byte first, so 258 becomes the bytes 02 01 00 00.
std::string U32(std::uint32_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

std::string Text(std::string_view text)
{
    // A length word and then the bytes themselves: "Data" becomes 04 00 00 00 followed by D a t a.
    return U32(static_cast<std::uint32_t>(text.size())) + std::string(text);
}

}  // namespace

TEST(SheetAnswer, SheetsAndCellsComeBackAndALongTextTravelsOnce)
{
    const std::string longText(8000, 'L');
    constexpr int Cells = 3000;
    const std::string bytes = Answer([&](TSheetAnswerWriter& writer) {
        writer.Sheet("Data");
        writer.Cell(0, 0, "Height");
        for (std::uint32_t k = 0; k < Cells; ++k)
            writer.Cell(1 + k / 100, k % 100, longText);
        writer.Sheet("Notes");
        writer.Cell(2, 2, longText);
        writer.Cell(3, 1, std::string(64, 'x'));
    });
    // Each cell costs a record of a few bytes; the text is sent once for both sheets.
    EXPECT_LT(bytes.size(), 2 * longText.size() + 16 * (Cells + 10));

    const auto pages = ReadSheetAnswer(bytes);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->Caption(), "Data");
    EXPECT_EQ(pages[0]->CellText(0, 0), "Height");
    // CellText takes the column first, so (99, 30) reads what Cell(30, 99) wrote when k was 2999.
    EXPECT_EQ(pages[0]->CellText(99, 30), longText);
    EXPECT_EQ(pages[0]->ContentRowCount(), 31);
    EXPECT_EQ(pages[1]->CellText(2, 2), longText);
    // Written as Cell(3, 1), which is row 3 and column 1.
    EXPECT_EQ(pages[1]->CellText(1, 3), std::string(64, 'x'));
    for (const auto& page : pages) {
        EXPECT_FALSE(page->InHistoryUpdate());
        EXPECT_EQ(page->UndoCount(), 0);
    }
}

TEST(SheetAnswer, MalformedAnswersAreRefused)
{
    const std::string head = "QVWB2";
    const std::string sheet = "S" + Text("Data");
    const std::string shared = "T" + Text(std::string(70, 's'));
    // A record naming a shared text: row 1, column 2, and shared text number 0, which is the first
    // T record sent.
    const std::string sharedCell = "R" + U32(1) + U32(2) + U32(0);
    const std::string good = head + sheet + shared + sharedCell + "E";
    // The well-formed answer must read before its broken variants below can show anything.
    ASSERT_EQ(ReadSheetAnswer(good).front()->CellText(2, 1), std::string(70, 's'));

    // Each answer differs from the good one in a single respect, so a refusal points to that
    // difference alone.
    const std::string cases[][2] = {
        {"nothing", ""},
        {"an older answer", "QVWB1" + sheet + "E"},
        {"no end", head + sheet + shared + sharedCell},
        {"bytes after the end", good + "E"},
        {"unknown record", head + sheet + "X" + "E"},
        {"cell before any sheet", head + "C" + U32(0) + U32(0) + Text("1") + "E"},
        {"shared cell before any sheet", head + shared + sharedCell + sheet + "E"},
        {"shared text never sent", head + sheet + sharedCell + "E"},
        {"shared text number past those sent", head + sheet + shared + "R" + U32(1) + U32(2) + U32(1) + "E"},
        {"shared text number far too large", head + sheet + shared + "R" + U32(1) + U32(2) + U32(0xFFFFFFFF) + "E"},
        {"text length past the answer", head + sheet + "T" + U32(0xFFFFFFFF) + "abc" + "E"},
        {"caption length past the answer", head + "S" + U32(1u << 30) + "Data" + "E"},
        {"record cut short", head + sheet + "R" + U32(1) + U32(2)},
        {"row outside the sheet", head + sheet + "C" + U32(SheetMaxRows) + U32(0) + Text("1") + "E"},
        {"column outside the sheet", head + sheet + shared + "R" + U32(0) + U32(SheetMaxColumns) + U32(0) + "E"},
        {"shared text not UTF-8", head + sheet + "T" + Text(std::string(70, 's') + "\xC0\xAF") + sharedCell + "E"},
        {"cell text not UTF-8", head + sheet + "C" + U32(0) + U32(0) + Text("H\xF6he") + "E"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ReadSheetAnswer(c[1]), std::runtime_error) << c[0];
}
