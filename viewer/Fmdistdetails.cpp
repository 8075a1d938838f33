/*
 * A tool window that edits the parameters of one distribution that a fit (a TDetailsFit) holds.
 * Every window enters itself in a static set, so that when a fit is destroyed FitGone clears each
 * window pointing at it; before acting, each command also checks through LiveDist that the fit
 * still holds the distribution. Apply, Select and Fit change, replace or re-estimate the
 * distribution and give the result back through ReplaceDist. showEvent places the window at its
 * stored client position or beside the main window, and hideEvent stores the position. Closing
 * only hides the window and turns the shared details switch off.
 */
#include "viewer/Fmdistdetails.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <set>

#include "fitting/Dist.h"
#include "forms/AccessKeys.h"
#include "forms/Fmdatamodule.h"
#include "forms/ProjectState.h"
#include "forms/WindowPlacement.h"
#include "services/LangDef.h"
#include "services/Settings.h"
#include "services/Shell.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Frdistparams.h"


namespace {

// A function-local static, so the set exists before the first window enters it; constructors
// insert and destructors erase.
std::set<TfDistDetails*>& Windows()
{
    static std::set<TfDistDetails*> windows;
    return windows;
}

}  // namespace

// Runs on every fit's destruction, so no window is left holding the pointer.
TDetailsFit::~TDetailsFit()
{
    TfDistDetails::FitGone(this);
}

void TfDistDetails::FitGone(const TDetailsFit* fit)
{
    for (TfDistDetails* window : Windows())
        if (window->FitFrame == fit) {
            // The distribution belongs to the fit, so it is dropped along with it, including from
            // the parameter frame.
            window->FitFrame = nullptr;
            window->Dist = nullptr;
            window->Params->SetDist(nullptr);
        }
}

void SetFormVisible(QWidget* form, bool visible)
{
    // showEvent sets "qvShowing" only while the base showEvent runs; calls made in that span leave
    // the window as it is.
    if (form && !form->property("qvShowing").toBool())
        form->setVisible(visible);
}

int TitleWidth(const QWidget& window)
{
    // The window manager draws the title in a bold face between the icon and three buttons.
    QFont font = window.font();
    font.setBold(true);
    constexpr int IconAndButtons = 120;
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + IconAndButtons;
}

QPoint PlaceBesideMainWindow(const QRect& window, const QRect& mainWindow, int insideTop, int screenWidth)
{
    // Example: a main window at x 0 that is 800 wide, a 300-wide window and a 1280-wide screen
    // give (800, main top). With a main window 1000 wide, 1000 + 300 ≥ 1280, so the result is
    // (700, insideTop).
    const int left = mainWindow.left() + mainWindow.width();
    if (left + window.width() >= screenWidth)
        return {left - window.width(), insideTop};
    return {left, mainWindow.top()};
}

TfDistDetails::TfDistDetails(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    Windows().insert(this);
    setMinimumWidth(140);
    // Each action is tied to its handler; it gets an icon only if the data module exists and holds
    // that image index.
    auto make = [this](auto handler, int image) {
        auto* action = new QAction(this);
        connect(action, &QAction::triggered, this, handler);
        if (fDataModule && image < fDataModule->Images.size())
            action->setIcon(fDataModule->Images[image]);
        return action;
    };
    Apply = make(&TfDistDetails::ApplyExecute, imgSave);
    Select = make(&TfDistDetails::SelectExecute, imgOpen);
    Fit = make(&TfDistDetails::FitExecute, imgFit);
    // Acts only while the fit still holds the distribution.
    Assist = make([this] {
        if (LiveDist())
            FitFrame->AssistExecute();
    }, imgGraph);
    Help = make([this] {
        if (OnDistHelp && Dist)
            OnDistHelp(Dist->Id());
    }, imgHelp);
    Params = new TfrmDistParams(this);
    Params->AllowFix = true;
    auto* toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->addActions({Apply, Select});
    toolBar->addSeparator();
    toolBar->addAction(Fit);
    toolBar->addSeparator();
    toolBar->addActions({Assist, Help});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Params, 1);
    layout->addWidget(toolBar);
    // With no settings key, the switch keeps its default of true.
    if (!KeyDistDetails.empty())
        RegReadBool(KeyDistDetails, "visible", VisibleSetting);
    // Last, because it sets texts on the actions and the parameter frame created above.
    ApplyLanguage();
}

TfDistDetails::~TfDistDetails()
{
    Windows().erase(this);
    // Stores the switch so that the next window starts with it.
    if (!KeyDistDetails.empty())
        RegWriteBool(KeyDistDetails, "visible", VisibleSetting);
}

