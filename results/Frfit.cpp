/*
 * Implements the frame that shows one fit: a tabbed widget with a graph page (a distribution list
 * beside a chart) and two HTML pages, summary and goodness of fit. State, a TFitState, holds the
 * data, the distributions, the list order and selection, and the graph; the methods here call into
 * State and then bring the widgets in line, as SyncListWidget rebuilds the list and UpdateGraph
 * redraws the chart from State.Graph.Chart. Option models and helper windows come from
 * SetOptionModels and SetWindows, and each use checks them for null. FitSample runs a new fit from
 * start to end, ReadTags restores a saved one, and changes reach the owner through OnModified.
 */
#include "results/Frfit.h"

#include <exception>
#include <new>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "fitting/GraphExport.h"
#include "forms/AccessKeys.h"
#include "forms/ChartExport.h"
#include "forms/ChartView.h"
#include "forms/Fmdatamodule.h"
#include "forms/QtText.h"
#include "numerics/NumError.h"
#include "results/FitPages.h"
#include "results/Fmgraphopt.h"
#include "services/LangDef.h"
#include "services/Shell.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmrand.h"

namespace {

// Ground of a selected item whose fit failed, an int colour that QtColor turns into a QColor.
constexpr int FailedSelectedColor = 4210943;

// The status-bar part of a hint: after its bar.
void SetHint(QAction* action, const std::string& hint)
{
    action->setToolTip(Q(hint));
    action->setStatusTip(Q(hint));
}

// A page just loaded is laid out when the events run; its anchors can be reached after that.
void ScrollLater(QTextBrowser* viewer, const QString& anchor)
{
    QTimer::singleShot(0, viewer, [viewer, anchor] { viewer->scrollToAnchor(anchor); });
}

// A link of the goodness page as the page wrote it.
std::string LinkText(const QUrl& url)
{
    // Percent-decodes the link so it compares equal to the text in the page; for example, a link
    // written with a space arrives encoded as %20 and comes back as a space.
    return QUrl::fromPercentEncoding(url.toEncoded()).toStdString();
}

// The hourglass while it lives, also when what it waits for throws.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Items of distributions without a valid fit are red; selected, on a light red ground.
class TDistItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int FailedRole = Qt::UserRole + 1;

    // Paints the item itself rather than through the base class: the ground first, then the text
    // indented by 2 pixels, an indent that FitListWidth allows for. A selected failed item keeps
    // the highlight text colour on its own ground; an unselected one keeps the base ground with
    // red text.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool failed = index.data(FailedRole).toBool();
        const bool selected = option.state & QStyle::State_Selected;
        // The painter is saved and restored so that pen and font changes do not carry over to the
        // next item.
        painter->save();
        QColor ground = selected ? option.palette.highlight().color() : option.palette.base().color();
        if (failed && selected)
            ground = QtColor(FailedSelectedColor);
        painter->fillRect(option.rect, ground);
        QColor ink = selected ? option.palette.highlightedText().color() : option.palette.text().color();
        if (failed && !selected)
            ink = Qt::red;
        painter->setPen(ink);
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

}  // namespace

