/*
 * Runs the program's main window. It holds a project tree with two roots, Tables and Results; each
 * child node stores a pointer to its item, and each item's frame shows in the child area. Commands
 * are actions made by MakeActions. They act on the current item, and UpdateActions sets their
 * enabled states from CommandStates each time the current item, a menu or a table changes. Project
 * files are written and read through the project-file service, with a progress object and with
 * tree nodes held back while loading. Imports and analyses each create new items. WireCallbacks
 * has to run once the shared dialogs exist, and FormActivate runs once, on the first show, to open
 * a file or a new project.
 */
#include "app/Fmmain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QTextBrowser>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QToolBar>
#include <qcustomplot.h>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>
#include <stdexcept>

#include "app/CommandRules.h"
#include "app/Fmimportexcel.h"
#include "app/Fmimporttext.h"
#include "app/Fminputdata.h"
#include "app/Frtable.h"
#include "app/InputData.h"
#include "app/ProgramForms.h"
#include "distributions/Data.h"
#include "distributions/DistCatalogue.h"
#include "fitting/FitTexts.h"
#include "forms/ChartExport.h"
#include "forms/AccessKeys.h"
#include "forms/DialogFolder.h"
#include "forms/Fmabout.h"
#include "forms/Fmdatamodule.h"
#include "forms/QtText.h"
#include "forms/StatusLineHints.h"
#include "forms/WindowPlacement.h"
#include "hosted/MenuAction.h"
#include "results/FitDetailsLink.h"
#include "results/FitPages.h"
#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "results/Frfit.h"
#include "services/FileUtils.h"
#include "services/LangDef.h"
#include "services/ProjectFile.h"
#include "services/Settings.h"
#include "services/Shell.h"
#include "services/TextUtils.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmgeneralopt.h"
#include "viewer/Fmprogr.h"
#include "viewer/Fmrand.h"
#include "viewer/Frrestext.h"

// Set by the constructor. The destructor clears it only while it still points at this window.
TfMain* fMain = nullptr;

namespace {

// While it lives, the progress window offers no Cancel: closing a project cannot stop half-way
// without leaving a project that is neither the old one nor a new one.
class TWithoutCancel {
public:
    // Disables Cancel on the shared progress window if one exists. The destructor enables it
    // again, whatever its state was before.
    TWithoutCancel()
    {
        if (fProgr)
            fProgr->btnCancel->setEnabled(false);
    }
    ~TWithoutCancel()
    {
        if (fProgr)
            fProgr->btnCancel->setEnabled(true);
    }
    // Not copyable, so only one destructor ever re-enables the button.
    TWithoutCancel(const TWithoutCancel&) = delete;
    TWithoutCancel& operator=(const TWithoutCancel&) = delete;
};

// At most ten languages get an item in the language menu, even if more are defined.
constexpr int MaxLanguageItems = 10;
// Item nodes hold their item's pointer as an integer in this role. Roots hold none, so ItemOfNode
// gives null for them.
constexpr int ItemRole = Qt::UserRole;

QIcon StandardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// The item image indices 4, 7 and 8 map to the shared table, fit and result-text pictures, and the
// two root indices map to closed and open folders. Any other index gives no icon.
QIcon TreeIcon(int imageIndex)
{
    switch (imageIndex) {
    case 4:
        return SharedImage(imgTable);
    case 7:
        return SharedImage(imgFit);
    case 8:
        return SharedImage(imgResText);
    case ImageRoot:
        return StandardIcon(QStyle::SP_DirClosedIcon);
    case ImageRootOpen:
        return StandardIcon(QStyle::SP_DirOpenIcon);
    default:
        return {};
    }
}

}  // namespace

// The open folder shows only when the root is expanded and has children. An expanded root with no
// children still shows the closed folder.
int RootImageIndex(bool expanded, int childCount)
{
    return expanded && childCount > 0 ? ImageRootOpen : ImageRoot;
}

// ---------------------------------------------------------------- creation

