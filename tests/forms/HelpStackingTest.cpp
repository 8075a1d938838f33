// The help window under a real window manager: the help opened from a modal window is drawn in
// front of it, where the manager would otherwise raise the modal window over a help window that
// the modal window blocks; and it opens whole on the work area, frame included. Runs on an X
// display with a window manager.
#include <filesystem>

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "forms/DesktopShell.h"
#include "tests/forms/DataModuleTestSupport.h"
#include "tests/forms/WindowManagerTestSupport.h"
#include "tests/services/ServicesTestSupport.h"

namespace {

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtLanguageEnvironment);

class HelpStacking : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display with a window manager";
        std::filesystem::create_directories(Folder.Path / "html");
        WriteFileBytes(Folder.File("html/index.html"),
                       "<html><head><title>Start</title></head><body>start</body></html>");
        SetDesktopShell(&Shell);
        Main.setWindowTitle("Main");
        Main.setGeometry(100, 100, 700, 500);
        Main.show();
        // The tests start from a main window that the manager has framed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Framed(Main); }, ManagerTimeoutMs));
    }
    void TearDown() override { SetDesktopShell(nullptr); }

    // Opens the help over the modal window and tells whether the window system shows the help
    // on top where the two overlap, with the modal window still open.
    bool HelpOnTopOf(QWidget& modal)
    {
        // Help is asked for from a window the user works in: one the manager has framed, shown and
        // activated. A help shown before the manager has answered the window's own activation
        // would be covered by it as the manager raises the window it activates.
        if (!QTest::qWaitFor([&] { return Framed(modal) && modal.isActiveWindow(); }, ManagerTimeoutMs))
            return false;
        // The manager places the modal window (centred on its owner) in its own time, on a busy
        // machine after activating it: the help is set over it once it stays where it is.
        SettledPlace(modal);
        if (!ShowHtmlHelp(Folder.Path.string(), "/html/index.html"))
            return false;
        QWidget* help = Shell.HelpView()->window();
        help->setGeometry(modal.geometry().translated(40, 40));
        // Taken where the two overlap at the time, should either still move.
        const auto helpOnTop = [&] {
            const QRect overlap = help->geometry().intersected(modal.geometry());
            return !overlap.isEmpty() && QGuiApplication::topLevelAt(overlap.center()) == help->windowHandle();
        };
        // The manager may raise the modal window over the help while it answers the activations;
        // the help must come out on top once it has answered them, the help's own the last. No
        // window of the test's own is shown meanwhile: one that the modal window blocks hands its
        // activation on to the modal window, which the manager raises.
        if (!QTest::qWaitFor([&] { return Framed(*help) && help->isActiveWindow(); }, ManagerTimeoutMs))
            return false;
        return QTest::qWaitFor(helpOnTop, ManagerTimeoutMs) && modal.isVisible();
    }

    TTempFolder Folder;
    TQtDesktopShell Shell{""};
    QWidget Main;
};

TEST_F(HelpStacking, HelpIsInFrontOfTheDialogThatAskedForIt)
{
    QDialog dialog(&Main);
    dialog.setWindowTitle("Dialog");
    dialog.resize(400, 300);
    bool onTop = false;
    QTimer::singleShot(300, [&] {
        onTop = HelpOnTopOf(dialog);
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(onTop);
}

TEST_F(HelpStacking, HelpIsInFrontOfTheMessageBoxThatAskedForIt)
{
    bool asked = false;
    bool onTop = false;
    Shell.OnHelpRequest = [&](int) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        onTop = box && HelpOnTopOf(*box);
        asked = true;
    };
    // Once the help was asked for, whatever box is open is answered.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && asked)
            box->done(QMessageBox::Ok);
    });
    closer.start(200);
    QTimer::singleShot(300, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Help)->click();
    });
    ShowWarningMessage("Incorrect distribution parameters.", 8);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(onTop);
}

// Asked for from the main window or a dialog, the help opens whole on the work area, its title
// bar and bottom edge included, and closed and opened again it comes back where it was, never a
// frame lower each time.
TEST_F(HelpStacking, HelpOpensWholeOnTheWorkAreaAndStaysPut)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    Main.setGeometry(area.left() + 140, area.top() + 160, 1000, 680);
    SettledPlace(Main);
    const auto helpPlace = [&] {
        if (!ShowHtmlHelp(Folder.Path.string(), "/html/index.html"))
            return TPlace{};
        QWidget* help = Shell.HelpView()->window();
        const TPlace place = SettledPlace(*help);
        help->close();
        ThroughWindowManager();
        return place;
    };
    const TPlace first = helpPlace();
    EXPECT_TRUE(area.contains(first.Frame)) << first.Frame.top() << " " << first.Frame.bottom() << " on "
                                            << area.bottom();
    for (int again = 1; again <= 3; ++again)
        EXPECT_EQ(helpPlace().Client, first.Client) << again;

    QDialog dialog(&Main);
    dialog.setGeometry(area.left() + 200, area.bottom() - 200, 400, 150);
    QRect fromDialog;
    QTimer::singleShot(300, [&] {
        fromDialog = helpPlace().Frame;
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(area.contains(fromDialog)) << fromDialog.top() << " " << fromDialog.bottom() << " on "
                                           << area.bottom();
}

}  // namespace