TfrmFit::TfrmFit(QWidget* owner) : TItemFrame(owner)
{
    PageControl = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);

    pageGraphs = new QWidget;
    SizePanel = new QSplitter(Qt::Horizontal, pageGraphs);
    auto* listPanel = new QWidget;
    listDist = new QListWidget(listPanel);
    // Extended selection lets several distributions be selected at once; ListSelectionChanged
    // copies the selection into State.List.Selected.
    listDist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listDist->setItemDelegate(new TDistItemDelegate(listDist));
    listDist->setContextMenuPolicy(Qt::CustomContextMenu);
    btnTools = new QToolButton(listPanel);
    btnTools->setPopupMode(QToolButton::InstantPopup);
    btnTools->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnTools->setFixedHeight(22);
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(listDist);
    listLayout->addWidget(btnTools);
    Chart = new QCustomPlot;
    PrepareChartPlot(*Chart);
    SizePanel->addWidget(listPanel);
    SizePanel->addWidget(Chart);
    // Only the list can be collapsed; when the list is dragged to width 0, the splitterMoved
    // handler records it as collapsed.
    SizePanel->setCollapsible(1, false);
    SizePanel->setHandleWidth(7);
    SizePanel->setStretchFactor(1, 1);
    SizePanel->setSizes({State.Window.ListWidth, 600});
    auto* graphsLayout = new QHBoxLayout(pageGraphs);
    graphsLayout->setContentsMargins(0, 0, 0, 0);
    graphsLayout->addWidget(SizePanel);

    const auto makeViewer = [](QWidget*& page, QTextBrowser*& viewer) {
        page = new QWidget;
        viewer = new QTextBrowser(page);
        // With openLinks off, the browser emits anchorClicked without navigating, so links reach
        // GoodnessLinkClicked and the page stays.
        viewer->setOpenLinks(false);
        // The view takes a cell width as fixed, where pages expect it to grow with its number.
        viewer->document()->setDefaultStyleSheet("td { white-space: nowrap; }");
        viewer->setContextMenuPolicy(Qt::CustomContextMenu);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(1, 1, 1, 1);
        pageLayout->addWidget(viewer);
    };
    makeViewer(pageSummary, SummaryViewer);
    makeViewer(pageGoodness, GoodnessViewer);
    PageControl->addTab(pageGraphs, QString());
    PageControl->addTab(pageSummary, QString());
    PageControl->addTab(pageGoodness, QString());

    BuildActions();

    // The shown tab is part of the saved state, so switching pages marks the fit modified.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        State.Window.ActivePage = index;
        Modified();
    });
    connect(listDist, &QListWidget::itemSelectionChanged, this, &TfrmFit::ListSelectionChanged);
    // A double-click turns details on; it never turns them off.
    connect(listDist, &QListWidget::itemDoubleClicked, this, [this] {
        if (!DistDetails->isChecked())
            DistDetailsExecute();
    });
    connect(listDist, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupDistList->popup(listDist->viewport()->mapToGlobal(at)); });
    connect(GoodnessViewer, &QTextBrowser::anchorClicked, this, &TfrmFit::GoodnessLinkClicked);
    // Hovering a goodness link shows the hint that State gives for it, sent from the viewer as a
    // status-tip event with the hint's first character skipped.
    connect(GoodnessViewer, qOverload<const QUrl&>(&QTextBrowser::highlighted), this, [this](const QUrl& url) {
        const std::string hint = GoodnessHotSpotHint(LinkText(url));
        QStatusTipEvent tip(Q(hint.substr(1)));
        QCoreApplication::sendEvent(GoodnessViewer, &tip);
    });
    for (QTextBrowser* viewer : {SummaryViewer, GoodnessViewer})
        connect(viewer, &QWidget::customContextMenuRequested, this,
                [this, viewer](const QPoint& at) { popupResults->popup(viewer->viewport()->mapToGlobal(at)); });
    // A width of 0 records the list as collapsed, and ListWidth keeps its last open value; any
    // other width is stored for restoring and for FitListWidth.
    connect(SizePanel, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = SizePanel->sizes();
        State.Window.ListCollapsed = sizes.value(0) == 0;
        if (!State.Window.ListCollapsed)
            State.Window.ListWidth = sizes.value(0);
        Modified();
    });

    // Right-click opens the graph menu. Dragging, the wheel and rubber-band zoom mark the graph as
    // zoomed so that redraws keep the user's ranges (see GraphView), and a double-click returns to
    // the computed ranges.
    ConnectChartMouse(
        *Chart, [this](const QPoint& at) { popupGraph->popup(at); }, [this] { State.Graph.Zoomed = true; });
    connect(Chart, &QCustomPlot::mouseWheel, this, [this] { State.Graph.Zoomed = true; });
    connect(Chart->selectionRect(), &QCPSelectionRect::accepted, this, [this] { State.Graph.Zoomed = true; });
    connect(Chart, &QCustomPlot::mouseDoubleClick, this, [this] { ZoomActual(); });

    // With false nothing is rebuilt, since no fit exists yet; only the texts are set.
    ApplyLanguage(false);
}

TfrmFit::~TfrmFit()
{
    // The plot goes with the widgets; the engine's series go with the state.
    Chart->clearGraphs();
}

void TfrmFit::SetOptionModels(const TFitOptionsModel* fitOptions, TGraphOptionsModel* graphOptions)
{
    // The frame stores only these pointers; either may be null, and the methods below then use
    // empty names, default bounds or no graph options.
    FitOptions = fitOptions;
    GraphOptions = graphOptions;
}

void TfrmFit::SetWindows(const TFitWindows& windows)
{
    // The frame stores the window pointers; each action that uses a window checks it for null.
    Gallery = windows.Gallery;
    Properties = windows.Properties;
    RandomNumbers = windows.RandomNumbers;
    Viewer = windows.Viewer;
    GraphOptionsDialog = windows.GraphOptions;
}

