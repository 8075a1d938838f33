// The engine's windows inside a host: the information box, the commands that show windows
// modally, the general options, help without a help file, the fitting command and the hints.
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include "DllHost.h"

namespace {

std::vector<double> Sample()
{
    return {0.42, 1.37, 0.88, 2.91, 0.15, 1.02, 0.67, 3.48, 1.76, 0.29,
            0.95, 2.24, 0.53, 1.18, 0.74, 4.06, 1.51, 0.36, 2.63, 0.81};
}

std::string FitExp()
{
    std::vector<double> data = Sample();
    char out[128];
    Dll().qvDistFit("Exp", static_cast<int>(data.size()), data.data(), "gamma=0", out, sizeof out);
    return out;
}

void Click(QWidget* window, const char* caption)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text().remove(u'&') == caption) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << caption;
}

// Asks every shown control of the window that has a hint for its pop-up tip, as a pause of the
// pointer over it does; the number of tips that popped up, and of controls asked.
std::pair<int, int> TipsPoppedUp(const QWidget* window)
{
    int tips = 0, asked = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible() || control->toolTip().isEmpty())
            continue;
        ++asked;
        const QPoint at = control->rect().center();
        QHelpEvent tip(QEvent::ToolTip, at, control->mapToGlobal(at));
        QApplication::sendEvent(control, &tip);
        tips += QToolTip::isVisible();
        QToolTip::hideText();
    }
    return {tips, asked};
}

}  // namespace

TEST(EngineWindows, MessageInfoWithoutInitialisation)
{
    TQvApi& api = Dll();
    // The host lets the library make its own window, and with it the application.
    ASSERT_EQ(api.qvSetAppHandle(0), 0);
    bool help = false;
    std::string text;
    OnModal("QMessageBox", [&](QWidget* window) {
        auto* box = static_cast<QMessageBox*>(window);
        text = box->text().toStdString();
        help = (box->standardButtons() & QMessageBox::Help) != 0;
        box->done(QMessageBox::Ok);
    });
    EXPECT_EQ(api.qvMessageInfo("Weibull needs five values", 5), 0);
    EXPECT_EQ(text, "Weibull needs five values");
    EXPECT_TRUE(help);

    TMessageWatch watch;
    EXPECT_EQ(api.qvMessageInfo(nullptr, 0), 0);
    EXPECT_EQ(watch.Boxes, 1);
}

TEST(EngineWindows, CommandsShowTheirWindowsModally)
{
    TQvApi& api = InitialisedDll();
    struct TCase {
        int (*Command)();
        const char* Window;
    };
    const TCase cases[] = {
        {api.qvCmdAssist, "TfDistView"},     {api.qvCmdRand, "TfRand"},
        {api.qvCmdOptionsFitting, "TfFitOpt"}, {api.qvCmdOptionsGeneral, "TfGeneralOpt"},
        {api.qvCmdHelpAbout, "TfAbout"},
    };
    for (const TCase& c : cases) {
        bool shown = false;
        OnModal(c.Window, [&](QWidget* window) {
            shown = window->isVisible();
            window->close();
        });
        EXPECT_EQ(c.Command(), 0) << c.Window;
        EXPECT_TRUE(shown) << c.Window;
    }
}

TEST(EngineWindows, GeneralOptionsTakeEffectOnlyWithOk)
{
    TQvApi& api = InitialisedDll();
    const std::string before = FitExp();
    ASSERT_EQ(before, "Exp(0.71531)");
    auto setPrecision = [&](int precision, const char* button) {
        OnModal("TfGeneralOpt", [=](QWidget* window) {
            window->findChild<QSpinBox*>()->setValue(precision);
            Click(window, button);
        });
        EXPECT_EQ(api.qvCmdOptionsGeneral(), 0);
    };
    setPrecision(8, "Cancel");
    EXPECT_EQ(FitExp(), before);
    setPrecision(3, "OK");
    EXPECT_EQ(FitExp(), "Exp(0.715)");
    setPrecision(5, "OK");
    EXPECT_EQ(FitExp(), before);
}

TEST(EngineWindows, HelpWithoutHelpFileWarns)
{
    TQvApi& api = InitialisedDll();
    api.qvSetHelpFName(nullptr);
    TMessageWatch watch;
    EXPECT_EQ(api.qvCmdHelpContents(), 0);
    EXPECT_EQ(watch.Boxes, 1);
    EXPECT_EQ(watch.Text.rfind("The help file could not be opened.", 0), 0u) << watch.Text;
}

