// The add-in loaded into the spreadsheet stand-in: registration, menu, commands, worksheet
// functions and their threads, load and unload.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <thread>

#include "addin32/AddinWindows.h"
#include "addin32/FamilyTable.h"
#include "addin32/WorksheetFunctions.h"
#include "fitting/DistProxy.h"
#include "numerics/MersenneTwister.h"
#include "services/Settings.h"
#include "services/Shell.h"
#include "tests/common/Fixture.h"
#include "tests/hosts/ExportedNames.h"
#include "tests/hosts/OverflowCalls.h"
#include "tests/hosts/xlhost/XlHost.h"

namespace {

// Marks a failed engine answer in EngineValue, and serves as an invalid argument in the error
// cases.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Messages, help and web pages go nowhere: the add-in's own shell would show boxes and browsers.
class TQuietShell final : public TDesktopShell {
public:
    // Every message text the add-in shows. The list is shared by all tests, so a test that checks
    // it clears it first.
    std::vector<std::string> Messages;
    void ShowMessage(const std::string& text, TMessageType, int) override { Messages.push_back(text); }
    void OpenDocument(const std::string&) override {}
    // Reports that no help page was shown.
    bool ShowHelpPage(const std::string&, const std::string&) override { return false; }
};

// One instance for the whole process; OpenHost hands its address to each loaded add-in.
TQuietShell QuietShell;

// Unloads any previous add-in, resets the host to the version, and loads and opens the library at
// path. The quiet shell is installed only when the library exports qvSetDesktopShell, which the
// shipped build does not.
TXlHost& OpenHost(int version, const std::string& path = QV_ADDIN_PATH)
{
    TXlHost& host = TXlHost::Current();
    host.Unload();
    host.Reset(version);
    EXPECT_TRUE(host.Load(path));
    EXPECT_EQ(host.AutoOpen(), 1);
    if (void* install = host.Symbol("qvSetDesktopShell"))
        reinterpret_cast<void (*)(TDesktopShell*)>(install)(&QuietShell);
    return host;
}

std::vector<THostValue> Numbers(const std::vector<double>& values)
{
    std::vector<THostValue> out;
    for (double v : values)
        out.push_back(THostValue::Number(v));
    return out;
}

// Only #VALUE! counts here; other error codes give false.
bool IsValueError(const THostValue& v)
{
    return v.Type == xltypeErr && v.Err == xlerrValue;
}

// Calls an exported all-number function whether or not it is registered.
THostValue CallExported(const std::string& name, const std::vector<double>& args)
{
    // A name the library does not export answers #NAME? without a call.
    void* f = TXlHost::Current().Symbol(name);
    if (f == nullptr)
        return THostValue::Error(xlerrName);
    // Slots past the given arguments stay 0, so up to seven numbers fit and the callee sees zeros
    // for any it takes but was not given.
    double a[7] = {};
    for (std::size_t i = 0; i < args.size(); ++i)
        a[i] = args[i];
    using F7 = XLOPER* (*)(double, double, double, double, double, double, double);
    // Extra numbers in registers are ignored by a callee that takes fewer.
    return FromXLOPER(reinterpret_cast<F7>(f)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]));
}

void SeedAddin(unsigned seed)
{
    // qvSeedRandom exists only in the test build. A failed ASSERT here returns from this helper
    // only, not from the calling test.
    auto* seedRandom = reinterpret_cast<void (*)(unsigned)>(TXlHost::Current().Symbol("qvSeedRandom"));
    ASSERT_NE(seedRandom, nullptr);
    seedRandom(seed);
}

class AddinHost : public testing::Test {
protected:
    // Every test ends with the add-in closed and unloaded, whether or not the test unloaded it
    // itself.
    void TearDown() override
    {
        TXlHost& host = TXlHost::Current();
        host.AutoClose();
        host.Unload();
    }
};

// The shipped add-in offers its host only the host's entry points, worksheet functions and
// commands; the tests' entries are in its test build alone.
TEST_F(AddinHost, ShippedAddinExportsOnlyItsEntryPoints)
{
    // The test hooks must be missing from the shipped build while a worksheet function is present.
    TXlHost& host = OpenHost(12, QV_SHIPPED_ADDIN_PATH);
    for (const char* name : {"qvSeedRandom", "qvSetAddinWindows", "qvSetDesktopShell"})
        EXPECT_EQ(host.Symbol(name), nullptr) << name;
    EXPECT_NE(host.Symbol("DistFit"), nullptr);
    // The entry points are C names; C++ names (type information, the standard library's
    // statics) and the linker's markers all begin with "_" and stay inside.
    const std::set<std::string> exported = ExportedNames(QV_SHIPPED_ADDIN_PATH);
    EXPECT_EQ(exported.count("DistFit"), 1u);
    for (const std::string& name : exported)
        EXPECT_NE(name.front(), '_') << name;
}

// ----------------------------------------------------------------------------------------------
// Registration

struct TFamilyRow {
    // Family id from the fixture; the help topics of its functions end in 1000 plus this id.
    int Id;
    // Names is the family's comma-separated parameter list, and Kinds is a set code read by
    // KindsOf.
    std::string Code, Display, Names, Kinds;
};

