// The main window's tree, items, questions, language switch and project files, offscreen.
#include <filesystem>
#include <functional>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QLabel>
#include <QMenu>
#include <QStatusTipEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>
#include <qcustomplot.h>

#include <sys/inotify.h>
#include <unistd.h>

#include "app/Frtable.h"
#include "fitting/Dist.h"
#include "forms/ChartExport.h"
#include "forms/ChartView.h"
#include "forms/Forms.h"
#include "forms/QtText.h"
#include "forms/SpreadSheet.h"
#include "forms/WindowPlacement.h"
#include "hosted/FitMain.h"
#include "hosted/Fmfitmain.h"
#include "results/Frfit.h"
#include "results/Frfit.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/SettingsStore.h"
#include "services/Tags.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/common/PrintedText.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmprogr.h"
#include "viewer/Frrestext.h"

namespace {

// Settings of the test's own, so that the places it stores reach no other test.
class TOwnSettings {
public:
    TOwnSettings() : Previous(SettingsStore()) { SetSettingsStore(&Own); }
    ~TOwnSettings() { SetSettingsStore(&Previous); }
    TOwnSettings(const TOwnSettings&) = delete;
    TOwnSettings& operator=(const TOwnSettings&) = delete;

private:
    TSettingsStore& Previous;
    TMemorySettingsStore Own;
};

}  // namespace

TEST_F(TShellTest, NewProjectHoldsOneEmptyMaximisedTable)
{
    ASSERT_EQ(TableCount(), 1);
    EXPECT_EQ(TableName(0), "Table1");
    EXPECT_EQ(Main->ResultsRoot->childCount(), 0);
    EXPECT_TRUE(Main->State.Saved);
    EXPECT_TRUE(Main->State.Untouched);
    EXPECT_FALSE(Main->FileSave->isEnabled());
    // A maximised child window adds its own caption in brackets, as multiple-document frames do.
    EXPECT_EQ(Main->windowTitle().toStdString(), "Quorvane - Untitled - [Table1]");
    TAppFrame* item = Main->ItemOfNode(Main->TablesRoot->child(0));
    ASSERT_TRUE(item->Frame->GetWindow());
    EXPECT_TRUE(item->Frame->GetWindow()->isMaximized());
    EXPECT_EQ(item->Frame->GetWindow()->windowTitle().toStdString(), "Table1");
    EXPECT_EQ(Main->GetCurrentItem(), item);
}

TEST_F(TShellTest, NewTableChangesTheProject)
{
    Main->FileNewTable->trigger();
    Settle();
    ASSERT_EQ(TableCount(), 2);
    EXPECT_EQ(TableName(1), "Table2");
    EXPECT_FALSE(Main->State.Saved);
    EXPECT_FALSE(Main->State.Untouched);
    EXPECT_TRUE(Main->FileSave->isEnabled());
}

TEST_F(TShellTest, TableNamesRunOutAfterAHundred)
{
    for (int i = 1; i < 100; ++i)
        Main->NewTable();
    ASSERT_EQ(TableCount(), 100);
    EXPECT_EQ(TableName(99), "Table100");
    Main->NewTable();
    EXPECT_EQ(TableName(100), "");
    // A freed name is taken again.
    Main->DeleteItem(Main->TablesRoot->child(4), false);
    Main->NewTable();
    EXPECT_EQ(TableName(100), "Table5");
}

TEST_F(TShellTest, OnlyAnUntouchedProjectLosesItsFirstTable)
{
    Main->ReplaceUntouchedTable();
    EXPECT_EQ(TableCount(), 0);

    SaveAnswers = {TSaveAnswer::No};
    Main->NewProject();
    Main->NewTable();
    Main->ReplaceUntouchedTable();
    EXPECT_EQ(TableCount(), 2);
}

TEST_F(TShellTest, LayoutComesBackFromTheSettings)
{
    Main->ViewToolbar->trigger();
    Main->ViewProjectTree->trigger();
    ASSERT_FALSE(Main->tbarStandard->isVisible());
    ASSERT_FALSE(Main->pProj->isVisible());
    Main->SaveLayout();
    Main->ViewToolbar->trigger();
    Main->ViewProjectTree->trigger();
    ASSERT_TRUE(Main->tbarStandard->isVisible());
    Main->LoadLayout();
    EXPECT_FALSE(Main->tbarStandard->isVisible());
    EXPECT_FALSE(Main->ViewToolbar->isChecked());
    EXPECT_FALSE(Main->pProj->isVisible());
    EXPECT_FALSE(Main->ViewProjectTree->isChecked());
    EXPECT_TRUE(Main->sbarStandard->isVisible());
    Main->ViewToolbar->trigger();
    Main->ViewProjectTree->trigger();
    Main->SaveLayout();
}

TEST_F(TShellTest, FrameCounterKeepsCountingAcrossNewProject)
{
    EXPECT_EQ(Main->ItemOfNode(Main->TablesRoot->child(0))->Frame->objectName(), "frm0");
    Main->NewTable();
    SaveAnswers = {TSaveAnswer::No};
    Main->FileNewProject->trigger();
    Settle();
    ASSERT_EQ(TableCount(), 1);
    EXPECT_EQ(Main->ItemOfNode(Main->TablesRoot->child(0))->Frame->objectName(), "frm2");
    EXPECT_EQ(TableName(0), "Table1");
}

TEST_F(TShellTest, RenameTakesAnyNonEmptyName)
{
    Main->NewTable();
    QTreeWidgetItem* second = Main->TablesRoot->child(1);
    TextAnswers = {std::string("Table1")};
    Main->RenameItem(second);
    EXPECT_EQ(TableName(1), "Table1");
    EXPECT_EQ(Main->ItemOfNode(second)->Frame->GetWindow()->windowTitle().toStdString(), "Table1");

    Main->SetSaved(true);
    TextAnswers = {std::string()};
    Main->RenameItem(second);
    EXPECT_EQ(TableName(1), "Table1");
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, "Invalid name. Please try again.");
    EXPECT_EQ(Shell.Messages[0].Type, mtWarning);
    EXPECT_TRUE(Main->State.Saved);

    TextAnswers = {std::nullopt};
    Main->RenameItem(second);
    EXPECT_TRUE(Main->State.Saved);
}

TEST_F(TShellTest, RenamingAClosedItemRenamesItsNextWindow)
{
    TAppFrame* item = Main->ItemOfNode(Main->TablesRoot->child(0));
    item->Frame->GetWindow()->close();
    Settle();
    EXPECT_EQ(item->Frame->GetWindow(), nullptr);
    TextAnswers = {std::string("Heights")};
    Main->RenameItem(item->Node);
    Main->ActivateItem(item);
    ASSERT_TRUE(item->Frame->GetWindow());
    EXPECT_EQ(item->Frame->GetWindow()->windowTitle().toStdString(), "Heights");
}

