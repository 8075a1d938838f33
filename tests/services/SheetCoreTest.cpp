// The sheet core: cells and used range, row shifts, undo history, update mode, clipboard text and
// the change notifications that the control and the tables rely on.
#include <gtest/gtest.h>

#include <malloc.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/SheetCore.h"

namespace {

// Column of texts from the top, "" for empty cells, down to the content row count.
std::vector<std::string> ColumnTexts(const TSheet& sheet, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < sheet.ContentRowCount(); ++row)
        texts.emplace_back(sheet.CellText(column, row));
    return texts;
}

using TTexts = std::vector<std::string>;

struct TRecordingListener : TSheetListener {
    std::vector<TSheetRect> Changed;
    int Resets = 0;
    int Selections = 0;
    int Looks = 0;
    void CellsChanged(const TSheetRect& area) override { Changed.push_back(area); }
    void SheetReset() override { ++Resets; }
    void SelectionChanged() override { ++Selections; }
    void LookChanged() override { ++Looks; }
};

}  // namespace

TEST(SheetCore, CellsAndUsedRange)
{
    TSheet sheet;
    EXPECT_EQ(sheet.ContentColumnCount(), 0);
    EXPECT_EQ(sheet.ContentRowCount(), 0);
    EXPECT_EQ(sheet.CellText(3, 3), "");

    sheet.SetCellText(2, 4, "x");
    sheet.SetCellText(0, 1, "y");
    EXPECT_EQ(sheet.ContentColumnCount(), 3);
    EXPECT_EQ(sheet.ContentRowCount(), 5);
    EXPECT_EQ(sheet.CellText(2, 4), "x");

    // Clearing the last cell shrinks the range back to the next cell with text.
    sheet.SetCellText(2, 4, "");
    EXPECT_EQ(sheet.ContentColumnCount(), 1);
    EXPECT_EQ(sheet.ContentRowCount(), 2);

    // A far cell alone is cheap and counts as content.
    sheet.SetCellText(1, 900000, "far");
    EXPECT_EQ(sheet.ContentRowCount(), 900001);
    EXPECT_EQ(sheet.CellText(1, 899999), "");
    sheet.SetCellText(1, 900000, "");
    EXPECT_EQ(sheet.ContentRowCount(), 2);

    EXPECT_THROW(sheet.SetCellText(-1, 0, "a"), std::out_of_range);
    EXPECT_THROW(sheet.SetCellText(0, SheetMaxRows, "a"), std::out_of_range);
    EXPECT_THROW(sheet.SetCellText(SheetMaxColumns, 0, "a"), std::out_of_range);
    EXPECT_EQ(sheet.CellText(-1, -1), "");
}

TEST(SheetCore, ShortTextsCostAFewBytesEach)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not counted by mallinfo2";
#else
    // A wide import of one-digit fields: two bytes a cell in the file.
    constexpr int Columns = 512;
    constexpr int Rows = 512;
    const std::size_t before = ::mallinfo2().uordblks;
    {
        TSheet sheet;
        sheet.BeginUpdate();
        sheet.BeginHistoryUpdate();
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < Columns; ++column)
                sheet.SetCellText(column, row, std::string(1, static_cast<char>('0' + (row + column) % 10)));
        sheet.EndHistoryUpdate();
        sheet.EndUpdate();
        const double perCell = static_cast<double>(::mallinfo2().uordblks - before) / (Columns * Rows);
        EXPECT_LT(perCell, 8.0);
        EXPECT_EQ(sheet.CellText(Columns - 1, Rows - 1), std::string(1, static_cast<char>('0' + (Rows + Columns - 2) % 10)));
    }
#endif
}

