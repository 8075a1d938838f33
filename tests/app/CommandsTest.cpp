// The main window's commands: opening files by extension, the input data, the analyses, help
// and the enable rules, offscreen with dialogs answered by the test.
#include <QApplication>
#include <QDialog>
#include <QTabWidget>
#include <QTimer>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>

#include "app/CommandRules.h"
#include "app/Fminputdata.h"
#include "app/Frtable.h"
#include "app/InputData.h"
#include "distributions/Data.h"
#include "forms/Fmdatamodule.h"
#include "forms/SpreadSheet.h"
#include "results/Frfit.h"
#include "tests/app/ShellTestSupport.h"
#include "viewer/Frrestext.h"

namespace {

// Runs answer on the next modal dialog once it is shown (the commands may let events run
// before they show it).
void AnswerNextDialog(std::function<void(QDialog&)> answer)
{
    // The timer has no parent; it checks every 10 ms until a modal QDialog is active. It stops and
    // schedules its own deletion before answer runs, so a nested event loop inside answer cannot
    // make it fire again.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start();
}

void AcceptNextDialog()
{
    AnswerNextDialog([](QDialog& dialog) { dialog.accept(); });
}

}  // namespace

// The CSV replaces the untouched project's empty table and takes the file's name without its
// extension. CellText takes column then row, so (1, 2) is the w cell of the "2.5,3" line, which is
// "3". The import leaves no undo history and no messages, but marks the project unsaved.
TEST_F(TShellTest, OpenImportsACsvIntoTheUntouchedProjectsPlace)
{
    const std::string name = TempPath("DATA.CSV");
    WriteWholeFile(name, "x,w\r\n1.5,2\r\n2.5,3\r\n");
    AcceptNextDialog();
    Main->OpenFile(name);
    Settle();
    ASSERT_EQ(TableCount(), 1);
    EXPECT_EQ(TableName(0), "DATA");
    TSheet& sheet = SheetOf(Main->GetCurrentTable());
    EXPECT_EQ(sheet.CellText(0, 0), "x");
    EXPECT_EQ(sheet.CellText(1, 2), "3");
    EXPECT_FALSE(sheet.InUpdate());
    EXPECT_FALSE(sheet.InHistoryUpdate());
    EXPECT_FALSE(Main->GetCurrentTable()->CanUndo());
    EXPECT_FALSE(Main->State.Saved);
    EXPECT_TRUE(Shell.Messages.empty());
}

// A rejected import dialog keeps the empty Table1. Once the project is marked unsaved, the next
// import no longer replaces that table; it is added as a second table named after the file.
TEST_F(TShellTest, CancelledImportKeepsTheEmptyTableAndAChangedProjectKeepsIt)
{
    const std::string name = TempPath("data.txt");
    WriteWholeFile(name, "1 2\n3 4\n");
    AnswerNextDialog([](QDialog& dialog) { dialog.reject(); });
    Main->OpenFile(name);
    Settle();
    ASSERT_EQ(TableCount(), 1);
    EXPECT_EQ(TableName(0), "Table1");

    Main->SetSaved(false);
    AcceptNextDialog();
    Main->OpenFile(name);
    Settle();
    ASSERT_EQ(TableCount(), 2);
    EXPECT_EQ(TableName(1), "data");
    EXPECT_EQ(SheetOf(Main->GetCurrentTable()).CellText(1, 2), "4");
}

// The fixture workbook gives two imported sheets. Both table names begin with the file name's
// stem, "sales.", and they stay distinct.
TEST_F(TShellTest, OpenImportsEveryTickedWorkbookSheet)
{
    const std::string name = TempPath("sales.2023.xls");
    WriteWholeFile(name, ReadWholeFile(QV_WORKBOOK_FIXTURE));
    AcceptNextDialog();
    Main->OpenFile(name);
    Settle();
    ASSERT_EQ(TableCount(), 2);
    EXPECT_EQ(TableName(0).rfind("sales.", 0), 0u);
    EXPECT_EQ(TableName(1).rfind("sales.", 0), 0u);
    EXPECT_NE(TableName(0), TableName(1));
}

