// The 64-bit add-in's commands, its input-data request and its server-backed worksheet
// functions, with the recording outside server.
#include <sys/resource.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <optional>

#include "services/ReaderLimits.h"
#include "tests/hosts/xlhost/Addin64Test.h"
#include "tests/hosts/xlhost/EdgeSheet.h"

namespace {

// Fixture for the add-in's commands: Answers stands in for the input-data form, and the helpers
// below read what the recording server was asked, through its Calls list.
class TCommandsTest : public TAddin64Test {
protected:
    // The form's answers, one per call; with none left the call fails.
    void Answers(std::vector<std::string> answers)
    {
        // The queue is shared so that every copy of the stored function pops from the same
        // answers. Each form call takes the next one, in order.
        auto queue = std::make_shared<std::deque<std::string>>(answers.begin(), answers.end());
        // Returning no value makes the form call fail. MalformedOrFailedFormEndsTheFit passes no
        // answers at all to reach that path.
        TXlHost::Current().Udf = [queue](const std::vector<THostValue>&) -> std::optional<THostValue> {
            if (queue->empty())
                return std::nullopt;
            const std::string answer = queue->front();
            queue->pop_front();
            return THostValue::String(answer);
        };
    }

    // Writes the values down one column from firstRow, keyed by {row, column}, both zero-based.
    // Cells already there are overwritten.
    static void Column(TSheet& sheet, int column, int firstRow, const std::vector<THostValue>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            sheet.Cells[{firstRow + static_cast<int>(i), column}] = values[i];
    }

    // Consecutive numbers, for example Numbers(3, 1.0) gives 1, 2, 3.
    static std::vector<THostValue> Numbers(int count, double start)
    {
        std::vector<THostValue> values;
        for (int i = 0; i < count; ++i)
            values.push_back(THostValue::Number(start + i));
        return values;
    }

    // The messages the server showed.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& call : FakeServer().Calls)
            if (call.rfind("MessageInfo ", 0) == 0)
                messages.push_back(call.substr(12, call.size() - 14));
        return messages;
    }

    // Only the calls that begin with CmdFit. An empty list means no fit reached the server.
    std::vector<std::string> FitCalls() const
    {
        std::vector<std::string> fits;
        for (const std::string& call : FakeServer().Calls)
            if (call.rfind("CmdFit", 0) == 0)
                fits.push_back(call);
        return fits;
    }
};

TEST_F(TCommandsTest, EachCommandReadiesTheServerAndMakesItsOneCall)
{
    TXlHost& host = Open();
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"qvCmdHelpAbout", "CmdHelpAbout"},         {"qvCmdAssist", "CmdAssist"},
        {"qvCmdRand", "CmdRand"},                   {"qvCmdOptionsFitting", "CmdOptionsFitting"},
        {"qvCmdOptionsGeneral", "CmdOptionsGeneral"}, {"qvCmdHelpContents", "CmdHelpContents"},
        {"qvCmdHelpSupport", "CmdHelpSupport"},     {"qvCmdHelpVisitSite", "CmdHelpVisitSite"}};
    // Before any command has run, no event sink is connected, so firing the enabled event finds no
    // one.
    EXPECT_FALSE(FakeServer().Fire(QuorvaneOnSetEnabled, {}));
    for (const auto& [command, operation] : commands) {
        const std::size_t before = FakeServer().Calls.size();
        THostApplication::Current().AlertHistory.clear();
        EXPECT_EQ(host.RunCommand(command), 0);
        // Each command readies the server anew (SetAppHandle, then Initialize) before its own
        // single operation.
        EXPECT_EQ(CallsFrom(before), (std::vector<std::string>{"SetAppHandle 4242", "Initialize", operation}));
        // The host's alerts are switched off around the call and then back on.
        EXPECT_EQ(THostApplication::Current().AlertHistory, (std::vector<bool>{false, true})) << command;
    }
    // The first command connected the event sink.
    VARIANT enabled;
    VariantInit(&enabled);
    enabled.vt = VT_BOOL;
    enabled.boolVal = 0;
    // A false enabled flag fired through the sink makes the host disable its input.
    EXPECT_TRUE(FakeServer().Fire(QuorvaneOnSetEnabled, {enabled}));
    EXPECT_TRUE(host.InputDisabled);
}

