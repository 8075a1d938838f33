/*
 * Shows one distribution, chosen from the combo box or the gallery, as one of five graphs, with a
 * calculation page (domain, statistics, function values at x, inverse CDF) and a probability page
 * for up to two delimiters. The side panel holds collapsible groups for parameters, delimiters and
 * bounds. SetDist and comboDistChange both build a new Dist through CreateDistFromCombo, hand it
 * to the parameter frame, refresh the controls and run Recalculate, which rebuilds the curves,
 * delimiter lines, function values, statistics and inverse in that order. SetAxesRange stores the
 * axis range that zoom-to-actual restores, and UpdateAxisIncrements retunes the ticks after every
 * zoom. The window placement is restored on first showing and saved in done under KeyDistView.
 */
#include "viewer/Fmdistview.h"

#include <algorithm>

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "fitting/Chart.h"
#include "fitting/Dist.h"
#include "fitting/FitTexts.h"
#include "forms/AccessKeys.h"
#include "forms/ChartExport.h"
#include "forms/ChartView.h"
#include "forms/Fmdatamodule.h"
#include "forms/MarkIcon.h"
#include "forms/ProjectState.h"
#include "forms/QtText.h"
#include "forms/WindowPlacement.h"
#include "services/LangDef.h"
#include "services/NumberTexts.h"
#include "services/Settings.h"
#include "services/Shell.h"
#include "services/ViewAids.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmrand.h"
#include "viewer/Frdistparams.h"
#include "viewer/ViewCalc.h"


namespace {

// Tooltip before the bar, status text after it; a hint without a bar serves as both.
QString StatusPart(const std::string& hint)
{
    // For "Zoom in|Enlarges the graph" the status part is "Enlarges the graph"; a hint without a
    // bar is returned whole.
    const std::size_t bar = hint.find('|');
    return Q(bar == std::string::npos ? hint : hint.substr(bar + 1));
}

void SetHint(QAction* action, const std::string& hint)
{
    // substr(0, npos) keeps the whole hint when there is no bar; a hint ending in "|", as many in
    // ApplyLanguage do, gives a tooltip and an empty status text.
    action->setToolTip(Q(hint.substr(0, hint.find('|'))));
    action->setStatusTip(StatusPart(hint));
}

void SetHint(QWidget* widget, const std::string& hint)
{
    widget->setToolTip(Q(hint.substr(0, hint.find('|'))));
    widget->setStatusTip(StatusPart(hint));
}

QLineEdit* ReadOnlyField(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    // Output fields take no focus, so Tab skips them and the Enter handling in keyPressEvent never
    // sees them focused.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// A 14-pixel box with a green tick when checked; UpdateControls puts it on the Auto bounds button
// to show its on/off state.
QIcon CheckIcon(bool checked)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 1, 11, 11);
    if (checked) {
        painter.setPen(QPen(QColor(20, 120, 40), 2));
        painter.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(6, 9.5), QPointF(10.5, 3.5)}));
    }
    return QIcon(pixmap);
}

// The window's placement in the settings' record form.
class TDialogPlacement final : public TPlacementWindow {
public:
    // Holds a reference, so the window must outlive this object.
    explicit TDialogPlacement(QWidget& window) : Window(window) {}
    TWindowPlacement GetPlacement() const override
    {
        TWindowPlacement placement;
        // normalGeometry keeps the unmaximized rectangle; when it is invalid the current geometry
        // is used.
        const QRect r = Window.normalGeometry().isValid() ? Window.normalGeometry() : Window.geometry();
        placement.ShowCmd = Window.isMaximized() ? ShowCmdMaximized : ShowCmdNormal;
        // The record form has exclusive right and bottom edges while QRect::right() is left +
        // width - 1, so a window at left 10 and 820 wide has right() 829 and is stored as 830.
        placement.NormalPosition = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return placement;
    }
    void SetPlacement(const TWindowPlacement& placement) override
    {
        const TRect& r = placement.NormalPosition;
        // The reverse conversion: Right 830 minus Left 10 gives width 820 again.
        const QRect rect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        // A stored size below the window's minimum (685 by 500 here) is ignored and the current
        // placement kept.
        if (rect.width() < Window.minimumWidth() || rect.height() < Window.minimumHeight())
            return;
        PlaceOnWorkArea(Window, rect);
        // Maximizing after the move keeps the stored rectangle as the normal geometry to return
        // to.
        if (placement.ShowCmd == ShowCmdMaximized)
            Window.setWindowState(Qt::WindowMaximized);
    }

private:
    QWidget& Window;
};

// The side panel's width by design; a language whose button texts need more widens it.
constexpr int SidePanelWidth = 190;

// The width that the style gives a push button like button for the widest of texts.
int WidestButtonHint(const QPushButton& button, const std::vector<QString>& texts)
{
    // A throwaway button with the same font, icon and menu, so its size hint includes any menu
    // arrow while the real button's text stays untouched.
    QPushButton probe;
    probe.setFont(button.font());
    probe.setIcon(button.icon());
    probe.setMenu(button.menu());
    int widest = 0;
    for (const QString& text : texts) {
        probe.setText(text);
        widest = std::max(widest, probe.sizeHint().width());
    }
    return widest;
}

}  // namespace

QIcon TessalyIcon()
{
    QIcon icon;
    // Draws the same picture at 16, 32 and 48 pixels; every coordinate is given on a 32-pixel grid
    // and scaled by s.
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const double s = size / 32.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(26, 85, 178));
        painter.drawRoundedRect(QRectF(1 * s, 1 * s, 30 * s, 30 * s), 5 * s, 5 * s);
        QPainterPath curve;
        curve.moveTo(4 * s, 26 * s);
        for (int i = 0; i <= 24; ++i) {
            // i from 0 to 24 maps to x from -2.25 to 3.75, so the curve peaks at i = 9, reaching y
            // 7 of 32 above the base line at 26.
            const double x = (i - 9.0) / 4.0;
            curve.lineTo((4 + i) * s, (26 - 19 * std::exp(-x * x / 2)) * s);
        }
        curve.lineTo(28 * s, 26 * s);
        painter.setBrush(QColor(224, 240, 255));
        painter.setPen(QPen(Qt::white, 1.5 * s));
        painter.drawPath(curve);
        painter.setPen(QPen(QColor(220, 40, 40), 2 * s));
        painter.drawLine(QPointF(18 * s, 26 * s), QPointF(18 * s, 12 * s));
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A collapsible group: the checkable header shows or hides Content.
TViewerGroup::TViewerGroup(QWidget* parent) : QWidget(parent), Header(new QToolButton(this)), Content(new QWidget(this))
{
    Header->setCheckable(true);
    Header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = Header->font();
    font.setBold(true);
    Header->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Header);
    layout->addWidget(Content);
    // SetOpened sets the check again, but an unchanged state emits no toggled, so this does not
    // loop.
    connect(Header, &QToolButton::toggled, this, [this](bool on) { SetOpened(on); });
    // The button starts unchecked, so setChecked alone would emit nothing; calling SetOpened sets
    // the right arrow and hides the content.
    SetOpened(false);
}

