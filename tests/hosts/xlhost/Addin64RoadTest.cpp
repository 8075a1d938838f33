// The whole road: the 64-bit add-in in the stand-in host, the stand-in outside server over the
// engine library, and the automation library. A range selected in the host is fitted through
// the add-in and the results arrive.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>

#include <QApplication>
#include <QTextBrowser>
#include <QTimer>

#include "platform/com/Registry.h"
#include "tests/hosts/NoWindowHosts.h"
#include "tests/hosts/xlhost/Addin64Test.h"

namespace {

class TRoadTest : public TAddin64Test {
protected:
    // Runs the base setup first and then overwrites the server class path with QV_SERVER_PATH, so
    // this road goes through that library instead of the recording server the base fixture
    // registered. The automation library registration is kept.
    void SetUp() override
    {
        TAddin64Test::SetUp();
        ClassRegistry::SetString("CLSID\\" + GuidToString(CLSID_Quorvane) + "\\InprocServer32", "", QV_SERVER_PATH);
    }

    // Twenty values whose sum is 27.96, giving a mean of 1.398; the fit test compares against this
    // mean.
    static std::vector<double> Sample()
    {
        return {0.42, 1.37, 0.88, 2.91, 0.15, 1.02, 0.67, 3.48, 1.76, 0.29,
                0.95, 2.24, 0.53, 1.18, 0.74, 4.06, 1.51, 0.36, 2.63, 0.81};
    }

    // The same values as one multi value sized 20 by 1, the shape a worksheet range argument takes
    // when passed to DistFit.
    static THostValue SampleCells()
    {
        std::vector<THostValue> cells;
        for (double value : Sample())
            cells.push_back(THostValue::Number(value));
        return THostValue::Multi(static_cast<int>(cells.size()), 1, cells);
    }
};

TEST_F(TRoadTest, TheEnginesFunctionsAreRegisteredAndAnswer)
{
    TXlHost& host = Open();
    int functions = 0;
    // Macro type "1" marks worksheet functions. qvGetValue is left out of the count, and every
    // other function's procedure must resolve to an export of the loaded add-in.
    for (const TRegistrationEntry& entry : host.Registrations)
        if (entry.Text(5) == "1" && entry.FunctionText() != "qvGetValue") {
            ++functions;
            EXPECT_NE(host.Symbol(entry.Procedure()), nullptr) << entry.Procedure();
        }
    EXPECT_EQ(functions, 433);
    const THostValue half = host.Call("DistCdf", {THostValue::String("Normal(1; 0)"), THostValue::Number(0)});
    ASSERT_EQ(half.Type, xltypeNum);
    EXPECT_DOUBLE_EQ(half.Num, 0.5);
    // With shapes 2 and 3 on [0, 1], the CDF at 0.3 is 6·0.09·0.49 + 4·0.027·0.7 + 0.0081 = 0.3483
    // exactly, which is why so tight a tolerance holds.
    const THostValue beta = host.Call("BetaCdf", {THostValue::Number(0.3), THostValue::Number(2),
                                                  THostValue::Number(3), THostValue::Number(0), THostValue::Number(1)});
    ASSERT_EQ(beta.Type, xltypeNum);
    EXPECT_NEAR(beta.Num, 0.3483, 1e-12);
}

TEST_F(TRoadTest, SelectARangeFitAndTheResultsArrive)
{
    TXlHost& host = Open();
    const std::vector<double> sample = Sample();
    // Writes the sample into column A and selects it: XLREF12{0, 19, 0, 0} spans rows 0 to 19 of
    // column 0, which the add-in later reports as Sheet1!$A$1:$A$20.
    for (std::size_t i = 0; i < sample.size(); ++i)
        host.ActiveSheet().Cells[{static_cast<int>(i), 0}] = THostValue::Number(sample[i]);
    host.Selection = THostValue::Reference(0, XLREF12{0, static_cast<int>(sample.size()) - 1, 0, 0});

    // The worksheet fit: the exponential's mean is the sample's mean.
    const THostValue fitted = host.Call("DistFit", {THostValue::String("Exp"), SampleCells(), THostValue::String("gamma=0")});
    ASSERT_EQ(fitted.Type, xltypeStr);
    // rfind starting at position 0 can only match at the start, so this checks the prefix.
    EXPECT_EQ(fitted.Text.rfind("Exp(", 0), 0u) << fitted.Text;
    const THostValue mean = host.Call("DistMean", {THostValue::String(fitted.Text)});
    ASSERT_EQ(mean.Type, xltypeNum);
    // The bound below is relative: for the mean 1.398 it allows a difference of about 1.4e-5.
    const double sampleMean = std::accumulate(sample.begin(), sample.end(), 0.0) / static_cast<double>(sample.size());
    // The text carries the parameters at the output precision of six digits.
    EXPECT_NEAR(mean.Num, sampleMean, 1e-5 * sampleMean) << fitted.Text;

    // The Fit command: the form takes the proposed range, the server fits and shows its window.
    host.Udf = [](const std::vector<THostValue>& args) -> std::optional<THostValue> {
        // The host's function hook answers every call that reaches it with a reply built around
        // the fourth argument, which the last checks show is the address of the selection.
        return THostValue::String("1<*/>1<*/>1<*/>" + args[3].Text + "<*/>");
    };
    // The results window is a Qt widget, so an application object must already exist in this
    // process.
    ASSERT_NE(QApplication::instance(), nullptr);
    std::string results;
    bool shown = false;
    QTimer watch;
    // Timer callbacks are delivered only while Qt processes events, so this runs from inside
    // RunCommand below. It gathers the text of every text browser in a visible results window and
    // then closes that window.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->inherits("TfFitMain")) {
                shown = true;
                for (QTextBrowser* page : window->findChildren<QTextBrowser*>())
                    results += page->toPlainText().toStdString();
                window->close();
            }
    });
    // Polls every 20 ms, from the start of the command until it returns.
    watch.start(20);
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    watch.stop();
    EXPECT_TRUE(shown);
    // On failure, the first 400 characters of the gathered text are shown.
    EXPECT_NE(results.find("Exponential"), std::string::npos) << results.substr(0, 400);
    // The hook must be reached exactly once, with the selection's address as its fourth argument.
    EXPECT_EQ(host.UdfCalls.size(), 1u);
    EXPECT_EQ(host.UdfCalls[0][3].Text, "Sheet1!$A$1:$A$20");
}