std::vector<TFamilyRow> RegisteredFamilies()
{
    // Reads the fixture line by line. Empty lines and lines starting with '#' are skipped; the
    // rest split at ';' into id, code, display name, parameter names and kind set. A missing file
    // gives no rows, which the count check then catches; a non-numeric id makes std::stoi throw.
    std::ifstream in(std::string(QV_FIXTURE_DIR) + "/registered_families.txt");
    std::vector<TFamilyRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream fields(line);
        TFamilyRow row;
        std::string id;
        std::getline(fields, id, ';');
        row.Id = std::stoi(id);
        std::getline(fields, row.Code, ';');
        std::getline(fields, row.Display, ';');
        std::getline(fields, row.Names, ';');
        std::getline(fields, row.Kinds, ';');
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> KindsOf(const std::string& set)
{
    // Survival and cumulative hazard are in no set, so no family may register them. 'C' gives
    // eight kinds and 'C5' five; any other code gives the six without hazard and quantile.
    if (set == "C")
        return {"Pdf", "Cdf", "Haz", "Inv", "Rand", "Mean", "Var", "Stdev"};
    if (set == "C5")
        return {"Pdf", "Cdf", "Haz", "Inv", "Rand"};
    return {"Pdf", "Cdf", "Rand", "Mean", "Var", "Stdev"};
}

// Runs each registration check once for every host version listed in the instantiation below.
class RegistrationByVersion : public AddinHost, public testing::WithParamInterface<int> {};

TEST_P(RegistrationByVersion, RegistersEveryFamilyFunctionWithItsTexts)
{
    const int version = GetParam();
    TXlHost& host = OpenHost(version);
    // From version 12 on, type texts end in '$', the host's mark for thread-safe functions.
    const std::string safe = version >= 12 ? "$" : "";
    const std::vector<TFamilyRow> families = RegisteredFamilies();
    ASSERT_EQ(families.size(), 57u);

    int functions = 0;
    std::vector<std::string> commands;
    for (const TRegistrationEntry& entry : host.Registrations)
        (entry.Text(5) == "2" ? commands.push_back(entry.FunctionText()) : void(++functions));
    EXPECT_EQ(functions, 434);
    EXPECT_EQ(commands, (std::vector<std::string>{"qvCmdFit", "qvCmdAssist", "qvCmdRand", "qvCmdOptionsFitting",
                                                  "qvCmdOptionsGeneral", "qvCmdHelpContents", "qvCmdHelpSupport",
                                                  "qvCmdHelpVisitSite", "qvCmdHelpAbout"}));

    // Every kind is looked up for every family, so kinds outside a family's set are checked to be
    // absent too.
    static const std::vector<std::string> allKinds = {"Pdf", "Cdf", "Surv", "Haz", "CHaz",
                                                      "Inv", "Rand", "Mean", "Var", "Stdev"};
    for (const TFamilyRow& family : families) {
        SCOPED_TRACE(family.Code);
        const std::vector<std::string> kinds = KindsOf(family.Kinds);
        // One parameter more than the number of commas: 'alpha1, alpha2, a, b' for Beta gives 4.
        const int n = static_cast<int>(std::count(family.Names.begin(), family.Names.end(), ',')) + 1;
        for (const std::string& kind : allKinds) {
            const TRegistrationEntry* entry = host.FindRegistration(family.Code + kind);
            const bool expected = std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
            ASSERT_EQ(entry != nullptr, expected) << kind;
            if (entry == nullptr)
                continue;
            const bool point = kind == "Pdf" || kind == "Cdf" || kind == "Haz" || kind == "Inv";
            // One 'B' per double argument after the 'R' result. BetaPdf with its point has five,
            // giving 'RBBBBB$' from version 12; Rand also gets '!', the host's volatile mark.
            const std::string numbers(static_cast<std::size_t>(n + (point ? 1 : 0)), 'B');
            EXPECT_EQ(entry->Procedure(), family.Code + kind);
            EXPECT_EQ(entry->TypeText(), "R" + numbers + safe + (kind == "Rand" ? "!" : ""));
            // The argument text puts the point first: 'P' for the quantile and 'x' for the other
            // point kinds.
            EXPECT_EQ(entry->Text(4), (point ? (kind == "Inv" ? "P, " : "x, ") : "") + family.Names);
            EXPECT_EQ(entry->Text(5), "1");
            EXPECT_EQ(entry->Text(6), kind == "Rand" ? "QuorvaneXL (Random Numbers)"
                                      : point        ? "QuorvaneXL (Functions)"
                                                     : "QuorvaneXL (Statistics)");
            EXPECT_EQ(entry->Text(7), "");
            const std::string topic = entry->Text(8);
            // The topic is compared from its last '!' on, so the folder in front does not matter.
            EXPECT_EQ(topic.substr(topic.rfind('!')), "!" + std::to_string(family.Id + 1000));
            EXPECT_NE(entry->Text(9).find(family.Display + " distribution"), std::string::npos);
            const std::size_t helps = static_cast<std::size_t>(n + (point ? 1 : 0));
            // Ten fixed operands come before one help text per argument; BetaPdf has 10 + 5 = 15.
            ASSERT_EQ(entry->Operands.size(), 10 + helps);
            const std::string last = entry->Text(9 + helps);
            // The last argument help ends in exactly two spaces: its last two characters are
            // spaces, and the one before them is not.
            EXPECT_EQ(last.substr(last.size() - 2), "  ");
            EXPECT_NE(last.substr(0, last.size() - 2).back(), ' ');
        }
    }

    // The families whose location starts their support describe it as optional, and only they.
    const std::set<std::string> optional = {"Exp",         "Gamma",       "Lognormal", "Weibull", "ChiSqr", "Rayleigh",
                                            "Erlang",      "InvGaussian", "LogLogistic", "Frechet", "FatigueLife",
                                            "Burr",        "Dagum",       "GenGamma",  "Levy",    "Pearson5", "Pearson6"};
    for (const TFamilyRow& family : families) {
        const TRegistrationEntry* rand = host.FindRegistration(family.Code + "Rand");
        const std::string last = rand->Text(rand->Operands.size() - 1);
        // For Rand the last operand is the last parameter's help, since Rand takes no point. rfind
        // at position 0 tests the prefix.
        EXPECT_EQ(last.rfind("Optional ", 0) == 0, optional.count(family.Code) == 1) << family.Code << ": " << last;
    }

    const TRegistrationEntry* fit = host.FindRegistration("DistFit");
    ASSERT_NE(fit, nullptr);
    // From version 12, DistFit is registered under another procedure. Its type text has Q, the
    // XLOPER12 code, where older versions have P, the XLOPER code.
    EXPECT_EQ(fit->Procedure(), version >= 12 ? "DistFit12" : "DistFit");
    EXPECT_EQ(fit->TypeText(), version >= 12 ? "1FQR" : "1FPR");
    EXPECT_EQ(host.FindRegistration("DistPdf")->TypeText(), "RFB" + safe);
    EXPECT_EQ(host.FindRegistration("DistMode")->TypeText(), "RF" + safe);
    EXPECT_EQ(host.FindRegistration("DistRand")->TypeText(), "RF" + safe + "!");
    // qvGetValue carries no thread-safe mark in any version.
    EXPECT_EQ(host.FindRegistration("qvGetValue")->TypeText(), "1F");
}

INSTANTIATE_TEST_SUITE_P(HostVersions, RegistrationByVersion, testing::Values(11, 12, 15));

TEST_F(AddinHost, BetaPdfRowReadsAsTheFunctionWizardShowsIt)
{
    TXlHost& host = OpenHost(12);
    const TRegistrationEntry* beta = host.FindRegistration("BetaPdf");
    ASSERT_NE(beta, nullptr);
    std::vector<std::string> texts;
    // Collects every operand as text, so the whole row is compared at once: module path,
    // procedure, type text, function name, argument text, macro type, category, shortcut, help
    // topic, description, then one help per argument.
    for (std::size_t i = 0; i < beta->Operands.size(); ++i)
        texts.push_back(beta->Text(i));
    const std::string folder = std::filesystem::path(QV_ADDIN_PATH).parent_path().string();
    EXPECT_EQ(texts, (std::vector<std::string>{QV_ADDIN_PATH, "BetaPdf", "RBBBBB$", "BetaPdf",
                                               "x, alpha1, alpha2, a, b", "1", "QuorvaneXL (Functions)", "",
                                               folder + "/Quorvane.chm!1008",
                                               "Probability density function of the Beta distribution", "x",
                                               "Shape parameter #1", "Shape parameter #2", "Lower boundary parameter",
                                               "Upper boundary parameter  "}));
    const TRegistrationEntry* weibull = host.FindRegistration("WeibullPdf");
    // Weibull's location gamma is its fourth argument, so its help sits at index 10 + 3 = 13 and,
    // being last, carries the two spaces.
    EXPECT_EQ(weibull->Text(4), "x, alpha, beta, gamma");
    EXPECT_EQ(weibull->Text(13), "Optional location parameter  ");
    // Index 10 is the first argument help, which for the quantile is its probability.
    EXPECT_EQ(host.FindRegistration("WeibullInv")->Text(10), "Probability");
    // Argument names here differ only by case, n and N.
    EXPECT_EQ(host.FindRegistration("HypergeomPdf")->Text(4), "x, n, m, N");
}

TEST_F(AddinHost, GenericFunctionsCarryExamplesAndOneSpareArgumentHelp)
{
    TXlHost& host = OpenHost(15);
    const TRegistrationEntry* fit = host.FindRegistration("DistFit");
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->Text(4), "Distribution, Data, Options");
    EXPECT_EQ(fit->Text(8).substr(fit->Text(8).rfind('!')), "!10002");
    EXPECT_EQ(fit->Text(9), "Distribution Fitting. Example: DistFit(\"Weibull\"; A1:A50; \"gamma=0\")");
    // Fourteen operands are 10 fixed, three argument helps and one spare. The two trailing spaces
    // go on the last real help at index 12, not on the spare.
    ASSERT_EQ(fit->Operands.size(), 14u);
    EXPECT_EQ(fit->Text(10), "Example: \"Weibull\"");
    EXPECT_EQ(fit->Text(11), "Input Data. Example: A1:A50");
    EXPECT_EQ(fit->Text(12), "Distribution Fitting Options. Example: \"gamma=0\"  ");

    const TRegistrationEntry* pdf = host.FindRegistration("DistPdf");
    EXPECT_EQ(pdf->Text(9), "Probability Density Function. Example: DistPdf(\"Exp(1.5)\"; 0.7)");
    // DistPdf has 10 + 2 + 1 spare = 13 operands, so its last real help, x, is at index 11.
    EXPECT_EQ(pdf->Operands.size(), 13u);
    EXPECT_EQ(pdf->Text(11), "x  ");
    EXPECT_EQ(host.FindRegistration("DistInv")->Text(4), "Distribution, P");
    EXPECT_EQ(host.FindRegistration("DistMode")->Text(9), "Distribution Mode. Example: DistMode(\"Exp(1.5)\")");
    // DistMode has 10 + 1 + 1 spare = 12.
    EXPECT_EQ(host.FindRegistration("DistMode")->Operands.size(), 12u);
    EXPECT_EQ(host.FindRegistration("DistRand")->Text(6), "QuorvaneXL (Random Numbers)");

    const TRegistrationEntry* value = host.FindRegistration("qvGetValue");
    // qvGetValue has 10 + 1 operands and no spare; its category operand is a number rather than
    // text.
    ASSERT_EQ(value->Operands.size(), 11u);
    EXPECT_EQ(value->Text(4), "id");
    EXPECT_EQ(value->Operands[6].Type, xltypeNum);
    EXPECT_EQ(value->Operands[6].Num, 14);
}