void TViewerGroup::SetCaption(const QString& caption)
{
    Header->setText(caption);
}

void TViewerGroup::SetOpened(bool opened)
{
    Header->setChecked(opened);
    Header->setArrowType(opened ? Qt::DownArrow : Qt::RightArrow);
    Content->setVisible(opened);
}

bool TViewerGroup::Opened() const
{
    return Header->isChecked();
}

TfDistView::TfDistView(QWidget* owner) : QDialog(owner)
{
    // Every title cell starts at the marker that UpdateTitles replaces with the default text.
    for (auto& row : Titles)
        row.fill(DefaultTitleMarker);
    // The delimiter series draws thicker lines; UpdateDelimiters sets its colour per line.
    gDelim.LinePen.Width = 2;
    gDelim.SeriesColor = 0x0000FF;
    setWindowTitle("Tessaly");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(685, 500);
    resize(820, 580);
    // Actions come first because BuildForm adds them to menus and the toolbar; ApplyLanguage comes
    // last because it needs every widget and loads the initial distribution.
    BuildActions();
    BuildForm();
    std::vector<std::string> names;
    // SetDist looks a distribution up by its name among these items, so the texts must match
    // GetName.
    FillDistributionNames(names);
    for (const std::string& name : names)
        comboDist->addItem(Q(name));
    comboDist->setMaxVisibleItems(17);
    ApplyLanguage();
}

TfDistView::~TfDistView() = default;

void TfDistView::BuildActions()
{
    // Creates an action owned by the window and connects triggered to either a member function or
    // a lambda.
    auto make = [this](auto handler) {
        auto* action = new QAction(this);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    FileSelectDist = make(&TfDistView::FileSelectDistExecute);
    FileGenRand = make(&TfDistView::FileGenRandExecute);
    FileExport = make([this] {
        if (OnExportChart)
            OnExportChart(Chart);
    });
    FilePrint = make([this] {
        if (OnPrintChart)
            OnPrintChart(Chart);
    });
    FilePrint->setShortcut(QKeySequence("Ctrl+P"));
    // Renders the chart to a pixmap and puts it on the clipboard as an image.
    FileCopy = make([this] { QApplication::clipboard()->setImage(Chart->toPixmap().toImage()); });
    FileCopy->setShortcut(QKeySequence("Ctrl+C"));
    // A shortcut fires only from an action on a shown widget, and the pop-up menu is hidden; the
    // edits keep Ctrl+C for their own text.
    addAction(FileCopy);
    FileClose = make([this] { close(); });
    HelpUsing = make([this] {
        if (OnHelpPage)
            OnHelpPage("/html/tools/assist.html");
    });
    HelpUsing->setShortcut(QKeySequence(Qt::Key_F1));
    HelpDist = make([this] {
        // Needs both a help handler and a current distribution, whose Id selects the page.
        if (OnDistHelp && Dist)
            OnDistHelp(Dist->Id());
    });
    ViewZoomIn = make([this] {
        ZoomChartPercent(*Chart, ZoomInPercent);
        // A zoom changes the visible span, so the tick increments are worked out anew.
        UpdateAxisIncrements();
    });
    ViewZoomOut = make([this] {
        ZoomChartPercent(*Chart, ZoomOutPercent);
        UpdateAxisIncrements();
    });
    ViewZoomActual = make([this] {
        // Returns to the range last stored by SetAxesRange.
        Chart->xAxis->setRange(AxisXLo, AxisXHi);
        Chart->yAxis->setRange(AxisYLo, AxisYHi);
        UpdateAxisIncrements();
    });
    GraphTypeGroup = new QActionGroup(this);
    // Five graph types, numbered 0 to 4 in the order PDF, CDF, survival, hazard, cumulative
    // hazard; the action group keeps one checked.
    for (int t = 0; t < 5; ++t) {
        // force is false, so clicking the current type only brings the graph page forward.
        GraphTypeActions[t] = make([this, t] { SetGraphType(t, false); });
        GraphTypeActions[t]->setCheckable(true);
        GraphTypeGroup->addAction(GraphTypeActions[t]);
    }
    for (int t = 0; t < 5; ++t)
        GraphTypeActions[t]->setIcon(GraphTypeIcon(t));
    ViewZoomIn->setIcon(MarkIcon("+", QColor(60, 60, 60)));
    ViewZoomOut->setIcon(MarkIcon("\u2212", QColor(60, 60, 60)));
    ViewZoomActual->setIcon(MarkIcon("1:1", QColor(60, 60, 60)));
    // Menu images are used only when the data module exists and holds the full set; otherwise
    // these actions have no icons.
    if (fDataModule && fDataModule->MenuImages.size() >= ImageCount) {
        FilePrint->setIcon(fDataModule->MenuImages[imgPrint]);
        FileCopy->setIcon(fDataModule->MenuImages[imgCopy]);
        FileExport->setIcon(fDataModule->MenuImages[imgSave]);
        FileSelectDist->setIcon(fDataModule->MenuImages[imgOpen]);
        HelpDist->setIcon(fDataModule->MenuImages[imgHelp]);
    }
}

void TfDistView::BuildForm()
{
    auto* menuBar = new QMenuBar(this);
    miFile = menuBar->addMenu(QString());
    miFile->addActions({FileSelectDist, FileGenRand});
    miFile->addSeparator();
    miFile->addActions({FileExport, FilePrint});
    miFile->addSeparator();
    miFile->addAction(FileClose);
    miView = menuBar->addMenu(QString());
    miView->addActions({ViewZoomIn, ViewZoomOut, ViewZoomActual});
    miView->addSeparator();
    for (QAction* action : GraphTypeActions)
        miView->addAction(action);
    miHelp = menuBar->addMenu(QString());
    miHelp->addActions({HelpUsing, HelpDist});
    popupGraph = new QMenu(this);
    popupGraph->addActions({FileCopy, FileExport, FilePrint});
    // Printers come and go while the window is open.
    const auto updatePrint = [this] { FilePrint->setEnabled(IsPrinterInstalled()); };
    // Printer availability is checked each time either menu opens.
    connect(miFile, &QMenu::aboutToShow, this, updatePrint);
    connect(popupGraph, &QMenu::aboutToShow, this, updatePrint);

    auto* toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(20, 20));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction* action : GraphTypeActions)
        toolBar->addAction(action);
    toolBar->addSeparator();
    toolBar->addActions({ViewZoomIn, ViewZoomOut, ViewZoomActual});
    toolBar->addSeparator();
    comboDist = new QComboBox(this);
    comboDist->setMinimumContentsLength(16);
    comboDist->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    toolBar->addWidget(comboDist);
    toolBar->addSeparator();
    toolBar->addActions({FileSelectDist, HelpDist});
    // activated fires only on a user's choice, not on setCurrentIndex in SetDist, so SetDist's
    // copied parameters are not overwritten by defaults.
    connect(comboDist, &QComboBox::activated, this, [this] { comboDistChange(); });

    pagesMain = new QTabWidget(this);
    pageGraphs = new QWidget;
    Chart = new QCustomPlot(pageGraphs);
    Chart->legend->setVisible(true);
    // The legend sits in the top right corner of the plot area.
    Chart->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    Chart->plotLayout()->insertRow(0);
    // A title row above the plot; UpdateTitles finds it again at element (0, 0).
    Chart->plotLayout()->addElement(0, 0, new QCPTextElement(Chart, QString(), QFont("Verdana", 10, QFont::Bold)));
    // Wheel zoom and rectangle-drag zoom; both change the x range, which the connection below
    // answers with new ticks.
    Chart->setInteractions(QCP::iRangeZoom);
    Chart->setSelectionRectMode(QCP::srmZoom);
    // Gives ConnectChartMouse a callback that pops up the graph menu at a point and one that
    // refreshes the ticks.
    ConnectChartMouse(
        *Chart, [this](const QPoint& at) { popupGraph->popup(at); }, [this] { UpdateAxisIncrements(); });
    connect(Chart->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] { UpdateAxisIncrements(); });
    auto* graphLayout = new QVBoxLayout(pageGraphs);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    graphLayout->addWidget(Chart);
    pageCalc = BuildCalcPage();
    pageProb = BuildProbPage();
    pagesMain->addTab(pageGraphs, QString());
    pagesMain->addTab(pageCalc, QString());
    pagesMain->addTab(pageProb, QString());
    // Zooming applies only to the graph page, index 0.
    connect(pagesMain, &QTabWidget::currentChanged, this, [this](int page) {
        for (QAction* action : {ViewZoomIn, ViewZoomOut, ViewZoomActual})
            action->setEnabled(page == 0);
    });

    sbarStandard = new QStatusBar(this);
    sbarStandard->setSizeGripEnabled(true);

    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    body->addWidget(pagesMain, 1);
    body->addWidget(BuildSidePanel());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    // The menu bar goes through setMenuBar so it spans the top above the toolbar.
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addLayout(body, 1);
    layout->addWidget(sbarStandard);
}

