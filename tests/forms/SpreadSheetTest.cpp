// The spreadsheet control offscreen: the model reads the core, edits and clipboard keys are
// undoable actions, selection follows both ways, and the control's signals fire.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "forms/SpreadSheet.h"

namespace {

class SpreadSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        Control.resize(600, 400);
        Control.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Control));
    }

    // Keys as the user types them: each goes to whatever holds the focus, an editor once open.
    static void Type(const QString& keys)
    {
        for (QChar key : keys)
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    }
    static void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    QModelIndex Index(int column, int row) const { return Control.Model()->index(row, column); }
    QString Shown(int column, int row) const { return Index(column, row).data().toString(); }

    TSpreadSheet Control;
};

}  // namespace

TEST_F(SpreadSheet, ModelReadsTheCoreAndKeepsAMarginToTypeInto)
{
    TSheetModel* model = Control.Model();
    EXPECT_EQ(model->rowCount(), TSheetModel::MarginRows);
    EXPECT_EQ(model->columnCount(), TSheetModel::MarginColumns);

    Control.Sheet().SetCellText(1, 2, "H\xC3\xB6he");
    EXPECT_EQ(Shown(1, 2), QString::fromUtf8("H\xC3\xB6he"));
    EXPECT_EQ(model->rowCount(), 3 + TSheetModel::MarginRows);

    // Filled in update mode: nothing shows until the update ends, then all of it.
    Control.Sheet().BeginUpdate();
    for (int row = 0; row < 5000; ++row)
        Control.Sheet().SetCellText(0, row, std::to_string(row));
    Control.Sheet().EndUpdate();
    EXPECT_EQ(model->rowCount(), 5000 + TSheetModel::MarginRows);
    EXPECT_EQ(Shown(0, 4999), "4999");

    // Typing in the last shown row keeps a margin below it.
    const int last = model->rowCount() - 1;
    ASSERT_TRUE(model->setData(Index(0, last), "x", Qt::EditRole));
    EXPECT_EQ(model->rowCount(), last + 1 + TSheetModel::MarginRows);

    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "A");
    EXPECT_EQ(model->headerData(26, Qt::Horizontal, Qt::DisplayRole).toString(), "AA");
    EXPECT_EQ(model->headerData(701, Qt::Horizontal, Qt::DisplayRole).toString(), "ZZ");
    EXPECT_EQ(model->headerData(702, Qt::Horizontal, Qt::DisplayRole).toString(), "AAA");
    EXPECT_EQ(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "1");
}

TEST_F(SpreadSheet, AnEditIsOneUndoableActionAndSignalsTheChange)
{
    QSignalSpy changes(&Control, &TSpreadSheet::CellChange);
    ASSERT_TRUE(Control.Model()->setData(Index(2, 3), "12,5", Qt::EditRole));
    EXPECT_EQ(Control.Sheet().CellText(2, 3), "12,5");
    EXPECT_EQ(Control.Sheet().UndoCount(), 1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toInt(), 2);
    EXPECT_EQ(changes[0][1].toInt(), 3);

    // Typed through the view's editor, as a user does.
    Control.View()->setCurrentIndex(Index(0, 0));
    Control.View()->edit(Index(0, 0));
    QWidget* editor = Control.View()->indexWidget(Index(0, 0));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "7.5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits on a queued call
    EXPECT_EQ(Control.Sheet().CellText(0, 0), "7.5");
    EXPECT_EQ(Control.Sheet().UndoCount(), 2);

    Control.Sheet().Undo();
    EXPECT_EQ(Shown(0, 0), "");
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(SpreadSheet, ClipboardKeysGoThroughTheCore)
{
    QTableView* view = Control.View();
    view->setFocus();
    QGuiApplication::clipboard()->setText("1\t2\r\n3\t4\r\n");
    Control.Sheet().SetActiveCell({1, 1});
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(2, 2), "4");
    EXPECT_EQ(Control.Sheet().UndoCount(), 1);

    Control.Sheet().SetSelection({1, 1, 2, 2});
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1\t2\r\n3\t4\r\n");

    Control.Sheet().SetSelection({1, 2, 2, 2});
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3\t4\r\n");
    EXPECT_EQ(Control.Sheet().ContentRowCount(), 2);
    EXPECT_EQ(Control.Sheet().UndoCount(), 2);
    Control.Sheet().Undo();
    EXPECT_EQ(Shown(1, 2), "3");
}

