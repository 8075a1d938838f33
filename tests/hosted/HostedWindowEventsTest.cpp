// The fitting results window wired to a hosted event handler: its requests reach the handler,
// which answers in the host's messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QTextBrowser>

#include "hosted/FitMain.h"
#include "hosted/Fmfitmain.h"
#include "hosted/HostedEvents.h"
#include "services/Shell.h"
#include "viewer/Fmdistview.h"
#include "tests/hosted/HostedTestDoubles.h"

namespace {

TEST(HostedWindowEvents, TheWiredFitWindowsHelpReachesTheHandler)
{
    int argc = 1;
    char name[] = "hosted_events";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const auto folder = std::filesystem::temp_directory_path() / "qv_hosted_window_events";
    std::filesystem::create_directories(folder / "help/html/using_with_excel");
    TRecordingShell shell;
    SetDesktopShell(&shell);
    TTestEvents events;
    events.HelpFile = (folder / "Quorvane.chm").string();

    auto* window = new TfFitMain(TFitMainForms{});
    events.WireFitWindow(*window);
    QAction* help = window->findChild<QAction*>("HelpShow");
    ASSERT_NE(help, nullptr);
    // Without the page the host's own warning; with it, the page in the help folder.
    help->trigger();
    EXPECT_EQ(shell.Messages, std::vector<std::string>{"no help here"});
    std::ofstream(folder / "help/html/using_with_excel/results.html") << "<html></html>";
    help->trigger();
    EXPECT_EQ(shell.Pages, std::vector<std::string>{(folder / "help" / (FitMainHelpPage + 1)).string()});
    // Without a viewer or the data module there is nothing to print or export, and nothing said.
    events.PrintReport(nullptr);
    TfDistView viewer;
    events.ExportChart(viewer);
    EXPECT_EQ(shell.Messages.size(), 1u);

    delete window;
    SetDesktopShell(nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