TEST_F(TCommandsTest, WithoutTheServerCommandsOnlySwitchTheAlerts)
{
    // Registered this way, no call reaches the recording server, yet the alerts are still switched
    // off and back on.
    RegisterClasses(false, true);
    TXlHost& host = Open();
    EXPECT_EQ(host.RunCommand("qvCmdHelpAbout"), 0);
    EXPECT_EQ(THostApplication::Current().AlertHistory, (std::vector<bool>{false, true}));
    EXPECT_TRUE(FakeServer().Calls.empty());
}

TEST_F(TCommandsTest, CancelledFitMakesNoServerCallButTheReadying)
{
    TXlHost& host = Open();
    // A first field of 0 ends the fit after the form, with only the readying calls made.
    Answers({"0<*/>1<*/>1<*/><*/>"});
    const std::size_t before = FakeServer().Calls.size();
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    EXPECT_EQ(CallsFrom(before), (std::vector<std::string>{"SetAppHandle 4242", "Initialize"}));
    EXPECT_EQ(THostApplication::Current().AlertHistory, (std::vector<bool>{false, true}));
}

TEST_F(TCommandsTest, SelectionProposesRangesToTheForm)
{
    TXlHost& host = Open();
    struct TCase {
        THostValue Selection;
        int Layout;
        std::string Range1, Range2;
    };
    const std::uintptr_t sheet = host.ActiveSheet().Id;
    // XLREF12 is rows first, then columns, zero-based. This is A1:A10, and the second area below
    // is D1:D10 on the same rows.
    THostValue twoAreas = THostValue::Reference(sheet, XLREF12{0, 9, 0, 0});
    twoAreas.Areas.push_back(XLREF12{0, 9, 3, 3});
    THostValue unequalAreas = THostValue::Reference(sheet, XLREF12{0, 9, 0, 0});
    unequalAreas.Areas.push_back(XLREF12{1, 10, 3, 3});
    // The second case, rows 4..8 and columns 1..2, is B5:C9 and proposes one range per column with
    // layout 2. Three columns, or areas with unequal rows, propose nothing with layout 1.
    const std::vector<TCase> cases = {
        {THostValue::Reference(0, XLREF12{0, 9, 0, 0}), 1, "Sheet1!$A$1:$A$10", ""},
        {THostValue::Reference(0, XLREF12{4, 8, 1, 2}), 2, "Sheet1!$B$5:$B$9", "Sheet1!$C$5:$C$9"},
        {THostValue::Reference(0, XLREF12{0, 9, 0, 2}), 1, "", ""},
        {twoAreas, 2, "Sheet1!$A$1:$A$10", "Sheet1!$D$1:$D$10"},
        {unequalAreas, 1, "", ""},
    };
    for (const TCase& c : cases) {
        host.Selection = c.Selection;
        host.UdfCalls.clear();
        Answers({"0<*/>1<*/>1<*/><*/>"});
        host.RunCommand("qvCmdFit");
        // The cancelling answer means the form is shown exactly once per case.
        ASSERT_EQ(host.UdfCalls.size(), 1u);
        const std::vector<THostValue>& call = host.UdfCalls[0];
        ASSERT_EQ(call.size(), 5u);
        EXPECT_EQ(call[0].Text, "QuorvaneXL.xlam!Module.qvInputDataShow");
        EXPECT_EQ(call[1].Int, 1);
        EXPECT_EQ(call[2].Int, c.Layout) << c.Range1;
        EXPECT_EQ(call[3].Text, c.Range1);
        EXPECT_EQ(call[4].Text, c.Range2);
    }
}