TEST_F(TShellTest, DeleteAsksWithTheItemName)
{
    Main->CreateFitItem()->Item->SetName("Fit1");
    QTreeWidgetItem* fit = Main->ResultsRoot->child(0);
    Main->SetSaved(true);
    ConfirmAnswers = {false};
    Main->DeleteItem(fit, true);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], "Delete \"Fit1\" ?");
    EXPECT_EQ(Main->ResultsRoot->childCount(), 1);
    EXPECT_TRUE(Main->State.Saved);

    ConfirmAnswers = {true};
    Main->DeleteItem(fit, true);
    EXPECT_EQ(Main->ResultsRoot->childCount(), 0);
    EXPECT_FALSE(Main->State.Saved);
}

TEST_F(TShellTest, ChildWindowsReportMovesClosingAndActivation)
{
    Main->NewTable();
    Settle();
    TAppFrame* second = Main->ItemOfNode(Main->TablesRoot->child(1));
    QMdiSubWindow* window = second->Frame->GetWindow();
    window->showNormal();
    Settle();
    Main->SetSaved(true);
    window->move(window->pos() + QPoint(15, 10));
    Settle();
    EXPECT_FALSE(Main->State.Saved);

    Main->SetSaved(true);
    Main->mdiArea->setActiveSubWindow(window);
    Settle();
    EXPECT_EQ(Main->GetCurrentItem(), second);
    window->close();
    Settle();
    EXPECT_FALSE(Main->State.Saved);
    EXPECT_EQ(second->Frame->GetWindow(), nullptr);
    EXPECT_NE(Main->GetCurrentItem(), second);
}

TEST_F(TShellTest, TableEditsMarkTheProjectOncePerCommand)
{
    auto* table = static_cast<TfrmTable*>(Main->ItemOfNode(Main->TablesRoot->child(0))->Frame);
    ASSERT_FALSE(Main->EditUndo->isEnabled());
    SheetOf(table).SetCellText(0, 0, "1.5");
    EXPECT_FALSE(Main->State.Saved);
    EXPECT_TRUE(table->CanUndo());
    Settle();
    EXPECT_TRUE(Main->EditUndo->isEnabled());

    Main->SetSaved(true);
    Main->EditUndo->trigger();
    EXPECT_FALSE(Main->State.Saved);
    EXPECT_EQ(SheetOf(table).CellText(0, 0), "");
    EXPECT_TRUE(table->CanRedo());
}

TEST_F(TShellTest, ReadColumnSkipsTextsAndHonoursSelectedRows)
{
    auto* table = static_cast<TfrmTable*>(Main->ItemOfNode(Main->TablesRoot->child(0))->Frame);
    TSheet& sheet = SheetOf(table);
    const char* cells[][2] = {{"Height", "x"}, {"1,5", "a"}, {"", "b"}, {"2.5", "c"}, {"abc", "d"}, {"-3e1", "e"}};
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 2; ++column)
            sheet.SetCellText(column, row, cells[row][column]);
    EXPECT_EQ(table->ReadColumn(0, false), (std::vector<double>{1.5, 2.5, -30.0}));
    sheet.SetSelection({0, 3, 1, 5});
    EXPECT_EQ(table->ReadColumn(0, true), (std::vector<double>{2.5, -30.0}));

    for (int row = 0; row < 25000; ++row)
        sheet.SetCellText(1, row, std::to_string(row));
    EXPECT_EQ(table->ReadColumn(1, false).size(), 25000u);
}

TEST_F(TShellTest, HintsGoToTheHintPaneAndWindowsTile)
{
    QStatusTipEvent tip(Main->FileNewTable->statusTip());
    QCoreApplication::sendEvent(Main->treeProj, &tip);
    EXPECT_EQ(Main->paneHint->text().toStdString(), "Adds a new data table to the project.");

    Main->NewTable();
    Main->WindowVTile->trigger();
    Settle();
    const QList<QMdiSubWindow*> windows = Main->mdiArea->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->geometry().top(), windows[1]->geometry().top());
    EXPECT_NE(windows[0]->geometry().left(), windows[1]->geometry().left());
    Main->WindowHTile->trigger();
    Settle();
    EXPECT_EQ(windows[0]->geometry().left(), windows[1]->geometry().left());
    EXPECT_NE(windows[0]->geometry().top(), windows[1]->geometry().top());
}

// A menu's hint shows while the pointer is on its command and goes once the menu closes
// without a command, and once the command chosen has run.
TEST_F(TShellTest, AMenuHintGoesWithTheMenuAndItsCommand)
{
    QMenu* menu = Main->miWindow;
    // Each showing of the menu points at another command, so that the pointer moves.
    const auto hover = [&](QAction* command) {
        menu->popup(Main->mapToGlobal(QPoint(20, 20)));
        if (!QTest::qWaitForWindowExposed(menu))
            return false;
        QTest::mouseMove(menu, menu->actionGeometry(command).center());
        return QTest::qWaitFor([&] { return Main->paneHint->text() == command->statusTip(); });
    };
    ASSERT_FALSE(Main->WindowCascade->statusTip().isEmpty());
    ASSERT_TRUE(hover(Main->WindowCascade));
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(Main->paneHint->text().isEmpty());

    ASSERT_TRUE(hover(Main->WindowHTile));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Main->WindowHTile).center());
    QTRY_VERIFY(menu->isHidden());
    EXPECT_TRUE(Main->paneHint->text().isEmpty());
}

TEST(TableKeys, OnlyTheExactModifiersCount)
{
    EXPECT_EQ(TableKeyCommand(Qt::Key_Insert, Qt::ShiftModifier), TTableKey::Paste);
    EXPECT_EQ(TableKeyCommand(Qt::Key_Insert, Qt::ControlModifier), TTableKey::Copy);
    EXPECT_EQ(TableKeyCommand(Qt::Key_Delete, Qt::ShiftModifier), TTableKey::Cut);
    EXPECT_EQ(TableKeyCommand(Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier), TTableKey::None);
    EXPECT_EQ(TableKeyCommand(Qt::Key_Insert, Qt::NoModifier), TTableKey::None);
    EXPECT_EQ(TableKeyCommand(Qt::Key_Delete, Qt::ControlModifier), TTableKey::None);
    EXPECT_EQ(TableKeyCommand(Qt::Key_Insert, Qt::ShiftModifier | Qt::KeypadModifier), TTableKey::Paste);
}

// ---- the question before the project is discarded

TEST_F(TShellTest, CloseQuestionAnswers)
{
    Main->NewTable();
    SaveAnswers = {TSaveAnswer::Cancel};
    EXPECT_FALSE(Main->close());
    EXPECT_TRUE(Main->isVisible());
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], "Save changes to the project \"Untitled\" ?");

    // Yes, then the save dialog cancelled: the window stays.
    SaveAnswers = {TSaveAnswer::Yes};
    SaveNames = {""};
    EXPECT_FALSE(Main->close());
    EXPECT_TRUE(Main->isVisible());

    SaveAnswers = {TSaveAnswer::No};
    EXPECT_TRUE(Main->close());
}

