// The distribution-details window: the parameters of the fitted distribution selected in a fit,
// to edit, fix, re-estimate or replace.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QAction;
class TDist;
class TfrmDistParams;

// What the details window asks of the fit that holds its distribution. The fit implements it;
// when the fit goes, no details window keeps pointing at it.
class TDetailsFit {
public:
    TDetailsFit() = default;
    TDetailsFit(const TDetailsFit&) = delete;
    TDetailsFit& operator=(const TDetailsFit&) = delete;

    // Whether dist is still one of the fit's distributions.
    virtual bool HoldsDist(const TDist* dist) const = 0;
    // Gives a new distribution the bound modes of the fitting options.
    virtual void ApplyBoundOptions(TDist& dist) = 0;
    // Fits dist alone to the fit's sample, with progress and cancel.
    virtual void FitAlone(TDist& dist) = 0;
    // Puts a changed (oldDist null) or replacing distribution into the fit.
    virtual void ReplaceDist(TDist* newDist, TDist* oldDist) = 0;
    // Opens the viewer with the fit's selected distribution.
    virtual void AssistExecute() = 0;

protected:
    ~TDetailsFit();
};

class TfDistDetails final : public QWidget {
    Q_OBJECT
public:
    explicit TfDistDetails(QWidget* owner = nullptr);
    ~TfDistDetails() override;

    // Shows dist of fit; neither is owned. Either null: both are kept, nothing else changes.
    void SetDist(TDist* dist, TDetailsFit* fit);
    void ApplyLanguage();
    void ApplyExecute();
    void SelectExecute();
    void FitExecute();

    std::function<void(const std::string&)> OnHelpPage;
    std::function<void(int)> OnDistHelp;
    std::function<void()> OnModified;
    // Makes window (or none) the owner that the window stays above, like the other tool windows,
    // and beside which it places itself when no position is stored. An owner that goes away
    // hands the window on first, so that the window outlives it.
    void SetMainWindow(QWidget* window);
    // The details switch that every fit window shares ("visible" in the settings). Only the user
    // turns it: closing the window, or a fit's "Show Parameters"; showing the window leaves it.
    bool VisibleSetting = true;
    TfrmDistParams* Params;
    TDist* Dist = nullptr;
    TDetailsFit* FitFrame = nullptr;
    QAction *Apply, *Select, *Fit, *Help, *Assist;

    // A fit is going away: windows showing its distributions let go of them.
    static void FitGone(const TDetailsFit* fit);

signals:
    // The user closed the window, which turned the details switch off: every "Show Parameters"
    // that shows the switch follows it.
    void SwitchedOff();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The shown distribution while its fit still holds it, else null (and both forgotten).
    TDist* LiveDist();
    void FitAndReplace(TDist& dist, TDist* oldDist);
    // The frame to place the window with: its own, now or when last shown, else the main window's.
    QMargins Frame() const;
    // The client rectangle beside the main window, as the main window is placed and framed now.
    QRect BesideMainWindow() const;

    QWidget* MainWindow = nullptr;

    std::string FixedParText, CondXText, CondPIntText;
};

// Sets a window's visibility unless it is being shown right now.
void SetFormVisible(QWidget* form, bool visible);
// The width a window needs for its whole title beside the window manager's icon and buttons.
int TitleWidth(const QWidget& window);
// Right of the main window's right edge, at its top; or, near the screen's edge, just inside it at
// insideTop, where the window, which stays above the main window, leaves the buttons of its title
// and menu bars free.
QPoint PlaceBesideMainWindow(const QRect& window, const QRect& mainWindow, int insideTop, int screenWidth);