TEST_F(TCommandsTest, FitHandsTheServerValuesAndWeights)
{
    TXlHost& host = Open();
    Column(host.ActiveSheet(), 0, 0, Numbers(10, 1.0));
    Column(host.ActiveSheet(), 1, 0, Numbers(10, 100.0));
    // Removing B4 drops the pair at row 3. Values 1–10 less 4 leave nine values, and weights
    // 100–109 less 103 leave nine weights.
    host.ActiveSheet().Cells.erase({3, 1});  // a value without its weight is left out
    Answers({"1<*/>1<*/>1<*/>$A$1:$A$10<*/>"});
    host.RunCommand("qvCmdFit");
    Answers({"1<*/>2<*/>2<*/>$A$1:$A$10<*/>$B$1:$B$10"});
    host.RunCommand("qvCmdFit");
    // The first fit has no weight column, so 10 values and null. The second passes 9 values and 9
    // weights. FitSample holds the last fit's values.
    EXPECT_EQ(FitCalls(), (std::vector<std::string>{"CmdFit 1 1 10 null", "CmdFit 2 2 9 9"}));
    EXPECT_EQ(FakeServer().FitSample, (std::vector<double>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(FakeServer().FitWeights, (std::vector<double>{100, 101, 102, 104, 105, 106, 107, 108, 109}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TCommandsTest, RangesThatCannotBeUsedShowWhyAndTheFormAgain)
{
    TXlHost& host = Open();
    Column(host.ActiveSheet(), 0, 0, Numbers(11, 1.0));
    Column(host.ActiveSheet(), 1, 0, Numbers(11, 1.0));
    // Column D holds only four numbers, because the text and the empty cell are skipped. That is
    // why the fourth answer gets the at-least-five message.
    Column(host.ActiveSheet(), 3, 0, {THostValue::Number(1), THostValue::String("a"), THostValue::Number(2),
                                      THostValue(), THostValue::Number(3), THostValue::Number(4)});
    // The answers map in order onto the five messages below. The sixth cancels, so the loop of
    // form and message ends.
    Answers({"1<*/>1<*/>1<*/>$A$1:$B$10<*/>", "1<*/>2<*/>2<*/>$A$1:$A$10<*/>$A$1:$A$10",
             "1<*/>1<*/>2<*/>$A$1:$A$10<*/>$B$2:$B$11", "1<*/>1<*/>1<*/>$D$1:$D$6<*/>", "1<*/>1<*/>1<*/>nowhere<*/>",
             "0<*/>1<*/>1<*/><*/>"});
    host.RunCommand("qvCmdFit");
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Sample data: Please specify a single-column rectangular range of cells.",
                              "The \"X\" and \"Count\" data fields must differ.",
                              "The row ranges must be of the same size.",
                              "Data sample must contain at least five values.",
                              // A text that names no cells converts to an error value, not a range.
                              "Sample data: Please specify a single-column rectangular range of cells.",
                          }));
    // The form opened again with the user's last choices each time.
    ASSERT_EQ(host.UdfCalls.size(), 6u);
    // The second showing of the form carries the first answer's range back in its Range1 slot.
    EXPECT_EQ(host.UdfCalls[1][3].Text, "$A$1:$B$10");
    // The third showing echoes the second answer: its second field 2, and its second range.
    EXPECT_EQ(host.UdfCalls[2][1].Int, 2);
    EXPECT_EQ(host.UdfCalls[2][4].Text, "$A$1:$A$10");
    EXPECT_TRUE(FitCalls().empty());
}

TEST_F(TCommandsTest, MalformedOrFailedFormEndsTheFit)
{
    TXlHost& host = Open();
    // Too few fields, a first field that is not a number, and a second field that is not a number:
    // each ends the command after one form call and shows no message.
    for (const char* answer : {"1<*/>1<*/>1<*/>$A$1", "x<*/>1<*/>1<*/><*/>", "1<*/>one<*/>1<*/><*/>"}) {
        Answers({answer});
        host.UdfCalls.clear();
        host.RunCommand("qvCmdFit");
        EXPECT_EQ(host.UdfCalls.size(), 1u) << answer;
    }
    EXPECT_TRUE(Messages().empty());
    // With no answers left the form call fails. Only this path shows a message.
    Answers({});
    host.RunCommand("qvCmdFit");
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Error displaying the Input Data dialog box. Please contact support@halcyra.com."});
    EXPECT_TRUE(FitCalls().empty());
}

TEST_F(TCommandsTest, RangeOnAnotherSheetIsReadFromThatSheet)
{
    TXlHost& host = Open();
    Column(host.ActiveSheet(), 0, 0, Numbers(6, 1.0));
    // A second sheet with its own id and name. A range prefixed with "Data!" reads 50–55 from it
    // rather than 1–6 from the active sheet.
    TSheet data;
    data.Id = 900;
    data.Name = "Data";
    Column(data, 0, 0, Numbers(6, 50.0));
    host.Workbooks.front().Sheets.push_back(data);
    Answers({"1<*/>1<*/>1<*/>Data!$A$1:$A$6<*/>"});
    host.RunCommand("qvCmdFit");
    EXPECT_EQ(FitCalls(), std::vector<std::string>{"CmdFit 1 1 6 null"});
    EXPECT_EQ(FakeServer().FitSample, (std::vector<double>{50, 51, 52, 53, 54, 55}));
}

TEST_F(TCommandsTest, LongRangesAreReadInChunks)
{
    TXlHost& host = Open(12);
    Column(host.ActiveSheet(), 0, 0, Numbers(5, 1.0));
    // Only five cells of the 600000 rows hold numbers, so five values reach the server.
    Answers({"1<*/>1<*/>1<*/>$A$1:$A$600000<*/>"});
    host.CoercedAreas.clear();
    host.RunCommand("qvCmdFit");
    std::vector<std::pair<int, int>> chunks;
    // Keeps column A's reads. They come in blocks of at most 250000 rows: 0–249999, 250000–499999,
    // then the remaining 500000–599999.
    for (const XLREF12& area : host.CoercedAreas)
        if (area.colFirst == 0)
            chunks.emplace_back(area.rwFirst, area.rwLast);
    EXPECT_EQ(chunks, (std::vector<std::pair<int, int>>{{0, 249999}, {250000, 499999}, {500000, 599999}}));
    EXPECT_EQ(FitCalls(), std::vector<std::string>{"CmdFit 1 1 5 null"});
}

// Lowers the process's address space to what it holds now and a margin, for as long as the object
// lives, so that an add-in reserving memory by a garbled answer fails instead of filling the
// machine. The sanitizers reserve far more address space than they use; their builds go without.
class TAddressSpaceLimit {
public:
    // Soft limit = bytes mapped now plus Margin, never raised above the current soft limit. The
    // hard limit is kept, so the destructor can set the saved limit again.
    TAddressSpaceLimit()
    {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        const std::optional<std::size_t> mapped = MappedBytes();
        if (!mapped || getrlimit(RLIMIT_AS, &saved) != 0)
            return;
        const rlim_t size = static_cast<rlim_t>(*mapped) + Margin;
        const rlimit lowered{std::min(size, saved.rlim_cur), saved.rlim_max};
        // The destructor restores the saved limit only if this lowering succeeded. If the
        // measurement or getrlimit fails, nothing is changed.
        limited = setrlimit(RLIMIT_AS, &lowered) == 0;
#endif
    }
    ~TAddressSpaceLimit()
    {
        if (limited)
            setrlimit(RLIMIT_AS, &saved);
    }
    TAddressSpaceLimit(const TAddressSpaceLimit&) = delete;
    TAddressSpaceLimit& operator=(const TAddressSpaceLimit&) = delete;

private:
    // Far more than reading a whole sheet's column takes.
    static constexpr rlim_t Margin = rlim_t{1} << 30;
    rlimit saved{};
    bool limited = false;
};

TEST_F(TCommandsTest, RangesBeyondTheSheetAreRefusedUnread)
{
    constexpr int SheetRows = 1048576;
    struct TCase {
        std::string Range;
        bool Read;
    };
    // The host answers rows past its sheet's last as they are written; the sheet's own last row
    // still counts.
    const TCase cases[] = {
        {"$A$1:$A$2000000", false},
        {"$A$1048577:$A$1048581", false},
        {"$A$1048572:$A$1048576", true},
    };
    const TAddressSpaceLimit limit;
    for (int version : {12, 15}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::to_string(version) + " " + c.Range);
            TXlHost& host = Open(version);
            FakeServer().Calls.clear();
            Column(host.ActiveSheet(), 0, 0, Numbers(5, 1.0));
            // Rows SheetRows-5..SheetRows-1 zero-based are A1048572:A1048576. So the third case,
            // ending on the sheet's last row, finds five numbers.
            Column(host.ActiveSheet(), 0, SheetRows - 5, Numbers(5, 1.0));
            // The second answer cancels the form that a refusal shows again.
            Answers({"1<*/>1<*/>1<*/>" + c.Range + "<*/>", "0<*/>1<*/>1<*/><*/>"});
            host.CoercedAreas.clear();
            EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
            EXPECT_EQ(FitCalls(), c.Read ? std::vector<std::string>{"CmdFit 1 1 5 null"} : std::vector<std::string>{});
            EXPECT_EQ(Messages(), c.Read ? std::vector<std::string>{}
                                         : std::vector<std::string>{
                                               "Sample data: Please specify a single-column rectangular range of cells."});
            // A refusal shows the form again, and no row of the answer was asked for.
            EXPECT_EQ(host.UdfCalls.size(), c.Read ? 1u : 2u);
            // A refused range is turned down before any cell of it is coerced.
            EXPECT_EQ(host.CoercedAreas.empty(), !c.Read);
        }
    }
}

