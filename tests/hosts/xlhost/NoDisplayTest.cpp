// The add-in in host processes where it can show no window (no window system, a platform that
// cannot start here, a Qt program without widgets): the worksheet functions answer, the commands
// that would show windows return as the host expects them to, and the process ends normally. The
// numbers are written at the precision of the saved general options and the fits searched within
// the saved estimation limits, with windows or without. Each case runs in a fresh process of this
// host.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/Settings.h"
#include "tests/hosts/NoWindowHosts.h"
#include "tests/hosts/xlhost/XlHost.h"

namespace {

std::string Answer(const THostValue& value)
{
    if (value.Type == xltypeNum)
        return std::to_string(value.Num);
    if (value.Type == xltypeStr)
        return value.Text;
    return "type " + std::to_string(value.Type);
}

// Address space of the process that runs the commands: far more than they need, so that a command
// that keeps asking the host fails there instead of filling the machine.
constexpr rlim_t AddressSpaceLimit = rlim_t{2} << 30;

std::vector<THostValue> SampleCells()
{
    std::vector<THostValue> cells;
    for (double value : {0.42, 1.37, 0.88, 2.91, 0.15, 1.02, 0.67, 3.48, 1.76, 0.29})
        cells.push_back(THostValue::Number(value));
    return cells;
}

// Loads the add-in into a fresh host of the version after saving the user's precision, which the
// fitted texts below show: the rate 0.7722007... of the sample at three digits.
TXlHost& LoadAddin(int version)
{
    RegWriteInteger("\\Software\\Halcyra\\QuorvaneXL\\Common\\General", "precision", 3);
    TXlHost& host = TXlHost::Current();
    host.Reset(version);
    if (!host.Load(QV_SHIPPED_ADDIN_PATH))
        std::exit(2);
    return host;
}

std::string FitExp(TXlHost& host)
{
    const std::vector<THostValue> cells = SampleCells();
    return "DistFit=" + Answer(host.Call("DistFit", {THostValue::String("Exp"), THostValue::Multi(10, 1, cells),
                                                     THostValue::String("gamma=0")}));
}

[[noreturn]] void CallEverything(const TNoWindowHost& noWindows, int version)
{
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve far more address space than they use; their builds go without.
    const rlimit limit{AddressSpaceLimit, AddressSpaceLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
    std::unique_ptr<QCoreApplication> application = BecomeHost(noWindows);
    std::string line;
    TXlHost& host = LoadAddin(version);
    line += "AutoOpen=" + std::to_string(host.AutoOpen()) + " ";
    line += "DistCdf=" + Answer(host.Call("DistCdf", {THostValue::String("Normal(1; 0)"), THostValue::Number(0)})) + " ";
    line += FitExp(host) + " ";
    // The user names the range in the host's style, and cancels should the form come back.
    const std::string range = version >= 15 ? "A1:A10" : "R1C1:R10C1";
    host.Udf = [&host, range](const std::vector<THostValue>&) -> std::optional<THostValue> {
        return THostValue::String(host.UdfCalls.size() == 1 ? "1<*/>1<*/>1<*/>" + range + "<*/>" : "0<*/>1<*/>1<*/><*/>");
    };
    const std::vector<THostValue> cells = SampleCells();
    for (int row = 0; row < 10; ++row)
        host.ActiveSheet().Cells[{row, 0}] = cells[static_cast<std::size_t>(row)];
    for (const char* command : {"qvCmdFit", "qvCmdAssist", "qvCmdRand", "qvCmdOptionsGeneral", "qvCmdHelpAbout"})
        line += std::string(command) + "=" + std::to_string(host.RunCommand(command).value_or(-100)) + " ";
    line += "forms=" + std::to_string(host.UdfCalls.size()) + " ";
    line += "AutoClose=" + std::to_string(host.AutoClose()) + " ";
    host.Unload();
    line += "Application=" + ProcessApplicationClass();
    application.reset();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(0);
}

// The fitted text from a host with or without a window system.
[[noreturn]] void FitWithSavedOptions(const char* platform)
{
    UseOnlyPlatform(platform);
    TXlHost& host = LoadAddin(12);
    std::string line = "AutoOpen=" + std::to_string(host.AutoOpen()) + " ";
    line += FitExp(host);
    host.AutoClose();
    host.Unload();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(0);
}

// The loosest estimation limits that the options take, under which a three-parameter Weibull
// search of the sample stops well short of where the default limits take it.
void SaveLooseEstimationLimits()
{
    RegWriteInteger("\\Software\\Halcyra\\QuorvaneXL\\Common\\General", "mleMaxIter", 25);
    RegWriteString("\\Software\\Halcyra\\QuorvaneXL\\Common\\General", "mlePrecision", "1E-2");
}

struct TFittedText {
    char Text[128] = "";
};

// The Weibull's fitted text in a fresh process of the host: where a platform gives a screen the
// add-in makes its windows as it opens, the options window among them, which applies the saved
// limits.
TFittedText FitWeibullInFreshProcess(const TNoWindowHost& noWindows)
{
    return AnswerOfFreshProcess<TFittedText>([&noWindows] {
        std::unique_ptr<QCoreApplication> application = BecomeHost(noWindows);
        TXlHost& host = LoadAddin(12);
        host.AutoOpen();
        const std::string fitted = Answer(host.Call(
            "DistFit", {THostValue::String("Weibull"), THostValue::Multi(10, 1, SampleCells()), THostValue::Missing()}));
        host.AutoClose();
        host.Unload();
        application.reset();
        TFittedText text;
        fitted.copy(text.Text, sizeof text.Text - 1);
        return text;
    });
}

// Each host's fit against the fit with windows, which must differ from the fit under the default
// limits.
[[noreturn]] void CompareFitsWithTheWindowsFit()
{
    // A host of the same form in which the windows can be made.
    const TNoWindowHost windows = {"windows", "offscreen", TNoWindowHost::NoApplication, false};
    const std::string defaultLimits = FitWeibullInFreshProcess(windows).Text;
    SaveLooseEstimationLimits();
    const std::string withWindows = FitWeibullInFreshProcess(windows).Text;
    std::string lines = withWindows != defaultLimits && withWindows.starts_with("Weibull(") ? "the limits move the fit\n"
                                                                                            : "the limits leave the fit\n";
    for (const TNoWindowHost& noWindows : NoWindowHosts)
        if (noWindows.CanBeMadeHere()) {
            const std::string fitted = FitWeibullInFreshProcess(noWindows).Text;
            lines += std::string(noWindows.Name) + ": " + (fitted == withWindows ? "as with windows" : fitted) + "\n";
        }
    std::fprintf(stderr, "%s", lines.c_str());
    std::exit(0);
}

}  // namespace

TEST(NoDisplay, FunctionsAnswerAndCommandsReturnWithoutWindows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const TNoWindowHost& noWindows : NoWindowHosts) {
        if (!noWindows.CanBeMadeHere())
            continue;
        SCOPED_TRACE(noWindows.Name);
        // Before version 15 the form stands in for a dialog box that the host cannot show: the
        // versions run without any window system, the other hosts at one version.
        const std::vector<int> versions = &noWindows == NoWindowHosts ? std::vector<int>{11, 12, 15} : std::vector<int>{12};
        for (int version : versions) {
            SCOPED_TRACE(version);
            EXPECT_EXIT(CallEverything(noWindows, version), ::testing::ExitedWithCode(0),
                        "AutoOpen=1 DistCdf=0.500000 DistFit=Exp\\(0\\.772\\) qvCmdFit=0 qvCmdAssist=0 qvCmdRand=0 "
                        "qvCmdOptionsGeneral=0 qvCmdHelpAbout=0 forms=1 AutoClose=1 Application=" +
                            noWindows.ApplicationClass() + "\n");
        }
    }
}

TEST(NoDisplay, FittedTextsFollowTheSavedOptionsWithAndWithoutWindows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* platform : {static_cast<const char*>(nullptr), "offscreen"}) {
        SCOPED_TRACE(platform != nullptr ? platform : "no window system");
        EXPECT_EXIT(FitWithSavedOptions(platform), ::testing::ExitedWithCode(0), "AutoOpen=1 DistFit=Exp\\(0\\.772\\)\n");
    }
}

TEST(NoDisplay, FitsFollowTheSavedEstimationLimitsWithAndWithoutWindows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string expected = "the limits move the fit\n";
    for (const TNoWindowHost& noWindows : NoWindowHosts)
        if (noWindows.CanBeMadeHere())
            expected += std::string(noWindows.Name) + ": as with windows\n";
    EXPECT_EXIT(CompareFitsWithTheWindowsFit(), ::testing::ExitedWithCode(0), expected);
}
