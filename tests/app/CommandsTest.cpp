// The main window's commands: opening files by extension, the input data, the analyses, help
// and the enable rules, offscreen with dialogs answered by the test.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

#include "app/Frtable.h"
#include "app/SpreadSheet.h"
#include "tests/app/ShellTestSupport.h"

namespace {

// Runs answer on the next modal dialog once it is shown (the commands may let events run
// before they show it).
void AnswerNextDialog(std::function<void(QDialog&)> answer)
{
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

TSheet& SheetOf(TfrmTable* table)
{
    return table->ssheet->Sheet();
}

}  // namespace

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