TEST_F(TCommandsTest, EveryFormOfAReferenceReadsTheSameCells)
{
    struct TCase {
        int Version;
        std::string Range;
        TColumnCells Read;
    };
    // Expected cell blocks as column, first row and last row. An empty TColumnCells means the
    // range is refused.
    const TColumnCells small{EdgeColumn, 0, LastRowBefore12};
    const TColumnCells large{EdgeColumn, 0, LastRowFrom12};
    const TColumnCells none;
    const TColumnCells firstTenOfA{0, 0, 9};
    const TColumnCells firstFive{EdgeColumn, 0, 4};
    const TColumnCells longName{EdgeColumn, 0, 19999};
    // The texts are in A1 style on every version. A whole row is never one column, and a column or
    // row past the sheet's last is refused unread. A defined name keeps its rows whatever its
    // letters.
    const TCase cases[] = {
        {11, "C:C", small},
        {11, "Sheet1!c:c", small},
        {11, "Sheet1!$C:$C", small},
        {11, "$C$1:$C$65536", small},
        {11, "IV:IV", {LastColumnBefore12, 0, LastRowBefore12}},
        {11, "Sheet1!C65532:C65536", {EdgeColumn, LastRowBefore12 - 4, LastRowBefore12}},
        {11, "1:1", none},
        {11, "IW1", none},
        {11, "IW1:IW5", none},
        {11, "C65537", none},
        {11, "Sheet1!C65532:C65537", none},
        {11, "'Sheet1'!C:C", small},
        {11, "Data", firstTenOfA},
        {11, "Cost", firstFive},
        {11, "C1C", longName},
        {11, "C", firstTenOfA},
        {11, "Sheet1!Local", firstFive},
        {12, "XFD:XFD", {LastColumnFrom12, 0, LastRowFrom12}},
        {12, "$1:$1", none},
        {12, "XFE1:XFE10", none},
        {12, "Data", firstTenOfA},
        {12, "RC", firstTenOfA},
        {15, "C:C", large},
        {15, "Sheet1!C1:C5", {EdgeColumn, 0, 4}},
        {15, "C16383:C16387", {EdgeColumn, 16382, 16386}},
        {15, "Sheet1!$XFD$1:$XFD$5", {LastColumnFrom12, 0, 4}},
        {15, "Sheet1!XFE:XFE", none},
        {15, "C1048577", none},
        {15, "Data", firstTenOfA},
        {15, "C1C", longName},
        {15, "R", firstTenOfA},
        {15, "Sheet1!Local", firstFive},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Version) + " " + c.Range);
        TXlHost& host = Open(c.Version);
        FakeServer().Calls.clear();
        FakeServer().FitSample.clear();
        // Each case gets a freshly opened host, cleared server records, filled edge cells and the
        // defined names, so no case sees another's reads.
        FillEdges(host.ActiveSheet());
        DefineEdgeNames(host);
        Answers({"1<*/>1<*/>1<*/>" + c.Range + "<*/>", "0<*/>1<*/>1<*/><*/>"});
        host.CoercedAreas.clear();
        EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
        // Compares the cells actually coerced, not just the values sent, so a refused text must
        // read nothing.
        EXPECT_EQ(CellsRead(host.CoercedAreas), c.Read);
        if (c.Read == none) {
            EXPECT_TRUE(FitCalls().empty());
            EXPECT_EQ(Messages(),
                      std::vector<std::string>{"Sample data: Please specify a single-column rectangular range of cells."});
        } else {
            EXPECT_EQ(FitCalls().size(), 1u);
            // The fitted sample must equal the numbers held in exactly the expected cells.
            EXPECT_EQ(FakeServer().FitSample, NumbersIn(host.ActiveSheet(), c.Read));
            EXPECT_TRUE(Messages().empty());
        }
    }
}