TEST_F(AddinHost, OtherLanguagesDescribeFunctionsFromTheLanguageFile)
{
    QV_SKIP_UNLESS_FIRST_LOAD();
    // The add-in reads the language from this registry value. The test sets it, checks the
    // translated texts, and writes 'en' back at the end.
    const std::string key = "\\Software\\Halcyra\\Quorvane\\Common\\Interface";
    ASSERT_TRUE(RegWriteString(key, "Language", "de"));
    TXlHost& host = OpenHost(12);
    const TRegistrationEntry* weibull = host.FindRegistration("WeibullPdf");
    ASSERT_NE(weibull, nullptr);
    EXPECT_EQ(weibull->Text(9), "Weibull-Verteilung - Dichtefunktion");
    // The translated last help of WeibullPdf does not start with 'Optional'.
    EXPECT_EQ(weibull->Text(13).rfind("Optional", 0), std::string::npos);
    EXPECT_EQ(host.MenuBars[10][0].Items[6].Text, "Hilfe");
    // Unloads before reading the value back, so anything the add-in wrote while closing would show
    // up.
    host.Unload();
    // The add-in reads the desktop program's language and never writes it.
    std::string stored;
    ASSERT_TRUE(RegReadString(key, "Language", stored));
    EXPECT_EQ(stored, "de");
    ASSERT_TRUE(RegWriteString(key, "Language", "en"));
}

