// The hosted results window under a real window manager: a place saved on a larger screen, above
// this screen's top and taller than it, comes back whole on the work area, title bar included; the
// details window stays above the results window and, shown with it, leaves its title bar and menu
// free. Runs on an X display with a window manager.
#include <array>
#include <functional>
#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "distributions/Data.h"
#include "forms/WindowPlacement.h"
#include "hosted/FitMain.h"
#include "hosted/Fmfitmain.h"
#include "results/Fmfitopt.h"
#include "services/Settings.h"
#include "services/SettingsStore.h"
#include "viewer/Fmdistdetails.h"
#include "tests/forms/WindowManagerTestSupport.h"

namespace {

// One application for all the tests, made before any window.
class TApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { Application = std::make_unique<QApplication>(Argc, Argv.data()); }
    void TearDown() override { Application.reset(); }

private:
    int Argc = 1;
    char Name[8] = "fitmain";
    std::array<char*, 2> Argv{Name, nullptr};
    std::unique_ptr<QApplication> Application;
};

const auto* const Application = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

class TSavedPlacement final : public TPlacementWindow {
public:
    explicit TSavedPlacement(const TWindowPlacement& placement) : Placement(placement) {}
    TWindowPlacement GetPlacement() const override { return Placement; }
    void SetPlacement(const TWindowPlacement&) override {}

private:
    TWindowPlacement Placement;
};

class FitMainOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display with a window manager";
        SetSettingsStore(&Store);
        Area = QGuiApplication::primaryScreen()->availableGeometry();
    }
    void TearDown() override { SetSettingsStore(nullptr); }

    // The results window's place as saved.
    void SavePlace(const TRect& client)
    {
        TWindowPlacement saved;
        saved.ShowCmd = ShowCmdNormal;
        saved.NormalPosition = client;
        ASSERT_TRUE(SaveWindowPlacement(FitMainPlacementKey, FitMainPlacementValue, TSavedPlacement(saved)));
    }

    // Fits a small sample in a modal results window and runs shown while it is open.
    void FitAndRun(TfDistDetails* details, const std::function<void()>& shown)
    {
        std::vector<double> values;
        for (int i = 0; i < 30; ++i)
            values.push_back(2.0 + 0.3 * i + 0.1 * (i % 4));
        auto sample = std::make_unique<TData>();
        ASSERT_EQ(sample->SetData(1, wtPlain, static_cast<int>(values.size()), values.data(), nullptr), sdAccepted);
        TFitMainForms forms;
        forms.FitOptions = &Options.Model;
        forms.Details = details;
        fFitMain = new TfFitMain(forms);
        fFitMain->Modal = true;
        QTimer::singleShot(0, [&] {
            shown();
            fFitMain->close();
        });
        fFitMain->FitAndShow(std::move(sample));
    }

    TMemorySettingsStore Store;
    QRect Area;
    TfFitOpt Options;
};

TEST_F(FitMainOnScreen, PlaceAboveAndTallerThanTheScreenComesBackWholeOnTheWorkArea)
{
    // Saved on a larger screen: above this screen's top and taller than it.
    SavePlace({Area.left() + 60, Area.top() - 40, Area.left() + 760, Area.bottom() + 1 + 120});
    TPlace place;
    FitAndRun(nullptr, [&] { place = SettledPlace(*fFitMain); });
    EXPECT_TRUE(Area.contains(place.Frame))
        << "frame " << place.Frame.top() << ".." << place.Frame.bottom() << " on " << Area.top() << ".."
        << Area.bottom();
    EXPECT_NE(place.Frame, place.Client);
    // As wide as it was, left where it was, as tall as the work area takes.
    EXPECT_EQ(place.Client.width(), 700);
    EXPECT_EQ(place.Client.left(), Area.left() + 60);
    EXPECT_EQ(place.Frame.height(), Area.height());
}

// The window shown on top at the centre of window.
bool OnTop(const QWidget& window)
{
    return QGuiApplication::topLevelAt(window.geometry().center()) == window.windowHandle();
}

TEST_F(FitMainOnScreen, DetailsStayAboveTheResultsWindow)
{
    // The results window fills the screen.
    SavePlace({Area.left() - 20, Area.top() - 40, Area.right() + 20, Area.bottom() + 1 + 120});
    TfDistDetails details;
    // The add-ins keep one details window for the results window of each fit in turn.
    for (int fit = 1; fit <= 2; ++fit) {
        bool shownOnTop = false;
        bool onTopAfterRaise = false;
        FitAndRun(&details, [&] {
            SettledPlace(*fFitMain);
            SettledPlace(details);
            shownOnTop = OnTop(details);
            // As a click into it does, the results window asks to come to the front.
            fFitMain->activateWindow();
            fFitMain->raise();
            ThroughWindowManager();
            SettledPlace(details);
            onTopAfterRaise = OnTop(details);
        });
        EXPECT_TRUE(shownOnTop) << "fit " << fit;
        EXPECT_TRUE(onTopAfterRaise) << "fit " << fit;
    }
}

TEST_F(FitMainOnScreen, DetailsShownWithTheResultsWindowLeaveItsTitleBarAndMenuFree)
{
    // Wide enough that the details window cannot lie to the right of it: it goes inside the
    // results window's right edge, below the title and menu bars.
    SavePlace({Area.left() + 100, Area.top() + 80, Area.right() - 40, Area.top() + 580});
    TfDistDetails details;
    TPlace results;
    TPlace place;
    int menuBottom = 0;
    FitAndRun(&details, [&] {
        results = SettledPlace(*fFitMain);
        place = SettledPlace(details);
        const QWidget* menus = fFitMain->menuWidget();
        menuBottom = menus && menus->isVisible() ? menus->mapToGlobal(QPoint(0, menus->height())).y()
                                                 : results.Client.top();
    });
    ASSERT_TRUE(details.isWindow());
    const bool beside = place.Frame.left() > results.Frame.right() || place.Frame.right() < results.Frame.left();
    EXPECT_TRUE(beside || place.Frame.top() >= menuBottom)
        << "details frame " << place.Frame.left() << "," << place.Frame.top() << " " << place.Frame.width() << "x"
        << place.Frame.height() << ", results frame " << results.Frame.left() << "," << results.Frame.top() << " "
        << results.Frame.width() << "x" << results.Frame.height() << ", client top " << results.Client.top()
        << ", menu bottom " << menuBottom;
    EXPECT_TRUE(Area.contains(place.Frame))
        << "frame " << place.Frame.left() << "," << place.Frame.top() << " " << place.Frame.width() << "x"
        << place.Frame.height();
    EXPECT_NE(place.Frame, place.Client);
}

}  // namespace