void TfrmFit::BuildActions()
{
    const auto make = [this](bool checkable = false) {
        auto* action = new QAction(this);
        action->setCheckable(checkable);
        return action;
    };
    OrderByName = make(true);
    OrderByKS = make(true);
    OrderByAD = make(true);
    OrderByCS = make(true);
    // The four ranking actions are checkable and share one group, so checking one unchecks the
    // others.
    OrderGroup = new QActionGroup(this);
    for (QAction* a : {OrderByName, OrderByKS, OrderByAD, OrderByCS})
        OrderGroup->addAction(a);
    AddDist = make();
    DelDist = make();
    DistDetails = make(true);
    DistProp = make();
    CopyDist = make();
    PasteDist = make();
    Rand = make();
    Assist = make();
    // Hidden from the menu, but UpdateActions still enables and disables them.
    CopyDist->setVisible(false);
    PasteDist->setVisible(false);
    Assist->setText("Tessaly...");

    popupDistList = new QMenu(this);
    popupDistList->addActions({AddDist, DelDist});
    popupDistList->addSeparator();
    popupDistList->addActions({Assist, Rand});
    popupDistList->addSeparator();
    miRankBy = popupDistList->addMenu(QString());
    miRankBy->addAction(OrderByName);
    miRankBy->addSeparator();
    miRankBy->addActions({OrderByKS, OrderByAD, OrderByCS});
    miOptions = popupDistList->addMenu(QString());
    miOptions->addActions({DistDetails, DistProp});
    popupDistList->addSeparator();
    popupDistList->addActions({CopyDist, PasteDist});
    btnTools->setMenu(popupDistList);
    // Enabled states are recomputed from the current selection counts each time the menu opens.
    connect(popupDistList, &QMenu::aboutToShow, this, &TfrmFit::UpdateActions);

    popupGraph = new QMenu(this);
    miCopyGraph = popupGraph->addAction(QString());
    miExportGraph = popupGraph->addAction(QString());
    miPrintGraph = popupGraph->addAction(QString());
    popupGraph->addSeparator();
    miGraphOptions = popupGraph->addAction(QString());
    popupResults = new QMenu(this);
    miCopyResults = popupResults->addAction(QString());
    miSelectAllResults = popupResults->addAction(QString());
    popupResults->addSeparator();
    miExportResults = popupResults->addAction(QString());
    miPrintResults = popupResults->addAction(QString());

    connect(OrderByName, &QAction::triggered, this, [this] { SetOrderBy(OrderByNameValue); });
    connect(OrderByKS, &QAction::triggered, this, [this] { SetOrderBy(gofKS); });
    connect(OrderByAD, &QAction::triggered, this, [this] { SetOrderBy(gofAD); });
    connect(OrderByCS, &QAction::triggered, this, [this] { SetOrderBy(gofCS); });
    connect(AddDist, &QAction::triggered, this, &TfrmFit::AddDistExecute);
    connect(DelDist, &QAction::triggered, this, &TfrmFit::DelDistExecute);
    connect(DistProp, &QAction::triggered, this, &TfrmFit::DistPropExecute);
    connect(Rand, &QAction::triggered, this, &TfrmFit::RandExecute);
    connect(DistDetails, &QAction::triggered, this, [this] {
        // The action toggled itself already; the execute handler toggles once.
        DistDetails->setChecked(!DistDetails->isChecked());
        DistDetailsExecute();
    });
    connect(Assist, &QAction::triggered, this, &TfrmFit::AssistExecute);
    // Copies the text of each selected distribution that is fitted, with CRLF between them; three
    // selected distributions of which two are fitted give two lines and no trailing break.
    connect(CopyDist, &QAction::triggered, this, [this] {
        std::string text;
        for (std::size_t i = 0; i < State.List.Items.size(); ++i)
            if (State.List.Selected[i] && State.List.Items[i]->Fitted()) {
                if (!text.empty())
                    text += "\r\n";
                text += State.List.Items[i]->GetDistText();
            }
        QApplication::clipboard()->setText(Q(text));
    });

    // Renders at the chart's own size, so the copy matches the screen.
    connect(miCopyGraph, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setImage(RenderGraph(Chart->width(), Chart->height())); });
    connect(miExportGraph, &QAction::triggered, this, &TfrmFit::ExportGraph);
    connect(miGraphOptions, &QAction::triggered, this, &TfrmFit::EditGraphOptions);
    connect(miPrintGraph, &QAction::triggered, this, &TfrmFit::PrintGraph);
    connect(miCopyResults, &QAction::triggered, this, [this] {
        if (QTextBrowser* viewer = GetActiveViewer())
            viewer->copy();
    });
    connect(miSelectAllResults, &QAction::triggered, this, [this] {
        if (QTextBrowser* viewer = GetActiveViewer())
            viewer->selectAll();
    });
    // On the graph page GetResultsHtml leaves html empty and nothing is exported; a failed export
    // shows the save-file error.
    connect(miExportResults, &QAction::triggered, this, [this] {
        std::string html;
        GetResultsHtml(html);
        if (!html.empty() && fDataModule && !fDataModule->ExportHtml(html, Item ? Item->Name : std::string()))
            ShowErrorMessage(SharedTexts.ErrSaveFile, 0);
    });
    // The page prints in its export form, as the main window's Print Results does: the screen
    // form shows the details of one distribution at a time.
    connect(miPrintResults, &QAction::triggered, this, [this] {
        const QTextBrowser* viewer = GetActiveViewer();
        if (!viewer || !ShowPrinterSetup())
            return;
        std::string html;
        GetResultsHtml(html);
        PrintReportHtml(html, *viewer);
    });
}

void TfrmFit::Modified()
{
    if (OnModified)
        OnModified();
}

void TfrmFit::UpdateActions()
{
    // Deleting needs any selection; properties and the assistant need exactly one selected
    // distribution, random numbers exactly one selected fitted distribution, and copying at least
    // one.
    const int selected = State.List.SelectedCount();
    const int fitted = State.List.CountSelectedFitted();
    DelDist->setEnabled(selected >= 1);
    DistProp->setEnabled(selected == 1);
    CopyDist->setEnabled(fitted >= 1);
    Rand->setEnabled(fitted == 1);
    Assist->setEnabled(selected == 1);
}

// ---------------------------------------------------------------- road of a fit

void TfrmFit::FitSample(std::unique_ptr<TData> data)
{
    // The kind is read before the data is moved into State.
    const int kind = data->DataType;
    // The steps run in order: distributions are created from the names chosen for this data kind,
    // the data is handed over, everything is fitted, graph and test options are applied, the tests
    // are run and shown, and the list is widened to fit its names. Without FitOptions no names are
    // chosen and the list starts empty.
    CreateFitDistributions(FitOptions ? FitOptions->SelectedDistributionNames(kind) : std::vector<std::string>{});
    SetData(std::move(data));
    FitAllDistributions(nullptr);
    ApplyDefaultOptions();
    ComputeGoodnessOfFit();
    FitListWidth();
}