TEST(EngineWindows, HelpCommandsOpenThePagesBesideTheHostsHelpFile)
{
    // The host names the help file in the library's folder, where the build puts the help.
    TQvApi& api = InitialisedDll();
    const std::filesystem::path folder = std::filesystem::path(QV_DLL_PATH).parent_path();
    api.qvSetHelpFName((folder / "Quorvane.chm").c_str());
    const auto shownPage = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* view = window->findChild<QTextBrowser*>(); view && window->isVisible() && !view->source().isEmpty())
                return view->source().toLocalFile().toStdString();
        return std::string();
    };
    TMessageWatch watch;
    const std::string html = (folder / "help/html").string();
    EXPECT_EQ(api.qvCmdHelpContents(), 0);
    EXPECT_EQ(shownPage(), html + "/using_with_excel/_heading.html");
    // The language files name the support and home pages as help pages.
    EXPECT_EQ(api.qvCmdHelpSupport(), 0);
    EXPECT_EQ(shownPage(), html + "/support.html");
    EXPECT_EQ(api.qvCmdHelpVisitSite(), 0);
    EXPECT_EQ(shownPage(), html + "/index.html");
    EXPECT_EQ(watch.Boxes, 0) << watch.Text;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->findChild<QTextBrowser*>() && window->isVisible())
            window->close();
    api.qvSetHelpFName(nullptr);
}

TEST(EngineWindows, FitCommandChecksTheSampleThenShowsTheResults)
{
    TQvApi& api = InitialisedDll();
    TRecorder recorder;
    recorder.Register(api);
    std::vector<double> values = Sample();
    std::vector<double> densities(values.size(), 1.0);
    {
        TMessageWatch watch;
        EXPECT_EQ(api.qvCmdFit(1, 1, 4, values.data(), nullptr), -7);
        EXPECT_EQ(watch.Text, "Data sample must contain at least five values.");
        densities[3] = -0.5;
        EXPECT_EQ(api.qvCmdFit(1, 2, 20, values.data(), densities.data()), -1);
        EXPECT_EQ(watch.Text, "DENSITY values cannot be negative.");
        EXPECT_EQ(api.qvCmdFit(2, 1, 20, values.data(), nullptr), -1);
        EXPECT_EQ(watch.Text, "The input data values must be integers.");
        // A value that is not a number is refused rather than fitted.
        std::vector<double> withNan = values;
        withNan[7] = std::nan("");
        EXPECT_EQ(api.qvCmdFit(1, 1, 20, withNan.data(), nullptr), -1);
        EXPECT_EQ(watch.Text, "Invalid input data.");
        EXPECT_EQ(watch.Boxes, 4);
        EXPECT_EQ(api.qvCmdFit(1, 1, 20, nullptr, nullptr), -1);
        EXPECT_EQ(api.qvCmdFit(1, 2, 20, values.data(), nullptr), -1);
    }
    bool shown = false;
    OnModal("TfFitMain", [&](QWidget* window) {
        shown = window->isVisible();
        window->close();
    });
    EXPECT_EQ(api.qvCmdFit(1, 1, 20, values.data(), nullptr), 0);
    EXPECT_TRUE(shown);
    // No library window could be disabled while the fit ran: the host was asked, and asked back.
    std::vector<std::string> enabled;
    for (const std::string& event : recorder.Events)
        if (event.rfind("enabled:", 0) == 0)
            enabled.push_back(event);
    ASSERT_FALSE(enabled.empty());
    EXPECT_EQ(enabled.front(), "enabled:0");
    EXPECT_EQ(enabled.back(), "enabled:1");
    EXPECT_EQ(recorder.Count("wrong user"), 0);
    TRecorder::Unregister(api);
}