// The add-in has no windows: without the server its messages are the host's information alerts.
TEST_F(TCommandsTest, WithoutTheServerMessagesGoToTheHostsAlert)
{
    RegisterClasses(false, true);
    TXlHost& host = Open();
    host.RunCommand("qvCmdFit");
    // Without the server the form failure goes to the host's alert, recorded with a "|2" suffix.
    EXPECT_EQ(host.Alerts, std::vector<std::string>{
                               "Error displaying the Input Data dialog box. Please contact support@halcyra.com.|2"});
}

// ---------------------------------------------------------------------------------------------
// Server-backed worksheet functions

using TServerFunctionsTest = TCommandsTest;

TEST_F(TServerFunctionsTest, DistFunctionsPassCodeTextAndPoint)
{
    // The fake answers code*1000 + x and fails only for code 8. For example DistPdf reaches code
    // 14 at 0.5, giving 14000.5.
    FakeServer().DistFunc = [](int code, const std::string&, double x, double* result) {
        *result = code * 1000 + x;
        return code == 8 ? E_INVALIDARG : S_OK;
    };
    TXlHost& host = Open();
    const THostValue normal = THostValue::String("Normal(1; 0)");
    // Functions without a point argument pass 0 as x.
    const std::vector<std::tuple<std::string, std::vector<THostValue>, int, double>> cases = {
        {"DistPdf", {normal, THostValue::Number(0.5)}, 14, 0.5},
        {"DistCumHaz", {normal, THostValue::Number(2)}, 18, 2},
        {"DistInv", {normal, THostValue::Number(0.25)}, 19, 0.25},
        {"DistMode", {normal}, 13, 0},
        {"DistKurt", {normal}, 9, 0},
        {"DistRand", {normal}, 20, 0},
    };
    for (const auto& [name, args, code, x] : cases) {
        const std::size_t before = FakeServer().Calls.size();
        const THostValue answer = host.Call(name, args);
        ASSERT_EQ(answer.Type, xltypeNum) << name;
        EXPECT_EQ(answer.Num, code * 1000 + x) << name;
        std::ostringstream call;
        call << "DistFunc " << code << " Normal(1; 0) " << x;
        EXPECT_EQ(CallsFrom(before), std::vector<std::string>{call.str()});
    }
    // This check relies on DistSkew being sent the one code the fake refuses. The failed HRESULT
    // becomes #VALUE!.
    EXPECT_TRUE(IsValueError(host.Call("DistSkew", {normal})));
}

