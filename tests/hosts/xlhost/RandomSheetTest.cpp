// Random samples written into the spreadsheet: the destinations the dialog offers, the start
// cell, the row limit and the host's calls that set the values.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "addin32/AddinWindows.h"
#include "services/Shell.h"
#include "tests/hosts/xlhost/WindowsTest.h"
#include "tests/hosts/xlhost/XlHost.h"

namespace {

// Stands for the random-number dialog: draws 1, 2, 3 ... and writes them where it is told.
class TRandomWindows : public TAddinWindows, public TDesktopShell {
public:
    // The destination the fake dialog asks for; it starts on a new sheet unless a test picks
    // another.
    int Destination = rdNewSheet;
    int Size = 100;
    // Available, Begun, Written and Fitted record what the output answered, so each test can check
    // how far the write got.
    bool Available = false;
    bool Begun = false;
    bool Written = false;
    int Fitted = 0;
    std::vector<std::string> Messages;

    // The calls go in the order the real dialog needs: BeginTarget first, and a refused target
    // returns before anything is fitted or written. FitToRows cuts Size to the rows left below the
    // start, and the values 1 to Fitted are written. Size is passed along as well, so the output
    // can tell how many were left out: 1000 asked with 537 fitting gives 463.
    void ShowRandomNumbers(TWorksheetOutput& output) override
    {
        Available = output.CurrentSheetAvailable();
        Begun = output.BeginTarget(Destination);
        if (!Begun)
            return;
        Fitted = output.FitToRows(Size);
        std::vector<double> values(static_cast<std::size_t>(Fitted));
        std::iota(values.begin(), values.end(), 1.0);
        Written = output.WriteValues(values.data(), Fitted, Size);
    }
    void ShowMessage(const std::string& text, TMessageType, int) override { Messages.push_back(text); }
    void OpenDocument(const std::string&) override {}
    bool ShowHelpPage(const std::string&, const std::string&) override { return false; }
};

using RandomSheet = TAddinWindowsTest<TRandomWindows>;

// The numbers of one column from row first on, up to the first empty cell.
std::vector<double> ColumnValues(const TSheet& sheet, int column, int first)
{
    // Each step looks up the next row of the same column, so the walk stops at the first row with
    // no cell or at a cell that holds no number.
    std::vector<double> values;
    for (auto at = sheet.Cells.find({first, column}); at != sheet.Cells.end() && at->first.second == column;
         at = sheet.Cells.find({at->first.first + 1, column})) {
        if (at->second.Type != xltypeNum)
            break;
        values.push_back(at->second.Num);
    }
    return values;
}

std::size_t SetCalls(const TXlHost& host)
{
    // Counts the xlSet calls in the host's log, one for each block of values handed over.
    return static_cast<std::size_t>(std::count(host.CallLog.begin(), host.CallLog.end(), xlSet));
}

TEST_F(RandomSheet, NewWorksheetIsFilledFromA1AndTheUsersSheetIsLeftAlone)
{
    TXlHost& host = Open(12);
    host.ActiveSheet().Cells[{0, 0}] = THostValue::String("mine");
    const std::uintptr_t users = host.ActiveSheet().Id;
    EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
    ASSERT_TRUE(windows.Written);
    EXPECT_NE(host.ActiveSheet().Id, users);
    const std::vector<double> values = ColumnValues(host.ActiveSheet(), 0, 0);
    ASSERT_EQ(values.size(), 100u);
    EXPECT_EQ(values.back(), 100.0);
    // The user's own sheet still holds its text, so the samples went only to the new sheet.
    EXPECT_EQ(host.FindSheet(users)->Cells.at({0, 0}).Text, "mine");
}

TEST_F(RandomSheet, NoNewWorksheetMeansNothingIsWritten)
{
    TXlHost& host = Open(12);
    // With new sheets refused, BeginTarget fails and no xlSet call reaches the host.
    host.RefuseNewSheets = true;
    EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
    EXPECT_FALSE(windows.Begun);
    EXPECT_EQ(SetCalls(host), 0u);
    EXPECT_TRUE(host.ActiveSheet().Cells.empty());
}

TEST_F(RandomSheet, CurrentWorksheetStartsAtTheSelection)
{
    TXlHost& host = Open(12);
    windows.Destination = rdCurrentSheet;
    // The reference covers rows 2 to 5 and columns 1 to 3, so the column starts at row 2, column
    // 1, and row 1 of that column stays empty.
    host.Selection = THostValue::Reference(0, XLREF12{2, 5, 1, 3});
    EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
    EXPECT_TRUE(windows.Available);
    ASSERT_TRUE(windows.Written);
    const std::vector<double> values = ColumnValues(host.ActiveSheet(), 1, 2);
    ASSERT_EQ(values.size(), 100u);
    EXPECT_EQ(values.front(), 1.0);
    EXPECT_EQ(host.ActiveSheet().Cells.count({1, 1}), 0u);
    EXPECT_TRUE(windows.Messages.empty());

    // A selection of several areas is no place to start: nothing is written at A1 instead.
    TXlHost& again = Open(12);
    // Open reloads the add-in, and the recorder is reset so that the flags show only this second
    // run.
    windows = TRandomWindows();
    windows.Destination = rdCurrentSheet;
    THostValue areas = THostValue::Reference(again.ActiveSheet().Id, XLREF12{0, 1, 0, 0});
    areas.Areas.push_back(XLREF12{4, 5, 2, 2});
    again.Selection = areas;
    EXPECT_EQ(again.RunCommand("qvCmdRand"), 0);
    EXPECT_FALSE(windows.Begun);
    EXPECT_TRUE(again.ActiveSheet().Cells.empty());
}

TEST_F(RandomSheet, ASampleIsCutAtTheLastRowAndSaysHowManyWereLeftOut)
{
    TXlHost& host = Open(11);
    windows.Destination = rdCurrentSheet;
    windows.Size = 1000;
    // Version 11 has 65536 rows, so from row 64999 the rows 64999 to 65535 hold 537 values and 463
    // of the 1000 are left out.
    host.Selection = THostValue::Reference(0, XLREF12{64999, 64999, 0, 0});
    EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
    ASSERT_TRUE(windows.Written);
    EXPECT_EQ(windows.Fitted, 537);
    EXPECT_EQ(ColumnValues(host.ActiveSheet(), 0, 64999).size(), 537u);
    ASSERT_EQ(windows.Messages.size(), 1u);
    // rfind from position 0 checks that the message begins with the count that was left out.
    EXPECT_EQ(windows.Messages[0].rfind("463 values", 0), 0u);
}

TEST_F(RandomSheet, AWholeColumnBeforeVersion12IsSetInTwoCalls)
{
    TXlHost& host = Open(11);
    // A whole column of 65536 values before version 12 is handed over in two xlSet calls, and
    // every block the host allocated is freed again.
    windows.Size = 65536;
    EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
    ASSERT_TRUE(windows.Written);
    EXPECT_EQ(SetCalls(host), 2u);
    EXPECT_EQ(host.OutstandingAllocations(), 0u);
    const std::vector<double> values = ColumnValues(host.ActiveSheet(), 0, 0);
    ASSERT_EQ(values.size(), 65536u);
    EXPECT_EQ(values.back(), 65536.0);
}

TEST_F(RandomSheet, AChartSheetOffersNoCurrentWorksheet)
{
    TXlHost& host = Open(12);
    // Kind 2 takes away the current worksheet choice, and switching to kind 3 makes it available
    // again.
    host.ActiveSheet().Kind = 2;
    EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
    EXPECT_FALSE(windows.Available);
    host.ActiveSheet().Kind = 3;
    EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
    EXPECT_TRUE(windows.Available);
}

}  // namespace