// A host has worksheet functions: the viewer offers the copy buttons of those that exist (all but
// minimum, maximum and coefficient of variation), and the fit list copies its texts.
TEST(EngineWindows, ViewerAndFitListOfferTheirCopyCommands)
{
    TQvApi& api = InitialisedDll();
    int shown = -1;
    OnModal("TfDistView", [&](QWidget* viewer) {
        shown = 0;
        for (QToolButton* button : viewer->findChildren<QToolButton*>())
            if (button->text() == "=" && !button->isHidden())
                ++shown;
        viewer->close();
    });
    EXPECT_EQ(api.qvCmdAssist(), 0);
    EXPECT_EQ(shown, 12);

    std::vector<double> values = Sample();
    int lists = 0;
    OnModal("TfFitMain", [&](QWidget* window) {
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            QAction *copy = nullptr, *paste = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->text().remove(u'&') == "Copy")
                    copy = action;
                else if (action->text().remove(u'&') == "Paste")
                    paste = action;
            }
            if (paste == nullptr)
                continue;
            ++lists;
            EXPECT_TRUE(copy != nullptr && copy->isVisible());
            EXPECT_FALSE(paste->isVisible());
        }
        window->close();
    });
    EXPECT_EQ(api.qvCmdFit(1, 1, 20, values.data(), nullptr), 0);
    EXPECT_EQ(lists, 1);
}

TEST(EngineWindows, InformationBoxHelpOpensTheDistributionHelp)
{
    // Initialised, a box's Help button asks for the help page of the catalogue id; without a
    // help folder that ends in the missing-help warning, and the box stays until OK.
    TQvApi& api = InitialisedDll();
    api.qvSetHelpFName("/nonexistent");
    std::string warning;
    OnModal("QMessageBox", [&](QWidget* box) {
        OnModal("QMessageBox", [&](QWidget* inner) {
            warning = static_cast<QMessageBox*>(inner)->text().toStdString();
            static_cast<QMessageBox*>(inner)->done(QMessageBox::Ok);
            OnModal("QMessageBox", [](QWidget* again) { static_cast<QMessageBox*>(again)->done(QMessageBox::Ok); });
        });
        static_cast<QMessageBox*>(box)->button(QMessageBox::Help)->click();
    });
    EXPECT_EQ(api.qvMessageInfo("See the Weibull page", 5), 0);
    EXPECT_EQ(warning.rfind("The help file could not be opened.", 0), 0u) << warning;

    // A help context that names no family opens nothing: the box comes back unchanged.
    warning.clear();
    OnModal("QMessageBox", [&](QWidget* box) {
        OnModal("QMessageBox", [&](QWidget* again) {
            warning = static_cast<QMessageBox*>(again)->text().toStdString();
            static_cast<QMessageBox*>(again)->done(QMessageBox::Ok);
        });
        static_cast<QMessageBox*>(box)->button(QMessageBox::Help)->click();
    });
    EXPECT_EQ(api.qvMessageInfo("No such family", 999), 0);
    EXPECT_EQ(warning, "No such family");
    api.qvSetHelpFName(nullptr);
}

// The hosted windows pop up no tip while a status line takes the hints: the viewer's while it
// shows, the results window's while it exists. Without either, a dialog's hints pop up as tips.
TEST(EngineWindows, HintsGoToAStatusLineWhileOneIsThere)
{
    TQvApi& api = InitialisedDll();
    std::pair<int, int> random, viewer, results;
    std::string viewerLine, resultsLine;
    OnModal("TfRand", [&](QWidget* window) {
        random = TipsPoppedUp(window);
        window->close();
    });
    EXPECT_EQ(api.qvCmdRand(), 0);
    EXPECT_GT(random.first, 0);

    OnModal("TfDistView", [&](QWidget* window) {
        viewer = TipsPoppedUp(window);
        viewerLine = window->findChild<QStatusBar*>()->currentMessage().toStdString();
        window->close();
    });
    EXPECT_EQ(api.qvCmdAssist(), 0);
    EXPECT_GT(viewer.second, 10);
    EXPECT_EQ(viewer.first, 0);
    EXPECT_FALSE(viewerLine.empty());

    std::vector<double> values = Sample();
    OnModal("TfFitMain", [&](QWidget* window) {
        results = TipsPoppedUp(window);
        for (const QLabel* pane : window->findChild<QStatusBar*>()->findChildren<QLabel*>())
            resultsLine += pane->text().toStdString();
        window->close();
    });
    EXPECT_EQ(api.qvCmdFit(1, 1, 20, values.data(), nullptr), 0);
    EXPECT_GT(results.second, 3);
    EXPECT_EQ(results.first, 0);
    EXPECT_FALSE(resultsLine.empty());
}
