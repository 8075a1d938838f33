// The fit results frame of one fit item and its child window: the distribution list with its
// commands, the graphs, and the summary and goodness-of-fit pages.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPoint>
#include <QPointer>

#include "forms/AppFrame.h"
#include "results/FitOptions.h"
#include "results/FitState.h"
#include "results/FitWindows.h"
#include "results/GraphOptions.h"

class QAction;
class QActionGroup;
class QCustomPlot;
class QListWidget;
class QMenu;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class TProgress;
struct TChartView;

class TfrmFit final : public TItemFrame {
    Q_OBJECT
public:
    explicit TfrmFit(QWidget* owner);
    ~TfrmFit() override;

    // Handed in by whoever creates the frame: the fitting options a new fit reads, and the graph
    // options the frame applies and its options command edits. Null: none, so a new fit has no
    // families, and neither defaults nor a saved fit's graph options are applied.
    void SetOptionModels(const TFitOptionsModel* fitOptions, TGraphOptionsModel* graphOptions);
    // Handed in by whoever creates the frame: the gallery, properties, random-numbers and viewer
    // windows of the list commands and the dialog of the graph options command.
    void SetWindows(const TFitWindows& windows);

    void WriteTags(TTags& tags) const override;
    void ReadTags(std::string_view buffer, int& position) override;
    void Retranslate() override { ApplyLanguage(true); }

    // The road of a new fit from a sorted and grouped sample: the families of the fitting
    // options, fitted with progress, then the graph defaults and the goodness of fit.
    void FitSample(std::unique_ptr<TData> data);

    void CreateFitDistributions(const std::vector<std::string>& names);
    void SetData(std::unique_ptr<TData> data);
    void FitAllDistributions(TPtrVect<TDist>* list);
    void ApplyDefaultOptions();
    void ApplyGraphOptions();
    void SetGoodnessOptions();
    void ComputeGoodnessOfFit();
    void ShowGoodnessResults();
    void SetOrderBy(int order);
    void RefreshDistList(TDist* select);
    void SelectFirstDist();
    void UpdateDistDetails();
    void ApplyLanguage(bool retranslate);

    // Pages.
    void RefreshResultPages();
    void GetResultsHtml(std::string& out) const;
    QTextBrowser* GetActiveViewer() const;
    bool ResultsPageActive() const { return GetActiveViewer() != nullptr; }
    bool GraphPageActive() const { return GetActiveViewer() == nullptr; }

    // Graphs.
    int GetGraphType() const { return State.Graph.Type; }
    void SetGraphType(int type);
    void ShowGraphPage();
    bool GraphTypeAvailable(int type) const { return State.GraphTypeAvailable(type); }
    void RefreshGraph();
    void UpdateGraph();
    void ZoomIn();
    void ZoomOut();
    void ZoomActual();
    void EditGraphOptions();
    // Saves the graph as the window shows it, or with distributions selected its numbers.
    void ExportGraph();
    // Prints the graph as the window shows it once the printer set-up is confirmed.
    void PrintGraph();
    // Draws the current graph into an image of the given size, for export and tests.
    QImage RenderGraph(int width, int height);
    // How the graph is drawn: the graph options' titles, fonts and axes; the plot's current
    // ranges in place of the axes' when zoomed or when asked for the graph as shown.
    TChartView GraphView(bool shownRanges) const;

    // List commands; those with a window use the windows handed in.
    void AddDistExecute();
    void AddDistribution(TDist* chosen);
    void DelDistExecute();
    void DistDetailsExecute();
    void DistPropExecute();
    void RandExecute();
    void AssistExecute();
    // Widens the list to its longest name, within a share of the window that leaves the graph usable.
    void FitListWidth();

    // What the details window asks of the fit whose distribution it shows.
    bool HoldsDist(const TDist* dist) const;
    void ApplyBoundOptions(TDist& dist);
    void FitAlone(TDist& dist);
    void ReplaceDist(TDist* newDist, TDist* oldDist);

    TFitState State;

    QTabWidget* PageControl;
    QWidget* pageGraphs;
    QWidget* pageSummary;
    QWidget* pageGoodness;
    QSplitter* SizePanel;
    QListWidget* listDist;
    QToolButton* btnTools;
    QCustomPlot* Chart;
    QTextBrowser* SummaryViewer;
    QTextBrowser* GoodnessViewer;
    QMenu* popupDistList;
    QMenu* popupGraph;
    QMenu* popupResults;
    QMenu* miRankBy;
    QMenu* miOptions;
    QAction *OrderByName, *OrderByKS, *OrderByAD, *OrderByCS, *AddDist, *DelDist, *DistProp, *CopyDist,
        *PasteDist, *Rand, *Assist;
    // Checked while the details window follows the selection.
    QAction* DistDetails;
    QAction *miCopyGraph, *miExportGraph, *miPrintGraph, *miGraphOptions;
    QAction *miCopyResults, *miSelectAllResults, *miExportResults, *miPrintResults;

    std::function<void()> OnModified;
    std::function<bool()> OnIsLoading;
    // The major version of the project file being read.
    std::function<int()> OnFileVersion;
    TProgress* Progress = nullptr;
    // Results shared by the fits of one project being read; null otherwise.
    TGoodnessMemo* LoadingMemo = nullptr;
    // Shows the distribution in the details window, or hides the window for null; the shell
    // binds it, as the details window belongs to the program, not to the fit.
    std::function<void(TDist*)> OnShowDetails;
    // Stores the user's details switch where every fit window reads it.
    std::function<void(bool)> OnDetailsSwitched;
    // Bound in a spreadsheet host: the Random Numbers and viewer commands hand the distribution
    // to their window and have the host run its own command, which shows it.
    std::function<void()> OnRunRand;
    std::function<void()> OnRunAssist;

protected:
    QMdiSubWindow* CreateWindow() override;

private:
    void BuildActions();
    void SyncListWidget();
    void ListSelectionChanged();
    void GoodnessLinkClicked(const QUrl& url);
    void UpdateActions();
    void Modified();
    // The distribution of the list's current item; null when there is none.
    TDist* CurrentDist() const;

    bool FillingList = false;
    QActionGroup* OrderGroup;
    const TFitOptionsModel* FitOptions = nullptr;
    TGraphOptionsModel* GraphOptions = nullptr;
    // Each turns null when its window is freed: the program frees its windows before its fits.
    QPointer<TfDistGal> Gallery;
    QPointer<TfDistProp> Properties;
    QPointer<TfRand> RandomNumbers;
    QPointer<TfDistView> Viewer;
    QPointer<TfGraphOpt> GraphOptionsDialog;
};

class TfFit final : public TItemWindow {
    Q_OBJECT
public:
    explicit TfFit(TfrmFit* frame) : TItemWindow(frame) {}

protected:
    void showEvent(QShowEvent* event) override;
};
