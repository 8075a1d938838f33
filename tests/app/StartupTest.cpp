// Start-up offscreen: each command-line switch shows its window and ends; a project path opens
// that project at the first activation; anything else is a path.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "app/Fmmain.h"
#include "app/Startup.h"
#include "services/Settings.h"
#include "tests/app/ShellTestSupport.h"

namespace {

struct TStartupRun {
    int Result = -1;
    bool Started = false;
    int Tables = -1;
    std::string FirstTable;
    bool Untouched = false;
};

// Runs the program; when the main window comes up it notes the project and closes the window.
TStartupRun RunProgram(const std::vector<std::string>& arguments)
{
    TStartupRun run;
    TStartupOptions options;
    options.DesktopShell = false;
    options.Started = [&run](TfMain& main) {
        run.Started = true;
        run.Tables = main.TablesRoot->childCount();
        if (run.Tables > 0)
            run.FirstTable = main.TablesRoot->child(0)->text(0).toStdString();
        run.Untouched = main.State.Untouched;
        main.close();
    };
    // A switch's modal window is closed as the user would close it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start(50);
    run.Result = RunQuorvane(arguments, options);
    return run;
}

}  // namespace

TEST(Startup, SwitchesShowTheirWindowAndEnd)
{
    // The option dialogs are modal: each is answered with Cancel once it shows.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    answer.start(50);
    for (const char* option : {"/Tessaly", "/OptionsGeneral", "/OptionsFitting"}) {
        const TStartupRun run = RunProgram({option});
        EXPECT_EQ(run.Result, 0) << option;
        EXPECT_FALSE(run.Started) << option;
        if (std::string(option) == "/Tessaly") {
            EXPECT_EQ(QApplication::applicationName().toStdString(), "Tessaly");
        }
    }
}

TEST(Startup, NoArgumentOrSeveralStartANewProject)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"/Tessaly", "more"}}) {
        const TStartupRun run = RunProgram(arguments);
        EXPECT_EQ(run.Result, 0);
        EXPECT_TRUE(run.Started);
        EXPECT_EQ(run.Tables, 1);
        EXPECT_EQ(run.FirstTable, "Table1");
        EXPECT_TRUE(run.Untouched);
    }
    // The language and the window's layout are stored on the way out.
    std::string language;
    EXPECT_TRUE(RegReadString("\\Software\\Halcyra\\Quorvane\\Common\\Interface", "Language", language));
    EXPECT_EQ(language, "en");
    bool toolbar = false;
    EXPECT_TRUE(RegReadBool("\\Software\\Halcyra\\Quorvane\\Common\\Interface\\fMain", "tbarStandard.Visible", toolbar));
    EXPECT_TRUE(toolbar);
}

TEST(Startup, SoleArgumentIsAProjectPath)
{
    QTemporaryDir folder;
    const std::string name = folder.path().toStdString() + "/start.qvp";
    WriteWholeFile(name, ProjectImage(ItemBlock(1, 1, NameEntry("Data"))));
    TRecordingShell shell;
    TStartupRun run = RunProgram({name});
    EXPECT_TRUE(run.Started);
    EXPECT_EQ(run.FirstTable, "Data");
    EXPECT_FALSE(run.Untouched);
    EXPECT_TRUE(shell.Messages.empty());

    // A switch in another letter case is a path that cannot be opened.
    run = RunProgram({"/tessaly"});
    EXPECT_TRUE(run.Started);
    EXPECT_EQ(run.FirstTable, "Table1");
    ASSERT_EQ(shell.Messages.size(), 1u);
    EXPECT_EQ(shell.Messages[0].Text, "Cannot open the file.");
}
