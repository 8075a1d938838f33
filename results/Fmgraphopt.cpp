/*
 * Builds and drives the graph-options dialog: four tab pages of controls that mirror the
 * TGraphOptionsModel held in Model. ShowModel copies the model into the controls and TakeControls
 * copies them back, while ShowFont and TakeFont do the same for the one font that the element list
 * selects. The Showing flag is set while code fills controls, so the handlers that would read them
 * back into the model stay idle. LoadSettings and SaveSettings move the model to and from the
 * stored defaults, EditForFit edits a fit's copy of it, and ApplyToDistView pushes options into a
 * distribution viewer.
 */
#include "results/Fmgraphopt.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "forms/AccessKeys.h"
#include "forms/ChartView.h"
#include "forms/Fmdatamodule.h"
#include "forms/QtText.h"
#include "results/FitPages.h"
#include "results/OptionsDialog.h"
#include "services/LangDef.h"
#include "services/ReportHtml.h"
#include "viewer/Fmdistview.h"

namespace {

// Packs red into the low byte, green into the next byte and blue above that, the int form that
// ShowColor stores. Pure red (255, 0, 0) gives 255, and pure blue gives 255 << 16 = 16711680.
int ToColorValue(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// A band of w pixels across the picture; 0 draws nothing.
QIcon LineIcon(int w)
{
    QPixmap picture(48, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (int row = 0; row < w; ++row) {
        // Centres the band vertically: for w = 3, (12 - 3) / 2 = 4, so rows 4, 5 and 6 are drawn
        // from x 4 to 44, and w = 0 skips the loop.
        const int y = (12 - w) / 2 + row;
        painter.drawLine(4, y, 44, y);
    }
    return QIcon(picture);
}

// Draws the marker for a packed point-style value after UnpackPointStyle splits it into size and
// style; a size of 0 leaves the picture blank. Any style other than circle or diamond is drawn as
// a square of side 2 × size around the centre (12, 8).
QIcon MarkerIcon(int packed)
{
    int size = 0, style = 0;
    UnpackPointStyle(packed, size, style);
    QPixmap picture(24, 16);
    picture.fill(Qt::transparent);
    if (size > 0) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::black);
        const QPointF c(12, 8);
        if (style == psCircle) {
            painter.drawEllipse(c, size, size);
        } else if (style == psDiamond) {
            painter.drawPolygon(QPolygonF{c + QPointF(0, -size), c + QPointF(size, 0), c + QPointF(0, size),
                                          c + QPointF(-size, 0)});
        } else {
            painter.drawRect(QRectF(c.x() - size, c.y() - size, 2 * size, 2 * size));
        }
    }
    return QIcon(picture);
}

// Shows the colour as a swatch icon and keeps the int itself in the button's colorValue property,
// which ColorOf reads back; the button's text is left alone.
void ShowColor(QPushButton* button, int color)
{
    QPixmap swatch(32, 14);
    swatch.fill(QtColor(color));
    button->setIcon(QIcon(swatch));
    button->setProperty("colorValue", color);
}

int ColorOf(const QPushButton* button)
{
    return button->property("colorValue").toInt();
}

// When no item carries the value, findData gives -1 and the combo is left with no current item,
// which DataOr then answers with its fallback.
void SelectData(QComboBox* combo, int value)
{
    combo->setCurrentIndex(combo->findData(value));
}

// Falls back only when the combo has no current item, as after SelectData with an unknown value; a
// stored max-points value that is not among the listed ones reads back as the 500 that
// TakeControls passes.
int DataOr(const QComboBox* combo, int fallback)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : fallback;
}

}  // namespace