void TfDistDetails::ApplyLanguage()
{
    auto hint = [](QAction* action, const std::string& text) { action->setToolTip(QString::fromStdString(text)); };
    hint(Fit, LangText("fDistDetails", "FIT_H1"));
    hint(Apply, LangText("fDistDetails", "APPLY_H1"));
    hint(Assist, LangText("fDistDetails", "VIEW_H1"));
    hint(Select, LangText("Common", "SEL_DIST_H1"));
    CondXText = LangText("Stats", "COND_X");
    CondPIntText = LangText("Stats", "COND_PINT");
    FixedParText = LangText("fDistDetails", "FIXED_PAR");
    // Repeats SetDist while visible so the title and help hint follow the new language.
    if (isVisible())
        SetDist(Dist, FitFrame);
    Params->LoadTexts();
    AssignAccessKeys(*this);
}

void TfDistDetails::SetMainWindow(QWidget* window)
{
    MainWindow = window;
    if (parentWidget() == window)
        return;
    // A new owner reaches the window manager only with a new showing.
    const bool shown = isVisible();
    // The current flags are passed along so the widget stays a tool window.
    setParent(window, windowFlags());
    if (shown)
        show();
}

void TfDistDetails::SetDist(TDist* dist, TDetailsFit* fit)
{
    Dist = dist;
    FitFrame = fit;
    // A null argument is stored as it is; the title, size and parameters then keep their old
    // state.
    if (!dist || !fit)
        return;
    const std::string name = dist->GetDisplayName(false);
    Help->setToolTip(QString::fromStdString(FormatText(LangText("Common", "HELP_X_DIST"), name)));
    setWindowTitle(QString::fromStdString(name));
    // A shown window keeps the place the user gave it while new rows or texts resize it.
    const QPoint place = geometry().topLeft();
    // Until the window has a size of its own, its width is the toolkit's default, not the layout's.
    const int width = testAttribute(Qt::WA_Resized) ? this->width() : sizeHint().width();
    // At least as wide as the whole title needs.
    resize(std::max(width, TitleWidth(*this)), height());
    Params->SetDist(dist);
    Params->OnModified = OnModified;
    // The previous fixed height is lifted before the new one is set; the 2 matches the layout's
    // top margin.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    const int height = Params->NeededHeight + 2 + 30;
    setFixedHeight(height);
    // The size has changed, so the window is placed again at its old top-left, kept within the
    // work area.
    if (isVisible())
        PlaceOnWorkArea(*this, QRect(place, size()));
}

TDist* TfDistDetails::LiveDist()
{
    // The fit may have dropped the distribution since it was shown; if so both pointers are
    // forgotten, and later commands do nothing until SetDist.
    if (Dist && FitFrame && FitFrame->HoldsDist(Dist))
        return Dist;
    Dist = nullptr;
    FitFrame = nullptr;
    return nullptr;
}

void TfDistDetails::ApplyExecute()
{
    TDist* dist = LiveDist();
    if (!dist)
        return;
    // Invalid parameters leave the distribution untouched and raise a warning.
    if (!Params->ApplyParams(*dist)) {
        ShowWarningMessage(LangText("Common", "INVALID_PARAMS"), dist->Id());
        return;
    }
    dist->ResetResults();
    // A null oldDist tells the fit that this distribution was changed in place.
    FitFrame->ReplaceDist(dist, nullptr);
}

void TfDistDetails::FitAndReplace(TDist& dist, TDist* oldDist)
{
    // Kept in a local so the same fit receives the replacement even if FitFrame changes while
    // FitAlone runs.
    TDetailsFit* fit = FitFrame;
    fit->FitAlone(dist);
    // The window shows the new distribution before the fit takes it in.
    SetDist(&dist, fit);
    fit->ReplaceDist(&dist, oldDist);
}

void TfDistDetails::SelectExecute()
{
    TDist* dist = LiveDist();
    if (!dist || !TfDistGal::Instance)
        return;
    std::unique_ptr<TDist> chosen(TfDistGal::Instance->SelectDist(dist->GetDistType()));
    // The gallery is modal, so the fit may have dropped the distribution meanwhile; on that path
    // or a cancel, chosen deletes the new distribution.
    if (!chosen || !LiveDist())
        return;
    FitFrame->ApplyBoundOptions(*chosen);
    // The fit owns the new distribution from here on.
    TDist* added = chosen.release();
    FitAndReplace(*added, dist);
}

