// The project's state rules without a window: saved and untouched flags, title, frame names
// and the question before a project is discarded.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/Fmmain.h"
#include "forms/ProjectState.h"

TEST(ProjectState, ChangeEndsUntouchedAndSaveKeepsIt)
{
    TProjectState state;
    state.NewProject("Untitled");
    EXPECT_TRUE(state.Saved);
    EXPECT_TRUE(state.Untouched);
    EXPECT_EQ(state.Caption(), "Quorvane - Untitled");

    state.SetSaved(true);
    EXPECT_TRUE(state.Untouched);
    state.SetSaved(false);
    EXPECT_FALSE(state.Saved);
    EXPECT_FALSE(state.Untouched);

    state.StoredAs("/data/run.2024.qvp");
    EXPECT_EQ(state.ProjectName, "run");
    EXPECT_EQ(state.FileName, "/data/run.2024.qvp");
    EXPECT_EQ(state.Caption(), "Quorvane - run");

    state.ProjectName.clear();
    EXPECT_EQ(state.Caption(), "Quorvane");
}

TEST(ProjectState, FrameNamesCountOnAcrossProjects)
{
    TProjectState state;
    EXPECT_EQ(state.NextFrameName(), "frm0");
    state.NewProject("Untitled");
    EXPECT_EQ(state.NextFrameName(), "frm1");
}

TEST(ProjectState, SaveQuestionAnswers)
{
    struct TCase {
        TSaveAnswer Answer;
        bool SaveSucceeds;
        bool Expected;
        bool Saves;
    };
    const TCase cases[] = {
        {TSaveAnswer::Yes, true, true, true},
        {TSaveAnswer::Yes, false, false, true},  // the save failed or its dialog was cancelled
        {TSaveAnswer::No, false, true, false},
        {TSaveAnswer::Cancel, false, false, false},
    };
    for (const TCase& c : cases) {
        TProjectState state;
        state.ProjectName = "run";
        state.SetSaved(false);
        std::string asked;
        bool saved = false;
        const bool result = state.AskSaveChanges(
            "Save changes to the project \"%s\" ?",
            [&](const std::string& question) {
                asked = question;
                return c.Answer;
            },
            [&] {
                saved = true;
                state.Saved = c.SaveSucceeds;
            });
        EXPECT_EQ(result, c.Expected) << static_cast<int>(c.Answer);
        EXPECT_EQ(saved, c.Saves);
        EXPECT_EQ(asked, "Save changes to the project \"run\" ?");
    }

    TProjectState saved;
    bool asked = false;
    EXPECT_TRUE(saved.AskSaveChanges(
        "%s", [&](const std::string&) { asked = true; return TSaveAnswer::Cancel; }, [] {}));
    EXPECT_FALSE(asked);
}

TEST(ProjectState, RootImageNeedsExpandedWithItems)
{
    EXPECT_EQ(RootImageIndex(true, 1), ImageRootOpen);
    EXPECT_EQ(RootImageIndex(true, 0), ImageRoot);
    EXPECT_EQ(RootImageIndex(false, 3), ImageRoot);
}

TEST(ProjectState, FormatTextReplacesEveryPlaceholder)
{
    EXPECT_EQ(FormatText("Delete \"%s\"", "Fit1"), "Delete \"Fit1\"");
    EXPECT_EQ(FormatText("%s and %s", "x"), "x and x");
    EXPECT_EQ(FormatText("no placeholder", "x"), "no placeholder");
}

namespace {

// Every call that reaches the progress display, as text.
class TRecordingProgress : public TProgress {
public:
    void Init(const char* stage, const char* detail) override
    {
        Calls.push_back(std::string("init ") + (stage ? stage : "-") + " | " + (detail ? detail : "-"));
    }
    void Done() override { Calls.push_back("done"); }
    void Update(int percent) override { Calls.push_back("update " + std::to_string(percent)); }
    bool Canceled() override { return Cancel; }
    std::vector<std::string> Calls;
    bool Cancel = false;
};

}  // namespace

