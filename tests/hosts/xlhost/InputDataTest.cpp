// The Fit command's road from the selection to a sample: presets, the host's dialog box, the
// companion workbook's form, the reading of the ranges and the captions the form asks for.
#include <gtest/gtest.h>

#include "addin32/AddinWindows.h"
#include "services/Settings.h"
#include "services/Shell.h"
#include "tests/hosts/xlhost/EdgeSheet.h"
#include "tests/hosts/xlhost/WindowsTest.h"
#include "tests/hosts/xlhost/XlHost.h"

namespace {

// Messages and the fitting results window as the add-in drives them.
class TFitWindows : public TAddinWindows, public TDesktopShell {
public:
    // Records what the add-in shows; Samples keeps the samples moved out of FitAndShow, so the
    // tests can compare their values.
    std::vector<std::string> Messages;
    std::vector<TData> Samples;
    bool Exists = false;
    int Closed = 0;

    bool FitWindowExists() override { return Exists; }
    void CloseFitWindow() override { ++Closed; }
    void FitAndShow(std::unique_ptr<TData> sample) override { Samples.push_back(std::move(*sample)); }
    void ShowMessage(const std::string& text, TMessageType, int) override { Messages.push_back(text); }
    void OpenDocument(const std::string&) override {}
    bool ShowHelpPage(const std::string&, const std::string&) override { return false; }
};

class InputData : public TAddinWindowsTest<TFitWindows> {
protected:
    // THostValue::Reference(0, ...) is built with sheet 0 before any host is open. A reference
    // selection therefore gets the open host's active sheet id here, and other value types pass
    // through unchanged.
    static THostValue OnActiveSheet(THostValue selection)
    {
        if (selection.Type == xltypeRef)
            selection.SheetId = TXlHost::Current().ActiveSheet().Id;
        return selection;
    }
    // The form answers these texts in turn, then fails.
    static void ScriptForm(TXlHost& host, std::vector<std::string> answers)
    {
        // The queue is shared because the host may copy the std::function, and every copy must
        // consume the same answers.
        auto queue = std::make_shared<std::vector<std::string>>(std::move(answers));
        host.Udf = [queue](const std::vector<THostValue>&) -> std::optional<THostValue> {
            // An empty queue yields nullopt, a failed call. With no answers at all, this produces
            // the error message in the last companion-form case.
            if (queue->empty())
                return std::nullopt;
            const std::string answer = queue->front();
            queue->erase(queue->begin());
            return THostValue::String(answer);
        };
    }
};

void Fill(TSheet& sheet, int column, int first, const std::vector<THostValue>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        sheet.Cells[{first + static_cast<int>(i), column}] = values[i];
}

std::vector<THostValue> Numbers(std::initializer_list<double> values)
{
    std::vector<THostValue> out;
    for (double v : values)
        out.push_back(THostValue::Number(v));
    return out;
}

THostValue TwoAreas(XLREF12 a, XLREF12 b)
{
    // XLREF12 holds rwFirst, rwLast, colFirst and colLast, so {0, 9, 2, 2} is C1:C10. The two-area
    // value is typed xltypeRef.
    THostValue v = THostValue::Reference(0, a);
    // The sheet is set once the host has one.
    v.Type = xltypeRef;
    v.Areas.push_back(b);
    return v;
}

std::string Cell(const THostValue& table, int row, int column)
{
    // The table is stored row by row with seven items per row, so row 3, column 6 is item 27.
    const THostValue& v = table.Items[static_cast<std::size_t>(row * 7 + column)];
    // A text may carry a '\0' followed by more characters, so only the part before it is compared;
    // items that are not text compare as empty.
    return v.Type == xltypeStr ? v.Text.substr(0, v.Text.find('\0')) : std::string();
}

TEST_F(InputData, SelectionPresetsTheRangesInTheVersionsStyle)
{
    struct TCase {
        THostValue Selection;
        std::string Range1R1C1, Range2R1C1, Range1A1, Range2A1;
    };
    // One column of 100 rows presets one range, and two adjacent columns preset values and
    // weights. Two areas over the same rows preset one range each. Areas over different rows, or
    // three columns, preset nothing.
    const TCase cases[] = {
        {THostValue::Reference(0, {0, 99, 0, 0}), "Sheet1!R1C1:R100C1", "", "Sheet1!$A$1:$A$100", ""},
        {THostValue::Reference(0, {0, 99, 0, 1}), "Sheet1!R1C1:R100C1", "Sheet1!R1C2:R100C2", "Sheet1!$A$1:$A$100",
         "Sheet1!$B$1:$B$100"},
        {TwoAreas({0, 9, 0, 0}, {0, 9, 2, 2}), "Sheet1!R1C1:R10C1", "Sheet1!R1C3:R10C3", "Sheet1!$A$1:$A$10",
         "Sheet1!$C$1:$C$10"},
        {TwoAreas({0, 9, 0, 0}, {1, 10, 2, 2}), "", "", "", ""},
        {THostValue::Reference(0, {0, 9, 0, 2}), "", "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Range1A1 + " " + c.Range2A1);
        // Version 12 shows the host's dialog box. The handler answers false, like a cancel, so
        // only the preset table is checked and no sample is made.
        TXlHost& host = Open(12);
        host.Selection = OnActiveSheet(c.Selection);
        host.DialogBox = [](const THostValue&) { return THostValue::Boolean(false); };
        EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
        ASSERT_EQ(host.DialogTables.size(), 1u);
        const THostValue& table = host.DialogTables[0];
        ASSERT_EQ(table.Rows, 12);
        ASSERT_EQ(table.Columns, 7);
        EXPECT_EQ(Cell(table, 3, 6), c.Range1R1C1);
        EXPECT_EQ(Cell(table, 5, 6), c.Range2R1C1);
        const bool weighted = !c.Range2R1C1.empty();
        // Row 4, column 6 holds the second-range check box, which is ticked only when a second
        // range is preset.
        EXPECT_EQ(table.Items[4 * 7 + 6].Bool, weighted);
        EXPECT_EQ(table.Items[5 * 7].Num, weighted ? 10 : 210);
        // With a weights range preset, the first range's label changes to "X values:".
        EXPECT_EQ(Cell(table, 2, 5), weighted ? "X values:" : "Sample data:");
        EXPECT_NE(Cell(table, 0, 0).find("Quorvane.chm!2001"), std::string::npos);
        EXPECT_EQ(Cell(table, 0, 5), "Input Data");
        // Centred in the host's workspace of 1280 x 800.
        EXPECT_DOUBLE_EQ(table.Items[1].Num, (1280 - 500 / 1.776889) * 0.5);
        EXPECT_TRUE(windows.Samples.empty());

        // Version 15 calls the companion form instead of showing a dialog box. A first field of 0
        // in its answer ends the command without a sample. The range count is passed as the third
        // argument and the ranges, in A1 style, as the fourth and fifth.
        TXlHost& later = Open(15);
        later.Selection = OnActiveSheet(c.Selection);
        ScriptForm(later, {"0<*/>1<*/>1<*/><*/>"});
        EXPECT_EQ(later.RunCommand("qvCmdFit"), 0);
        ASSERT_EQ(later.UdfCalls.size(), 1u);
        const auto& call = later.UdfCalls[0];
        ASSERT_EQ(call.size(), 5u);
        EXPECT_EQ(call[0].Text, "QuorvaneXL.xlam!Module.qvInputDataShow");
        EXPECT_EQ(call[2].Int, weighted ? 2 : 1);
        EXPECT_EQ(call[3].Text, c.Range1A1);
        EXPECT_EQ(call[4].Text, c.Range2A1);
        // The form replaces the dialog box entirely, so no dialog table is built.
        EXPECT_TRUE(later.DialogTables.empty());
    }
}

TEST_F(InputData, DialogBoxReadsTheRangeOnOkAndShowsTheFit)
{
    TXlHost& host = Open(12);
    Fill(host.ActiveSheet(), 0, 0, Numbers({1.5, 2.5, 3.25, 4, 7, 9.5}));
    host.Selection = THostValue::Reference(0, {0, 5, 0, 0});
    host.DialogBox = [](const THostValue& table) {
        THostValue answer = table;
        // Item 6 set to 9 is the answer that makes the add-in read the range, so the six numbers
        // in A1:A6 become the sample.
        answer.Items[6] = THostValue::Number(9);
        return std::optional<THostValue>(answer);
    };
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    ASSERT_EQ(windows.Samples.size(), 1u);
    EXPECT_EQ(windows.Samples[0].Values, (std::vector<double>{1.5, 2.5, 3.25, 4, 7, 9.5}));
    EXPECT_EQ(windows.Samples[0].DataType, 1);
    // Every block the add-in took from the host for the table and the cells has been given back.
    EXPECT_EQ(host.OutstandingAllocations(), 0u);
}

TEST_F(InputData, DialogBoxComesBackWithTheUsersChoicesUntilCancel)
{
    TXlHost& host = Open(12);
    int pass = 0;
    // pass counts the showings: first the check box, then an OK, then a cancel.
    host.DialogBox = [&pass](const THostValue& table) -> std::optional<THostValue> {
        THostValue answer = table;
        switch (pass++) {
        case 0:
            // The check box: weighted, with a second range and discrete data.
            answer.Items[6] = THostValue::Number(4);
            answer.Items[4 * 7 + 6] = THostValue::Boolean(true);
            answer.Items[5 * 7 + 6] = THostValue::String("R1C2:R5C2");
            answer.Items[6 * 7 + 6] = THostValue::Number(2);
            return answer;
        case 1:
            // OK with data that are refused.
            answer.Items[6] = THostValue::Number(9);
            return answer;
        default:
            return THostValue::Boolean(false);
        }
    };
    host.Selection = THostValue::Reference(0, {0, 4, 0, 0});
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    // Three tables are shown: the first one, the one after the check box, and the one after the
    // refusal.
    ASSERT_EQ(host.DialogTables.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        const THostValue& again = host.DialogTables[i];
        // Both later tables keep the weighted layout and the user's range and data-type entries
        // instead of going back to the preset.
        EXPECT_EQ(again.Items[5 * 7].Num, 10);
        EXPECT_EQ(Cell(again, 2, 5), "X values:");
        EXPECT_EQ(Cell(again, 4, 5), "COUNT values:");
        EXPECT_EQ(Cell(again, 5, 6), "R1C2:R5C2");
        EXPECT_EQ(again.Items[6 * 7 + 6].Num, 2);
    }
    // The ranges hold no numbers, so the OK is refused with one message and the box comes back;
    // the cancel then ends the command without a sample.
    EXPECT_EQ(windows.Messages, (std::vector<std::string>{"Data sample must contain at least five values."}));
    EXPECT_TRUE(windows.Samples.empty());
    EXPECT_EQ(host.OutstandingAllocations(), 0u);
}

TEST_F(InputData, CompanionFormAnswersAreCheckedAndRefusalsAskAgain)
{
    struct TCase {
        std::vector<std::string> Answers;
        std::vector<std::string> Messages;
        std::vector<double> Sample;
        int DataType;
    };
    const std::string text = "Data sample must contain at least five values.";
    // Each case lists the form's answers in turn, the expected messages and the sample read. In
    // the accepted cases the second field becomes the data type and the fourth the range, and text
    // after the fields is ignored. A data type of x or 3, or a third field of 2 with no fifth
    // field, ends with neither a sample nor a message.
    const TCase cases[] = {
        {{"1<*/>2<*/>1<*/>A1:A20<*/>"}, {}, {1, 2, 3, 4, 5}, 2},
        {{"1<*/>1<*/>1<*/>A1:A20<*/><*/>ignored"}, {}, {1, 2, 3, 4, 5}, 1},
        {{"0<*/>1<*/>1<*/><*/>"}, {}, {}, 0},
        {{"1<*/>x<*/>1<*/>A1:A5<*/>"}, {}, {}, 0},
        {{"1<*/>3<*/>1<*/>A1:A5<*/>"}, {}, {}, 0},
        {{"1<*/>1<*/>2<*/>A1:A5"}, {}, {}, 0},
        {{"1<*/>1<*/>1<*/>C1:C100<*/>", "0<*/>1<*/>1<*/><*/>"}, {text}, {}, 0},
        {{"1<*/>1<*/>2<*/>A1:A10<*/>B2:B11", "0<*/>1<*/>1<*/><*/>"}, {"The row ranges must be of the same size."}, {}, 0},
        {{"1<*/>1<*/>2<*/>A1:A10<*/>A1:A10", "0<*/>1<*/>1<*/><*/>"},
         {"The \"X\" and \"DENSITY\" data fields must differ."}, {}, 0},
        {{"1<*/>1<*/>1<*/>A1:B10<*/>", "0<*/>1<*/>1<*/><*/>"},
         {"Sample data: Please specify a single-column rectangular range of cells."}, {}, 0},
        // A text that names no range is refused like a range of several columns.
        {{"1<*/>1<*/>1<*/>nowhere<*/>", "0<*/>1<*/>1<*/><*/>"},
         {"Sample data: Please specify a single-column rectangular range of cells."}, {}, 0},
        {{}, {"Error displaying the Input Data dialog box. Please contact Halcyra technical support for help."}, {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Answers.empty() ? "no form" : c.Answers[0]);
        TXlHost& host = Open(15);
        // The windows fixture outlives each Open, so its records are cleared for every case.
        windows = TFitWindows();
        // Column A holds the five numbers that the accepted cases read.
        Fill(host.ActiveSheet(), 0, 0, Numbers({1, 2, 3, 4, 5}));
        // Three numbers among texts.
        std::vector<THostValue> mixed(100, THostValue::String("n/a"));
        mixed[3] = mixed[50] = mixed[99] = THostValue::Number(2);
        Fill(host.ActiveSheet(), 2, 0, mixed);
        ScriptForm(host, c.Answers);
        EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
        EXPECT_EQ(windows.Messages, c.Messages);
        ASSERT_EQ(windows.Samples.size(), c.Sample.empty() ? 0u : 1u);
        if (!c.Sample.empty()) {
            EXPECT_EQ(windows.Samples[0].Values, c.Sample);
            EXPECT_EQ(windows.Samples[0].DataType, c.DataType);
        }
        // A refusal shows the form again with the user's entries.
        if (c.Answers.size() > 1) {
            EXPECT_EQ(host.UdfCalls.size(), 2u);
        }
        // No answer, refusal or failure may leave a host allocation outstanding.
        EXPECT_EQ(host.OutstandingAllocations(), 0u);
    }
}

TEST_F(InputData, RangesAreReadInTheHostsStyleAndOnlyOnItsSheets)
{
    const std::string refused = "Sample data: Please specify a single-column rectangular range of cells.";
    struct TCase {
        int Version;
        std::string Range;
        bool Read;
    };
    // Before version 15 the form stands in for a dialog box that the host cannot show, and the
    // host reads its texts in R1C1 style. Rows past the sheet's last are a garbled answer.
    const TCase cases[] = {
        {11, "R1C1:R10C1", true},  {11, "A1:A10", false},         {12, "R1C1:R10C1", true},
        {12, "A1:A10", false},     {12, "R1C1:R2000000C1", false}, {15, "A1:A10", true},
        {15, "R1C1:R10C1", false}, {15, "A1:A2000000", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Version) + " " + c.Range);
        TXlHost& host = Open(c.Version);
        windows = TFitWindows();
        Fill(host.ActiveSheet(), 0, 0, Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // The second answer cancels, so a refusal ends after one more showing of the form.
        ScriptForm(host, {"1<*/>1<*/>1<*/>" + c.Range + "<*/>", "0<*/>1<*/>1<*/><*/>"});
        EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
        ASSERT_EQ(windows.Samples.size(), c.Read ? 1u : 0u);
        if (c.Read) {
            EXPECT_EQ(windows.Samples[0].Values, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        }
        EXPECT_EQ(windows.Messages, c.Read ? std::vector<std::string>{} : std::vector<std::string>{refused});
        // A refusal shows the form again.
        EXPECT_EQ(host.UdfCalls.size(), c.Read ? 1u : 2u);
        // A refused range text is rejected before any cell is coerced.
        EXPECT_TRUE(c.Read || host.CoercedAreas.empty());
        EXPECT_EQ(host.OutstandingAllocations(), 0u);
    }
}

TEST_F(InputData, EveryFormOfAReferenceReadsTheSameCells)
{
    const std::string refused = "Sample data: Please specify a single-column rectangular range of cells.";
    struct TCase {
        int Version;
        std::string Range;
        TColumnCells Read;
        // The host's letters of R1C1 references.
        std::string RowLetter = "R";
        std::string ColumnLetter = "C";
    };
    // Each expected read is a column with its first and last 0-based rows; none is the value
    // compared when nothing is read.
    const TColumnCells small{EdgeColumn, 0, LastRowBefore12};
    const TColumnCells large{EdgeColumn, 0, LastRowFrom12};
    const TColumnCells none;
    const TColumnCells firstTenOfA{0, 0, 9};
    const TColumnCells firstFive{EdgeColumn, 0, 4};
    const TColumnCells longName{EdgeColumn, 0, 19999};
    // Before version 15 the host reads the texts in R1C1 style, from 15 on in A1 style. A whole row
    // is never one column, and a column or row past the sheet's last is refused unread. Relative
    // R1C1 texts count from the active cell C1. A defined name keeps its rows whatever its letters.
    const TCase cases[] = {
        {11, "C3", small},
        {11, "Sheet1!C3", small},
        {11, "C3:C3", small},
        {11, "Sheet1!R1C3:R65536C3", small},
        {11, "R65532C3:R65536C3", {EdgeColumn, LastRowBefore12 - 4, LastRowBefore12}},
        {11, "r1c3:r5c3", {EdgeColumn, 0, 4}},
        {11, "C256", {LastColumnBefore12, 0, LastRowBefore12}},
        {11, "Sheet1!R1C256:R5C256", {LastColumnBefore12, 0, 4}},
        {11, "R1", none},
        {11, "C257", none},
        {11, "R1C257:R5C257", none},
        {11, "R65532C3:R65537C3", none},
        {11, "Sheet1!C65537", none},
        {11, "C", small},
        {11, "'Sheet1'!C[-2]", {0, 0, LastRowBefore12}},
        {11, "c[-2]:C[-2]", {0, 0, LastRowBefore12}},
        {11, "RC:R[4]C", firstFive},
        {11, "R", none},
        {11, "Data", firstTenOfA},
        {11, "Cost", firstFive},
        {11, "Col1", longName},
        {11, "C1C", longName},
        {11, "Sheet1!Local", firstFive},
        {11, "S3", small, "Z", "S"},
        {11, "Z1S3:Z5S3", firstFive, "Z", "S"},
        {11, "Summe", firstFive, "Z", "S"},
        {12, "C3", large},
        {12, "Sheet1!R1048572C3:R1048576C3", {EdgeColumn, LastRowFrom12 - 4, LastRowFrom12}},
        {12, "R1C16384:R5C16384", {LastColumnFrom12, 0, 4}},
        {12, "R1:R1", none},
        {12, "C16385", none},
        {12, "R1048577C3", none},
        {12, "'Sheet1'!C[-2]", {0, 0, LastRowFrom12}},
        {12, "Data", firstTenOfA},
        {12, "C1C", longName},
        {12, "Sheet1!Local", firstFive},
        {15, "Sheet1!$C:$C", large},
        {15, "Sheet1!C1:C5", {EdgeColumn, 0, 4}},
        {15, "$C$16383:$C$16387", {EdgeColumn, 16382, 16386}},
        {15, "XFD1:XFD5", {LastColumnFrom12, 0, 4}},
        {15, "1:1", none},
        {15, "Sheet1!$1:$1", none},
        {15, "XFE1:XFE10", none},
        {15, "Sheet1!XFE:XFE", none},
        {15, "C1048572:C1048577", none},
        {15, "'Sheet1'!$C:$C", large},
        {15, "Data", firstTenOfA},
        {15, "Cost", firstFive},
        {15, "C1C", longName},
        {15, "C", firstTenOfA},
        {15, "R", firstTenOfA},
        {15, "RC", firstTenOfA},
        {15, "Sheet1!Local", firstFive},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Version) + " " + c.Range);
        // The callback sets the fresh host's R1C1 letters before use, so the Z and S cases are
        // parsed with the host's own letters.
        TXlHost& host = Open(c.Version, [&c](TXlHost& fresh) {
            fresh.RowLetter = c.RowLetter;
            fresh.ColumnLetter = c.ColumnLetter;
        });
        windows = TFitWindows();
        FillEdges(host.ActiveSheet());
        DefineEdgeNames(host);
        // The active cell is row 0 of EdgeColumn, and relative texts count from it. C[-2] from
        // there lands on column 0, and RC:R[4]C covers rows 0 to 4.
        host.Selection = THostValue::Reference(0, XLREF12{0, 0, EdgeColumn, EdgeColumn});
        ScriptForm(host, {"1<*/>1<*/>1<*/>" + c.Range + "<*/>", "0<*/>1<*/>1<*/><*/>"});
        EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
        // This compares exactly which cells the host was asked to coerce, not only the resulting
        // sample.
        EXPECT_EQ(CellsRead(host.CoercedAreas), c.Read);
        if (c.Read == none) {
            EXPECT_TRUE(windows.Samples.empty());
            EXPECT_EQ(windows.Messages, std::vector<std::string>{refused});
        } else {
            ASSERT_EQ(windows.Samples.size(), 1u);
            // The sample must equal the numbers found in exactly those cells.
            EXPECT_EQ(windows.Samples[0].Values, NumbersIn(host.ActiveSheet(), c.Read));
            EXPECT_TRUE(windows.Messages.empty());
        }
        EXPECT_EQ(host.OutstandingAllocations(), 0u);
    }
}

TEST_F(InputData, ARangeOnAnotherSheetIsReadThere)
{
    for (int version : {12, 15}) {
        TXlHost& host = Open(version);
        windows = TFitWindows();
        TSheet other;
        // A second sheet with its own id joins the first workbook. Its column A holds 10 to 50
        // while the active sheet's holds 1 to 5, so the sample shows which sheet was read.
        other.Id = 900;
        other.Name = "Sheet2";
        Fill(other, 0, 0, Numbers({10, 20, 30, 40, 50}));
        host.Workbooks.front().Sheets.push_back(other);
        Fill(host.ActiveSheet(), 0, 0, Numbers({1, 2, 3, 4, 5}));
        const std::string range = version >= 15 ? "Sheet2!A1:A5" : "Sheet2!R1C1:R5C1";
        ScriptForm(host, {"1<*/>1<*/>1<*/>" + range + "<*/>"});
        // Before version 15 the form is the fallback of a dialog box that cannot be shown.
        EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
        ASSERT_EQ(windows.Samples.size(), 1u);
        EXPECT_EQ(windows.Samples[0].Values, (std::vector<double>{10, 20, 30, 40, 50}));
    }
}

TEST_F(InputData, WeightsPairWithValuesOnlyWhereBothAreNumbers)
{
    // Row 3 has an empty value and row 4 a text weight. Both rows are dropped from values and
    // weights alike, leaving six pairs and one message counting the two skipped rows.
    TXlHost& host = Open(15);
    Fill(host.ActiveSheet(), 0, 0,
         {THostValue::Number(1), THostValue::Number(2), THostValue(), THostValue::Number(4), THostValue::Number(5),
          THostValue::Number(6), THostValue::Number(7), THostValue::Number(8)});
    Fill(host.ActiveSheet(), 1, 0,
         {THostValue::Number(1), THostValue::Number(2), THostValue::Number(3), THostValue::String("x"),
          THostValue::Number(5), THostValue::Number(6), THostValue::Number(7), THostValue::Number(8)});
    // The answer gives data type 2 and two ranges, values in A1:A8 and weights in B1:B8.
    ScriptForm(host, {"1<*/>2<*/>2<*/>A1:A8<*/>B1:B8"});
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    ASSERT_EQ(windows.Samples.size(), 1u);
    EXPECT_EQ(windows.Samples[0].Values, (std::vector<double>{1, 2, 5, 6, 7, 8}));
    EXPECT_EQ(windows.Samples[0].Weights, (std::vector<double>{1, 2, 5, 6, 7, 8}));
    EXPECT_EQ(windows.Messages,
              (std::vector<std::string>{"2 rows were skipped because only one of their value and weight cells held a number."}));
}

TEST_F(InputData, LongRangesAreReadInChunks)
{
    {
        TXlHost& host = Open(15);
        // 300,000 rows hold the numbers 0 to 999, repeating.
        for (int row = 0; row < 300000; ++row)
            host.ActiveSheet().Cells[{row, 0}] = THostValue::Number(row % 1000);
        ScriptForm(host, {"1<*/>1<*/>1<*/>A1:A300000<*/>"});
        EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
        ASSERT_EQ(windows.Samples.size(), 1u);
        EXPECT_EQ(windows.Samples[0].Values.size(), 300000u);
        // Version 15 coerces at most 250,000 rows at a time: first rows 0 to 249,999, then the
        // last 50,000 rows, 250,000 to 299,999.
        ASSERT_EQ(host.CoercedAreas.size(), 2u);
        EXPECT_EQ(host.CoercedAreas[0].rwFirst, 0);
        EXPECT_EQ(host.CoercedAreas[0].rwLast, 249999);
        EXPECT_EQ(host.CoercedAreas[1].rwFirst, 250000);
        EXPECT_EQ(host.CoercedAreas[1].rwLast, 299999);
    }
    {
        // Before version 12 a whole column reads to the sheet's last row, in chunks of 50,000.
        TXlHost& host = Open(11);
        windows = TFitWindows();
        // Column C holds numbers in rows 0 to 4 and in the last row, 65,535; the empty rows
        // between add nothing to the sample.
        Fill(host.ActiveSheet(), 2, 0, Numbers({1, 2, 3, 4, 5}));
        host.ActiveSheet().Cells[{65535, 2}] = THostValue::Number(6);
        host.DialogBox = [](const THostValue& table) {
            THostValue answer = table;
            answer.Items[6] = THostValue::Number(9);
            // Row 3, column 6 is the first range field, and "C3" names all of the third column in
            // R1C1 style.
            answer.Items[3 * 7 + 6] = THostValue::String("C3");
            return std::optional<THostValue>(answer);
        };
        EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
        ASSERT_EQ(windows.Samples.size(), 1u);
        EXPECT_EQ(windows.Samples[0].Values, (std::vector<double>{1, 2, 3, 4, 5, 6}));
        ASSERT_EQ(host.CoercedAreas.size(), 2u);
        // Rows 0 to 65,535 are split at 50,000: first 0 to 49,999, then the remaining 15,536 rows
        // as one chunk.
        EXPECT_EQ(host.CoercedAreas[0].rwLast, 49999);
        EXPECT_EQ(host.CoercedAreas[1].rwFirst, 50000);
        EXPECT_EQ(host.CoercedAreas[1].rwLast, 65535);
    }
}

TEST_F(InputData, TheFormAsksForItsCaptionsByKey)
{
    TXlHost& host = Open(15);
    std::vector<std::pair<std::string, std::string>> asked;
    // While shown, the form asks the add-in for its captions through qvGetValue, key by key.
    host.Udf = [&](const std::vector<THostValue>&) -> std::optional<THostValue> {
        for (const char* key : {"OK", "ok", "CANCEL", "SAMPLE_DATA", "X_VAL", "DENSITY_VAL", "COUNT_VAL", "DATA_DOMAIN",
                                "CONT_DOM", "DISC_DOM", "FINPUTDATA_CAPTION", "HELP", "HELP_FNAME"})
            asked.emplace_back(key, host.Call("qvGetValue", {THostValue::String(key)}).Text);
        return THostValue::String("0<*/>1<*/>1<*/><*/>");
    };
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    // Thirteen keys are asked but only the first twelve are compared whole. The lower-case "ok"
    // gets an empty text, so keys match by case.
    ASSERT_EQ(asked.size(), 13u);
    const std::vector<std::string> expected = {"OK", "", "Cancel", "Sample data:", "X values:", "DENSITY values:",
                                               "COUNT values:", "Data Domain", "Continuous", "Discrete", "Input Data",
                                               "Help"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(asked[i].second, expected[i]) << asked[i].first;
    // The help file key is checked only for containing the file's name.
    EXPECT_NE(asked[12].second.find("Quorvane.chm"), std::string::npos);
}

TEST_F(InputData, AnOpenResultsWindowIsClosedFirst)
{
    TXlHost& host = Open(15);
    // Setting Exists makes FitWindowExists report an open results window.
    windows.Exists = true;
    ScriptForm(host, {"0<*/>1<*/>1<*/><*/>"});
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    // In English the user is asked to close the window; nothing is closed and the form is never
    // called.
    EXPECT_EQ(windows.Messages, (std::vector<std::string>{"Please close the Fitting Results window."}));
    EXPECT_TRUE(host.UdfCalls.empty());
    EXPECT_EQ(windows.Closed, 0);
}

TEST_F(InputData, AnOpenResultsWindowIsReplacedInOtherLanguages)
{
    QV_SKIP_UNLESS_FIRST_LOAD();
    const char* key = "\\Software\\Halcyra\\Quorvane\\Common\\Interface";
    // German is written before Open and English is written back right after it, so only what is
    // read while opening sees German.
    ASSERT_TRUE(RegWriteString(key, "Language", "de"));
    TXlHost& host = Open(15);
    RegWriteString(key, "Language", "en");
    windows.Exists = true;
    ScriptForm(host, {"0<*/>1<*/>1<*/><*/>"});
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    EXPECT_TRUE(windows.Messages.empty());
    // In German, the open window is closed once without any message.
    EXPECT_EQ(windows.Closed, 1);
    // The request follows at once.
    EXPECT_EQ(host.UdfCalls.size(), 1u);
}

}  // namespace