TEST_F(TShellTest, EscapeOnTheSaveQuestionIsCancel)
{
    Main->NewTable();
    // The window's own question box, answered by the Escape key.
    auto window = std::make_unique<TfMain>();
    window->SetSaved(false);
    QTimer::singleShot(50, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(window->AskSaveChanges());
    window->State.Saved = true;
    SetItemHost(Main.get());
}

// ---- project files

TEST_F(TShellTest, TablesRoundTripThroughAProjectFile)
{
    auto* first = static_cast<TfrmTable*>(Main->ItemOfNode(Main->TablesRoot->child(0))->Frame);
    SheetOf(first).SetCellText(0, 0, "Height");
    SheetOf(first).SetCellText(0, 1, "1.25");
    SheetOf(first).SetCellText(1, 2, "grün");
    TfrmTable* second = Main->NewTable();
    SheetOf(second).SetCellText(2, 0, "7");
    const std::string name = TempPath("run.2024.qvp");
    SaveNames = {name};
    Main->FileSaveAs->trigger();
    ASSERT_TRUE(Shell.Messages.empty());
    EXPECT_TRUE(Main->State.Saved);
    EXPECT_EQ(Main->State.Caption(), "Quorvane - run");
    EXPECT_EQ(Questions.back(), "Save Untitled As|Untitled.qvp");

    SaveAnswers = {TSaveAnswer::No};
    Main->NewProject();
    ASSERT_TRUE(Main->ReadProjectFile(name));
    ASSERT_EQ(TableCount(), 2);
    EXPECT_EQ(TableName(0), "Table1");
    EXPECT_EQ(TableName(1), "Table2");
    auto* read = static_cast<TfrmTable*>(Main->ItemOfNode(Main->TablesRoot->child(0))->Frame);
    EXPECT_EQ(SheetOf(read).CellText(0, 0), "Height");
    EXPECT_EQ(SheetOf(read).CellText(0, 1), "1.25");
    EXPECT_EQ(SheetOf(read).CellText(1, 2), "grün");
    EXPECT_FALSE(read->CanUndo());
    EXPECT_EQ(SheetOf(static_cast<TfrmTable*>(Main->ItemOfNode(Main->TablesRoot->child(1))->Frame)).CellText(2, 0), "7");
    EXPECT_TRUE(Main->State.Saved);
    EXPECT_EQ(Main->State.FileName, name);
    // Restoring the maximised child leaves the project's caption alone.
    for (QMdiSubWindow* window : Main->mdiArea->subWindowList())
        window->showNormal();
    Settle();
    EXPECT_EQ(Main->windowTitle().toStdString(), "Quorvane - run");
}

TEST_F(TShellTest, HandWrittenTableItemOpens)
{
    // One table "T" without a window: C = 2, R = 1, an empty cell and "ab".
    const std::string cells = Le32(2) + Le32(1) + std::string("\x00" "\x03" "ab\0", 5);
    const std::string name = TempPath("hand.qvp");
    WriteWholeFile(name, ProjectImage(ItemBlock(1, 2, NameEntry("T") + Entry(302, cells))));
    ASSERT_TRUE(Main->ReadProjectFile(name));
    ASSERT_EQ(TableCount(), 1);
    TAppFrame* item = Main->ItemOfNode(Main->TablesRoot->child(0));
    EXPECT_EQ(item->Name, "T");
    EXPECT_EQ(item->Frame->GetWindow(), nullptr);
    EXPECT_EQ(SheetOf(static_cast<TfrmTable*>(item->Frame)).CellText(1, 0), "ab");

    // Saved again, the table's block is the same bytes.
    Main->ActivateItem(item);
    item->Frame->GetWindow()->close();
    Settle();
    ASSERT_TRUE(Main->WriteProjectFile(name));
    EXPECT_EQ(ReadWholeFile(name), ProjectImage(ItemBlock(1, 2, NameEntry("T") + Entry(302, cells))));
}

TEST_F(TShellTest, OlderWorkbookTableOpensAndSavesAsCells)
{
    const std::string workbook = ReadWholeFile(QV_WORKBOOK_FIXTURE);
    ASSERT_FALSE(workbook.empty());
    const std::string name = TempPath("older.qvp");
    WriteWholeFile(name, ProjectImage(ItemBlock(1, 2, NameEntry("Old") + Entry(301, workbook)), 4, 2));
    ASSERT_TRUE(Main->ReadProjectFile(name));
    auto* table = static_cast<TfrmTable*>(Main->ItemOfNode(Main->TablesRoot->child(0))->Frame);
    EXPECT_EQ(SheetOf(table).CellText(0, 0), "Height");
    EXPECT_EQ(SheetOf(table).CellText(0, 300), "150");

    ASSERT_TRUE(Main->WriteProjectFile(name));
    const std::string saved = ReadWholeFile(name);
    // Header, kind, reserved, count 2, the name entry, then the cell block's entry.
    ASSERT_GT(saved.size(), 44u);
    EXPECT_EQ(saved.substr(24, 4), Le32(2));
    EXPECT_EQ(saved.substr(40, 4), Le32(302));

    // A workbook that the reader refuses makes the project unreadable, as does one that ends
    // the reading process (made by tests/fuzz/workbook/run_freexl_fuzzer.sh).
    for (const std::string& refused : {workbook.substr(0, 512), ReadWholeFile(QV_CRAFTED_WORKBOOK)}) {
        ASSERT_FALSE(refused.empty());
        WriteWholeFile(name, ProjectImage(ItemBlock(1, 2, NameEntry("Bad") + Entry(301, refused))));
        EXPECT_FALSE(Main->ReadProjectFile(name));
        EXPECT_EQ(Shell.Messages.back().Text, "Unknown file format.");
    }
}

TEST_F(TShellTest, WindowPlacementTravelsWithTheItem)
{
    // Tag 2: length 44, flags 0, show normal, two unused points, then left, top, right, bottom.
    std::string placement = Le32(44) + Le32(0) + Le32(1);
    for (int i = 0; i < 4; ++i)
        placement += Le32(0);
    placement += Le32(30) + Le32(20) + Le32(430) + Le32(320);
    const std::string image =
        ProjectImage(ItemBlock(1, 3, NameEntry("Placed") + Entry(2, placement) + Entry(302, Le32(0) + Le32(0))));
    const std::string name = TempPath("placed.qvp");
    WriteWholeFile(name, image);
    ASSERT_TRUE(Main->ReadProjectFile(name));
    Settle();
    TAppFrame* item = Main->ItemOfNode(Main->TablesRoot->child(0));
    ASSERT_TRUE(item->Frame->GetWindow());
    EXPECT_EQ(item->Frame->GetWindow()->geometry(), QRect(30, 20, 400, 300));
    EXPECT_EQ(item->Frame->GetWindow()->windowTitle().toStdString(), "Placed");
    ASSERT_TRUE(Main->WriteProjectFile(name));
    EXPECT_EQ(ReadWholeFile(name), image);
}

// A place saved on a larger screen comes back whole on this screen's work area, title bar and
// close button included, for every window whose place the settings keep.
TEST_F(TShellTest, PlacesSavedOnALargerScreenComeBackFittedToThisOne)
{
    const TOwnSettings settings;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TWindowPlacement saved;
    saved.ShowCmd = ShowCmdNormal;
    saved.NormalPosition = {area.left() + 40, area.top() + 30, area.left() + 3040, area.top() + 2030};
    TfFitMain results(TFitMainForms{});
    TfDistView viewer;
    const struct {
        const char* Name;
        QWidget* Window;
        std::string Key;
        std::string Value;
    } windows[] = {
        {"main window", Main.get(), KeyMainWindow, "placement"},
        {"results window", &results, FitMainPlacementKey, FitMainPlacementValue},
        {"viewer", &viewer, KeyDistView, "placement"},
    };
    for (const auto& window : windows)
        ASSERT_TRUE(SaveWindowPlacement(window.Key, window.Value, TStoredPlacement(saved))) << window.Name;
    Main->LoadLayout();
    results.show();
    viewer.show();
    Settle();
    // As large as the work area, frame included, and no larger.
    for (const auto& window : windows)
        EXPECT_EQ(window.Window->frameGeometry(), area) << window.Name;
    viewer.hide();
    results.hide();
}

// The details window stays above the window that shows its distribution, not above every
// window; a results window that goes hands it on instead of taking it along.
TEST_F(TShellTest, DetailsWindowIsOwnedByTheWindowOfItsFit)
{
    TfDistDetails details;
    fDistDetails = &details;
    Main->WireCallbacks();
    EXPECT_FALSE(details.windowFlags() & Qt::WindowStaysOnTopHint);
    details.show();
    Settle();
    ASSERT_TRUE(details.windowHandle());
    EXPECT_EQ(details.windowHandle()->transientParent(), Main->windowHandle());
    details.hide();
    {
        TFitMainForms forms;
        forms.Details = &details;
        TfFitMain results(forms);
        results.show();
        details.show();
        Settle();
        EXPECT_EQ(details.windowHandle()->transientParent(), results.windowHandle());
    }
    EXPECT_EQ(details.parentWidget(), nullptr);
    EXPECT_FALSE(details.isVisible());
    fDistDetails = nullptr;
}

// A language switch reaches the results window's fit frame, its pop-up menus included.
TEST_F(TShellTest, ResultsWindowSwitchesItsFitFrameLanguage)
{
    TfFitMain results(TFitMainForms{});
    const TfrmFit& frame = *results.frmFit;
    for (const int language : {1, 0}) {
        LangDef.SetLanguage(language);
        results.ApplyLanguage();
        const std::pair<QString, QString> shown[] = {
            {frame.AddDist->text(), QLangText("frmFit", "ADD_DIST")},
            {frame.DistProp->text(), QLangText("frmFit", "PROPERTIES")},
            {frame.miRankBy->title(), QLangText("frmFit", "RANK_BY")},
        };
        for (auto [text, wanted] : shown)
            EXPECT_EQ(text.remove('&').toStdString(), wanted.remove('&').toStdString()) << language;
    }
}

TEST_F(TShellTest, FitAndResultTextItemsKeepTheirBytes)
{
    // A result text with its report, read and written back unchanged.
    const std::string resEntries = NameEntry("Stat1") + Entry(201, std::string("<p>n = 5</p>\0", 13));
    const std::string textImage = ProjectImage(ItemBlock(3, 2, resEntries));
    const std::string textName = TempPath("text.qvp");
    WriteWholeFile(textName, textImage);
    ASSERT_TRUE(Main->ReadProjectFile(textName)) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
    const std::string textCopy = TempPath("text-copy.qvp");
    ASSERT_TRUE(Main->WriteProjectFile(textCopy));
    EXPECT_EQ(ReadWholeFile(textCopy), textImage);

    // A fitted normal distribution: saved, read back without refitting and saved again alike.
    Main->NewProject();
    TfrmFit* fit = Main->CreateFitItem();
    fit->Item->SetName("Fit1");
    const std::vector<double> values = {1.5, 2.0, 2.5, 3.5, 4.0, 6.0};
    auto data = std::make_unique<TData>();
    ASSERT_EQ(data->SetData(dtContinuous, wtPlain, 6, values.data(), nullptr), sdAccepted);
    data->SortAndGroup();
    fit->State.CreateFitDistributions({"Normal"}, {});
    fit->SetData(std::move(data));
    fit->FitAllDistributions(nullptr);
    fit->State.Graph.Type = gtCDF;
    fit->ComputeGoodnessOfFit();
    const std::string name = TempPath("fit.qvp");
    ASSERT_TRUE(Main->WriteProjectFile(name));
    const std::string image = ReadWholeFile(name);

    ASSERT_TRUE(Main->ReadProjectFile(name)) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
    ASSERT_EQ(Main->ResultsRoot->childCount(), 1);
    EXPECT_EQ(Main->ResultsRoot->child(0)->text(0).toStdString(), "Fit1");
    const std::string copy = TempPath("copy.qvp");
    ASSERT_TRUE(Main->WriteProjectFile(copy));
    EXPECT_EQ(ReadWholeFile(copy), image);
}

// A shown tree lays out all its nodes again whenever one is added and made current, and
// every removal notifies its views: many items join and leave it in one step per root.
TEST_F(TShellTest, ManyItemsJoinAndLeaveTheTreeInOneStepPerRoot)
{
    std::string items;
    for (int i = 1; i <= 40; ++i)
        items += ItemBlock(1, 1, NameEntry("T" + std::to_string(i)));
    for (int i = 1; i <= 3; ++i)
        items += ItemBlock(3, 2, NameEntry("S" + std::to_string(i)) + Entry(201, std::string("<p>n</p>\0", 9)));
    const std::string name = TempPath("many.qvp");
    WriteWholeFile(name, ProjectImage(items));

    int insertions = 0;
    int removals = 0;
    int currentChanges = 0;
    const QAbstractItemModel* model = Main->treeProj->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { ++removals; });
    QObject::connect(Main->treeProj, &QTreeWidget::currentItemChanged, [&] { ++currentChanges; });
    ASSERT_TRUE(Main->ReadProjectFile(name));
    EXPECT_EQ(insertions, 2);
    EXPECT_LE(currentChanges, 2);
    ASSERT_EQ(TableCount(), 40);
    EXPECT_EQ(TableName(0), "T1");
    EXPECT_EQ(TableName(39), "T40");
    ASSERT_EQ(Main->ResultsRoot->childCount(), 3);
    EXPECT_EQ(Main->treeProj->currentItem(), Main->ResultsRoot->child(2));
    EXPECT_EQ(Main->ItemOfNode(Main->ResultsRoot->child(2))->Node, Main->ResultsRoot->child(2));
    EXPECT_TRUE(Main->TablesRoot->isExpanded());

    removals = 0;
    Main->CloseAllItems();
    EXPECT_EQ(removals, 2);
    EXPECT_EQ(TableCount(), 0);
    EXPECT_EQ(Main->ResultsRoot->childCount(), 0);
}

