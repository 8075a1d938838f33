// The distribution details window under a real window manager: a language switch, which widens
// the window for the longer texts, leaves it where the user put it, whole on the work area.
// Runs on an X display with a window manager.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "forms/Forms.h"
#include "fitting/Dist.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/forms/WindowManagerTestSupport.h"
#include "viewer/Fmdistdetails.h"

namespace {

using DistDetailsOnScreen = TShellTest;

// The fit the window shows a distribution of; nothing is asked of it here.
class TShownFit final : public TDetailsFit {
public:
    bool HoldsDist(const TDist*) const override { return true; }
    void ApplyBoundOptions(TDist&) override {}
    void FitAlone(TDist&) override {}
    void ReplaceDist(TDist*, TDist*) override {}
    void AssistExecute() override {}
};

TEST_F(DistDetailsOnScreen, LanguageSwitchKeepsThePlace)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display with a window manager";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TfDistDetails details;
    details.SetMainWindow(Main.get());
    fDistDetails = &details;
    Main->showMaximized();
    TDist dist("Gen. Extreme Value");
    dist.SetDefaults();
    TShownFit fit;
    details.SetDist(&dist, &fit);
    SetFormVisible(&details, true);
    SettledPlace(details);
    ASSERT_TRUE(Framed(details));
    // The user drags the window to the middle of the screen, as the window manager moves it.
    const QPoint placed = area.topLeft() + QPoint(400, 300);
    details.windowHandle()->setFramePosition(placed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return details.frameGeometry().topLeft() == placed; }, ManagerTimeoutMs));
    SettledPlace(details);

    for (const int language : {1, 0}) {
        Main->SwitchLanguage(language);
        const QRect frame = SettledPlace(details).Frame;
        EXPECT_EQ(frame.topLeft(), placed) << "language " << language;
        EXPECT_TRUE(area.contains(frame)) << "language " << language;
    }
    fDistDetails = nullptr;
    Main->NewProject();
}

}  // namespace
