/*
 * Tests TProgress, whose Start and Step turn a step count into whole percents for the Update hook
 * while Init receives the texts. It also tests TProgressWatch, under which PollProgress on the
 * same thread pulses the watched object. Once enough work has accumulated and the pulse interval
 * has passed, a pulse repeats the last percent and asks Canceled. After a cancel, PollProgress
 * throws TCancelRequest. Recorder subclasses log each hook call as a string, so tests compare
 * exact call sequences.
 */
#include "numerics/Progress.h"

#include <gtest/gtest.h>

#include <chrono>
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
    // Percents are truncated, not rounded: step 2 of 3 reports 66, not 67.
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
    // Ten steps map to each percent, and only the first step to reach a new percent is reported.
    EXPECT_EQ(progress.calls, expected);
}

TEST(Progress, EmptyTaskReportsNothingButSetsTheTexts)
{
    TRecordingProgress progress;
    progress.Start(0, "stage", "detail");
    progress.Step(0);
    progress.Step(5);
    // With a total of 0, neither Start nor Step reports a percent, yet Init still receives the
    // texts.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"I"}));
}

// INT_MAX steps times 100 would overflow int, yet the percents come out right. INT_MAX / 2 + 1
// gives 50, and INT_MAX - 1 gives 99 rather than 100.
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
    // A second Start resets the remembered percent, so 50 is reported again after an earlier 100.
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

// Records the reports and questions of pulses: "U<percent>" and "C"; answers a cancel from the
// question given (counted from 1, 0 for never).
class TPulseRecorder : public TProgress {
public:
    explicit TPulseRecorder(std::chrono::steady_clock::duration interval, int cancelAt = 0) : cancelAt(cancelAt)
    {
        // PulseInterval is inherited from TProgress and sets how long must pass between pulses.
        PulseInterval = interval;
    }

    std::vector<std::string> calls;

    void Update(int percent) override { calls.push_back("U" + std::to_string(percent)); }
    bool Canceled() override
    {
        calls.push_back("C");
        // Returns true from the cancelAt-th question onward; a cancelAt of 0 never cancels.
        return cancelAt > 0 && ++questions >= cancelAt;
    }

private:
    int cancelAt;
    int questions = 0;
};

// A zero interval lets every clock reading pulse, while a day-long interval keeps any test from
// pulsing.
constexpr std::chrono::steady_clock::duration EveryReading = std::chrono::steady_clock::duration::zero();
constexpr std::chrono::steady_clock::duration Never = std::chrono::hours(24);

TEST(ProgressWatch, PulsesReportTheLastPercentAgainOnceEnoughWorkIsDone)
{
    TPulseRecorder progress(EveryReading);
    const TProgressWatch watch(&progress);
    // Work given to PollProgress accumulates across calls. One unit short of WorkPerClockReading
    // triggers nothing, and the next single unit triggers the pulse.
    PollProgress(WorkPerClockReading - 1);
    EXPECT_TRUE(progress.calls.empty());
    PollProgress(1);
    // Before the first step of a task the pulse reports 0.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"U0", "C"}));
    progress.Start(10, nullptr, nullptr);
    progress.Step(3);
    progress.calls.clear();
    // One EvaluationWork is enough for a clock reading here, and the pulse repeats the 30 left by
    // step 3 of 10.
    PollProgress(EvaluationWork);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"U30", "C"}));
    EXPECT_FALSE(watch.MetCancel());
}

TEST(ProgressWatch, NoPulseBeforeTheIntervalHasPassed)
{
    TPulseRecorder progress(Never);
    const TProgressWatch watch(&progress);
    for (int i = 0; i < 100; ++i)
        PollProgress(EvaluationWork);
    EXPECT_TRUE(progress.calls.empty());
}

TEST(ProgressWatch, ACancelEndsThePollAndEveryLaterOneWithoutAskingAgain)
{
    // Cancel comes at the second question: the first poll asks and goes on, the second throws, and
    // later polls throw without asking again.
    TPulseRecorder progress(EveryReading, 2);
    const TProgressWatch watch(&progress);
    PollProgress(EvaluationWork);
    EXPECT_THROW(PollProgress(EvaluationWork), TCancelRequest);
    EXPECT_TRUE(watch.MetCancel());
    progress.calls.clear();
    EXPECT_THROW(PollProgress(1), TCancelRequest);
    EXPECT_TRUE(progress.calls.empty());
}

TEST(ProgressWatch, ACancelSeenByTheStepsEndsTheNextPoll)
{
    // With no pulse ever due, the cancel can only be met through the watched object's own
    // IsCanceled. MetCancel turns true only after that call, and the next poll then throws.
    TPulseRecorder progress(Never, 1);
    TPulseRecorder other(Never, 1);
    const TProgressWatch watch(&progress);
    // A cancel answered by another object is not the watched computation's.
    EXPECT_TRUE(other.IsCanceled());
    PollProgress(1);
    EXPECT_FALSE(watch.MetCancel());
    EXPECT_TRUE(progress.IsCanceled());
    EXPECT_TRUE(watch.MetCancel());
    EXPECT_THROW(PollProgress(1), TCancelRequest);
}

TEST(ProgressWatch, OnlyTheOutermostWatchOfAThreadPolls)
{
    // Outside any watch, and under a watch of nullptr, polling touches no recorder. Of the nested
    // watches only the outer one pulses, so the inner recorder, which would cancel at its first
    // question, is never asked.
    PollProgress(EvaluationWork);
    TPulseRecorder outer(EveryReading);
    TPulseRecorder inner(EveryReading, 1);
    {
        const TProgressWatch none(nullptr);
        PollProgress(EvaluationWork);
    }
    const TProgressWatch watch(&outer);
    {
        const TProgressWatch nested(&inner);
        PollProgress(EvaluationWork);
        EXPECT_FALSE(nested.MetCancel());
    }
    EXPECT_EQ(outer.calls, (std::vector<std::string>{"U0", "C"}));
    EXPECT_TRUE(inner.calls.empty());
}

}  // namespace