TEST(SheetCore, ALongTextInManyCellsIsHeldOnce)
{
    // A workbook's long string named by thousands of cells, as an import fills a table.
    constexpr int Columns = 64;
    constexpr int Rows = 48;
    const std::string longText(8000, 'L');
    std::set<const char*> buffers;
#if !defined(__SANITIZE_ADDRESS__)
    const std::size_t before = ::mallinfo2().uordblks;
#endif
    {
        TSheet table;
        table.BeginUpdate();
        table.BeginHistoryUpdate();
        {
            TSheet source;
            source.BeginHistoryUpdate();
            for (int row = 0; row < Rows; ++row)
                for (int column = 0; column < Columns; ++column)
                    source.SetCellText(column, row, longText);
            for (int row = 0; row < Rows; ++row)
                for (int column = 0; column < Columns; ++column)
                    table.SetCellText(column, row, source.CellText(column, row));
        }
        table.EndHistoryUpdate();
        table.EndUpdate();
        // The undo history of deleting every row keeps the texts it would restore.
        table.DeleteCells({0, 0, 0, Rows - 1}, msAllRow);
        ASSERT_EQ(table.ContentRowCount(), 0);
#if !defined(__SANITIZE_ADDRESS__)
        // Held per cell, the texts would take 24 MB.
        EXPECT_LT(::mallinfo2().uordblks - before, std::size_t{256} * 1024);
#endif
        ASSERT_EQ(table.Undo(), 1);
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < Columns; ++column)
                buffers.insert(table.CellText(column, row).data());
        EXPECT_EQ(buffers.size(), 1u);
        EXPECT_EQ(table.CellText(Columns - 1, Rows - 1), longText);
    }
}

TEST(SheetCore, LongAndShortTextsMoveWithTheirRowsAndUndo)
{
    // Long texts shared, long texts of their own and short texts, across storage blocks.
    constexpr int Rows = 300;
    const auto text = [](int row) {
        switch (row % 3) {
        case 0: return std::string(100, 'S');
        case 1: return std::to_string(row);
        default: return std::to_string(row) + std::string(70, 'u');
        }
    };
    TSheet sheet;
    sheet.BeginHistoryUpdate();
    for (int row = 0; row < Rows; ++row)
        sheet.SetCellText(0, row, text(row));
    sheet.EndHistoryUpdate();
    ASSERT_TRUE(sheet.InsertCells({0, 10, 0, 139}, msAllRow));
    sheet.DeleteCells({0, 0, 0, 4}, msAllRow);
    TTexts expected;
    for (int row = 5; row < 10; ++row)
        expected.push_back(text(row));
    expected.resize(expected.size() + 130);
    for (int row = 10; row < Rows; ++row)
        expected.push_back(text(row));
    EXPECT_EQ(ColumnTexts(sheet, 0), expected);
    EXPECT_EQ(sheet.CellText(0, 1).data(), sheet.CellText(0, 137).data()) << "the texts of rows 6 and 12 are one";

    // A cell goes from a long text to a short one, another from a short one to a long one.
    sheet.SetCellText(0, 1, "short");
    sheet.SetCellText(0, 2, std::string(64, 'x'));
    EXPECT_EQ(sheet.CellText(0, 1), "short");
    EXPECT_EQ(sheet.CellText(0, 2), std::string(64, 'x'));

    EXPECT_EQ(sheet.Undo(4), 4);
    TTexts original;
    for (int row = 0; row < Rows; ++row)
        original.push_back(text(row));
    EXPECT_EQ(ColumnTexts(sheet, 0), original);
}

