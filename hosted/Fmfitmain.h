// The add-ins' "Fitting Results" window: one fit results frame in a free-standing window with
// its own menu, tool bar and hint pane, for hosts that have no main window of the program.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <QMainWindow>

#include "hosted/FitMain.h"
#include "hosted/MenuAction.h"
#include "results/FitWindows.h"

class QAction;
class QLabel;
class QTextBrowser;
class TData;
class TfDistDetails;
class TFitOptionsModel;
class TfrmFit;
class TGraphOptionsModel;

// What the window uses of the host's forms: the windows and option models it hands its frame,
// and the details window that follows the fit's selection. Any may be null.
struct TFitMainForms {
    TFitWindows Windows;
    const TFitOptionsModel* FitOptions = nullptr;
    TGraphOptionsModel* GraphOptions = nullptr;
    TfDistDetails* Details = nullptr;
};

// The forms that the host created at its start (forms/Forms.h).
TFitMainForms HostForms();

class TfFitMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfFitMain(const TFitMainForms& forms, QWidget* owner = nullptr);
    ~TfFitMain() override;

    // Sorts and groups the sample, which the frame takes, fits the families chosen in the
    // fitting options with the frame's progress, computes the goodness of fit and shows the
    // window; with Modal set it returns once the window has closed (and is gone).
    void FitAndShow(std::unique_ptr<TData> sample);
    // The long part of a hint ("tooltip|status") in the hint pane.
    void DisplayHint(const QString& hint);
    void LoadPlacement();
    void SavePlacement();
    // The texts of the current language, the fit frame's pages and menus with the window's own.
    void ApplyLanguage();

    std::function<void(const std::string&)> OnHelpPage;
    // Prints the frame's graph.
    std::function<void()> OnPrintChart;
    // Called with the HTML of the result pages.
    std::function<void(const std::string&)> OnExportReport;
    // Called with the result page shown.
    std::function<void(QTextBrowser*)> OnPrintReport;
    // Called as the window goes, to bring the spreadsheet's window to the front.
    std::function<void()> OnBringHostForward;
    // Shown modally: FitAndShow returns when the window closes.
    bool Modal = false;

    TfrmFit* frmFit;
    QLabel* paneHint;
    // Shows Num Lock: the key's text, greyed while it is off.
    QLabel* paneKeyStatus;
    QAction *FileExport, *FilePrint, *FileExportGraph, *FileExportResults, *FilePrintGraph, *FilePrintResults,
        *FileClose, *EditCopy, *EditSelectAll, *GraphOptions, *ViewZoomIn, *ViewZoomOut, *ViewZoomActual, *HelpShow;
    // PDF, CDF, Surv, Haz, CHaz, PP, QQ, Dif.
    std::array<QAction*, FitMainGraphTypes> GraphTypes{};

    // Runs the update handlers of the actions, as the window does before its menus open.
    void ActionListUpdate();
    void GraphTypePDFUpdate();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void ActionListExecute(QAction* action);
    void FileExportExecute();
    void FilePrintExecute();
    // The frame's details switch follows the one that all fit windows share.
    void FollowDetailsSetting();
    void UpdateKeyStatus();

    TfDistDetails* Details;
    TFitMainTexts Texts;
    TWindowActions Actions;
};

// The window of the current fit; null when none exists.
extern TfFitMain* fFitMain;
