// The project's state rules without a window: saved and untouched flags, title, frame names
// and the question before a project is discarded.
#include <gtest/gtest.h>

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