// A number that is not finite is no result, even where the server answers it as one.
TEST_F(TServerFunctionsTest, ANumberThatIsNotFiniteGivesValueError)
{
    FakeServer().DistFunc = [](int code, const std::string&, double, double* result) {
        *result = code == 6 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        return S_OK;
    };
    TXlHost& host = Open();
    EXPECT_TRUE(IsValueError(host.Call("DistVar", {THostValue::String("Uniform(-1e308; 1)")})));
    EXPECT_TRUE(
        IsValueError(host.Call("DistInv", {THostValue::String("Normal(1e308; 0)"), THostValue::Number(1e-308)})));
}

TEST_F(TServerFunctionsTest, DistFunctionsWithoutTheServerAnswerValueError)
{
    RegisterClasses(false, true);
    TXlHost& host = Open();
    for (const char* name : {"DistPdf", "DistMean", "DistRand"}) {
        // Calls the exported symbol directly through its XLOPER signature. The text is a writable
        // array because the parameter is char*.
        auto* f = reinterpret_cast<XLOPER* (*)(char*, double)>(host.Symbol(name));
        char text[] = "Normal(1; 0)";
        EXPECT_TRUE(IsValueError(FromXLOPER(f(text, 0.5)))) << name;
    }
}

THostValue Cells(std::vector<THostValue> values)
{
    const int rows = static_cast<int>(values.size());
    // A single column: one row per value.
    return THostValue::Multi(rows, 1, std::move(values));
}

