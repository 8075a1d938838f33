/*
 * Wraps the desktop for the windows: message boxes built over the active window, targets opened by
 * the desktop's own handlers, and one help window created on first use and kept for the session. A
 * message box's Help button calls RequestHelp, which uses OnHelpRequest if one is set and
 * otherwise falls back to ShowHtmlHelp. ShowHelpPage creates the help window the first time, joins
 * it to the current modal window, places it and raises it. Links in the help window go through
 * FollowHelpLink: web addresses go to the desktop, and local pages stay in the help browser.
 */
#include "forms/DesktopShell.h"

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include "forms/AccessKeys.h"
#include "forms/MessageTitles.h"
#include "forms/WindowPlacement.h"
#include "services/LangDef.h"

namespace {

// The help window's size where the work area has room for it.
constexpr int HelpWindowWidth = 800;
constexpr int HelpWindowHeight = 600;
// Room left for the window manager's frame around a window that it has not framed yet.
constexpr int FrameAllowance = 40;

// Only http and https addresses with a non-empty host pass; a file URL or an address without a
// host is refused here.
bool IsWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

// Any type other than warning or error gets the information icon, including values outside the
// enum.
QMessageBox::Icon IconOf(TMessageType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        break;
    }
    return QMessageBox::Information;
}

}  // namespace

QUrl DocumentUrl(const std::string& target)
{
    // An empty target gives an invalid URL, so OpenDocument opens nothing.
    if (target.empty())
        return {};
    std::error_code error;
    // The error_code overload reports a failure through error instead of throwing; a failure
    // counts as "does not exist", so the target is then tried as an address.
    if (std::filesystem::exists(target, error))
        return QUrl::fromLocalFile(QFileInfo(QString::fromStdString(target)).absoluteFilePath());
    // Strict parsing refuses malformed text rather than fixing it up, so only a well-formed http
    // or https address gets past IsWebAddress.
    const QUrl url(QString::fromStdString(target), QUrl::StrictMode);
    return IsWebAddress(url) ? url : QUrl();
}

TQtDesktopShell::TQtDesktopShell(std::string helpFolder)
    : HelpFolder(std::move(helpFolder))
{
}

TQtDesktopShell::~TQtDesktopShell() = default;

std::unique_ptr<QMessageBox> TQtDesktopShell::MakeMessageBox(const std::string& text, TMessageType type,
                                                             int helpContext)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The Help button is shown only for a non-zero context, so a box raised with context 0 never
    // offers help.
    if (helpContext != 0)
        buttons |= QMessageBox::Help;
    auto box = std::make_unique<QMessageBox>(IconOf(type), MessageBoxTitle(type), QString::fromStdString(text),
                                             buttons, QApplication::activeWindow());
    box->setDefaultButton(QMessageBox::Ok);
    // Ok is both the default and the escape button, so Enter and Escape both answer the box the
    // same way.
    box->setEscapeButton(QMessageBox::Ok);
    AssignAccessKeys(*box);
    return box;
}

void TQtDesktopShell::ShowMessage(const std::string& text, TMessageType type, int helpContext)
{
    const auto box = MakeMessageBox(text, type, helpContext);
    // Help shows the help beside the box, which stays open: the button only asks for the help,
    // and hands the focus back to the default button so that Enter still answers the box.
    if (QAbstractButton* help = box->button(QMessageBox::Help)) {
        // Removes every receiver of the Help button's click, including the box's own, so a click
        // no longer closes the box; the lambda below becomes its only handler.
        QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
        // The box is the connection's context, so the connection goes away with the box when
        // ShowMessage returns.
        QObject::connect(help, &QAbstractButton::clicked, box.get(), [this, shown = box.get(), helpContext] {
            if (QPushButton* answer = shown->defaultButton())
                answer->setFocus();
            RequestHelp(helpContext);
        });
    }
    box->exec();
}

void TQtDesktopShell::RequestHelp(int helpContext)
{
    if (OnHelpRequest)
        OnHelpRequest(helpContext);
    else if (!ShowHtmlHelp(HelpFolder, ""))
        ShowMessage(LangText("Common", "ERR_HELP_FILE"), mtWarning, 0);
}