QWidget* TfDistView::BuildSidePanel()
{
    auto* panel = new QWidget(this);
    SidePanel = panel;
    // The design width; FitSidePanel may widen the panel once the texts are known.
    panel->setFixedWidth(SidePanelWidth);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 4, 0, 0);

    // Creates a pair of buttons in one row and records the row for FitSidePanel.
    auto twoButtons = [this](QWidget* parent, QPushButton*& a, QPushButton*& b) {
        auto* row = new QHBoxLayout;
        a = new QPushButton(parent);
        b = new QPushButton(parent);
        row->addWidget(a);
        row->addWidget(b);
        ButtonRows.push_back(row);
        return row;
    };

    grpParam = new TViewerGroup(panel);
    Params = new TfrmDistParams(grpParam->Content);
    Params->Gap = 10;
    Params->LeftMargin = 15;
    Params->RightMargin = 16;
    auto* paramLayout = new QVBoxLayout(grpParam->Content);
    paramLayout->setContentsMargins(0, 0, 0, 0);
    paramLayout->addWidget(Params);
    paramLayout->addLayout(twoButtons(grpParam->Content, btnApplyParam, btnResetParam));
    connect(btnApplyParam, &QPushButton::clicked, this, &TfDistView::ApplyParamsAndRefresh);
    connect(btnResetParam, &QPushButton::clicked, this, [this] {
        // Reloads the editors from the defaults before recalculating, so the shown values match
        // Dist.
        Dist->SetDefaults();
        Params->SetDist(Dist.get());
        Recalculate();
    });

    grpDelim = new TViewerGroup(panel);
    auto* delimLayout = new QGridLayout(grpDelim->Content);
    delimLayout->setContentsMargins(15, 4, 16, 0);
    lDelim1 = new QLabel("X1", grpDelim->Content);
    lDelim2 = new QLabel("X2", grpDelim->Content);
    editDelim1 = new QLineEdit("0", grpDelim->Content);
    editDelim2 = new QLineEdit("1", grpDelim->Content);
    for (QLineEdit* edit : {editDelim1, editDelim2})
        edit->setMaxLength(15);
    delimLayout->addWidget(lDelim1, 0, 0);
    delimLayout->addWidget(editDelim1, 0, 1);
    delimLayout->addWidget(lDelim2, 1, 0);
    delimLayout->addWidget(editDelim2, 1, 1);
    auto* delimButtons = twoButtons(grpDelim->Content, btnApplyDelim, btnSetupDelim);
    delimLayout->addLayout(delimButtons, 2, 0, 1, 2);
    popupDelim = new QMenu(this);
    auto* delimGroup = new QActionGroup(this);
    // Three exclusive items for no, one or two delimiters; each leads to SelectDelimCount.
    for (QAction** item : {&miNoDelim, &miOneDelim, &miTwoDelim}) {
        *item = popupDelim->addAction(QString());
        (*item)->setCheckable(true);
        delimGroup->addAction(*item);
        QAction* action = *item;
        connect(action, &QAction::triggered, this, [this, action] { SelectDelimCount(action); });
    }
    // No delimiters by default; UpdateControls derives DelimCount from whichever item is checked.
    miNoDelim->setChecked(true);
    connect(btnApplyDelim, &QPushButton::clicked, this, &TfDistView::UpdateDelimiters);
    // A drop-down: the button shows its menu's arrow and opens the menu below itself.
    btnSetupDelim->setMenu(popupDelim);

    grpBounds = new TViewerGroup(panel);
    auto* boundsLayout = new QGridLayout(grpBounds->Content);
    boundsLayout->setContentsMargins(15, 4, 16, 0);
    lMin = new QLabel("Min", grpBounds->Content);
    lMax = new QLabel("Max", grpBounds->Content);
    editMin = new QLineEdit("0", grpBounds->Content);
    editMax = new QLineEdit("1", grpBounds->Content);
    for (QLineEdit* edit : {editMin, editMax})
        edit->setMaxLength(15);
    boundsLayout->addWidget(lMin, 0, 0);
    boundsLayout->addWidget(editMin, 0, 1);
    boundsLayout->addWidget(lMax, 1, 0);
    boundsLayout->addWidget(editMax, 1, 1);
    boundsLayout->addLayout(twoButtons(grpBounds->Content, btnApplyBounds, btnAutoBounds), 2, 0, 1, 2);
    // Same path as applying parameters: Recalculate reads editMin and editMax through BuildGraph
    // while AutoBounds is off.
    connect(btnApplyBounds, &QPushButton::clicked, this, &TfDistView::ApplyParamsAndRefresh);
    connect(btnAutoBounds, &QPushButton::clicked, this, [this] {
        // Toggles automatic bounds, enables or disables the bound edits, then redraws with the new
        // range source.
        AutoBounds = !AutoBounds;
        UpdateControls();
        ApplyParamsAndRefresh();
    });

    layout->addWidget(grpParam);
    layout->addWidget(grpDelim);
    layout->addWidget(grpBounds);
    layout->addStretch(1);
    return panel;
}