TEST_F(TServerFunctionsTest, DistFitChecksItsInputsAndAnswersTheServersText)
{
    TXlHost& host = Open();
    const THostValue name = THostValue::String("Normal");
    std::vector<THostValue> five = Numbers(5, 1.0);
    // Inserting a text, an empty cell and a boolean at index 2 gives 1,2,t,empty,true,3,4,5. Only
    // the five numbers count.
    five.insert(five.begin() + 2, {THostValue::String("t"), THostValue(), THostValue::Boolean(true)});
    const THostValue data = Cells(five);
    std::vector<THostValue> fourValues = Numbers(4, 1.0);
    // The text "5" is not counted, leaving four values and the at-least-five message.
    fourValues.push_back(THostValue::String("5"));
    const THostValue four = Cells(fourValues);
    struct TCase {
        std::vector<THostValue> Args;
        std::string Answer;
    };
    // Only the first two cases reach the server, so there are two DistFit calls and LastOptions
    // comes from the second. The rest are refused by the add-in itself.
    const std::vector<TCase> cases = {
        {{name, data, THostValue::Missing()}, "Normal(1; 2)"},
        {{name, data, THostValue::String("sigma=1")}, "Normal(1; 2)"},
        {{name, four, THostValue::Missing()}, "Data sample must contain at least five values."},
        {{name, THostValue::Number(3), THostValue::Missing()}, "Invalid input data."},
        {{name, THostValue::Missing(), THostValue::Missing()}, "Invalid input data."},
        {{name, data, THostValue::Number(1)}, "Invalid options."},
        {{name, data, THostValue::Boolean(true)}, "Invalid options."},
    };
    for (const TCase& c : cases) {
        THostApplication::Current().AlertHistory.clear();
        const THostValue answer = host.Call("DistFit", c.Args);
        EXPECT_EQ(answer.Text, c.Answer);
        EXPECT_EQ(THostApplication::Current().AlertHistory, (std::vector<bool>{false, true}));
    }
    EXPECT_EQ(FakeServer().LastOptions, "sigma=1");
    EXPECT_EQ(FakeServer().FitSample, (std::vector<double>{1, 2, 3, 4, 5}));
    std::vector<std::string> fits;
    for (const std::string& call : FakeServer().Calls)
        if (call.rfind("DistFit", 0) == 0)
            fits.push_back(call);
    EXPECT_EQ(fits, (std::vector<std::string>{"DistFit Normal 5", "DistFit Normal 5"}));
}

TEST_F(TServerFunctionsTest, DistFitCutsLongTextsAndTakesLargeRanges)
{
    // Both texts exceed the limit, and each is cut to its first 254 characters on its way in or
    // out.
    FakeServer().DistFitAnswer = std::string(300, 'a');
    TXlHost& host = Open();
    const THostValue answer =
        host.Call("DistFit", {THostValue::String(std::string(255, 'n')), Cells(Numbers(20001, 0.0)), THostValue::Missing()});
    EXPECT_EQ(answer.Text, std::string(254, 'a'));
    EXPECT_EQ(FakeServer().Calls.back(), "DistFit " + std::string(254, 'n') + " 20001");
    EXPECT_EQ(FakeServer().FitSample.size(), 20001u);
    // Numbers(20001, 0.0) runs from 0 to 20000, and all of them are passed.
    EXPECT_EQ(FakeServer().FitSample.back(), 20000.0);
}

TEST_F(TServerFunctionsTest, FailedFitIsAnErrorValueNotAText)
{
    TXlHost& host = Open();
    const std::vector<THostValue> args = {THostValue::String("Normal"), Cells(Numbers(6, 1.0)), THostValue::Missing()};
    // A failing server result is #VALUE!, and so is a successful one with an empty answer text.
    FakeServer().DistFitResult = E_FAIL;
    EXPECT_TRUE(IsValueError(host.Call("DistFit", args)));
    FakeServer().DistFitResult = S_OK;
    FakeServer().DistFitAnswer.clear();
    EXPECT_TRUE(IsValueError(host.Call("DistFit", args)));

    RegisterClasses(false, true);
    TXlHost& without = Open();
    auto* fit = reinterpret_cast<XLOPER* (*)(char*, XLOPER12*, XLOPER*)>(without.Symbol("DistFit"));
    char text[256] = "Normal";
    XLOPER12 data;
    // The XLOPER12 argument is filled by the helper and released with FreeHostXLOPER12 after the
    // call.
    ToXLOPER12(Cells(Numbers(6, 1.0)), data);
    XLOPER missing{};
    missing.xltype = xltypeMissing;
    EXPECT_TRUE(IsValueError(FromXLOPER(fit(text, &data, &missing))));
    FreeHostXLOPER12(data);
}

}  // namespace