TfMain::TfMain(QWidget* owner) : QMainWindow(owner)
{
    fMain = this;
    setObjectName("fMain");
    TfrmResText::StyleSheet = ReportStyleSheet;
    // A single-shot timer with a zero interval merges many start calls made in one pass of the
    // event loop into one UpdateActions. Table cell changes and fit page changes use it this way.
    ActionsTimer = new QTimer(this);
    ActionsTimer->setSingleShot(true);
    ActionsTimer->setInterval(0);
    connect(ActionsTimer, &QTimer::timeout, this, &TfMain::UpdateActions);
    // The order matters. The toolbar in CreateControls adds the actions, and CreateMenus connects
    // to that toolbar.
    CreateActions();
    CreateControls();
    CreateMenus();
    // Makes this window the host of the items' windows; the destructor undoes this.
    SetItemHost(this);
    // Every window's hints go to the status line only: no pop-up tip is ever shown, and a control
    // whose hint is a tip alone shows that tip in the status line instead.
    new TStatusLineHints(*this, [this](const QString& hint) {
        // An empty hint is not passed on, so the pane keeps its last text.
        if (!hint.isEmpty())
            ShowHint(hint);
        return true;
    });

    // Maps the three-button box to a save answer. Escape, closing the box and any other result all
    // count as Cancel.
    AskSaveQuestion = [this](const std::string& question) {
        QMessageBox box(QMessageBox::Question, Q(LangText("Common", "CONFIRM")), Q(question),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.setEscapeButton(QMessageBox::Cancel);
        AssignAccessKeys(box);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return TSaveAnswer::Yes;
        case QMessageBox::No:
            return TSaveAnswer::No;
        default:
            return TSaveAnswer::Cancel;
        }
    };
    // Escape or closing the box answers No.
    AskConfirm = [this](const std::string& question) {
        QMessageBox box(QMessageBox::Question, Q(LangText("Common", "CONFIRM")), Q(question),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setEscapeButton(QMessageBox::No);
        AssignAccessKeys(box);
        return box.exec() == QMessageBox::Yes;
    };
    // Cancel gives no value at all, which is different from an empty text. RenameItem relies on
    // this to tell "cancelled" apart from "empty name".
    AskText = [this](const std::string& caption, const std::string& prompt,
                     const std::string& text) -> std::optional<std::string> {
        QInputDialog box(this);
        box.setWindowTitle(Q(caption));
        box.setLabelText(Q(prompt));
        box.setTextValue(Q(text));
        AssignAccessKeys(box);
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.textValue().toStdString();
    };
    // File dialogs start where the project lies, else in the folder last chosen.
    AskSaveName = [this](const std::string& title, const std::string& proposed) {
        const QString folder =
            State.FileName.empty() ? LastDialogFolder() : QFileInfo(Q(State.FileName)).absolutePath();
        const QString chosen = QFileDialog::getSaveFileName(this, Q(title), QDir(folder).filePath(Q(proposed)),
                                                            DialogNameFilters(SaveFilter).join(";;"));
        // The chosen name is returned as it is; an empty name means the user cancelled, and
        // callers test for that.
        RememberDialogFolder(chosen);
        return chosen.toStdString();
    };
    AskOpenName = [this] {
        const QString folder =
            State.FileName.empty() ? LastDialogFolder() : QFileInfo(Q(State.FileName)).absolutePath();
        const QString chosen =
            QFileDialog::getOpenFileName(this, QString(), folder, DialogNameFilters(OpenFilter).join(";;"));
        RememberDialogFolder(chosen);
        return chosen.toStdString();
    };

    // Runs after the menus exist because it sets their titles and filters. CreateLanguageMenu then
    // fills the language submenu that CreateMenus left hidden.
    ApplyLanguage();
    CreateLanguageMenu();

    // Creation: the progress object, the two roots.
    OwnProgress = new TProgrBar;
    GlobalProgress = OwnProgress;
    // The two roots are the only top-level nodes. Every item node is one of their children.
    TablesRoot = new QTreeWidgetItem(treeProj, {Q(LangText("fMain_Tree", "TABLES"))});
    ResultsRoot = new QTreeWidgetItem(treeProj, {Q(LangText("fMain_Tree", "RESULTS"))});
    UpdateRootImages();
    UpdateActions();
    resize(1000, 680);
}

// The host is cleared before the items are deleted, so closing their windows reports to no one.
// Then the progress object goes.
TfMain::~TfMain()
{
    // The items' windows close without reporting back to a window that is going away.
    if (GetItemHost() == this)
        SetItemHost(nullptr);
    // The shared details window outlives the window that owns it.
    if (fDistDetails && fDistDetails->parentWidget() == this)
        fDistDetails->SetMainWindow(nullptr);
    for (TAppFrame* item : Items())
        delete item;
    DeleteProgress();
    if (fMain == this)
        fMain = nullptr;
}

void TfMain::CreateActions()
{
    // The map holds every program action. The named members below are shortcuts into it.
    Actions = MakeActions(TActionWindow::Program, this);
    FileNewProject = Actions[TActionId::FileNewProject];
    FileNewTable = Actions[TActionId::FileNewTable];
    FileOpen = Actions[TActionId::FileOpen];
    FileSave = Actions[TActionId::FileSave];
    FileSaveAs = Actions[TActionId::FileSaveAs];
    FileExport = Actions[TActionId::FileExport];
    FileExportGraph = Actions[TActionId::FileExportGraph];
    FileExportResults = Actions[TActionId::FileExportResults];
    FilePrint = Actions[TActionId::FilePrint];
    FilePrintGraph = Actions[TActionId::FilePrintGraph];
    FilePrintResults = Actions[TActionId::FilePrintResults];
    FileExit = Actions[TActionId::FileExit];
    EditUndo = Actions[TActionId::EditUndo];
    EditRedo = Actions[TActionId::EditRedo];
    EditCut = Actions[TActionId::EditCut];
    EditCopy = Actions[TActionId::EditCopy];
    EditPaste = Actions[TActionId::EditPaste];
    EditSelectAll = Actions[TActionId::EditSelectAll];
    EditInsertRow = Actions[TActionId::EditInsertRow];
    EditDeleteRow = Actions[TActionId::EditDeleteRow];
    EditRename = Actions[TActionId::EditRename];
    EditDelete = Actions[TActionId::EditDelete];
    EditRenamePopup = Actions[TActionId::EditRenamePopup];
    EditDeletePopup = Actions[TActionId::EditDeletePopup];
    ViewProjectTree = Actions[TActionId::ViewProjectTree];
    ViewHideTree = Actions[TActionId::ViewHideTree];
    ViewCollapseTree = Actions[TActionId::ViewCollapseTree];
    ViewExpandTree = Actions[TActionId::ViewExpandTree];
    ViewGoto = Actions[TActionId::ViewGoto];
    ViewToolbar = Actions[TActionId::ViewToolbar];
    ViewStatusBar = Actions[TActionId::ViewStatusBar];
    ViewZoomIn = Actions[TActionId::ViewZoomIn];
    ViewZoomOut = Actions[TActionId::ViewZoomOut];
    ViewZoomActual = Actions[TActionId::ViewZoomActual];
    // One action per graph type, in type order. An action's position is the type number passed to
    // SetGraphType.
    for (int type = 0; type < GraphTypeCount; ++type)
        GraphTypeActions.push_back(Actions[GraphTypeAction(type)]);
    AnalyzeRunFit = Actions[TActionId::AnalyzeRunFit];
    AnalyzeDescriptive = Actions[TActionId::AnalyzeDescriptive];
    OptionsFitting = Actions[TActionId::OptionsFitting];
    OptionsGraph = Actions[TActionId::OptionsGraph];
    OptionsGeneral = Actions[TActionId::OptionsGeneral];
    ToolsDistView = Actions[TActionId::ToolsDistView];
    ToolsGenRand = Actions[TActionId::ToolsGenRand];
    WindowCascade = Actions[TActionId::WindowCascade];
    WindowHTile = Actions[TActionId::WindowHTile];
    WindowVTile = Actions[TActionId::WindowVTile];
    WindowMinAll = Actions[TActionId::WindowMinAll];
    WindowArrange = Actions[TActionId::WindowArrange];
    HelpContents = Actions[TActionId::HelpContents];
    HelpLicense = Actions[TActionId::HelpLicense];
    HelpVisitWeb = Actions[TActionId::HelpVisitWeb];
    HelpSupport = Actions[TActionId::HelpSupport];
    HelpAbout = Actions[TActionId::HelpAbout];

    // These three toggles start checked because the tree, toolbar and status bar start shown.
    for (QAction* action : {ViewProjectTree, ViewToolbar, ViewStatusBar}) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    // Graph, export, print and zoom commands start disabled. UpdateActions enables them to suit
    // the current item.
    for (QAction* action : GraphTypeActions)
        action->setEnabled(false);
    for (QAction* action : {FileExport, FilePrint, FileExportGraph, FileExportResults, FilePrintGraph,
                            FilePrintResults, ViewZoomIn, ViewZoomOut, ViewZoomActual})
        action->setEnabled(false);

    // The graph commands act on the current fit.
    for (std::size_t t = 0; t < GraphTypeActions.size(); ++t) {
        GraphTypeActions[t]->setCheckable(true);
        // Sets graph type t on the current fit and shows its graph page. With no current fit it
        // only refreshes the actions.
        connect(GraphTypeActions[t], &QAction::triggered, this, [this, t] {
            if (TfrmFit* fit = GetCurrentFit()) {
                fit->SetGraphType(static_cast<int>(t));
                fit->ShowGraphPage();
            }
            UpdateActions();
        });
    }
    // Builds a slot that calls the given fit member on the current fit, if there is one, and then
    // refreshes the actions.
    const auto onFit = [this](void (TfrmFit::*command)()) {
        return [this, command] {
            if (TfrmFit* fit = GetCurrentFit())
                (fit->*command)();
            UpdateActions();
        };
    };
    connect(ViewZoomIn, &QAction::triggered, this, onFit(&TfrmFit::ZoomIn));
    connect(ViewZoomOut, &QAction::triggered, this, onFit(&TfrmFit::ZoomOut));
    connect(ViewZoomActual, &QAction::triggered, this, onFit(&TfrmFit::ZoomActual));
    connect(OptionsGraph, &QAction::triggered, this, onFit(&TfrmFit::EditGraphOptions));
    connect(FileExportGraph, &QAction::triggered, this, onFit(&TfrmFit::ExportGraph));
    connect(FileExportResults, &QAction::triggered, this, &TfMain::FileExportResultsExecute);
    connect(FilePrintGraph, &QAction::triggered, this, onFit(&TfrmFit::PrintGraph));
    connect(FilePrintResults, &QAction::triggered, this, &TfMain::FilePrintResultsExecute);
    // The general Export and Print commands forward to whatever target UpdateActions last chose.
    // With none chosen they do nothing.
    connect(FileExport, &QAction::triggered, this, [this] {
        if (QAction* target = ExportTarget)
            target->trigger();
    });
    connect(FilePrint, &QAction::triggered, this, [this] {
        if (QAction* target = PrintTarget)
            target->trigger();
    });

    connect(FileNewProject, &QAction::triggered, this, [this] {
        // A new project starts only when the save question is not cancelled.
        if (AskSaveChanges())
            NewProject();
    });
    connect(FileNewTable, &QAction::triggered, this, [this] { WithoutRedraw([this] { NewTable(); }); });
    connect(FileOpen, &QAction::triggered, this, &TfMain::FileOpenExecute);
    connect(FileSave, &QAction::triggered, this, &TfMain::Save);
    connect(FileSaveAs, &QAction::triggered, this, &TfMain::SaveAs);
    connect(FileExit, &QAction::triggered, this, &QWidget::close);

    auto onTable = [this](void (TfrmTable::*command)()) {
        return [this, command] {
            if (TfrmTable* table = GetCurrentTable())
                (table->*command)();
            UpdateActions();
        };
    };
    connect(EditUndo, &QAction::triggered, this, onTable(&TfrmTable::Undo));
    connect(EditRedo, &QAction::triggered, this, onTable(&TfrmTable::Redo));
    connect(EditCut, &QAction::triggered, this, onTable(&TfrmTable::Cut));
    connect(EditCopy, &QAction::triggered, this, &TfMain::EditCopyExecute);
    connect(EditPaste, &QAction::triggered, this, onTable(&TfrmTable::Paste));
    connect(EditSelectAll, &QAction::triggered, this, [this] {
        if (QTextBrowser* viewer = GetActiveViewer())
            viewer->selectAll();
        else if (TfrmTable* table = GetCurrentTable())
            table->SelectAll();
    });
    connect(EditInsertRow, &QAction::triggered, this, onTable(&TfrmTable::InsertRows));
    connect(EditDeleteRow, &QAction::triggered, this, onTable(&TfrmTable::DeleteRows));
    // The menu's Rename and Delete act on the current item's node. The popup versions act on the
    // tree's current node, which a right-click may have moved elsewhere.
    connect(EditRename, &QAction::triggered, this, [this] { RenameItem(CurrentNode); });
    connect(EditDelete, &QAction::triggered, this, [this] { DeleteItem(CurrentNode, true); });
    connect(EditRenamePopup, &QAction::triggered, this, [this] { RenameItem(treeProj->currentItem()); });
    connect(EditDeletePopup, &QAction::triggered, this, [this] { DeleteItem(treeProj->currentItem(), true); });

    connect(ViewProjectTree, &QAction::triggered, this, &TfMain::ToggleProjectTree);
    // ProjectTree1 is the same action as ViewProjectTree, so hiding from the popup toggles the
    // tree and its check mark together.
    connect(ViewHideTree, &QAction::triggered, this, [this] { ProjectTree1->trigger(); });
    connect(ViewCollapseTree, &QAction::triggered, this, [this] { treeProj->collapseAll(); });
    connect(ViewExpandTree, &QAction::triggered, this, [this] { treeProj->expandAll(); });
    connect(ViewGoto, &QAction::triggered, this, [this] { ActivateNode(treeProj->currentItem()); });
    connect(ViewToolbar, &QAction::triggered, this, [this](bool on) { tbarStandard->setVisible(on); });
    connect(ViewStatusBar, &QAction::triggered, this, [this](bool on) { sbarStandard->setVisible(on); });

    connect(AnalyzeRunFit, &QAction::triggered, this, &TfMain::AnalyzeRunFitExecute);
    connect(AnalyzeDescriptive, &QAction::triggered, this, &TfMain::AnalyzeDescriptiveExecute);
    connect(OptionsFitting, &QAction::triggered, this, &TfMain::OptionsFittingExecute);
    connect(OptionsGeneral, &QAction::triggered, this, &TfMain::OptionsGeneralExecute);
    connect(ToolsDistView, &QAction::triggered, this, &TfMain::ToolsDistViewExecute);

    connect(WindowCascade, &QAction::triggered, this, [this] { mdiArea->cascadeSubWindows(); });
    // Horizontal tiling stacks the windows one above another at full width; vertical tiling puts
    // them side by side.
    connect(WindowHTile, &QAction::triggered, this, [this] { TileWindows(Qt::Vertical); });
    connect(WindowVTile, &QAction::triggered, this, [this] { TileWindows(Qt::Horizontal); });
    connect(WindowMinAll, &QAction::triggered, this, [this] {
        for (QMdiSubWindow* window : mdiArea->subWindowList())
            window->showMinimized();
    });
    connect(WindowArrange, &QAction::triggered, this, &TfMain::ArrangeIcons);

    connect(HelpContents, &QAction::triggered, this, [this] {
        // Help contents open only while this window is visible.
        if (isVisible())
            OpenHelpPage("");
    });
    connect(HelpLicense, &QAction::triggered, this, [this] { OpenHelpPage("/html/license.html"); });
    connect(HelpVisitWeb, &QAction::triggered, this, [this] { OpenWebAddress(SharedTexts.UrlHome); });
    connect(HelpSupport, &QAction::triggered, this, [this] { OpenWebAddress(SharedTexts.UrlSupport); });
    connect(HelpAbout, &QAction::triggered, this, [] {
        if (fAbout)
            fAbout->exec();
    });
}

void TfMain::CreateControls()
{
    pProj = new QWidget;
    auto* projLayout = new QVBoxLayout(pProj);
    projLayout->setContentsMargins(0, 0, 0, 0);
    projLayout->setSpacing(0);
    pProjHeader = new QLabel;
    pProjHeader->setContentsMargins(6, 4, 6, 4);
    pProjHeader->setAutoFillBackground(true);
    {
        QPalette palette = pProjHeader->palette();
        const QColor face = palette.color(QPalette::Button), window = palette.color(QPalette::Base);
        // The header strip gets a background mixed from the button and base colours, and slightly
        // softened text.
        palette.setColor(QPalette::Window, BlendedColor(face, window, 0.2));
        palette.setColor(QPalette::WindowText, BlendedColor(palette.color(QPalette::WindowText), window, 0.1));
        pProjHeader->setPalette(palette);
    }
    treeProj = new QTreeWidget;
    treeProj->setHeaderHidden(true);
    // Every row shows one line and an icon of the one size. Rows of one height spare the tree
    // measuring each node above the one it places: with the current node at the end of a long
    // project, changing a root's icon measured them all.
    treeProj->setUniformRowHeights(true);
    // The right-click menu is shown by the customContextMenuRequested handler below, not by Qt.
    treeProj->setContextMenuPolicy(Qt::CustomContextMenu);
    treeProj->setMouseTracking(true);
    projLayout->addWidget(pProjHeader);
    projLayout->addWidget(treeProj);

    mdiArea = new QMdiArea;
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    Splitter = new QSplitter(Qt::Horizontal);
    Splitter->addWidget(pProj);
    Splitter->addWidget(mdiArea);
    // Extra width goes to the child area when the window grows; the tree keeps its width.
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({200, 800});
    setCentralWidget(Splitter);

    tbarStandard = addToolBar("tbarStandard");
    tbarStandard->setObjectName("tbarStandard");
    tbarStandard->setMovable(false);
    tbarStandard->setIconSize(QSize(20, 20));
    for (QAction* action : {FileNewProject, FileNewTable, FileOpen, FileSave})
        tbarStandard->addAction(action);
    tbarStandard->addSeparator();
    for (QAction* action : {EditCut, EditCopy, EditPaste, EditUndo, EditRedo})
        tbarStandard->addAction(action);
    tbarStandard->addSeparator();
    for (QAction* action : {AnalyzeRunFit, AnalyzeDescriptive})
        tbarStandard->addAction(action);
    tbarStandard->addSeparator();
    // The buttons are named in graph-type order. There are eight names, so GraphTypeActions may
    // hold at most eight actions.
    static const char* const GraphButtonNames[] = {"btnGraphPDF", "btnGraphCDF", "btnGraphSurv", "btnGraphHaz",
                                                   "btnGraphCHaz", "btnGraphPP", "btnGraphQQ", "btnGraphDif"};
    for (std::size_t t = 0; t < GraphTypeActions.size(); ++t) {
        tbarStandard->addAction(GraphTypeActions[t]);
        tbarStandard->widgetForAction(GraphTypeActions[t])->setObjectName(GraphButtonNames[t]);
    }

    sbarStandard = statusBar();
    paneHint = new QLabel;
    // The hint pane takes the whole stretch of the status bar.
    sbarStandard->addWidget(paneHint, 1);

    connect(treeProj, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { ActivateNode(node); });
    // Expanding or collapsing a root can switch its folder picture.
    connect(treeProj, &QTreeWidget::itemExpanded, this, [this] { UpdateRootImages(); });
    connect(treeProj, &QTreeWidget::itemCollapsed, this, [this] { UpdateRootImages(); });
    connect(treeProj, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    connect(treeProj, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right-click on a node makes it current; a click on empty space leaves the current node
        // as it is. The actions are refreshed before the popup opens, so its enabled states fit
        // that node.
        if (QTreeWidgetItem* node = treeProj->itemAt(at))
            treeProj->setCurrentItem(node);
        UpdateActions();
        popupTree->popup(treeProj->viewport()->mapToGlobal(at));
    });
}

void TfMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    // Menu titles start empty. ApplyLanguage sets them.
    miFile = bar->addMenu(QString());
    miFile->addActions({FileNewProject, FileNewTable, FileOpen, FileSave, FileSaveAs});
    miFile->addSeparator();
    miFile->addActions({FileExport, FilePrint});
    miFile->addSeparator();
    miFile->addAction(FileExit);
    // Menus refresh the action states each time they open, so enabled states are current when the
    // user looks.
    connect(miFile, &QMenu::aboutToShow, this, &TfMain::UpdateActions);

    miEdit = bar->addMenu(QString());
    miEdit->addActions({EditUndo, EditRedo});
    miEdit->addSeparator();
    miEdit->addActions({EditCut, EditCopy, EditPaste, EditSelectAll});
    miEdit->addSeparator();
    miEdit->addActions({EditInsertRow, EditDeleteRow});
    miEdit->addSeparator();
    miEdit->addActions({EditRename, EditDelete});
    connect(miEdit, &QMenu::aboutToShow, this, &TfMain::UpdateActions);

    miView = bar->addMenu(QString());
    miView->addActions({ViewProjectTree, ViewToolbar, ViewStatusBar});
    // ProjectTree1 is an alias of ViewProjectTree; the hide command in the tree popup triggers it.
    ProjectTree1 = ViewProjectTree;
    miView->addSeparator();
    miView->addActions({ViewZoomIn, ViewZoomOut, ViewZoomActual});
    miView->addSeparator();
    miViewLanguage = miView->addMenu(QString());
    // Stays hidden unless CreateLanguageMenu finds more than one language.
    miViewLanguage->menuAction()->setVisible(false);

    miGraphType = bar->addMenu(QString());
    for (QAction* action : GraphTypeActions)
        miGraphType->addAction(action);

    miAnalyze = bar->addMenu(QString());
    miAnalyze->addActions({AnalyzeRunFit, AnalyzeDescriptive});
    miOptions = bar->addMenu(QString());
    miOptions->addActions({OptionsFitting, OptionsGraph, OptionsGeneral});
    // miOptionsGraph is the action itself. UpdateItemMenus enables it only for a fit.
    miOptionsGraph = OptionsGraph;
    miTools = bar->addMenu(QString());
    miTools->addActions({ToolsDistView, ToolsGenRand});
    miWindow = bar->addMenu(QString());
    miWindow->addActions({WindowCascade, WindowHTile, WindowVTile, WindowMinAll, WindowArrange});
    miHelp = bar->addMenu(QString());
    miHelp->addActions({HelpContents, HelpLicense});
    miHelp->addSeparator();
    miHelp->addActions({HelpSupport, HelpVisitWeb});
    miHelp->addSeparator();
    miHelp->addAction(HelpAbout);

    popupTree = new QMenu(this);
    popupTree->addAction(ViewGoto);
    popupTree->addSeparator();
    popupTree->addActions({EditRenamePopup, EditDeletePopup});
    popupTree->addSeparator();
    popupTree->addActions({ViewCollapseTree, ViewExpandTree, ViewHideTree});

    // A menu's hint describes the command under the pointer; once the menu closes, and again once
    // the command it ran has ended, nothing is under the pointer any more. The menus signal a
    // command after it has run, whatever else its action is connected to.
    const auto clearHint = [this] { ShowHint(QString()); };
    // Reaches every menu made under the bar, submenus included. The tree popup belongs to this
    // window and not to the bar, so it is connected separately.
    for (QMenu* menu : bar->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToHide, this, clearHint);
    connect(popupTree, &QMenu::aboutToHide, this, clearHint);
    connect(bar, &QMenuBar::triggered, this, clearHint);
    connect(popupTree, &QMenu::triggered, this, clearHint);
    connect(tbarStandard, &QToolBar::actionTriggered, this, clearHint);
}

