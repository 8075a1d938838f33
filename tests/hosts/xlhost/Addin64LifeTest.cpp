// The 64-bit add-in's life in the host: opening, registration of its functions and menu,
// the add-in manager's name, the language texts and closing.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/hosts/ExportedNames.h"
#include "tests/hosts/xlhost/Addin64Test.h"

namespace {

using TLifeTest = TAddin64Test;

// Registrations whose macro-type operand is "1" are worksheet functions, while commands carry "2".
// qvGetValue is excluded so that only the server's functions remain.
std::vector<const TRegistrationEntry*> WorksheetFunctions(const TXlHost& host)
{
    std::vector<const TRegistrationEntry*> functions;
    for (const TRegistrationEntry& entry : host.Registrations)
        if (entry.Text(5) == "1" && entry.FunctionText() != "qvGetValue")
            functions.push_back(&entry);
    return functions;
}

// Parameterised over host versions 12 and 15.
class TRegistrationTest : public TAddin64Test, public testing::WithParamInterface<int> {};

TEST_P(TRegistrationTest, RegistersTheServersFunctionsWithTypesAndCategories)
{
    TXlHost& host = Open(GetParam());
    const auto functions = WorksheetFunctions(host);
    // The category counts below add up to this total: 219 + 156 + 58 = 433.
    ASSERT_EQ(functions.size(), 433u);

    std::map<std::string, int> perCategory;
    for (const TRegistrationEntry* entry : functions) {
        ++perCategory[entry->Text(6)];
        // Every registered function is an export of the add-in, registered under its own name.
        EXPECT_NE(host.Symbol(entry->Procedure()), nullptr) << entry->Procedure();
        // Each function is registered under the same name as the procedure it points to.
        EXPECT_EQ(entry->Procedure(), entry->FunctionText());
    }
    EXPECT_EQ(perCategory["QuorvaneXL (Functions)"], 7 + 57 * 2 + 49 * 2);
    EXPECT_EQ(perCategory["QuorvaneXL (Statistics)"], 6 + 50 * 3);
    EXPECT_EQ(perCategory["QuorvaneXL (Random Numbers)"], 1 + 57);

    // Each Rand type ends with "!", which in the host's type text marks the function volatile, so
    // it is recalculated and draws again.
    const std::map<std::string, std::string> types = {
        {"DistFit", "RFQR"},        {"DistPdf", "RFB"},        {"DistInv", "RFB"},  {"DistMode", "RF"},
        {"DistRand", "RF!"},        {"BetaPdf", "RBBBBB"},     {"BetaRand", "RBBBB!"}, {"BernoulliMean", "RB"},
        {"PhasedBiWeibPdf", "RBBBBBBB"}, {"PhasedBiWeibRand", "RBBBBBB!"}};
    for (const auto& [name, type] : types) {
        const TRegistrationEntry* entry = host.FindRegistration(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->TypeText(), type) << name;
    }
    // Survival and cumulative hazard functions of the families are exported, never registered.
    EXPECT_EQ(host.FindRegistration("BetaSurv"), nullptr);
    EXPECT_EQ(host.FindRegistration("BetaCHaz"), nullptr);
    EXPECT_NE(host.Symbol("BetaSurv"), nullptr);
    EXPECT_NE(host.Symbol("BetaCHaz"), nullptr);
}

TEST_P(TRegistrationTest, PassesArgumentNamesHelpTextsAndHelpTopic)
{
    TXlHost& host = Open(GetParam());
    // The help file is expected beside the add-in's DLL.
    const std::string helpFile = (std::filesystem::path(QV_ADDIN64_PATH).parent_path() / "Quorvane.chm").string();

    const TRegistrationEntry* pdf = host.FindRegistration("DistPdf");
    ASSERT_NE(pdf, nullptr);
    // Operand 4 carries the comma-separated argument names.
    EXPECT_EQ(pdf->Text(4), "dist, x");
    // Help texts start at operand 10: two arguments plus one trailing empty text make 13 operands.
    ASSERT_EQ(pdf->Operands.size(), 13u);
    // The help topic is the file path, "!", and a topic id, here 0.
    EXPECT_EQ(pdf->Text(8), helpFile + "!0");
    EXPECT_EQ(pdf->Text(9), "about DistPdf");
    EXPECT_EQ(pdf->Text(10), "help dist");
    // The last argument help carries two trailing spaces.
    EXPECT_EQ(pdf->Text(11), "help x  ");
    EXPECT_EQ(pdf->Text(12), "");

    const TRegistrationEntry* beta = host.FindRegistration("BetaPdf");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->Text(4), "x, alpha1, alpha2, a, b");
    // BetaPdf uses the same help file with topic id 1008.
    EXPECT_EQ(beta->Text(8), helpFile + "!1008");

    // Seven arguments: seven help texts reach the host, the trailing empty one is dropped.
    const TRegistrationEntry* weib = host.FindRegistration("PhasedBiWeibPdf");
    ASSERT_NE(weib, nullptr);
    // Ten leading operands plus seven help texts with no empty one give 17.
    ASSERT_EQ(weib->Operands.size(), 17u);
    EXPECT_EQ(weib->Text(16), "help gamma2  ");
}

