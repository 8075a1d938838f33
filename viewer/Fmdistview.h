// The Tessaly distribution viewer: any distribution with parameters of the user's choice in five
// graph types, with its statistics, function values, inverse and probabilities between
// delimiters.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fitting/Chart.h"

class QAction;
class QActionGroup;
class QComboBox;
class QHBoxLayout;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TDist;
class TfrmDistParams;

// A side-panel group whose caption button opens and closes its content.
class TViewerGroup final : public QWidget {
    Q_OBJECT
public:
    explicit TViewerGroup(QWidget* parent);
    void SetCaption(const QString& caption);
    void SetOpened(bool opened);
    bool Opened() const;

    QToolButton* Header;
    QWidget* Content;
};

class TfDistView final : public QDialog {
    Q_OBJECT
public:
    explicit TfDistView(QWidget* owner = nullptr);
    ~TfDistView() override;

    int ShowModal() { return exec(); }
    // Shows a distribution like dist, which the caller keeps.
    void SetDist(const TDist* dist);
    // The add-in and the engine library offer the copy buttons of the worksheet functions that
    // their host has; the desktop program has no worksheet and keeps them hidden.
    void ShowCopyButtons();
    void ApplyLanguage();
    // Shows the long part of a hint in the status line.
    void DisplayHint(const QString& hint = QString());

    void SetGraphType(int type, bool force);
    void ApplyParamsAndRefresh();
    void Recalculate();
    void UpdateControls();
    void ResetControls();
    void UpdateDelimiters();
    void UpdateFunctionValues();
    void UpdateStatistics();
    void UpdateInverse();
    void UpdateTitles();
    // Every way of closing saves the window placement.
    void done(int result) override;

    std::function<void(const std::string&)> OnHelpPage;
    std::function<void(int)> OnDistHelp;
    std::function<void(QWidget*)> OnExportChart;
    std::function<void(QWidget*)> OnPrintChart;
    // Written by the graph options.
    int LineQuality = 500;
    int LineWidth = 2;
    std::array<std::array<std::string, 8>, 3> Titles;

    TfrmDistParams* Params;
    std::unique_ptr<TDist> Dist;
    int DelimCount = 0;
    int GraphType = -1;
    bool AutoBounds = true;
    double XMin = 0.0, XMax = 0.0;

    // Controls that the tests and the graph options reach.
    QComboBox* comboDist;
    QTabWidget* pagesMain;
    QWidget *pageGraphs, *pageCalc, *pageProb;
    QCustomPlot* Chart;
    TViewerGroup *grpParam, *grpDelim, *grpBounds;
    // Says, while no delimiter is set, where the probabilities come from.
    QLabel* lProbHint;
    QLineEdit *editMin, *editMax, *editDelim1, *editDelim2, *editX, *editF;
    QLineEdit *editDom, *editICdf;
    std::array<QLineEdit*, 9> StatEdits{};
    std::array<QLineEdit*, 5> FuncEdits{};  // density, distribution, survival, hazard, cum. hazard
    std::array<QLineEdit*, 7> ProbEdits{};
    QPushButton *btnApplyParam, *btnResetParam, *btnApplyBounds, *btnAutoBounds, *btnApplyDelim, *btnSetupDelim;
    QAction *miNoDelim, *miOneDelim, *miTwoDelim;
    std::array<QAction*, 5> GraphTypeActions{};
    QAction *FileSelectDist, *FileGenRand, *FileExport, *FilePrint, *FileCopy, *FileClose, *HelpUsing, *HelpDist;
    QAction *ViewZoomIn, *ViewZoomOut, *ViewZoomActual;
    QStatusBar* sbarStandard;
    // The chart data of the distribution's series and the delimiter lines.
    TChart ChartData;
    TLineSeries gDelim;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildForm();
    QWidget* BuildSidePanel();
    void FitSidePanel();
    QWidget* BuildCalcPage();
    QWidget* BuildProbPage();
    void BuildActions();
    void CreateDistFromCombo();
    void comboDistChange();
    void BuildGraph();
    void SetAxesRange();
    void UpdateAxisIncrements();
    void DrawChart();
    void SelectDelimCount(QAction* item);
    void FileSelectDistExecute();
    void FileGenRandExecute();
    void CopyFormula(int code);
    void SavePlacement();
    void RestorePlacement();

    QWidget* SidePanel = nullptr;
    std::vector<QHBoxLayout*> ButtonRows;
    QLabel *lStatLabels[9], *lFuncLabels[5], *lDelim1, *lDelim2, *lMin, *lMax, *lX, *lF, *lICdf, *lDom;
    std::array<QLabel*, 7> ProbLabels{};
    QWidget *grpProp, *grpFunc, *grpICdf, *grpProb;
    std::array<QToolButton*, 15> CopyButtons{};
    QMenu *miFile, *miView, *miHelp, *popupDelim, *popupGraph;
    QActionGroup* GraphTypeGroup;
    QAction* miCopyGraph;
    bool FirstActivation = true;
    // Ranges that the zoom returns to.
    double AxisXLo = 0, AxisXHi = 1, AxisYLo = 0, AxisYHi = 1.1;
    std::string InvalidBoundsText, InvalidXText, ContDomText, DiscDomText, AutoOnHint, AutoOffHint, Delim1Hint,
        Delim1LeftHint;
    std::array<std::string, 3> DelimCaptions;
};

// The viewer's icon as the stand-alone program shows it.
QIcon TessalyIcon();