void TQtDesktopShell::OpenDocument(const std::string& target)
{
    const QUrl url = DocumentUrl(target);
    // Anything that DocumentUrl refuses is silently dropped.
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

bool TQtDesktopShell::ShowHelpPage(const std::string& pageFile, const std::string& anchor)
{
    std::error_code error;
    // Fails before any window is created, so a missing page never opens an empty help window.
    if (!std::filesystem::is_regular_file(pageFile, error))
        return false;
    const bool first = !HelpWindow;
    if (first)
        CreateHelpWindow();
    // The button texts are set on every call, so a language change shows up the next time help
    // opens.
    HelpBack->setText(QString::fromStdString(LangText("Buttons", "BACK")));
    HelpForward->setText(QString::fromStdString(LangText("Buttons", "FORWARD")));
    QUrl page = QUrl::fromLocalFile(QFileInfo(QString::fromStdString(pageFile)).absoluteFilePath());
    if (!anchor.empty())
        page.setFragment(QString::fromStdString(anchor));
    HelpBrowser->setSource(page);
    JoinModalWindow();
    // Only the first showing is placed here; after that, KeepPlaceBetweenShowings brings the
    // window back where the user left it.
    if (first)
        PlaceOnWorkArea(*HelpWindow, FirstHelpPlace());
    HelpWindow->show();
    HelpWindow->raise();
    HelpWindow->activateWindow();
    return true;
}

void TQtDesktopShell::CreateHelpWindow()
{
    HelpWindow = std::make_unique<QWidget>(nullptr, Qt::Window);
    HelpBrowser = new QTextBrowser(HelpWindow.get());
    // The browser does not follow links by itself; each click goes to FollowHelpLink, which
    // decides between the desktop and the browser.
    HelpBrowser->setOpenLinks(false);
    QObject::connect(HelpBrowser, &QTextBrowser::anchorClicked, HelpBrowser,
                     [this](const QUrl& link) { FollowHelpLink(link); });
    QObject::connect(HelpBrowser, &QTextBrowser::sourceChanged, HelpWindow.get(),
                     [this] { HelpWindow->setWindowTitle(HelpBrowser->documentTitle()); });
    auto* bar = new QToolBar(HelpWindow.get());
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QStyle* style = HelpWindow->style();
    HelpBack = bar->addAction(style->standardIcon(QStyle::SP_ArrowBack), QString(), HelpBrowser,
                              &QTextBrowser::backward);
    HelpForward = bar->addAction(style->standardIcon(QStyle::SP_ArrowForward), QString(), HelpBrowser,
                                 &QTextBrowser::forward);
    HelpBack->setShortcut(QKeySequence::Back);
    HelpForward->setShortcut(QKeySequence::Forward);
    // Both start disabled and then follow the browser's history through backwardAvailable and
    // forwardAvailable.
    HelpBack->setEnabled(false);
    HelpForward->setEnabled(false);
    QObject::connect(HelpBrowser, &QTextBrowser::backwardAvailable, HelpBack, &QAction::setEnabled);
    QObject::connect(HelpBrowser, &QTextBrowser::forwardAvailable, HelpForward, &QAction::setEnabled);
    auto* layout = new QVBoxLayout(HelpWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(HelpBrowser);
    // Escape closes the help, as it closes a dialog.
    auto* close = new QAction(HelpWindow.get());
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    HelpWindow->addAction(close);
    QObject::connect(close, &QAction::triggered, HelpWindow.get(), &QWidget::close);
    // Shown again, the help comes back where the user left it.
    KeepPlaceBetweenShowings(*HelpWindow);
}

QRect TQtDesktopShell::FirstHelpPlace() const
{
    // Centred on the work area of the window that asked for help, and no larger than it.
    const QWidget* asking = QApplication::activeWindow();
    const QScreen* screen = asking && asking->screen() ? asking->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, HelpWindowWidth, HelpWindowHeight);
    // Keeps the window inside the work area with room for a frame. For example, a 1366×728 area
    // gives 800×600, while an 800×600 area gives 760×560. Without any screen, the fallback area
    // gives the same 760×560.
    const QSize size(std::min(HelpWindowWidth, area.width() - FrameAllowance),
                     std::min(HelpWindowHeight, area.height() - FrameAllowance));
    QRect place(QPoint(), size);
    place.moveCenter(area.center());
    return place;
}

void TQtDesktopShell::JoinModalWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* owner = modal ? modal->window()->windowHandle() : nullptr;
    // winId creates the native window, so windowHandle below is not null even before the first
    // show.
    HelpWindow->winId();  // the window system's window, which takes the owner, exists from here on
    QWindow* help = HelpWindow->windowHandle();
    // With no modal window open, owner is null, which clears any earlier owner; if the owner has
    // not changed, nothing is done.
    if (!help || help->transientParent() == owner)
        return;
    // The window manager learns of a new owner only when the window is shown again.
    const bool shown = HelpWindow->isVisible();
    // The geometry is saved before hiding and restored afterwards, so the show in ShowHelpPage
    // reopens the window where it was.
    const QRect place = HelpWindow->geometry();
    if (shown)
        HelpWindow->hide();
    help->setTransientParent(owner);
    if (shown)
        HelpWindow->setGeometry(place);
}

void TQtDesktopShell::FollowHelpLink(const QUrl& link)
{
    // The link is resolved against the current page, so relative links and anchors within a page
    // become full addresses.
    const QUrl target = HelpBrowser->source().resolved(link);
    if (IsWebAddress(target)) {
        OpenDocument(target.toString().toStdString());
        return;
    }
    if (target.isLocalFile()) {
        std::error_code error;
        // Only an existing local file is shown; toLocalFile drops any fragment, so an anchor in an
        // existing page still loads. Any other link is ignored.
        if (std::filesystem::is_regular_file(target.toLocalFile().toStdString(), error))
            HelpBrowser->setSource(target);
    }
}