// Closing reports its progress between items (here after every one), and each report runs the
// message loop: the progress window keeps the program window disabled from the first report on
// and offers no Cancel, the child windows that close activate the others meanwhile, and nothing
// of the project outlives the close.
TEST_F(TShellTest, ClosingReportsBetweenItemsAndLeavesNothingBehind)
{
    TfProgr progressWindow;
    fProgr = &progressWindow;
    Main->WireCallbacks();
    MakeNormalFitItem("Fit1");
    Main->NewTable();
    Main->NewTable();
    Settle();
    ASSERT_EQ(Main->mdiArea->subWindowList().size(), 4);
    std::vector<bool> enabledAtDeletion;
    std::vector<bool> cancelOffered;
    for (TAppFrame* item : Main->Items())
        QObject::connect(item->Frame, &QObject::destroyed, [&] {
            enabledAtDeletion.push_back(Main->isEnabled());
            cancelOffered.push_back(progressWindow.btnCancel->isEnabled());
        });
    Main->ItemProgressInterval = std::chrono::steady_clock::duration::zero();
    Main->CloseAllItems();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    fProgr = nullptr;

    EXPECT_EQ(enabledAtDeletion, (std::vector<bool>{true, false, false, false}));
    // A close cannot stop half-way; the next operation gets its Cancel back.
    EXPECT_EQ(cancelOffered, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(progressWindow.btnCancel->isEnabled());
    EXPECT_FALSE(progressWindow.isVisible());
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_TRUE(Main->Items().empty());
    EXPECT_EQ(TableCount(), 0);
    EXPECT_EQ(Main->ResultsRoot->childCount(), 0);
    EXPECT_TRUE(Main->mdiArea->subWindowList().empty());
    EXPECT_EQ(Main->GetCurrentItem(), nullptr);
    EXPECT_EQ(Main->windowTitle().toStdString(), "Quorvane - Untitled");
}

// Cancel in the progress window stops reading a project, whether it is clicked while a fit's
// goodness of fit is computed or between tables: nothing of the project stays (a fit read half
// way lacks results that its file holds), the program holds a new project as after New, no error
// is shown and the file is as it was.
TEST_F(TShellTest, CancelWhileReadingLeavesANewProjectAndTheFileUntouched)
{
    TfProgr progressWindow;
    fProgr = &progressWindow;
    Main->WireCallbacks();
    MakeNormalFitItem("Fit1");
    for (int i = 0; i < 5; ++i)
        Main->NewTable();
    const std::string name = TempPath("cancel.qvp");
    ASSERT_TRUE(Main->WriteProjectFile(name));
    const std::string saved = ReadWholeFile(name);
    Main->SetSaved(true);

    // The fit, saved after the tables, is the last item: it is clicked while it computes a
    // distribution's goodness of fit, which the line shows after the item's text.
    for (const char* item : {"Fit1 (7/7) - ", "Table3"}) {
        // Clicks once the progress window names the item being read, not closed: the current
        // project closes first.
        bool clicked = false;
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (clicked || progressWindow.windowTitle() != "Open" || !progressWindow.DetailText().contains(item))
                return;
            clicked = true;
            if (!progressWindow.btnCancel->testAttribute(Qt::WA_ForceDisabled))
                progressWindow.btnCancelClick();
        });
        clicker.start(0);
        Main->ItemProgressInterval = std::chrono::steady_clock::duration::zero();
        Shell.Messages.clear();
        EXPECT_FALSE(Main->ReadProjectFile(name)) << item;
        Settle();

        EXPECT_TRUE(clicked) << item;
        EXPECT_TRUE(Shell.Messages.empty()) << item;
        EXPECT_EQ(ReadWholeFile(name), saved) << item;
        ASSERT_EQ(TableCount(), 1) << item;
        EXPECT_EQ(TableName(0), "Table1") << item;
        EXPECT_EQ(Main->ResultsRoot->childCount(), 0) << item;
        EXPECT_EQ(Main->Items().size(), 1u) << item;
        EXPECT_EQ(Main->State.FileName, "") << item;
        EXPECT_TRUE(Main->State.Saved) << item;
        EXPECT_EQ(Main->windowTitle().toStdString(), "Quorvane - Untitled - [Table1]") << item;
        EXPECT_FALSE(progressWindow.isVisible()) << item;
        EXPECT_TRUE(Main->isEnabled()) << item;
    }
    fProgr = nullptr;
    // Without a cancel the same file opens whole.
    ASSERT_TRUE(Main->ReadProjectFile(name));
    EXPECT_EQ(Main->Items().size(), 7u);
}