TEST(SheetCore, InsertAndDeleteWholeRowsWithUndo)
{
    // Long enough that the shifts cross the column's storage blocks.
    constexpr int Rows = 2500;
    TSheet sheet;
    sheet.BeginHistoryUpdate();
    for (int row = 0; row < Rows; ++row)
        sheet.SetCellText(0, row, std::to_string(row));
    sheet.SetCellText(1, 3, "b3");
    sheet.EndHistoryUpdate();
    ASSERT_EQ(sheet.UndoCount(), 0);

    // The rectangle's columns do not matter: whole rows move.
    ASSERT_TRUE(sheet.InsertCells({1, 2, 1, 4}, msAllRow));
    EXPECT_EQ(sheet.ContentRowCount(), Rows + 3);
    EXPECT_EQ(sheet.CellText(0, 1), "1");
    EXPECT_EQ(sheet.CellText(0, 2), "");
    EXPECT_EQ(sheet.CellText(0, 4), "");
    EXPECT_EQ(sheet.CellText(0, 5), "2");
    EXPECT_EQ(sheet.CellText(1, 6), "b3");
    EXPECT_EQ(sheet.CellText(0, Rows + 2), std::to_string(Rows - 1));
    EXPECT_EQ(sheet.UndoCount(), 1);

    ASSERT_EQ(sheet.Undo(), 1);
    EXPECT_EQ(sheet.ContentRowCount(), Rows);
    EXPECT_EQ(sheet.CellText(0, 2), "2");
    EXPECT_EQ(sheet.CellText(1, 3), "b3");

    sheet.DeleteCells({0, 1, 0, 1030}, msAllRow);
    EXPECT_EQ(sheet.ContentRowCount(), Rows - 1030);
    EXPECT_EQ(sheet.CellText(0, 0), "0");
    EXPECT_EQ(sheet.CellText(0, 1), "1031");
    EXPECT_EQ(sheet.ContentColumnCount(), 1);  // b3 went with its row
    EXPECT_EQ(sheet.UndoCount(), 1);
    EXPECT_EQ(sheet.RedoCount(), 0);  // the new action drops the undone insert

    sheet.Undo();
    EXPECT_EQ(sheet.ContentRowCount(), Rows);
    EXPECT_EQ(sheet.ContentColumnCount(), 2);
    for (int row : {0, 1, 3, 1030, 1031, Rows - 1})
        EXPECT_EQ(sheet.CellText(0, row), std::to_string(row)) << row;
    EXPECT_EQ(sheet.CellText(1, 3), "b3");

    sheet.Redo();
    EXPECT_EQ(sheet.CellText(0, 1), "1031");
    EXPECT_EQ(sheet.ContentRowCount(), Rows - 1030);

    // Rows past the content: nothing to shift, nothing recorded.
    const int undo = sheet.UndoCount();
    EXPECT_TRUE(sheet.InsertCells({0, Rows, 0, Rows + 5}, msAllRow));
    sheet.DeleteCells({0, Rows, 0, Rows + 5}, msAllRow);
    EXPECT_EQ(sheet.UndoCount(), undo);

    // Text pushed past the last row would be lost: the insert is refused.
    TSheet full;
    full.SetCellText(0, SheetMaxRows - 2, "last");
    EXPECT_FALSE(full.InsertCells({0, 0, 0, 1}, msAllRow));
    EXPECT_EQ(full.CellText(0, SheetMaxRows - 2), "last");
}

TEST(SheetCore, UndoRedoCountsAndContents)
{
    TSheet sheet;
    sheet.SetCellText(0, 0, "a");
    sheet.SetCellText(0, 0, "b");
    sheet.SetCellText(1, 0, "c");
    sheet.SetCellText(1, 0, "c");  // no change, no action
    EXPECT_EQ(sheet.UndoCount(), 3);
    EXPECT_EQ(sheet.RedoCount(), 0);

    EXPECT_EQ(sheet.Undo(2), 2);
    EXPECT_EQ(sheet.CellText(0, 0), "a");
    EXPECT_EQ(sheet.CellText(1, 0), "");
    EXPECT_EQ(sheet.UndoCount(), 1);
    EXPECT_EQ(sheet.RedoCount(), 2);

    EXPECT_EQ(sheet.Redo(), 1);
    EXPECT_EQ(sheet.CellText(0, 0), "b");

    // A new action drops what could be redone.
    sheet.Paste({0, 1}, "1\t2\r\n3\t4\r\n");
    EXPECT_EQ(sheet.UndoCount(), 3);
    EXPECT_EQ(sheet.RedoCount(), 0);
    sheet.Copy({0, 1, 1, 2}, true);
    EXPECT_EQ(sheet.UndoCount(), 4);
    EXPECT_EQ(sheet.ContentRowCount(), 1);

    sheet.Undo();  // the cut, in one step
    EXPECT_EQ(ColumnTexts(sheet, 1), (TTexts{"", "2", "4"}));
    sheet.Undo();  // the paste, in one step
    EXPECT_EQ(sheet.ContentRowCount(), 1);
    EXPECT_EQ(sheet.Undo(10), 2);
    EXPECT_EQ(sheet.ContentRowCount(), 0);
    EXPECT_EQ(sheet.Undo(), 0);
    EXPECT_EQ(sheet.RedoCount(), 4);

    // The history keeps the newest actions only.
    TSheet busy;
    for (int i = 0; i < TSheet::UndoLimit + 5; ++i)
        busy.SetCellText(0, i, "v");
    EXPECT_EQ(busy.UndoCount(), TSheet::UndoLimit);
    busy.Undo(TSheet::UndoLimit);
    EXPECT_EQ(busy.ContentRowCount(), 5);
}

