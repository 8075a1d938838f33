// The add-in's own windows in the stand-in host: from a selected range to the fitting results
// window and back, random numbers into the host's sheets, and the windows of the commands.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include "distributions/DistCatalogue.h"
#include "services/Settings.h"
#include "services/Shell.h"
#include "tests/hosts/xlhost/HostApplication.h"
#include "tests/hosts/xlhost/XlHost.h"

namespace {

const char* const LanguageKey = "\\Software\\Halcyra\\Quorvane\\Common\\Interface";

class TRecordingShell final : public TDesktopShell {
public:
    std::vector<std::string> Messages;
    std::vector<std::string> HelpPages;
    void ShowMessage(const std::string& text, TMessageType, int) override { Messages.push_back(text); }
    void OpenDocument(const std::string&) override {}
    bool ShowHelpPage(const std::string& page, const std::string&) override
    {
        HelpPages.push_back(page);
        return true;
    }
};

// The add-in's top-level window of a class; null when none exists.
QWidget* FindWindow(const char* className)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (std::strcmp(window->metaObject()->className(), className) == 0)
            return window;
    return nullptr;
}

// Deletes what was closed with "delete on close".
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs act on the modal window that the next command shows, from inside its event loop.
void WhenModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// Closes each modal window that shows over dialog until dialog is the modal one again.
void CloseBoxesOver(QWidget* dialog)
{
    WhenModal([dialog](QWidget* modal) {
        if (modal == dialog)
            return;
        modal->close();
        CloseBoxesOver(dialog);
    });
}

class AddinWindows : public testing::Test {
protected:
    TRecordingShell shell;

    // Each test wants a fresh load.
    void SetUp() override { QV_SKIP_UNLESS_FIRST_LOAD(); }

    // The add-in loaded fresh, in the language the program chose last, with the test's shell.
    TXlHost& Open(int version, const std::string& language = "en")
    {
        EXPECT_TRUE(RegWriteString(LanguageKey, "Language", language));
        TXlHost& host = TXlHost::Current();
        host.Unload();
        host.Reset(version);
        THostApplication::Current().Reset();
        EXPECT_TRUE(host.Load(QV_ADDIN_PATH));
        EXPECT_EQ(host.AutoOpen(), 1);
        reinterpret_cast<void (*)(TDesktopShell*)>(host.Symbol("qvSetDesktopShell"))(&shell);
        return host;
    }

    // A sample in A1:A40 that the companion form names.
    static void SelectSample(TXlHost& host)
    {
        for (int i = 0; i < 40; ++i)
            host.ActiveSheet().Cells[{i, 0}] = THostValue::Number(1.0 + 0.37 * i + 0.05 * (i % 7) * (i % 7));
        host.Udf = [](const std::vector<THostValue>&) -> std::optional<THostValue> {
            return THostValue::String("1<*/>1<*/>1<*/>A1:A40<*/>");
        };
    }

    void TearDown() override
    {
        TXlHost& host = TXlHost::Current();
        if (host.Loaded())
            reinterpret_cast<void (*)(TDesktopShell*)>(host.Symbol("qvSetDesktopShell"))(nullptr);
        host.AutoClose();
        host.Unload();
    }
};

TEST_F(AddinWindows, FitShowsTheResultsWindowWhichClosesAndReopensWhereItWas)
{
    TXlHost& host = Open(15);
    SelectSample(host);
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    QWidget* window = FindWindow("TfFitMain");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Fitting Results");
    // No placement stored yet: the design size, centred on the desktop.
    const QRect desktop = window->screen()->geometry();
    EXPECT_EQ(window->geometry(), QRect((desktop.width() - 600) / 2, (desktop.height() - 450) / 2, 600, 450));
    auto* list = window->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->count(), 10);
    EXPECT_TRUE(shell.Messages.empty());
    // Num Lock's pane: right of the hint, 70 wide, its text centred.
    auto* keys = window->findChild<QLabel*>("RzKeyStatus2");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->text(), "NUM");
    EXPECT_EQ(keys->width(), 70);
    EXPECT_EQ(keys->alignment(), Qt::AlignCenter);
    EXPECT_GT(keys->mapTo(window, QPoint()).x(), window->width() / 2);

    // The actions follow the page: a result page exports the results and has no graph options.
    auto* pages = window->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    auto action = [window](const char* name) { return window->findChild<QAction*>(name); };
    pages->setCurrentIndex(0);
    EXPECT_EQ(action("FileExport")->statusTip(), action("FileExportGraph")->statusTip());
    EXPECT_TRUE(action("GraphOptions")->isEnabled());
    EXPECT_FALSE(action("EditSelectAll")->isEnabled());
    pages->setCurrentIndex(2);
    EXPECT_EQ(action("FileExport")->statusTip(), action("FileExportResults")->statusTip());
    EXPECT_FALSE(action("GraphOptions")->isEnabled());
    EXPECT_FALSE(action("ViewZoomIn")->isEnabled());
    EXPECT_TRUE(action("EditSelectAll")->isEnabled());
    // F1 opens the window's help page from the help that the build puts beside the add-in.
    action("HelpShow")->trigger();
    EXPECT_TRUE(shell.Messages.empty());
    const std::filesystem::path help = std::filesystem::path(QV_ADDIN_PATH).parent_path() / "help";
    EXPECT_EQ(shell.HelpPages, std::vector<std::string>{(help / "html/using_with_excel/results.html").string()});

    // Esc closes the window, which frees itself; the next fit opens where the user left it.
    window->move(40, 30);
    QAction* close = window->findChild<QAction*>("FileClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(host.Foregrounded, 0);
    close->trigger();
    FlushDeletes();
    EXPECT_EQ(FindWindow("TfFitMain"), nullptr);
    // The spreadsheet comes to the front once the window is gone.
    EXPECT_EQ(host.Foregrounded, 1);
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    window = FindWindow("TfFitMain");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pos(), QPoint(40, 30));
    EXPECT_EQ(window->size(), QSize(600, 450));

    // Closing the add-in frees the window.
    EXPECT_EQ(host.AutoClose(), 1);
    EXPECT_EQ(FindWindow("TfFitMain"), nullptr);
}