TEST_F(AddinHost, HelpTopicsOfADeepFolderAreCutToWhatAByteCountedTextHolds)
{
    // A module path of exactly 255 bytes, two-byte characters among them: the help topics behind
    // the folder are longer.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "qv_xll_deep";
    std::filesystem::remove_all(root);
    std::string folder = root.string();
    const std::string linkName = "/libQuorvaneXL.so";
    // Each added segment is 11 bytes and holds one two-byte character. The loop stops once the
    // folder is 225 to 235 bytes long, leaving room for 2 to 12 filler bytes.
    while (folder.size() + linkName.size() + 13 < 255)
        folder += "/\xC3\xA9tage-abc";
    // Pads the folder to 255 − 17 = 238 bytes, so the folder plus the 17-byte link name is exactly
    // 255.
    folder += "/" + std::string(255 - folder.size() - linkName.size() - 1, 'x');
    std::filesystem::create_directories(folder);
    const std::string link = folder + linkName;
    ASSERT_EQ(link.size(), 255u);
    std::filesystem::create_symlink(QV_ADDIN_PATH, link);
    TXlHost& host = OpenHost(12, link);
    for (const char* function : {"BetaPdf", "DistPdf"}) {
        const std::string topic = host.FindRegistration(function)->Text(8);
        // The full topic is the 238-byte folder plus an 18- or 19-byte suffix, 256 or 257 bytes in
        // all. The add-in must cut it to its first 255 bytes, losing one or two trailing digits.
        const std::string full = folder + "/Quorvane.chm!" + (function[0] == 'B' ? "1008" : "10002");
        EXPECT_EQ(topic, full.substr(0, 255)) << function;
    }
    // The add-in is unloaded before its link and folder are removed.
    host.Unload();
    std::filesystem::remove_all(root);
}

// ----------------------------------------------------------------------------------------------
// Menu, commands and the add-in manager

std::vector<std::string> Captions(const std::vector<TMenuItem>& items)
{
    std::vector<std::string> out;
    for (const TMenuItem& item : items)
        out.push_back(item.Text);
    return out;
}

TEST_F(AddinHost, MenuIsBuiltOnceWithItsPlaceholderRemoved)
{
    TXlHost& host = OpenHost(12);
    // Exactly one menu on the menu bar the add-in uses; separators appear as '-' items.
    ASSERT_EQ(host.MenuBars[10].size(), 1u);
    const TMenuItem& menu = host.MenuBars[10][0];
    EXPECT_EQ(menu.Text, "QuorvaneXL");
    EXPECT_EQ(Captions(menu.Items), (std::vector<std::string>{"Fit Distributions...", "-", "Tessaly...",
                                                              "Random Numbers...", "-", "Options", "Help"}));
    EXPECT_EQ(menu.Items[0].Command, "qvCmdFit");
    EXPECT_EQ(menu.Items[2].Command, "qvCmdAssist");
    EXPECT_EQ(menu.Items[3].Command, "qvCmdRand");
    EXPECT_EQ(Captions(menu.Items[5].Items), (std::vector<std::string>{"Fitting...", "General..."}));
    EXPECT_EQ(Captions(menu.Items[6].Items), (std::vector<std::string>{"Contents", "-", "Technical Support",
                                                                       "Visit Web Site", "-", "About..."}));
    EXPECT_EQ(menu.Items[6].Items[5].Command, "qvCmdHelpAbout");

    // A second AutoOpen registers every function again, doubling the list, but must not add a
    // second menu.
    const std::size_t registrations = host.Registrations.size();
    EXPECT_EQ(host.AutoOpen(), 1);
    EXPECT_EQ(host.MenuBars[10].size(), 1u);
    EXPECT_EQ(host.Registrations.size(), 2 * registrations);
    // The host counts no allocations left outstanding after both opens.
    EXPECT_EQ(host.OutstandingAllocations(), 0u);
}

// Records which windows the commands open. ShowGeneralOptions picks ';' and then answers
// GeneralOk, which stays false. ShowAbout throws, so its command must absorb the exception and
// still return 0.
class TRecordedWindows : public TAddinWindows {
public:
    std::vector<std::string> Calls;
    std::vector<std::intptr_t> Owners;
    bool GeneralOk = false;