void TfMain::CreateLanguageMenu()
{
    const int count = LangDef.GetCount();
    // With one language or none, the submenu stays hidden and gets no items.
    if (count <= 1)
        return;
    miViewLanguage->menuAction()->setVisible(true);
    // The group makes the language items exclusive: checking one unchecks the rest.
    auto* group = new QActionGroup(this);
    for (int i = 0; i < count && i < MaxLanguageItems; ++i) {
        QAction* item = miViewLanguage->addAction(Q(LangDef.GetLanguageName(i)));
        item->setObjectName(QString("miLang%1").arg(i + 1));
        item->setData(i);
        item->setCheckable(true);
        item->setChecked(i == LangDef.GetLanguageIndex());
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { SwitchLanguage(i); });
        miLang.push_back(item);
    }
}

void TfMain::DeleteProgress()
{
    // Clears the shared pointer only when it still points at this window's object. A second call
    // finds OwnProgress null, and deleting null does nothing.
    if (GlobalProgress == OwnProgress)
        GlobalProgress = nullptr;
    delete OwnProgress;
    OwnProgress = nullptr;
}

void TfMain::SetFitWindows(const TFitWindows& windows, const TFitOptionsModel* fitOptions,
                           TGraphOptionsModel* graphOptions)
{
    // Stored for the fits that CreateFitItem makes later; fits made earlier keep what they had.
    FitWindows = windows;
    FitOptions = fitOptions;
    GraphOptions = graphOptions;
}

