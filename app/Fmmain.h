// The main window: project tree, child windows of the project's items, actions, menus and the
// language switch.
#pragma once

#include <QMainWindow>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/AppFrame.h"
#include "forms/ProjectState.h"
#include "hosted/MenuAction.h"
#include "results/FitWindows.h"

class QLabel;
class QMdiArea;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmFit;
class TfrmResText;
class TfrmTable;
class TSheet;
class TChart;
struct TChartView;
class QTextBrowser;
class TData;
class TFitOptionsModel;
class TGraphOptionsModel;
class TProgrBar;

// Image indexes of the project tree.
constexpr int ImageRoot = 10;
constexpr int ImageRootOpen = 11;
// A root shows its open image only while it is expanded and holds items.
int RootImageIndex(bool expanded, int childCount);

class TfMain final : public QMainWindow, public TItemHost {
    Q_OBJECT
public:
    explicit TfMain(QWidget* owner = nullptr);
    ~TfMain() override;

    // ---- what the dialogs and items call back
    QMdiArea* ItemArea() override;
    void SetCurrentItem(TAppFrame* item) override;
    void SetSaved(bool saved) override;
    void ChildWindowMoved() override;
    void ProjectModified() { SetSaved(false); }
    bool IsLoading() const { return State.Loading; }
    void WireCallbacks();
    // What the fit items are handed: the windows their commands open and the option models a
    // new fit reads and the graph options edit. None until the program's forms exist.
    void SetFitWindows(const TFitWindows& windows, const TFitOptionsModel* fitOptions,
                       TGraphOptionsModel* graphOptions);
    void OpenHelpPage(const std::string& page);
    void OpenDistHelp(int id);
    void SetFormsEnabled(bool enabled);

    // ---- item queries
    TAppFrame* ItemOfNode(QTreeWidgetItem* node) const;
    TAppFrame* GetCurrentItem() const { return CurrentItem; }
    int GetCurrentItemKind() const;
    TfrmTable* GetCurrentTable() const;
    TfrmFit* GetCurrentFit() const;
    bool IsUnderTables(QTreeWidgetItem* node) const;
    std::vector<TfrmTable*> GetTableList(bool onlyWithData) const;
    bool HasTableWithData() const;
    // Items in tree order: the tables, then the results.
    std::vector<TAppFrame*> Items() const;

    // ---- item operations
    TfrmTable* CreateTableItem();
    TfrmFit* CreateFitItem();
    TfrmResText* CreateResTextItem();
    TfrmTable* NewTable();
    void RenameItem(QTreeWidgetItem* node);
    void DeleteItem(QTreeWidgetItem* node, bool confirm);
    void ActivateNode(QTreeWidgetItem* node);
    void ActivateItem(TAppFrame* item);
    void CloseAllItems();
    void NewProject();
    // An import into a project that nobody changed yet replaces its empty first table.
    void ReplaceUntouchedTable();
    bool AskSaveChanges();
    void UpdateCaption();
    void UpdateItemMenus();
    void UpdateActions();
    void LoadLayout();
    void SaveLayout();

    // ---- project file
    bool WriteProjectFile(const std::string& fileName);
    bool ReadProjectFile(const std::string& fileName);
    void Save();
    void SaveAs();
    void FileOpenExecute();
    // Opens a project, or imports a workbook or a text file into tables, by the name's extension.
    void OpenFile(const std::string& name);
    // A new table item holding a copy of the sheet's cell texts; false, after a message, when the
    // copy failed part-way (the table stays, usable, with what was copied).
    bool FillTableFromSheet(const TSheet& source, const std::string& name);

    // ---- export, print and help
    QTextBrowser* GetActiveViewer() const;
    void EditCopyExecute();
    void FileExportResultsExecute();
    void FilePrintResultsExecute();
    // Exports a chart as shown; the export dialog offers no file name.
    void ExportChart(const TChart& chart, const TChartView& view);
    void PrintChart(const TChart& chart, const TChartView& view);
    // Opens a web text of the language files: a help page or a web page (OpenWebText).
    void OpenWebAddress(const std::string& address);

    // ---- analyses
    // Runs the input-data dialog and fills the sample; false when cancelled or after a message.
    bool CollectSample(TData& sample);
    void AnalyzeRunFitExecute();
    void AnalyzeDescriptiveExecute();

    // ---- commands that start-up also runs
    void ToolsDistViewExecute();
    void OptionsGeneralExecute();
    void OptionsFittingExecute();

    // ---- language
    void ApplyLanguage();
    void SwitchLanguage(int index);

    // The command line's arguments after the program name; a single one names a project.
    std::vector<std::string> Arguments;
    // First activation: layout, then the command line's project or a new project.
    void FormActivate();
    // Waits, within a bound, until the window manager has shown the window, and paints it: a
    // project read pauses the work area's painting, and one read at start-up would otherwise
    // leave it unpainted until the read ends.
    void PaintBeforeReading();

signals:
    void FirstActivated();

public:
    // Questions and file names come through these, so tests can answer them.
    std::function<TSaveAnswer(const std::string& question)> AskSaveQuestion;
    std::function<bool(const std::string& question)> AskConfirm;
    std::function<std::optional<std::string>(const std::string& caption, const std::string& prompt,
                                              const std::string& text)>
        AskText;
    std::function<std::string(const std::string& title, const std::string& proposed)> AskSaveName;
    std::function<std::string()> AskOpenName;