// A host process where the engine behind the server can show no window (NoWindowHosts.h): the
// engine makes no application object, the worksheet functions answer, the commands return, and
// the process ends normally.
[[noreturn]] void CallEverythingWithoutWindows(TXlHost& host, const std::vector<double>& sample,
                                               std::unique_ptr<QCoreApplication> application)
{
    // Everything goes into one line that the parent test matches as a whole. The application class
    // is read before and after the calls, so the line shows whether any call created an
    // application object.
    std::string line = "Application=" + ProcessApplicationClass() + " ";
    const THostValue half = host.Call("DistCdf", {THostValue::String("Normal(1; 0)"), THostValue::Number(0)});
    // std::to_string prints six decimals, so a half reads 0.500000. An answer that is not a number
    // reports its type instead.
    line += "DistCdf=" + (half.Type == xltypeNum ? std::to_string(half.Num) : "type " + std::to_string(half.Type)) + " ";
    for (std::size_t i = 0; i < sample.size(); ++i)
        host.ActiveSheet().Cells[{static_cast<int>(i), 0}] = THostValue::Number(sample[i]);
    host.Selection = THostValue::Reference(0, XLREF12{0, static_cast<int>(sample.size()) - 1, 0, 0});
    host.Udf = [](const std::vector<THostValue>& args) -> std::optional<THostValue> {
        return THostValue::String("1<*/>1<*/>1<*/>" + args[3].Text + "<*/>");
    };
    for (const char* command : {"qvCmdFit", "qvCmdAssist", "qvCmdHelpAbout"})
        line += std::string(command) + "=" + std::to_string(host.RunCommand(command).value_or(-100)) + " ";
    line += "Application=" + ProcessApplicationClass();
    // The add-in is closed and unloaded before the application object is destroyed. The line
    // reaches stderr only after all of this, so a crash during teardown leaves it unprinted.
    host.AutoClose();
    host.Unload();
    application.reset();
    std::fprintf(stderr, "%s\n", line.c_str());
    // Ends the death-test child with code 0 instead of returning into the test body, which is why
    // the function is marked noreturn.
    std::exit(0);
}

TEST_F(TRoadTest, WithoutWindowsTheFunctionsAnswerAndTheCommandsReturn)
{
    // With the threadsafe style, gtest runs each death-test child by re-executing the test binary
    // rather than by a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const TNoWindowHost& noWindows : NoWindowHosts) {
        // Kinds of host this platform cannot build are skipped.
        if (!noWindows.CanBeMadeHere())
            continue;
        SCOPED_TRACE(noWindows.Name);
        const std::string application = noWindows.ApplicationClass();
        // The child builds this kind of host's application object, opens the add-in and runs
        // everything. The expected stderr text is a regular expression that must show the same
        // application class before and after, 0.500000 from DistCdf, and 0 from each command.
        EXPECT_EXIT(
            {
                std::unique_ptr<QCoreApplication> made = BecomeHost(noWindows);
                CallEverythingWithoutWindows(Open(), Sample(), std::move(made));
            },
            ::testing::ExitedWithCode(0),
            "Application=" + application + " DistCdf=0.500000 qvCmdFit=0 qvCmdAssist=0 qvCmdHelpAbout=0 Application=" +
                application + "\n");
    }
}

}  // namespace