void TfMain::WireCallbacks()
{
    // Each shared dialog that exists gets help and other callbacks; dialogs that do not exist are
    // skipped.
    auto help = [this](const std::string& page) { OpenHelpPage(page); };
    auto distHelp = [this](int id) { OpenDistHelp(id); };
    if (fDistProp)
        fDistProp->OnHelpPage = help;
    if (fInputData)
        fInputData->OnHelpPage = help;
    if (fDistDetails) {
        fDistDetails->OnHelpPage = help;
        fDistDetails->OnDistHelp = distHelp;
        fDistDetails->OnModified = [this] { ProjectModified(); };
        fDistDetails->SetMainWindow(this);
    }
    if (fGeneralOpt)
        fGeneralOpt->OnHelpPage = help;
    if (fGraphOpt)
        fGraphOpt->OnHelpPage = help;
    if (fFitOpt)
        fFitOpt->OnHelpPage = help;
    if (fDistGal)
        fDistGal->OnHelpPage = help;
    if (fAbout)
        fAbout->OnHelpPage = help;
    if (fDistView) {
        fDistView->OnHelpPage = help;
        fDistView->OnDistHelp = distHelp;
        fDistView->OnExportChart = [this](QWidget*) { ExportChart(fDistView->ChartData, ShownChartView(*fDistView->Chart)); };
        fDistView->OnPrintChart = [this](QWidget*) { PrintChart(fDistView->ChartData, ShownChartView(*fDistView->Chart)); };
    }
    if (fProgr)
        fProgr->OnSetEnabled = [this](bool enabled) { SetFormsEnabled(enabled); };
    if (fRand) {
        fRand->OnHelpPage = help;
        // The generator gets the progress pointer as it is at this moment.
        fRand->Progress = GlobalProgress;
    }
    if (fGeneralOpt)
        fGeneralOpt->Options().Apply();
}

// ---------------------------------------------------------------- helpers

void TfMain::ReportError(const char* key) const
{
    ShowErrorMessage(LangText("Common", key), 0);
}

void TfMain::WithoutRedraw(const std::function<void()>& work)
{
    // Only the work area pauses: a top-level window whose updates are off when the window
    // manager first exposes it drops that exposure and stays black until the user touches it.
    QWidget* area = centralWidget();
    // An exception from the work is swallowed so that updates always turn back on. The caller gets
    // no sign that the work failed.
    area->setUpdatesEnabled(false);
    try {
        work();
    } catch (...) {
    }
    area->setUpdatesEnabled(true);
    area->update();
}

QMdiArea* TfMain::ItemArea()
{
    return mdiArea;
}

void TfMain::OpenHelpPage(const std::string& page)
{
    if (!ShowHtmlHelp(HelpFileName, page))
        ShowWarningMessage(SharedTexts.ErrHelpFile, 0);
}

void TfMain::OpenDistHelp(int id)
{
    // A help request names a family only through a valid catalogue id.
    if (id < 1 || id > DistCount)
        return;
    OpenHelpPage(DistHelpPage(id));
}

void TfMain::SetFormsEnabled(bool enabled)
{
    // While the random-number window shows, only that window is enabled or disabled, and the main
    // window is left as it is.
    if (fRand && fRand->isVisible()) {
        fRand->setEnabled(enabled);
        return;
    }
    setEnabled(enabled);
    if (fDistDetails)
        fDistDetails->setEnabled(enabled);
}

// ---------------------------------------------------------------- items

TAppFrame* TfMain::ItemOfNode(QTreeWidgetItem* node) const
{
    if (!node)
        return nullptr;
    // Reads back the pointer that AddItemNode stored; roots and null give null.
    return reinterpret_cast<TAppFrame*>(node->data(0, ItemRole).value<quintptr>());
}

int TfMain::GetCurrentItemKind() const
{
    return CurrentItem ? CurrentItem->Kind : ikNone;
}

TfrmTable* TfMain::GetCurrentTable() const
{
    // The frame is cast to a table only when the item's kind says table.
    return CurrentItem && CurrentItem->Kind == ikTable ? static_cast<TfrmTable*>(CurrentItem->Frame) : nullptr;
}

TfrmFit* TfMain::GetCurrentFit() const
{
    return CurrentItem && CurrentItem->Kind == ikFit ? static_cast<TfrmFit*>(CurrentItem->Frame) : nullptr;
}

bool TfMain::IsUnderTables(QTreeWidgetItem* node) const
{
    return node && node->parent() == TablesRoot;
}

std::vector<TAppFrame*> TfMain::Items() const
{
    // Tables come first, then results, each in tree order. Nodes still waiting in PendingNodes are
    // not yet children of a root, so their items are not listed.
    std::vector<TAppFrame*> items;
    for (QTreeWidgetItem* root : {TablesRoot, ResultsRoot})
        if (root)
            for (int i = 0; i < root->childCount(); ++i)
                if (TAppFrame* item = ItemOfNode(root->child(i)))
                    items.push_back(item);
    return items;
}

std::vector<TfrmTable*> TfMain::GetTableList(bool onlyWithData) const
{
    std::vector<TfrmTable*> tables;
    for (int i = 0; i < TablesRoot->childCount(); ++i)
        if (TAppFrame* item = ItemOfNode(TablesRoot->child(i))) {
            // Every child of the table root is taken to have a TfrmTable frame.
            auto* table = static_cast<TfrmTable*>(item->Frame);
            if (!onlyWithData || table->HasData())
                tables.push_back(table);
        }
    return tables;
}

bool TfMain::HasTableWithData() const
{
    return !GetTableList(true).empty();
}

std::vector<std::string> TfMain::ChildNames(QTreeWidgetItem* root) const
{
    std::vector<std::string> names;
    for (int i = 0; i < root->childCount(); ++i)
        names.push_back(root->child(i)->text(0).toStdString());
    return names;
}

