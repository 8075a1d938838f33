// The add-in in a host process without a window system: the worksheet functions answer, the
// commands that would show windows return as the host expects them to, and the process ends
// normally. Each case runs in a fresh process of this host, without any display variable.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/hosts/xlhost/XlHost.h"

namespace {

std::string Answer(const THostValue& value)
{
    if (value.Type == xltypeNum)
        return std::to_string(value.Num);
    if (value.Type == xltypeStr)
        return value.Text.substr(0, 4);
    return "type " + std::to_string(value.Type);
}

// Address space of the process that runs the commands: far more than they need, so that a command
// that keeps asking the host fails there instead of filling the machine.
constexpr rlim_t AddressSpaceLimit = rlim_t{2} << 30;

[[noreturn]] void CallEverythingWithoutDisplay(int version)
{
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve far more address space than they use; their builds go without.
    const rlimit limit{AddressSpaceLimit, AddressSpaceLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    std::string line;
    TXlHost& host = TXlHost::Current();
    host.Reset(version);
    if (!host.Load(QV_SHIPPED_ADDIN_PATH))
        std::exit(2);
    line += "AutoOpen=" + std::to_string(host.AutoOpen()) + " ";
    line += "DistCdf=" + Answer(host.Call("DistCdf", {THostValue::String("Normal(1; 0)"), THostValue::Number(0)})) + " ";
    std::vector<THostValue> cells;
    for (double value : {0.42, 1.37, 0.88, 2.91, 0.15, 1.02, 0.67, 3.48, 1.76, 0.29})
        cells.push_back(THostValue::Number(value));
    line += "DistFit=" +
            Answer(host.Call("DistFit", {THostValue::String("Exp"), THostValue::Multi(10, 1, cells),
                                         THostValue::String("gamma=0")})) +
            " ";
    // The user names the range in the host's style, and cancels should the form come back.
    const std::string range = version >= 15 ? "A1:A10" : "R1C1:R10C1";
    host.Udf = [&host, range](const std::vector<THostValue>&) -> std::optional<THostValue> {
        return THostValue::String(host.UdfCalls.size() == 1 ? "1<*/>1<*/>1<*/>" + range + "<*/>" : "0<*/>1<*/>1<*/><*/>");
    };
    for (int row = 0; row < 10; ++row)
        host.ActiveSheet().Cells[{row, 0}] = cells[static_cast<std::size_t>(row)];
    for (const char* command : {"qvCmdFit", "qvCmdAssist", "qvCmdRand", "qvCmdOptionsGeneral", "qvCmdHelpAbout"})
        line += std::string(command) + "=" + std::to_string(host.RunCommand(command).value_or(-100)) + " ";
    line += "forms=" + std::to_string(host.UdfCalls.size()) + " ";
    line += "AutoClose=" + std::to_string(host.AutoClose());
    host.Unload();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(0);
}

}  // namespace

TEST(NoDisplay, FunctionsAnswerAndCommandsReturnWithoutWindows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Before version 15 the form stands in for a dialog box that the host cannot show.
    for (int version : {11, 12, 15}) {
        SCOPED_TRACE(version);
        EXPECT_EXIT(CallEverythingWithoutDisplay(version), ::testing::ExitedWithCode(0),
                    "AutoOpen=1 DistCdf=0.500000 DistFit=Exp\\( qvCmdFit=0 qvCmdAssist=0 qvCmdRand=0 "
                    "qvCmdOptionsGeneral=0 qvCmdHelpAbout=0 forms=1 AutoClose=1");
    }
}