QWidget* TfDistView::BuildCalcPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto group = [page](QWidget*& box) {
        auto* g = new QGroupBox(page);
        box = g;
        auto* grid = new QGridLayout(g);
        grid->setColumnStretch(1, 1);
        return grid;
    };
    // The formula code for each copy button by index: 0 to 8 are the statistics rows, 9 to 13 the
    // function rows, 14 the inverse; button 9 copies code 14.
    static constexpr int CopyCodes[15] = {1, 2, 13, 3, 6, 7, 11, 8, 9, 14, 15, 16, 17, 18, 19};
    auto copyButton = [this](QWidget* parent, int index) {
        auto* button = new QToolButton(parent);
        button->setFixedSize(24, 23);
        button->setText("=");
        // Hidden until ShowCopyButtons shows those that have a formula.
        button->hide();
        const int code = CopyCodes[index];
        connect(button, &QToolButton::clicked, this, [this, code] { CopyFormula(code); });
        CopyButtons[index] = button;
        return button;
    };

    QGridLayout* prop = group(grpProp);
    lDom = new QLabel(grpProp);
    editDom = ReadOnlyField(grpProp);
    prop->addWidget(lDom, 0, 0);
    prop->addWidget(editDom, 0, 1);
    // The domain is row 0, so statistic i sits in row i + 1.
    for (int i = 0; i < 9; ++i) {
        lStatLabels[i] = new QLabel(grpProp);
        StatEdits[i] = ReadOnlyField(grpProp);
        prop->addWidget(lStatLabels[i], i + 1, 0);
        prop->addWidget(StatEdits[i], i + 1, 1);
        prop->addWidget(copyButton(grpProp, i), i + 1, 2);
    }
    // Min and Max keep fixed captions; ApplyLanguage sets rows 2 to 8.
    lStatLabels[0]->setText(" Min");
    lStatLabels[1]->setText(" Max");
    prop->setRowStretch(10, 1);

    QGridLayout* func = group(grpFunc);
    lX = new QLabel("x", grpFunc);
    editX = new QLineEdit("0", grpFunc);
    editX->setMaxLength(15);
    QFont bold = editX->font();
    bold.setBold(true);
    editX->setFont(bold);
    func->addWidget(lX, 0, 0);
    func->addWidget(editX, 0, 1);
    for (int i = 0; i < 5; ++i) {
        lFuncLabels[i] = new QLabel(grpFunc);
        FuncEdits[i] = ReadOnlyField(grpFunc);
        func->addWidget(lFuncLabels[i], i + 1, 0);
        func->addWidget(FuncEdits[i], i + 1, 1);
        func->addWidget(copyButton(grpFunc, 9 + i), i + 1, 2);
    }
    func->setRowStretch(6, 1);
    // The function values follow each keystroke in x.
    connect(editX, &QLineEdit::textChanged, this, &TfDistView::UpdateFunctionValues);

    QGridLayout* inv = group(grpICdf);
    lF = new QLabel(" P", grpICdf);
    editF = new QLineEdit("0.5", grpICdf);
    editF->setMaxLength(15);
    editF->setFont(bold);
    lICdf = new QLabel("x(P)", grpICdf);
    editICdf = ReadOnlyField(grpICdf);
    inv->addWidget(lF, 0, 0);
    inv->addWidget(editF, 0, 1);
    inv->addWidget(lICdf, 1, 0);
    inv->addWidget(editICdf, 1, 1);
    inv->addWidget(copyButton(grpICdf, 14), 1, 2);
    inv->setRowStretch(2, 1);
    // The inverse follows each keystroke in P.
    connect(editF, &QLineEdit::textChanged, this, &TfDistView::UpdateInverse);

    auto* right = new QVBoxLayout;
    right->addWidget(grpFunc);
    right->addWidget(grpICdf);
    layout->addWidget(grpProp, 1);
    layout->addLayout(right, 1);
    return page;
}

QWidget* TfDistView::BuildProbPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* box = new QGroupBox(page);
    grpProb = box;
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(1, 1);
    static const char* const Captions[7] = {" P (X < X1)", " P (X = X1)", " P (X > X1)", " P (X < X2)",
                                            " P (X = X2)", " P (X > X2)", " P (X1 < X < X2)"};
    // Shown top to bottom with the middle row between the two delimiters' rows.
    static constexpr int RowOf[7] = {0, 1, 2, 4, 5, 6, 3};
    // Index r matches result.Fields in UpdateDelimiters; r = 6 (X1 < X < X2) is shown in row 3,
    // between the X1 rows 0 to 2 and the X2 rows 4 to 6.
    for (int r = 0; r < 7; ++r) {
        ProbLabels[r] = new QLabel(Captions[r], box);
        ProbEdits[r] = ReadOnlyField(box);
        grid->addWidget(ProbLabels[r], RowOf[r], 0);
        grid->addWidget(ProbEdits[r], RowOf[r], 1);
    }
    lProbHint = new QLabel(page);
    lProbHint->setWordWrap(true);
    layout->addWidget(lProbHint);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