TEST(SheetCore, UpdateModeRecordsAndTellsNothing)
{
    TSheet sheet;
    TRecordingListener listener;
    int events = 0;
    sheet.SetListener(&listener);
    sheet.SetOnCellChange([&](int, int) { ++events; });
    sheet.SetCellText(5, 5, "before");
    const int undo = sheet.UndoCount();
    events = 0;
    listener = {};

    sheet.BeginUpdate();
    sheet.BeginHistoryUpdate();
    sheet.SetCellText(0, 0, "a");
    sheet.Paste({0, 1}, "b\tc\n");
    sheet.InsertCells({0, 0, 0, 0}, msAllRow);
    sheet.Copy({0, 0, 0, 0}, true);
    sheet.EndHistoryUpdate();
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(listener.Changed.empty());
    EXPECT_EQ(listener.Resets, 0);
    sheet.EndUpdate();

    EXPECT_EQ(sheet.UndoCount(), undo);
    EXPECT_EQ(listener.Resets, 1);  // one redraw when the update ends
    EXPECT_EQ(sheet.CellText(1, 2), "c");

    // The history alone in update mode still tells every change.
    sheet.BeginHistoryUpdate();
    sheet.SetCellText(0, 9, "z");
    sheet.EndHistoryUpdate();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(sheet.UndoCount(), undo);
}

TEST(SheetCore, ClipboardText)
{
    TSheet sheet;
    sheet.Paste({1, 1}, "a\tb\r\nc\t\r\n");
    EXPECT_EQ(sheet.Copy({1, 1, 2, 2}, false), "a\tb\r\nc\t\r\n");
    // Corners in either order; empty cells past the content are left out.
    EXPECT_EQ(sheet.Copy({2, 5, 0, 1}, false), "\ta\tb\r\n\tc\t\r\n");
    EXPECT_EQ(sheet.Copy({9, 9, 9, 9}, false), "");

    struct TCase {
        const char* Name;
        const char* Text;
        TTexts Column0;
        TTexts Column1;
    };
    const TCase cases[] = {
        {"CR LF", "1\t2\r\n3\t4\r\n", {"1", "3"}, {"2", "4"}},
        {"LF", "1\t2\n3\t4\n", {"1", "3"}, {"2", "4"}},
        {"CR", "1\t2\r3\t4\r", {"1", "3"}, {"2", "4"}},
        {"no final line end", "1\t2\r\n3\t4", {"1", "3"}, {"2", "4"}},
        {"empty line inside", "1\n\n3\t4\n", {"1", "", "3"}, {"", "", "4"}},
        {"ragged rows", "1\n3\t4\t5\r\n", {"1", "3"}, {"", "4"}},
        {"one cell", "x", {"x"}, {}},
    };
    for (const TCase& c : cases) {
        TSheet target;
        target.Paste({0, 0}, c.Text);
        EXPECT_EQ(ColumnTexts(target, 0), c.Column0) << c.Name;
        if (c.Column1.empty())
            EXPECT_EQ(target.ContentColumnCount(), 1) << c.Name;
        else
            EXPECT_EQ(ColumnTexts(target, 1), c.Column1) << c.Name;
    }

    // Empty fields clear the cells under them; a paste reaching past the sheet is cut there.
    TSheet target;
    target.Paste({0, 0}, "a\tb\nc\td\n");
    target.Paste({0, 0}, "\tx\n");
    EXPECT_EQ(target.Copy({0, 0, 1, 1}, false), "\tx\r\nc\td\r\n");
    target.Paste({SheetMaxColumns - 1, SheetMaxRows - 1}, "p\tq\nr\n");
    EXPECT_EQ(target.CellText(SheetMaxColumns - 1, SheetMaxRows - 1), "p");
    EXPECT_EQ(target.ContentColumnCount(), SheetMaxColumns);

    // A whole copied table comes back cell for cell.
    TSheet copy;
    copy.Paste({0, 0}, sheet.Copy({0, 0, 3, 3}, false));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(copy.CellText(column, row), sheet.CellText(column, row));
}