TfGraphOpt::TfGraphOpt(QWidget* owner) : QDialog(owner)
{
    setModal(true);
    pagesMain = new QTabWidget(this);
    // Captions are created empty and ApplyLanguage fills their texts, so a change of language only
    // changes text, not layout.
    const auto label = [] { return new QLabel; };

    auto* input = new QWidget;
    auto* inputForm = new QFormLayout(input);
    comboNBins = new QComboBox;
    spinNBins = new QSpinBox;
    // Bin count for the Custom choice; the spin box keeps values within 3..200.
    spinNBins->setRange(3, 200);
    auto* binsRow = new QHBoxLayout;
    binsRow->addWidget(comboNBins);
    binsRow->addWidget(spinNBins);
    // Builds a row holding a line edit and a reset button, creating both through the reference
    // parameters so that the member pointers are set before the row goes into the form.
    const auto withReset = [](QLineEdit*& edit, QToolButton*& reset) {
        edit = new QLineEdit;
        reset = new QToolButton;
        reset->setText(u8"\u21BA");
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(reset);
        return row;
    };
    lNBins = label();
    lHist1 = label();
    lSample1 = label();
    inputForm->addRow(lNBins, binsRow);
    inputForm->addRow(lHist1, withReset(editHistTitle, btnHistReset));
    inputForm->addRow(lSample1, withReset(editSampleTitle, btnSampleReset));

    auto* titles = new QWidget;
    auto* titlesForm = new QFormLayout(titles);
    comboGraphType = new QComboBox;
    // Like withReset, with a show/hide checkbox put in front; used for the graph title and the two
    // axis titles.
    const auto shown = [&withReset](QCheckBox*& toggle, QLineEdit*& edit, QToolButton*& reset) {
        toggle = new QCheckBox;
        QHBoxLayout* row = withReset(edit, reset);
        row->insertWidget(0, toggle);
        return row;
    };
    lGraphType = label();
    lTitle = label();
    lXAxis = label();
    lYAxis = label();
    titlesForm->addRow(lGraphType, comboGraphType);
    titlesForm->addRow(lTitle, shown(btnTitle, editGraphTitle, btnTitleReset));
    titlesForm->addRow(lXAxis, shown(btnXAxis, editXAxisTitle, btnXAxisReset));
    titlesForm->addRow(lYAxis, shown(btnYAxis, editYAxisTitle, btnYAxisReset));

    auto* styles = new QWidget;
    auto* stylesForm = new QFormLayout(styles);
    comboLineStyle = new QComboBox;
    comboSampleLine = new QComboBox;
    // Each width item shows a line icon of that width and carries the width as item data, which
    // SelectData and DataOr match against the model.
    for (int w = 1; w <= 5; ++w) {
        comboLineStyle->addItem(LineIcon(w), QString::number(w), w);
        comboSampleLine->addItem(LineIcon(w), QString::number(w), w);
    }
    comboHistLine = new QComboBox;
    // The histogram border may be 0, a choice shown with a blank icon.
    for (int w = 0; w <= 5; ++w)
        comboHistLine->addItem(LineIcon(w), QString::number(w), w);
    comboLineQuality = new QComboBox;
    comboMaxPoints = new QComboBox;
    comboPointStyle = new QComboBox;
    // Item data is the packed point-style value, so the marker combo carries size and style to and
    // from the model in one int.
    for (const int packed : PointStyleValues())
        comboPointStyle->addItem(MarkerIcon(packed), QString(), packed);
    comboHistColor = new QPushButton;
    comboSampleColor = new QPushButton;
    btnLegend = new QCheckBox;
    lLines = label();
    lQuality = label();
    lPoints = label();
    lMaxPoints = label();
    lHist2 = label();
    lSample2 = label();
    lLegend = label();
    auto* histRow = new QHBoxLayout;
    histRow->addWidget(comboHistLine);
    histRow->addWidget(comboHistColor);
    auto* sampleRow = new QHBoxLayout;
    sampleRow->addWidget(comboSampleLine);
    sampleRow->addWidget(comboSampleColor);
    stylesForm->addRow(lLines, comboLineStyle);
    stylesForm->addRow(lQuality, comboLineQuality);
    stylesForm->addRow(lPoints, comboPointStyle);
    stylesForm->addRow(lMaxPoints, comboMaxPoints);
    stylesForm->addRow(lHist2, histRow);
    stylesForm->addRow(lSample2, sampleRow);
    stylesForm->addRow(lLegend, btnLegend);

    auto* fonts = new QWidget;
    auto* fontsLayout = new QHBoxLayout(fonts);
    listFontElem = new QListWidget;
    auto* fontForm = new QFormLayout;
    comboFont = new QFontComboBox;
    comboFontSize = new QComboBox;
    // Editable so that any size can be typed; TakeFont keeps a typed size only within 6..30.
    comboFontSize->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30})
        comboFontSize->addItem(QString::number(size));
    btnFontBold = new QCheckBox("B");
    btnFontItalic = new QCheckBox("I");
    btnFontUnderline = new QCheckBox("U");
    btnFontColor = new QPushButton;
    auto* styleRow = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(btnFontBold), static_cast<QWidget*>(btnFontItalic),
                       static_cast<QWidget*>(btnFontUnderline), static_cast<QWidget*>(btnFontColor)})
        styleRow->addWidget(w);
    panelFontSample = new QLabel;
    panelFontSample->setMinimumHeight(40);
    panelFontSample->setAlignment(Qt::AlignCenter);
    panelFontSample->setFrameShape(QFrame::StyledPanel);
    lFont = label();
    lFontSize = label();
    lFontElem = label();
    lFontSample = label();
    fontForm->addRow(lFont, comboFont);
    fontForm->addRow(lFontSize, comboFontSize);
    fontForm->addRow(styleRow);
    fontForm->addRow(lFontSample, panelFontSample);
    auto* elemColumn = new QVBoxLayout;
    elemColumn->addWidget(lFontElem);
    elemColumn->addWidget(listFontElem);
    fontsLayout->addLayout(elemColumn);
    fontsLayout->addLayout(fontForm, 1);

    pagesMain->addTab(input, QString());
    pagesMain->addTab(titles, QString());
    pagesMain->addTab(styles, QString());
    pagesMain->addTab(fonts, QString());

    // The shared layout returns the dialog's four buttons, kept here so the handlers below can
    // connect to them.
    const TOptionsButtons buttons = LayOutOptionsDialog(*this, pagesMain);
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnSave = buttons.Save;
    btnHelp = buttons.Help;

    // OK takes the controls into Model before closing, so a caller that reads Model after exec
    // sees the edits; Cancel leaves Model as it was shown.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        TakeControls();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Stores the current choices as defaults without closing the dialog.
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveSettings(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelpPage)
            OnHelpPage("/html/menus/options/graph.html");
    });
    // The custom count can be edited only while the bins combo itself is enabled and set to its
    // second entry; EditForFit disables the combo for samples that are not continuous.
    connect(comboNBins, &QComboBox::currentIndexChanged, this,
            [this](int index) { spinNBins->setEnabled(comboNBins->isEnabled() && index != 0); });
    // Switching the graph type first saves the titles of the type that was open: TakeControls
    // writes the edits under the old Model.GraphType before it reads the new type from the combo,
    // and ShowTitles then loads the new type's titles. The handler is skipped while Showing, when
    // FillGraphTypes or ShowModel change the index from code.
    connect(comboGraphType, &QComboBox::currentIndexChanged, this, [this] {
        if (Showing)
            return;
        TakeControls();
        Model.GraphType = GetGraphType();
        ShowTitles();
    });
    // Any of the three toggles re-evaluates all three edits, enabling each edit only while its
    // title is shown.
    for (QCheckBox* toggle : {btnTitle, btnXAxis, btnYAxis})
        connect(toggle, &QCheckBox::toggled, this, [this] {
            editGraphTitle->setEnabled(btnTitle->isChecked());
            editXAxisTitle->setEnabled(btnXAxis->isChecked());
            editYAxisTitle->setEnabled(btnYAxis->isChecked());
        });
    connect(btnHistReset, &QToolButton::clicked, this, [this] { editHistTitle->setText(Q(FitPageTexts.Histogram)); });
    connect(btnSampleReset, &QToolButton::clicked, this, [this] { editSampleTitle->setText(Q(FitPageTexts.Sample)); });
    // Resetting also turns the title on and takes the graph type's displayed name as its text.
    connect(btnTitleReset, &QToolButton::clicked, this, [this] {
        btnTitle->setChecked(true);
        editGraphTitle->setText(comboGraphType->currentText());
    });
    // Reset axis titles come from the per-type defaults indexed by Model.GraphType, which the
    // graph-type handler keeps equal to the type shown.
    connect(btnXAxisReset, &QToolButton::clicked, this, [this] {
        btnXAxis->setChecked(true);
        editXAxisTitle->setText(Q(AxisTitlesX[Model.GraphType]));
    });
    connect(btnYAxisReset, &QToolButton::clicked, this, [this] {
        btnYAxis->setChecked(true);
        editYAxisTitle->setText(Q(AxisTitlesY[Model.GraphType]));
    });
    for (QPushButton* picker : {comboHistColor, comboSampleColor, btnFontColor})
        connect(picker, &QPushButton::clicked, this, [this, picker] {
            // The picker opens on the button's colour; a cancelled dialog gives an invalid colour
            // and changes nothing. The histogram and sample colours wait in their buttons until
            // TakeControls, while the font colour goes into the model at once through TakeFont.
            const QColor chosen = QColorDialog::getColor(QtColor(ColorOf(picker)), this);
            if (!chosen.isValid())
                return;
            ShowColor(picker, ToColorValue(chosen));
            if (picker == btnFontColor)
                TakeFont();
        });
    // Picking another element shows its font; font edits are written to whichever element is
    // selected.
    connect(listFontElem, &QListWidget::currentRowChanged, this, [this] { ShowFont(); });
    connect(comboFont, &QFontComboBox::currentFontChanged, this, [this] { TakeFont(); });
    connect(comboFontSize, &QComboBox::currentTextChanged, this, [this] { TakeFont(); });
    for (QCheckBox* style : {btnFontBold, btnFontItalic, btnFontUnderline})
        connect(style, &QCheckBox::toggled, this, [this] { TakeFont(); });

    // ApplyLanguage fills the language-dependent combos (quality, max points, bins) before
    // LoadSettings selects the model's values in them; in the other order there would be no items
    // to select.
    ApplyLanguage();
    LoadSettings();
}