TEST_F(AddinWindows, MinimizingTheResultsWindowHidesTheDetailsWindowAndRestoringShowsIt)
{
    TXlHost& host = Open(15);
    SelectSample(host);
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    QWidget* window = FindWindow("TfFitMain");
    QWidget* details = FindWindow("TfDistDetails");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(details, nullptr);
    // One distribution is selected after the fit: the details window follows it.
    EXPECT_TRUE(details->isVisible());
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(details->isVisible());
    window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(details->isVisible());
    // Closing the results window hides it as well.
    window->close();
    FlushDeletes();
    EXPECT_FALSE(details->isVisible());
}

TEST_F(AddinWindows, ResultsWindowSpeaksTheProgramsLanguage)
{
    TXlHost& host = Open(15, "de");
    SelectSample(host);
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    QWidget* window = FindWindow("TfFitMain");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Anpassungsergebnisse");
    QStringList menus;
    for (QAction* menu : window->findChild<QMenuBar*>()->actions())
        menus << menu->text().remove(u'&');
    EXPECT_EQ(menus, (QStringList{"Datei", "Bearbeiten", "Diagramm", "Hilfe"}));
}

TEST_F(AddinWindows, FitWindowsRandomNumbersCommandRunsThroughTheHostWithTheSelectedDistribution)
{
    TXlHost& host = Open(15);
    SelectSample(host);
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    QWidget* window = FindWindow("TfFitMain");
    ASSERT_NE(window, nullptr);
    auto* list = window->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(0);
    const QString chosen = list->currentItem()->text();
    QAction* rand = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text().remove(u'&') == "Random Numbers...")
            rand = action;
    ASSERT_NE(rand, nullptr);
    // The window asks the host's application object to run the command, which the host does.
    THostApplication::Current().OnRun = [&host](const std::string& name) { host.RunCommand(name); };
    QString shown;
    WhenModal([&shown](QWidget* dialog) {
        shown = dialog->findChild<QComboBox*>()->currentText();
        dialog->close();
    });
    rand->trigger();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(chosen.startsWith(shown)) << chosen.toStdString() << " / " << shown.toStdString();
    QAction* assist = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text().remove(u'&') == "Tessaly...")
            assist = action;
    ASSERT_NE(assist, nullptr);
    std::string viewer;
    WhenModal([&viewer](QWidget* dialog) {
        viewer = dialog->metaObject()->className();
        dialog->close();
    });
    assist->trigger();
    EXPECT_EQ(viewer, "TfDistView");
    EXPECT_EQ(THostApplication::Current().RunNames, (std::vector<std::string>{"qvCmdRand", "qvCmdAssist"}));
}

