/*
 * Builds and runs the general-options dialog, whose combo box and spin box hold the export column
 * delimiter and the output precision. Options() turns the two controls into a TGeneralOptions
 * value, which SaveSettings stores and which LoadSettings and ShowOptions fill back from the
 * stored copy under KeyGeneral. The constructor sets the language texts before loading, because
 * ApplyLanguage fills the combo box that loading selects in. OK saves and accepts, while every
 * other way out goes through reject, which reloads the stored values.
 */
#include "viewer/Fmgeneralopt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "forms/AccessKeys.h"
#include "forms/Fmdatamodule.h"
#include "forms/QtText.h"
#include "services/LangDef.h"

TfGeneralOpt::TfGeneralOpt(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    grpExport = new QGroupBox(this);
    grpOutput = new QGroupBox(this);
    lColDelim = new QLabel(grpExport);
    lPrecision = new QLabel(grpOutput);
    comboDelim = new QComboBox(grpExport);
    spinPrecision = new QSpinBox(grpOutput);
    // Precision is limited to 2 to 15 digits; 5 is the value shown before LoadSettings runs.
    spinPrecision->setRange(2, 15);
    spinPrecision->setValue(5);
    auto* exportLayout = new QFormLayout(grpExport);
    exportLayout->addRow(lColDelim, comboDelim);
    auto* outputLayout = new QFormLayout(grpOutput);
    outputLayout->addRow(lPrecision, spinPrecision);
    auto* groups = new QVBoxLayout;
    groups->addWidget(grpExport);
    groups->addWidget(grpOutput);
    groups->addStretch(1);
    btnOk = new QPushButton("OK", this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnHelp = new QPushButton(this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TfGeneralOpt::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfGeneralOpt::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelpPage)
            OnHelpPage("/html/menus/options/general.html");
    });
    // This must come before LoadSettings, because the combo box has no items until ApplyLanguage
    // adds them.
    ApplyLanguage();
    LoadSettings();
}

void TfGeneralOpt::ApplyLanguage()
{
    setWindowTitle(QLangText("fGeneralOpt", "CAPTION"));
    btnHelp->setText(QLangText("Buttons", "HELP"));
    btnCancel->setText(QLangText("Buttons", "CANCEL"));
    lColDelim->setText(QLangText("fGeneralOpt", "COL_DELIM"));
    lPrecision->setText(" " + QLangText("fGeneralOpt", "PRECISION"));
    grpExport->setTitle(QLangText("fGeneralOpt", "DATA_EXP"));
    grpOutput->setTitle(QLangText("fGeneralOpt", "OUTPUT"));
    // The current choice is kept across a language change; on the first call the box is empty and
    // index 2 is chosen, which is the "SEMICOL" item.
    const int selected = comboDelim->count() ? comboDelim->currentIndex() : 2;
    comboDelim->clear();
    // The order of these keys fixes the meaning of DelimIndex, so reordering them changes which
    // delimiter a stored index selects.
    for (const char* key : {"COLON", "COMMA", "SEMICOL", "HYPHEN", "SPACE", "TAB"})
        comboDelim->addItem(QLangText("Common", key));
    comboDelim->setCurrentIndex(selected);
    AssignAccessKeys(*this);
}

char TfGeneralOpt::GetDelimiter() const
{
    // The delimiter is derived from the combo box's current choice, not from the stored settings.
    return Options().Delimiter();
}

int TfGeneralOpt::GetPrecision() const
{
    return spinPrecision->value();
}

void TfGeneralOpt::SelectDelimiter(char c)
{
    // A character that DelimiterIndex does not map gives a negative index and leaves the selection
    // as it is.
    if (const int index = DelimiterIndex(c); index >= 0)
        comboDelim->setCurrentIndex(index);
}

void TfGeneralOpt::SetPrecision(int precision)
{
    spinPrecision->setValue(precision);
}

TGeneralOptions TfGeneralOpt::Options() const
{
    TGeneralOptions options;
    // currentIndex is -1 when nothing is selected, which is stored as index 0.
    options.DelimIndex = std::max(comboDelim->currentIndex(), 0);
    options.SetPrecision(spinPrecision->value());
    return options;
}

void TfGeneralOpt::ShowOptions(const TGeneralOptions& options)
{
    comboDelim->setCurrentIndex(options.DelimIndex);
    spinPrecision->setValue(options.Precision);
}

void TfGeneralOpt::LoadSettings()
{
    // Load starts from the values the controls show now and reads the stored settings under
    // KeyGeneral into that value.
    TGeneralOptions options = Options();
    options.Load(KeyGeneral);
    ShowOptions(options);
}

void TfGeneralOpt::SaveSettings()
{
    Options().Save(KeyGeneral);
}

void TfGeneralOpt::btnOkClick()
{
    SaveSettings();
    accept();
}

void TfGeneralOpt::btnCancelClick()
{
    reject();
}

// The Cancel button also ends here, so the controls are always put back to the stored values
// before the dialog closes.
void TfGeneralOpt::reject()
{
    LoadSettings();
    QDialog::reject();
}

void TfGeneralOpt::keyPressEvent(QKeyEvent* event)
{
    // F1 is consumed even when no help handler is set.
    if (event->key() == Qt::Key_F1) {
        if (OnHelpPage)
            OnHelpPage("/html/menus/options/general.html");
        return;
    }
    QDialog::keyPressEvent(event);
}