    // Each window command that asks for an owner adds one entry.
    void SetOwner(std::intptr_t window) override { Owners.push_back(window); }
    void ShowViewer() override { Calls.push_back("viewer"); }
    void ShowRandomNumbers(TWorksheetOutput&) override { Calls.push_back("random"); }
    void ShowFittingOptions() override { Calls.push_back("fitting options"); }
    bool ShowGeneralOptions(TGeneralOptions& options) override
    {
        Calls.push_back("general options");
        options.SelectDelimiter(';');
        return GeneralOk;
    }
    void ShowAbout() override { throw std::runtime_error("a failing window"); }
    void CloseFitWindow() override { Calls.push_back("close fit"); }
};

void InstallWindows(TAddinWindows* windows)
{
    auto* install = reinterpret_cast<void (*)(TAddinWindows*)>(TXlHost::Current().Symbol("qvSetAddinWindows"));
    ASSERT_NE(install, nullptr);
    install(windows);
}

TEST_F(AddinHost, CommandsShowTheirWindowsAndSwallowFailures)
{
    // Both sides of version 12 are run, since owner handling differs between them.
    for (int version : {11, 12}) {
        SCOPED_TRACE(version);
        TXlHost& host = OpenHost(version);
        TRecordedWindows windows;
        InstallWindows(&windows);
        // The window the add-in should report as owner from version 12 on.
        host.MainWindow = 777;
        EXPECT_EQ(host.RunCommand("qvCmdAssist"), 0);
        EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
        EXPECT_EQ(host.RunCommand("qvCmdOptionsFitting"), 0);
        EXPECT_EQ(host.RunCommand("qvCmdOptionsGeneral"), 0);
        EXPECT_EQ(host.RunCommand("qvCmdHelpAbout"), 0);
        EXPECT_EQ(host.RunCommand("qvCmdHelpContents"), 0);
        EXPECT_EQ(host.RunCommand("qvCmdHelpSupport"), 0);
        // About throws and adds no call; the help commands add nothing to the list. AutoClose then
        // adds the final 'close fit'.
        EXPECT_EQ(host.AutoClose(), 1);
        EXPECT_EQ(windows.Calls, (std::vector<std::string>{"viewer", "random", "fitting options", "general options",
                                                           "close fit"}));
        // Before version 12 the owner found at attach stays; from 12 each window command asks.
        EXPECT_EQ(windows.Owners, version >= 12 ? std::vector<std::intptr_t>(5, 777) : std::vector<std::intptr_t>{});
        // Removes the windows object from the add-in before it goes out of scope at the end of
        // this round.
        InstallWindows(nullptr);
    }
}

TEST_F(AddinHost, AddInManagerAnswersTheNameOnlyForOne)
{
    TXlHost& host = OpenHost(12);
    // Both the number 1 and the text '1' ask for the name.
    for (const THostValue& one : {THostValue::Number(1), THostValue::String("1")}) {
        const THostValue name = host.AddInManagerInfo(one);
        ASSERT_EQ(name.Type, xltypeStr);
        // The count includes the terminating zero.
        EXPECT_EQ(name.Text, std::string("QuorvaneXL Add-In") + '\0');
    }
    // Any other request, including a missing one, answers #VALUE!.
    for (const THostValue& other : {THostValue::Number(2), THostValue::String("abc"), THostValue::Missing()})
        EXPECT_TRUE(IsValueError(host.AddInManagerInfo(other)));
}

// Records creation and destruction of the windows; Create answers false.
class TLifeWindows : public TAddinWindows {
public:
    std::vector<std::string> Calls;
    bool Create() override
    {
        Calls.push_back("create");
        return false;
    }
    void Destroy() override { Calls.push_back("destroy"); }
};

TEST_F(AddinHost, LoadsAndUnloadsTwiceInOneProcess)
{
    QV_SKIP_UNLESS_FIRST_LOAD();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TXlHost& host = TXlHost::Current();
        host.Reset(12);
        ASSERT_TRUE(host.Load(QV_ADDIN_PATH));
        TLifeWindows windows;
        InstallWindows(&windows);
        EXPECT_EQ(host.AutoOpen(), 1);
        // The second AutoOpen must not create the windows again: each round's list holds one
        // 'create'.
        EXPECT_EQ(host.AutoOpen(), 1);
        EXPECT_EQ(host.Call("NormalCdf", Numbers({0, 1, 0})).Num, 0.5);
        EXPECT_EQ(host.RunCommand("qvCmdAssist"), 0);
        EXPECT_EQ(host.AutoClose(), 1);
        host.Unload();
        EXPECT_FALSE(host.Loaded());
        // The library is gone, and it built and freed its windows once.
        EXPECT_EQ(dlopen(QV_ADDIN_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
        EXPECT_EQ(windows.Calls, (std::vector<std::string>{"create", "destroy"}));
        EXPECT_EQ(host.OutstandingAllocations(), 0u);
    }
}

TEST_F(AddinHost, LoadsAndUnloadsTwiceWithItsWindowsOpen)
{
    QV_SKIP_UNLESS_FIRST_LOAD();
    // This host is no Qt program: the add-in starts Qt for its windows. Qt cannot leave the
    // process again and keeps pointers into the add-in, so from then on an unload leaves both
    // in place, and the next load finds the add-in with its windows as it was.
    auto fit = [](TXlHost& host) {
        // Every call to the host hook answers with the range A1:A20, whatever its arguments.
        host.Udf = [](const std::vector<THostValue>&) -> std::optional<THostValue> {
            return THostValue::String("1<*/>1<*/>1<*/>A1:A20<*/>");
        };
        // Fills A1:A20 with 1 + i·(i%3 + 1), giving 1, 3, 7, 4, 9, and so on.
        for (int i = 0; i < 20; ++i)
            host.ActiveSheet().Cells[{i, 0}] = THostValue::Number(1.0 + i * (i % 3 + 1));
        return host.RunCommand("qvCmdFit");
    };
    const std::vector<std::string> closeFirst{"Please close the Fitting Results window."};
    QuietShell.Messages.clear();
    TXlHost& host = OpenHost(15);
    EXPECT_EQ(fit(host), 0);
    EXPECT_TRUE(QuietShell.Messages.empty());
    host.Unload();
    // After the unload, both the add-in and the Qt widgets library must still be mapped. Each
    // NOLOAD handle adds a reference, which dlclose gives back.
    for (const char* library : {QV_ADDIN_PATH, "libQt6Widgets.so.6"}) {
        void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr) << library;
        if (handle != nullptr)
            dlclose(handle);
    }

    TXlHost& again = OpenHost(15);
    // The results window of the first load is still open.
    EXPECT_EQ(fit(again), 0);
    // A fit while a results window is open shows only this message.
    EXPECT_EQ(QuietShell.Messages, closeFirst);
    // AutoClose closes the results window, after which a fit shows no message.
    EXPECT_EQ(again.AutoClose(), 1);
    QuietShell.Messages.clear();
    EXPECT_EQ(fit(again), 0);
    EXPECT_TRUE(QuietShell.Messages.empty());
    again.Unload();
    EXPECT_EQ(again.OutstandingAllocations(), 0u);
}