TfGraphOpt::~TfGraphOpt() = default;

void TfGraphOpt::LoadSettings()
{
    // Every graph type is listed before ShowModel, whose findText needs the model's type to be in
    // the combo.
    Model.LoadSettings();
    FillGraphTypes(nullptr);
    ShowModel();
}

void TfGraphOpt::SaveSettings()
{
    // The controls go into Model first, so what is stored is what the dialog shows.
    TakeControls();
    Model.SaveSettings();
}

bool TfGraphOpt::EditForFit(TGraphOptionsModel& options, const TFitState& fit)
{
    // The dialog works on a copy; options changes only when the dialog is accepted.
    Model = options;
    const bool continuous = fit.GetDataType() == dtContinuous;
    // Histogram and bin controls apply only to continuous samples; for other samples they are
    // disabled but still shown, and TakeControls still reads them.
    for (QWidget* w : {static_cast<QWidget*>(lNBins), static_cast<QWidget*>(comboNBins),
                       static_cast<QWidget*>(spinNBins), static_cast<QWidget*>(lHist1),
                       static_cast<QWidget*>(lHist2), static_cast<QWidget*>(btnHistReset),
                       static_cast<QWidget*>(editHistTitle), static_cast<QWidget*>(comboHistColor),
                       static_cast<QWidget*>(comboHistLine)})
        w->setEnabled(continuous);
    // Only the types that the fit offers are listed; a Model.GraphType not among them is not found
    // by ShowModel's findText, and the combo shows no type.
    FillGraphTypes(&fit);
    ShowModel();
    // The dialog opens on the first font element and the first page each time.
    listFontElem->setCurrentRow(0);
    pagesMain->setCurrentIndex(0);
    if (exec() != QDialog::Accepted)
        return false;
    // Also when accepted other than by OK.
    TakeControls();
    options = Model;
    return true;
}