// The add-in starts Qt for its windows at the first open; Qt sets the process locale from the
// environment as it starts, and the host's own locale stays as it was.
TEST_F(AddinWindows, OpeningKeepsTheHostsLocale)
{
    ASSERT_EQ(QApplication::instance(), nullptr);
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    setenv("LC_ALL", "C.UTF-8", 1);
    Open(12);
    unsetenv("LC_ALL");
    ASSERT_NE(QApplication::instance(), nullptr);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

// The Help button of a distribution's warning opens that family's help page, not the start page.
TEST_F(AddinWindows, HelpOfADistributionsWarningOpensTheFamilysPage)
{
    // A help folder of the test's own, beside what the host names to the add-in as its module.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("qv-help-" + std::to_string(getpid()));
    const std::string help = HelpFolderBeside((folder / "QuorvaneXL.so").string());
    for (int id = 1; id <= DistCount; ++id) {
        const std::filesystem::path page = help + DistHelpPage(id);
        std::filesystem::create_directories(page.parent_path());
        std::ofstream(page) << "<html><body>family</body></html>";
    }
    std::ofstream(help + std::string(DefaultHelpTopic)) << "<html><body>start</body></html>";
    EXPECT_TRUE(RegWriteString(LanguageKey, "Language", "en"));
    TXlHost& host = TXlHost::Current();
    host.Unload();
    host.Reset(12);
    host.ModuleName = (folder / "QuorvaneXL.so").string();
    ASSERT_TRUE(host.Load(QV_ADDIN_PATH));
    ASSERT_EQ(host.AutoOpen(), 1);

    bool warned = false;
    WhenModal([&warned](QWidget* dialog) {
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (edit->objectName().isEmpty() && edit->isVisible()) {
                edit->setText("abc");
                break;
            }
        // The warning: Help first, then every box that shows is closed.
        WhenModal([&warned, dialog](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr || box->button(QMessageBox::Help) == nullptr)
                return;
            warned = true;
            CloseBoxesOver(dialog);
            box->button(QMessageBox::Help)->click();
        });
        dialog->findChild<QPushButton*>("btnOk")->click();
        dialog->close();
    });
    EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
    EXPECT_TRUE(warned);
    QString shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* view = window->findChild<QTextBrowser*>(); view != nullptr && window->isVisible())
            shown = view->source().toLocalFile();
    EXPECT_TRUE(shown.contains("/html/analyses/distributions/")) << shown.toStdString();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(AddinWindows, RandomNumbersAskTheHostForTheCurrentWorksheetWhenTheyGenerate)
{
    TXlHost& host = Open(12);
    const std::uintptr_t users = host.ActiveSheet().Id;
    bool movedOn = false;
    WhenModal([&host, &movedOn](QWidget* dialog) {
        auto* current = dialog->findChild<QRadioButton*>("radioCurrTable");
        ASSERT_TRUE(current->isEnabled());
        current->setChecked(true);
        dialog->findChild<QLineEdit*>("editPoints")->setText("100");
        // The active sheet became a chart sheet while the dialog was up: OK writes nothing and
        // shows the choice that is left.
        host.ActiveSheet().Kind = 2;
        dialog->findChild<QPushButton*>("btnOk")->click();
        movedOn = dialog->isVisible() && !current->isEnabled() &&
                  dialog->findChild<QRadioButton*>("radioNewTable")->isChecked();
        EXPECT_TRUE(host.ActiveSheet().Cells.empty());
        dialog->findChild<QPushButton*>("btnOk")->click();
        if (dialog->isVisible())
            dialog->close();
    });
    EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
    EXPECT_TRUE(movedOn);
    EXPECT_NE(host.ActiveSheet().Id, users);
    EXPECT_EQ(host.ActiveSheet().Cells.size(), 100u);
    EXPECT_TRUE(shell.Messages.empty());
}

struct TRandCase {
    const char* Radio;
    const char* Caption;
    bool NewSheet;
    int Row, Column;
};

TEST_F(AddinWindows, RandomNumbersGoIntoTheHostsSheetAsNumbers)
{
    const TRandCase cases[] = {
        {"radioNewTable", "New worksheet", true, 0, 0},
        {"radioCurrTable", "Current worksheet", false, 2, 1},
    };
    for (const TRandCase& c : cases) {
        SCOPED_TRACE(c.Radio);
        std::vector<std::vector<double>> runs;
        for (int run = 0; run < 2; ++run) {
            TXlHost& host = Open(12);
            const std::uintptr_t users = host.ActiveSheet().Id;
            host.Selection = THostValue::Reference(0, XLREF12{c.Row, c.Row, c.Column, c.Column});
            QString caption;
            WhenModal([&c, &caption](QWidget* dialog) {
                auto* radio = dialog->findChild<QRadioButton*>(c.Radio);
                caption = radio->text().remove(u'&');
                radio->setChecked(true);
                dialog->findChild<QLineEdit*>("editPoints")->setText("100");
                dialog->findChild<QLineEdit*>("editSeed")->setText("2024");
                dialog->findChild<QPushButton*>("btnOk")->click();
                // A dialog that refused its input stays: end it so the test goes on.
                if (dialog->isVisible())
                    dialog->close();
            });
            EXPECT_EQ(host.RunCommand("qvCmdRand"), 0);
            EXPECT_EQ(caption, c.Caption);
            EXPECT_EQ(host.ActiveSheet().Id != users, c.NewSheet);
            std::vector<double> values;
            for (const auto& [cell, value] : host.ActiveSheet().Cells) {
                EXPECT_EQ(cell.second, c.Column);
                EXPECT_EQ(value.Type, xltypeNum);
                values.push_back(value.Num);
            }
            ASSERT_EQ(values.size(), 100u);
            EXPECT_EQ(host.ActiveSheet().Cells.begin()->first.first, c.Row);
            EXPECT_TRUE(shell.Messages.empty());
            runs.push_back(values);
        }
        // The seed makes the sample repeat.
        EXPECT_EQ(runs[0], runs[1]);
    }
}