// A table read from a file is shown by none of the child windows: it is its frame alone, without
// its spreadsheet control, layout or menu, until a window shows it, so that a project of very many
// tables opens in time and memory that grow with their number alone.
TEST_F(TShellTest, TablesReadAreMadeWithoutTheirWindowParts)
{
    constexpr int Tables = 200;
    std::string items;
    for (int i = 1; i <= Tables; ++i)
        items += ItemBlock(1, 1, NameEntry("T" + std::to_string(i)));
    const std::string name = TempPath("many.qvp");
    WriteWholeFile(name, ProjectImage(items));
    Main->CloseAllItems();
    Main->SetSaved(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    ASSERT_TRUE(Main->ReadProjectFile(name));
    ASSERT_EQ(TableCount(), Tables);
    EXPECT_LE(QApplication::allWidgets().size() - widgetsBefore, Tables);
    for (TAppFrame* item : Main->Items()) {
        EXPECT_EQ(item->Frame->GetWindow(), nullptr);
        EXPECT_TRUE(item->Frame->children().isEmpty()) << item->Name;
    }

    // Shown, a table gets its window and its control, and on a right click in its cells its menu.
    TAppFrame* shown = Main->Items().front();
    Main->ActivateItem(shown);
    Settle();
    auto* table = static_cast<TfrmTable*>(shown->Frame);
    ASSERT_NE(table->GetWindow(), nullptr);
    EXPECT_TRUE(table->SpreadSheet().View()->isVisible());
    EXPECT_NE(table->layout(), nullptr);
    EXPECT_EQ(table->findChild<QMenu*>(), nullptr);
    TSpreadSheet& control = table->SpreadSheet();
    const QPoint inCells = control.View()->viewport()->mapTo(&control, QPoint(5, 5));
    emit control.MouseUp(Qt::RightButton, Qt::NoModifier, inCells.x(), inCells.y());
    Settle();
    auto* popup = table->findChild<QMenu*>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    std::vector<QAction*> commands;
    for (QAction* action : popup->actions())
        if (!action->isSeparator())
            commands.push_back(action);
    EXPECT_EQ(commands, (std::vector<QAction*>{Main->EditCut, Main->EditCopy, Main->EditPaste, Main->EditInsertRow,
                                               Main->EditDeleteRow}));
    popup->hide();
}

TEST_F(TShellTest, UnreadableFilesKeepWhatWasReadAndSaySo)
{
    const std::string good = ItemBlock(1, 1, NameEntry("Kept"));
    struct TCase {
        const char* Label;
        std::string Bytes;
        const char* Message;
        int Tables;
    };
    const TCase cases[] = {
        {"missing", "", "Cannot open the file.", 0},
        {"short", std::string("qvp\0", 4) + "12345678901", "Unknown file format.", 0},
        {"newer", ProjectImage(good, 5, 7), "Unknown file format.", 0},
        // The item being read when the fault shows stays with what it had read.
        {"truncated name", ProjectImage(good + ItemBlock(1, 1, Le32(1) + Le32(50) + "ab")), "Unknown file format.", 2},
        {"negative count", ProjectImage(good + ItemBlock(1, -1, "")), "Unknown file format.", 2},
    };
    // Each failed open follows a good one, whose name must leave the title bar.
    const std::string goodName = TempPath("good.qvp");
    WriteWholeFile(goodName, ProjectImage(good));
    for (const TCase& c : cases) {
        ASSERT_TRUE(Main->ReadProjectFile(goodName));
        ASSERT_EQ(Main->windowTitle().toStdString(), "Quorvane - good");
        const std::string name = TempPath(std::string(c.Label) + ".qvp");
        if (!c.Bytes.empty())
            WriteWholeFile(name, c.Bytes);
        Shell.Messages.clear();
        EXPECT_FALSE(Main->ReadProjectFile(name)) << c.Label;
        ASSERT_EQ(Shell.Messages.size(), 1u) << c.Label;
        EXPECT_EQ(Shell.Messages[0].Text, c.Message) << c.Label;
        EXPECT_EQ(Shell.Messages[0].Type, mtError) << c.Label;
        EXPECT_EQ(TableCount(), c.Tables) << c.Label;
        EXPECT_EQ(Main->State.ProjectName, "Untitled") << c.Label;
        EXPECT_EQ(Main->State.FileName, "") << c.Label;
        EXPECT_EQ(Main->windowTitle().toStdString(), "Quorvane - Untitled") << c.Label;
        Main->State.Saved = true;
    }
}

TEST_F(TShellTest, AFailedOpenLeavesNothingToSave)
{
    // The closed windows of the fresh project and the items read before the fault are the
    // program's doing: the next Open asks nothing.
    const std::string bad = TempPath("bad.qvp");
    WriteWholeFile(bad, ProjectImage(ItemBlock(1, 1, NameEntry("Kept")) + ItemBlock(1, -1, "")));
    const std::string good = TempPath("good.qvp");
    WriteWholeFile(good, ProjectImage(ItemBlock(1, 1, NameEntry("Good"))));
    Main->AskOpenName = [&] { return bad; };
    Main->FileOpenExecute();
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, "Unknown file format.");
    EXPECT_TRUE(Main->State.Saved);
    EXPECT_FALSE(Main->FileSave->isEnabled());
    Main->AskOpenName = [&] { return good; };
    Main->FileOpenExecute();
    EXPECT_TRUE(Questions.empty());
    ASSERT_EQ(TableCount(), 1);
    EXPECT_EQ(TableName(0), "Good");
}