void TfGraphOpt::ApplyToDistView(TfDistView& view)
{
    TakeControls();
    ApplyToDistView(Model, view);
}

void TfGraphOpt::ApplyToDistView(const TGraphOptionsModel& options, TfDistView& view)
{
    // Titles is indexed by part, then by graph type: row 0 holds the graph titles, row 1 the X
    // axis titles and row 2 the Y axis titles.
    for (int t = 0; t < GraphTypeCount; ++t) {
        // The viewer hides a title that is empty.
        view.Titles[0][t] = options.Style.TitleVisible ? options.GetGraphTitle(t) : std::string();
        view.Titles[1][t] = options.GetXAxisTitle(t);
        view.Titles[2][t] = options.GetYAxisTitle(t);
    }
    view.LineWidth = options.Style.Series.LineWidth;
    view.LineQuality = options.Style.Series.LineQuality;
    QCustomPlot& chart = *view.Chart;
    chart.xAxis->setVisible(options.Style.XAxisVisible);
    chart.yAxis->setVisible(options.Style.YAxisVisible);
    chart.legend->setVisible(options.Style.LegendVisible);
    // The chart title is the plot layout's element at row 0, column 0 when there is one. Font 0 is
    // the title, 1 the axis labels, 2 the tick numbers and 3 the legend, the same order as the
    // dialog's font element list.
    if (auto* title = qobject_cast<QCPTextElement*>(chart.plotLayout()->element(0, 0)))
        title->setFont(QtFont(options.Style.Fonts[0]));
    for (QCPAxis* axis : {chart.xAxis, chart.yAxis}) {
        axis->setLabelFont(QtFont(options.Style.Fonts[1]));
        axis->setTickLabelFont(QtFont(options.Style.Fonts[2]));
    }
    chart.legend->setFont(QtFont(options.Style.Fonts[3]));
    // Runs after the titles are set, so the viewer shows the new ones.
    view.UpdateTitles();
}

