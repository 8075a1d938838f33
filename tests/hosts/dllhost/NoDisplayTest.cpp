// Hosts in which the library can show no window (a script or a server that only computes, a
// platform that cannot start here, a Qt program without widgets): the library answers the calls
// that need windows with their error and computes as always, and the process ends normally. The
// numbers are written at the precision of the saved general options and the fits searched within
// the saved estimation limits, with windows or without.
// Each case runs in a fresh process of this host.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DllHost.h"
#include "services/Settings.h"
#include "tests/common/Fixture.h"
#include "tests/hosts/NoWindowHosts.h"

namespace {

// The user's saved precision, which the fitted texts below show: the rate 0.7722007... of the
// sample at three digits.
void SaveThreeDigits()
{
    RegWriteInteger("\\Software\\Halcyra\\Quorvane\\Common\\General", "precision", 3);
}

std::vector<double> TenValues()
{
    return {0.42, 1.37, 0.88, 2.91, 0.15, 1.02, 0.67, 3.48, 1.76, 0.29};
}

std::string FitExp(TQvApi& api)
{
    std::vector<double> sample = TenValues();
    char text[128] = "";
    const int code = api.qvDistFit("Exp", static_cast<int>(sample.size()), sample.data(), "gamma=0", text, sizeof text);
    return "DistFit=" + std::to_string(code) + " " + text;
}

// "Exp(1.5)" at 0.7 from the reference table (case 0, code 15).
double ReferenceCdf()
{
    for (const std::vector<double>& row : LoadFixture("dist_func_values.csv").rows)
        if (row[0] == 0 && row[1] == 15 && row[2] == 0.7)
            return row[3];
    return -1;
}

// Every answer in one line, then an ordinary exit with the library unloaded.
[[noreturn]] void CallEverything(const TNoWindowHost& host)
{
    SaveThreeDigits();
    std::unique_ptr<QCoreApplication> application = BecomeHost(host);
    std::string line;
    {
        TDllLibrary library;
        TQvApi& api = library.Api;
        auto answer = [&line](const char* call, int code) { line += std::string(call) + "=" + std::to_string(code) + " "; };

        double value = 0;
        answer("DistFunc", api.qvDistFunc(15, "Exp(1.5)", 0.7, &value));
        line += RelativeError(value, ReferenceCdf()) < 1e-12 ? "value=reference " : "value=" + std::to_string(value) + " ";
        line += FitExp(api) + " ";
        char caption[256] = "";
        answer("LangStr", api.qvGetLangStr("Common", "INV_OPTION", caption, sizeof caption));

        answer("SetAppHandle0", api.qvSetAppHandle(0));
        answer("Initialize", api.qvInitialize());
        answer("MessageInfo", api.qvMessageInfo("text", 0));
        answer("CmdAbout", api.qvCmdHelpAbout());
        std::vector<double> sample = TenValues();
        answer("CmdFit", api.qvCmdFit(1, 1, static_cast<int>(sample.size()), sample.data(), nullptr));
        answer("Finalize", api.qvFinalize());
        answer("SetAppHandle", api.qvSetAppHandle(42));
    }
    line += "Application=" + ProcessApplicationClass();
    application.reset();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(0);
}

// The fitted text from a host with or without a window system, before or after the windows.
[[noreturn]] void FitWithSavedOptions(const char* platform, bool initialise)
{
    SaveThreeDigits();
    UseOnlyPlatform(platform);
    std::string line;
    {
        TDllLibrary library;
        TQvApi& api = library.Api;
        if (initialise)
            line += "Initialize=" + std::to_string(api.qvInitialize()) + " ";
        line += FitExp(api);
        if (initialise)
            api.qvFinalize();
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(0);
}

// What a fresh process of this host answered: the codes of qvInitialize and of its first random
// number, and the number.
struct TFirstDraw {
    int Initialize = 0;
    int DistFunc = 0;
    double Value = 0;
};

// Loads the library on the platform (null: no window system), initialises and draws once.
TFirstDraw DrawInFreshProcess(const char* platform)
{
    return AnswerOfFreshProcess<TFirstDraw>([platform] {
        UseOnlyPlatform(platform);
        TDllLibrary library;
        TFirstDraw draw;
        draw.Initialize = library.Api.qvInitialize();
        draw.DistFunc = library.Api.qvDistFunc(20, "Uniform(0; 1)", 0, &draw.Value);
        return draw;
    });
}

// Returns once the clock's second differs from the one at the call, so that what starts next
// starts in another second than everything before.
void WaitForTheNextSecond()
{
    const std::time_t start = std::time(nullptr);
    while (std::time(nullptr) == start)
        ::usleep(10000);
}

// Draws in fresh processes started in different seconds and tells whether they differ. Fresh
// seeds span 15 bits, so two seconds share one seed once in 32768 pairs: where two draws agree, a
// third second tells that apart from a seed that never changes.
[[noreturn]] void CompareDrawsOfDifferentSeconds(const char* platform)
{
    const TFirstDraw first = DrawInFreshProcess(platform);
    WaitForTheNextSecond();
    TFirstDraw other = DrawInFreshProcess(platform);
    if (other.Value == first.Value) {
        WaitForTheNextSecond();
        other = DrawInFreshProcess(platform);
    }
    std::fprintf(stderr, "Initialize=%d,%d DistFunc=%d,%d %s\n", first.Initialize, other.Initialize, first.DistFunc,
                 other.DistFunc, other.Value != first.Value ? "draws differ" : "draws repeat");
    std::exit(0);
}

// The loosest estimation limits that the options take, under which a three-parameter Weibull
// search of the sample stops well short of where the default limits take it.
void SaveLooseEstimationLimits()
{
    RegWriteInteger("\\Software\\Halcyra\\Quorvane\\Common\\General", "mleMaxIter", 25);
    RegWriteString("\\Software\\Halcyra\\Quorvane\\Common\\General", "mlePrecision", "1E-2");
}

struct TFittedText {
    char Text[128] = "";
};

// The Weibull's fitted text in a fresh process of the host, after qvInitialize where initialise:
// with windows that makes the options window, which applies the saved limits.
TFittedText FitWeibullInFreshProcess(const TNoWindowHost& host, bool initialise)
{
    return AnswerOfFreshProcess<TFittedText>([&host, initialise] {
        std::unique_ptr<QCoreApplication> application = BecomeHost(host);
        TFittedText fitted;
        {
            TDllLibrary library;
            if (initialise && library.Api.qvInitialize() != 0)
                return fitted;
            std::vector<double> sample = TenValues();
            library.Api.qvDistFit("Weibull", static_cast<int>(sample.size()), sample.data(), "", fitted.Text,
                                  sizeof fitted.Text);
            if (initialise)
                library.Api.qvFinalize();
        }
        application.reset();
        return fitted;
    });
}

// Each host's fit against the fit with windows, the saved limits applied by the options window,
// which must differ from the fit under the default limits.
[[noreturn]] void CompareFitsWithTheWindowsFit()
{
    // A host of the same form in which the windows can be made.
    const TNoWindowHost windows = {"windows", "offscreen", TNoWindowHost::NoApplication, false};
    const std::string defaultLimits = FitWeibullInFreshProcess(windows, true).Text;
    SaveLooseEstimationLimits();
    const std::string withWindows = FitWeibullInFreshProcess(windows, true).Text;
    std::string lines = withWindows != defaultLimits && !withWindows.empty() ? "the limits move the fit\n"
                                                                             : "the limits leave the fit\n";
    const auto compare = [&lines, &withWindows](const std::string& name, const std::string& fitted) {
        lines += name + ": " + (fitted == withWindows ? "as with windows" : fitted) + "\n";
    };
    compare("before qvInitialize", FitWeibullInFreshProcess(windows, false).Text);
    for (const TNoWindowHost& host : NoWindowHosts)
        if (host.CanBeMadeHere())
            compare(host.Name, FitWeibullInFreshProcess(host, false).Text);
    std::fprintf(stderr, "%s", lines.c_str());
    std::exit(0);
}

}  // namespace

TEST(NoDisplay, FirstRandomNumbersDifferFromRunToRunWithAndWithoutWindows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct TCase {
        const char* Platform;
        const char* Line;
    };
    const TCase cases[] = {
        {nullptr, "Initialize=-1,-1 DistFunc=0,0 draws differ\n"},
        {"offscreen", "Initialize=0,0 DistFunc=0,0 draws differ\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Platform != nullptr ? c.Platform : "no window system");
        EXPECT_EXIT(CompareDrawsOfDifferentSeconds(c.Platform), ::testing::ExitedWithCode(0), c.Line);
    }
}

TEST(NoDisplay, WindowCallsAnswerTheirErrorAndComputingWorks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const TNoWindowHost& host : NoWindowHosts) {
        if (!host.CanBeMadeHere())
            continue;
        SCOPED_TRACE(host.Name);
        EXPECT_EXIT(CallEverything(host), ::testing::ExitedWithCode(0),
                    "DistFunc=0 value=reference DistFit=0 Exp\\(0\\.772\\) LangStr=0 SetAppHandle0=-1 Initialize=-1 "
                    "MessageInfo=-1 CmdAbout=-3 CmdFit=-3 Finalize=-3 SetAppHandle=0 Application=" +
                        host.ApplicationClass() + "\n");
    }
}

TEST(NoDisplay, FittedTextsFollowTheSavedOptionsWithAndWithoutWindows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct TCase {
        const char* Platform;
        bool Initialise;
        const char* Line;
    };
    const TCase cases[] = {
        {nullptr, false, "DistFit=0 Exp\\(0\\.772\\)\n"},
        {"offscreen", false, "DistFit=0 Exp\\(0\\.772\\)\n"},
        {"offscreen", true, "Initialize=0 DistFit=0 Exp\\(0\\.772\\)\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Platform != nullptr ? c.Platform : "no window system");
        EXPECT_EXIT(FitWithSavedOptions(c.Platform, c.Initialise), ::testing::ExitedWithCode(0), c.Line);
    }
}

TEST(NoDisplay, FitsFollowTheSavedEstimationLimitsWithAndWithoutWindows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string expected = "the limits move the fit\nbefore qvInitialize: as with windows\n";
    for (const TNoWindowHost& host : NoWindowHosts)
        if (host.CanBeMadeHere())
            expected += std::string(host.Name) + ": as with windows\n";
    EXPECT_EXIT(CompareFitsWithTheWindowsFit(), ::testing::ExitedWithCode(0), expected);
}