TEST_F(TShellTest, OlderFilesOpenAndAnEmptyProjectHasNoTables)
{
    const std::string name = TempPath("empty.qvp");
    WriteWholeFile(name, ProjectImage("", 4, 9));
    ASSERT_TRUE(Main->ReadProjectFile(name));
    EXPECT_EQ(TableCount(), 0);
    EXPECT_EQ(Main->State.FileVersionMajor, 4);
    EXPECT_EQ(Main->State.FileVersionMinor, 9);
}

TEST_F(TShellTest, SaveAndOpenAgreeOnTheExtension)
{
    SaveNames = {TempPath("a.qvp.bak")};
    Main->SaveAs();
    EXPECT_TRUE(Main->State.Saved);
    EXPECT_EQ(Main->State.FileName, TempPath("a.qvp.bak.qvp"));
    Main->AskOpenName = [&] { return TempPath("a.qvp.bak.qvp"); };
    Shell.Messages.clear();
    Main->FileOpenExecute();
    EXPECT_TRUE(Shell.Messages.empty());
    EXPECT_EQ(TableCount(), 1);

    Main->AskOpenName = [&] { return TempPath("notes.doc"); };
    Main->FileOpenExecute();
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, "Unknown file format.");
}

TEST_F(TShellTest, FailedSaveSaysSoAndKeepsTheProjectUnsaved)
{
    Main->NewTable();
    SaveNames = {TempPath("no-such-folder/x.qvp")};
    Main->SaveAs();
    EXPECT_FALSE(Main->State.Saved);
    EXPECT_EQ(Main->State.FileName, "");
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, "Error saving file. Please choose another file name.");
}

TEST_F(TShellTest, CommandLineProjectOpensAtFirstActivationAndIsNotUntouched)
{
    const std::string name = TempPath("cmd.qvp");
    WriteWholeFile(name, ProjectImage(ItemBlock(1, 1, NameEntry("Data"))));
    Main->State.Saved = true;
    Main->State.FirstActivation = true;
    Main->Arguments = {name};
    Main->FormActivate();
    ASSERT_EQ(TableCount(), 1);
    EXPECT_EQ(TableName(0), "Data");
    EXPECT_TRUE(Main->State.Saved);
    EXPECT_FALSE(Main->State.Untouched);

    Main->State.FirstActivation = true;
    Main->Arguments = {TempPath("absent.qvp")};
    Main->FormActivate();
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, "Cannot open the file.");
    ASSERT_EQ(TableCount(), 1);
    EXPECT_EQ(TableName(0), "Table1");
    EXPECT_TRUE(Main->State.Untouched);
}

// ---- language

TEST_F(TShellTest, LanguageSwitchRetranslatesMenusAndRoots)
{
    // Menus carry access keys, so that Alt+F opens the File menu.
    ASSERT_EQ(Main->miFile->title().toStdString(), "&File");
    ASSERT_EQ(Main->miLang.size(), 5u);
    EXPECT_TRUE(Main->miViewLanguage->menuAction()->isVisible());
    EXPECT_TRUE(Main->miLang[0]->isChecked());

    Main->miLang[1]->trigger();
    EXPECT_EQ(LangDef.GetLanguageCode(), "de");
    EXPECT_TRUE(Main->miLang[1]->isChecked());
    EXPECT_EQ(Main->miFile->title().toStdString(), "&Datei");
    EXPECT_EQ(Main->TablesRoot->text(0).toStdString(), LangDef.GetText("fMain_Tree", "TABLES", ""));
    EXPECT_NE(Main->TablesRoot->text(0).toStdString(), "Data Tables");
    EXPECT_EQ(Main->FileNewTable->text().toStdString(), LangDef.GetText("fMain_Menu", "FILE_NEW_TABLE", ""));
    // A project without a file takes the untitled name of the new language; a stored one keeps its name.
    EXPECT_EQ(Main->windowTitle().toStdString(), "Quorvane - Unbenannt - [Table1]");
    Main->SwitchLanguage(0);
    EXPECT_EQ(Main->windowTitle().toStdString(), "Quorvane - Untitled - [Table1]");
    Main->State.StoredAs("/tmp/run.2024.qvp");
    Main->SwitchLanguage(1);
    EXPECT_EQ(Main->State.Caption(), "Quorvane - run");

    // Every action has a caption in every language.
    for (int language = 0; language < 5; ++language) {
        Main->SwitchLanguage(language);
        for (QAction* action : Main->findChildren<QAction*>()) {
            if (action->objectName().isEmpty() || action->isSeparator())
                continue;
            EXPECT_FALSE(action->text().isEmpty()) << action->objectName().toStdString() << " " << language;
        }
    }
}