int TfGraphOpt::GetGraphType()
{
    // Matches the shown name against the type names that the combo was filled with; an empty combo
    // or a name with no match gives type 0.
    const std::string name = comboGraphType->currentText().toStdString();
    for (int t = 0; t < GraphTypeCount; ++t)
        if (GraphTypeNames[t] == name)
            return t;
    return 0;
}

void TfGraphOpt::FillGraphTypes(const TFitState* fit)
{
    // Refilling the combo fires index changes; Showing keeps the graph-type handler from taking
    // half-filled controls into the model.
    Showing = true;
    comboGraphType->clear();
    for (int t = 0; t < GraphTypeCount; ++t)
        if (!fit || fit->GraphTypeAvailable(t))
            comboGraphType->addItem(Q(GraphTypeNames[t]));
    Showing = false;
}

void TfGraphOpt::ShowModel()
{
    Showing = true;
    // Entry 0 of the bins combo is Auto and entry 1 is Custom, the order in which ApplyLanguage
    // adds them.
    comboNBins->setCurrentIndex(Model.Style.BinsAuto ? 0 : 1);
    spinNBins->setValue(Model.Style.BinCount);
    spinNBins->setEnabled(comboNBins->isEnabled() && !Model.Style.BinsAuto);
    editHistTitle->setText(Q(Model.Style.HistTitle));
    editSampleTitle->setText(Q(Model.Style.SampleTitle));
    comboGraphType->setCurrentIndex(comboGraphType->findText(Q(GraphTypeNames[Model.GraphType])));
    btnTitle->setChecked(Model.Style.TitleVisible);
    btnXAxis->setChecked(Model.Style.XAxisVisible);
    btnYAxis->setChecked(Model.Style.YAxisVisible);
    btnLegend->setChecked(Model.Style.LegendVisible);
    SelectData(comboLineStyle, Model.Style.Series.LineWidth);
    SelectData(comboLineQuality, Model.Style.Series.LineQuality);
    SelectData(comboMaxPoints, Model.Style.Series.MaxPoints);
    const TSeriesStyle& series = Model.Style.Series;
    // A point size of 0 is looked up as data 0, whatever its style; any other size is looked up as
    // the packed size and style.
    SelectData(comboPointStyle, series.PointSize == 0 ? 0 : PackPointStyle(series.PointSize, series.PointStyle));
    SelectData(comboHistLine, Model.Style.HistBorderWidth);
    SelectData(comboSampleLine, Model.Style.SampleLineWidth);
    ShowColor(comboHistColor, Model.Style.HistColor);
    ShowColor(comboSampleColor, Model.Style.SampleColor);
    // Cleared before ShowTitles and ShowFont, because ShowFont sets and clears the flag itself.
    Showing = false;
    ShowTitles();
    ShowFont();
}