void TfDistView::ApplyLanguage()
{
    miFile->setTitle(QLangText("Common", "FILE"));
    miView->setTitle(QLangText("Common", "VIEW"));
    miHelp->setTitle(QLangText("Common", "HELP"));
    FileSelectDist->setText(QLangText("Common", "SEL_DIST"));
    // Tooltip and status text joined by a bar, split again by SetHint.
    SetHint(FileSelectDist, LangText("Common", "SEL_DIST_H1") + "|" + LangText("Common", "SEL_DIST_H2"));
    FileGenRand->setText(QLangText("fMain_Menu", "TOOLS_RAND"));
    SetHint(FileGenRand, LangText("fMain_Menu", "TOOLS_RAND_H2"));
    FileExport->setText(QLangText("fMain_Menu", "FILE_EXP_GRAPH"));
    SetHint(FileExport, LangText("fMain_Menu", "FILE_EXP_GRAPH_H3"));
    FilePrint->setText(QLangText("fMain_Menu", "FILE_PRN_GRAPH"));
    SetHint(FilePrint, LangText("fMain_Menu", "FILE_PRN_GRAPH_H2"));
    FileCopy->setText(QLangText("fMain_Menu", "EDIT_COPY"));
    SetHint(FileCopy, LangText("fMain_Menu", "EDIT_COPY_GRAPH_H2"));
    ViewZoomIn->setText(QLangText("fMain_Menu", "VIEW_ZOOM_IN"));
    SetHint(ViewZoomIn, LangText("fMain_Menu", "VIEW_ZOOM_IN_H1") + "|" + LangText("fMain_Menu", "VIEW_ZOOM_IN_H2"));
    ViewZoomOut->setText(QLangText("fMain_Menu", "VIEW_ZOOM_OUT"));
    SetHint(ViewZoomOut, LangText("fMain_Menu", "VIEW_ZOOM_OUT_H1") + "|" + LangText("fMain_Menu", "VIEW_ZOOM_OUT_H2"));
    ViewZoomActual->setText(QLangText("fMain_Menu", "VIEW_ZOOM_DEF"));
    SetHint(ViewZoomActual, LangText("fMain_Menu", "VIEW_ZOOM_DEF_H1") + "|" + LangText("fMain_Menu", "VIEW_ZOOM_DEF_H2"));
    // The key order matches the graph type numbers 0 to 4.
    static const char* const GraphKeys[5] = {"PDF", "CDF", "SURV", "HAZ", "CHAZ"};
    const std::string displays = LangText("Common", "DISPLAYS_X_GRAPH");
    for (int t = 0; t < 5; ++t) {
        const std::string name = LangText("Stats", GraphKeys[t]);
        GraphTypeNames[t] = name;
        // Default chart titles, used while a Titles cell holds the marker.
        GraphTitles[t] = name;
        GraphTypeActions[t]->setText(Q(name));
        GraphTypeActions[t]->setIconText(QString());
        SetHint(GraphTypeActions[t], name + "|" + FormatText(displays, name));
    }
    static const char* const YTitles[5] = {"f(x)", "F(x)", "S(x)", "h(x)", "H(x)"};
    for (int t = 0; t < 5; ++t) {
        AxisTitlesX[t] = "x";
        AxisTitlesY[t] = YTitles[t];
    }
    Chart->setStatusTip(QLangText("Common", "GRAPH_H2"));
    pagesMain->setTabText(0, QLangText("Common", "GRAPHS"));
    pagesMain->setTabText(1, QLangText("Assist", "TAB_CALC"));
    pagesMain->setTabText(2, QLangText("Assist", "TAB_PROB"));
    grpParam->SetCaption(QLangText("Common", "PARAMS"));
    grpDelim->SetCaption(QLangText("Common", "DELIMS"));
    grpBounds->SetCaption(QLangText("Common", "BOUNDS"));
    // The trailing bar makes the text a tooltip only, with an empty status text.
    SetHint(editMin, LangText("Common", "LBOUND") + "|");
    SetHint(editMax, LangText("Common", "UBOUND") + "|");
    const std::string apply = LangText("Buttons", "APPLY");
    for (QPushButton* button : {btnApplyParam, btnApplyBounds, btnApplyDelim})
        button->setText(Q(apply));
    btnResetParam->setText(QLangText("Buttons", "RESET"));
    btnAutoBounds->setText(QLangText("Buttons", "AUTO"));
    SetHint(btnApplyParam, LangText("Assist", "APPLY_PARAM_H1") + "|");
    SetHint(btnResetParam, LangText("Assist", "RESET_PARAM_H1") + "|");
    SetHint(btnApplyBounds, LangText("Assist", "APPLY_BOUNDS_H1") + "|");
    // Both hints are kept so UpdateControls can pick the one for the current state.
    AutoOnHint = LangText("Assist", "AUTO_BOUNDS_ON_H1") + "|";
    AutoOffHint = LangText("Assist", "AUTO_BOUNDS_OFF_H1") + "|";
    InvalidBoundsText = LangText("Assist", "INV_BOUNDS");
    FileClose->setText(QLangText("Common", "CLOSE"));
    SharedTexts.ClosesXWin = LangText("Common", "CLOSES_X_WIN");
    SetHint(FileClose, FormatText(SharedTexts.ClosesXWin, "Tessaly"));
    HelpUsing->setText(QLangText("Assist", "HELP_USING"));
    SetHint(HelpUsing, LangText("Assist", "HELP_USING_H2"));

    // Calculations and probabilities.
    grpProp->setProperty("title", QLangText("Common", "PROPERTIES"));
    grpFunc->setProperty("title", QLangText("Common", "FUNCTIONS"));
    grpICdf->setProperty("title", QLangText("Stats", "ICDF"));
    grpProb->setProperty("title", QLangText("Assist", "TAB_PROB"));
    lProbHint->setText(QLangText("Assist", "PROB_HINT"));
    lDom->setText(Q(" " + LangText("Common", "DOMAIN")));
    static const char* const StatKeys[9] = {nullptr, nullptr, "MODE", "MEAN", "VARIANCE", "STDEV1", "COEF_VAR1",
                                            "SKEWNESS", "KURTOSIS"};
    // Starts at 2 because Min and Max have fixed captions.
    for (int i = 2; i < 9; ++i)
        lStatLabels[i]->setText(Q(" " + LangText("Stats", StatKeys[i])));
    static const char* const FuncKeys[5] = {"PDF_SHORT", "CDF_SHORT", "SURV_SHORT", "HAZ_SHORT", "CHAZ_SHORT"};
    for (int i = 0; i < 5; ++i) {
        lFuncLabels[i]->setText(Q(" " + LangText("Stats", FuncKeys[i])));
        SetHint(FuncEdits[i], LangText("Stats", GraphKeys[i]) + "|");
    }
    SetHint(editICdf, LangText("Stats", "ICDF") + "|");
    ContDomText = LangText("Common", "CONT_DOM");
    DiscDomText = LangText("Common", "DISC_DOM");
    DelimCaptions = {LangText("Assist", "NONE"), LangText("Assist", "ONE"), LangText("Assist", "TWO")};
    miNoDelim->setText(QLangText("Assist", "DELIM_NO"));
    miOneDelim->setText(QLangText("Assist", "DELIM_ONE"));
    miTwoDelim->setText(QLangText("Assist", "DELIM_TWO"));
    Delim1Hint = LangText("Assist", "LDELIM1_H1") + "|";
    // Used for the first delimiter when two are set; Delim1Hint when one is.
    Delim1LeftHint = LangText("Assist", "LDELIM2_H1") + "|";
    SetHint(editDelim2, LangText("Assist", "RDELIM2_H1") + "|");
    SetHint(btnApplyDelim, LangText("Assist", "APPLY_DELIM_H1") + "|");
    SetHint(btnSetupDelim, LangText("Assist", "SETUP_DELIM_H1") + "|");
    InvalidXText = LangText("Common", "INVALID_X");
    for (QToolButton* button : CopyButtons)
        SetHint(button, LangText("Excel", "COPY_FUNC_H1") + "|" + LangText("Excel", "COPY_FUNC_H2"));
    SharedTexts.InvalidParams = LangText("Common", "INVALID_PARAMS");

    // Each language change reloads a Beta with its defaults; SetDist copies its parameters, so the
    // local object may go out of scope.
    TDist beta("Beta");
    beta.SetDefaults();
    SetDist(&beta);
    UpdateTitles();
    AssignAccessKeys(*this);
    // Runs after every caption is set, since the widths depend on them.
    FitSidePanel();
}