// Each of the three calls reports one message: an unknown extension, and a missing file of each
// known kind. The project stays untouched with its single table.
TEST_F(TShellTest, OpenRefusesUnknownAndMissingFiles)
{
    const std::string other = TempPath("notes.doc");
    WriteWholeFile(other, "1\n");
    Main->OpenFile(other);
    Main->OpenFile(TempPath("missing.csv"));
    Main->OpenFile(TempPath("missing.xls"));
    ASSERT_EQ(Shell.Messages.size(), 3u);
    EXPECT_EQ(Shell.Messages[0].Text, "Unknown file format.");
    EXPECT_EQ(Shell.Messages[1].Text, "Cannot open the file.");
    EXPECT_EQ(Shell.Messages[2].Text, "Cannot open the file.");
    EXPECT_EQ(TableCount(), 1);
    EXPECT_TRUE(Main->State.Untouched);
}

TEST(InputSample, ValuesAndWeightsPairByRowInOneTableAndByOrderAcrossTwo)
{
    using C = TColumnCells;
    // _ is an empty optional, which stands for a cell that holds no number.
    const std::optional<double> _;
    struct TCase {
        const char* Name;
        int Type;
        bool Weighted;
        C Values, Weights;
        TWeightPairing Pairing;
        TSampleFailure Failure;
        int Skipped;
        std::vector<double> X, W;
    };
    // In "gaps pair by row", row 0 is blank in both columns and is not counted. Row 2 has only a
    // weight, and row 4 has only a value, so those two rows are skipped. That leaves X {1,3,5,6,7}
    // paired with W {0.1,0.3,0.1,0.2,0.3}. In "tables count numbers", the weights hold four
    // numbers against five values, so they fail as RowRanges.
    const std::vector<TCase> cases = {
        {"plain skips texts", dtContinuous, false, {_, 1, 2, _, 3, 4, 5}, {}, TWeightPairing::ByRow, TSampleFailure::None, 0, {1, 2, 3, 4, 5}, {}},
        {"four values", dtContinuous, false, {1, 2, 3, 4, _}, {}, TWeightPairing::ByRow, TSampleFailure::SampleSize, 0, {}, {}},
        // A blank value must not hand its weight to the next value.
        {"gaps pair by row", dtContinuous, true, {_, 1, _, 3, 4, 5, 6, 7}, {_, 0.1, 0.2, 0.3, _, 0.1, 0.2, 0.3},
         TWeightPairing::ByRow, TSampleFailure::None, 2, {1, 3, 5, 6, 7}, {0.1, 0.3, 0.1, 0.2, 0.3}},
        {"too few pairs", dtContinuous, true, {1, 2, 3, 4, 5}, {1, 1, 1, 1, _}, TWeightPairing::ByRow, TSampleFailure::SampleSize, 1, {}, {}},
        {"ranges differ", dtContinuous, true, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}, TWeightPairing::ByRow, TSampleFailure::RowRanges, 0, {}, {}},
        {"discrete halves", dtDiscrete, false, {1, 2, 3, 4, 4.5}, {}, TWeightPairing::ByRow, TSampleFailure::DataDomain, 0, {}, {}},
        {"negative density", dtContinuous, true, {1, 2, 3, 4, 5}, {1, 1, -1, 1, 1}, TWeightPairing::ByRow, TSampleFailure::DensityNeg, 0, {}, {}},
        {"zero densities", dtContinuous, true, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}, TWeightPairing::ByRow, TSampleFailure::DensitySum, 0, {}, {}},
        {"count not whole", dtDiscrete, true, {1, 2, 3, 4, 5}, {1, 1, 1.5, 1, 1}, TWeightPairing::ByRow, TSampleFailure::CountNeg, 0, {}, {}},
        {"constant", dtContinuous, false, {2, 2, 2, 2, 2}, {}, TWeightPairing::ByRow, TSampleFailure::ConstData, 0, {}, {}},
        // Two tables: a title row above the values only, and more rows below the weights.
        {"tables pair by order", dtContinuous, true, {_, 1, 2, 3, 4, 5}, {0.1, 0.2, 0.3, 0.2, 0.2, _, _},
         TWeightPairing::ByOrder, TSampleFailure::None, 0, {1, 2, 3, 4, 5}, {0.1, 0.2, 0.3, 0.2, 0.2}},
        {"tables count numbers", dtContinuous, true, {_, 1, 2, 3, 4, 5}, {0.1, 0.2, _, 0.3, 0.2},
         TWeightPairing::ByOrder, TSampleFailure::RowRanges, 0, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TData data;
        const TSampleOutcome outcome =
            BuildSample(data, c.Type, c.Weighted, c.Values, c.Weighted ? &c.Weights : nullptr, c.Pairing);
        EXPECT_EQ(outcome.Failure, c.Failure);
        EXPECT_EQ(outcome.SkippedRows, c.Skipped);
        // On failure, nothing may be left in the data, so Count must stay 0.
        if (c.Failure == TSampleFailure::None) {
            EXPECT_EQ(data.Values, c.X);
            EXPECT_EQ(data.Weights, c.W);
        } else {
            EXPECT_EQ(data.Count, 0);
        }
    }
    EXPECT_STREQ(SampleFailureKey(TSampleFailure::RowRanges), "ERR_ROW_RANGES");
    // Success has no message key.
    EXPECT_EQ(SampleFailureKey(TSampleFailure::None), nullptr);
}