void TfGraphOpt::ShowTitles()
{
    // Titles are kept per graph type and the edits show those of Model.GraphType; each edit's
    // enabled state follows its show/hide toggle, which is already set.
    const int t = Model.GraphType;
    editGraphTitle->setText(Q(Model.Style.GraphTitle[t]));
    editXAxisTitle->setText(Q(Model.Style.XAxisTitle[t]));
    editYAxisTitle->setText(Q(Model.Style.YAxisTitle[t]));
    editGraphTitle->setEnabled(btnTitle->isChecked());
    editXAxisTitle->setEnabled(btnXAxis->isChecked());
    editYAxisTitle->setEnabled(btnYAxis->isChecked());
}

void TfGraphOpt::TakeControls()
{
    Model.Style.BinsAuto = comboNBins->currentIndex() == 0;
    Model.SetBinCount(spinNBins->value());
    Model.Style.HistTitle = editHistTitle->text().toStdString();
    Model.Style.SampleTitle = editSampleTitle->text().toStdString();
    // The titles go under the type they were shown for, before Model.GraphType is updated from the
    // combo; swapping these steps would file the edits under the newly chosen type.
    const int t = Model.GraphType;
    Model.Style.GraphTitle[t] = editGraphTitle->text().toStdString();
    Model.Style.XAxisTitle[t] = editXAxisTitle->text().toStdString();
    Model.Style.YAxisTitle[t] = editYAxisTitle->text().toStdString();
    Model.GraphType = GetGraphType();
    Model.Style.TitleVisible = btnTitle->isChecked();
    Model.Style.XAxisVisible = btnXAxis->isChecked();
    Model.Style.YAxisVisible = btnYAxis->isChecked();
    Model.Style.LegendVisible = btnLegend->isChecked();
    // The fallbacks apply only when a combo has no current item; for example, a blank
    // comboLineStyle gives width 2.
    Model.Style.Series.LineWidth = DataOr(comboLineStyle, 2);
    Model.Style.Series.LineQuality = DataOr(comboLineQuality, 500);
    Model.Style.Series.MaxPoints = DataOr(comboMaxPoints, 500);
    // With no marker chosen, the point style reads as size 2, circle.
    int size = 2, style = psCircle;
    if (comboPointStyle->currentIndex() >= 0)
        UnpackPointStyle(comboPointStyle->currentData().toInt(), size, style);
    Model.Style.Series.PointSize = size;
    Model.Style.Series.PointStyle = style;
    Model.Style.HistBorderWidth = DataOr(comboHistLine, 1);
    Model.Style.SampleLineWidth = DataOr(comboSampleLine, 2);
    // Colours come from the values stored on the buttons, which the pickers and ShowModel set.
    Model.Style.HistColor = ColorOf(comboHistColor);
    Model.Style.SampleColor = ColorOf(comboSampleColor);
}