// ----------------------------------------------------------------------------------------------
// Worksheet functions

// The engine's answer for the same call, NaN for a failure.
double EngineValue(int id, TWsKind kind, double point, const std::vector<double>& params)
{
    // Mirrors the add-in's rules with NaN for a failure. A refused parameter set, a point outside
    // the support for every point kind but the quantile (whose point is a probability), a
    // non-finite result and any exception all give NaN.
    try {
        TDistProxy dist(id);
        if (!dist.Distribution().SetParams(params.data()))
            return NaN;
        if (WsKindHasPoint(kind) && kind != wkInv && !dist.InDomain(point))
            return NaN;
        double v = NaN;
        switch (kind) {
        case wkPdf: v = dist.Pdf(point); break;
        case wkCdf: v = dist.Cdf(point); break;
        case wkSurv: v = dist.Surv(point); break;
        case wkHaz: v = dist.Haz(point); break;
        case wkCHaz: v = dist.CumHaz(point); break;
        case wkInv: v = dist.Inv(point); break;
        // The statistics are requested by their kind's code.
        default: v = dist.GetStat(WsKindCode(kind)); break;
        }
        return std::isfinite(v) ? v : NaN;
    } catch (...) {
        return NaN;
    }
}

TEST_F(AddinHost, EveryExportedValueFunctionAnswersTheEnginesValue)
{
    OpenHost(12);
    for (const TWsFamily& family : WsFamilies) {
        // Default parameters of each family, checked against the table's code and parameter count.
        TDistProxy defaults(family.Id);
        defaults.Distribution().SetDefaults();
        ASSERT_EQ(defaults.GetShortName(), family.Code);
        ASSERT_EQ(defaults.GetParamCount(), family.ParamCount) << family.Code;
        std::vector<double> params;
        for (int i = 0; i < family.ParamCount; ++i)
            params.push_back(defaults.GetParam(i));
        // The 0.37 quantile gives a point inside the support for the point kinds; the quantile
        // itself is called with 0.37.
        const double x = defaults.Inv(0.37);
        for (int k = 0; k < WsKindCount; ++k) {
            const auto kind = static_cast<TWsKind>(k);
            const std::string name = std::string(family.Code) + WsKindSuffix(kind);
            // Rand is only checked to be exported. A kind the table does not export must have no
            // symbol at all.
            if (kind == wkRand || !WsFamilyExports(family, kind)) {
                EXPECT_EQ(TXlHost::Current().Symbol(name) != nullptr, kind == wkRand) << name;
                continue;
            }
            const double point = kind == wkInv ? 0.37 : x;
            std::vector<double> args = params;
            // The point goes in front of the parameters, as the exports take it.
            if (WsKindHasPoint(kind))
                args.insert(args.begin(), point);
            const THostValue answer = CallExported(name, args);
            const double expected = EngineValue(family.Id, kind, point, params);
            if (std::isnan(expected)) {
                EXPECT_TRUE(IsValueError(answer)) << name;
            } else {
                ASSERT_EQ(answer.Type, xltypeNum) << name;
                // Exact equality: the export and this direct call must reach the same engine
                // result.
                EXPECT_EQ(answer.Num, expected) << name;
            }
        }
    }
}

TEST_F(AddinHost, RegisteredFunctionsMatchReferenceValues)
{
    TXlHost& host = OpenHost(12);
    const FixtureTable table = LoadFixture("worksheet_values.csv");
    for (const auto& row : table.rows) {
        // Each row holds the id, the kind, the point, up to six parameters in columns 3 to 8, and
        // the reference value in column 9.
        const auto id = static_cast<int>(row[0]);
        const auto kind = static_cast<TWsKind>(row[1]);
        // Family ids start at 1, so id − 1 indexes the table.
        const TWsFamily& family = WsFamilies[id - 1];
        std::vector<double> args;
        if (WsKindHasPoint(kind))
            args.push_back(row[2]);
        for (int i = 0; i < family.ParamCount; ++i)
            args.push_back(row[3 + i]);
        const std::string name = std::string(family.Code) + WsKindSuffix(kind);
        // Survival and cumulative hazard are exported but not registered.
        const THostValue answer =
            host.FindRegistration(name) != nullptr ? host.Call(name, Numbers(args)) : CallExported(name, args);
        ASSERT_EQ(answer.Type, xltypeNum) << name;
        // The relative error must stay below 1e-12.
        EXPECT_LT(RelativeError(answer.Num, row[9]), 1e-12) << name;
    }
}

