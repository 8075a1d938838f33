/*
 * Shows the fitting results of a sample in a main window around a TfrmFit panel, with menus, a
 * tool bar and a status bar. Its actions come from the shared action table. Whenever the page, a
 * menu, activation or showing changes, ActionListUpdate and GraphTypePDFUpdate recompute their
 * states through FitMainActionStates and FitMainGraphActions. Every triggered action goes through
 * ActionListExecute, which works on the panel or calls the optional host callbacks. The window
 * shares one details window and deletes itself on close; FitAndShow runs a local event loop when
 * Modal is set.
 */
#include "hosted/Fmfitmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <qcustomplot.h>

#include "distributions/Data.h"
#include "forms/AccessKeys.h"
#include "forms/ChartExport.h"
#include "forms/Forms.h"
#include "forms/QtText.h"
#include "forms/WindowPlacement.h"
#include "results/FitDetailsLink.h"
#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "results/Frfit.h"
#include "services/Settings.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmprogr.h"

// Points at the open results window or is null; the destructor clears it only while it still
// points at that window.
TfFitMain* fFitMain = nullptr;

// Option models are null when their form does not exist.
TFitMainForms HostForms()
{
    TFitMainForms forms;
    forms.Windows = {fDistGal, fDistProp, fRand, fDistView, fGraphOpt};
    forms.FitOptions = fFitOpt ? &fFitOpt->Model : nullptr;
    forms.GraphOptions = fGraphOpt ? &fGraphOpt->Model : nullptr;
    forms.Details = fDistDetails;
    return forms;
}

TfFitMain::TfFitMain(const TFitMainForms& forms, QWidget* owner)
    : QMainWindow(owner, Qt::Window), frmFit(new TfrmFit(this)), paneHint(new QLabel(this)),
      paneKeyStatus(new QLabel(FitMainKeyPaneText, this)), Details(forms.Details)
{
    // Deleting itself on close is what ends the local loop in FitAndShow.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(FitMainWidth, FitMainHeight);
    setCentralWidget(frmFit);
    frmFit->SetOptionModels(forms.FitOptions, forms.GraphOptions);
    frmFit->SetWindows(forms.Windows);
    // The spreadsheet takes the copied distribution texts; only the desktop program hides Copy.
    frmFit->CopyDist->setVisible(true);
    frmFit->Progress = GlobalProgress;
    auto* link = new TFitDetailsLink(frmFit);
    // A null dist detaches the details window from the link and hides it; it is also kept hidden
    // while this window has no visible native window.
    frmFit->OnShowDetails = [this, link](TDist* dist) {
        if (!Details)
            return;
        Details->SetDist(dist, dist ? link : nullptr);
        // The window manager keeps the details window above this one only if it was asked for
        // this one first: until then the details wait (see setVisible).
        SetFormVisible(Details, dist && windowHandle() && windowHandle()->isVisible());
    };
    frmFit->OnDetailsSwitched = [this](bool on) {
        if (Details)
            Details->VisibleSetting = on;
    };
    if (Details) {
        Details->SetMainWindow(this);
        connect(Details, &TfDistDetails::SwitchedOff, this, &TfFitMain::FollowDetailsSetting);
    }
    BuildActions();
    BuildMenus();
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(paneHint, 1);
    paneKeyStatus->setObjectName("RzKeyStatus2");
    paneKeyStatus->setFixedWidth(FitMainKeyPaneWidth);
    paneKeyStatus->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(paneKeyStatus);
    // The key's state comes from no event: the pane looks at it while the window shows.
    auto* keyTimer = new QTimer(this);
    connect(keyTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            UpdateKeyStatus();
    });
    // Also checked once now, so the pane is right before the first tick.
    keyTimer->start(250);
    UpdateKeyStatus();
    connect(frmFit->PageControl, &QTabWidget::currentChanged, this, [this] {
        ActionListUpdate();
        GraphTypePDFUpdate();
    });
    ApplyLanguage();
    ActionListUpdate();
    GraphTypePDFUpdate();
}

TfFitMain::~TfFitMain()
{
    if (fFitMain == this)
        fFitMain = nullptr;
    if (Details) {
        SetFormVisible(Details, false);
        // The shared details window outlives the window that owns it.
        if (Details->parentWidget() == this)
            Details->SetMainWindow(nullptr);
    }
    if (OnBringHostForward)
        OnBringHostForward();
}

void TfFitMain::UpdateKeyStatus()
{
    paneKeyStatus->setEnabled(NumLockOn());
}