void TfGraphOpt::ShowFont()
{
    // Rows 0 to 3 are the graph title, axis titles, numbers and legend, as ApplyLanguage lists
    // them; no current row shows nothing.
    const int i = listFontElem->currentRow();
    if (i < 0 || i > 3)
        return;
    Showing = true;
    const TFontSpec& font = Model.Style.Fonts[i];
    // An empty name shows a fixed default family instead of an empty font name.
    comboFont->setCurrentFont(QFont(Q(font.Name.empty() ? "Arial" : font.Name)));
    comboFontSize->setCurrentText(QString::number(font.Size));
    btnFontBold->setChecked(font.Style.Bold);
    btnFontItalic->setChecked(font.Style.Italic);
    btnFontUnderline->setChecked(font.Style.Underline);
    ShowColor(btnFontColor, font.Color);
    Showing = false;
    panelFontSample->setFont(QtFont(font));
    QPalette palette = panelFontSample->palette();
    palette.setColor(QPalette::WindowText, QtColor(font.Color));
    panelFontSample->setPalette(palette);
    // The numbers element is previewed with digits and the other elements with letters.
    panelFontSample->setText(i == 2 ? "012345" : "AaBbCc");
}

void TfGraphOpt::TakeFont()
{
    const int i = listFontElem->currentRow();
    // Ignored while Showing, because ShowFont's own setting of the controls fires the handlers
    // that call this method.
    if (Showing || i < 0 || i > 3)
        return;
    TFontSpec& font = Model.Style.Fonts[i];
    font.Name = comboFont->currentFont().family().toStdString();
    bool ok = false;
    const int size = comboFontSize->currentText().toInt(&ok);
    // A size that is not a number or lies outside 6..30 keeps the stored size: 40 leaves it and 14
    // is taken. ShowFont at the end then puts the stored values back into the controls and
    // repaints the sample.
    if (ok && size >= 6 && size <= 30)
        font.Size = size;
    // The fourth style flag is always written as false.
    font.Style = {btnFontBold->isChecked(), btnFontItalic->isChecked(), btnFontUnderline->isChecked(), false};
    font.Color = ColorOf(btnFontColor);
    ShowFont();
}

void TfGraphOpt::keyReleaseEvent(QKeyEvent* event)
{
    // F1 opens the same help page as the Help button.
    if (event->key() == Qt::Key_F1 && OnHelpPage)
        OnHelpPage("/html/menus/options/graph.html");
    QDialog::keyReleaseEvent(event);
}

