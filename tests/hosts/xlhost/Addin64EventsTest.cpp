// The 64-bit add-in's sink of the server's events, with well-formed and malformed arguments.
#include "services/LangDef.h"
#include "services/Settings.h"
#include "tests/hosts/xlhost/Addin64Test.h"

namespace {

class TEventsTest : public TAddin64Test {
protected:
    // Opens the add-in and runs a command, which connects the sink.
    TXlHost& Connect(int version = 15)
    {
        // Tests never fire an event before this returns, since running the command is what
        // connects the sink.
        TXlHost& host = Open(version);
        host.RunCommand("qvCmdHelpAbout");
        return host;
    }

    // Wraps a caller-owned int as a by-reference VT_I4 so the sink can write its answer back into
    // it. The pointer must stay valid until Fire returns, and the VARIANT owns nothing, so it
    // needs no clearing.
    static VARIANT IntRef(std::int32_t* value)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BYREF | VT_I4;
        v.plVal = value;
        return v;
    }

    // By-value VT_I4. Anything the sink writes lands in its own copy, which the by-value check in
    // the first test relies on.
    static VARIANT Int(std::int32_t value)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        return v;
    }

    // Stores the array pointer without copying it, and sets the announced element type
    // independently of the array's real one. This is how the malformed test announces an integer
    // array as doubles. The caller keeps ownership and destroys the array after the event.
    static VARIANT Array(SAFEARRAY* array, VARTYPE type)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | type;
        v.parray = array;
        return v;
    }

    // Builds a zero-based vector of count doubles counting up from start, so Doubles(10, 1.0)
    // holds 1 through 10. SafeArrayPutElement takes the index by address, which is why i is a
    // LONG. The caller must SafeArrayDestroy the result.
    static SAFEARRAY* Doubles(int count, double start)
    {
        SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
        for (LONG i = 0; i < count; ++i) {
            const double value = start + i;
            SafeArrayPutElement(array, &i, &value);
        }
        return array;
    }

    // Tests that check the outcome through the sheet or through referenced ints ignore this
    // result. Only the info test asserts it.
    static bool Fire(DISPID id, const std::vector<VARIANT>& args) { return FakeServer().Fire(id, args); }

    // Cells is keyed by (row, column), so at.second is the column. Only numeric cells are
    // collected, in the order Cells iterates. The tests compare that order against values written
    // top-down.
    static std::vector<double> ColumnValues(const TSheet& sheet, int column)
    {
        std::vector<double> values;
        for (const auto& [at, value] : sheet.Cells)
            if (at.second == column && value.Type == xltypeNum)
                values.push_back(value.Num);
        return values;
    }
};

TEST_F(TEventsTest, RandomDataInfoAnswersSheetKindAndRowLimit)
{
    // The row limit expected below is 1048576 for this host version, whatever the sheet kind.
    TXlHost& host = Connect(12);
    // Each pair is a sheet kind and the expected first answer: kinds 1 and 3 answer 1, kind 2
    // answers 0. Both ints start at -1 so a missing write shows up.
    for (const auto& [kind, canTake] : std::vector<std::pair<int, int>>{{1, 1}, {2, 0}, {3, 1}}) {
        host.ActiveSheet().Kind = kind;
        std::int32_t take = -1, rows = -1;
        ASSERT_TRUE(Fire(QuorvaneOnGetRandomDataInfo, {IntRef(&take), IntRef(&rows)}));
        EXPECT_EQ(take, canTake) << kind;
        EXPECT_EQ(rows, 1048576);
    }
    // Answers passed by value stay in the sink's copy; a short list is left alone.
    VARIANT byValue[] = {Int(7), Int(7)};
    // The sink's writes to its copies cannot reach byValue, so both entries stay 7.
    Fire(QuorvaneOnGetRandomDataInfo, {byValue[0], byValue[1]});
    EXPECT_EQ(byValue[0].lVal, 7);
    std::int32_t untouched = -1;
    // With only one argument instead of two, the sink must not write at all, so -1 survives.
    Fire(QuorvaneOnGetRandomDataInfo, {IntRef(&untouched)});
    EXPECT_EQ(untouched, -1);
}

