#include "numerics/Progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Records the order of the calls it receives: "U<percent>" for Update, "I" for Init.
class TRecordingProgress : public TProgress {
public:
    std::vector<std::string> calls;

    void Init(const char*, const char*) override { calls.push_back("I"); }
    void Update(int percent) override { calls.push_back("U" + std::to_string(percent)); }
};


TEST(Progress, StartReportsZeroBeforeTheTextsAndThenEachNewPercent)
{
    TRecordingProgress progress;
    progress.Start(3, "stage", nullptr);
    for (int i = 1; i <= 3; ++i)
        progress.Step(i);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"U0", "I", "U33", "U66", "U100"}));
}

TEST(Progress, ThousandStepsReportEachPercentOnce)
{
    TRecordingProgress progress;
    progress.Start(1000, nullptr, nullptr);
    for (int i = 1; i <= 1000; ++i)
        progress.Step(i);
    std::vector<std::string> expected{"U0", "I"};
    for (int percent = 1; percent <= 100; ++percent)
        expected.push_back("U" + std::to_string(percent));
    EXPECT_EQ(progress.calls, expected);
}

TEST(Progress, EmptyTaskReportsNothingButSetsTheTexts)
{
    TRecordingProgress progress;
    progress.Start(0, "stage", "detail");
    progress.Step(0);
    progress.Step(5);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"I"}));
}

TEST(Progress, CountsBeyondTheIntRangeOfStepTimesHundred)
{
    TRecordingProgress progress;
    progress.Start(INT_MAX, nullptr, nullptr);
    progress.Step(INT_MAX / 2 + 1);
    progress.Step(INT_MAX - 1);
    progress.Step(INT_MAX);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"U0", "I", "U50", "U99", "U100"}));
}

TEST(Progress, RestartBeginsAgainFromZero)
{
    TRecordingProgress progress;
    progress.Start(2, nullptr, nullptr);
    progress.Step(2);
    progress.Start(2, nullptr, nullptr);
    progress.Step(1);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"U0", "I", "U100", "U0", "I", "U50"}));
}

TEST(Progress, BaseClassNeverCancels)
{
    TProgress progress;
    progress.Start(10, "stage", "detail");
    progress.Step(10);
    progress.Finish();
    EXPECT_FALSE(progress.IsCanceled());
}

}  // namespace
