// The results window's decisions that need no window: texts, action states, graph-type actions,
// the first placement and the Num Lock state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hosted/FitMain.h"
#include "services/LangDef.h"
#include "services/Resources.h"

namespace {

TEST(FitMain, TextsComeFromTheLanguageWithTheCaptionFilledIn)
{
    // Only English is loaded, so language index 0 selects it, and the expected texts below are its
    // wording with the caption already filled in.
    static constexpr const char* codes[] = {"en"};
    LangDef.LoadFromResources(codes, ProgramResources);
    LangDef.SetLanguage(0);
    const TFitMainTexts t = LoadFitMainTexts();
    EXPECT_EQ(t.Caption, "Fitting Results");
    // The window's actions take their texts from their rows of the action table.
    const auto row = [](const char* name) { return ActionTexts(ActionRow(name)); };
    EXPECT_EQ(row("FileClose").Hint, "Closes the Fitting Results window.");
    EXPECT_EQ(row("HelpShow").Hint, "Displays help on the Fitting Results window.");
    EXPECT_EQ(row("GraphOptions").Caption, "Options...");
    EXPECT_EQ(row("GraphOptions").Hint, "Opens the Graph Options window.");
    EXPECT_EQ(row("ViewZoomOut").Hint, "Zoom out|Decreases the scale of the graph.");
    EXPECT_EQ(row("FileExportResults").Hint, "Exports the current results table.");
    // EditCopy's row carries no hint, so an empty hint is the correct result there and not a
    // failed lookup.
    EXPECT_TRUE(row("EditCopy").Hint.empty());
    // A graph-type action builds its hint from its own caption: the caption, a bar, then a
    // sentence that names the same caption.
    const TActionTexts pdf = row(GraphTypeActionNames[0]);
    EXPECT_EQ(pdf.Hint, pdf.Caption + "|Displays the " + pdf.Caption + " graph.");
}

TEST(FitMain, ActionsFollowThePageAndThePrinter)
{
    struct TCase {
        bool Graph, Results, Printer;
        TFitMainTarget Target;
        bool Print, SelectAll, GraphOnly;
    };
    // Each row gives the page flags (graph, results, printer) and then the expected target, print,
    // select-all and graph-only states. The last row shows that with neither page shown, nothing
    // is enabled even when a printer exists.
    const TCase cases[] = {
        {true, false, true, ftGraph, true, false, true},
        {false, true, true, ftResults, true, true, false},
        {false, true, false, ftResults, false, true, false},
        {false, false, true, ftNone, false, false, false},
    };
    for (const TCase& c : cases) {
        const TFitMainActionStates s = FitMainActionStates(c.Graph, c.Results, c.Printer);
        EXPECT_EQ(s.Export, c.Target);
        EXPECT_EQ(s.Print, c.Target);
        EXPECT_EQ(s.PrintEnabled, c.Print);
        EXPECT_EQ(s.SelectAllEnabled, c.SelectAll);
        EXPECT_EQ(s.GraphOptionsEnabled, c.GraphOnly);
        EXPECT_EQ(s.ZoomEnabled, c.GraphOnly);
        EXPECT_EQ(s.CopyGraph, c.GraphOnly);
    }
}

TEST(FitMain, UnavailableGraphTypesArePlainAndDisabled)
{
    // Eight graph types, with 3 and 4 unavailable and 1 current. The current type is checked,
    // unavailable types lose both enabling and check style, and an available type that is not
    // current keeps check style but stays unchecked.
    const auto actions = FitMainGraphActions({true, true, true, false, false, true, true, true}, 1);
    EXPECT_TRUE(actions[1].Checked);
    EXPECT_FALSE(actions[0].Checked);
    EXPECT_FALSE(actions[3].Enabled);
    EXPECT_FALSE(actions[3].CheckStyle);
    EXPECT_TRUE(actions[7].Enabled && actions[7].CheckStyle && !actions[7].Checked);
}

TEST(FitMain, FirstPlacementIsCentredAndNeverOffTheDesktop)
{
    // Places a 600 by 450 window on a 1281 by 1024 desktop: (1281 - 600) / 2 = 340.5 comes out as
    // 340, and (1024 - 450) / 2 = 287.
    const TFitMainPlacement p = DefaultFitMainPlacement(1281, 1024);
    EXPECT_EQ(p.Left, 340);
    EXPECT_EQ(p.Top, 287);
    EXPECT_EQ(p.Width, 600);
    EXPECT_EQ(p.Height, 450);
    // On a desktop smaller than the window, centring would give -50 and -25, and both are clamped
    // to 0.
    const TFitMainPlacement small = DefaultFitMainPlacement(500, 400);
    EXPECT_EQ(small.Left, 0);
    EXPECT_EQ(small.Top, 0);
}

TEST(FitMain, NumLockIsOnWhenAKeyboardsNumLockLedIsLit)
{
    // Each LED is a directory named after it that holds a brightness file; the tree is rebuilt in
    // the test's temp directory.
    const std::filesystem::path leds = std::filesystem::path(testing::TempDir()) / "qv_leds";
    std::filesystem::remove_all(leds);
    const auto led = [&leds](const std::string& name, const char* brightness) {
        std::filesystem::create_directories(leds / name);
        std::ofstream(leds / name / "brightness") << brightness;
    };
    // A directory that does not exist reads as Num Lock off.
    EXPECT_FALSE(NumLockOn((leds / "missing").string()));
    led("input3::capslock", "1");
    led("input3::numlock", "0");
    // A lit capslock LED next to an unlit numlock LED still gives off, so only a numlock LED's
    // brightness counts.
    EXPECT_FALSE(NumLockOn(leds.string()));
    led("input7::numlock", "1");
    // One lit numlock LED is enough, even when another keyboard's numlock LED is unlit.
    EXPECT_TRUE(NumLockOn(leds.string()));
    std::filesystem::remove_all(leds);
}

}  // namespace
