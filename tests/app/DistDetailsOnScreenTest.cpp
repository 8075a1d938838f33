// The distribution details window under a real window manager: a language switch, which widens
// the window for the longer texts, leaves it where the user put it, whole on the work area, and
// it comes back where the user left it, as the dialogs do. Runs on an X display with a window
// manager.
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

#include "forms/Forms.h"
#include "fitting/Dist.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/forms/UserMove.h"
#include "tests/forms/WindowManagerTestSupport.h"
#include "viewer/Fmdistdetails.h"

namespace {

// The fit the window shows a distribution of; nothing is asked of it here.
class TShownFit final : public TDetailsFit {
public:
    bool HoldsDist(const TDist*) const override { return true; }
    void ApplyBoundOptions(TDist&) override {}
    void FitAlone(TDist&) override {}
    void ReplaceDist(TDist*, TDist*) override {}
    void AssistExecute() override {}
};

// Drags the shown window as the user does, its frame to frameTopLeft, and waits until the window
// manager has settled it there; answers whether it got there. The frame is read from the
// manager's frame (PlaceOf): the toolkit's own frame geometry can keep the client rectangle as
// the frame for a while after the manager has framed the window.
bool DraggedByTheUser(const QWidget& window, const QPoint& frameTopLeft)
{
    SettledPlace(window);
    if (!Framed(window))
        return false;
    MoveAsTheUser(window, frameTopLeft);
    if (!QTest::qWaitFor([&] { return PlaceOf(window).Frame.topLeft() == frameTopLeft; }, ManagerTimeoutMs))
        return false;
    SettledPlace(window);
    return true;
}

// The details window's tests: a distribution to show with its fit, and the place on the work area
// the user drags the window to; they need an X display with a window manager.
class DistDetailsOnScreen : public TShellTest {
protected:
    void SetUp() override
    {
        TShellTest::SetUp();
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display with a window manager";
        Dist.SetDefaults();
        Placed = QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(400, 300);
    }

    TDist Dist{"Gen. Extreme Value"};
    TShownFit Fit;
    QPoint Placed;
};

TEST_F(DistDetailsOnScreen, LanguageSwitchKeepsThePlace)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TfDistDetails details;
    details.SetMainWindow(Main.get());
    fDistDetails = &details;
    Main->showMaximized();
    details.SetDist(&Dist, &Fit);
    SetFormVisible(&details, true);
    SettledPlace(details);
    ASSERT_TRUE(Framed(details));
    // The user drags the window to the middle of the screen, as the window manager moves it.
    details.windowHandle()->setFramePosition(Placed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PlaceOf(details).Frame.topLeft() == Placed; }, ManagerTimeoutMs));
    SettledPlace(details);

    for (const int language : {1, 0}) {
        Main->SwitchLanguage(language);
        const QRect frame = SettledPlace(details).Frame;
        EXPECT_EQ(frame.topLeft(), Placed) << "language " << language;
        EXPECT_TRUE(area.contains(frame)) << "language " << language;
    }
    fDistDetails = nullptr;
    Main->NewProject();
}

// Dragged by the user, then closed and shown again at once, as the program does when it shows
// the window for another distribution, and shown again by a program started anew: each time its
// frame comes back where the user left it, never a frame's width or height off.
TEST_F(DistDetailsOnScreen, ComesBackWhereTheUserLeftIt)
{
    auto shown = [&] {
        auto details = std::make_unique<TfDistDetails>();
        details->SetMainWindow(Main.get());
        fDistDetails = details.get();
        details->SetDist(&Dist, &Fit);
        SetFormVisible(details.get(), true);
        return details;
    };
    std::unique_ptr<TfDistDetails> details = shown();
    ASSERT_TRUE(DraggedByTheUser(*details, Placed));

    constexpr int Showings = 3;
    for (int showing = 1; showing <= Showings; ++showing) {
        details->close();
        SetFormVisible(details.get(), true);
        const QRect frame = SettledPlace(*details).Frame;
        EXPECT_EQ(frame.topLeft(), Placed) << "shown again " << showing << ": " << frame.x() << "," << frame.y();
    }
    SetFormVisible(details.get(), false);
    details.reset();
    details = shown();
    const QRect frame = SettledPlace(*details).Frame;
    EXPECT_EQ(frame.topLeft(), Placed) << "after a restart: " << frame.x() << "," << frame.y();
    fDistDetails = nullptr;
}

// Without a main window to borrow a frame from, as in the add-in once its results window has
// gone, the window shown again once the manager has let go of it is asked for its own client
// place with the frame it had, not put with that frame's corner there, a frame lower and to the
// right, until its new frame is known.
TEST_F(DistDetailsOnScreen, ShownAgainWithoutMainWindowIsAskedForItsPlace)
{
    TfDistDetails details;
    details.SetDist(&Dist, &Fit);
    SetFormVisible(&details, true);
    ASSERT_TRUE(DraggedByTheUser(details, Placed));
    const QRect left = SettledPlace(details).Client;

    constexpr int Showings = 2;
    for (int showing = 1; showing <= Showings; ++showing) {
        details.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return FrameMargins(details).isNull(); }, ManagerTimeoutMs));
        SetFormVisible(&details, true);
        EXPECT_EQ(details.geometry(), left) << "shown again " << showing << ": " << details.geometry().x() << ","
                                            << details.geometry().y();
        const QRect frame = SettledPlace(details).Frame;
        EXPECT_EQ(frame.topLeft(), Placed) << "shown again " << showing << ": " << frame.x() << "," << frame.y();
    }
}

// A dialog that keeps its place between showings does the same.
TEST(DialogOnScreen, ShownAgainAtOnceComesBackWhereTheUserLeftIt)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display with a window manager";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.resize(300, 200);
    KeepPlaceBetweenShowings(dialog);
    dialog.show();
    const QPoint placed = area.topLeft() + QPoint(350, 250);
    ASSERT_TRUE(DraggedByTheUser(dialog, placed));
    constexpr int Showings = 3;
    for (int showing = 1; showing <= Showings; ++showing) {
        dialog.hide();
        dialog.show();
        const QRect frame = SettledPlace(dialog).Frame;
        EXPECT_EQ(frame.topLeft(), placed) << "shown again " << showing << ": " << frame.x() << "," << frame.y();
    }
}

}  // namespace