namespace {

// The shell test with an input-data dialog of its own.
class TInputDataTest : public TShellTest {
protected:
    // The dialog is registered in the global fInputData, so the main window's commands use this
    // dialog.
    void SetUp() override
    {
        TShellTest::SetUp();
        Dialog = std::make_unique<TfInputData>(Main.get());
        fInputData = Dialog.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the dialog is destroyed, so nothing is left
        // pointing at a freed dialog.
        fInputData = nullptr;
        Dialog.reset();
        TShellTest::TearDown();
    }
    // The current table filled with rows of cells.
    TfrmTable* Fill(const std::vector<std::vector<std::string>>& rows)
    {
        // SetCellText takes column then row, so rows[r][c] goes to column c of sheet row r.
        TfrmTable* table = Main->GetCurrentTable();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
                SheetOf(table).SetCellText(c, r, rows[r][c]);
        return table;
    }
    std::unique_ptr<TfInputData> Dialog;
};

}  // namespace

// With no numbers in the table, each command shows the same information message and adds no result
// item.
TEST_F(TInputDataTest, NoDataCreatesNothing)
{
    Main->AnalyzeRunFit->trigger();
    Main->AnalyzeDescriptive->trigger();
    ASSERT_EQ(Shell.Messages.size(), 2u);
    EXPECT_EQ(Shell.Messages[0].Text, "Please enter or import a data set first.");
    EXPECT_EQ(Shell.Messages[0].Type, mtInformation);
    EXPECT_EQ(Main->ResultsRoot->childCount(), 0);
}

// Columns 0, 1 and 3 hold cells, so three are listed. Column 2 is empty and is not listed. The
// third entry is sheet column 3, whose top cell is the number 3, and it is listed as Var4. With
// density ticked, PresetTable picks column 1 for the sample and column 3 for the weights, and
// leaves the selected-rows box unticked.
TEST_F(TInputDataTest, DialogListsColumnsAndPresetsToTheActiveOne)
{
    TfrmTable* table = Fill({{"x", "w", "", "3"}, {"1", "2", "", "4"}});
    SheetOf(table).SetActiveCell({1, 0});
    Dialog->SetTables(Main->GetTableList(true));
    ASSERT_EQ(Dialog->treeTables->topLevelItemCount(), 1);
    QTreeWidgetItem* node = Dialog->treeTables->topLevelItem(0);
    ASSERT_EQ(node->childCount(), 3);
    EXPECT_EQ(node->child(0)->text(0).toStdString(), "x");
    EXPECT_EQ(node->child(2)->text(0).toStdString(), "Var4");
    EXPECT_EQ(Dialog->editRaw->text().toStdString(), "Table1:x");
    Dialog->cbDensity->setChecked(true);
    Dialog->PresetTable(table);
    EXPECT_EQ(Dialog->SampleColumn(), 1);
    EXPECT_EQ(Dialog->WeightColumn(), 3);
    EXPECT_EQ(Dialog->editDensity->text().toStdString(), "Table1:Var4");
    EXPECT_FALSE(Dialog->cbSelRows->isChecked());
}