void TfrmFit::CreateFitDistributions(const std::vector<std::string>& names)
{
    // Without fit options, the distributions get default TBoundOptions.
    State.CreateFitDistributions(names, FitOptions ? FitOptions->GetBounds() : TBoundOptions{});
}

void TfrmFit::SetData(std::unique_ptr<TData> data)
{
    State.SetData(std::move(data));
}

void TfrmFit::FitAllDistributions(TPtrVect<TDist>* list)
{
    // list picks which distributions to fit: FitSample passes null for all of them, FitAlone a
    // list of one.
    State.FitAllDistributions(list, Progress);
}

void TfrmFit::ApplyDefaultOptions()
{
    if (!GraphOptions)
        return;
    // The settings answer what they cannot read as not set; only memory for the texts can still
    // fail, and that leaves the fit's options as they were.
    try {
        GraphOptions->LoadSettings();
    } catch (const std::bad_alloc&) {
    }
    try {
        ApplyGraphOptions();
    } catch (const std::bad_alloc&) {
    }
    // Test options are set even when loading or applying the graph options failed, because
    // ComputeGoodnessOfFit reads them next.
    SetGoodnessOptions();
}

void TfrmFit::ApplyGraphOptions()
{
    if (!GraphOptions)
        return;
    GraphOptions->ApplyToFit(State);
    State.Graph.Type = GraphOptions->GraphType;
    // A stored type that this fit cannot show falls back to gtPDF.
    if (!State.GraphTypeAvailable(State.Graph.Type))
        State.Graph.Type = gtPDF;
}

void TfrmFit::SetGoodnessOptions()
{
    State.SetGoodnessOptions(FitOptions ? FitOptions->GetTests() : TTestOptions{});
}

void TfrmFit::ComputeGoodnessOfFit()
{
    State.ComputeGoodnessOfFit(Progress);
    ShowGoodnessResults();
}

void TfrmFit::ShowGoodnessResults()
{
    // With no tests, the ranking menu and the goodness tab are hidden; if that tab is current, the
    // frame first switches to the graph page so it is not left on a hidden page.
    if (State.Tests.Count == 0) {
        miRankBy->menuAction()->setVisible(false);
        if (PageControl->currentWidget() == pageGoodness)
            ShowGraphPage();
        PageControl->setTabVisible(PageControl->indexOf(pageGoodness), false);
    }
    // Each ranking choice is shown only when its test is enabled.
    OrderByKS->setVisible(State.Tests.Enabled[gofKS]);
    OrderByAD->setVisible(State.Tests.Enabled[gofAD]);
    OrderByCS->setVisible(State.Tests.Enabled[gofCS]);
    SyncListWidget();
    RefreshResultPages();
    RefreshGraph();
}

void TfrmFit::SetOrderBy(int order)
{
    // Choosing the current order again does nothing, so the list is not rebuilt.
    if (order == State.Ranking.OrderBy)
        return;
    State.SetOrderBy(order);
    SyncListWidget();
}

void TfrmFit::RefreshDistList(TDist* select)
{
    State.RefreshDistList(select);
    SyncListWidget();
}

void TfrmFit::SyncListWidget()
{
    // The checked ranking action follows State, including an order set by loading rather than from
    // the menu.
    for (auto [action, order] : {std::pair{OrderByKS, 0}, std::pair{OrderByAD, 1}, std::pair{OrderByCS, 2},
                                 std::pair{OrderByName, OrderByNameValue}})
        action->setChecked(State.Ranking.OrderBy == order);
    // clear and setSelected emit itemSelectionChanged; FillingList keeps ListSelectionChanged from
    // copying the half-built list back into State.List.Selected, which would for example mark
    // every distribution unselected right after clear.
    FillingList = true;
    listDist->clear();
    int firstSelected = -1;
    for (std::size_t i = 0; i < State.List.Items.size(); ++i) {
        const TDist* dist = State.List.Items[i];
        auto* item = new QListWidgetItem(Q(dist->GetDisplayName(false)), listDist);
        // The delegate reads this flag to paint failed fits in red.
        item->setData(TDistItemDelegate::FailedRole, !dist->Distribution().FitOk);
        item->setSelected(State.List.Selected[i]);
        if (firstSelected < 0 && State.List.Selected[i])
            firstSelected = static_cast<int>(i);
    }
    // The list's commands act on its current row, which the clearing lost: it goes to the
    // selection, an added or replacing distribution, as a click there would put it.
    if (firstSelected >= 0)
        listDist->setCurrentRow(firstSelected, QItemSelectionModel::NoUpdate);
    FillingList = false;
}

void TfrmFit::ListSelectionChanged()
{
    if (FillingList)
        return;
    // Copies the widget's selection into State row by row, stopping at the shorter of the two
    // lists.
    for (int i = 0; i < listDist->count() && i < static_cast<int>(State.List.Selected.size()); ++i)
        State.List.Selected[i] = listDist->item(i)->isSelected();
    UpdateGraph();
    UpdateDistDetails();
    UpdateActions();
}

