// A host without a window system, such as a script or a server that only computes: the library
// answers the calls that need windows with their error and computes as always, and the process
// ends normally. Each case runs in a fresh process of this host, without any display variable.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DllHost.h"
#include "tests/common/Fixture.h"

namespace {

void ForgetDisplays()
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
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
[[noreturn]] void CallEverythingWithoutDisplay()
{
    ForgetDisplays();
    std::string line;
    {
        TDllLibrary library;
        TQvApi& api = library.Api;
        auto answer = [&line](const char* call, int code) { line += std::string(call) + "=" + std::to_string(code) + " "; };

        double value = 0;
        answer("DistFunc", api.qvDistFunc(15, "Exp(1.5)", 0.7, &value));
        line += RelativeError(value, ReferenceCdf()) < 1e-12 ? "value=reference " : "value=" + std::to_string(value) + " ";
        double sample[] = {0.42, 1.37, 0.88, 2.91, 0.15, 1.02, 0.67, 3.48, 1.76, 0.29};
        char text[128] = "";
        answer("DistFit", api.qvDistFit("Exp", 10, sample, "gamma=0", text, sizeof text));
        line += std::string(text).substr(0, 4) + " ";
        char caption[256] = "";
        answer("LangStr", api.qvGetLangStr("Common", "INV_OPTION", caption, sizeof caption));

        answer("SetAppHandle0", api.qvSetAppHandle(0));
        answer("Initialize", api.qvInitialize());
        answer("MessageInfo", api.qvMessageInfo("text", 0));
        answer("CmdAbout", api.qvCmdHelpAbout());
        answer("CmdFit", api.qvCmdFit(1, 1, 10, sample, nullptr));
        answer("Finalize", api.qvFinalize());
        answer("SetAppHandle", api.qvSetAppHandle(42));
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(0);
}

}  // namespace

TEST(NoDisplay, WindowCallsAnswerTheirErrorAndComputingWorks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CallEverythingWithoutDisplay(), ::testing::ExitedWithCode(0),
                "DistFunc=0 value=reference DistFit=0 Exp\\( LangStr=0 SetAppHandle0=-1 Initialize=-1 "
                "MessageInfo=-1 CmdAbout=-3 CmdFit=-3 Finalize=-3 SetAppHandle=0");
}