// The first Ok has density ticked but no density column, which gives the first message. The
// density column is then set to the first column. With discrete data chosen, Ok then refuses the
// same column for values and counts. A result of 0 means the dialog was never accepted.
TEST_F(TInputDataTest, OkAsksForADistinctWeightColumn)
{
    Fill({{"1", "2"}});
    std::vector<std::string> said;
    Dialog->ShowMessage = [&](const std::string& text) { said.push_back(text); };
    Dialog->SetTables(Main->GetTableList(true));
    Dialog->cbDensity->setChecked(true);
    Dialog->btnOkClick();
    Dialog->treeTables->setCurrentItem(Dialog->treeTables->topLevelItem(0)->child(0));
    Dialog->btnDensityClick();
    Dialog->radioDisc->setChecked(true);
    Dialog->btnOkClick();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "Please specify the \"DENSITY\" data field.");
    EXPECT_EQ(said[1], "The \"X\" and \"COUNT\" data fields must differ.");
    EXPECT_EQ(Dialog->result(), 0);
}

TEST_F(TInputDataTest, WeightedSampleSaysHowManyRowsWereSkipped)
{
    // Below the title, rows (blank,1) and (4,blank) hold only one number each and are skipped. The
    // remaining weights 1, 2, 1, 1, 3 sum to 8, which gives 0.125, 0.25, 0.125, 0.125 and 0.375.
    Fill({{"x", "w"}, {"1", "1"}, {"", "1"}, {"2", "2"}, {"3", "1"}, {"4", ""}, {"5", "1"}, {"6", "3"}});
    AnswerNextDialog([](QDialog& dialog) {
        auto& input = static_cast<TfInputData&>(dialog);
        input.cbDensity->setChecked(true);
        input.SelectColumn(input.treeTables->topLevelItem(0)->child(0));
        input.btnOkClick();
    });
    TData sample;
    ASSERT_TRUE(Main->CollectSample(sample));
    EXPECT_EQ(sample.Values, (std::vector<double>{1, 2, 3, 5, 6}));
    // Densities are scaled to sum to one.
    EXPECT_EQ(sample.Weights, (std::vector<double>{0.125, 0.25, 0.125, 0.125, 0.375}));
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, "2 rows were skipped because only one of their value and weight cells held a number.");
}

