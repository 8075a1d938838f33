/*
 * Tests the Qt desktop shell that the services code reaches through SetDesktopShell: how a target
 * becomes an openable URL, how message boxes are built and answered, and how HTML help opens in
 * its own window. Message boxes and dialogs block in their own event loop. So each test schedules
 * a zero-delay timer before the blocking call, and the timer's lambda finds the box through
 * QApplication::activeModalWidget and answers it. Every test that installs a shell sets it back to
 * nullptr afterwards, so no later test reaches a destroyed shell. The HelpPages fixture writes a
 * small help tree into a temporary folder for each test.
 */
#include "forms/DesktopShell.h"

#include <filesystem>
#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "forms/Fmdatamodule.h"
#include "tests/forms/DataModuleTestSupport.h"
#include "tests/services/ServicesTestSupport.h"

namespace {

// Only an existing local file or folder, or an http or https address with a host, gives a URL.
// File URLs written as text, other schemes, a bare scheme, command text and the empty string all
// give an empty QUrl.
TEST(DesktopShell, DocumentsAreLocalPathsOrWebAddresses)
{
    TTempFolder folder;
    WriteFileBytes(folder.File("report.html"), "<p>x</p>");
    const std::string report = folder.File("report.html");
    struct TCase {
        std::string Target;
        QUrl Expected;
    };
    // The missing.html case shows that a local path must exist on disk, not merely look like a
    // path.
    const TCase cases[] = {
        {report, QUrl::fromLocalFile(QString::fromStdString(report))},
        {folder.Path.string(), QUrl::fromLocalFile(QString::fromStdString(folder.Path.string()))},
        {"https://example.org/support?x=1", QUrl("https://example.org/support?x=1")},
        {"http://example.org", QUrl("http://example.org")},
        {folder.File("missing.html"), QUrl()},
        {"file://" + report, QUrl()},
        {"ftp://example.org/a", QUrl()},
        {"javascript:alert(1)", QUrl()},
        {"https://", QUrl()},
        {"xdg-open /etc/passwd", QUrl()},
        {"", QUrl()},
    };
    // Streaming the target names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(DocumentUrl(c.Target), c.Expected) << c.Target;
}

// MakeMessageBox builds the box without showing it, so its parts can be checked directly. A
// nonzero help context (7) adds a Help button; context 0 leaves OK alone.
TEST(DesktopShell, MessageBoxesOfEachType)
{
    const auto error = TQtDesktopShell::MakeMessageBox("Cannot open the file.", mtError, 7);
    EXPECT_EQ(error->icon(), QMessageBox::Critical);
    EXPECT_EQ(error->windowTitle(), "Error");
    EXPECT_EQ(error->standardButtons(), QMessageBox::Ok | QMessageBox::Help);

    const auto info = TQtDesktopShell::MakeMessageBox("Done.", mtInformation, 0);
    EXPECT_EQ(info->icon(), QMessageBox::Information);
    EXPECT_EQ(info->windowTitle(), "Information");
    EXPECT_EQ(info->standardButtons(), QMessageBox::Ok);
    // Even with empty text, the box still gets the icon of its type.
    EXPECT_EQ(TQtDesktopShell::MakeMessageBox("", mtWarning, 0)->icon(), QMessageBox::Warning);
}

// ShowWarningMessage blocks until the box closes, so the timer lambda runs inside the box's own
// event loop.
TEST(DesktopShell, ServicesMessagesReachTheBox)
{
    TQtDesktopShell shell("");
    SetDesktopShell(&shell);
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Joining the title and the text with '|' lets one comparison check both.
        shown = box->windowTitle() + u'|' + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    ShowWarningMessage("Careful.", 0);
    SetDesktopShell(nullptr);
    EXPECT_EQ(shown, "Warning|Careful.");
}

// Pressing Help calls OnHelpRequest with the box's context, and the box does not close.
TEST(DesktopShell, ABoxsHelpButtonRaisesTheHelpRequestWithItsContextAndTheBoxStays)
{
    TQtDesktopShell shell("");
    std::vector<int> requests;
    shell.OnHelpRequest = [&requests](int context) { requests.push_back(context); };
    SetDesktopShell(&shell);
    int shown = 0;
    // press is a std::function so it can schedule itself again. shown counts its runs: the first
    // run clicks Help, the second clicks OK.
    std::function<void()> press = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Help first, and once the box is back, OK.
        box->button(++shown == 1 ? QMessageBox::Help : QMessageBox::Ok)->click();
        // The second run asserts that a modal box still exists, so a box that closed on Help fails
        // here.
        if (shown == 1)
            QTimer::singleShot(0, press);
    };
    QTimer::singleShot(0, press);
    ShowWarningMessage("Incorrect distribution parameters.", 8);
    SetDesktopShell(nullptr);
    // Two runs prove that the box outlived the Help click. Exactly one request with context 8
    // proves that Help was raised once.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(requests, std::vector<int>{8});
}