TEST_F(AddinHost, BadArgumentsAndPointsOutsideTheSupportGiveValueErrors)
{
    OpenHost(12);
    struct TCase {
        const char* Name;
        std::vector<double> Args;
    };
    // Each case must answer #VALUE!. The cases cover refused parameters, points outside the
    // support, probabilities outside [0, 1], statistics that do not exist, NaN or infinite input,
    // and zeros in place of left-out parameters.
    const TCase errors[] = {
        {"ExpCdf", {-1, 2}},           {"BetaCdf", {1.5, 2, 3, 0, 1}}, {"BetaPdf", {0.5, 2, 3}},
        {"ExpInv", {1, 2, 1}},         {"NormalInv", {0, 1, 0}},       {"NormalInv", {1, 1, 0}},
        {"NormalInv", {-0.1, 1, 0}},   {"NormalInv", {1.1, 1, 0}},     {"NormalHaz", {9, 1, 0}},
        {"NormalCHaz", {40, 1, 0}},    {"CauchyMean", {1, 0}},         {"LevyVar", {1, 0}},
        {"JohnsonSBStdev", {0.5, 2, 1, 0}}, {"StudentVar", {2}},       {"NormalPdf", {NaN, 1, 0}},
        {"NormalPdf", {0, NaN, 0}},    {"NormalPdf", {0, -1, 0}},      {"NormalCdf", {INFINITY, 1, 0}},
        {"GenLogisticMean", {0.5, 1, 0}}, {"BetaRand", {0, 1, 0, 1}},  {"WeibullInv", {NaN, 2, 1, 0}},
    };
    for (const TCase& c : errors)
        EXPECT_TRUE(IsValueError(CallExported(c.Name, c.Args))) << c.Name;

    // The ends of the quantile are the support's ends where they are finite.
    EXPECT_EQ(CallExported("ExpInv", {0, 2, 1}).Num, 1);
    EXPECT_EQ(CallExported("BetaInv", {0, 2, 3, 0.5, 1}).Num, 0.5);
    // Student's variance ν/(ν − 2) is 3/1 = 3 at ν = 3. At ν = 2 it does not exist, which the case
    // list above expects as an error.
    EXPECT_EQ(CallExported("StudentVar", {3}).Num, 3);
    EXPECT_EQ(CallExported("NormalCdf", {0, 1, 0}).Num, 0.5);
    EXPECT_EQ(CallExported("GenLogisticMean", {0, 1, 0}).Num, CallExported("LogisticMean", {1, 0}).Num);
    // Left-out arguments arrive as 0: the location of a lower-bounded family, or a failing value.
    EXPECT_EQ(TXlHost::Current().Call("ExpPdf", Numbers({1, 2})).Num, CallExported("ExpPdf", {1, 2, 0}).Num);
    // Whole-number parameters are floored.
    EXPECT_EQ(CallExported("ChiSqrPdf", {1, 2.7}).Num, CallExported("ChiSqrPdf", {1, 2}).Num);
    // 10.9 trials are floored to 10.
    EXPECT_EQ(CallExported("BinomialPdf", {3, 10.9, 0.5}).Num, CallExported("BinomialPdf", {3, 10, 0.5}).Num);
    // The second Weibull shape of the phased family follows from the others.
    EXPECT_EQ(CallExported("PhasedBiWeibPdf", {1.5, 2, 0, 1, 1, 1}).Num,
              CallExported("PhasedBiWeibPdf", {1.5, 2, 0, 1, 7, 1}).Num);
    // Discrete hazards and quantiles are exported although not registered.
    for (const char* name : {"PoissonHaz", "PoissonCHaz"})
        EXPECT_EQ(CallExported(name, {2, 2.5}).Type, xltypeNum) << name;
    // For a Poisson mean of 2.5, P(X ≤ 1) ≈ 0.287 and P(X ≤ 2) ≈ 0.544, so the smallest count
    // reaching 0.5 is 2.
    EXPECT_EQ(CallExported("PoissonInv", {0.5, 2.5}).Num, 2);
}

TEST_F(AddinHost, ResultsBeyondTheLargestNumberGiveValueErrors)
{
    OpenHost(12);
    for (const TOverflowCall& call : OverflowCalls) {
        // Only kinds the sheet exports are called.
        if (!SheetExportsKind(call.Code))
            continue;
        const std::string name = OverflowName(call, true);
        EXPECT_TRUE(IsValueError(CallExported(name, call.Args))) << name;
    }
}

std::vector<double> Draws(const std::string& name, const std::vector<double>& args, int count)
{
    // Each call takes a fresh draw from the add-in's generator, so count calls give count
    // successive draws.
    std::vector<double> out;
    for (int i = 0; i < count; ++i)
        out.push_back(TXlHost::Current().Call(name, Numbers(args)).Num);
    return out;
}