void TfrmFit::SelectFirstDist()
{
    if (listDist->count() == 0)
        return;
    // Leaves exactly the first distribution selected and current, then runs the selection update
    // directly so that graph, details and actions follow it.
    listDist->clearSelection();
    listDist->setCurrentRow(0);
    listDist->item(0)->setSelected(true);
    ListSelectionChanged();
}

void TfrmFit::ReplaceDist(TDist* newDist, TDist* oldDist)
{
    // An added distribution was just fitted under the progress window; its results follow there.
    State.ReplaceDist(newDist, oldDist, oldDist == AddedDistMarkerValue() ? Progress : nullptr);
    SyncListWidget();
    UpdateGraph();
    UpdateDistDetails();
    RefreshResultPages();
    Modified();
}

void TfrmFit::UpdateDistDetails()
{
    // Nothing is shown while the owner reports a load in progress.
    if (OnIsLoading && OnIsLoading())
        return;
    // The owner gets State.List.SingleSelected() while the details action is checked, and null
    // otherwise.
    if (OnShowDetails)
        OnShowDetails(DistDetails->isChecked() ? State.List.SingleSelected() : nullptr);
}

bool TfrmFit::HoldsDist(const TDist* dist) const
{
    // Compares pointers, so only the same object counts, not an equal distribution.
    for (const TDist* held : State.Dists)
        if (held == dist)
            return true;
    return false;
}

void TfrmFit::ApplyBoundOptions(TDist& dist)
{
    TFitState::ApplyBoundOptions(dist, FitOptions ? FitOptions->GetBounds() : TBoundOptions{});
}

void TfrmFit::FitAlone(TDist& dist)
{
    // A one-item list, so only this distribution is fitted, with the same progress reporting as a
    // full fit.
    TPtrVect<TDist> single(false);
    single.Add(&dist);
    FitAllDistributions(&single);
}

void TfrmFit::AddDistExecute()
{
    // Adding needs the data, for its kind, and the gallery to choose from; a null choice from the
    // gallery adds nothing.
    if (!State.Data || !Gallery)
        return;
    AddDistribution(Gallery->SelectDist(State.Data->DataType));
}

void TfrmFit::AddDistribution(TDist* chosen)
{
    if (!chosen)
        return;
    // Bounds are applied before fitting so the fit uses the current bound options; passing the
    // marker as the old distribution makes ReplaceDist add the distribution instead of replacing
    // one.
    ApplyBoundOptions(*chosen);
    FitAlone(*chosen);
    ReplaceDist(chosen, AddedDistMarkerValue());
    FitListWidth();
}

void TfrmFit::DelDistExecute()
{
    // After deleting, every view is rebuilt, the first remaining distribution is selected and
    // focus returns to the frame; with none left, SelectFirstDist does nothing.
    State.DeleteSelected();
    SyncListWidget();
    UpdateGraph();
    UpdateDistDetails();
    RefreshResultPages();
    Modified();
    SelectFirstDist();
    setFocus();
}

void TfrmFit::DistDetailsExecute()
{
    // Toggles the check itself, which is why the menu handler first undoes the action's own
    // toggle: one click toggles once. The owner hears of the new state before the details are
    // shown or hidden.
    DistDetails->setChecked(!DistDetails->isChecked());
    if (OnDetailsSwitched)
        OnDetailsSwitched(DistDetails->isChecked());
    UpdateDistDetails();
}

TDist* TfrmFit::CurrentDist() const
{
    // Uses the current row, not the selection: with several rows selected, commands act on the
    // current item.
    const int row = listDist->currentRow();
    if (row < 0 || row >= static_cast<int>(State.List.Items.size()))
        return nullptr;
    return State.List.Items[row];
}

void TfrmFit::DistPropExecute()
{
    TDist* dist = CurrentDist();
    if (!dist || !Properties)
        return;
    // Title and colour are noted before the properties window runs, to tell what it changed. An
    // unchanged pair returns without marking the fit modified; a colour change alone redraws only
    // the graph, and a title change also updates the list item and the result pages.
    const std::string title = dist->Title;
    const int color = dist->Color;
    Properties->Execute(dist);
    if (dist->Title == title && dist->Color == color)
        return;
    Modified();
    if (dist->Title != title) {
        if (QListWidgetItem* item = listDist->currentItem()) {
            item->setText(Q(dist->GetDisplayName(false)));
            item->setSelected(true);
        }
        RefreshResultPages();
    }
    // The plot holds a drawn copy of the series: the new colour and legend title need a redraw.
    UpdateGraph();
}

void TfrmFit::RandExecute()
{
    TDist* dist = CurrentDist();
    // Only a fitted distribution gives random numbers; the owner runs the window through OnRunRand
    // when that is set, and otherwise it opens modally here.
    if (!dist || !dist->Fitted() || !RandomNumbers)
        return;
    RandomNumbers->AssignDist(dist);
    if (OnRunRand)
        OnRunRand();
    else
        RandomNumbers->ShowModal();
}

void TfrmFit::AssistExecute()
{
    TDist* dist = CurrentDist();
    if (!dist)
        return;
    // An unfitted distribution gets only the invalid-parameters warning.
    if (!dist->Fitted()) {
        ShowWarningMessage(SharedTexts.InvalidParams, dist->Id());
        return;
    }
    TfDistView* view = Viewer;
    if (!view)
        return;
    // With OnRunAssist set, the viewer gets the distribution and the owner takes over. Otherwise
    // the fit's own graph options are read into the model and applied, so the viewer matches this
    // fit.
    if (OnRunAssist) {
        view->SetDist(dist);
        OnRunAssist();
        return;
    }
    if (GraphOptions) {
        GraphOptions->LoadFromFit(State);
        TfGraphOpt::ApplyToDistView(*GraphOptions, *view);
    }
    view->SetDist(dist);
    view->ShowModal();
}