// "Show Parameters" switched off in one fit window stays off in the next one activated.
TEST_F(TShellTest, DetailsSwitchedOffStayOffForEveryFit)
{
    TfDistDetails details;
    fDistDetails = &details;
    TfrmFit* first = MakeNormalFitItem("Fit1");
    TfrmFit* second = MakeNormalFitItem("Fit2");
    Main->ActivateItem(first->Item);
    Settle();
    ASSERT_TRUE(first->DistDetails->isChecked());
    first->DistDetails->trigger();
    EXPECT_FALSE(first->DistDetails->isChecked());
    EXPECT_FALSE(details.VisibleSetting);
    Main->ActivateItem(second->Item);
    Settle();
    EXPECT_FALSE(second->DistDetails->isChecked());
    EXPECT_FALSE(details.isVisible());
    second->DistDetailsExecute();
    EXPECT_TRUE(details.VisibleSetting);
    Main->ActivateItem(first->Item);
    Settle();
    EXPECT_TRUE(first->DistDetails->isChecked());
    Main->NewProject();
    fDistDetails = nullptr;
}

// Closing the details window by its title bar unticks "Show Parameters", as unticking closes the
// window; one tick shows it again.
TEST_F(TShellTest, ClosingTheDetailsWindowUnticksShowParameters)
{
    TfDistDetails details;
    fDistDetails = &details;
    TfrmFit* fit = MakeNormalFitItem("Fit1");
    fit->ComputeGoodnessOfFit();
    fit->SelectFirstDist();
    Settle();
    ASSERT_TRUE(fit->DistDetails->isChecked());
    ASSERT_TRUE(details.isVisible());
    details.close();
    Settle();
    EXPECT_FALSE(details.isVisible());
    EXPECT_FALSE(details.VisibleSetting);
    EXPECT_FALSE(fit->DistDetails->isChecked());
    fit->DistDetails->trigger();
    EXPECT_TRUE(fit->DistDetails->isChecked());
    EXPECT_TRUE(details.VisibleSetting);
    EXPECT_TRUE(details.isVisible());
    Main->NewProject();
    fDistDetails = nullptr;
}

// The viewer's Export hands the window's view on: its axis titles and its zoomed ranges.
TEST_F(TShellTest, ViewerExportTakesTheWindowsView)
{
    TfDistView view;
    fDistView = &view;
    Main->WireCallbacks();
    view.Titles[1][0] = "Mine along";
    view.Titles[2][0] = "Mine up";
    view.UpdateTitles();
    view.resize(900, 600);
    view.show();
    Settle();
    view.ViewZoomIn->trigger();
    Settle();
    const TChartView shown = ShownChartView(*view.Chart);
    EXPECT_EQ(shown.Bottom.Title, "Mine along");
    EXPECT_EQ(shown.Left.Title, "Mine up");
    EXPECT_EQ(shown.Bottom.Min, view.Chart->xAxis->range().lower);
    EXPECT_EQ(shown.Left.Max, view.Chart->yAxis->range().upper);

    const std::string exported = TempPath("viewer.bmp");
    QTimer::singleShot(0, [exported] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        dialog->selectFile(QString::fromStdString(exported));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    view.FileExport->trigger();
    const std::string expected = TempPath("expected.bmp");
    ASSERT_TRUE(ExportChartImage(view.ChartData, shown, ChartExportSize, cfBmp, expected));
    const std::string bytes = ReadWholeFile(exported);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == ReadWholeFile(expected));
    view.hide();
    fDistView = nullptr;
}

namespace {

int PdfPageCount(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    return pages;
}

}  // namespace