INSTANTIATE_TEST_SUITE_P(Versions, TRegistrationTest, testing::Values(12, 15));

// The add-in offers its host only the host's entry points, worksheet functions and commands.
TEST_F(TLifeTest, ExportsOnlyItsEntryPoints)
{
    TXlHost& host = TXlHost::Current();
    // The add-in is loaded but not opened, so only its export table is inspected.
    host.Reset(12);
    ASSERT_TRUE(host.Load(QV_ADDIN64_PATH));
    EXPECT_EQ(host.Symbol("qvSetDesktopShell"), nullptr);
    EXPECT_NE(host.Symbol("xlAutoOpen"), nullptr);
    // The entry points are C names; C++ names (type information, the standard library's
    // statics) and the linker's markers all begin with "_" and stay inside.
    const std::set<std::string> exported = ExportedNames(QV_ADDIN64_PATH);
    EXPECT_EQ(exported.count("BetaPdf"), 1u);
    // No exported name may begin with an underscore.
    for (const std::string& name : exported)
        EXPECT_NE(name.front(), '_') << name;
}

TEST_F(TLifeTest, RegistersCommandsAndGetValueAndBuildsOneMenu)
{
    TXlHost& host = Open();
    const TRegistrationEntry* getValue = host.FindRegistration("qvGetValue");
    ASSERT_NE(getValue, nullptr);
    // qvGetValue is registered with type "1F" and 11 operands.
    EXPECT_EQ(getValue->TypeText(), "1F");
    EXPECT_EQ(getValue->Operands.size(), 11u);
    for (const char* command : {"qvCmdFit", "qvCmdAssist", "qvCmdRand", "qvCmdOptionsFitting", "qvCmdOptionsGeneral",
                                "qvCmdHelpContents", "qvCmdHelpSupport", "qvCmdHelpVisitSite", "qvCmdHelpAbout"}) {
        const TRegistrationEntry* entry = host.FindRegistration(command);
        ASSERT_NE(entry, nullptr) << command;
        // Each command is registered with type "J", macro type "2" and 8 operands.
        EXPECT_EQ(entry->TypeText(), "J");
        EXPECT_EQ(entry->Text(5), "2");
        EXPECT_EQ(entry->Operands.size(), 8u);
    }

    // A second open registers again but adds no second menu.
    EXPECT_EQ(host.AutoOpen(), 1);
    const std::vector<TMenuItem>& bar = host.MenuBars[10];
    ASSERT_EQ(bar.size(), 1u);
    const TMenuItem& menu = bar[0];
    EXPECT_EQ(menu.Text, "QuorvaneXL");
    std::vector<std::pair<std::string, std::string>> items;
    for (const TMenuItem& item : menu.Items)
        items.emplace_back(item.Text, item.Command);
    // Separators are "-" with no command, and the Options and Help entries carry none because they
    // are submenus.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Fit Distributions...", "qvCmdFit"}, {"-", ""}, {"Tessaly...", "qvCmdAssist"},
        {"Random Numbers...", "qvCmdRand"},   {"-", ""}, {"Options", ""}, {"Help", ""}};
    EXPECT_EQ(items, expected);
    std::vector<std::string> help;
    // Items[6] is the Help submenu.
    for (const TMenuItem& item : menu.Items[6].Items)
        help.push_back(item.Text + "=" + item.Command);
    EXPECT_EQ(help, (std::vector<std::string>{"Contents=qvCmdHelpContents", "-=", "Support=qvCmdHelpSupport",
                                              "Visit Web Site=qvCmdHelpVisitSite", "-=", "About...=qvCmdHelpAbout"}));
}

TEST_F(TLifeTest, WithoutEitherObjectOpensWithCommandsAndMenuOnly)
{
    // Neither class is registered, so no server function reaches the host, but commands,
    // qvGetValue and the menu still do.
    RegisterClasses(false, false);
    TXlHost& host = Open();
    EXPECT_TRUE(WorksheetFunctions(host).empty());
    EXPECT_NE(host.FindRegistration("qvGetValue"), nullptr);
    EXPECT_NE(host.FindRegistration("qvCmdHelpAbout"), nullptr);
    EXPECT_EQ(host.MenuBars[10].size(), 1u);
    // The derived labels are the colon alone; other texts are empty.
    EXPECT_EQ(host.Call("qvGetValue", {THostValue::String("X_VAL")}).Text, ":");
    EXPECT_EQ(host.Call("qvGetValue", {THostValue::String("SAMPLE_DATA")}).Text, "");
    EXPECT_TRUE(IsValueError(CallExport(host, "NormalCdf", {0.0, 1.0, 0.0})));
}