TEST_F(TEventsTest, RandomDataGoesDownFromTheSelection)
{
    TXlHost& host = Connect();
    // XLREF12 is rwFirst, rwLast, colFirst, colLast: rows 4–6, columns 2–3. Only the top-left cell
    // counts. Ten values fill rows 4 through 13 in column 2, however large the selection is.
    host.Selection = THostValue::Reference(0, XLREF12{4, 6, 2, 3});
    SAFEARRAY* values = Doubles(10, 1.0);
    // Destination 1 writes into the active sheet at the selection. The new-sheet test below uses 2
    // instead.
    Fire(QuorvaneOnSetRandomData, {Int(1), Array(values, VT_R8)});
    // Destroyed right after the event, so the sink must have finished with the array by the time
    // Fire returns.
    SafeArrayDestroy(values);
    EXPECT_EQ(ColumnValues(host.ActiveSheet(), 2), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(host.ActiveSheet().Cells.begin()->first, (std::pair<int, int>{4, 2}));
}

TEST_F(TEventsTest, RandomDataIsCutAtTheLastRowAndSaysHowManyWereDropped)
{
    TXlHost& host = Connect(12);
    // The last row index is 1048575. Starting at 1048569, rows 1048569–1048575 take 7 values, and
    // the remaining 3 of the 10 are dropped.
    host.Selection = THostValue::Reference(0, XLREF12{1048569, 1048569, 0, 0});
    SAFEARRAY* values = Doubles(10, 1.0);
    Fire(QuorvaneOnSetRandomData, {Int(1), Array(values, VT_R8)});
    SafeArrayDestroy(values);
    EXPECT_EQ(ColumnValues(host.ActiveSheet(), 0), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(host.ActiveSheet().Cells.rbegin()->first.first, 1048575);
    // The dropped count is reported to the server as a MessageInfo call, which is the last call
    // the fake server records.
    EXPECT_EQ(FakeServer().Calls.back(),
              "MessageInfo 3 values did not fit between the start cell and the last row of the sheet and were left out. 0");

    // The message follows the user's language.
    ASSERT_TRUE(RegWriteString(LanguageSettingsKey, LanguageSettingsValue, "de"));
    // The same 10 values overflow by 3 again, so only the language of the text changes.
    values = Doubles(10, 1.0);
    Fire(QuorvaneOnSetRandomData, {Int(1), Array(values, VT_R8)});
    SafeArrayDestroy(values);
    // English is restored before checking, so the singular case below and later tests see English
    // texts.
    ASSERT_TRUE(RegWriteString(LanguageSettingsKey, LanguageSettingsValue, "en"));
    EXPECT_EQ(FakeServer().Calls.back(), "MessageInfo 3 Werte passten nicht zwischen die Startzelle und die letzte "
                                         "Zeile des Blattes und wurden weggelassen. 0");

    // One value is named in the singular.
    values = Doubles(8, 1.0);
    // Eight values from the same start leave 7 written and 1 dropped, which picks the singular
    // wording.
    Fire(QuorvaneOnSetRandomData, {Int(1), Array(values, VT_R8)});
    SafeArrayDestroy(values);
    EXPECT_EQ(FakeServer().Calls.back(),
              "MessageInfo 1 value did not fit between the start cell and the last row of the sheet and was left out. 0");
}

TEST_F(TEventsTest, RandomDataForANewSheetStartsAtItsFirstCell)
{
    TXlHost& host = Connect();
    // The sheet Id taken now shows below that destination 2 made a different sheet active.
    const std::uintptr_t before = host.ActiveSheet().Id;
    // This selection must be ignored: on the new sheet the values start at row 0, column 0.
    host.Selection = THostValue::Reference(0, XLREF12{4, 4, 2, 2});
    SAFEARRAY* values = Doubles(3, 1.0);
    Fire(QuorvaneOnSetRandomData, {Int(2), Array(values, VT_R8)});
    SafeArrayDestroy(values);
    EXPECT_NE(host.ActiveSheet().Id, before);
    EXPECT_EQ(ColumnValues(host.ActiveSheet(), 0), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(host.ActiveSheet().Cells.begin()->first, (std::pair<int, int>{0, 0}));
}

TEST_F(TEventsTest, MalformedRandomDataWritesNothing)
{
    TXlHost& host = Connect();
    // Each bound is {cElements, lLbound}, giving a 2-by-3 two-dimensional array of doubles.
    const SAFEARRAYBOUND bounds[] = {{2, 0}, {3, 0}};
    SAFEARRAY* square = SafeArrayCreate(VT_R8, 2, bounds);
    SAFEARRAY* integers = SafeArrayCreateVector(VT_I4, 0, 4);
    SAFEARRAY* values = Doubles(4, 1.0);
    // A VT_BSTR destination with a null string stands in for a destination that is not a number.
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = nullptr;
    const std::vector<std::vector<VARIANT>> calls = {
        {Int(1), Array(square, VT_R8)},           // two dimensions
        {Int(1), Array(integers, VT_R8)},         // integers announced as doubles
        {Int(1), Array(integers, VT_I4)},         // integers
        {Int(1)},                                 // the array left out
        {text, Array(values, VT_R8)},             // a destination that is no number
        {Int(1), Array(values, VT_R8), Int(1)},   // one argument too many
        {Int(1), Int(5)},                         // a number where the array belongs
    };
    // Fire results are not checked; the only requirement is that none of these calls writes a
    // cell.
    for (const auto& args : calls)
        Fire(QuorvaneOnSetRandomData, args);
    SafeArrayDestroy(square);
    SafeArrayDestroy(integers);
    SafeArrayDestroy(values);
    EXPECT_TRUE(host.ActiveSheet().Cells.empty());
}

TEST_F(TEventsTest, EnablingAndTheCancelPoll)
{
    // VT_BOOL uses 0 for false and -1 for true.
    TXlHost& host = Connect();
    VARIANT off;
    VariantInit(&off);
    off.vt = VT_BOOL;
    off.boolVal = 0;
    Fire(QuorvaneOnSetEnabled, {off});
    EXPECT_TRUE(host.InputDisabled);
    // Copying off keeps vt as VT_BOOL, so only boolVal has to change.
    VARIANT on = off;
    on.boolVal = -1;
    Fire(QuorvaneOnSetEnabled, {on});
    EXPECT_FALSE(host.InputDisabled);

    // Starts at -1 so the sink's answer of 0 is visible.
    std::int32_t canceled = -1;
    Fire(QuorvaneOnProgressCanceled, {IntRef(&canceled)});
    EXPECT_EQ(canceled, 0);
    // Marks an Esc as pending on the host, so the next poll answers 1.
    host.AbortPending = true;
    Fire(QuorvaneOnProgressCanceled, {IntRef(&canceled)});
    EXPECT_EQ(canceled, 1);
    // The Esc state stays for later polls.
    EXPECT_TRUE(host.AbortPending);

    // Progress and unknown events change nothing.
    const std::size_t calls = host.CallLog.size();
    // Only the host's CallLog size is compared: none of these ids may lead the sink to call into
    // the host.
    for (DISPID id : {4, 5, 6, 7, 9, 0, -1})
        Fire(id, {Int(1), Int(2)});
    EXPECT_EQ(host.CallLog.size(), calls);
}

}  // namespace