// Each action's triggered signal goes to ActionListExecute. The graph-type actions start disabled
// until GraphTypePDFUpdate sees what the sample allows. The graph and results variants of export
// and print are reached only through FileExport and FilePrint.
void TfFitMain::BuildActions()
{
    Actions = MakeActions(TActionWindow::Results, this);
    const auto take = [this](TActionId id) {
        QAction* action = Actions[id];
        connect(action, &QAction::triggered, this, [this, action] { ActionListExecute(action); });
        return action;
    };
    FileExport = take(TActionId::FileExport);
    FilePrint = take(TActionId::FilePrint);
    FileExportGraph = take(TActionId::FileExportGraph);
    FileExportResults = take(TActionId::FileExportResults);
    FilePrintGraph = take(TActionId::FilePrintGraph);
    FilePrintResults = take(TActionId::FilePrintResults);
    FileClose = take(TActionId::FileClose);
    EditCopy = take(TActionId::EditCopy);
    EditSelectAll = take(TActionId::EditSelectAll);
    GraphOptions = take(TActionId::GraphOptions);
    ViewZoomIn = take(TActionId::ViewZoomIn);
    ViewZoomOut = take(TActionId::ViewZoomOut);
    ViewZoomActual = take(TActionId::ViewZoomActual);
    HelpShow = take(TActionId::HelpShow);
    for (int t = 0; t < FitMainGraphTypes; ++t) {
        QAction* action = take(GraphTypeAction(t));
        action->setEnabled(false);
        GraphTypes[static_cast<std::size_t>(t)] = action;
    }
    for (QAction* action : {FileExport, FilePrint, FileClose, EditCopy, EditSelectAll, GraphOptions, ViewZoomIn,
                            ViewZoomOut, ViewZoomActual, HelpShow})
        addAction(action);
    for (QAction* action : GraphTypes)
        addAction(action);
}

void TfFitMain::BuildMenus()
{
    QMenuBar* bar = menuBar();
    // Titles are left empty and set by ApplyLanguage in bar order File, Edit, Graph, Help, so that
    // order must hold.
    QMenu* file = bar->addMenu(QString());
    file->setObjectName("miFile");
    file->addActions({FileExport, FilePrint});
    file->addSeparator();
    file->addAction(FileClose);
    QMenu* edit = bar->addMenu(QString());
    edit->setObjectName("miEdit");
    edit->addAction(EditCopy);
    edit->addSeparator();
    edit->addAction(EditSelectAll);
    QMenu* graph = bar->addMenu(QString());
    graph->setObjectName("miGraph");
    graph->addAction(GraphOptions);
    graph->addSeparator();
    graph->addActions({ViewZoomIn, ViewZoomOut, ViewZoomActual});
    graph->addSeparator();
    // Graph types 0 to 4 and 5 to 7 form two groups split by a separator, as on the tool bar.
    for (int t = 0; t < 5; ++t)
        graph->addAction(GraphTypes[static_cast<std::size_t>(t)]);
    graph->addSeparator();
    for (int t = 5; t < FitMainGraphTypes; ++t)
        graph->addAction(GraphTypes[static_cast<std::size_t>(t)]);
    QMenu* help = bar->addMenu(QString());
    help->setObjectName("miHelp");
    help->addAction(HelpShow);
    for (QMenu* menu : {file, edit, graph, help})
        connect(menu, &QMenu::aboutToShow, this, [this] {
            ActionListUpdate();
            GraphTypePDFUpdate();
        });

    QToolBar* tools = addToolBar(QString());
    tools->setObjectName("tbarStandard");
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setIconSize(QSize(20, 20));
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int t = 0; t < FitMainGraphTypes; ++t) {
        if (t == 5)
            tools->addSeparator();
        // A graph type the sample allows is a check button; the others are plain and disabled.
        tools->addAction(GraphTypes[static_cast<std::size_t>(t)]);
    }
    tools->addSeparator();
    tools->addActions({ViewZoomIn, ViewZoomOut, ViewZoomActual});
}