void TfMain::AddItemNode(QTreeWidgetItem* root, TAppFrame* item)
{
    // The node is made without a parent and is attached below, or later by AttachPendingNodes.
    auto* node = new QTreeWidgetItem(QStringList{Q(item->Name)});
    node->setData(0, ItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    node->setIcon(0, TreeIcon(item->ImageIndex));
    item->Node = node;
    // A shown tree lays out all its nodes again for each node made current, so the nodes of a
    // project being read join it together when the reading ends.
    if (State.Loading) {
        PendingNodes.emplace_back(root, node);
        return;
    }
    // An attached node expands its root, becomes current and can change the root's picture.
    root->addChild(node);
    root->setExpanded(true);
    treeProj->setCurrentItem(node);
    UpdateRootImages();
}

void TfMain::AttachPendingNodes()
{
    if (PendingNodes.empty())
        return;
    // Each root receives its waiting nodes in one call, in the order they were read.
    for (QTreeWidgetItem* root : {TablesRoot, ResultsRoot}) {
        QList<QTreeWidgetItem*> nodes;
        for (const auto& [parent, node] : PendingNodes)
            if (parent == root)
                nodes.append(node);
        if (nodes.isEmpty())
            continue;
        root->addChildren(nodes);
        root->setExpanded(true);
    }
    // The item whose window came to the front while its node waited stays the current one.
    treeProj->setCurrentItem(CurrentNode ? CurrentNode : PendingNodes.back().second);
    PendingNodes.clear();
    UpdateRootImages();
}

template <class TFrame, class TItem>
TFrame* TfMain::CreateItem(QTreeWidgetItem* root)
{
    // The frame has no parent. Frame and item point to each other, and the frame's object name
    // comes from the project state's counter.
    auto* frame = new TFrame(nullptr);
    auto* item = new TItem;
    frame->setObjectName(Q(State.NextFrameName()));
    frame->setWindowIcon(TreeIcon(item->ImageIndex));
    item->Frame = frame;
    frame->Item = item;
    AddItemNode(root, item);
    return frame;
}

TfrmTable* TfMain::CreateTableItem()
{
    TfrmTable* frame = CreateItem<TfrmTable, TFrameTable>(TablesRoot);
    frame->FillPopup = [this](QMenu& popup) {
        popup.addActions({EditCut, EditCopy, EditPaste});
        popup.addSeparator();
        popup.addActions({EditInsertRow, EditDeleteRow});
    };
    // Undo and Redo follow the table's history; a paste of many cells updates them once.
    connect(frame, &TfrmTable::CellChange, ActionsTimer, qOverload<>(&QTimer::start));
    return frame;
}

TfrmFit* TfMain::CreateFitItem()
{
    TfrmFit* frame = CreateItem<TfrmFit, TFrameFit>(ResultsRoot);
    // Fits use the option models and windows handed to SetFitWindows.
    frame->SetOptionModels(FitOptions, GraphOptions);
    frame->SetWindows(FitWindows);
    frame->OnModified = [this] { ProjectModified(); };
    frame->OnIsLoading = [this] { return IsLoading(); };
    frame->OnFileVersion = [this] { return State.FileVersionMajor; };
    frame->Progress = GlobalProgress;
    // Export and Print act on the page shown.
    connect(frame->PageControl, &QTabWidget::currentChanged, ActionsTimer, qOverload<>(&QTimer::start));
    auto* link = new TFitDetailsLink(frame);
    // Each shown distribution goes to the shared details window along with this fit's link. A null
    // distribution hides the window.
    frame->OnShowDetails = [link](TDist* dist) {
        if (!fDistDetails)
            return;
        fDistDetails->SetDist(dist, dist ? link : nullptr);
        SetFormVisible(fDistDetails, dist != nullptr);
    };
    frame->OnDetailsSwitched = [](bool on) {
        if (fDistDetails)
            fDistDetails->VisibleSetting = on;
    };
    // The frame is the connection's context, so the connection ends when the frame is deleted.
    if (fDistDetails)
        connect(fDistDetails, &TfDistDetails::SwitchedOff, frame, [frame] {
            frame->DistDetails->setChecked(false);
            frame->UpdateDistDetails();
        });
    return frame;
}

TfrmResText* TfMain::CreateResTextItem()
{
    TfrmResText* frame = CreateItem<TfrmResText, TFrameResText>(ResultsRoot);
    frame->FillPopup = [this](QMenu& popup) {
        popup.addActions({EditCopy, EditSelectAll});
        popup.addSeparator();
        popup.addActions({FileExportResults, FilePrintResults});
    };
    return frame;
}

TfrmTable* TfMain::NewTable()
{
    TfrmTable* table = CreateTableItem();
    const std::vector<std::string> names = ChildNames(TablesRoot);
    // The name comes from UniqueChildName with the base "Table" and the names already under the
    // root.
    table->Item->SetName(UniqueChildName(names, "Table"));
    table->ShowInWindow();
    SetSaved(false);
    return table;
}

void TfMain::RenameItem(QTreeWidgetItem* node)
{
    TAppFrame* item = ItemOfNode(node);
    if (!item)
        return;
    const std::optional<std::string> answer =
        AskText(LangText("Common", "RENAME"), LangText("Common", "ENTER_NEW_NAME"), item->Name);
    // Cancelling leaves the name as it was; an empty answer is refused with a warning.
    if (!answer)
        return;
    if (answer->empty()) {
        ShowWarningMessage(LangText("Common", "INVALID_NAME"), 0);
        return;
    }
    item->SetName(*answer);
    SetSaved(false);
}

void TfMain::DeleteItem(QTreeWidgetItem* node, bool confirm)
{
    TAppFrame* item = ItemOfNode(node);
    if (!item)
        return;
    // With confirm set, the question reads "Delete <name> ?" formatted from the node's text, and
    // No stops the deletion.
    if (confirm && !AskConfirm(FormatText(LangText("Common", "DELETE_X"), node->text(0).toStdString()) + " ?"))
        return;
    // The current item is cleared first, so CurrentItem and CurrentNode never point at deleted
    // objects. The item goes before its node.
    if (item == CurrentItem)
        SetCurrentItem(nullptr);
    delete item;
    delete node;
    UpdateRootImages();
    SetSaved(false);
}

void TfMain::ActivateNode(QTreeWidgetItem* node)
{
    WithoutRedraw([this, node] {
        // Roots have no parent and are ignored.
        if (node && node->parent())
            ActivateItem(ItemOfNode(node));
    });
}

void TfMain::ActivateItem(TAppFrame* item)
{
    SetCurrentItem(item);
    if (CurrentItem)
        CurrentItem->Show();
}

void TfMain::SetCurrentItem(TAppFrame* item)
{
    // CurrentNode follows the item; a null item clears both. The menus then follow the new kind.
    CurrentItem = item;
    CurrentNode = nullptr;
    if (CurrentItem) {
        CurrentNode = CurrentItem->Node;
        treeProj->setCurrentItem(CurrentNode);
    }
    UpdateItemMenus();
}

void TfMain::CloseAllItems()
{
    // Clearing the current item first keeps UpdateActions from touching frames while they are
    // being deleted.
    SetCurrentItem(nullptr);
    // The nodes leave the shown tree at once, not one by one, and their items go after them.
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItem* root : {TablesRoot, ResultsRoot})
        nodes.append(root->takeChildren());
    // The roots are empty now, so they show the closed folder.
    UpdateRootImages();
    // Deleting many frames takes long: the progress window reports it and keeps this window
    // disabled, so nobody acts on a project that is half closed.
    TProgress silent;
    // With no shared progress, a local silent object takes its place, so the loop always reports
    // to something.
    TCloseProgress progress(GlobalProgress ? static_cast<TProgress&>(*GlobalProgress) : silent,
                            LangText("Common", "CLOSE"), ItemProgressInterval);
    const TWithoutCancel withoutCancel;
    const int count = static_cast<int>(nodes.size());
    for (int i = 0; i < count; ++i) {
        TAppFrame* item = ItemOfNode(nodes[i]);
        const std::string name = item ? item->Name : std::string();
        delete item;
        delete nodes[i];
        progress.ItemClosed(name, i + 1, count);
    }
    progress.Close();
    State.Closed(LangText("Common", "UNTITLED"));
    UpdateCaption();
}

void TfMain::ReplaceUntouchedTable()
{
    // Replaces only a project that the user has not touched. Its first table goes without asking.
    if (State.Untouched && TablesRoot->childCount() > 0)
        DeleteItem(TablesRoot->child(0), false);
}

void TfMain::NewProject()
{
    WithoutRedraw([this] {
        CloseAllItems();
        // Events posted by the closing are delivered before the new table is created.
        QCoreApplication::processEvents();
        TfrmTable* table = NewTable();
        if (QMdiSubWindow* window = table->GetWindow())
            window->showMaximized();
        QCoreApplication::processEvents();
        // The new state, marked saved last, makes the fresh project count as unchanged, even
        // though NewTable marked it unsaved.
        State.NewProject(LangText("Common", "UNTITLED"));
        SetSaved(true);
    });
}

void TfMain::SetSaved(bool saved)
{
    State.SetSaved(saved);
    // Save is enabled only while there are unsaved changes.
    FileSave->setEnabled(!State.Saved);
    UpdateCaption();
}

void TfMain::ChildWindowMoved()
{
    // Moving a child window counts as a change to the project.
    SetSaved(false);
}

bool TfMain::AskSaveChanges()
{
    return State.AskSaveChanges(LangText("Common", "SAVE_CHANGES"), AskSaveQuestion, [this] { Save(); });
}

void TfMain::UpdateCaption()
{
    setWindowTitle(Q(State.Caption()));
}

void TfMain::UpdateItemMenus()
{
    UpdateCaption();
    const bool fit = GetCurrentItemKind() == ikFit;
    // The graph menu and the graph options command apply only to a fit.
    miGraphType->setEnabled(fit);
    miOptionsGraph->setEnabled(fit);
    if (!fit) {
        // Any other kind of item hides the details window. A fit's details box follows the
        // visibility that the window remembers.
        if (fDistDetails)
            fDistDetails->hide();
    } else if (TfrmFit* frame = GetCurrentFit()) {
        const bool follow = fDistDetails && fDistDetails->VisibleSetting;
        frame->DistDetails->setChecked(follow);
        if (follow)
            frame->UpdateDistDetails();
    }
    UpdateActions();
}

void TfMain::UpdateActions()
{
    TfrmTable* table = GetCurrentTable();
    TfrmFit* fit = GetCurrentFit();
    QTreeWidgetItem* selected = treeProj->currentItem();
    // The context gathers the facts that CommandStates needs; every enabled state below comes from
    // its answer.
    TCommandContext context;
    context.ItemKind = GetCurrentItemKind();
    context.GraphPage = fit && fit->GraphPageActive();
    context.CanUndo = table && table->CanUndo();
    context.CanRedo = table && table->CanRedo();
    context.PrinterInstalled = IsPrinterInstalled();
    context.HasCurrentNode = CurrentNode != nullptr;
    context.SelectedHasParent = selected && selected->parent();
    const TCommandStates states = CommandStates(context);

    EditUndo->setEnabled(states.Undo);
    EditRedo->setEnabled(states.Redo);
    for (QAction* action : {EditCut, EditPaste, EditInsertRow, EditDeleteRow})
        action->setEnabled(states.TableEdit);
    EditCopy->setEnabled(states.Copy);
    // The copy hint names the graph only when copying is possible and the states say it would copy
    // a graph.
    const std::string copyHint =
        LangText("fMain_Menu", states.Copy && states.CopyGraphHint ? "EDIT_COPY_GRAPH_H2" : "EDIT_COPY_TEXT_H2");
    EditCopy->setToolTip(Q(copyHint));
    EditCopy->setStatusTip(Q(copyHint));
    EditSelectAll->setEnabled(states.SelectAll);
    // With a current node, Rename and Delete carry its name; without one, they show the plain
    // words.
    if (CurrentNode) {
        const std::string name = CurrentNode->text(0).toStdString();
        EditRename->setText(Q(FormatText(LangText("Common", "RENAME_X"), name)));
        EditDelete->setText(Q(FormatText(LangText("Common", "DELETE_X"), name)));
    } else {
        EditRename->setText(Q(LangText("Common", "RENAME")));
        EditDelete->setText(Q(LangText("Common", "DELETE")));
    }
    EditRename->setEnabled(states.RenameDelete);
    EditDelete->setEnabled(states.RenameDelete);
    for (std::size_t t = 0; t < GraphTypeActions.size(); ++t) {
        GraphTypeActions[t]->setEnabled(fit && fit->GraphTypeAvailable(static_cast<int>(t)));
        GraphTypeActions[t]->setChecked(fit && fit->GetGraphType() == static_cast<int>(t));
    }
    for (QAction* action : {ViewZoomIn, ViewZoomOut, ViewZoomActual})
        action->setEnabled(states.Zoom);
    // Exporting a graph or results is always enabled. The general Export command decides whether
    // anything is targeted.
    FileExportGraph->setEnabled(true);
    FileExportResults->setEnabled(true);
    FilePrintGraph->setEnabled(states.PrintItems);
    FilePrintResults->setEnabled(states.PrintItems);
    // The File menu's export and print stand in for the command that fits the current item.
    const auto takeOver = [](QAction* general, QAction*& target, TFileTarget which, QAction* graph,
                             QAction* results, const std::string& caption) {
        target = which == TFileTarget::Graph ? graph : which == TFileTarget::Results ? results : nullptr;
        general->setEnabled(target != nullptr);
        general->setText(target ? target->text() : Q(caption));
        general->setToolTip(target ? target->toolTip() : QString());
        general->setStatusTip(target ? target->statusTip() : QString());
        general->setIcon(target ? target->icon() : QIcon());
    };
    takeOver(FileExport, ExportTarget, states.Export, FileExportGraph, FileExportResults,
             LangText("fMain_Menu", "FILE_EXP"));
    takeOver(FilePrint, PrintTarget, states.Print, FilePrintGraph, FilePrintResults,
             LangText("fMain_Menu", "FILE_PRN"));
    EditRenamePopup->setEnabled(states.RenameDeletePopup);
    EditDeletePopup->setEnabled(states.RenameDeletePopup);
    // Going to a node needs the same conditions as the popup's Rename and Delete.
    ViewGoto->setEnabled(states.RenameDeletePopup);
}