    TProjectState State;
    // Reading or closing a project shows an item at most this often (a fit read always shows).
    std::chrono::steady_clock::duration ItemProgressInterval = std::chrono::milliseconds(100);
    QTreeWidgetItem* TablesRoot = nullptr;
    QTreeWidgetItem* ResultsRoot = nullptr;
    QTreeWidgetItem* CurrentNode = nullptr;

    // Controls
    QTreeWidget* treeProj;
    QWidget* pProj;
    QLabel* pProjHeader;
    QSplitter* Splitter;
    QMdiArea* mdiArea;
    QToolBar* tbarStandard;
    QStatusBar* sbarStandard;
    QLabel* paneHint;
    QMenu* popupTree;

    // Menus
    QMenu* miFile;
    QMenu* miEdit;
    QMenu* miView;
    QMenu* miGraphType;
    QMenu* miAnalyze;
    QMenu* miOptions;
    QMenu* miTools;
    QMenu* miWindow;
    QMenu* miHelp;
    QMenu* miViewLanguage;
    std::vector<QAction*> miLang;
    QAction* ProjectTree1;
    QAction* miOptionsGraph;

    // Actions
    QAction* FileNewProject;
    QAction* FileNewTable;
    QAction* FileOpen;
    QAction* FileSave;
    QAction* FileSaveAs;
    QAction* FileExport;
    QAction* FileExportGraph;
    QAction* FileExportResults;
    QAction* FilePrint;
    QAction* FilePrintGraph;
    QAction* FilePrintResults;
    QAction* FileExit;
    QAction* EditUndo;
    QAction* EditRedo;
    QAction* EditCut;
    QAction* EditCopy;
    QAction* EditPaste;
    QAction* EditSelectAll;
    QAction* EditInsertRow;
    QAction* EditDeleteRow;
    QAction* EditRename;
    QAction* EditDelete;
    QAction* EditRenamePopup;
    QAction* EditDeletePopup;
    QAction* ViewProjectTree;
    QAction* ViewHideTree;
    QAction* ViewCollapseTree;
    QAction* ViewExpandTree;
    QAction* ViewGoto;
    QAction* ViewToolbar;
    QAction* ViewStatusBar;
    QAction* ViewZoomIn;
    QAction* ViewZoomOut;
    QAction* ViewZoomActual;
    std::vector<QAction*> GraphTypeActions;
    QAction* AnalyzeRunFit;
    QAction* AnalyzeDescriptive;
    QAction* OptionsFitting;
    QAction* OptionsGraph;
    QAction* OptionsGeneral;
    QAction* ToolsDistView;
    QAction* ToolsGenRand;
    QAction* WindowCascade;
    QAction* WindowHTile;
    QAction* WindowVTile;
    QAction* WindowMinAll;
    QAction* WindowArrange;
    QAction* HelpContents;
    QAction* HelpLicense;
    QAction* HelpVisitWeb;
    QAction* HelpSupport;
    QAction* HelpAbout;

    // File-type lists of the open and save dialogs, "description|mask" pairs.
    std::string OpenFilter;
    std::string SaveFilter;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateControls();
    void CreateLanguageMenu();
    void AddItemNode(QTreeWidgetItem* root, TAppFrame* item);
    // Puts the nodes made while a project was read into the tree, the last one current.
    void AttachPendingNodes();
    template <class TFrame, class TItem>
    TFrame* CreateItem(QTreeWidgetItem* root);
    std::vector<std::string> ChildNames(QTreeWidgetItem* root) const;
    void UpdateRootImages();
    void ToggleProjectTree();
    // Windows stacked one above the other (vertical) or side by side (horizontal).
    void TileWindows(Qt::Orientation stacking);
    // Lines the icons of the minimised child windows up along the bottom of the child area.
    void ArrangeIcons();
    // Runs work with the window's redrawing off, swallowing exceptions, and redraws once.
    void WithoutRedraw(const std::function<void()>& work);
    void ReportError(const char* key) const;
    // Shows the status part of a hint in the status line.
    void ShowHint(const QString& hint);

    // The progress object created with the window, which GlobalProgress names until it closes.
    void DeleteProgress();

    // The actions made from the action table, which the action members above name one by one.
    TWindowActions Actions;
    TAppFrame* CurrentItem = nullptr;
    // Handed to each fit item.
    TFitWindows FitWindows;
    const TFitOptionsModel* FitOptions = nullptr;
    TGraphOptionsModel* GraphOptions = nullptr;
    // The commands that the File menu's general export and print stand in for now.
    QAction* ExportTarget = nullptr;
    QAction* PrintTarget = nullptr;
    TProgrBar* OwnProgress = nullptr;
    QTimer* ActionsTimer = nullptr;
    // Nodes of the items read so far from a project file, with their roots, in reading order.
    std::vector<std::pair<QTreeWidgetItem*, QTreeWidgetItem*>> PendingNodes;
};

extern TfMain* fMain;