void TfFitMain::ApplyLanguage()
{
    frmFit->Retranslate();
    Texts = LoadFitMainTexts();
    setWindowTitle(Q(Texts.Caption));
    const QList<QAction*> menus = menuBar()->actions();
    const std::string* titles[] = {&Texts.MenuFile, &Texts.MenuEdit, &Texts.MenuGraph, &Texts.MenuHelp};
    // ActionListUpdate runs after RetranslateActions because it copies texts from the retranslated
    // variant actions into FileExport and FilePrint.
    for (qsizetype i = 0; i < menus.size() && i < 4; ++i)
        menus[i]->setText(Q(*titles[i]));
    RetranslateActions(Actions);
    ActionListUpdate();
    AssignAccessKeys(*this);
}

void TfFitMain::ActionListUpdate()
{
    // FileExport and FilePrint take the text, tooltip and status tip of the variant for the page
    // shown, or empty texts when neither page is shown.
    const TFitMainActionStates states =
        FitMainActionStates(frmFit->GraphPageActive(), frmFit->ResultsPageActive(), IsPrinterInstalled());
    FilePrintGraph->setEnabled(states.PrintEnabled);
    FilePrintResults->setEnabled(states.PrintEnabled);
    const auto take = [](QAction* action, QAction* source) {
        action->setText(source ? source->text() : QString());
        action->setToolTip(source ? source->toolTip() : QString());
        action->setStatusTip(source ? source->statusTip() : QString());
    };
    take(FileExport, states.Export == ftGraph ? FileExportGraph : states.Export == ftResults ? FileExportResults : nullptr);
    FileExport->setEnabled(states.Export != ftNone);
    take(FilePrint, states.Print == ftGraph ? FilePrintGraph : states.Print == ftResults ? FilePrintResults : nullptr);
    FilePrint->setEnabled(states.PrintEnabled);
    EditCopy->setEnabled(true);
    EditCopy->setStatusTip(Q(states.CopyGraph ? Texts.CopyGraphHint : Texts.CopyTextHint));
    EditSelectAll->setEnabled(states.SelectAllEnabled);
    GraphOptions->setEnabled(states.GraphOptionsEnabled);
    for (QAction* zoom : {ViewZoomIn, ViewZoomOut, ViewZoomActual})
        zoom->setEnabled(states.ZoomEnabled);
    HelpShow->setEnabled(true);
}

void TfFitMain::GraphTypePDFUpdate()
{
    std::array<bool, FitMainGraphTypes> available{};
    for (int t = 0; t < FitMainGraphTypes; ++t)
        available[static_cast<std::size_t>(t)] = frmFit->GraphTypeAvailable(t);
    const auto states = FitMainGraphActions(available, frmFit->GetGraphType());
    for (std::size_t t = 0; t < states.size(); ++t) {
        GraphTypes[t]->setCheckable(states[t].CheckStyle);
        GraphTypes[t]->setEnabled(states[t].Enabled);
        GraphTypes[t]->setChecked(states[t].Checked);
    }
}

void TfFitMain::ActionListExecute(QAction* action)
{
    // A graph-type action switches the graph and shows its page, so the states are refreshed after
    // it.
    for (int t = 0; t < FitMainGraphTypes; ++t)
        if (action == GraphTypes[static_cast<std::size_t>(t)]) {
            frmFit->SetGraphType(t);
            frmFit->ShowGraphPage();
            GraphTypePDFUpdate();
            ActionListUpdate();
            return;
        }
    if (action == FileExport)
        FileExportExecute();
    else if (action == FilePrint)
        FilePrintExecute();
    else if (action == FileExportGraph)
        frmFit->ExportGraph();
    else if (action == FileExportResults) {
        if (OnExportReport) {
            std::string html;
            frmFit->GetResultsHtml(html);
            OnExportReport(html);
        }
    } else if (action == FilePrintGraph) {
        if (OnPrintChart)
            OnPrintChart();
    } else if (action == FilePrintResults) {
        if (OnPrintReport)
            OnPrintReport(frmFit->GetActiveViewer());
    } else if (action == FileClose)
        close();
    else if (action == EditCopy) {
        // On the graph page Copy runs the panel's own copy-graph action; otherwise it copies from
        // the active text viewer, if there is one.
        if (frmFit->GraphPageActive())
            frmFit->miCopyGraph->trigger();
        else if (QTextBrowser* viewer = frmFit->GetActiveViewer())
            viewer->copy();
    } else if (action == EditSelectAll) {
        if (QTextBrowser* viewer = frmFit->GetActiveViewer())
            viewer->selectAll();
    } else if (action == GraphOptions) {
        frmFit->EditGraphOptions();
        GraphTypePDFUpdate();
    } else if (action == ViewZoomIn)
        frmFit->ZoomIn();
    else if (action == ViewZoomOut)
        frmFit->ZoomOut();
    else if (action == ViewZoomActual)
        frmFit->ZoomActual();
    else if (action == HelpShow && OnHelpPage)
        OnHelpPage(FitMainHelpPage);
}

