// The main window's place from the settings under a real window manager: a place saved on a
// larger screen ends whole on this screen's work area, frame included. Runs on an X display with
// a window manager.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "app/Fmmain.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "tests/app/ShellTestSupport.h"

namespace {

// A placement record to store, as the settings keep one.
class TStoredPlacement final : public TPlacementWindow {
public:
    explicit TStoredPlacement(const TWindowPlacement& placement) : Placement(placement) {}
    TWindowPlacement GetPlacement() const override { return Placement; }
    void SetPlacement(const TWindowPlacement& placement) override { Placement = placement; }

private:
    TWindowPlacement Placement;
};

TEST(MainWindowOnScreen, PlacePartlyBelowTheScreenEndsWholeOnTheWorkArea)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display with a window manager";
    LangDef.SetLanguage(0);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Saved on a taller screen: the window's lower 200 pixels lie below this one.
    TWindowPlacement saved;
    saved.ShowCmd = 1;
    saved.NormalPosition = {area.left() + 100, area.bottom() + 1 - 500, area.left() + 1000, area.bottom() + 1 + 200};
    ASSERT_TRUE(SaveWindowPlacement(KeyMainWindow, "placement", TStoredPlacement(saved)));

    TfMain main;
    bool activated = false;
    QObject::connect(&main, &TfMain::FirstActivated, [&] { activated = true; });
    main.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated; }, 5000));
    // The manager frames and moves the window within moments; a busy machine gets longer.
    const auto whole = [&] { return main.frameGeometry() != main.geometry() && area.contains(main.frameGeometry()); };
    EXPECT_TRUE(QTest::qWaitFor(whole, 3000));
    QTest::qWait(300);
    const QRect frame = main.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.top() << " " << frame.bottom() << " on " << area.bottom();
    // Moved up as little as it takes, and as large as it was.
    EXPECT_EQ(frame.bottom(), area.bottom());
    EXPECT_EQ(main.geometry().size(), QSize(900, 700));
    EXPECT_EQ(main.geometry().left(), area.left() + 100);
    main.State.Saved = true;
}

}  // namespace
