// The help answers that the add-in and the engine library share: the pages they open in the help
// folder beside the help file, the ids they refuse, and the host's own message when a page is
// missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "distributions/DistCatalogue.h"
#include "hosted/HostedEvents.h"
#include "services/Shell.h"
#include "tests/hosted/HostedTestDoubles.h"

namespace {

class THostedEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder for each test: ctest may run them at once.
        Folder = std::filesystem::temp_directory_path() /
                 (std::string("qv_hosted_events_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        Help = Folder / "help";
        std::filesystem::create_directories(Help / "html/analyses/distributions");
        std::ofstream(Help / "html/analyses/distributions/beta.html") << "<html></html>";
        std::ofstream(Help / "html/support.html") << "<html></html>";
        Events.HelpFile = (Folder / "Quorvane.chm").string();
        SetDesktopShell(&Shell);
    }
    void TearDown() override
    {
        SetDesktopShell(nullptr);
        std::filesystem::remove_all(Folder);
    }

    std::filesystem::path Folder, Help;
    TRecordingShell Shell;
    TTestEvents Events;
};

TEST_F(THostedEventsTest, CatalogueIdsOpenTheirFamilysPageAndOtherIdsNothing)
{
    const std::string beta = (Help / "html/analyses/distributions/beta.html").string();
    Events.ShowDistHelp(8);
    EXPECT_TRUE(Events.AppHelp(0, 8));
    for (const int id : {0, -1, DistCount + 1})
        EXPECT_TRUE(Events.AppHelp(0, id));
    Events.ShowDistHelp(DistCount + 1);
    EXPECT_EQ(Shell.Pages, (std::vector<std::string>{beta, beta}));
    EXPECT_TRUE(Shell.Messages.empty());
}

TEST_F(THostedEventsTest, AMissingPageIsToldInTheHostsOwnWarning)
{
    Events.ShowHelpContents();
    Events.ShowHelpPage("/html/../outside.html");
    EXPECT_TRUE(Shell.Pages.empty());
    EXPECT_EQ(Shell.Messages, (std::vector<std::string>{"no help here", "no help here"}));
}

TEST_F(THostedEventsTest, WebTextsShowHelpTopicsAndHandWebAddressesToTheDesktop)
{
    Events.OpenWebText("/html/support.html");
    Events.OpenWebText("https://www.example.org/");
    Events.OpenWebText("mailto:someone@example.org");
    EXPECT_EQ(Shell.Pages, std::vector<std::string>{(Help / "html/support.html").string()});
    EXPECT_EQ(Shell.Documents, std::vector<std::string>{"https://www.example.org/"});
    EXPECT_TRUE(Shell.Messages.empty());
}

}  // namespace
