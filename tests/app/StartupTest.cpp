// Start-up offscreen: each command-line switch shows its window and ends; a project path opens
// that project at the first activation; anything else is a path.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <set>
#include <functional>
#include <QCloseEvent>
#include <QWindow>

#include "app/Fmimporttext.h"
#include "app/Fminputdata.h"
#include "app/Fmmain.h"
#include "app/ProgramForms.h"
#include "fitting/Dist.h"
#include "results/Frfit.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmprogr.h"
#include "app/Frtable.h"
#include "forms/SpreadSheet.h"
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <cmath>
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

// The road of a user: import a CSV file, pick its column, fit; the fit window shows the
// families ranked by the goodness of fit.
TEST(Startup, ImportACsvPickTheColumnAndFit)
{
    QTemporaryDir folder;
    const std::string name = folder.path().toStdString() + "/loads.csv";
    std::string csv = "id,load\r\n";
    for (int i = 1; i <= 60; ++i)
        csv += std::to_string(i) + "," + std::to_string(std::exp(0.5 * std::sin(i * 1.7) + 0.02 * i)) + "\r\n";
    WriteWholeFile(name, csv);
    TRecordingShell shell;

    // The import is confirmed as it stands; the input data takes the second column.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* import = qobject_cast<TfImportText*>(modal)) {
            import->accept();
        } else if (auto* input = qobject_cast<TfInputData*>(modal)) {
            input->SelectColumn(input->treeTables->topLevelItem(0)->child(1));
            input->btnOkClick();
        }
    });
    answer.start(20);

    int fits = -1, ranked = 0, fitted = 0;
    std::string fitName, table, shown;
    TStartupOptions options;
    options.DesktopShell = false;
    options.Started = [&](TfMain& main) {
        main.AskOpenName = [&name] { return name; };
        main.FileOpen->trigger();
        QCoreApplication::processEvents();
        table = main.TablesRoot->childCount() == 1 ? main.TablesRoot->child(0)->text(0).toStdString() : "";
        main.AnalyzeRunFit->trigger();
        QCoreApplication::processEvents();
        fits = main.ResultsRoot->childCount();
        if (TfrmFit* fit = main.GetCurrentFit()) {
            fitName = main.ResultsRoot->child(0)->text(0).toStdString();
            shown = fit->GetWindow() && fit->GetWindow()->isVisible() ? "shown" : "hidden";
            for (TDist* dist : fit->State.Dists)
                if (dist->Distribution().FitOk) {
                    ++fitted;
                    if (dist->Rank[0] >= 1)
                        ++ranked;
                }
            EXPECT_GT(fit->listDist->count(), 0);
            // The details window follows the selected family while the fit lives.
            if (!fit->DistDetails->isChecked())
                fit->DistDetailsExecute();
            fit->SelectFirstDist();
            EXPECT_EQ(fDistDetails->Dist, fit->State.List.SingleSelected());
            EXPECT_NE(fDistDetails->FitFrame, nullptr);
            main.DeleteItem(main.ResultsRoot->child(0), false);
            EXPECT_EQ(fDistDetails->FitFrame, nullptr);
        }
        main.SetSaved(true);
        main.close();
    };
    EXPECT_EQ(RunQuorvane({}, options), 0);
    EXPECT_EQ(table, "loads");
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(fitName, "Fit1");
    EXPECT_EQ(shown, "shown");
    EXPECT_GT(fitted, 5);
    EXPECT_EQ(ranked, fitted);
    for (const auto& message : shell.Messages)
        ADD_FAILURE() << message.Text;
}

namespace {

// What a fit of the program's first table fitted, and what happened while it ran.
struct TFitRun {
    std::multiset<std::string> Fitted;
    std::string Clicked, Escaped;
    bool CancelReachable = false;
    bool StillOpen = false;
};

// Fits the first column of the first table; whileShown, when set, runs at every pass of the
// message loop while the progress window shows.
void FitFirstTable(TfMain& main, TFitRun& run, const std::function<void(TFitRun&)>& whileShown = {})
{
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* input = qobject_cast<TfInputData*>(QApplication::activeModalWidget())) {
            input->SelectColumn(input->treeTables->topLevelItem(0)->child(0));
            input->btnOkClick();
        }
    });
    answer.start(10);
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&run, &whileShown] {
        if (fProgr->isVisible())
            whileShown(run);
    });
    if (whileShown)
        during.start(1);
    main.AnalyzeRunFit->trigger();
    if (TfrmFit* fit = main.GetCurrentFit())
        for (TDist* dist : fit->State.Dists)
            if (dist->Distribution().FitOk)
                run.Fitted.insert(dist->GetName());
}