void TfrmFit::FitListWidth()
{
    // A collapsed list keeps its width of 0.
    if (State.Window.ListCollapsed)
        return;
    const QFontMetrics metrics(listDist->font());
    int names = 0;
    for (int i = 0; i < listDist->count(); ++i)
        names = std::max(names, metrics.horizontalAdvance(listDist->item(i)->text()));
    // The delegate's indent, a little air, the frame and the vertical scroll bar.
    const int wanted = names + 2 + 6 + 2 * listDist->frameWidth() +
                       listDist->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, listDist);
    // The list may grow to a third of the frame, counting a frame narrower than 640 as 640, and
    // its limit never drops below its current width. With names of 120 px, a frame width of 1 and
    // a 16 px scroll bar, wanted = 120 + 2 + 6 + 2 + 16 = 146; in a 900 px frame the limit is 300.
    const int limit = std::max(State.Window.ListWidth, std::max(width(), 640) / 3);
    // The list only widens here: a wanted 146 against a ListWidth of 100 sets 146, a wanted 400
    // stops at 300, and a wanted 90 changes nothing.
    if (wanted <= State.Window.ListWidth)
        return;
    State.Window.ListWidth = std::min(wanted, limit);
    // The chart gets the rest, at least 1 pixel.
    SizePanel->setSizes({State.Window.ListWidth, std::max(SizePanel->width() - State.Window.ListWidth, 1)});
}

// ---------------------------------------------------------------- pages

void TfrmFit::RefreshResultPages()
{
    std::string summary, goodness;
    // false builds the screen form; GetResultsHtml builds the export form (true) for exporting and
    // printing.
    BuildSummaryHtml(State, summary, false);
    BuildGoodnessHtml(State, goodness, false);
    SummaryViewer->setHtml(Q(summary));
    GoodnessViewer->setHtml(Q(goodness));
    // A goodness page showing one distribution's details is scrolled to them once it has been laid
    // out.
    if (State.GoodnessPage.DetailsId != 0)
        ScrollLater(GoodnessViewer, "details");
}

void TfrmFit::GoodnessLinkClicked(const QUrl& url)
{
    // State decides what the click changes: whether the page must be rebuilt and which anchor to
    // reach.
    const TLinkResult result = State.GoodnessHotSpotClick(LinkText(url));
    if (result.Rebuild) {
        std::string goodness;
        BuildGoodnessHtml(State, goodness, false);
        GoodnessViewer->setHtml(Q(goodness));
    }
    if (!result.ScrollAnchor.empty())
        ScrollLater(GoodnessViewer, Q(result.ScrollAnchor));
}

void TfrmFit::GetResultsHtml(std::string& out) const
{
    // Only the two HTML pages have results; on the graph page out is left untouched.
    if (PageControl->currentWidget() == pageSummary)
        BuildSummaryHtml(State, out, true);
    else if (PageControl->currentWidget() == pageGoodness)
        BuildGoodnessHtml(State, out, true);
}

QTextBrowser* TfrmFit::GetActiveViewer() const
{
    if (PageControl->currentWidget() == pageSummary)
        return SummaryViewer;
    if (PageControl->currentWidget() == pageGoodness)
        return GoodnessViewer;
    return nullptr;
}

// ---------------------------------------------------------------- graphs

void TfrmFit::SetGraphType(int type)
{
    // The current type, or one this fit cannot show, is ignored; a new type drops the zoom.
    if (type == State.Graph.Type || !State.GraphTypeAvailable(type))
        return;
    State.Graph.Type = type;
    State.Graph.Zoomed = false;
    UpdateGraph();
    Modified();
}

void TfrmFit::ShowGraphPage()
{
    PageControl->setCurrentWidget(pageGraphs);
}

void TfrmFit::RefreshGraph()
{
    State.RefreshGraph();
    UpdateGraph();
}

void TfrmFit::UpdateGraph()
{
    // Draws nothing without data or with a negative graph type.
    if (!State.Data || State.Graph.Type < 0)
        return;
    // State prepares State.Graph.Chart for the axis rect's height, then DrawChart draws it with
    // the view's axes, titles and fonts.
    State.UpdateGraph(Chart->axisRect()->height());
    DrawChart(*Chart, State.Graph.Chart, GraphView(false));
}