void TfDistView::FitSidePanel()
{
    // Starts at the design width, so the panel never gets narrower than 190.
    int width = SidePanelWidth;
    for (QHBoxLayout* row : ButtonRows) {
        const QMargins margins = row->parentWidget()->layout()->contentsMargins();
        // Margins of the row's parent layout plus the spacing between items, with a style-default
        // spacing of -1 counted as 0; the grid groups add 15 + 16 = 31.
        int needed = margins.left() + margins.right() + std::max(0, row->spacing()) * (row->count() - 1);
        for (int i = 0; i < row->count(); ++i) {
            // Every item in these rows is a push button made by twoButtons.
            const auto* button = static_cast<const QPushButton*>(row->itemAt(i)->widget());
            std::vector<QString> texts{button->text()};
            // The count's caption changes while the panel keeps one width for all of them.
            if (button == btnSetupDelim)
                for (const std::string& caption : DelimCaptions)
                    texts.push_back(Q(caption));
            needed += WidestButtonHint(*button, texts);
        }
        width = std::max(width, needed);
    }
    SidePanel->setFixedWidth(width);
}

void TfDistView::DisplayHint(const QString& hint)
{
    // The QString form of StatusPart: only the text after the first bar reaches the status bar.
    const int bar = hint.indexOf('|');
    sbarStandard->showMessage(bar < 0 ? hint : hint.mid(bar + 1));
}

void TfDistView::SetDist(const TDist* dist)
{
    if (!dist)
        return;
    comboDist->setCurrentIndex(comboDist->findText(Q(dist->GetName())));
    CreateDistFromCombo();
    // The caller keeps its distribution; only its parameters go into the window's own Dist.
    Dist->CopyParams(*dist);
    Params->SetDist(Dist.get());
    // While hidden, the controls go back to their defaults so the next showing starts fresh; a
    // visible window keeps the user's settings.
    if (!isVisible())
        ResetControls();
    UpdateControls();
    Recalculate();
    // The first distribution shown starts on the PDF graph.
    if (GraphType == -1)
        SetGraphType(0, false);
}

void TfDistView::CreateDistFromCombo()
{
    // The old distribution is released before the new one is made and attached.
    Dist.reset();
    Dist = std::make_unique<TDist>(comboDist->currentText().toStdString());
    Dist->ShowParams = true;
    Dist->DiscreteStyle = DiscreteStyleBars;
    // The delimiter series is taken out and added back after the curves, keeping it last in
    // ChartData.
    ChartData.RemoveSeries(gDelim);
    Dist->AttachToChart(ChartData);
    ChartData.AddSeries(gDelim);
    // Keeps the current graph type when the new distribution supports it, else falls back to PDF;
    // before any type is chosen (-1) nothing is shown.
    if (GraphType >= 0 && IsGraphTypeAvailable(Dist->GetDistType(), GraphType))
        Dist->ShowSeries(static_cast<TGraphType>(GraphType));
    else if (GraphType >= 0)
        SetGraphType(0, false);
}

void TfDistView::comboDistChange()
{
    CreateDistFromCombo();
    // Unlike SetDist, a combo choice starts from the distribution's default parameters.
    Dist->SetDefaults();
    Params->SetDist(Dist.get());
    UpdateControls();
    Recalculate();
}

void TfDistView::SetGraphType(int type, bool force)
{
    // The graph page comes forward even when the type is unchanged.
    pagesMain->setCurrentWidget(pageGraphs);
    if (type == GraphType && !force)
        return;
    GraphType = type;
    Dist->HideSeries();
    Dist->ShowSeries(static_cast<TGraphType>(type));
    // Delimiter lines appear only on the PDF graph, type 0.
    gDelim.Active = type == 0;
    // Checks the action as well, for calls that do not come from the action itself.
    GraphTypeActions[type]->setChecked(true);
    SetAxesRange();
    UpdateTitles();
}

void TfDistView::ApplyParamsAndRefresh()
{
    // When the entered values are rejected, a warning names the distribution and nothing is
    // recalculated.
    if (Params->ApplyParams(*Dist)) {
        Params->SetDist(Dist.get());
        Recalculate();
    } else {
        ShowWarningMessage(SharedTexts.InvalidParams, Dist->Id());
    }
}