void TfFitMain::FileExportExecute()
{
    // States are refreshed first so the variant run matches the page shown now; with neither page
    // shown, nothing happens.
    ActionListUpdate();
    if (frmFit->GraphPageActive())
        ActionListExecute(FileExportGraph);
    else if (frmFit->ResultsPageActive())
        ActionListExecute(FileExportResults);
}

void TfFitMain::FilePrintExecute()
{
    ActionListUpdate();
    // FilePrint is disabled without a printer or a page, and then nothing is printed.
    if (!FilePrint->isEnabled())
        return;
    ActionListExecute(frmFit->GraphPageActive() ? FilePrintGraph : FilePrintResults);
}

void TfFitMain::FitAndShow(std::unique_ptr<TData> sample)
{
    // The sample is sorted and grouped before the panel fits it. With Modal set, the window
    // becomes application modal, and a local loop waits until it is destroyed.
    sample->SortAndGroup();
    frmFit->FitSample(std::move(sample));
    if (!Modal) {
        show();
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    // The window frees itself when closed; nothing of it is touched after the loop.
    loop.exec();
}

void TfFitMain::FollowDetailsSetting()
{
    // The panel's details switch follows the stored setting, and is off without a details window;
    // UpdateDistDetails runs only on a change.
    const bool follow = Details && Details->VisibleSetting;
    if (frmFit->DistDetails->isChecked() == follow)
        return;
    frmFit->DistDetails->setChecked(follow);
    frmFit->UpdateDistDetails();
}

void TfFitMain::DisplayHint(const QString& hint)
{
    // Example: "Copy|Copies the text" shows "Copies the text"; a hint without '|' is shown whole.
    const qsizetype bar = hint.indexOf('|');
    paneHint->setText(bar < 0 ? hint : hint.mid(bar + 1));
}

void TfFitMain::LoadPlacement()
{
    TWidgetPlacement window(*this);
    if (RestoreWindowPlacement(FitMainPlacementKey, FitMainPlacementValue, window))
        return;
    // Without a stored placement, the design size is centred in the available area of this
    // window's screen, or else the primary screen, offset by that area's origin.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, FitMainWidth, FitMainHeight);
    const TFitMainPlacement placement = DefaultFitMainPlacement(desktop.width(), desktop.height());
    PlaceOnWorkArea(*this, QRect(desktop.left() + placement.Left, desktop.top() + placement.Top, placement.Width,
                                 placement.Height));
}

void TfFitMain::SavePlacement()
{
    SaveWindowPlacement(FitMainPlacementKey, FitMainPlacementValue, TWidgetPlacement(*this));
}

bool TfFitMain::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // Status tips are shown in the hint pane and consumed, so the status bar does not show
        // them as well.
        DisplayHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    case QEvent::WindowActivate:
        // Activation refreshes what another window may have changed: the key, the details setting
        // and the action states.
        UpdateKeyStatus();
        FollowDetailsSetting();
        GraphTypePDFUpdate();
        ActionListUpdate();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TfFitMain::showEvent(QShowEvent* event)
{
    // Only a show asked for by the program, not one coming from the window system, reloads the
    // placement and selects the first distribution.
    if (!event->spontaneous()) {
        LoadPlacement();
        FollowDetailsSetting();
        frmFit->SelectFirstDist();
        ActionListUpdate();
        GraphTypePDFUpdate();
    }
    QMainWindow::showEvent(event);
}

void TfFitMain::setVisible(bool visible)
{
    QMainWindow::setVisible(visible);
    // The window manager has been asked for this window now, so it takes the details window,
    // asked for after it, as this window's own.
    if (visible)
        frmFit->UpdateDistDetails();
}

void TfFitMain::closeEvent(QCloseEvent* event)
{
    SavePlacement();
    // The shared details window is only hidden, since it outlives this window.
    if (Details)
        SetFormVisible(Details, false);
    QMainWindow::closeEvent(event);
}

void TfFitMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // Minimizing hides the details window; any other state change lets the panel show it again
        // when its setting asks for it.
        if (isMinimized()) {
            if (Details)
                SetFormVisible(Details, false);
        } else
            frmFit->UpdateDistDetails();
    }
    QMainWindow::changeEvent(event);
}
