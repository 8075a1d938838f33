/*
 * Edits the curve colour and custom title of one fitted TDist in a modal dialog. Execute loads the
 * distribution's current colour, the default colour of its distribution and its title into the
 * controls, then runs exec(). OK writes the colour and the title back through SetColor and
 * SetTitle and accepts; Cancel rejects and leaves the distribution unchanged. The colour button
 * opens the standard colour picker, the default button restores DefaultColor, and ShowColor
 * repaints the colour button after each change. Both the Help button and F1 go to OnHelpPage when
 * it is set.
 */
#include "viewer/Fmdistprop.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "fitting/Dist.h"
#include "forms/AccessKeys.h"
#include "forms/ChartView.h"
#include "forms/QtText.h"
#include "services/LangDef.h"

TfDistProp::TfDistProp(QWidget* owner) : QDialog(owner)
{
    // A title bar with system menu and close button only, with no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    grpColor = new QGroupBox(this);
    grpTitle = new QGroupBox(this);
    btnColor = new QPushButton(grpColor);
    btnColor->setMinimumSize(144, 40);
    btnDefaultColor = new QPushButton(grpColor);
    auto* colorLayout = new QVBoxLayout(grpColor);
    colorLayout->addWidget(btnColor);
    colorLayout->addWidget(btnDefaultColor);
    cbTitle = new QCheckBox(grpTitle);
    editTitle = new QLineEdit(grpTitle);
    // Custom titles are limited to 20 characters.
    editTitle->setMaxLength(20);
    auto* titleLayout = new QVBoxLayout(grpTitle);
    titleLayout->addWidget(cbTitle);
    titleLayout->addWidget(editTitle);
    btnOk = new QPushButton("OK", this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnHelp = new QPushButton(this);
    auto* groups = new QVBoxLayout;
    groups->addWidget(grpColor);
    groups->addWidget(grpTitle);
    groups->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TfDistProp::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelpPage)
            OnHelpPage("/html/analyses/fitting/dist_prop.html");
    });
    // Only a change of state emits toggled, so Execute also sets the edit's enabled state itself.
    connect(cbTitle, &QCheckBox::toggled, editTitle, &QLineEdit::setEnabled);
    connect(btnColor, &QPushButton::clicked, this, [this] {
        // getColor returns an invalid colour when the picker is cancelled, so Selected is then
        // kept.
        const QColor chosen = QColorDialog::getColor(Selected, this);
        if (chosen.isValid()) {
            Selected = chosen;
            ShowColor();
        }
    });
    connect(btnDefaultColor, &QPushButton::clicked, this, [this] {
        Selected = DefaultColor;
        ShowColor();
    });
    ApplyLanguage();
}

TfDistProp::~TfDistProp() = default;

void TfDistProp::ApplyLanguage()
{
    setWindowTitle(QLangText("fDistProp", "CAPTION"));
    btnHelp->setText(QLangText("Buttons", "HELP"));
    btnCancel->setText(QLangText("Buttons", "CANCEL"));
    cbTitle->setText(QLangText("fDistProp", "CUSTOM_TITLE"));
    grpColor->setTitle(QLangText("Common", "COLOR"));
    grpTitle->setTitle(QLangText("Common", "TITLE"));
    btnColor->setText(QLangText("Buttons", "MORE_COLORS"));
    btnDefaultColor->setText(QLangText("Buttons", "DEFAULT"));
    AssignAccessKeys(*this);
}

void TfDistProp::ShowColor()
{
    // The button shows the chosen colour itself; below lightness 128 of 255 the caption turns
    // white, so pure black gets white text and pure white gets black text.
    btnColor->setStyleSheet(QString("background-color: %1; color: %2;")
                                .arg(Selected.name(), Selected.lightness() < 128 ? "white" : "black"));
}

int TfDistProp::Execute(TDist* dist)
{
    Dist = dist;
    // Selected starts at the distribution's own colour, and DefaultColor at the colour of its
    // distribution kind, for the default button.
    Selected = QtColor(dist->Color);
    DefaultColor = QtColor(dist->Distribution().Color);
    ShowColor();
    editTitle->setText(QString::fromStdString(dist->Title));
    // An empty title means none, so the box starts checked only when a custom title exists.
    cbTitle->setChecked(!dist->Title.empty());
    editTitle->setEnabled(cbTitle->isChecked());
    return exec();
}

void TfDistProp::btnOkClick()
{
    // Without a prior Execute, Dist is null and OK only closes the dialog.
    if (Dist) {
        Dist->SetColor(ChartColor(Selected));
        // An unchecked box stores an empty title, clearing any custom one, whatever the edit still
        // holds.
        Dist->SetTitle(cbTitle->isChecked() ? editTitle->text().toStdString() : std::string());
    }
    accept();
}

void TfDistProp::keyPressEvent(QKeyEvent* event)
{
    // F1 is consumed here and opens the same page as the Help button.
    if (event->key() == Qt::Key_F1) {
        if (OnHelpPage)
            OnHelpPage("/html/analyses/fitting/dist_prop.html");
        return;
    }
    QDialog::keyPressEvent(event);
}