TChartView TfrmFit::GraphView(bool shownRanges) const
{
    // shownRanges is true for export and print, which take the ranges on screen even when the
    // graph is not zoomed.
    const TGraphStyle& style = State.GraphStyle();
    const TFitGraph& graph = State.Graph;
    TChartView view;
    view.Title = graph.ChartTitle;
    view.Left = {graph.LeftAxis.Min, graph.LeftAxis.Max, graph.LeftAxis.Increment, graph.LeftAxis.Title,
                 style.YAxisVisible};
    view.Bottom = {graph.BottomAxis.Min, graph.BottomAxis.Max, graph.BottomAxis.Increment, graph.BottomAxis.Title,
                   style.XAxisVisible};
    // A zoomed plot keeps its ranges through redraws and lets the plot choose its steps; a
    // panned one keeps the steps of the options.
    if (shownRanges || graph.Zoomed) {
        const QCPRange x = Chart->xAxis->range();
        const QCPRange y = Chart->yAxis->range();
        view.Left.Min = y.lower;
        view.Left.Max = y.upper;
        view.Bottom.Min = x.lower;
        view.Bottom.Max = x.upper;
    }
    if (graph.Zoomed)
        view.Left.Increment = view.Bottom.Increment = 0.0;
    view.Fonts = style.Fonts;
    // gDensity is drawn as an area, gCumulVert and gSurvVert are dotted, and those two together
    // with gPP, gDif and gQQ are left out of the legend.
    view.AreaSeries = &graph.gDensity;
    view.Dotted = {&graph.gCumulVert, &graph.gSurvVert};
    view.NoLegend = {&graph.gCumulVert, &graph.gSurvVert, &graph.gPP, &graph.gDif, &graph.gQQ};
    return view;
}

QImage TfrmFit::RenderGraph(int width, int height)
{
    // Resizes the chart itself and redraws it at that size before taking the picture; the copy
    // command passes the chart's own size.
    Chart->resize(width, height);
    UpdateGraph();
    return Chart->toPixmap(width, height).toImage();
}

void TfrmFit::ZoomIn()
{
    // Marked as zoomed first, so later redraws keep the new ranges instead of the computed ones.
    State.Graph.Zoomed = true;
    ZoomChartPercent(*Chart, ZoomInPercent);
    Chart->replot();
}

void TfrmFit::ZoomOut()
{
    State.Graph.Zoomed = true;
    ZoomChartPercent(*Chart, ZoomOutPercent);
    Chart->replot();
}

void TfrmFit::ZoomActual()
{
    // Returns to the computed ranges and steps.
    State.Graph.Zoomed = false;
    UpdateGraph();
}

void TfrmFit::EditGraphOptions()
{
    TfGraphOpt* dialog = GraphOptionsDialog;
    if (!dialog || !GraphOptions)
        return;
    // The model is loaded from the fit, so the dialog opens on this fit's options rather than the
    // defaults; cancelling leaves the fit unchanged.
    GraphOptions->LoadFromFit(State);
    if (!dialog->EditForFit(*GraphOptions, State))
        return;
    // The series style before and after applying decides the work. When SeriesPointsDiffer reports
    // a change, fitted distributions get their series recomputed; otherwise, and for each unfitted
    // distribution, only the style settings and line style are reapplied.
    const TSeriesStyle before = State.GraphStyle().Series;
    ApplyGraphOptions();
    const bool rebuild = SeriesPointsDiffer(before, State.GraphStyle().Series);
    for (TDist* dist : State.Dists) {
        if (!rebuild || !dist->Fitted()) {
            State.ApplyStyleSettings(*dist);
            dist->ApplyLineStyle();
            continue;
        }
        // A distribution whose series cannot be computed is passed over, and the loop goes on with
        // the others.
        try {
            State.ComputeGraphSeries(*dist);
        } catch (TNumError) {
        }
    }
    // The zoom is dropped so that the ranges computed under the new options show.
    State.Graph.Zoomed = false;
    RefreshGraph();
    Modified();
}

void TfrmFit::ExportGraph()
{
    if (!fDataModule)
        return;
    TPtrVect<TDist> chosen(false);
    for (std::size_t i = 0; i < State.List.Items.size(); ++i)
        if (State.List.Selected[i] && State.List.Items[i]->Fitted())
            chosen.Add(State.List.Items[i]);
    TfDataModule::TGraphDataWriter writeData;
    // The data writer is offered only when at least one selected distribution is fitted. It shows
    // the wait cursor while it writes and captures chosen by reference, which lives until this
    // method returns.
    if (chosen.Size() > 0)
        writeData = [this, &chosen](const std::string& fileName) {
            const TWaitCursor wait;
            return ExportGraphData(chosen, *State.Data, static_cast<TGraphType>(State.Graph.Type), fileName);
        };
    bool ok = false;
    try {
        // GraphView(true) exports the ranges shown on screen.
        ok = fDataModule->ExportChart(State.Graph.Chart, GraphView(true), Chart->size(), writeData,
                                      Item ? Item->Name : std::string());
    } catch (double) {
        // The data writer cannot write the file (ExportGraphData); ends in the message below, as
        // do the two failures that follow.
    } catch (TNumError) {
        // A sample that the data writer cannot walk.
    } catch (const std::exception&) {
        // Memory or the file system.
    }
    if (!ok)
        ShowErrorMessage(SharedTexts.ErrSaveFile, 0);
}

void TfrmFit::PrintGraph()
{
    // Prints only after the printer setup is confirmed.
    if (ShowPrinterSetup())
        PrintChart(State.Graph.Chart, GraphView(true), "");
}

// ---------------------------------------------------------------- language