TEST_F(AddinWindows, CommandsOpenTheirWindows)
{
    const std::pair<const char*, const char*> commands[] = {
        {"qvCmdAssist", "TfDistView"},          {"qvCmdRand", "TfRand"},   {"qvCmdOptionsFitting", "TfFitOpt"},
        {"qvCmdOptionsGeneral", "TfGeneralOpt"}, {"qvCmdHelpAbout", "TfAbout"},
    };
    TXlHost& host = Open(12);
    for (const auto& [command, form] : commands) {
        SCOPED_TRACE(command);
        std::string shown;
        QString title;
        WhenModal([&shown, &title](QWidget* dialog) {
            shown = dialog->metaObject()->className();
            title = dialog->windowTitle();
            dialog->close();
        });
        EXPECT_EQ(host.RunCommand(command), 0);
        EXPECT_EQ(shown, form);
        EXPECT_FALSE(title.isEmpty());
    }
    EXPECT_TRUE(shell.Messages.empty());
}

// Inside the spreadsheet the viewer offers the copy buttons of the worksheet functions that exist
// (all but minimum, maximum and coefficient of variation), and the fit list copies its texts.
TEST_F(AddinWindows, ViewerAndFitListOfferTheirCopyCommands)
{
    TXlHost& host = Open(15);
    int shown = -1;
    WhenModal([&shown](QWidget* viewer) {
        shown = 0;
        for (QToolButton* button : viewer->findChildren<QToolButton*>())
            if (button->text() == "=" && !button->isHidden())
                ++shown;
        viewer->close();
    });
    EXPECT_EQ(host.RunCommand("qvCmdAssist"), 0);
    EXPECT_EQ(shown, 12);

    SelectSample(host);
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    QWidget* window = FindWindow("TfFitMain");
    ASSERT_NE(window, nullptr);
    int lists = 0;
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        const QList<QAction*> actions = menu->actions();
        const auto named = [&actions](const char* text) {
            for (QAction* action : actions)
                if (action->text().remove(u'&') == text)
                    return action;
            return static_cast<QAction*>(nullptr);
        };
        if (QAction* paste = named("Paste")) {
            ++lists;
            ASSERT_NE(named("Copy"), nullptr);
            EXPECT_TRUE(named("Copy")->isVisible());
            EXPECT_FALSE(paste->isVisible());
        }
    }
    EXPECT_EQ(lists, 1);
}

TEST_F(AddinWindows, AHostsOwnApplicationIsUsedAndLeftToTheHostWithNoWindowShowing)
{
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    auto application = std::make_unique<QApplication>(argc, argv);
    TXlHost& host = Open(15);
    SelectSample(host);
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    EXPECT_NE(FindWindow("TfFitMain"), nullptr);
    EXPECT_NE(FindWindow("TfRand"), nullptr);
    // The host closes the add-in before it unloads it.
    EXPECT_EQ(host.AutoClose(), 1);
    host.Unload();
    EXPECT_EQ(QCoreApplication::instance(), application.get());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
}

TEST_F(AddinWindows, AnUnloadAfterTheHostsApplicationWentLeavesQtAlone)
{
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    auto application = std::make_unique<QApplication>(argc, argv);
    TXlHost& host = Open(15);
    SelectSample(host);
    EXPECT_EQ(host.RunCommand("qvCmdFit"), 0);
    application.reset();
    host.Unload();
    EXPECT_FALSE(host.Loaded());
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST_F(AddinWindows, OptionsAreReadFromTheAddinsOwnKeyNotThePrograms)
{
    ASSERT_TRUE(RegWriteInteger("\\Software\\Halcyra\\Quorvane\\Common\\General", "precision", 3));
    ASSERT_TRUE(RegWriteInteger("\\Software\\Halcyra\\QuorvaneXL\\Common\\General", "precision", 8));
    TXlHost& host = Open(12);
    int shown = 0;
    WhenModal([&shown](QWidget* dialog) {
        shown = dialog->findChild<QSpinBox*>()->value();
        dialog->close();
    });
    EXPECT_EQ(host.RunCommand("qvCmdOptionsGeneral"), 0);
    EXPECT_EQ(shown, 8);
}

}  // namespace