// Values under a title in one table, their weights without one in another: paired in order.
TEST_F(TInputDataTest, WeightsFromAnotherTablePairInOrder)
{
    // The values sit under the title "x", while the weights 1 to 5 in the new table have no title.
    // They pair by order, and the weights sum to 15, so each is divided by 15.
    Fill({{"x"}, {"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    TfrmTable* weights = Main->NewTable();
    for (int r = 0; r < 5; ++r)
        SheetOf(weights).SetCellText(0, r, std::to_string(r + 1));
    AnswerNextDialog([](QDialog& dialog) {
        auto& input = static_cast<TfInputData&>(dialog);
        input.cbDensity->setChecked(true);
        input.SelectColumn(input.treeTables->topLevelItem(0)->child(0));
        input.treeTables->setCurrentItem(input.treeTables->topLevelItem(1)->child(0));
        input.btnDensityClick();
        input.btnOkClick();
    });
    TData sample;
    ASSERT_TRUE(Main->CollectSample(sample)) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
    EXPECT_EQ(sample.Values, (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sample.Weights, (std::vector<double>{1 / 15.0, 2 / 15.0, 3 / 15.0, 4 / 15.0, 5 / 15.0}));
    EXPECT_TRUE(Shell.Messages.empty());
}

// Cells that hold a text are left out of the sample, and the user is told how many; the title
// in the first row and blank cells are no such cells.
TEST_F(TInputDataTest, CellsThatHoldNoNumberAreCounted)
{
    // The numbers are 1.5, 2, 3.25, 4 and 7, which makes five values. "abc", "NA", "#N/A" and
    // "2,000,000" are four texts. The empty cell and the single space count as blank and are not
    // reported.
    Fill({{"Loss"}, {"1.5"}, {"abc"}, {"2"}, {""}, {"NA"}, {"3.25"}, {"#N/A"}, {"4"}, {"2,000,000"}, {"7"}, {" "}});
    AcceptNextDialog();
    TData sample;
    ASSERT_TRUE(Main->CollectSample(sample));
    EXPECT_EQ(sample.Values.size(), 5u);
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, "Values used: 5. Cells left out because they hold no number: 4.");
    EXPECT_EQ(Shell.Messages[0].Type, mtInformation);

    // A column of numbers under its title says nothing.
    Shell.Messages.clear();
    // Rows 2, 5, 7 and 9 held the four texts. Replacing them with 8 gives nine values and no
    // message.
    for (int row : {2, 5, 7, 9})
        SheetOf(Main->GetCurrentTable()).SetCellText(0, row, "8");
    AcceptNextDialog();
    ASSERT_TRUE(Main->CollectSample(sample));
    EXPECT_EQ(sample.Values.size(), 9u);
    EXPECT_TRUE(Shell.Messages.empty());

    // One such cell is named in the singular.
    SheetOf(Main->GetCurrentTable()).SetCellText(0, 3, "n/a");
    AcceptNextDialog();
    ASSERT_TRUE(Main->CollectSample(sample));
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, "Values used: 8. Cell left out because it holds no number: 1.");
}

// File > Export and Print follow the page of the fit window as soon as it changes.
TEST_F(TInputDataTest, ExportAndPrintFollowTheFitPage)
{
    // Forty varied values give the fit enough data to run, so its graph and results pages exist.
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({std::to_string(1.0 + 0.37 * i + 0.05 * (i % 7))});
    Fill(rows);
    AcceptNextDialog();
    Main->AnalyzeRunFit->trigger();
    Settle();
    TfrmFit* fit = Main->GetCurrentFit();
    ASSERT_NE(fit, nullptr);
    // Pages are visited out of order, so each check sees a change of page rather than the first
    // page shown.
    for (int page : {1, 0, 2}) {
        fit->PageControl->setCurrentIndex(page);
        Settle();
        QAction* expected = fit->GraphPageActive() ? Main->FileExportGraph : Main->FileExportResults;
        EXPECT_EQ(Main->FileExport->text(), expected->text()) << page;
        EXPECT_EQ(Main->FileExport->statusTip(), expected->statusTip()) << page;
    }
}

TEST_F(TInputDataTest, DescriptiveStatisticsMakeAStatItem)
{
    Fill({{"1.5"}, {"2"}, {"3.25"}, {"4"}, {"7"}, {"9"}});
    AcceptNextDialog();
    Main->AnalyzeDescriptive->trigger();
    Settle();
    // The descriptive run adds one result item, named Stat1, and makes it current.
    ASSERT_EQ(Main->ResultsRoot->childCount(), 1);
    EXPECT_EQ(Main->ResultsRoot->child(0)->text(0).toStdString(), "Stat1");
    EXPECT_EQ(Main->GetCurrentItemKind(), ikResText);
    EXPECT_FALSE(Main->State.Saved);
    // The report's HTML is what the general export writes.
    Main->UpdateActions();
    EXPECT_TRUE(Main->FileExport->isEnabled());
    EXPECT_EQ(Main->FileExport->statusTip(), Main->FileExportResults->statusTip());
    EXPECT_NE(Main->FileExport->statusTip().toStdString(), "");
    EXPECT_TRUE(Main->EditSelectAll->isEnabled());
    EXPECT_FALSE(Main->EditCut->isEnabled());

    TSheet& sheet = SheetOf(Main->GetTableList(true)[0]);
    // Row 4 becomes a text and row 5 becomes blank, which leaves 1.5, 2, 3.25 and 4: four values,
    // one short of five. The fit is refused with a message and adds no item.
    sheet.SetCellText(0, 4, "x");
    sheet.SetCellText(0, 5, "");
    AcceptNextDialog();
    Main->AnalyzeRunFit->trigger();
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, "Data sample must contain at least five values.");
    EXPECT_EQ(Main->ResultsRoot->childCount(), 1);
}

TEST(CommandRules, EnableByItemPageAndPrinter)
{
    using F = TFileTarget;
    struct TCase {
        const char* Name;
        TCommandContext Context;
        F Export, Print;
        bool Copy, GraphHint, SelectAll, TableEdit, Undo, Zoom, PrintItems;
    };
    // "fit graph" and "no printer" differ only in the last context field. With it false, Print
    // becomes None and PrintItems goes off, while Export still targets the graph.
    const std::vector<TCase> cases = {
        {"nothing", {0, false, false, false, true}, F::None, F::None, false, false, false, false, false, false, true},
        {"table", {1, false, true, false, true}, F::None, F::None, true, false, true, true, true, false, true},
        {"fit graph", {2, true, false, false, true}, F::Graph, F::Graph, true, true, false, false, false, true, true},
        {"fit results", {2, false, false, false, true}, F::Results, F::Results, true, false, true, false, false, false,
         true},
        {"result text", {3, false, false, false, true}, F::Results, F::Results, true, false, true, false, false, false,
         true},
        {"no printer", {2, true, false, false, false}, F::Graph, F::None, true, true, false, false, false, true, false},
        // The history of a table that is no longer current does not count.
        {"undo outside a table", {3, false, true, true, true}, F::Results, F::Results, true, false, true, false, false,
         false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCommandStates states = CommandStates(c.Context);
        EXPECT_EQ(states.Export, c.Export);
        EXPECT_EQ(states.Print, c.Print);
        EXPECT_EQ(states.Copy, c.Copy);
        EXPECT_EQ(states.CopyGraphHint, c.GraphHint);
        EXPECT_EQ(states.SelectAll, c.SelectAll);
        EXPECT_EQ(states.TableEdit, c.TableEdit);
        EXPECT_EQ(states.Undo, c.Undo);
        EXPECT_EQ(states.Zoom, c.Zoom);
        EXPECT_EQ(states.PrintItems, c.PrintItems);
    }
    // A default context with only a parent on the selection turns on the popup's rename and delete
    // but not the menu's.
    TCommandContext tree;
    tree.SelectedHasParent = true;
    EXPECT_TRUE(CommandStates(tree).RenameDeletePopup);
    EXPECT_FALSE(CommandStates(tree).RenameDelete);
}

TEST_F(TShellTest, WebAndHelpCommandsOpenOnlyWhatTheyMay)
{
    // Only addresses with an http or https scheme are opened, whatever the case of the letters.
    // File, script, path and empty addresses are dropped with no message.
    for (const char* address : {"https://example.org/q", "HTTP://example.org", "file:///etc/passwd",
                                "javascript:alert(1)", "/usr/bin/xterm", ""})
        Main->OpenWebAddress(address);
    EXPECT_EQ(Shell.Documents, (std::vector<std::string>{"https://example.org/q", "HTTP://example.org"}));
    // The language files name the support page as a help page, which opens from the help folder.
    const std::string helpFolder = HelpFileName;
    // HelpFileName is pointed at the help folder so that the support address resolves to a page
    // file. It is restored at once so later tests are not affected.
    HelpFileName = QV_HELP_DIR;
    Main->OpenWebAddress(SharedTexts.UrlSupport);
    HelpFileName = helpFolder;
    ASSERT_EQ(Shell.HelpPages.size(), 1u);
    EXPECT_EQ(Shell.HelpPages[0].PageFile, std::string(QV_HELP_DIR) + "/html/support.html");
    Shell.HelpPages.clear();
    // Distribution help ids outside the known range open no page and show no message.
    for (int id : {-1, 0, 100000})
        Main->OpenDistHelp(id);
    EXPECT_TRUE(Shell.HelpPages.empty());
    EXPECT_TRUE(Shell.Messages.empty());
}