// Writes index.html and guide/import.html, whose anchor "text" serves the fragment test, and
// installs the fixture's shell for each test.
class HelpPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Folder.Path / "html" / "guide");
        WriteFileBytes(Folder.File("html/index.html"), "<html><head><title>Start</title></head><body>start</body></html>");
        WriteFileBytes(Folder.File("html/guide/import.html"),
                       "<html><head><title>Import</title></head><body><a name=\"text\">text</a></body></html>");
        SetDesktopShell(&Shell);
    }
    void TearDown() override { SetDesktopShell(nullptr); }

    TTempFolder Folder;
    // Members are destroyed in reverse order, so Shell goes before Folder removes the files.
    TQtDesktopShell Shell{""};
};

TEST_F(HelpPages, TopicOpensInTheHelpWindow)
{
    const std::string helpFolder = Folder.Path.string();
    // The topic is appended to the help folder path. The part after '#' becomes the view's
    // fragment.
    ASSERT_TRUE(ShowHtmlHelp(helpFolder, "/html/guide/import.html#text"));
    QTextBrowser* view = Shell.HelpView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->source().toLocalFile().toStdString(), Folder.File("html/guide/import.html"));
    EXPECT_EQ(view->source().fragment(), "text");
    EXPECT_TRUE(view->window()->isVisible());
    // The window title comes from the page's title element.
    EXPECT_EQ(view->window()->windowTitle(), "Import");

    // Links within the help move the view; a link to no page leaves it where it is.
    emit view->anchorClicked(QUrl("../index.html"));
    EXPECT_EQ(view->source().toLocalFile().toStdString(), Folder.File("html/index.html"));
    // A link to a file that does not exist changes nothing.
    emit view->anchorClicked(QUrl("missing.html"));
    EXPECT_EQ(view->source().toLocalFile().toStdString(), Folder.File("html/index.html"));
}

// Back and Forward go through the pages shown, as far as there are pages, and the window comes
// back where it was when it is shown again.
TEST_F(HelpPages, BackAndForwardAndThePlaceOfTheWindow)
{
    // On a fresh history, both actions start disabled.
    ASSERT_TRUE(ShowHtmlHelp(Folder.Path.string(), "/html/guide/import.html"));
    QTextBrowser* view = Shell.HelpView();
    QAction* back = Shell.HelpBackAction();
    QAction* forward = Shell.HelpForwardAction();
    ASSERT_TRUE(view && back && forward);
    EXPECT_EQ(back->text(), "Back");
    EXPECT_EQ(forward->text(), "Forward");
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    emit view->anchorClicked(QUrl("../index.html"));
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    // Back returns to import.html, which disables Back and enables Forward.
    back->trigger();
    EXPECT_EQ(view->source().toLocalFile().toStdString(), Folder.File("html/guide/import.html"));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    forward->trigger();
    EXPECT_EQ(view->source().toLocalFile().toStdString(), Folder.File("html/index.html"));

    QWidget* window = view->window();
    window->resize(400, 300);
    const QPoint moved = window->geometry().topLeft() + QPoint(25, 15);
    window->windowHandle()->setPosition(moved);
    // Processing events lets the move reach the window before it closes, so the closed window's
    // position is the moved one.
    QCoreApplication::processEvents();
    window->close();
    // Opening help again reuses the same window, and it must reappear at the remembered position.
    ASSERT_TRUE(ShowHtmlHelp(Folder.Path.string(), "/html/index.html"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->geometry().topLeft(), moved);
    window->close();
}

TEST_F(HelpPages, EscapeClosesTheHelpWindow)
{
    ASSERT_TRUE(ShowHtmlHelp(Folder.Path.string(), "/html/index.html"));
    QWidget* window = Shell.HelpView()->window();
    window->activateWindow();
    // The key click goes to the window handle, so the window must be active first, or Escape could
    // land elsewhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// A help page whose first line is a link to the start page, and a click on that link through the
// window system, which holds back input from windows that a modal window blocks.
class HelpFromModalWindows : public HelpPages {
protected:
    // Adds links.html, whose heading is a link to index.html.
    void SetUp() override
    {
        HelpPages::SetUp();
        WriteFileBytes(Folder.File("html/links.html"),
                       "<html><head><title>Links</title></head><body><h1><a href=\"index.html\">Start "
                       "page</a></h1></body></html>");
    }
    // Opens links.html; returns whether ShowHtmlHelp succeeded.
    bool OpenLinksPage() { return ShowHtmlHelp(Folder.Path.string(), "/html/links.html"); }
    // Whether a click on the link moved the help to the start page.
    bool ClickFollowsTheLink()
    {
        QTextBrowser* view = Shell.HelpView();
        // Without an exposed window the view has no real geometry, so the click test counts as
        // failed.
        if (!view || !QTest::qWaitForWindowExposed(view->window()))
            return false;
        QTextCursor cursor(view->document());
        // Position 2 falls inside the heading's link text, the first block of the document.
        cursor.setPosition(2);
        const QPoint onLink = view->cursorRect(cursor).center();
        // Checks that the point really hits a link, so a failure means the click was held back,
        // not that it missed the link.
        EXPECT_FALSE(view->anchorAt(onLink).isEmpty());
        // The click goes through the window handle in window coordinates, so the window system's
        // modal blocking applies to it, unlike an emitted anchorClicked.
        QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {},
                          view->viewport()->mapTo(view->window(), onLink));
        return view->source().toLocalFile().toStdString() == Folder.File("html/index.html");
    }
};

// F1 or Help in a dialog: the help window belongs to the dialog, which the window manager keeps
// it in front of, and takes clicks while the dialog stays open.
TEST_F(HelpFromModalWindows, HelpFromADialogTakesInputWhileTheDialogStays)
{
    // exec blocks, so the checks run from a timer while the dialog is modal.
    QDialog dialog;
    dialog.resize(300, 200);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(OpenLinksPage());
        QWidget* help = Shell.HelpView()->window();
        EXPECT_TRUE(help->isVisible());
        // Help opened during a modal dialog takes the dialog's window as its transient parent.
        EXPECT_EQ(help->windowHandle()->transientParent(), dialog.windowHandle());
        EXPECT_TRUE(ClickFollowsTheLink());
        EXPECT_TRUE(dialog.isVisible());
        // The dialog stays the active modal window although the help took the click.
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);

    // Asked for again with no modal window, the help belongs to none.
    ASSERT_TRUE(OpenLinksPage());
    // Opened with no modal window, the help window has no transient parent.
    EXPECT_EQ(Shell.HelpView()->window()->windowHandle()->transientParent(), nullptr);
    EXPECT_TRUE(Shell.HelpView()->window()->isVisible());
}