TEST_F(TLifeTest, ServerTextsAreNeverFormatsAndMenuTextsAreClamped)
{
    // A server text with several placeholders tests that it is not passed to a printf-style
    // formatter.
    FakeServer().Texts["Common/X_VALUES"] = "%s %d%n%s values";
    FakeServer().Texts["fMain_Menu/TOOLS_RAND"] = std::string(300, 'r');
    TXlHost& host = Open();
    // Only the first placeholder takes the label; the rest stays as the server wrote it.
    EXPECT_EQ(host.Call("qvGetValue", {THostValue::String("X_VAL")}).Text, "X %d%n%s values:");
    EXPECT_EQ(host.Call("qvGetValue", {THostValue::String("COUNT_VAL")}).Text, "Count %d%n%s values:");
    ASSERT_EQ(host.MenuBars[10].size(), 1u);
    // Item 3 is the random-numbers entry; its 300-character text is cut to 255.
    EXPECT_EQ(host.MenuBars[10][0].Items[3].Text, std::string(255, 'r'));
}

TEST_F(TLifeTest, CountsThatDoNotFitTheHelpListOrTheArraysAreNotRegistered)
{
    // Starts from the normal function list, then spoils four Beta entries in different ways so
    // that each must be refused.
    FakeServer().FunctionInfo = [](int index, int code, TFakeFunctionInfo& info) {
        if (!ListedFunction(index, code, info))
            return false;
        if (info.Name == "BetaPdf")
            info.Count = 40;  // more than the list and the arrays hold
        if (info.Name == "BetaCdf")
            info.ArgHelps.resize(2);  // fewer help texts than arguments
        if (info.Name == "BetaHaz")
            info.NoArrays = true;
        if (info.Name == "BetaInv")
            info.Result = E_FAIL;
        return true;
    };
    TXlHost& host = Open(12);
    for (const char* refused : {"BetaPdf", "BetaCdf", "BetaHaz", "BetaInv"})
        EXPECT_EQ(host.FindRegistration(refused), nullptr) << refused;
    // Exactly the four refused functions are missing: 433 − 4 = 429.
    EXPECT_EQ(WorksheetFunctions(host).size(), 429u);
}

TEST_F(TLifeTest, OpenPassesSeparatorAndHelpPathAndCloseFinalisesTheServer)
{
    TXlHost::Current().Reset(15);
    TXlHost::Current().DecimalSeparator = ",";
    TXlHost& host = TXlHost::Current();
    host.Unload();
    ASSERT_TRUE(host.Load(QV_ADDIN64_PATH));
    host.DecimalSeparator = ",";
    ASSERT_EQ(host.AutoOpen(), 1);
    const std::string helpFile = (std::filesystem::path(QV_ADDIN64_PATH).parent_path() / "Quorvane.chm").string();
    // The first two server calls on open pass the host's decimal separator and then the help file
    // path.
    const std::vector<std::string> open(FakeServer().Calls.begin(), FakeServer().Calls.begin() + 2);
    EXPECT_EQ(open, (std::vector<std::string>{"SetDecimalSeparator ,", "SetHelpFName " + helpFile}));
    EXPECT_EQ(host.Call("qvGetValue", {THostValue::String("HELP_FNAME")}).Text, helpFile);
    // While open, the add-in holds one server object and one reference to the host application.
    EXPECT_EQ(FakeServer().Objects, 1);
    EXPECT_EQ(THostApplication::Current().References, 1);

    const std::size_t before = FakeServer().Calls.size();
    EXPECT_EQ(host.AutoClose(), 1);
    // Closing makes exactly one server call, Finalize, and releases both the object and the
    // reference.
    EXPECT_EQ(CallsFrom(before), std::vector<std::string>{"Finalize"});
    EXPECT_EQ(FakeServer().Objects, 0);
    EXPECT_EQ(THostApplication::Current().References, 0);
    // Opened again, the add-in makes its objects anew.
    EXPECT_EQ(host.AutoOpen(), 1);
    EXPECT_EQ(FakeServer().Objects, 1);
}

TEST_F(TLifeTest, AddInManagerAnswersTheNameForOneOnly)
{
    TXlHost& host = Open();
    // A number, an integer and the string "1" all count as 1 and return the add-in's name.
    for (const THostValue& one : {THostValue::Number(1), THostValue::Integer(1), THostValue::String("1")}) {
        const THostValue name = host.AddInManagerInfo(one);
        ASSERT_EQ(name.Type, xltypeStr);
        EXPECT_EQ(name.Text, "QuorvaneXL Add-In (64-bit)");
    }
    // Any other value, including a missing one, answers #VALUE!.
    for (const THostValue& other : {THostValue::Number(2), THostValue::String("abc"), THostValue::Missing()})
        EXPECT_TRUE(IsValueError(host.AddInManagerInfo(other)));
}

TEST_F(TLifeTest, GetValueAnswersKnownKeysExactly)
{
    TXlHost& host = Open();
    // Keys match exactly and case matters: "ok" and unknown keys give an empty text.
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"OK", "OK"},
        {"ok", ""},
        {"CANCEL", "Cancel"},
        {"X_VAL", "X values:"},
        {"DENSITY_VAL", "Density values:"},
        {"SAMPLE_DATA", "Sample data:"},
        {"unknown", ""}};
    for (const auto& [key, answer] : answers)
        EXPECT_EQ(host.Call("qvGetValue", {THostValue::String(key)}).Text, answer) << key;
}

}  // namespace
