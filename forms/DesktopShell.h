// The desktop shell of the windows: Qt message boxes, documents handed to the desktop's own
// handlers, and a help window for the help pages.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QUrl>

#include "services/Shell.h"

class QAction;
class QMessageBox;
class QRect;
class QTextBrowser;
class QWidget;

// What OpenDocument hands to the desktop for target: an existing local file or folder, or an
// http or https address with a host; an invalid address for anything else, which is then not
// opened. A target is never run as a command.
QUrl DocumentUrl(const std::string& target);

class TQtDesktopShell final : public TDesktopShell {
public:
    // helpFolder holds the help pages under html/; a message box's Help button opens its start
    // page unless OnHelpRequest answers the box's help context. The help window opened from a
    // modal window (a dialog or a box) stays usable in front of it.
    explicit TQtDesktopShell(std::string helpFolder);
    ~TQtDesktopShell() override;
    TQtDesktopShell(const TQtDesktopShell&) = delete;
    TQtDesktopShell& operator=(const TQtDesktopShell&) = delete;

    void ShowMessage(const std::string& text, TMessageType type, int helpContext) override;
    void OpenDocument(const std::string& target) override;
    bool ShowHelpPage(const std::string& pageFile, const std::string& anchor) override;

    // The box that ShowMessage runs, over the active window, with its title in the current
    // language.
    static std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, TMessageType type, int helpContext);
    // The help window's page view; null until a page was shown.
    QTextBrowser* HelpView() const { return HelpBrowser; }
    // The help window's commands that go back and forth through the pages shown; null until a
    // page was shown.
    QAction* HelpBackAction() const { return HelpBack; }
    QAction* HelpForwardAction() const { return HelpForward; }

    // The application's help request: a box's help context is a family's catalogue id.
    std::function<void(int helpContext)> OnHelpRequest;

private:
    // A box's Help: the application's help request, else the help's start page.
    void RequestHelp(int helpContext);
    // A modal window blocks every window outside its own family: the help window joins the
    // family of the modal window open now (none without one), so that it takes input and the
    // window manager keeps it in front of that window while it stays open.
    void JoinModalWindow();
    void CreateHelpWindow();
    // Where the help window opens the first time: whole on the work area.
    QRect FirstHelpPlace() const;
    void FollowHelpLink(const QUrl& link);

    std::string HelpFolder;
    std::unique_ptr<QWidget> HelpWindow;
    QTextBrowser* HelpBrowser = nullptr;
    QAction* HelpBack = nullptr;
    QAction* HelpForward = nullptr;
};
