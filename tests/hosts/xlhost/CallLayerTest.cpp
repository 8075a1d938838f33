// The add-in's call layer, texts and event handler, run in the host's process against its
// callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "addin32/Addin.h"
#include "addin32/AddinWindows.h"
#include "addin32/WorksheetFunctions.h"
#include "distributions/DistFactory.h"
#include "hosted/DistSpec.h"
#include "hosted/ExcelCall.h"
#include "platform/xll/XlFramework.h"
#include "services/LangDef.h"
#include "services/Shell.h"
#include "tests/hosts/xlhost/XlHost.h"

// These add-in entry points are declared here so the tests can call the commands and the open
// handler directly, without going through the host.
extern "C" int xlAutoOpen();
extern "C" int qvCmdHelpContents();
extern "C" int qvCmdHelpSupport();
extern "C" int qvCmdHelpVisitSite();

namespace {

// Returns the one process-wide host, so a reference kept by a test sees every later FreshHost
// call. The host is unloaded before the reset, and the framework is initialised after it, so each
// test starts from the host's reset state at the given version.
TXlHost& FreshHost(int version)
{
    TXlHost& host = TXlHost::Current();
    host.Unload();
    host.Reset(version);
    InitFramework();
    return host;
}

TEST(CallLayer, VersionComesFromTheWorkspaceWithTheCallbackVersionAsFallback)
{
    TXlHost& host = FreshHost(15);
    // The callback version carries the major version in its high byte: 12 * 256 = 3072, which the
    // fallback below reads back as 12.
    host.CallVersion = 12 * 256;
    // While the workspace answers, its version of 15 wins over the callback's 12.
    EXPECT_EQ(excelVersion(), 15);
    host.RefuseWorkspace = true;
    EXPECT_EQ(excelVersion(), 12);
    // Both version queries must free what the host handed them.
    EXPECT_EQ(host.OutstandingAllocations(), 0u);

    // Row limits by version: 11 gives 65536 rows, while 12 and 15 both give 1048576.
    for (const auto& [version, rows] : {std::pair{11, 65536}, {12, 1048576}, {15, 1048576}}) {
        FreshHost(version);
        EXPECT_EQ(excelMaxRows(), rows) << version;
    }
}

TEST(CallLayer, CallsConvertOperandsBeforeVersion12AndPassThemOnFrom12)
{
    // Runs on both sides of the version 12 boundary. Below 12 the operands are converted to the
    // narrow form before the call; from 12 on they are passed as they are. The result text must be
    // the same either way.
    for (int version : {11, 12}) {
        SCOPED_TRACE(version);
        TXlHost& host = FreshHost(version);
        XLOPER12 reference{};
        reference.xltype = xltypeSRef;
        reference.val.sref.count = 1;
        // Zero-based rows 2 to 101 in column 1 read as B3:B102 in the text below.
        reference.val.sref.ref = XLREF12{2, 101, 1, 1};
        XLOPER12 text{};
        ASSERT_EQ(excelCall(xlfReftext, &text, 2, &reference, TempBool12(true)), xlretSuccess);
        EXPECT_EQ(TextOf(text), "Sheet1!$B$3:$B$102");
        excelFree(&text);
        EXPECT_EQ(host.OutstandingAllocations(), 0u);
    }
}

TEST(CallLayer, AnOperandThatCannotBeConvertedCallsNothing)
{
    TXlHost& host = FreshHost(11);
    XLOPER12 result{};
    result.xltype = xltypeNum;
    result.val.num = 7;
    // Only the calls logged after this point belong to the failed call.
    const std::size_t calls = host.CallLog.size();
    // More than a byte-counted text holds.
    const std::u16string longText(300, u'a');
    // Below version 12 the 300-character text must be narrowed, and it cannot fit. The call fails,
    // and the result keeps its earlier value of 7.
    EXPECT_EQ(excelCall(xlfTextref, &result, 1, TempStr12(longText)), xlretFailed);
    EXPECT_EQ(result.xltype, xltypeNum);
    EXPECT_EQ(result.val.num, 7);
    // Only the version query reached the host.
    for (std::size_t i = calls; i < host.CallLog.size(); ++i)
        EXPECT_NE(host.CallLog[i], xlfTextref);
}

TEST(CallLayer, MissingInputs)
{
    // The narrow and wide checks must agree. Only a null pointer, a missing value or nil counts as
    // missing; a number, text or error does not.
    XLOPER values[5] = {};
    values[0].xltype = xltypeMissing;
    values[1].xltype = xltypeNil;
    values[2].xltype = xltypeNum;
    values[3].xltype = xltypeStr;
    values[4].xltype = xltypeErr;
    const bool expected[] = {true, true, false, false, false};
    EXPECT_TRUE(excelInputMissing(static_cast<const XLOPER*>(nullptr)));
    EXPECT_TRUE(excelInputMissing(static_cast<const XLOPER12*>(nullptr)));
    for (int i = 0; i < 5; ++i) {
        XLOPER12 wide{};
        wide.xltype = values[i].xltype;
        EXPECT_EQ(excelInputMissing(&values[i]), expected[i]) << i;
        EXPECT_EQ(excelInputMissing(&wide), expected[i]) << i;
    }
}

TEST(CallLayer, ByteCountedTextsCountTheirZeroAndAreCutOnWholeCharacters)
{
    // The length byte counts the closing zero as well: "abc" gets a count of 4 and takes 5 bytes
    // in all.
    EXPECT_EQ(AStringToPascal("abc"), std::string("\x04" "abc\0", 5));
    // 200 two-byte characters: 254 bytes hold 127 of them.
    std::string accents;
    // 200 two-byte characters make 400 bytes. At most 254 bytes fit, which is 127 whole
    // characters. The count is 255 (254 bytes plus the zero), and the size is 256.
    for (int i = 0; i < 200; ++i)
        accents += "\xC3\xA9";
    const std::string pascal = AStringToPascal(accents);
    EXPECT_EQ(static_cast<unsigned char>(pascal[0]), 255);
    EXPECT_EQ(pascal.size(), 256u);
    EXPECT_EQ(pascal.substr(1, 254), accents.substr(0, 254));
    // After the one-byte prefix, a 127th whole character would need 255 bytes. The cut stops at
    // "a" plus 126 characters, which is 253 bytes, so the count is 254.
    const std::string odd = "a" + accents;
    EXPECT_EQ(static_cast<unsigned char>(AStringToPascal(odd)[0]), 254);
    // The converted text keeps its closing zero.
    EXPECT_EQ(pascalToAString(pascal.data()), accents.substr(0, 254) + '\0');

    // TempStr counts no zero and allows 255 bytes. For odd that is "a" plus 127 characters,
    // exactly 255 bytes. For accents it is 127 characters, or 254 bytes, since a 128th character
    // would need 256.
    const XLOPER* temp = TempStr(odd);
    EXPECT_EQ(static_cast<unsigned char>(temp->val.str[0]), 255);
    EXPECT_EQ(TextOf(*TempStr(accents)).size(), 254u);
    // Releases the temporary texts made by TempStr and TempStr12 above.
    FreeAllTempMemory();

    // A count of 200 (199 characters plus the zero), so the whole copy is 201 bytes: the count
    // byte, the characters and the zero.
    const std::string source = AStringToPascal(std::string(199, 'x'));
    char* copy = nullptr;
    copyPascalString(&copy, source.data());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, source.data(), 201), 0);
    copyPascalString(&copy, AStringToPascal("ab").data());
    EXPECT_EQ(std::string(copy, 3), std::string("\x03" "ab", 3));
    // The copy belongs to the caller and is released with delete[].
    delete[] copy;
}

