/*
 * Tests the shell-facing services against a TRecordingShell, which collects each message, opened
 * document and help page in its Messages, Documents and HelpPages vectors so the tests can compare
 * them afterwards. HelpTest builds a temporary help folder so that ShowHtmlHelp meets pages that
 * exist and pages that do not. Setting HelpViewerWorks to false makes the viewer report failure.
 * NoShellMeansNoHelp makes its call with no TRecordingShell alive. The last tests cover the
 * ViewAids helpers for graph-type availability and wheel scrolling.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/services/RecordingShell.h"
#include "tests/services/ServicesTestSupport.h"
#include "services/Shell.h"
#include "services/ViewAids.h"

namespace {

// A help folder holding the default page and one page in a subfolder.
class HelpTest : public ::testing::Test {
protected:
    HelpTest()
    {
        std::filesystem::create_directories(Folder.Path / "html/working_with_data");
        WriteFileBytes(Folder.File("html/index.html"), "<html></html>");
        WriteFileBytes(Folder.File("html/working_with_data/import.html"), "<html></html>");
        // secret.html lies outside html but does exist, so a false answer for
        // "/html/../secret.html" comes from the path rule and not from a missing file.
        WriteFileBytes(Folder.File("secret.html"), "<html></html>");
    }

    TTempFolder Folder;
    // Members initialise in declaration order, so Root must stay declared after Folder, whose Path
    // it reads.
    std::string Root = Folder.Path.string();
};

}  // namespace

TEST(Messages, EachKindReachesTheShellWithItsHelpContext)
{
    TRecordingShell shell;
    // Zero and nonzero help contexts are mixed so the recorded triples show each context passed
    // through unchanged.
    ShowWarningMessage("w", 0);
    ShowErrorMessage("e", 12);
    ShowInfoMessage("i", 0);
    ShowMessageDlg("d", mtError, 3);
    // The space stays in the URL; Documents shows it reaching the shell verbatim.
    ShellOpen("https://example.org/a b");
    const std::vector<TRecordingShell::TMessage> expected{
        {"w", mtWarning, 0}, {"e", mtError, 12}, {"i", mtInformation, 0}, {"d", mtError, 3}};
    EXPECT_EQ(shell.Messages, expected);
    EXPECT_EQ(shell.Documents, std::vector<std::string>{"https://example.org/a b"});
}

TEST_F(HelpTest, ShowsExistingPagesAtTheirAnchor)
{
    TRecordingShell shell;
    // The part after '#' is split off: the recorded page is Root plus the topic path, and the
    // anchor "text" is kept apart.
    EXPECT_TRUE(ShowHtmlHelp(Root, "/html/working_with_data/import.html#text"));
    // An empty topic falls back to /html/index.html with an empty anchor.
    EXPECT_TRUE(ShowHtmlHelp(Root, ""));
    const std::vector<TRecordingShell::THelpPage> expected{
        {Root + "/html/working_with_data/import.html", "text"}, {Root + "/html/index.html", ""}};
    EXPECT_EQ(shell.HelpPages, expected);

    shell.HelpViewerWorks = false;
    EXPECT_FALSE(ShowHtmlHelp(Root, "/html/index.html"));
}

TEST_F(HelpTest, MissingOrEscapingPagesAnswerFalseWithoutAViewer)
{
    TRecordingShell shell;
    // The topics are a missing page, a folder rather than a file, a '..' step out of html, a path
    // without the leading slash and a doubled slash.
    for (const char* topic : {"/html/analyses/distributions/beta.html", "/html/working_with_data",
                              "/html/../secret.html", "html/index.html", "/html//index.html"}) {
        SCOPED_TRACE(topic);
        EXPECT_FALSE(ShowHtmlHelp(Root, topic));
    }
    // A root that does not exist also fails; HelpPages staying empty shows that no case reached
    // the viewer.
    EXPECT_FALSE(ShowHtmlHelp(Root + "/missing", "/html/index.html"));
    EXPECT_TRUE(shell.HelpPages.empty());
}

TEST_F(HelpTest, NoShellMeansNoHelp)
{
    EXPECT_FALSE(ShowHtmlHelp(Root, "/html/index.html"));
}

TEST(WebTexts, HelpTopicsGoToTheHelpWebPagesToTheDesktopAndNothingElseAnywhere)
{
    TRecordingShell shell;
    std::vector<std::string> topics;
    const auto showTopic = [&topics](const std::string& topic) { topics.push_back(topic); };
    // Only the /html/ topic reaches the opener, and only the two http(s) URLs, whatever the letter
    // case of the scheme, reach Documents.
    for (const char* text : {"/html/support.html", "https://example.org/q", "HTTP://example.org", "file:///etc/passwd",
                             "javascript:alert(1)", "/usr/bin/xterm", "html/index.html", "", "/htmlx/index.html"})
        OpenWebText(text, showTopic);
    EXPECT_EQ(topics, std::vector<std::string>{"/html/support.html"});
    EXPECT_EQ(shell.Documents, (std::vector<std::string>{"https://example.org/q", "HTTP://example.org"}));
    // Without a help opener a help topic opens nothing, not even as a document.
    OpenWebText("/html/index.html", nullptr);
    EXPECT_EQ(shell.Documents.size(), 2u);
}

TEST(WebTexts, TheHelpFolderLiesBesideTheFileThatNamesIt)
{
    EXPECT_EQ(HelpFolderBeside("/opt/Quorvane/Quorvane.chm"), "/opt/Quorvane/help");
    EXPECT_EQ(HelpFolderBeside("/opt/Quorvane/quorvane"), "/opt/Quorvane/help");
    // An empty path gives an empty folder, not "help" alone.
    EXPECT_EQ(HelpFolderBeside(""), "");
}

TEST(ViewAids, GraphTypesOfContinuousAndDiscreteDistributions)
{
    for (int graph = 0; graph <= 7; ++graph) {
        SCOPED_TRACE(graph);
        EXPECT_TRUE(IsGraphTypeAvailable(1, graph));
        // Kind 1 allows all types 0 to 7; kind 2 allows all but 3, 4 and 6.
        EXPECT_EQ(IsGraphTypeAvailable(2, graph), graph != 3 && graph != 4 && graph != 6);
    }
}

TEST(ViewAids, WheelScrollSteps)
{
    struct TCase {
        int Delta;
        int Lines;
        int Position;
    };
    // A positive delta scrolls up. Delta 120 with 3 lines moves 48, which is 3 × 16, while 240
    // with 1 line moves only 16. With 0 lines the move is 60 for 120 and for -121 alike, and a
    // zero delta leaves 100.
    const TCase cases[] = {
        {120, 3, 100 - 48}, {-120, 3, 100 + 48}, {240, 1, 100 - 16},
        {120, 0, 100 - 60}, {-121, 0, 100 + 60}, {0, 3, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Delta << " " << c.Lines);
        EXPECT_EQ(HtmlViewerWheelScroll(100, c.Delta, c.Lines), c.Position);
    }
}
