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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
    }
    void TearDown() override { SetDesktopShell(nullptr); }

    // Opens the help over the modal window and tells whether the window system shows the help
    // on top where the two overlap, with the modal window still open.
    bool HelpOnTopOf(QWidget& modal)
    {
        if (!ShowHtmlHelp(Folder.Path.string(), "/html/index.html"))
            return false;
        QWidget* help = Shell.HelpView()->window();
        help->setGeometry(modal.geometry().translated(40, 40));
        const QPoint overlap = modal.geometry().center() + QPoint(20, 20);
        const auto helpOnTop = [&] { return QGuiApplication::topLevelAt(overlap) == help->windowHandle(); };
        // The manager answers the activations within moments; a busy machine gets longer.
        QTest::qWait(800);
        for (int wait = 0; wait < 20 && !helpOnTop(); ++wait)
            QTest::qWait(100);
        return modal.isVisible() && helpOnTop();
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
    QTest::qWait(300);
    // The help's place on screen: its frame where the manager reports one, and the window itself.
    struct TPlace {
        QRect Frame;
        QRect Window;
    };
    const auto helpPlace = [&] {
        if (!ShowHtmlHelp(Folder.Path.string(), "/html/index.html"))
            return TPlace{};
        QWidget* help = Shell.HelpView()->window();
        if (!QTest::qWaitForWindowExposed(help))
            return TPlace{};
        // The manager places the window within moments and frames it; a busy machine gets longer,
        // and Qt may learn of the frame later still: the place counts once the window has stayed
        // put on the work area for half a second, framed or, after two seconds, not.
        TPlace place;
        int steady = 0;
        for (int wait = 0; wait < 100 && steady < 5; ++wait) {
            QTest::qWait(100);
            const TPlace now{help->frameGeometry(), help->geometry()};
            const bool framed = now.Frame != now.Window;
            const bool placed = area.contains(now.Frame) && (framed || wait >= 20);
            steady = placed && now.Window == place.Window ? steady + 1 : 0;
            place = now;
        }
        help->close();
        QTest::qWait(200);
        return place;
    };
    const TPlace first = helpPlace();
    EXPECT_TRUE(area.contains(first.Frame)) << first.Frame.top() << " " << first.Frame.bottom() << " on "
                                            << area.bottom();
    for (int again = 1; again <= 3; ++again)
        EXPECT_EQ(helpPlace().Window, first.Window) << again;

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