TEST_F(AddinHost, RandomFunctionsRepeatAfterASeedAndDrawWhatTheDensityDescribes)
{
    OpenHost(12);
    SeedAddin(77);
    const std::vector<double> first = Draws("BetaRand", {2, 3, 0, 1}, 5);
    SeedAddin(77);
    EXPECT_EQ(Draws("BetaRand", {2, 3, 0, 1}, 5), first);
    // The same draws as the engine's own distribution with that seed.
    SeedRandom(77);
    TDistProxy beta(8);
    const double params[] = {2, 3, 0, 1};
    ASSERT_TRUE(beta.Distribution().SetParams(params));
    for (double value : first)
        EXPECT_EQ(value, beta.Rand());

    // A refused parameter set draws nothing.
    SeedAddin(5);
    EXPECT_TRUE(IsValueError(TXlHost::Current().Call("BetaRand", Numbers({0, 1, 0, 1}))));
    // This draw after the refusal must equal the first valid draw after reseeding with 5, so the
    // refused call used no random numbers.
    const double afterRefusal = TXlHost::Current().Call("BetaRand", Numbers({2, 3, 0, 1})).Num;
    SeedAddin(5);
    EXPECT_EQ(TXlHost::Current().Call("BetaRand", Numbers({2, 3, 0, 1})).Num, afterRefusal);

    struct TRounded {
        const char* Name;
        std::vector<double> Fractional, Whole;
    };
    // Count parameters are floored before drawing. With the same seed, 20 draws with fractional
    // and with floored values must match; for example, 5.5, 7.2 and 20.9 act as 5, 7 and 20.
    const TRounded rounded[] = {
        {"ChiSqrRand", {2.5, 0}, {2, 0}},          {"StudentRand", {3.7}, {3}},
        {"ErlangRand", {2.6, 1.5, 0}, {2, 1.5, 0}}, {"FRand", {3.5, 6.2}, {3, 6}},
        {"NegBinomialRand", {3.9, 0.4}, {3, 0.4}}, {"BinomialRand", {10.9, 0.5}, {10, 0.5}},
        {"DUniformRand", {1.5, 6.8}, {1, 6}},      {"HypergeomRand", {5.5, 7.2, 20.9}, {5, 7, 20}},
    };
    for (const TRounded& r : rounded) {
        SeedAddin(11);
        const std::vector<double> fractional = Draws(r.Name, r.Fractional, 20);
        SeedAddin(11);
        EXPECT_EQ(fractional, Draws(r.Name, r.Whole, 20)) << r.Name;
    }

    // A draw with each family's default parameters must be a number inside the support.
    for (const TWsFamily& family : WsFamilies) {
        TDistProxy defaults(family.Id);
        defaults.Distribution().SetDefaults();
        std::vector<double> params;
        for (int i = 0; i < family.ParamCount; ++i)
            params.push_back(defaults.GetParam(i));
        const THostValue draw = TXlHost::Current().Call(std::string(family.Code) + "Rand", Numbers(params));
        ASSERT_EQ(draw.Type, xltypeNum) << family.Code;
        EXPECT_TRUE(defaults.InDomain(draw.Num)) << family.Code;
    }
}

TEST_F(AddinHost, HostCallsInPlaceByReferenceAndThreadSafeForms)
{
    // Loads the library at QV_PROBE_PATH to exercise the host's own calling paths. A final true
    // runs the call on a calculation thread.
    TXlHost& host = OpenHost(12, QV_PROBE_PATH);
    EXPECT_EQ(host.Call("ProbeUpper", {THostValue::String("Weibull 1,5")}).Text, "WEIBULL 1,5");
    EXPECT_EQ(host.Call("ProbeEcho", {THostValue::String("x")}).Text, "x");
    EXPECT_EQ(host.Call("ProbeEcho12", {THostValue::String("\xC3\xA9")}, true).Text, "\xC3\xA9");
    EXPECT_EQ(host.Call("ProbeSum", Numbers({1.25, 2}), true).Num, 3.25);
    // A numeric text is converted to a number, and with the second argument missing the sum stays
    // 2.
    EXPECT_EQ(host.Call("ProbeSum", {THostValue::String("2"), THostValue::Missing()}).Num, 2);
    EXPECT_TRUE(IsValueError(host.Call("ProbeSum", {THostValue::String("two")})));
    // Only thread-safe functions are taken on calculation threads.
    EXPECT_EQ(host.Call("ProbeEcho", {THostValue::Number(1)}, true).Type, xltypeErr);
    EXPECT_EQ(host.Call("Unknown", {}).Err, xlerrName);
    // Every value the host handed out for these calls has been given back.
    EXPECT_EQ(host.OutstandingAllocations(), 0u);
}

TEST_F(AddinHost, EightCalculationThreadsGetTheirOwnAnswers)
{
    TXlHost& host = OpenHost(12);
    struct TCall {
        const char* Name;
        std::vector<double> Args;
        THostValue Expected;
    };
    std::vector<TCall> calls = {
        {"NormalCdf", {0.3, 1.2, 0.1}, {}}, {"GammaInv", {0.42, 2.5, 1.3, 0}, {}}, {"BinomialPdf", {4, 12, 0.3}, {}},
        {"BetaMean", {2, 3, 0, 1}, {}},     {"HypergeomCdf", {3, 5, 8, 20}, {}}, {"BetaPdf", {0.5, 2, 3}, {}},
        {"WeibullHaz", {1.2, 1.5, 2, 0}, {}},
    };
    // The expected answers come from the main thread before any worker starts.
    for (TCall& call : calls)
        call.Expected = host.Call(call.Name, Numbers(call.Args));
    std::atomic<int> mismatches{0};
    std::atomic<int> badDraws{0};
    std::vector<std::thread> threads;
    // Eight threads make 300 rounds each. Each round picks call (i + t) mod 7, so the threads walk
    // the list out of step, and compares type, number and error code exactly with the main
    // thread's answer.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                const TCall& call = calls[static_cast<std::size_t>(i + t) % calls.size()];
                const THostValue answer = host.Call(call.Name, Numbers(call.Args), true);
                if (answer.Type != call.Expected.Type || answer.Num != call.Expected.Num || answer.Err != call.Expected.Err)
                    ++mismatches;
                // Even threads draw Weibull and odd threads Poisson, both with the same three
                // numbers.
                const THostValue draw = host.Call(t % 2 == 0 ? "WeibullRand" : "PoissonRand", Numbers({1.5, 2, 0}), true);
                // !(x >= 0) also counts a NaN as a bad draw.
                if (draw.Type != xltypeNum || !(draw.Num >= 0))
                    ++badDraws;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(badDraws.load(), 0);
    // Functions that are not thread-safe are refused on calculation threads.
    EXPECT_EQ(host.Call("DistFit", {}, true).Type, xltypeErr);
}

}  // namespace