// Help in a message box: the box stays open with the help usable in front of it, and its
// default button keeps the focus, so Enter answers the box rather than asking for help again.
TEST_F(HelpFromModalWindows, ABoxKeepsItsDefaultButtonAfterHelp)
{
    int requests = 0;
    // The help handler opens the links page itself, while the message box is still modal.
    Shell.OnHelpRequest = [&](int context) {
        ++requests;
        EXPECT_EQ(context, 8);
        EXPECT_TRUE(OpenLinksPage());
    };
    bool checked = false;
    // Whatever happens, no box is left waiting for the test.
    QTimer closer;
    // Polling every 100 ms, this closes a box only after the inner checks ran. So a failed ASSERT,
    // which returns before Return is pressed, still ends ShowWarningMessage instead of hanging.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && checked)
            box->done(QMessageBox::Ok);
    });
    closer.start(100);
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Help)->click();
        EXPECT_TRUE(box->isVisible());
        // box is captured by value for the nested lambda, which runs after the Help handler has
        // returned.
        QTimer::singleShot(0, [&, box] {
            checked = true;
            ASSERT_EQ(QApplication::activeModalWidget(), box);
            ASSERT_NE(Shell.HelpView(), nullptr);
            EXPECT_EQ(Shell.HelpView()->window()->windowHandle()->transientParent(), box->windowHandle());
            EXPECT_TRUE(ClickFollowsTheLink());
            // Focus must stay on OK, or Return would press Help again.
            EXPECT_EQ(box->focusWidget(), box->button(QMessageBox::Ok));
            // Return closes the box, which lets ShowWarningMessage return.
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
    });
    ShowWarningMessage("Incorrect distribution parameters.", 8);
    EXPECT_TRUE(checked);
    EXPECT_EQ(requests, 1);
}

// Both help calls report a missing page with false, and no help view is created for it.
TEST_F(HelpPages, MissingPageIsReported)
{
    EXPECT_FALSE(ShowHtmlHelp(Folder.Path.string(), "/html/nothing.html"));
    EXPECT_FALSE(Shell.ShowHelpPage(Folder.File("html/nothing.html"), ""));
    EXPECT_EQ(Shell.HelpView(), nullptr);
}

}  // namespace
