// The graph-options dialog: titles per graph type, chart parts, fonts, series styles, histogram
// and sample looks. Edits the stored defaults, or a fit's options that the fit then applies.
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

class TfGraphOpt final : public QDialog {
    Q_OBJECT
public:
    explicit TfGraphOpt(QWidget* owner = nullptr);
    ~TfGraphOpt() override;

    void LoadSettings();
    void SaveSettings();
    // Shows the options of the fit, its graph types and the controls its sample kind has, and on
    // OK takes the choices into them; true when accepted.
    bool EditForFit(TGraphOptionsModel& options, const TFitState& fit);
    // The graph type chosen on the titles page.
    int GetGraphType();
    // Titles, line style and chart parts and fonts into the distribution viewer: the dialog's
    // choices, or the options given.
    void ApplyToDistView(TfDistView& view);
    static void ApplyToDistView(const TGraphOptionsModel& options, TfDistView& view);
    void ApplyLanguage();

    TGraphOptionsModel Model;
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
    // The graph types the fit offers; every type without a fit.
    void FillGraphTypes(const TFitState* fit);

    QLabel *lNBins, *lHist1, *lSample1, *lGraphType, *lTitle, *lXAxis, *lYAxis, *lLines, *lPoints, *lHist2,
        *lSample2, *lLegend, *lFont, *lFontSize, *lFontElem, *lFontSample, *lQuality, *lMaxPoints;
    bool Showing = false;
};