TEST(CallLayer, OperandConversionKeepsValuesAndRefusesWhatDoesNotFit)
{
    XLOPER12 items[3] = {};
    items[0].xltype = xltypeNum;
    items[0].val.num = 2.5;
    items[1] = *TempStr12(u"\u00e9t\u00e9");
    items[2].xltype = xltypeErr;
    items[2].val.err = xlerrNA;
    XLOPER12 multi{};
    multi.xltype = xltypeMulti;
    multi.val.array.lparray = items;
    multi.val.array.rows = 3;
    multi.val.array.columns = 1;
    XLOPER narrow{};
    // A 3-by-1 array taken to the narrow form and back keeps its number, its text and its error
    // value.
    ASSERT_TRUE(XLOper12ToXLOper(&multi, &narrow));
    XLOPER12 back{};
    ASSERT_TRUE(XLOperToXLOper12(&narrow, &back));
    EXPECT_EQ(back.val.array.rows, 3);
    EXPECT_EQ(back.val.array.lparray[0].val.num, 2.5);
    // TextOf gives the text in the same multi-byte form used in the byte-counted test above.
    EXPECT_EQ(TextOf(back.val.array.lparray[1]), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(back.val.array.lparray[2].val.err, xlerrNA);
    FreeXLOperT(&narrow);
    FreeXLOper12T(&back);

    XLOPER12 bigRow{};
    bigRow.xltype = xltypeSRef;
    // Row 70000 lies beyond the 65536 rows a narrow reference can address, so the conversion is
    // refused.
    bigRow.val.sref.ref = XLREF12{70000, 70000, 0, 0};
    EXPECT_FALSE(XLOper12ToXLOper(&bigRow, &narrow));
    FreeAllTempMemory();
}

TEST(HostWindow, TitleAndAbortKey)
{
    TXlHost& host = FreshHost(12);
    std::string title;
    ASSERT_TRUE(GetHostWindowTitle(host.MainWindow, title));
    EXPECT_EQ(title, "Spreadsheet");
    const std::string longTitle = "Book1 - " + std::string(1000, 'x') + " - 40%";
    // A title of over 1000 characters must come back whole.
    ASSERT_TRUE(SetHostWindowTitle(host.MainWindow, longTitle));
    ASSERT_TRUE(GetHostWindowTitle(host.MainWindow, title));
    EXPECT_EQ(title, longTitle);
    // Only the host's main window answers, so a different handle fails.
    EXPECT_FALSE(SetHostWindowTitle(host.MainWindow + 1, "other"));

    host.AbortPending = true;
    XLOPER pending{};
    ASSERT_EQ(Excel(xlAbort, &pending, 0), xlretSuccess);
    EXPECT_EQ(pending.xltype, xltypeBool);
    EXPECT_EQ(pending.val.xbool, 1);
    // The break stays pending until it is cleared.
    ASSERT_EQ(Excel(xlAbort, &pending, 1, TempBool(false)), xlretSuccess);
    EXPECT_EQ(pending.val.xbool, 1);
    ASSERT_EQ(Excel(xlAbort, &pending, 0), xlretSuccess);
    EXPECT_EQ(pending.val.xbool, 0);
}

TEST(HostWorkbook, ReferenceTextsCoercionAndSettingCells)
{
    TXlHost& host = FreshHost(12);
    // The host's reference texts use these letters for row and column. "Z2S2:Z4S2" is rows 2 to 4
    // of column 2, which gives zero-based rows 1 to 3. A plain "B2" is not valid in this style and
    // comes back as an error value.
    host.RowLetter = "Z";
    host.ColumnLetter = "S";
    XLOPER12 reference{};
    ASSERT_EQ(excelCall(xlfTextref, &reference, 2, TempStr12(u"Z2S2:Z4S2"), TempBool12(false)), xlretSuccess);
    ASSERT_EQ(reference.xltype, xltypeSRef);
    EXPECT_EQ(reference.val.sref.ref.rwFirst, 1);
    EXPECT_EQ(reference.val.sref.ref.rwLast, 3);
    XLOPER12 text{};
    ASSERT_EQ(excelCall(xlfReftext, &text, 2, &reference, TempBool12(true)), xlretSuccess);
    EXPECT_EQ(TextOf(text), "Sheet1!$B$2:$B$4");
    excelFree(&text);
    XLOPER12 bad{};
    ASSERT_EQ(excelCall(xlfTextref, &bad, 2, TempStr12(u"B2"), TempBool12(false)), xlretSuccess);
    EXPECT_EQ(bad.xltype, xltypeErr);

    // Values set into the sheet come back through a coercion of the range to an array.
    XLOPER12 sheet{};
    // The sheet id arrives inside a reference and must match the active sheet's id.
    ASSERT_EQ(excelCall(xlSheetId, &sheet, 0), xlretSuccess);
    ASSERT_EQ(sheet.xltype, xltypeRef);
    EXPECT_EQ(sheet.val.mref.idSheet, host.ActiveSheet().Id);
    excelFree(&sheet);
    XLOPER12 items[3] = {*TempNum12(1.5), *TempNum12(2.5), *TempNum12(3.5)};
    XLOPER12 column{};
    column.xltype = xltypeMulti;
    column.val.array.lparray = items;
    column.val.array.rows = 3;
    column.val.array.columns = 1;
    // xlSet writes the column into the referenced cells without a result. The coercion that
    // follows reads them back as an array.
    ASSERT_EQ(excelCall(xlSet, nullptr, 2, &reference, &column), xlretSuccess);
    XLOPER12 values{};
    ASSERT_EQ(excelCall(xlCoerce, &values, 2, &reference, TempInt12(static_cast<int>(xltypeMulti))), xlretSuccess);
    ASSERT_EQ(values.xltype, xltypeMulti);
    ASSERT_EQ(values.val.array.rows, 3);
    EXPECT_EQ(values.val.array.lparray[2].val.num, 3.5);
    excelFree(&values);
    excelFree(&reference);

    // A new worksheet becomes the active one; a chart sheet reports its kind.
    ASSERT_EQ(excelCall(xlcInsertSheet, nullptr, 1, TempNum12(1)), xlretSuccess);
    EXPECT_EQ(host.ActiveSheet().Name, "Sheet2");
    // Sets the sheet kind directly, so the document query below must report it.
    host.ActiveSheet().Kind = 2;
    XLOPER12 kind{};
    ASSERT_EQ(excelCall(xlfGetDocument, &kind, 1, TempNum12(3)), xlretSuccess);
    EXPECT_EQ(kind.val.num, 2);
    // Every result the host handed out was freed above with excelFree.
    EXPECT_EQ(host.OutstandingAllocations(), 0u);
}

// A fake set of add-in windows. The test flips the two visibility flags, and Calls records each
// enabling request in order.
class TVisibleWindows : public TAddinWindows {
public:
    bool RandomVisible = false;
    bool FitVisible = false;
    std::vector<std::string> Calls;
    bool RandomNumbersVisible() override { return RandomVisible; }
    bool FitWindowVisible() override { return FitVisible; }
    void EnableRandomNumbers(bool enable) override { Calls.push_back(enable ? "random on" : "random off"); }
    void EnableFitWindows(bool enable) override { Calls.push_back(enable ? "fit on" : "fit off"); }
};

// With no dialog visible, enabling toggles the host's input. With the fit window visible, only
// "fit off" is sent. Once the random-numbers dialog is visible as well, it takes the request
// ("random on"), the fit window gets nothing, and host input is left untouched.
TEST(EventHandler, EnablingGoesToTheVisibleDialogOrElseTheHostsInput)
{
    TXlHost& host = FreshHost(12);
    TVisibleWindows windows;
    SetAddinWindows(&windows);
    eventHandler.SetEnabled(false);
    EXPECT_TRUE(host.InputDisabled);
    eventHandler.SetEnabled(true);
    EXPECT_FALSE(host.InputDisabled);
    windows.FitVisible = true;
    eventHandler.SetEnabled(false);
    windows.RandomVisible = true;
    eventHandler.SetEnabled(true);
    EXPECT_EQ(windows.Calls, (std::vector<std::string>{"fit off", "random on"}));
    EXPECT_FALSE(host.InputDisabled);
    // Cleared so that later tests never reach this stack object.
    SetAddinWindows(nullptr);
}

// Records every page, document and message it is given. ShowHelpPage always reports success.
class TRecordedShell : public TDesktopShell {
public:
    std::vector<std::string> Pages, Documents, Messages;
    void ShowMessage(const std::string& text, TMessageType, int) override { Messages.push_back(text); }
    void OpenDocument(const std::string& target) override { Documents.push_back(target); }
    bool ShowHelpPage(const std::string& page, const std::string&) override
    {
        Pages.push_back(page);
        return true;
    }
};

TEST(EventHandler, HelpPagesLieInTheHelpFolderBesideTheHelpFileAndWebTextsGoToTheirViewer)
{
    const char* const codes[] = {"en"};
    // The English texts supply the support URL and the help-file error used below.
    LangDef.LoadFromResources(codes, ProgramResources);
    applyLang();
    const auto folder = std::filesystem::temp_directory_path() / "qv_xll_help";
    const auto help = folder / "help";
    std::filesystem::create_directories(help / "html/analyses/distributions");
    std::ofstream(help / "html/analyses/distributions/beta.html") << "<html></html>";
    std::ofstream(help / "html/support.html") << "<html></html>";
    TRecordedShell shell;
    SetDesktopShell(&shell);
    // Pages are looked up in the "help" folder beside this file, which itself does not need to
    // exist.
    eventHandler.HelpFile = (folder / "Quorvane.chm").string();

    eventHandler.ShowDistHelp(8);
    EXPECT_EQ(AddinTexts.UrlSupport, "/html/support.html");
    EXPECT_EQ(qvCmdHelpSupport(), 0);
    EXPECT_EQ(shell.Pages, (std::vector<std::string>{(help / "html/analyses/distributions/beta.html").string(),
                                                     (help / "html/support.html").string()}));
    // A missing page is told in a warning.
    EXPECT_EQ(qvCmdHelpContents(), 0);
    EXPECT_EQ(shell.Messages, std::vector<std::string>{AddinTexts.ErrHelpFile});
    // Without this check, the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(AddinTexts.ErrHelpFile.empty());
    AddinTexts.UrlHome = "https://www.example.org/";
    // A web address goes to OpenDocument, not to the help-page viewer.
    EXPECT_EQ(qvCmdHelpVisitSite(), 0);
    EXPECT_EQ(shell.Documents, std::vector<std::string>{"https://www.example.org/"});

    SetDesktopShell(nullptr);
    LangDef.Clear();
    std::filesystem::remove_all(folder);
}

TEST(Lifecycle, OpenTakesTheHostsDecimalSeparatorAndColumnLetter)
{
    TXlHost& host = FreshHost(12);
    host.DecimalSeparator = ",";
    host.RowLetter = "Z";
    host.ColumnLetter = "S";
    // Opening reads the host's decimal separator and column letter and returns 1.
    EXPECT_EQ(xlAutoOpen(), 1);
    EXPECT_EQ(AddinDecimalSeparator, ',');
    EXPECT_EQ(columnLetter, "S");
    EXPECT_TRUE(isExcel12);
    // Without the international settings the column letter is the English one and the separator
    // stays as it was.
    FreshHost(11).RefuseWorkspace = true;
    EXPECT_EQ(xlAutoOpen(), 1);
    EXPECT_EQ(columnLetter, "C");
    EXPECT_EQ(AddinDecimalSeparator, ',');
    EXPECT_FALSE(isExcel12);
    // Restores the separator for the tests that follow.
    AddinDecimalSeparator = '.';
}

TEST(Statistics, SupportedFunctionsFollowTheFamilyAtItsParameters)
{
    struct TCase {
        const char* Code;
        int StatCode;
        bool Supported;
    };
    // Families without a mean, the Poisson family without an inverse or hazard (though it does
    // have random numbers), and the count, 0 and fit codes must all be reported as unsupported.
    const TCase cases[] = {
        {"Cauchy", scMean, false},     {"Levy", scMean, false},      {"JohnsonSB", scMean, false},
        {"PhasedBiExp", scMean, false}, {"PhasedBiWeib", scMean, false}, {"GenLogistic", scMean, false},
        {"Normal", scMean, true},      {"Normal", fkInv, true},      {"Poisson", fkInv, false},
        {"Poisson", fkHaz, false},     {"Poisson", fkRand, true},    {"Normal", scCount, false},
        {"Normal", 0, false},          {"Normal", fkFit, false},
    };
    for (const TCase& c : cases) {
        auto dist = CreateDistByCode(c.Code);
        ASSERT_NE(dist, nullptr) << c.Code;
        dist->SetDefaults();
        EXPECT_EQ(SupportsFunction(*dist, c.StatCode), c.Supported) << c.Code << " " << c.StatCode;
    }
    // A mean that is undefined at these parameters is still a function the family has.
    auto student = CreateDistByCode("Student");
    const double one[] = {1};
    ASSERT_TRUE(student->SetParams(one));
    EXPECT_TRUE(SupportsFunction(*student, scMean));
    auto logistic = CreateDistByCode("GenLogistic");
    const double zeroK[] = {0, 1, 0};
    ASSERT_TRUE(logistic->SetParams(zeroK));
    EXPECT_TRUE(SupportsFunction(*logistic, scMean));
}

}  // namespace