TEST(ProjectState, OpenProgressNamesTheItemWithItsCountAndCarriesItsTasks)
{
    EXPECT_EQ(OpenItemText("Fit1", 3, 8), "Fit1 (3/8)");
    EXPECT_EQ(OpenItemText("", 2, 0), "(2)");

    TRecordingProgress display;
    // A long interval: after the first item only fits, which always show, reach the display.
    TOpenProgress progress(display, "Open", std::chrono::hours(1));
    progress.ItemStarting("Data", 1, 4, false);
    progress.ItemStarting("Table2", 2, 4, false);
    progress.ItemStarting("Fit1", 3, 4, true);
    // The goodness-of-fit step of the fit: its tasks keep the caption and follow the item's text;
    // their end leaves the display up.
    progress.Start(0, "Goodness of Fit", "Normal");
    progress.Start(2, nullptr, nullptr);
    progress.Step(2);
    display.Cancel = true;
    EXPECT_TRUE(progress.IsCanceled());
    progress.Finish();
    progress.Close();
    progress.Close();
    EXPECT_EQ(display.Calls, (std::vector<std::string>{"init Open | Data (1/4)", "update 0", "init Open | Fit1 (3/4)",
                                                       "update 50", "init Open | Fit1 (3/4) - Normal",
                                                       "update 0", "init - | -", "update 100", "done"}));

    // Without an interval every item shows.
    TRecordingProgress every;
    TOpenProgress eager(every, "Open", std::chrono::steady_clock::duration::zero());
    eager.ItemStarting("T1", 1, 0, false);
    eager.ItemStarting("T2", 2, 0, false);
    EXPECT_EQ(every.Calls, (std::vector<std::string>{"init Open | T1 (1)", "init Open | T2 (2)"}));
}

// The progress window answers a cancel once and withdraws it at the next task's start; the
// reading must stop all the same, whether the cancel reached a fit's task or the item's line.
TEST(ProjectState, OpenProgressStopsTheReadingOnceCancelled)
{
    TRecordingProgress display;
    TOpenProgress progress(display, "Open", std::chrono::hours(1));
    progress.ItemStarting("Fit1", 1, 3, true);
    display.Cancel = true;
    EXPECT_TRUE(progress.IsCanceled());
    display.Cancel = false;
    // The fit's later distributions see the cancel too and give up their work.
    EXPECT_TRUE(progress.IsCanceled());
    EXPECT_THROW(progress.StopOnCancel(), TCancelRequest);
    EXPECT_THROW(progress.ItemStarting("T2", 2, 3, false), TCancelRequest);

    TRecordingProgress tables;
    TOpenProgress quiet(tables, "Open", std::chrono::hours(1));
    quiet.ItemStarting("T1", 1, 3, false);
    tables.Cancel = true;
    EXPECT_THROW(quiet.ItemStarting("T2", 2, 3, false), TCancelRequest);
}

TEST(ProjectState, CloseProgressShowsOnlyOnceItsIntervalHasPassed)
{
    // A close shorter than the interval shows nothing at all.
    TRecordingProgress quiet;
    TCloseProgress shortClose(quiet, "Close", std::chrono::hours(1));
    shortClose.ItemClosed("T1", 1, 2);
    shortClose.ItemClosed("T2", 2, 2);
    shortClose.Close();
    EXPECT_TRUE(quiet.Calls.empty());

    TRecordingProgress every;
    TCloseProgress eager(every, "Close", std::chrono::steady_clock::duration::zero());
    eager.ItemClosed("T1", 1, 4);
    eager.ItemClosed("Fit1", 4, 4);
    eager.Close();
    eager.Close();
    EXPECT_EQ(every.Calls, (std::vector<std::string>{"init Close | T1 (1/4)", "update 25", "init Close | Fit1 (4/4)",
                                                     "update 100", "done"}));
}
