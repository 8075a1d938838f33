// The main window under a real window manager: its place from the settings, where a place saved
// on a larger screen ends whole on this screen's work area, frame included; its title beside a
// maximised child window; a project of the command line read behind a painted window. Runs on an
// X display with a window manager.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include "app/Fmmain.h"
#include "results/Frfit.h"
#include "services/ProjectFile.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/Tags.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/forms/WindowManagerTestSupport.h"
#include "viewer/Fmprogr.h"

namespace {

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated; }, ManagerTimeoutMs));
    const QRect frame = SettledPlace(main).Frame;
    EXPECT_TRUE(area.contains(frame)) << frame.top() << " " << frame.bottom() << " on " << area.bottom();
    // Moved up as little as it takes, and as large as it was.
    EXPECT_EQ(frame.bottom(), area.bottom());
    EXPECT_EQ(main.geometry().size(), QSize(900, 700));
    EXPECT_EQ(main.geometry().left(), area.left() + 100);
    main.State.Saved = true;
}

// Takes what the screen shows of a window when another window is first shown.
class TScreenAtShow final : public QObject {
public:
    explicit TScreenAtShow(QWidget& shown) { shown.installEventFilter(this); }
    QWidget* Window = nullptr;
    std::optional<QImage> Taken;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && Window && !Taken)
            Taken = QGuiApplication::primaryScreen()->grabWindow(Window->winId()).toImage();
        return false;
    }
};

// A project named on the command line is read at the first activation, with the work area's
// painting paused: the window is painted first, so that while the progress window shows, the
// project tree and the work area show as they are instead of black.
TEST(MainWindowOnScreen, ProjectOfTheCommandLineIsReadBehindAPaintedWindow)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display with a window manager";
    LangDef.SetLanguage(0);
    QTemporaryDir folder;
    const std::string name = folder.path().toStdString() + "/start.qvp";
    {
        TfMain writing;
        TfrmFit* fit = writing.CreateFitItem();
        FitNormalToSixValues(*fit);
        TProjectWriter writer;
        TTags tags;
        fit->Item->WriteTags(tags);
        writer.AddItem(ikFit, tags);
        std::string savedName;
        ASSERT_TRUE(WriteProjectFile(name, writer, savedName));
        writing.State.Saved = true;
    }

    TfProgr progressWindow;
    fProgr = &progressWindow;
    TScreenAtShow screen(progressWindow);
    {
        TfMain main;
        main.WireCallbacks();
        main.Arguments = {name};
        screen.Window = &main;
        bool activated = false;
        QObject::connect(&main, &TfMain::FirstActivated, [&] { activated = true; });
        main.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return activated; }, ManagerTimeoutMs));
        ASSERT_TRUE(screen.Taken.has_value());
        ASSERT_EQ(main.Items().size(), 1U);
        for (QWidget* part : {static_cast<QWidget*>(main.mdiArea), static_cast<QWidget*>(main.treeProj)}) {
            const QPoint middle = part->mapTo(&main, part->rect().center());
            EXPECT_NE(screen.Taken->pixelColor(middle).name().toStdString(), "#000000") << part->metaObject()->className();
        }
        main.State.Saved = true;
    }
    fProgr = nullptr;
}

using MainWindowTitleOnScreen = TShellTest;

// Projects of three fits, read as the program reads them: the progress window shows the fits
// being read and disables the program window meanwhile. Saved all maximised, as a program that
// keeps every child maximised saves them, one child comes back maximised, the last, and the
// title names the project beside it, also after a language switch; saved in their normal state,
// they stay so. Either way the last one read is in front and active.
TEST_F(MainWindowTitleOnScreen, ProjectReadWithProgressNamesItselfBesideTheMaximisedChild)
{
    TfrmFit* fit = MakeNormalFitItem("Heights");
    TfProgr progressWindow;
    fProgr = &progressWindow;
    Main->WireCallbacks();
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised);
        if (maximised)
            fit->GetWindow()->showMaximized();
        else
            fit->GetWindow()->showNormal();
        Settle();
        TProjectWriter writer;
        for (const char* name : {"Heights1", "Heights2", "Heights3"}) {
            fit->Item->SetName(name);
            TTags tags;
            fit->Item->WriteTags(tags);
            writer.AddItem(ikFit, tags);
        }
        const std::string name = TempPath("survey.qvp");
        std::string savedName;
        ASSERT_TRUE(WriteProjectFile(name, writer, savedName));
        Main->SetSaved(true);

        ASSERT_TRUE(Main->ReadProjectFile(name));
        QTest::qWait(500);
        const QList<QMdiSubWindow*> windows = Main->mdiArea->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(windows.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(windows[i]->isMaximized(), maximised && i == 2) << i;
        EXPECT_EQ(Main->mdiArea->activeSubWindow(), windows[2]);
        EXPECT_EQ(Main->mdiArea->subWindowList(QMdiArea::StackingOrder).back(), windows[2]);
        const std::string title = maximised ? "Quorvane - survey - [Heights3]" : "Quorvane - survey";
        EXPECT_EQ(Main->windowTitle().toStdString(), title);
        Main->SwitchLanguage(1);
        EXPECT_EQ(Main->windowTitle().toStdString(), title);
        Main->SwitchLanguage(0);
        fit = static_cast<TfrmFit*>(Main->Items().back()->Frame);
    }
    fProgr = nullptr;
}

}  // namespace
