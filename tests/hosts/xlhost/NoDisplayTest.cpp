// The add-in in a host process without a window system: the worksheet functions answer, the
// commands that would show windows return as the host expects them to, and the process ends
// normally. The case runs in a fresh process of this host, without any display variable.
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

[[noreturn]] void CallEverythingWithoutDisplay()
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    std::string line;
    TXlHost& host = TXlHost::Current();
    host.Reset(15);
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
    host.Udf = [](const std::vector<THostValue>&) -> std::optional<THostValue> {
        return THostValue::String("1<*/>1<*/>1<*/>A1:A10<*/>");
    };
    for (int row = 0; row < 10; ++row)
        host.ActiveSheet().Cells[{row, 0}] = cells[static_cast<std::size_t>(row)];
    for (const char* command : {"qvCmdFit", "qvCmdAssist", "qvCmdRand", "qvCmdOptionsGeneral", "qvCmdHelpAbout"})
        line += std::string(command) + "=" + std::to_string(host.RunCommand(command).value_or(-100)) + " ";
    line += "AutoClose=" + std::to_string(host.AutoClose());
    host.Unload();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(0);
}

}  // namespace

TEST(NoDisplay, FunctionsAnswerAndCommandsReturnWithoutWindows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CallEverythingWithoutDisplay(), ::testing::ExitedWithCode(0),
                "AutoOpen=1 DistCdf=0.500000 DistFit=Exp\\( qvCmdFit=0 qvCmdAssist=0 qvCmdRand=0 "
                "qvCmdOptionsGeneral=0 qvCmdHelpAbout=0 AutoClose=1");
}