void TfDistDetails::FitExecute()
{
    TDist* dist = LiveDist();
    if (!dist)
        return;
    TDistBase& base = dist->Distribution();
    double values[6] = {};
    bool anyFixed = false;
    // Collects the values of fixable parameters marked fixed, at most six; the others stay 0.
    for (int i = 0; i < Params->ParamCount && i < 6; ++i) {
        if (!base.CanFixParam(i) || !base.IsParamFixed(i))
            continue;
        try {
            // An unreadable value names the parameter and stops before any fitting.
            values[i] = Params->GetValue(i);
        } catch (...) {
            ShowInfoMessage(FormatText(FixedParText, dist->GetParamName(i)), 0);
            return;
        }
        anyFixed = true;
    }
    if (anyFixed) {
        const int code = base.SetFixedParams(values);
        if (code != 0) {
            std::string symbol;
            bool greek = false;
            // Codes 2..4 name parameter code − 2: for code 3, that is parameter 1. Code 1 reports
            // the condition a < b, and any other code reports an empty symbol.
            if (code >= 2 && code <= 4)
                dist->GetParamSymbol(code - 2, symbol, greek);
            ShowWarningMessage(code == 1 ? FormatText(CondXText, "a < b") : FormatText(CondPIntText, symbol), 0);
            return;
        }
    }
    dist->ResetResults();
    FitAndReplace(*dist, nullptr);
}

void TfDistDetails::showEvent(QShowEvent* event)
{
    setProperty("qvShowing", true);
    int left = 0;
    int top = 0;
    // Both stored coordinates are needed; otherwise the window goes beside the main window, if
    // there is one.
    if (!KeyDistDetails.empty() && RegReadInteger(KeyDistDetails, "left", left) &&
        RegReadInteger(KeyDistDetails, "top", top))
        PlaceOnWorkArea(*this, QRect(QPoint(left, top), size()), Frame());
    else if (MainWindow)
        PlaceByOwner(*this, *MainWindow, [this] { return MainWindow ? BesideMainWindow() : geometry(); });
    QWidget::showEvent(event);
    setProperty("qvShowing", false);
}

QMargins TfDistDetails::Frame() const
{
    // Places are kept in client coordinates, which mean the same before the window manager has
    // framed the window as after. A window not framed yet takes the frame it had when last shown,
    // and, never shown, borrows the main window's.
    QMargins frame = FrameMargins(*this);
    // Falls back from the current frame to the last one, then to the main window's.
    if (frame.isNull())
        frame = LastFrame(*this);
    return frame.isNull() && MainWindow ? FrameMargins(*MainWindow) : frame;
}

QRect TfDistDetails::BesideMainWindow() const
{
    const QMargins frame = Frame();
    const QScreen* screen = MainWindow->screen();
    int insideTop = MainWindow->geometry().top();
    const auto* main = qobject_cast<const QMainWindow*>(MainWindow);
    // With a visible menu bar, the inside top is the bar's lower edge on screen.
    if (const QWidget* menus = main ? main->menuWidget() : nullptr; menus && menus->isVisible())
        insideTop = menus->mapToGlobal(QPoint(0, menus->height())).y();
    // The main window's frame as the window system knows it now: the widget's own copy of it is
    // renewed only when the window moves or is resized, and may still be one the manager was building.
    const QRect mainOuter = MainWindow->geometry().marginsAdded(FrameMargins(*MainWindow));
    // Places the framed outer rectangle, falling back to a width of 1280 when no screen is known,
    // then adds the frame's left and top back to get the client position.
    const QPoint outer = PlaceBesideMainWindow(QRect(QPoint(), size()).marginsAdded(frame), mainOuter, insideTop,
                                               screen ? screen->geometry().width() : 1280);
    return {outer + QPoint(frame.left(), frame.top()), size()};
}

void TfDistDetails::hideEvent(QHideEvent* event)
{
    if (!KeyDistDetails.empty()) {
        // Client coordinates, which showEvent reads back.
        RegWriteInteger(KeyDistDetails, "left", geometry().x());
        RegWriteInteger(KeyDistDetails, "top", geometry().y());
    }
    QWidget::hideEvent(event);
}

void TfDistDetails::closeEvent(QCloseEvent* event)
{
    // Cleared before the signal, so its receivers read the switch as off.
    VisibleSetting = false;
    // The close is refused, so the window survives and is only hidden.
    event->ignore();
    hide();
    emit SwitchedOff();
}

void TfDistDetails::keyPressEvent(QKeyEvent* event)
{
    // Enter applies the edited parameters, as the Apply button does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ApplyExecute();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        if (OnHelpPage)
            OnHelpPage("");
        return;
    }
    QWidget::keyPressEvent(event);
}