TEST_F(SpreadSheet, SelectionFollowsBothWays)
{
    Control.Sheet().SetSelection({1, 2, 3, 5});
    const QItemSelectionModel* selection = Control.View()->selectionModel();
    EXPECT_TRUE(selection->isSelected(Index(3, 5)));
    EXPECT_FALSE(selection->isSelected(Index(4, 5)));
    EXPECT_EQ(selection->currentIndex(), Index(1, 2));

    Control.View()->selectionModel()->setCurrentIndex(Index(4, 7), QItemSelectionModel::ClearAndSelect);
    Control.View()->selectionModel()->select(QItemSelection(Index(4, 7), Index(6, 9)), QItemSelectionModel::Select);
    EXPECT_EQ(Control.Sheet().ActiveCell(), (TSheetCellRef{4, 7}));
    EXPECT_EQ(Control.Sheet().Selection(), (TSheetRect{4, 7, 6, 9}));

    // A refill resets the model; the core's selection comes back on the view.
    Control.Sheet().ClearAll();
    EXPECT_TRUE(selection->isSelected(Index(6, 9)));
}

TEST_F(SpreadSheet, LoadedBookShowsItsFirstPage)
{
    QSignalSpy changes(&Control, &TSpreadSheet::CellChange);
    std::ifstream in(std::string(QV_SERVICES_FIXTURE_DIR) + "/workbook_two_sheets.xls", std::ios::binary);
    const std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Control.LoadBook(image);
    EXPECT_EQ(Control.Book().PageCount(), 2);
    EXPECT_EQ(Control.Model()->rowCount(), 301 + TSheetModel::MarginRows);
    EXPECT_EQ(Shown(0, 0), "Height");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_THROW(Control.LoadBook("not a workbook"), std::runtime_error);
    EXPECT_EQ(Shown(0, 0), "Height");

    Control.Model()->setData(Index(0, 0), "Size", Qt::EditRole);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(SpreadSheet, MouseUpAndHitTestInControlCoordinates)
{
    QSignalSpy ups(&Control, &TSpreadSheet::MouseUp);
    QWidget* cells = Control.View()->viewport();
    const QPoint inCells(30, 20);
    QTest::mouseClick(cells, Qt::RightButton, Qt::ShiftModifier, inCells);
    ASSERT_EQ(ups.count(), 1);
    const QPoint expected = cells->mapTo(&Control, inCells);
    EXPECT_EQ(ups[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(ups[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(ups[0][2].toInt(), expected.x());
    EXPECT_EQ(ups[0][3].toInt(), expected.y());
    EXPECT_EQ(Control.HitTest(expected), hkCells);

    QHeaderView* columns = Control.View()->horizontalHeader();
    EXPECT_EQ(Control.HitTest(columns->mapTo(&Control, QPoint(40, 5))), hkColumnHeader);
    QHeaderView* rows = Control.View()->verticalHeader();
    EXPECT_EQ(Control.HitTest(rows->mapTo(&Control, QPoint(5, 30))), hkRowHeader);
}

TEST_F(SpreadSheet, LookFollowsTheCore)
{
    QHeaderView* header = Control.View()->horizontalHeader();
    Control.Sheet().SetDefaultColumnWidth(85);
    Control.Sheet().SetColumnWidth(2, 130);
    EXPECT_EQ(header->sectionSize(0), 85);
    EXPECT_EQ(header->sectionSize(2), 130);
    header->resizeSection(1, 40);
    EXPECT_EQ(Control.Sheet().ColumnWidth(1), 40);

    TSheetStyle style = Control.Book().DefaultStyle();
    style.VertAlign = vaTOP;
    style.FontSize = 9;
    Control.Book().SetDefaultStyle(style);
    EXPECT_EQ(Control.View()->font().pointSize(), 9);
    EXPECT_EQ(Index(0, 0).data(Qt::TextAlignmentRole).toInt(), static_cast<int>(Qt::AlignLeft | Qt::AlignTop));
}

TEST_F(SpreadSheet, EnterAndTabCommitAndMoveOn)
{
    Control.activateWindow();
    Control.View()->setFocus();
    Control.Sheet().SetActiveCell({0, 0});
    // Typing starts an entry; Enter commits it and goes down, Tab goes right.
    for (const char* entry : {"11", "22", "33"}) {
        Type(entry);
        Press(Qt::Key_Return);
    }
    EXPECT_EQ(Shown(0, 0), "11");
    EXPECT_EQ(Shown(0, 1), "22");
    EXPECT_EQ(Shown(0, 2), "33");
    EXPECT_EQ(Control.Sheet().ActiveCell(), (TSheetCellRef{0, 3}));
    Type("44");
    Press(Qt::Key_Tab);
    Type("55");
    Press(Qt::Key_Enter);
    EXPECT_EQ(Shown(0, 3), "44");
    EXPECT_EQ(Shown(1, 3), "55");
    EXPECT_EQ(Control.Sheet().ActiveCell(), (TSheetCellRef{1, 4}));
    // Enter outside an entry moves down too.
    Press(Qt::Key_Return);
    EXPECT_EQ(Control.Sheet().ActiveCell(), (TSheetCellRef{1, 5}));
}

TEST_F(SpreadSheet, CtrlArrowsReachTheEdgesOfTheData)
{
    // Column A: rows 0-2 filled, a gap, rows 5-6 filled; C3 filled as the last used column.
    for (int row : {0, 1, 2, 5, 6})
        Control.Sheet().SetCellText(0, row, "1");
    Control.Sheet().SetCellText(2, 3, "x");
    struct TCase {
        TSheetCellRef From;
        int DColumn, DRow;
        TSheetCellRef To;
    };
    const TCase cases[] = {
        {{0, 0}, 0, 1, {0, 2}},  // to the end of a run
        {{0, 2}, 0, 1, {0, 5}},  // over the gap to the next filled cell
        {{0, 6}, 0, 1, {0, 6}},  // nothing below: the last row of the data, not the margin
        {{0, 3}, 0, 1, {0, 5}},  // from a gap to the next filled cell
        {{0, 4}, 0, -1, {0, 2}},
        {{0, 0}, 0, -1, {0, 0}},
        {{1, 3}, 0, -1, {1, 0}},  // an empty column up to the first row
        {{0, 3}, 1, 0, {2, 3}},
        {{2, 3}, -1, 0, {0, 3}},  // nothing filled to the left: the first column
    };
    for (const TCase& c : cases) {
        const TSheetCellRef to = DataEdge(Control.Sheet(), c.From, c.DColumn, c.DRow);
        EXPECT_EQ(to, c.To) << c.From.Column << "," << c.From.Row << " by " << c.DColumn << "," << c.DRow;
    }
    Control.View()->setFocus();
    Control.Sheet().SetActiveCell({0, 0});
    QTest::keyClick(Control.View(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Control.Sheet().ActiveCell(), (TSheetCellRef{0, 2}));
    QTest::keyClick(Control.View(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Control.Sheet().ActiveCell(), (TSheetCellRef{2, 6}));
}

TEST_F(SpreadSheet, LongNumbersShowRoundedToTheColumn)
{
    const QFontMetrics metrics(Control.View()->font());
    const int room = metrics.horizontalAdvance("1.6837480");
    EXPECT_EQ(FittedNumberText("1.6837480000000000", metrics, room), "1.683748");
    EXPECT_EQ(FittedNumberText("-0.000123456789012", metrics, room), "-0.000123");
    EXPECT_EQ(FittedNumberText("123456789012345", metrics, room), "1.23e+14");
    // What fits, texts and what no rounding can fit stay as they are.
    EXPECT_EQ(FittedNumberText("2.50", metrics, room), "2.50");
    EXPECT_EQ(FittedNumberText("a long text that is cut", metrics, room), "a long text that is cut");
    EXPECT_EQ(FittedNumberText("1.6837480000000000", metrics, 1), "1.6837480000000000");
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// A project may hold thousands of tables that are never shown: a control costs its view, model
// and style only once it shows, and what its sheet took before is there then.
TEST(SpreadSheetUnshown, MakesItsViewAtTheFirstShow)
{
    TSpreadSheet control;
    control.Book().ActiveSheet().SetCellText(1, 2, "7.5");
    control.Book().ActiveSheet().SetActiveCell({1, 2});
    EXPECT_EQ(control.findChild<QTableView*>(), nullptr);
    EXPECT_TRUE(control.styleSheet().isEmpty());
    control.resize(400, 300);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    QTableView* view = control.findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->model()->index(2, 1).data().toString(), "7.5");
    EXPECT_EQ(view->currentIndex(), view->model()->index(2, 1));
    EXPECT_FALSE(view->styleSheet().isEmpty());
}