void TfDistView::Recalculate()
{
    // Repainting is suspended across the five updates and turned on again at the end.
    setUpdatesEnabled(false);
    BuildGraph();
    UpdateDelimiters();
    UpdateFunctionValues();
    UpdateStatistics();
    UpdateInverse();
    setUpdatesEnabled(true);
}

void TfDistView::BuildGraph()
{
    if (AutoBounds) {
        AutoGraphRange(*Dist, XMin, XMax);
    } else if (!ReadManualRange(editMin->text().toStdString(), editMax->text().toStdString(), XMin, XMax)) {
        ShowWarningMessage(InvalidBoundsText, 0);
        return;
    }
    // The wait cursor spans the curve build; each set must be paired with a restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Dist->SeriesStyle.LineQuality = LineQuality;
    Dist->BuildCurves(XMin, XMax);
    SetAxesRange();
    QApplication::restoreOverrideCursor();
}

void TfDistView::SetAxesRange()
{
    if (!Dist || GraphType < 0)
        return;
    // Type 1 is continuous; every other type is treated as discrete.
    const bool discrete = Dist->GetDistType() != 1;
    if (Dist->HasData[GraphType]) {
        // Discrete graphs always start the y axis at 0; continuous ones start from the series
        // minimum.
        const double lo = discrete ? 0.0 : Dist->YMin[GraphType];
        double lower = 0.0;
        double upper = 0.0;
        // The y range changes only when the helper accepts it; otherwise, or without data, the
        // previous one stays.
        if (ViewerYAxisRange(lo, Dist->YMax[GraphType], lower, upper)) {
            AxisYLo = lower;
            AxisYHi = upper;
        }
    }
    // The stored axis values are also what zoom-to-actual returns to.
    ViewerXAxisRange(XMin, XMax, discrete, AxisXLo, AxisXHi);
    Chart->xAxis->setRange(AxisXLo, AxisXHi);
    Chart->yAxis->setRange(AxisYLo, AxisYHi);
    DrawChart();
}