void TfMain::UpdateRootImages()
{
    for (QTreeWidgetItem* root : {TablesRoot, ResultsRoot})
        if (root)
            root->setIcon(0, TreeIcon(RootImageIndex(root->isExpanded(), root->childCount())));
}

void TfMain::TileWindows(Qt::Orientation stacking)
{
    std::vector<QMdiSubWindow*> windows;
    // Hidden and minimised windows keep their places; only the others are tiled.
    for (QMdiSubWindow* window : mdiArea->subWindowList())
        if (window->isVisible() && !window->isMinimized())
            windows.push_back(window);
    if (windows.empty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (stacking == Qt::Vertical) {
            // Edges come from i*h/n and (i+1)*h/n, so the strips fill the area without gaps. For
            // example, h = 100 and n = 3 give tops 0, 33 and 66, with heights 33, 33 and 34.
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            windows[i]->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            windows[i]->setGeometry(left, 0, right - left, area.height());
        }
    }
}

void TfMain::ArrangeIcons()
{
    // The icons line up from the bottom left corner of the child area, a new row above the last
    // when a row is full; the other windows stay where they are.
    const QRect area = mdiArea->viewport()->rect();
    int left = 0, bottom = area.bottom() + 1, rowHeight = 0;
    for (QMdiSubWindow* window : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        // Only visible, minimised windows are moved, in the order they were created.
        if (!window->isVisible() || !window->isMinimized())
            continue;
        const QSize icon = window->size();
        // A row starts over when the next icon would pass the right edge. For example, with a
        // width of 300 and icons 160 wide, the first sits at 0, and the second would end at 320,
        // so it goes to a new row one row-height higher at 0. A lone icon wider than the area
        // still gets a row of its own.
        if (left > 0 && left + icon.width() > area.width()) {
            left = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        window->move(left, bottom - icon.height());
        left += icon.width();
        rowHeight = std::max(rowHeight, icon.height());
    }
}

void TfMain::ToggleProjectTree()
{
    // The check mark follows the tree's real visibility, not the action's previous state.
    const bool show = !pProj->isVisible();
    ViewProjectTree->setChecked(show);
    pProj->setVisible(show);
}

// ---------------------------------------------------------------- layout

void TfMain::LoadLayout()
{
    TWidgetPlacement placement(*this);
    RestoreWindowPlacement(KeyMainWindow, "placement", placement);
    bool visible = true;
    // Each setting is applied only when it was read, so a missing key keeps the current state.
    if (RegReadBool(KeyMainWindow, "tbarStandard.Visible", visible)) {
        tbarStandard->setVisible(visible);
        ViewToolbar->setChecked(visible);
    }
    if (RegReadBool(KeyMainWindow, "sbarStandard.Visible", visible)) {
        sbarStandard->setVisible(visible);
        ViewStatusBar->setChecked(visible);
    }
    int width = 0;
    if (RegReadBool(KeyMainWindow, "pProj.Visible", visible) && RegReadInteger(KeyMainWindow, "pProj.Width", width)) {
        pProj->setVisible(visible);
        ViewProjectTree->setChecked(visible);
        const int total = Splitter->width();
        // The tree width is clamped to leave at least 100 pixels for the child area. For example,
        // a total of 1000 and a saved 950 give 900 and 100; a negative saved width gives 0.
        const int tree = std::clamp(width, 0, std::max(total - 100, 0));
        Splitter->setSizes({tree, std::max(total - tree, 100)});
    }
}

void TfMain::SaveLayout()
{
    SaveWindowPlacement(KeyMainWindow, "placement", TWidgetPlacement(*this));
    // isHidden records whether each part was hidden itself, which stays right even while the main
    // window is not on screen.
    RegWriteBool(KeyMainWindow, "tbarStandard.Visible", !tbarStandard->isHidden());
    RegWriteBool(KeyMainWindow, "sbarStandard.Visible", !sbarStandard->isHidden());
    RegWriteBool(KeyMainWindow, "pProj.Visible", !pProj->isHidden());
    RegWriteInteger(KeyMainWindow, "pProj.Width", pProj->width());
}

// ---------------------------------------------------------------- activation and closing

bool TfMain::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // The tip is taken here, and the base class never sees it, so all hints pass through
        // ShowHint.
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfMain::ShowHint(const QString& hint)
{
    // While the viewer shows, it shows the hints in its own status line.
    if (fDistView && fDistView->isVisible())
        fDistView->DisplayHint("|" + hint);
    else
        paneHint->setText(hint);
}

void TfMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // FormActivate is put off until the show has finished. Only the first show schedules it.
    if (State.FirstActivation)
        QTimer::singleShot(0, this, &TfMain::FormActivate);
}

void TfMain::FormActivate()
{
    if (!State.FirstActivation)
        return;
    State.FirstActivation = false;
    LoadLayout();
    QCoreApplication::processEvents();
    bool opened = false;
    try {
        // Exactly one argument is opened as a file. Any other count, a failed read or an exception
        // leaves a new, empty project.
        if (Arguments.size() == 1) {
            State.Untouched = true;
            SetSaved(true);
            PaintBeforeReading();
            opened = ReadProjectFile(Arguments.front());
            // A project opened here is the user's work: an import must not replace its table.
            if (opened)
                State.Untouched = false;
        }
    } catch (...) {
        opened = false;
    }
    if (!opened)
        NewProject();
    // Emitted only once a project, opened or new, exists.
    emit FirstActivated();
}