// Print Results, from the menu or the page's pop-up menu, prints a fit's page in its export
// form, with a details table for every distribution, where the window shows none.
TEST_F(TShellTest, PrintedFitPagesAreTheExportForm)
{
    TfrmFit* fit = Main->CreateFitItem();
    fit->Item->SetName("Fit1");
    std::vector<double> values;
    for (int i = 1; i <= 40; ++i)
        values.push_back(1.0 + 0.1 * i + 0.01 * i * i);
    auto data = std::make_unique<TData>();
    ASSERT_EQ(data->SetData(dtContinuous, wtPlain, 40, values.data(), nullptr), sdAccepted);
    data->SortAndGroup();
    fit->State.CreateFitDistributions({"Normal", "Gamma", "Weibull", "Logistic", "Lognormal", "Gumbel Max"}, {});
    fit->SetData(std::move(data));
    fit->FitAllDistributions(nullptr);
    fit->SetGoodnessOptions();
    fit->ComputeGoodnessOfFit();
    Main->ActivateItem(fit->Item);
    fit->PageControl->setCurrentWidget(fit->pageGoodness);
    Settle();

    QPrinter& printer = ChartPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string screen = TempPath("screen.pdf");
    printer.setOutputFileName(QString::fromStdString(screen));
    PrintReportDocument(*fit->GoodnessViewer);
    const std::string printed = TempPath("printed.pdf");
    printer.setOutputFileName(QString::fromStdString(printed));
    QTimer::singleShot(0, [] {
        if (auto* setup = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            setup->accept();
    });
    Main->FilePrintResultsExecute();
    // The page's own pop-up Print prints the same form.
    const std::string popup = TempPath("popup.pdf");
    printer.setOutputFileName(QString::fromStdString(popup));
    QTimer::singleShot(0, [] {
        if (auto* setup = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            setup->accept();
    });
    fit->miPrintResults->trigger();
    printer.setOutputFileName(QString());
    EXPECT_GT(PdfPageCount(ReadWholeFile(printed)), PdfPageCount(ReadWholeFile(screen)));
    EXPECT_EQ(PdfPageCount(ReadWholeFile(popup)), PdfPageCount(ReadWholeFile(printed)));
}

// Both Print commands print the fit's result pages, and the menu's Print a statistics report, with
// text of a reading size on A4 and on Letter: a word's box about 10 points high, where a page
// drawn in the printer's own dots shrinks it below a point.
TEST_F(TShellTest, PrintedResultPagesHaveTextOfReadingSize)
{
    TfrmFit* fit = MakeNormalFitItem("Fit1");
    fit->SetGoodnessOptions();
    fit->ComputeGoodnessOfFit();
    TfrmResText* report = Main->CreateResTextItem();
    report->Item->SetName("Stat1");
    std::vector<double> values;
    for (int i = 1; i <= 30; ++i)
        values.push_back(0.5 * i + 0.02 * i * i);
    TData sample;
    ASSERT_EQ(sample.SetData(dtContinuous, wtPlain, 30, values.data(), nullptr), sdAccepted);
    sample.SortAndGroup();
    report->BuildReport(sample);
    report->ShowInWindow();
    Settle();

    QPrinter& printer = ChartPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = TempPath("printed.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    const auto acceptSetup = [] {
        QTimer::singleShot(0, [] {
            if (auto* setup = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                setup->accept();
        });
    };
    struct TCase {
        const char* Name;
        std::function<void()> Print;
    };
    const TCase cases[] = {
        {"summary from the menu",
         [&] {
             Main->ActivateItem(fit->Item);
             fit->PageControl->setCurrentWidget(fit->pageSummary);
             Main->FilePrintResultsExecute();
         }},
        {"goodness of fit from the menu",
         [&] {
             Main->ActivateItem(fit->Item);
             fit->PageControl->setCurrentWidget(fit->pageGoodness);
             Main->FilePrintResultsExecute();
         }},
        {"goodness of fit from the page's pop-up menu",
         [&] {
             fit->PageControl->setCurrentWidget(fit->pageGoodness);
             fit->miPrintResults->trigger();
         }},
        {"statistics report from the menu",
         [&] {
             Main->ActivateItem(report->Item);
             Main->FilePrintResultsExecute();
         }},
    };
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        printer.setPageSize(QPageSize(paper));
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (paper == QPageSize::A4 ? " on A4" : " on Letter"));
            std::filesystem::remove(pdf);
            acceptSetup();
            c.Print();
            const std::vector<TPrintedWord> words = PrintedWords(pdf);
            ASSERT_GE(words.size(), 5u) << "pdftotext (poppler-utils) reads the print";
            EXPECT_GT(MedianWordHeight(words), 8.0);
            EXPECT_LT(MedianWordHeight(words), 14.0);
        }
    }
    printer.setOutputFileName(QString());
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// The export dialog offers the name of the item exported, not the name chosen for the export
// before, for the result pages and for the graph.
TEST_F(TShellTest, ExportOffersTheItemsName)
{
    // The name that the dialog offers; the dialog is then cancelled or, with a choice, accepted.
    const auto answer = [](std::string& offered, const std::string& chosen) {
        QTimer::singleShot(0, [&offered, chosen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            offered = dialog->selectedFiles().isEmpty()
                          ? std::string()
                          : QFileInfo(dialog->selectedFiles().constFirst()).fileName().toStdString();
            if (chosen.empty()) {
                dialog->reject();
                return;
            }
            if (QWidget* focused = dialog->focusWidget())
                focused->clearFocus();
            dialog->selectFile(QString::fromStdString(chosen));
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    MakeNormalFitItem("Heights");
    std::string offered;
    answer(offered, TempPath("chosen"));
    Main->FileExportResultsExecute();
    EXPECT_EQ(offered, "Heights");
    ASSERT_FALSE(ReadWholeFile(TempPath("chosen.html")).empty());

    TfrmFit* weights = MakeNormalFitItem("Weights");
    answer(offered, "");
    Main->FileExportResultsExecute();
    EXPECT_EQ(offered, "Weights");
    answer(offered, "");
    weights->ExportGraph();
    EXPECT_EQ(offered, "Weights");
}

// The toolbar's eight graph-type buttons: checkable for the types the current fit offers, the
// fit's type checked; plain and off for the others and for items that are no fit.
TEST_F(TShellTest, GraphTypeButtonsFollowTheCurrentFit)
{
    const char* const names[] = {"btnGraphPDF", "btnGraphCDF", "btnGraphSurv", "btnGraphHaz",
                                 "btnGraphCHaz", "btnGraphPP", "btnGraphQQ", "btnGraphDif"};
    std::vector<QToolButton*> buttons;
    for (const char* name : names) {
        buttons.push_back(Main->findChild<QToolButton*>(name));
        ASSERT_NE(buttons.back(), nullptr) << name;
        EXPECT_TRUE(buttons.back()->isVisible()) << name;
    }
    Main->UpdateActions();
    for (QToolButton* button : buttons) {
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
    }

    const auto makeFit = [this](int type, const char* family, std::vector<double> values) {
        TfrmFit* fit = Main->CreateFitItem();
        fit->Item->SetName(family);
        auto data = std::make_unique<TData>();
        data->SetData(type, wtPlain, static_cast<int>(values.size()), values.data(), nullptr);
        data->SortAndGroup();
        fit->State.CreateFitDistributions({family}, {});
        fit->SetData(std::move(data));
        fit->FitAllDistributions(nullptr);
        Main->ActivateItem(fit->Item);
        Settle();
        Main->UpdateActions();
        return fit;
    };
    TfrmFit* continuous = makeFit(dtContinuous, "Normal", {1.5, 2.0, 2.5, 3.5, 4.0, 6.0});
    for (int t = 0; t < GraphTypeCount; ++t) {
        EXPECT_TRUE(buttons[t]->isEnabled()) << names[t];
        EXPECT_EQ(buttons[t]->isChecked(), t == continuous->GetGraphType()) << names[t];
    }
    QTest::mouseClick(buttons[gtQQ], Qt::LeftButton);
    EXPECT_EQ(continuous->GetGraphType(), gtQQ);
    for (int t = 0; t < GraphTypeCount; ++t)
        EXPECT_EQ(buttons[t]->isChecked(), t == gtQQ) << names[t];

    TfrmFit* discrete = makeFit(dtDiscrete, "Poisson", {0, 1, 1, 2, 2, 3, 5});
    for (int t = 0; t < GraphTypeCount; ++t) {
        EXPECT_EQ(buttons[t]->isEnabled(), discrete->GraphTypeAvailable(t)) << names[t];
        EXPECT_EQ(buttons[t]->isChecked(), t == discrete->GetGraphType()) << names[t];
    }
    EXPECT_FALSE(buttons[gtHaz]->isEnabled());
}

// Edit > Copy of a fit's graph makes its metafile in a temporary file without a name, as the
// export does: a file named in the temporary folder would stay there if the program were killed
// meanwhile.
TEST_F(TShellTest, CopyingAFitsGraphNamesNoTemporaryFile)
{
    TfrmFit* fit = MakeNormalFitItem("Fit1");
    fit->SetGoodnessOptions();
    fit->ComputeGoodnessOfFit();
    Settle();
    ASSERT_EQ(Main->GetActiveViewer(), nullptr) << "the graph page is shown";
    const std::string temp = TempPath("tmp");
    ASSERT_TRUE(std::filesystem::create_directory(temp));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temp));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, temp.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    Main->EditCopyExecute();
    char events[4096];
    EXPECT_LE(::read(watch, events, sizeof events), 0) << "a file was named in the temporary folder";
    ::close(watch);
    if (hadTemp)
        qputenv("TMPDIR", oldTemp);
    else
        qunsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::is_empty(temp));

    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->data("image/emf").startsWith(QByteArray("\x01\0\0\0", 4)));
    EXPECT_TRUE(copied->hasImage());
}