void TfDistView::UpdateAxisIncrements()
{
    if (!Dist)
        return;
    double step = NiceAxisIncrement(Chart->xAxis->range().size(), 15);
    // Discrete x steps are whole and at least 1: 0.5 becomes 1 and 2.5 becomes 2.
    if (Dist->GetDistType() != 1)
        step = std::max(std::floor(step), 1.0);
    SetAxisTicks(*Chart->xAxis, step, true);
    SetAxisTicks(*Chart->yAxis, NiceAxisIncrement(Chart->yAxis->range().size(), 15), true);
    // A queued replot merges with other replots requested in the same pass.
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

void TfDistView::DrawChart()
{
    DrawChartSeries(*Chart, ChartData, TChartView{});
    UpdateAxisIncrements();
}

void TfDistView::UpdateTitles()
{
    if (GraphType < 0)
        return;
    const auto pick = [this](int kind, const std::array<std::string, GraphTypeCount>& defaults) {
        // kind 0 is the chart title, 1 the x-axis label and 2 the y-axis label, each picked for
        // the current graph type.
        const std::string& title = Titles[kind][GraphType];
        return Q(title == DefaultTitleMarker ? defaults[GraphType] : title);
    };
    if (auto* title = qobject_cast<QCPTextElement*>(Chart->plotLayout()->element(0, 0))) {
        title->setText(pick(0, GraphTitles));
        // An empty title is hidden so its row takes no space.
        title->setVisible(!title->text().isEmpty());
    }
    Chart->xAxis->setLabel(pick(1, AxisTitlesX));
    Chart->yAxis->setLabel(pick(2, AxisTitlesY));
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

void TfDistView::UpdateControls()
{
    Params->setFixedHeight(Params->NeededHeight);
    const bool continuous = Dist->GetDistType() == 1;
    // Hazard and cumulative hazard (rows 3 and 4, copy buttons 12 and 13) and the inverse CDF are
    // offered only for continuous distributions.
    for (int i : {3, 4}) {
        lFuncLabels[i]->setEnabled(continuous);
        FuncEdits[i]->setEnabled(continuous);
        CopyButtons[9 + i]->setEnabled(continuous);
    }
    grpICdf->setEnabled(continuous);
    const std::string help = FormatText(LangText("Common", "HELP_X_DIST"), Dist->GetName());
    HelpDist->setText(Q(help));
    SetHint(HelpDist, help + "|" + LangText("Common", "HELP_CURR_DIST_H2"));
    for (int t = 0; t < 5; ++t) {
        const bool available = IsGraphTypeAvailable(Dist->GetDistType(), t);
        GraphTypeActions[t]->setEnabled(available);
        // An unavailable type must not stay checked; CreateDistFromCombo has already moved the
        // graph to PDF.
        if (!available && GraphTypeActions[t]->isChecked())
            GraphTypeActions[t]->setChecked(false);
    }
    // The count follows whichever of the three menu items is checked.
    DelimCount = miNoDelim->isChecked() ? 0 : miOneDelim->isChecked() ? 1 : 2;
    lDelim1->setEnabled(DelimCount >= 1);
    editDelim1->setEnabled(DelimCount >= 1);
    lDelim2->setEnabled(DelimCount == 2);
    editDelim2->setEnabled(DelimCount == 2);
    SetHint(editDelim1, DelimCount == 1 ? Delim1Hint : Delim1LeftHint);
    lProbHint->setVisible(DelimCount == 0);
    // The drop-down button's caption names the current count.
    btnSetupDelim->setText(Q(DelimCaptions[DelimCount]));
    for (QWidget* w : std::initializer_list<QWidget*>{editMin, editMax, lMin, lMax})
        w->setEnabled(!AutoBounds);
    btnAutoBounds->setIcon(CheckIcon(AutoBounds));
    SetHint(btnAutoBounds, AutoBounds ? AutoOffHint : AutoOnHint);
    // Captions and hints have changed, so access keys are assigned again.
    AssignAccessKeys(*this);
}

void TfDistView::ResetControls()
{
    pagesMain->setCurrentWidget(pageGraphs);
    editDelim1->setText("0");
    editDelim2->setText("1");
    miNoDelim->setChecked(true);
    editMin->setText("0");
    editMax->setText("1");
    grpBounds->SetOpened(false);
    // Automatic bounds are on for a fresh showing, with the parameters group open and the other
    // two closed.
    AutoBounds = true;
    editX->setText("0");
    editF->setText("0.5");
    grpParam->SetOpened(true);
    grpDelim->SetOpened(false);
}

void TfDistView::SelectDelimCount(QAction* item)
{
    (void)item;
    // The menu's check state is read in UpdateControls, which sets DelimCount before
    // UpdateDelimiters uses it.
    UpdateControls();
    UpdateDelimiters();
}

void TfDistView::UpdateStatistics()
{
    editDom->setText(Q(Dist->GetDistType() == 1 ? ContDomText : DiscDomText));
    const auto rows = CalcViewerStatistics(*Dist, OutputPrecision);
    for (int i = 0; i < 9; ++i) {
        StatEdits[i]->setText(Q(rows[i].Text));
        StatEdits[i]->setEnabled(rows[i].Enabled);
        // A row's Enabled flag also governs its copy button.
        CopyButtons[i]->setEnabled(rows[i].Enabled);
    }
}

void TfDistView::UpdateFunctionValues()
{
    if (!Dist)
        return;
    // Trimmed x text; the five results come back as display texts.
    const TFunctionTexts texts = CalcFunctionValues(*Dist, editX->text().trimmed().toStdString(), OutputPrecision);
    const std::string* values[5] = {&texts.Pdf, &texts.Cdf, &texts.Surv, &texts.Haz, &texts.CHaz};
    for (int i = 0; i < 5; ++i)
        FuncEdits[i]->setText(Q(*values[i]));
}

void TfDistView::UpdateInverse()
{
    if (Dist)
        editICdf->setText(Q(CalcInverseText(*Dist, editF->text().trimmed().toStdString(), OutputPrecision)));
}

void TfDistView::UpdateDelimiters()
{
    if (!Dist)
        return;
    // The result carries seven field texts, up to two texts to write back into the edits, and the
    // lines to draw.
    const TDelimResult result = CalcDelimiters(*Dist, DelimCount, editDelim1->text().trimmed().toStdString(),
                                               editDelim2->text().trimmed().toStdString(), OutputPrecision,
                                               InvalidXText);
    for (int r = 0; r < 7; ++r) {
        ProbEdits[r]->setText(Q(result.Fields[r].Text));
        ProbEdits[r]->setEnabled(result.Fields[r].Enabled);
        ProbLabels[r]->setEnabled(result.Fields[r].Enabled);
    }
    QLineEdit* edits[2] = {editDelim1, editDelim2};
    for (int k = 0; k < 2; ++k)
        if (!result.EditTexts[k].empty())
            edits[k]->setText(Q(result.EditTexts[k]));
    gDelim.Clear();
    for (const TDelimLine& line : result.Lines) {
        gDelim.SeriesColor = line.Color;
        // Each line is a vertical stroke from 0 up to Y; the null point after it keeps the next
        // line from joining it.
        gDelim.AddXY(line.X, 0.0);
        gDelim.AddXY(line.X, line.Y);
        gDelim.AddNullXY(line.X, line.Y);
    }
    DrawChart();
}

void TfDistView::ShowCopyButtons()
{
    // The minimum, the maximum and the coefficient of variation have no worksheet function.
    static constexpr int WithoutFunction[] = {0, 1, 6};
    // Of the fifteen copy buttons, indices 0, 1 and 6 stay hidden and the other twelve are shown.
    for (std::size_t i = 0; i < CopyButtons.size(); ++i)
        CopyButtons[i]->setVisible(std::find(std::begin(WithoutFunction), std::end(WithoutFunction), i) ==
                                   std::end(WithoutFunction));
}

void TfDistView::CopyFormula(int code)
{
    // The formula for code, with its arguments separated by "; ".
    QApplication::clipboard()->setText(Q(Dist->GetFormula(code, "; ")));
}

void TfDistView::FileSelectDistExecute()
{
    if (!TfDistGal::Instance)
        return;
    std::unique_ptr<TDist> chosen;
    {
        // The gallery stays owned by this window only within this block, while it is shown.
        const TOwnedWhileShown above(*TfDistGal::Instance, *this);
        // SelectDist hands over ownership or returns null; the unique_ptr frees the choice after
        // SetDist has copied it.
        chosen.reset(TfDistGal::Instance->SelectDist(0));
    }
    if (!chosen)
        return;
    // Pending events from the gallery closing are handled before the view is rebuilt.
    QCoreApplication::processEvents();
    chosen->SetDefaults();
    SetDist(chosen.get());
}

void TfDistView::FileGenRandExecute()
{
    if (!TfRand::Instance)
        return;
    // The generator receives the window's Dist, which stays owned here.
    TfRand::Instance->AssignDist(Dist.get());
    const TOwnedWhileShown above(*TfRand::Instance, *this);
    TfRand::Instance->ShowModal();
}

void TfDistView::keyPressEvent(QKeyEvent* event)
{
    // Enter is consumed: in a delimiter edit it recomputes the delimiters, anywhere else it
    // applies the parameters, which also rereads manual bounds.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focus = focusWidget();
        if (focus == editDelim1 || focus == editDelim2)
            UpdateDelimiters();
        else
            ApplyParamsAndRefresh();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfDistView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Printers may have changed since the last showing.
    FilePrint->setEnabled(IsPrinterInstalled());
    UpdateTitles();
    // Only on the first showing: the window is centred on its screen, then any saved placement
    // moves it.
    if (FirstActivation) {
        FirstActivation = false;
        if (const QScreen* shown = screen())
            move(shown->availableGeometry().center() - rect().center());
        RestorePlacement();
    }
}

void TfDistView::done(int result)
{
    // done ends every way the dialog is closed, so the placement is saved there before the base
    // class hides the window.
    SavePlacement();
    QDialog::done(result);
}

void TfDistView::changeEvent(QEvent* event)
{
    // The stand-alone viewer's minimize button takes the whole program down to the task bar.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Every other visible top-level window is minimized as well.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != this && window->isVisible())
                window->showMinimized();
    }
    QDialog::changeEvent(event);
}

bool TfDistView::event(QEvent* event)
{
    // Status texts of the controls and actions under the pointer go to the viewer's own line.
    if (event->type() == QEvent::StatusTip) {
        // The leading bar makes DisplayHint show the whole tip, even one that contains a bar;
        // returning true keeps the event from reaching any parent.
        DisplayHint("|" + static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TfDistView::SavePlacement()
{
    // Without a settings key the placement is neither saved nor restored.
    if (KeyDistView.empty())
        return;
    TDialogPlacement placement(*this);
    SaveWindowPlacement(KeyDistView, "placement", placement);
}

void TfDistView::RestorePlacement()
{
    if (KeyDistView.empty())
        return;
    TDialogPlacement placement(*this);
    RestoreWindowPlacement(KeyDistView, "placement", placement);
}