void TfrmFit::ApplyLanguage(bool retranslate)
{
    LoadFitPageTexts();
    // Graph defaults are refreshed together with the texts, for the current language.
    State.Graph.Defaults = CurrentGraphDefaults();
    PageControl->setTabText(0, QLangText("Common", "GRAPHS"));
    PageControl->setTabText(1, QLangText("Common", "SUMMARY"));
    PageControl->setTabText(2, QLangText("Stats", "GOF"));
    btnTools->setText(QLangText("Buttons", "TOOLS"));
    btnTools->setToolTip(QLangText("frmFit", "TOOLS_H2"));
    Chart->setToolTip(QLangText("Common", "GRAPH_H2"));
    miExportResults->setText(QLangText("fMain_Menu", "FILE_EXP"));
    miExportResults->setStatusTip(QLangText("fMain_Menu", "FILE_EXP_RES_H2"));
    miGraphOptions->setText(Q(LangText("Common", "OPTIONS") + "..."));
    QString opens = QLangText("Common", "OPENS_X_WIN");
    // The options window's caption fills the %s of the opens-window hint.
    miGraphOptions->setStatusTip(opens.replace("%s", QLangText("fGraphOpt", "CAPTION")));
    miExportGraph->setText(QLangText("fMain_Menu", "FILE_EXP"));
    miExportGraph->setStatusTip(QLangText("fMain_Menu", "FILE_EXP_GRAPH_H2"));
    miPrintGraph->setText(QLangText("fMain_Menu", "FILE_PRN"));
    miPrintGraph->setStatusTip(QLangText("fMain_Menu", "FILE_PRN_GRAPH_H2"));
    miPrintResults->setText(QLangText("fMain_Menu", "FILE_PRN"));
    miCopyGraph->setText(QLangText("fMain_Menu", "EDIT_COPY"));
    miCopyResults->setText(QLangText("fMain_Menu", "EDIT_COPY"));
    miSelectAllResults->setText(QLangText("fMain_Menu", "EDIT_SEL_ALL"));
    OrderByName->setText(QLangText("Common", "DIST_NAME"));
    miRankBy->setTitle(QLangText("frmFit", "RANK_BY"));
    miOptions->setTitle(QLangText("Common", "OPTIONS"));
    DistProp->setText(QLangText("frmFit", "PROPERTIES"));
    DistDetails->setText(QLangText("frmFit", "SHOW_PARAMS"));
    DelDist->setText(QLangText("frmFit", "DEL_DIST"));
    AddDist->setText(QLangText("frmFit", "ADD_DIST"));
    CopyDist->setText(QLangText("fMain_Menu", "EDIT_COPY"));
    PasteDist->setText(QLangText("fMain_Menu", "EDIT_PASTE"));
    Rand->setText(QLangText("fMain_Menu", "TOOLS_RAND"));
    OrderByKS->setText(QLangText("Stats", "GOF_KS"));
    OrderByAD->setText(QLangText("Stats", "GOF_AD"));
    OrderByCS->setText(QLangText("Stats", "GOF_CS"));
    listDist->setToolTip(QLangText("frmFit", "DIST_LIST_H2"));
    SizePanel->setToolTip(QLangText("frmFit", "SIZE_PANEL_H2"));
    // These four actions also get their text as tooltip and status tip.
    for (QAction* action : {AddDist, DelDist, DistProp, Rand})
        SetHint(action, action->text().toStdString());
    // Pages and graph are rebuilt only on a later change of language; the constructor passes
    // false.
    if (retranslate) {
        RefreshResultPages();
        UpdateGraph();
    }
    AssignAccessKeys(*this);
}

// ---------------------------------------------------------------- saved form

void TfrmFit::WriteTags(TTags& tags) const
{
    WriteFitTags(State, tags);
}

void TfrmFit::ReadTags(std::string_view buffer, int& position)
{
    // Graph options are loaded and applied before the tags are read, so values the file holds
    // override the defaults and the values it lacks keep them.
    if (GraphOptions) {
        GraphOptions->LoadSettings();
        GraphOptions->ApplyToFit(State);
    }
    // Without a version callback, the tags are read as version 2.
    const int version = OnFileVersion ? OnFileVersion() : 2;
    // Tags that State does not take are passed to the item's own reader.
    State.ReadTagList(buffer, position, version, [this](std::int32_t id, std::string_view bytes, int& at) {
        Item->ReadTag(id, bytes, at);
    });
    State.FinishLoading(FitOptions ? FitOptions->GetTests() : TTestOptions{}, Progress, LoadingMemo);
    // Blocked so that setting the saved page does not run the currentChanged handler, which would
    // mark the just-loaded fit as modified.
    const QSignalBlocker blockPages(PageControl);
    PageControl->setCurrentIndex(State.Window.ActivePage);
    const TFitWindowState& window = State.Window;
    // A collapsed list is restored at width 0, and the chart side gets at least 600.
    SizePanel->setSizes({window.ListCollapsed ? 0 : window.ListWidth, std::max(SizePanel->width(), 600)});
    ShowGoodnessResults();
    FitListWidth();
    SelectFirstDist();
}

QMdiSubWindow* TfrmFit::CreateWindow()
{
    // Wraps the frame in its MDI window, whose showEvent selects the first distribution.
    return new TfFit(this);
}

void TfFit::showEvent(QShowEvent* event)
{
    TItemWindow::showEvent(event);
    // Each time the window is shown, the first distribution is selected, so the graph and details
    // start from a selection.
    static_cast<TfrmFit*>(Frame)->SelectFirstDist();
}