void FillFirstTable(TfMain& main, int rows)
{
    TSheet& sheet = main.GetCurrentTable()->Sheet();
    for (int row = 0; row < rows; ++row)
        sheet.SetCellText(0, row, std::to_string(std::exp(1.3 * std::sin(row * 0.7) + 0.4 * std::cos(row * 1.9))));
}

}  // namespace

// Cancel and Esc on the progress window reach the running fit: the family being fitted stays
// unfitted and the list goes on with the next.
TEST(Startup, CancelStopsTheFamilyBeingFitted)
{
    TRecordingShell shell;
    TFitRun whole, canceled;
    TStartupOptions options;
    options.DesktopShell = false;
    options.Started = [&](TfMain& main) {
        FillFirstTable(main, 3000);
        FitFirstTable(main, whole);
        FitFirstTable(main, canceled, [](TFitRun& run) {
            const std::string shown = fProgr->DetailText().toStdString();
            if (run.Clicked.empty()) {
                run.CancelReachable = fProgr->btnCancel->isEnabled() && !fProgr->btnCancel->isHidden();
                run.Clicked = shown;
                QTest::mouseClick(fProgr->btnCancel, Qt::LeftButton);
            } else if (run.Escaped.empty() && shown != run.Clicked) {
                run.Escaped = shown;
                QTest::keyClick(fProgr, Qt::Key_Escape);
            }
        });
        main.SetSaved(true);
        main.close();
    };
    EXPECT_EQ(RunQuorvane({}, options), 0);
    EXPECT_TRUE(canceled.CancelReachable);
    ASSERT_FALSE(canceled.Clicked.empty());
    ASSERT_FALSE(canceled.Escaped.empty());
    std::multiset<std::string> expected = whole.Fitted;
    for (const std::string& stopped : {canceled.Clicked, canceled.Escaped}) {
        const auto found = expected.find(stopped);
        ASSERT_NE(found, expected.end()) << stopped;
        expected.erase(found);
    }
    EXPECT_EQ(canceled.Fitted, expected);
    for (const auto& message : shell.Messages)
        ADD_FAILURE() << message.Text;
}

// Closing the main window while a fit runs, by the window manager or by the window's own
// close, waits for the fit: no question comes, the fit ends whole, and closing works after.
TEST(Startup, ClosingWaitsForTheRunningFit)
{
    TRecordingShell shell;
    TFitRun run;
    int questions = 0;
    bool closedAfter = false;
    TStartupOptions options;
    options.DesktopShell = false;
    options.Started = [&](TfMain& main) {
        main.AskSaveQuestion = [&questions](const std::string&) {
            ++questions;
            return TSaveAnswer::No;
        };
        FillFirstTable(main, 300);
        FitFirstTable(main, run, [&main](TFitRun& run) {
            if (!run.Clicked.empty())
                return;
            run.Clicked = fProgr->DetailText().toStdString();
            QCloseEvent managerClose;
            QCoreApplication::sendEvent(main.windowHandle(), &managerClose);
            main.close();
            run.StillOpen = main.isVisible();
        });
        closedAfter = main.close();
    };
    EXPECT_EQ(RunQuorvane({}, options), 0);
    EXPECT_FALSE(run.Clicked.empty());
    EXPECT_TRUE(run.StillOpen);
    EXPECT_GT(run.Fitted.size(), 5u);
    EXPECT_TRUE(closedAfter);
    EXPECT_EQ(questions, 1);
    for (const auto& message : shell.Messages)
        ADD_FAILURE() << message.Text;
}

// The first activation builds the project while the window manager may first expose the main
// window: the window itself keeps painting throughout, so that it never shows up black.
TEST(Startup, MainWindowKeepsPaintingWhileTheProjectIsBuilt)
{
    QTemporaryDir folder;
    const std::string name = folder.path().toStdString() + "/start.qvp";
    WriteWholeFile(name, ProjectImage(ItemBlock(1, 1, NameEntry("Data"))));
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{name}}) {
        bool paused = false, started = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&paused] {
            if (fMain && fMain->isVisible() && !fMain->updatesEnabled())
                paused = true;
        });
        watch.start(0);
        TStartupOptions options;
        options.DesktopShell = false;
        options.Started = [&](TfMain& main) {
            started = true;
            main.close();
        };
        EXPECT_EQ(RunQuorvane(arguments, options), 0);
        EXPECT_TRUE(started);
        EXPECT_FALSE(paused) << arguments.size();
    }
}