void TfMain::PaintBeforeReading()
{
    // The window manager maps, places and sizes a new window after Qt asks it to; until then the
    // window is not exposed and a paint goes nowhere. The bound keeps a window that is never
    // shown (minimised, or no window manager answering) from holding up the read.
    constexpr int FirstExposureWaitMs = 1000;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(FirstExposureWaitMs);
    const QWindow* window = windowHandle();
    // The deadline's own timeout wakes the waiting loop, so the wait ends within the bound even if
    // no other event comes.
    while (window && !window->isExposed() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    // repaint paints at once, before the reading blocks the event loop.
    repaint();
}

void TfMain::closeEvent(QCloseEvent* event)
{
    // A fit or a generation runs inside a command of this window and needs its items to the
    // end: closing waits until it is done, and the progress window comes to the front to say why.
    if (fProgr && fProgr->isVisible()) {
        event->ignore();
        fProgr->raise();
        fProgr->activateWindow();
        return;
    }
    if (!AskSaveChanges()) {
        event->ignore();
        return;
    }
    // Items close before the layout is saved and the progress object is deleted, because closing
    // reports to that progress object.
    CloseAllItems();
    SaveLayout();
    DeleteProgress();
    event->accept();
    // Closing the main window ends the message loop, whatever other windows remain.
    QCoreApplication::quit();
}

// ---------------------------------------------------------------- project file

bool TfMain::WriteProjectFile(const std::string& fileName)
{
    try {
        TProjectWriter writer;
        // Items are written in tree order, tables first. The state takes the name under which the
        // writer actually stored the file.
        for (TAppFrame* item : Items()) {
            TTags tags;
            item->WriteTags(tags);
            writer.AddItem(item->Kind, tags);
        }
        std::string savedName;
        if (!::WriteProjectFile(fileName, writer, savedName))
            return false;
        State.StoredAs(savedName);
        return true;
    } catch (...) {
        return false;
    }
}

bool TfMain::ReadProjectFile(const std::string& fileName)
{
    // If the save question is cancelled, the current project stays open.
    if (!AskSaveChanges())
        return false;
    CloseAllItems();
    QCoreApplication::processEvents();

    TProjectVersion version;
    TProjectReadResult result = TProjectReadResult::UnknownFormat;
    QPointer<QMdiSubWindow> maximised;
    QPointer<QMdiSubWindow> shown;
    TProgress silent;
    // With no shared progress, a local silent object takes its place, as in CloseAllItems.
    TOpenProgress progress(GlobalProgress ? static_cast<TProgress&>(*GlobalProgress) : silent,
                           LangText("fMain_Menu", "FILE_OPEN_H1"), ItemProgressInterval);
    // Fits of one sample, as several fits of a table's column are, share their equal results.
    TGoodnessMemo memo;
    std::vector<TfrmFit*> fits;
    // As in WithoutRedraw: the first activation may read a project before the first paint.
    centralWidget()->setUpdatesEnabled(false);
    // While loading is on, AddItemNode holds the new nodes back for AttachPendingNodes.
    State.Loading = true;
    try {
        result = ::ReadProjectFile(
            fileName,
            [this, &version, &maximised, &shown, &progress, &memo, &fits](std::int32_t kind,
                                                                          std::string_view buffer, int& position) {
                // The version is copied before each item, so a frame reading its tags already sees
                // the file's version through the state.
                State.FileVersionMajor = version.Major;
                State.FileVersionMinor = version.Minor;
                TItemFrame* frame = nullptr;
                switch (kind) {
                case ikTable:
                    frame = CreateTableItem();
                    break;
                case ikFit: {
                    TfrmFit* fit = CreateFitItem();
                    fit->Progress = &progress;
                    fit->LoadingMemo = &memo;
                    fits.push_back(fit);
                    frame = fit;
                    break;
                }
                case ikResText:
                    frame = CreateResTextItem();
                    break;
                default:
                    // A kind with no reader ends the read; the handler below turns this into an
                    // unknown format.
                    throw std::invalid_argument("item kind without a reader");
                }
                frame->ReadTags(buffer, position);
                if (QMdiSubWindow* window = frame->GetWindow(); window && window->isVisible()) {
                    shown = window;
                    // The child area restores a maximised window when another one becomes active,
                    // which none does while the progress window keeps this one disabled: several
                    // would stay maximised, each merging its name into this window's title, and
                    // the project's name would never reach the title.
                    if (window->isMaximized()) {
                        if (maximised && maximised != window && maximised->isMaximized())
                            maximised->showNormal();
                        maximised = window;
                    }
                }
                // Events that the new frames posted are delivered now: piled up over many items,
                // each post and each frame's deletion would search all of them.
                QCoreApplication::sendPostedEvents();
                progress.StopOnCancel();
            },
            version,
            [&progress](const TProjectItemStart& item) {
                progress.ItemStarting(item.Name, item.Number, item.Count, item.Kind == ikFit);
            });
    } catch (...) {
        result = TProjectReadResult::UnknownFormat;
    }
    // The memo and the read's progress are local to this call, so each fit goes back to the shared
    // progress and drops the memo before they go.
    for (TfrmFit* fit : fits) {
        fit->Progress = GlobalProgress;
        fit->LoadingMemo = nullptr;
    }
    progress.Close();
    // The child area keeps only its active window maximised, so a window read later in its normal
    // state restored the one read maximised: that one comes back maximised, in front. Without one,
    // the last window read is in front. Either becomes active here, now that the progress window
    // no longer keeps this one disabled.
    if (QMdiSubWindow* front = maximised ? maximised.data() : shown.data()) {
        mdiArea->setActiveSubWindow(front);
        if (front == maximised && !maximised->isMaximized())
            maximised->showMaximized();
    }
    State.FileVersionMajor = version.Major;
    State.FileVersionMinor = version.Minor;
    // Loading ends before the nodes are attached, so later items attach at once again.
    State.Loading = false;
    AttachPendingNodes();
    centralWidget()->setUpdatesEnabled(true);
    centralWidget()->update();
    // Whatever the reading left, the program made it and the user has nothing to save yet.
    SetSaved(true);

    switch (result) {
    case TProjectReadResult::CannotOpen:
        // An error result reports and returns false, leaving whatever was read in place, all
        // marked saved.
        ReportError("ERR_OPEN_FILE");
        return false;
    case TProjectReadResult::UnknownFormat:
        ReportError("UNKNOWN_FORMAT");
        return false;
    case TProjectReadResult::Canceled:
        // Part of a project is no project: a fit read up to the cancel may even lack the results
        // that its file holds. What was read goes, and the file was only read.
        NewProject();
        return false;
    case TProjectReadResult::Ok:
        break;
    }
    // Only a complete read gives the project the file's name.
    State.StoredAs(fileName);
    UpdateItemMenus();
    if (isEnabled() && isVisible())
        setFocus();
    return true;
}

void TfMain::Save()
{
    // With no file name yet, saving asks for one.
    if (State.FileName.empty()) {
        SaveAs();
        return;
    }
    if (WriteProjectFile(State.FileName))
        SetSaved(true);
    else
        ShowErrorMessage(SharedTexts.ErrSaveFile, 0);
}

void TfMain::SaveAs()
{
    // The proposed name is the project's name with the ".qvp" ending.
    const std::string name =
        AskSaveName(FormatText(LangText("Common", "SAVE_X_AS"), State.ProjectName), State.ProjectName + ".qvp");
    if (name.empty())
        return;
    if (WriteProjectFile(name))
        SetSaved(true);
    else
        ShowErrorMessage(SharedTexts.ErrSaveFile, 0);
}

void TfMain::FileOpenExecute()
{
    const std::string name = AskOpenName();
    if (name.empty())
        return;
    // Lets the file dialog disappear before the work starts.
    QCoreApplication::processEvents();
    OpenFile(name);
}

void TfMain::OpenFile(const std::string& name)
{
    if (HasProjectExtension(name)) {
        ReadProjectFile(name);
        return;
    }
    // The extension is compared in lower case, so "Data.CSV" counts as csv. Any extension other
    // than xls, txt or csv is reported as an unknown format.
    const std::string ext = LowerAscii(ExtractFileExtNoDot(name));
    // The empty table of an untouched project goes only once the user has confirmed the import.
    const TImportSink sink = [this](const TSheet& sheet, const std::string& tableName) {
        // The untouched empty table is removed only when the sink runs, that is, once the user has
        // confirmed the import.
        ReplaceUntouchedTable();
        return FillTableFromSheet(sheet, tableName);
    };
    if (ext == "xls")
        ImportWorkbookFile(name, this, sink);
    else if (ext == "txt" || ext == "csv")
        ImportTextFile(name, this, sink, GlobalProgress);
    else
        ReportError("UNKNOWN_FORMAT");
}

bool TfMain::FillTableFromSheet(const TSheet& source, const std::string& name)
{
    TfrmTable* table = CreateTableItem();
    table->Item->SetName(name);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    setUpdatesEnabled(false);
    TSheet& sheet = table->Sheet();
    bool filled = true;
    sheet.BeginUpdate();
    sheet.BeginHistoryUpdate();
    try {
        // Only non-empty cells are copied, into a sheet that has been sized beforehand.
        const int columns = source.ContentColumnCount(), rows = source.ContentRowCount();
        sheet.PreSize(columns, rows);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                if (const std::string_view text = source.CellText(column, row); !text.empty())
                    sheet.SetCellText(column, row, text);
    } catch (...) {
        filled = false;
    }
    // Update mode ends whatever happened, so that a failed copy leaves a usable table.
    sheet.EndHistoryUpdate();
    sheet.EndUpdate();
    table->ShowInWindow();
    // The new table opens maximised and the project counts as changed, whether or not the copy
    // succeeded.
    if (QMdiSubWindow* window = table->GetWindow())
        window->showMaximized();
    setUpdatesEnabled(true);
    update();
    SetSaved(false);
    QApplication::restoreOverrideCursor();
    if (!filled)
        ReportError("ERR_COPY_TABLE");
    return filled;
}

// ---------------------------------------------------------------- export and print

QTextBrowser* TfMain::GetActiveViewer() const
{
    // A fit gives its shown viewer; a result text gives its own viewer; a table gives none.
    if (TfrmFit* fit = GetCurrentFit())
        return fit->GetActiveViewer();
    if (CurrentItem && CurrentItem->Kind == ikResText)
        return static_cast<TfrmResText*>(CurrentItem->Frame)->Viewer;
    return nullptr;
}

void TfMain::EditCopyExecute()
{
    // Copying prefers selected text in a viewer, then the table's cells, then the fit's graph.
    if (QTextBrowser* viewer = GetActiveViewer()) {
        viewer->copy();
    } else if (TfrmTable* table = GetCurrentTable()) {
        table->Copy();
    } else if (TfrmFit* fit = GetCurrentFit()) {
        // Other programs take the graph as an enhanced metafile; a picture goes along for the rest.
        auto* data = new QMimeData;
        std::string metafile;
        if (RenderChartMetafile(fit->State.Graph.Chart, fit->GraphView(true), fit->Chart->size(), true, metafile))
            data->setData("image/emf", QByteArray(metafile.data(), static_cast<qsizetype>(metafile.size())));
        data->setImageData(fit->RenderGraph(fit->Chart->width(), fit->Chart->height()));
        // The clipboard takes ownership of the data.
        QApplication::clipboard()->setMimeData(data);
    }
    UpdateActions();
}

void TfMain::FileExportResultsExecute()
{
    std::string html;
    if (TfrmFit* fit = GetCurrentFit())
        fit->GetResultsHtml(html);
    else if (CurrentItem && CurrentItem->Kind == ikResText)
        html = static_cast<TfrmResText*>(CurrentItem->Frame)->Html;
    else
        return;
    // The export is offered under the current item's name.
    if (fDataModule && !fDataModule->ExportHtml(html, CurrentItem ? CurrentItem->Name : std::string()))
        ShowErrorMessage(SharedTexts.ErrSaveFile, 0);
}

void TfMain::ExportChart(const TChart& chart, const TChartView& view)
{
    if (fDataModule && !fDataModule->ExportChart(chart, view))
        ShowErrorMessage(SharedTexts.ErrSaveFile, 0);
}

void TfMain::PrintChart(const TChart& chart, const TChartView& view)
{
    // Nothing prints when the printer setup is cancelled. Exceptions are swallowed.
    try {
        if (ShowPrinterSetup())
            ::PrintChart(chart, view, "");
    } catch (...) {
    }
}

void TfMain::FilePrintResultsExecute()
{
    QTextBrowser* viewer = GetActiveViewer();
    if (!viewer || !ShowPrinterSetup())
        return;
    // A fit prints its pages in their export form, which carries the details of every
    // distribution; the screen form shows them one at a time.
    std::string html;
    if (TfrmFit* fit = GetCurrentFit())
        fit->GetResultsHtml(html);
    // Without export HTML, which is the case for result texts, the viewer's own document is
    // printed.
    if (html.empty())
        PrintReportDocument(*viewer);
    else
        PrintReportHtml(html, *viewer);
}

void TfMain::OpenWebAddress(const std::string& address)
{
    OpenWebText(address, [this](const std::string& topic) { OpenHelpPage(topic); });
}

// ---------------------------------------------------------------- analyses

bool TfMain::CollectSample(TData& sample)
{
    if (!HasTableWithData()) {
        ShowInfoMessage(LangText("Common", "ERR_SPEC_DATA"), 0);
        return false;
    }
    if (!fInputData)
        return false;
    // SetTables has to come before PresetTable, which searches the tree that SetTables builds.
    fInputData->SetTables(GetTableList(true));
    TfrmTable* preset = nullptr;
    // The preset is the current table if it has data; otherwise it is the table node selected in
    // the tree, if that table has data.
    if (TfrmTable* table = GetCurrentTable(); table && table->HasData())
        preset = table;
    else if (QTreeWidgetItem* node = treeProj->currentItem(); IsUnderTables(node))
        if (TAppFrame* item = ItemOfNode(node); item && static_cast<TfrmTable*>(item->Frame)->HasData())
            preset = static_cast<TfrmTable*>(item->Frame);
    if (preset)
        fInputData->PresetTable(preset);
    if (fInputData->exec() != QDialog::Accepted)
        return false;
    if (!fInputData->SampleTable())
        return false;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    const bool selected = fInputData->SelectedRowsOnly();
    int leftOut = 0;
    // The same counter is passed to both column reads.
    const TColumnCells values =
        fInputData->SampleTable()->ReadColumnCells(fInputData->SampleColumn(), selected, &leftOut);
    TColumnCells weights;
    const bool weighted = fInputData->Weighted() && fInputData->WeightTable();
    if (weighted)
        weights = fInputData->WeightTable()->ReadColumnCells(fInputData->WeightColumn(), selected, &leftOut);
    // Weights pair with values row by row when both come from one table, and in order otherwise.
    const TWeightPairing pairing = fInputData->WeightTable() == fInputData->SampleTable() ? TWeightPairing::ByRow
                                                                                         : TWeightPairing::ByOrder;
    const TSampleOutcome outcome = BuildSample(sample, fInputData->Continuous() ? dtContinuous : dtDiscrete, weighted,
                                               values, weighted ? &weights : nullptr, pairing);
    QApplication::restoreOverrideCursor();
    // A failure key means no sample could be built; its text is shown and nothing runs.
    if (const char* key = SampleFailureKey(outcome.Failure)) {
        ShowInfoMessage(LangText("Common", key), 0);
        return false;
    }
    // What was left out is said in one message, so that a fit on part of the cells never
    // looks like a fit on all of them.
    std::string leftOutText;
    if (leftOut > 0)
        leftOutText = FormatLangText(LangCountText("fInputData", "CELLS_LEFT_OUT", leftOut), "", {outcome.UsedValues, leftOut});
    if (outcome.SkippedRows > 0)
        leftOutText += (leftOutText.empty() ? "" : "\n\n") +
                       FormatText(LangCountText("fInputData", "ROWS_SKIPPED", outcome.SkippedRows), std::to_string(outcome.SkippedRows));
    if (!leftOutText.empty())
        ShowInfoMessage(leftOutText, 0);
    return true;
}

void TfMain::AnalyzeRunFitExecute()
{
    auto sample = std::make_unique<TData>();
    if (!CollectSample(*sample))
        return;
    QCoreApplication::processEvents();
    // The sample is sorted and grouped before the fit takes ownership of it.
    sample->SortAndGroup();
    TfrmFit* fit = nullptr;
    // A failed fit is reported like any other failure of a command; the item made so far stays.
    try {
        // The fit item joins the tree before fitting. If the fit throws, the item stays and only
        // the error is shown.
        fit = CreateFitItem();
        fit->Item->SetName(UniqueChildName(ChildNames(ResultsRoot), "Fit"));
        fit->FitSample(std::move(sample));
    } catch (const std::exception& e) {
        ShowErrorMessage(e.what(), 0);
        UpdateActions();
        return;
    }
    WithoutRedraw([this, fit] {
        fit->ShowInWindow();
        if (isEnabled() && isVisible())
            setFocus();
        SetSaved(false);
    });
    UpdateActions();
}

void TfMain::AnalyzeDescriptiveExecute()
{
    TData sample;
    if (!CollectSample(sample))
        return;
    WithoutRedraw([this, &sample] {
        // The sample is local, so the report is built inside this call from the sorted, grouped
        // values.
        sample.SortAndGroup();
        TfrmResText* text = CreateResTextItem();
        text->Item->SetName(UniqueChildName(ChildNames(ResultsRoot), "Stat"));
        text->BuildReport(sample);
        text->ShowInWindow();
        SetSaved(false);
    });
    UpdateActions();
}

// ---------------------------------------------------------------- commands

void TfMain::ToolsDistViewExecute()
{
    if (fGraphOpt) {
        // Graph settings are reloaded and applied to the viewer each time before it opens.
        fGraphOpt->LoadSettings();
        if (fDistView)
            fGraphOpt->ApplyToDistView(*fDistView);
    }
    if (fDistView)
        fDistView->ShowModal();
}

void TfMain::OptionsGeneralExecute()
{
    // Options take effect only when the dialog is accepted.
    if (fGeneralOpt && fGeneralOpt->ShowModal() == QDialog::Accepted)
        fGeneralOpt->Options().Apply();
}

void TfMain::OptionsFittingExecute()
{
    if (fFitOpt)
        fFitOpt->ShowDialog();
}

// ---------------------------------------------------------------- language

void TfMain::ApplyLanguage()
{
    // The fit texts are reloaded first; texts built later in this function may rely on them.
    ReloadFitTexts();
    QFont font = pProjHeader->font();
    font.setBold(LangDef.GetBoldStyle().Bold);
    pProjHeader->setFont(font);

    LoadSharedTexts();

    const std::pair<QMenu*, const char*> menus[] = {
        {miFile, "FILE"},       {miEdit, "EDIT"},       {miView, "VIEW"},     {miHelp, "HELP"},
        {miGraphType, "GRAPH_TYPE"}, {miAnalyze, "ANALYZE"}, {miOptions, "OPTIONS"}, {miWindow, "WIN"},
        {miTools, "TOOLS"}};
    for (const auto& [menu, key] : menus)
        menu->setTitle(Q(LangText("Common", key)));

    RetranslateActions(Actions);

    // The filter entries are joined with "|"; the file dialogs turn them into Qt filters.
    OpenFilter = MakeFilterEntry(LangText("Dialogs", "FTYPE_QVP"), "*.qvp") + "|" +
                 MakeFilterEntry(LangText("Dialogs", "FTYPE_DAT"), "*.txt; *.csv") + "|" +
                 MakeFilterEntry(LangText("Dialogs", "FTYPE_XLS"), "*.xls") + "|" +
                 MakeFilterEntry(LangText("Dialogs", "FTYPE_ALL"), "*.*");
    SaveFilter = MakeFilterEntry(LangText("Dialogs", "FTYPE_QVP"), "*.qvp") + "|" +
                 MakeFilterEntry(LangText("Dialogs", "FTYPE_ALL"), "*.*");
    pProjHeader->setText(Q(LangText("Common", "PROJ_TREE")));
    treeProj->setStatusTip(Q(LangText("fMain_Tree", "HINT")));
    miViewLanguage->setTitle(Q(LangText("Common", "LANGUAGE")));
    ReloadSharedImages(Actions);
    UpdateActions();
    AssignAccessKeys(*this);
}

void TfMain::SwitchLanguage(int index)
{
    // Choosing the language already in use does nothing.
    if (index == LangDef.GetLanguageIndex())
        return;
    setUpdatesEnabled(false);
    // Updates stay off during the switch, and any exception is swallowed so they always come back
    // on.
    try {
        LangDef.SetLanguage(index);
        if (index >= 0 && index < static_cast<int>(miLang.size()))
            miLang[index]->setChecked(true);
        ApplyLanguage();
        // A project without a file carries the untitled name, which is a text of the language.
        if (State.FileName.empty())
            State.ProjectName = LangText("Common", "UNTITLED");
        UpdateCaption();
        TablesRoot->setText(0, Q(LangText("fMain_Tree", "TABLES")));
        ResultsRoot->setText(0, Q(LangText("fMain_Tree", "RESULTS")));
        // Every item, including those in a project being shown, translates its own texts.
        for (TAppFrame* item : Items())
            item->Translate();
        if (fRand)
            fRand->ApplyLanguage();
        if (fAbout)
            fAbout->ApplyLanguage();
        if (fProgr)
            fProgr->ApplyLanguage();
        if (fFitOpt)
            fFitOpt->ApplyLanguage();
        if (fGraphOpt)
            fGraphOpt->ApplyLanguage();
        if (fDistProp)
            fDistProp->ApplyLanguage();
        if (fDistView)
            fDistView->ApplyLanguage();
        if (fDistGal)
            fDistGal->ApplyLanguage(true);
        if (fInputData)
            fInputData->ApplyLanguage();
        if (fGeneralOpt)
            fGeneralOpt->ApplyLanguage();
        if (fDistDetails)
            fDistDetails->ApplyLanguage();
    } catch (...) {
    }
    setUpdatesEnabled(true);
    update();
}