TEST(SheetCore, CellChangeEventsAndListener)
{
    TSheet sheet;
    TRecordingListener listener;
    std::vector<TSheetCellRef> events;
    sheet.SetListener(&listener);
    sheet.SetOnCellChange([&](int column, int row) { events.push_back({column, row}); });

    sheet.SetCellText(3, 4, "a");
    EXPECT_EQ(events, (std::vector<TSheetCellRef>{{3, 4}}));
    ASSERT_EQ(listener.Changed.size(), 1u);

    // A paste tells each changed cell, and the view once with their bounds.
    events.clear();
    listener.Changed.clear();
    sheet.Paste({3, 4}, "a\tb\nc\td\n");  // (3, 4) keeps its text: no event for it
    EXPECT_EQ(events.size(), 3u);
    ASSERT_EQ(listener.Changed.size(), 1u);
    EXPECT_EQ(listener.Changed[0], (TSheetRect{3, 4, 4, 5}));

    events.clear();
    sheet.Copy({3, 4, 4, 5}, true);
    EXPECT_EQ(events.size(), 4u);
    events.clear();
    sheet.Undo();
    EXPECT_EQ(events.size(), 4u);
    events.clear();
    sheet.Redo();
    EXPECT_EQ(events.size(), 4u);

    sheet.Undo();
    events.clear();
    const int resets = listener.Resets;
    sheet.DeleteCells({0, 4, 0, 4}, msAllRow);
    EXPECT_EQ(events, (std::vector<TSheetCellRef>{{0, 4}}));
    EXPECT_EQ(listener.Resets, resets + 1);

    sheet.SetSelection({5, 6, 2, 3});
    EXPECT_EQ(sheet.Selection(), (TSheetRect{2, 3, 5, 6}));
    EXPECT_EQ(sheet.ActiveCell(), (TSheetCellRef{2, 3}));
    sheet.SetActiveCell({4, 4});
    EXPECT_EQ(sheet.Selection(), (TSheetRect{4, 4, 4, 4}));
    EXPECT_EQ(listener.Selections, 2);
}

TEST(SheetCore, ClearAllDropsContentAndHistory)
{
    TSheet sheet;
    sheet.SetCellText(0, 0, "a");
    sheet.Undo();
    sheet.SetCellText(1, 1, "b");
    sheet.ClearAll();
    EXPECT_EQ(sheet.ContentColumnCount(), 0);
    EXPECT_EQ(sheet.UndoCount(), 0);
    EXPECT_EQ(sheet.RedoCount(), 0);
}

TEST(SheetCore, ColumnWidths)
{
    TSheet sheet;
    sheet.SetDefaultColumnWidth(85);
    sheet.SetColumnWidth(2, 120);
    sheet.SetColumnWidth(3, 85);  // reset to the default: follows it from now on
    sheet.SetDefaultColumnWidth(70);
    EXPECT_EQ(sheet.ColumnWidth(0), 70);
    EXPECT_EQ(sheet.ColumnWidth(2), 120);
    EXPECT_EQ(sheet.ColumnWidth(3), 70);
}

TEST(SheetCore, BookPagesKeepTheShownSheetsEvents)
{
    TSheetBook book;
    EXPECT_EQ(book.PageCount(), 1);
    TRecordingListener listener;
    int events = 0;
    book.ActiveSheet().SetListener(&listener);
    book.ActiveSheet().SetOnCellChange([&](int, int) { ++events; });
    book.ActiveSheet().SetCellText(0, 0, "old");
    const TSheet* shown = &book.ActiveSheet();

    std::vector<std::unique_ptr<TSheet>> pages;
    pages.push_back(std::make_unique<TSheet>("A"));
    pages.push_back(std::make_unique<TSheet>("B"));
    pages[1]->SetCellText(0, 0, "b");
    book.ReplacePages(std::move(pages));

    EXPECT_EQ(book.PageCount(), 2);
    EXPECT_EQ(&book.ActiveSheet(), shown);
    EXPECT_EQ(book.PageCaption(0), "A");
    EXPECT_EQ(book.ActiveSheet().CellText(0, 0), "");
    EXPECT_EQ(book.PageCaption(1), "B");
    EXPECT_EQ(book.Page(1).CellText(0, 0), "b");
    EXPECT_EQ(book.ActiveSheet().UndoCount(), 0);
    EXPECT_EQ(listener.Resets, 1);
    book.ActiveSheet().SetCellText(0, 0, "new");
    EXPECT_EQ(events, 2);
    EXPECT_THROW(book.Page(2), std::out_of_range);

    book.ReplacePages({});
    EXPECT_EQ(book.PageCount(), 1);
    EXPECT_EQ(&book.ActiveSheet(), shown);
    EXPECT_EQ(book.ActiveSheet().ContentRowCount(), 0);
}