void TfGraphOpt::ApplyLanguage()
{
    // FitPageTexts, which the histogram and sample resets read, are loaded in the current language
    // first.
    LoadFitPageTexts();
    setWindowTitle(QLangText("fGraphOpt", "CAPTION"));
    pagesMain->setTabText(0, QLangText("fInputData", "CAPTION"));
    pagesMain->setTabText(1, QLangText("Common", "TITLES"));
    pagesMain->setTabText(2, QLangText("Common", "STYLES"));
    pagesMain->setTabText(3, QLangText("Common", "FONTS"));
    btnSave->setText(QLangText("Buttons", "SAVE"));
    btnHelp->setText(QLangText("Buttons", "HELP"));
    btnCancel->setText(QLangText("Buttons", "CANCEL"));
    btnSave->setToolTip(QLangText("Common", "SAVE_OPTIONS_AS_DEFAULT_H1"));
    const QString showHide = Q(LangText("Common", "SHOW") + "/" + LangText("Common", "HIDE"));
    for (QCheckBox* toggle : {btnTitle, btnXAxis, btnYAxis, btnLegend})
        toggle->setToolTip(showHide);
    for (QToolButton* reset : {btnHistReset, btnSampleReset, btnTitleReset, btnXAxisReset, btnYAxisReset})
        reset->setToolTip(QLangText("Buttons", "RESET"));
    btnFontColor->setText(Q(LangText("Common", "COLOR") + "..."));
    // Refilling the element list and the combos resets their selections (element 0, and the third
    // quality and max-points entries) until ShowModel selects the model's values.
    listFontElem->clear();
    for (const char* key : {"GRAPH_TITLE", "AXIS_TITLES", "NUMBERS", "LEGEND"})
        listFontElem->addItem(QLangText("fGraphOpt", key));
    listFontElem->setCurrentRow(0);
    comboLineQuality->clear();
    const char* qualityKeys[] = {"QUALITY_VERY_LOW", "QUALITY_LOW", "QUALITY_MEDIUM", "QUALITY_HIGH",
                                 "QUALITY_VERY_HIGH"};
    // Each quality entry shows its level followed by its value in brackets, and carries the value
    // as item data.
    for (int i = 0; i < 5; ++i)
        comboLineQuality->addItem(Q(LangText("fGraphOpt", qualityKeys[i]) + " (" + std::to_string(LineQualityValues[i]) + ")"),
                                  LineQualityValues[i]);
    comboLineQuality->setCurrentIndex(2);
    comboMaxPoints->clear();
    for (int i = 0; i < 5; ++i)
        comboMaxPoints->addItem("Max: " + QString::number(MaxPointsValues[i]), MaxPointsValues[i]);
    // The unlimited entry carries 0 as its max-points value.
    comboMaxPoints->addItem(QLangText("fGraphOpt", "MAX_POINTS_UNLIM"), 0);
    comboMaxPoints->setCurrentIndex(2);
    // A row whose drop-down names itself (quality, point limit) has no caption at all.
    const auto caption = [](QLabel* label, const std::string& text, bool blank = true) {
        // blank puts a space before the text; an empty text leaves the label empty, with no colon.
        label->setText(text.empty() ? QString() : Q((blank ? " " : "") + text + ":"));
    };
    caption(lNBins, LangText("fGraphOpt", "NBINS"));
    caption(lHist1, LangText("Stats", "HISTOGRAM"));
    caption(lHist2, LangText("Stats", "HISTOGRAM"));
    caption(lSample1, LangText("Stats", "SAMPLE"));
    caption(lSample2, LangText("Stats", "SAMPLE"));
    caption(lGraphType, LangText("Common", "GRAPH"));
    caption(lTitle, LangText("Common", "TITLE"));
    caption(lXAxis, LangText("fGraphOpt", "X_AXIS"));
    caption(lYAxis, LangText("fGraphOpt", "Y_AXIS"));
    caption(lLines, LangText("Common", "LINES"));
    caption(lPoints, LangText("Common", "POINTS"));
    caption(lLegend, LangText("fGraphOpt", "LEGEND"));
    caption(lQuality, "");
    caption(lMaxPoints, "");
    caption(lFont, LangText("Common", "FONT"), false);
    caption(lFontSize, LangText("Common", "SIZE"), false);
    caption(lFontElem, LangText("Common", "ELEMENT"), false);
    // English uses a fixed word; other languages use the translated one.
    caption(lFontSample, LangDef.GetLanguageCode() == "en" ? "Sample" : LangText("Common", "EXAMPLE"), false);
    comboNBins->clear();
    comboNBins->addItem(QLangText("Buttons", "AUTO"));
    comboNBins->addItem(QLangText("Common", "CUSTOM"));
    // Access keys are assigned last, once every caption has its final text.
    AssignAccessKeys(*this);
}
