// The graph-options dialog: titles per graph type, chart parts, fonts, series styles, histogram
// and sample looks. Filled from a fit or the stored defaults, then copied into a fit.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "results/GraphOptions.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TfDistView;
class TfrmFit;

class TfGraphOpt final : public QDialog {
    Q_OBJECT
public:
    explicit TfGraphOpt(QWidget* owner = nullptr);
    ~TfGraphOpt() override;

    void LoadSettings();
    void SaveSettings();
    void LoadFromFit(const TfrmFit& frame);
    void ApplyToFit(TfrmFit& frame);
    // The graph type chosen on the titles page.
    int GetGraphType();
    // Titles, line style and chart parts and fonts into the distribution viewer.
    void ApplyToDistView(TfDistView& view);
    void ApplyLanguage();

    TGraphOptionsModel Model;
    static TfGraphOpt* Instance;
    std::function<void(const std::string&)> OnHelpPage;

    QTabWidget* pagesMain;
    QComboBox *comboNBins, *comboGraphType, *comboLineStyle, *comboLineQuality, *comboPointStyle, *comboMaxPoints,
        *comboHistLine, *comboSampleLine, *comboFontSize;
    QSpinBox* spinNBins;
    QLineEdit *editHistTitle, *editSampleTitle, *editGraphTitle, *editXAxisTitle, *editYAxisTitle;
    QToolButton *btnHistReset, *btnSampleReset, *btnTitleReset, *btnXAxisReset, *btnYAxisReset;
    QCheckBox *btnTitle, *btnXAxis, *btnYAxis, *btnLegend, *btnFontBold, *btnFontItalic, *btnFontUnderline;
    QPushButton *comboHistColor, *comboSampleColor, *btnFontColor, *btnOk, *btnCancel, *btnSave, *btnHelp;
    QListWidget* listFontElem;
    QFontComboBox* comboFont;
    QLabel* panelFontSample;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Controls from the model and back.
    void ShowModel();
    void TakeControls();
    void ShowTitles();
    void ShowFont();
    void TakeFont();
    void FillGraphTypes(const TfrmFit* frame);

    QLabel *lNBins, *lHist1, *lSample1, *lGraphType, *lTitle, *lXAxis, *lYAxis, *lLines, *lPoints, *lHist2,
        *lSample2, *lLegend, *lFont, *lFontSize, *lFontElem, *lFontSample, *lQuality, *lMaxPoints;
    bool Showing = false;
};
