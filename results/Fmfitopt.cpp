/*
 * Runs the modal fitting-options dialog: which distribution families to fit, the lower and upper
 * bound choices, the estimation settings and the goodness-of-fit tests. Every control mirrors a
 * field of Model. ShowModel writes the model into the controls, and TakeControls reads the
 * controls back. ShowDialog snapshots the model under TmpSuffix before running, and reject
 * restores that snapshot. OK and Save first validate through the model's CheckBounds and then
 * CheckEstimation. Any toggle of a bound radio runs UpdateBoundControls, which refreshes the
 * enabled families and the applicable-group labels.
 */
#include "results/Fmfitopt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "forms/AccessKeys.h"
#include "forms/QtText.h"
#include "results/OptionsDialog.h"
#include "services/LangDef.h"
#include "services/Shell.h"

namespace {

// Settings suffix for the snapshot that ShowDialog saves and reject loads. It is kept apart from
// the "" settings that the constructor loads and Save writes.
constexpr char TmpSuffix[] = "\\tmp";

// Group headers show their group's name in the current language; families keep the catalogue's.
std::string HeaderCaption(const std::string& header)
{
    // Only these four headers are translated. Any other header loses its first two characters, so
    // a header "//Foo" would show as "Foo".
    static const std::pair<const char*, const char*> Keys[] = {
        {"//Bounded", "BOUNDED"}, {"//Unbounded", "UNBOUNDED"}, {"//Non-Negative", "NON_NEG"}, {"//Advanced", "ADVANCED"}};
    for (const auto& [text, key] : Keys)
        if (header == text)
            return LangText("Common", key);
    return header.substr(2);
}

// Rebuilds the list from scratch, one row per item in the same order. ReadList and
// UpdateBoundControls depend on row i matching item i.
void FillList(QListWidget& list, const std::vector<TFamilyItem>& items)
{
    list.clear();
    for (const TFamilyItem& family : items) {
        auto* item = new QListWidgetItem(Q(family.Header ? HeaderCaption(family.Text) : family.Text), &list);
        if (family.Header) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            // Headers are enabled but not checkable or selectable, so they act as coloured
            // separators.
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(list.palette().highlight());
            item->setForeground(list.palette().highlightedText());
            continue;
        }
        // A disabled family keeps its check state but cannot be toggled by the user.
        item->setFlags(Qt::ItemIsUserCheckable | (family.Enabled ? Qt::ItemIsEnabled : Qt::NoItemFlags));
        item->setCheckState(family.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Copies check states back by row index, up to the shorter of the two. Headers and each item's
// Enabled flag are left untouched.
void ReadList(const QListWidget& list, std::vector<TFamilyItem>& items)
{
    for (int i = 0; i < list.count() && i < static_cast<int>(items.size()); ++i)
        if (!items[i].Header)
            items[i].Checked = list.item(i)->checkState() == Qt::Checked;
}

}  // namespace

TfFitOpt::TfFitOpt(QWidget* owner) : QDialog(owner)
{
    setModal(true);
    pagesMain = new QTabWidget(this);
    // Puts a bold, wrapped, padded title label at the top of a page and returns the page's layout
    // for the controls below it.
    const auto titled = [](QWidget* page, QLabel*& title) {
        auto* layout = new QVBoxLayout(page);
        title = new QLabel(page);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setWordWrap(true);
        title->setAutoFillBackground(true);
        title->setMargin(6);
        layout->addWidget(title);
        return layout;
    };

    sheetDist = new QWidget;
    QVBoxLayout* distLayout = titled(sheetDist, pDist);
    auto* distRow = new QHBoxLayout;
    pagesDist = new QTabWidget;
    clistCont = new QListWidget;
    clistDisc = new QListWidget;
    // Tab 0 holds continuous and tab 1 discrete families. Select All and Clear All rely on
    // currentIndex() == 0 meaning continuous.
    pagesDist->addTab(clistCont, QString());
    pagesDist->addTab(clistDisc, QString());
    pagesDist->setMinimumHeight(300);
    btnSelectAll = new QPushButton;
    btnClearAll = new QPushButton;
    auto* distButtons = new QVBoxLayout;
    distButtons->addWidget(btnSelectAll);
    distButtons->addWidget(btnClearAll);
    distButtons->addStretch();
    distRow->addWidget(pagesDist, 1);
    distRow->addLayout(distButtons);
    distLayout->addLayout(distRow);

    sheetBounds = new QWidget;
    QVBoxLayout* boundsLayout = titled(sheetBounds, pBounds);
    // Builds one side's bound box. Unknown, Open and Exists share one exclusive button group, and
    // Estimate and Fixed share a second, so each level keeps exactly one choice.
    const auto boundGroup = [this](QGroupBox*& group, QRadioButton*& unsure, QRadioButton*& open,
                                   QRadioButton*& exists, QGroupBox*& inner, QRadioButton*& estimate,
                                   QRadioButton*& fixed, QLineEdit*& edit) {
        group = new QGroupBox;
        unsure = new QRadioButton;
        open = new QRadioButton;
        exists = new QRadioButton;
        inner = new QGroupBox;
        estimate = new QRadioButton;
        fixed = new QRadioButton;
        edit = new QLineEdit;
        auto* top = new QButtonGroup(group);
        for (QRadioButton* r : {unsure, open, exists})
            top->addButton(r);
        auto* sub = new QButtonGroup(inner);
        sub->addButton(estimate);
        sub->addButton(fixed);
        auto* innerLayout = new QGridLayout(inner);
        innerLayout->addWidget(estimate, 0, 0, 1, 2);
        innerLayout->addWidget(fixed, 1, 0);
        innerLayout->addWidget(edit, 1, 1);
        auto* layout = new QVBoxLayout(group);
        layout->addWidget(unsure);
        layout->addWidget(open);
        layout->addWidget(exists);
        layout->addWidget(inner);
        // In an exclusive group, toggled fires for the button turning off and for the one turning
        // on. A single click therefore runs UpdateBoundControls twice.
        for (QRadioButton* r : {unsure, open, exists, estimate, fixed})
            connect(r, &QRadioButton::toggled, this, [this] { UpdateBoundControls(); });
    };
    boundGroup(grpLBound, rbLBoundUnsure, rbLBoundOpen, rbLBoundExists, grpLBounded, rbLBoundEstimate, rbLBoundFixed,
               editLBound);
    boundGroup(grpUBound, rbUBoundUnsure, rbUBoundOpen, rbUBoundExists, grpUBounded, rbUBoundEstimate, rbUBoundFixed,
               editUBound);
    auto* boundRow = new QHBoxLayout;
    boundRow->addWidget(grpLBound);
    boundRow->addWidget(grpUBound);
    boundsLayout->addLayout(boundRow);
    // Four labels whose tick or cross is set by UpdateBoundControls from the model's applicable
    // groups.
    grpAppTypes = new QGroupBox;
    auto* appLayout = new QGridLayout(grpAppTypes);
    lBounded = new QLabel;
    lUnbounded = new QLabel;
    lNonNeg = new QLabel;
    lAdvanced = new QLabel;
    appLayout->addWidget(lBounded, 0, 0);
    appLayout->addWidget(lUnbounded, 0, 1);
    appLayout->addWidget(lNonNeg, 1, 0);
    appLayout->addWidget(lAdvanced, 1, 1);
    boundsLayout->addWidget(grpAppTypes);
    boundsLayout->addStretch();

    sheetGeneral = new QWidget;
    QVBoxLayout* generalLayout = titled(sheetGeneral, pGeneral);
    grpMLE = new QGroupBox;
    auto* mleLayout = new QGridLayout(grpMLE);
    lMaxIter = new QLabel;
    lAccuracy = new QLabel;
    editMleMaxIter = new QLineEdit;
    editMleAccuracy = new QLineEdit;
    mleLayout->addWidget(lMaxIter, 0, 0);
    mleLayout->addWidget(editMleMaxIter, 0, 1);
    mleLayout->addWidget(lAccuracy, 1, 0);
    mleLayout->addWidget(editMleAccuracy, 1, 1);
    grpGOF = new QGroupBox;
    cbKS = new QCheckBox;
    cbAD = new QCheckBox;
    cbCS = new QCheckBox;
    grpCS = new QGroupBox;
    rbCSEqualProb = new QRadioButton;
    rbCSEqualWidth = new QRadioButton;
    auto* csLayout = new QVBoxLayout(grpCS);
    csLayout->addWidget(rbCSEqualProb);
    csLayout->addWidget(rbCSEqualWidth);
    auto* gofLayout = new QVBoxLayout(grpGOF);
    gofLayout->addWidget(cbKS);
    gofLayout->addWidget(cbAD);
    gofLayout->addWidget(cbCS);
    gofLayout->addWidget(grpCS);
    // The equal-probability or equal-width choice is only usable while chi-squared is ticked.
    connect(cbCS, &QCheckBox::toggled, grpCS, &QWidget::setEnabled);
    generalLayout->addWidget(grpMLE);
    generalLayout->addWidget(grpGOF);
    generalLayout->addStretch();

    pagesMain->addTab(sheetDist, QString());
    pagesMain->addTab(sheetBounds, QString());
    pagesMain->addTab(sheetGeneral, QString());

    const TOptionsButtons buttons = LayOutOptionsDialog(*this, pagesMain);
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnSave = buttons.Save;
    btnHelp = buttons.Help;

    // The dialog closes only when validation passes; otherwise it stays open showing the warning.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (ValidateOptions())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Writes the validated options as the defaults that the constructor loads, without closing the
    // dialog.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (ValidateOptions())
            Model.SaveSettings("");
    });
    connect(btnHelp, &QPushButton::clicked, this, &TfFitOpt::Help);
    connect(btnSelectAll, &QPushButton::clicked, this, [this] {
        // TakeControls runs first so that edits in other controls survive ShowModel, which
        // rewrites every control.
        TakeControls();
        Model.SetAllChecked(pagesDist->currentIndex() == 0, true);
        ShowModel();
    });
    connect(btnClearAll, &QPushButton::clicked, this, [this] {
        TakeControls();
        Model.SetAllChecked(pagesDist->currentIndex() == 0, false);
        ShowModel();
    });

    // Captions are set before the saved defaults are loaded. The messages of the two checks are
    // not shown at construction.
    ApplyLanguage();
    Model.LoadSettings("");
    Model.CheckBounds();
    Model.CheckEstimation();
    ShowModel();
}

TfFitOpt::~TfFitOpt() = default;

int TfFitOpt::ShowDialog()
{
    // The snapshot is taken from the controls as they stand, so reject returns to the state the
    // dialog opened with.
    TakeControls();
    Model.SaveSettings(TmpSuffix);
    return exec();
}

// Esc and the title bar's close button cancel too, and the controls have written into the model as
// they changed, so every way out without OK goes back to the snapshot.
void TfFitOpt::reject()
{
    Model.LoadSettings(TmpSuffix);
    // The dialog object outlives exec, so the controls are reset to the restored snapshot for its
    // next showing.
    ShowModel();
    QDialog::reject();
}

// The bounds are checked first; estimation is checked only when CheckBounds returns an empty
// message. The page shown follows the first failing check: a bounds message selects the bounds
// page, and an estimation message selects the general page.
bool TfFitOpt::ValidateOptions()
{
    TakeControls();
    std::string message = Model.CheckBounds();
    QWidget* page = sheetBounds;
    if (message.empty()) {
        message = Model.CheckEstimation();
        page = sheetGeneral;
    }
    // Runs on both outcomes, so the controls show the model as the checks left it.
    ShowModel();
    if (message.empty())
        return true;
    pagesMain->setCurrentWidget(page);
    ShowWarningMessage(message, 0);
    return false;
}

void TfFitOpt::ShowModel()
{
    FillList(*clistCont, Model.Continuous);
    FillList(*clistDisc, Model.Discrete);
    // The ten bound radios are silenced while they are set one by one, so UpdateBoundControls
    // cannot read a half-set state. It runs once at the end, and the blockers release when the
    // function returns.
    const QSignalBlocker blockers[] = {QSignalBlocker(rbLBoundUnsure), QSignalBlocker(rbLBoundOpen),
                                       QSignalBlocker(rbLBoundExists), QSignalBlocker(rbLBoundEstimate),
                                       QSignalBlocker(rbLBoundFixed),  QSignalBlocker(rbUBoundUnsure),
                                       QSignalBlocker(rbUBoundOpen),   QSignalBlocker(rbUBoundExists),
                                       QSignalBlocker(rbUBoundEstimate), QSignalBlocker(rbUBoundFixed)};
    (Model.LowerChoice == bcOpen ? rbLBoundOpen : Model.LowerChoice == bcClosed ? rbLBoundExists : rbLBoundUnsure)
        ->setChecked(true);
    (Model.LowerSub == bsEstimate ? rbLBoundEstimate : rbLBoundFixed)->setChecked(true);
    (Model.UpperChoice == bcOpen ? rbUBoundOpen : Model.UpperChoice == bcClosed ? rbUBoundExists : rbUBoundUnsure)
        ->setChecked(true);
    (Model.UpperSub == bsEstimate ? rbUBoundEstimate : rbUBoundFixed)->setChecked(true);
    editLBound->setText(Q(Model.LowerText));
    editUBound->setText(Q(Model.UpperText));
    editMleMaxIter->setText(Q(Model.MaxIterText));
    editMleAccuracy->setText(Q(Model.AccuracyText));
    cbKS->setChecked(Model.KS);
    cbAD->setChecked(Model.AD);
    cbCS->setChecked(Model.CS);
    (Model.CsEqualProb ? rbCSEqualProb : rbCSEqualWidth)->setChecked(true);
    // Set explicitly because toggled, and with it the connection to grpCS, does not fire when cbCS
    // keeps its previous state.
    grpCS->setEnabled(Model.CS);
    UpdateBoundControls();
}

void TfFitOpt::TakeControls()
{
    ReadList(*clistCont, Model.Continuous);
    ReadList(*clistDisc, Model.Discrete);
    // Unknown is taken whenever neither Open nor Exists is checked.
    Model.LowerChoice = rbLBoundOpen->isChecked() ? bcOpen : rbLBoundExists->isChecked() ? bcClosed : bcUnknown;
    Model.LowerSub = rbLBoundEstimate->isChecked() ? bsEstimate : bsFixedValue;
    Model.UpperChoice = rbUBoundOpen->isChecked() ? bcOpen : rbUBoundExists->isChecked() ? bcClosed : bcUnknown;
    Model.UpperSub = rbUBoundEstimate->isChecked() ? bsEstimate : bsFixedValue;
    Model.LowerText = editLBound->text().toStdString();
    Model.UpperText = editUBound->text().toStdString();
    Model.MaxIterText = editMleMaxIter->text().toStdString();
    Model.AccuracyText = editMleAccuracy->text().toStdString();
    Model.KS = cbKS->isChecked();
    Model.AD = cbAD->isChecked();
    Model.CS = cbCS->isChecked();
    Model.CsEqualProb = rbCSEqualProb->isChecked();
}

void TfFitOpt::UpdateBoundControls()
{
    // Only the continuous checks and the bound radios are taken here. The bound texts, estimation
    // fields and tests are read later by TakeControls.
    ReadList(*clistCont, Model.Continuous);
    Model.LowerChoice = rbLBoundOpen->isChecked() ? bcOpen : rbLBoundExists->isChecked() ? bcClosed : bcUnknown;
    Model.LowerSub = rbLBoundEstimate->isChecked() ? bsEstimate : bsFixedValue;
    Model.UpperChoice = rbUBoundOpen->isChecked() ? bcOpen : rbUBoundExists->isChecked() ? bcClosed : bcUnknown;
    Model.UpperSub = rbUBoundEstimate->isChecked() ? bsEstimate : bsFixedValue;
    Model.UpdateBoundControls();
    // The model may have changed which continuous families are enabled, so their flags are
    // reapplied without rebuilding the list. Discrete rows are not touched.
    for (int i = 0; i < clistCont->count() && i < static_cast<int>(Model.Continuous.size()); ++i) {
        const TFamilyItem& family = Model.Continuous[i];
        if (!family.Header)
            clistCont->item(i)->setFlags(Qt::ItemIsUserCheckable | (family.Enabled ? Qt::ItemIsEnabled : Qt::NoItemFlags));
    }
    const TApplicableGroups groups = Model.Applicable();
    const auto tick = [](QLabel* label, bool on, const std::string& text) {
        // A tick marks an applicable group and a cross an inapplicable one, which is also greyed
        // out. Advanced is always shown as applicable.
        label->setText(QString(on ? u8"\u2714 " : u8"\u2716 ") + Q(text));
        label->setEnabled(on);
    };
    tick(lBounded, groups.Bounded, LangText("Common", "BOUNDED"));
    tick(lUnbounded, groups.Unbounded, LangText("Common", "UNBOUNDED"));
    tick(lNonNeg, groups.NonNegative, LangText("Common", "NON_NEG"));
    tick(lAdvanced, true, LangText("Common", "ADVANCED"));
    // Estimate and Fixed are usable only while that side's bound is set to exist.
    grpLBounded->setEnabled(Model.LowerChoice == bcClosed);
    grpUBounded->setEnabled(Model.UpperChoice == bcClosed);
    editLBound->setEnabled(Model.LowerEditEnabled());
    editUBound->setEnabled(Model.UpperEditEnabled());
}

void TfFitOpt::Help()
{
    // Does nothing until a help handler is assigned.
    if (OnHelpPage)
        OnHelpPage("/html/analyses/fitting/options.html");
}

void TfFitOpt::keyReleaseEvent(QKeyEvent* event)
{
    // F1 opens help on key release; the event still goes on to the dialog's own handling.
    if (event->key() == Qt::Key_F1)
        Help();
    QDialog::keyReleaseEvent(event);
}

void TfFitOpt::ApplyLanguage()
{
    LoadFitOptTexts();
    setWindowTitle(QLangText("fFitOpt", "CAPTION"));
    std::string boundsTitle = LangText("fFitOpt", "TAB_BOUNDS_TITLE");
    const std::string code = LangDef.GetLanguageCode();
    const std::size_t paren = boundsTitle.find('(');
    // For Spanish and French, the character just before the first '(' becomes a line break. For
    // example, "Abc (x)" becomes "Abc\n(x)". A '(' at index 0 or 1 leaves the title unchanged.
    if ((code == "es" || code == "fr") && paren != std::string::npos && paren > 1)
        boundsTitle[paren - 1] = '\n';
    pDist->setText(QLangText("fFitOpt", "TAB_DIST_TITLE"));
    pBounds->setText(Q(boundsTitle));
    pGeneral->setText(QLangText("fFitOpt", "TAB_GENERAL_TITLE"));
    pagesDist->setTabText(0, QLangText("Common", "CONT_DISTS"));
    pagesDist->setTabText(1, QLangText("Common", "DISC_DISTS"));
    pagesMain->setTabText(0, QLangText("Common", "DISTS"));
    pagesMain->setTabText(1, QLangText("Common", "BOUNDS"));
    pagesMain->setTabText(2, QLangText("fFitOpt", "TAB_GENERAL"));
    btnSave->setText(QLangText("Buttons", "SAVE"));
    btnHelp->setText(QLangText("Buttons", "HELP"));
    btnCancel->setText(QLangText("Buttons", "CANCEL"));
    btnClearAll->setText(QLangText("Buttons", "CLEAR_ALL"));
    btnSelectAll->setText(QLangText("Buttons", "SELECT_ALL"));
    btnSave->setToolTip(QLangText("Common", "SAVE_OPTIONS_AS_DEFAULT_H1"));
    grpLBound->setTitle(QLangText("Common", "LBOUND"));
    grpUBound->setTitle(QLangText("Common", "UBOUND"));
    grpAppTypes->setTitle(QLangText("fFitOpt", "APP_DIST_TYPES"));
    grpMLE->setTitle(QLangText("fFitOpt", "MLE"));
    grpGOF->setTitle(QLangText("Stats", "GOF_TESTS"));
    // Each lower radio takes its text from the language key, and its upper counterpart copies it.
    for (auto [lower, upper, key] :
         {std::tuple{rbLBoundEstimate, rbUBoundEstimate, "ESTIMATE"}, std::tuple{rbLBoundUnsure, rbUBoundUnsure, "UNKNOWN"},
          std::tuple{rbLBoundExists, rbUBoundExists, "CLOSED"}, std::tuple{rbLBoundFixed, rbUBoundFixed, "FIXED"},
          std::tuple{rbLBoundOpen, rbUBoundOpen, "OPEN"}}) {
        lower->setText(QLangText("fFitOpt", key));
        upper->setText(lower->text());
    }
    cbKS->setText(QLangText("Stats", "GOF_KS"));
    cbAD->setText(QLangText("Stats", "GOF_AD"));
    cbCS->setText(QLangText("Stats", "GOF_CS"));
    rbCSEqualProb->setText(QLangText("Stats", "EQ_PROB"));
    rbCSEqualWidth->setText(QLangText("Stats", "EQ_WIDTH"));
    lMaxIter->setText(QLangText("fFitOpt", "MAX_ITER"));
    lAccuracy->setText(QLangText("fFitOpt", "ACCURACY"));
    // The check states are taken before the lists are rebuilt, so the translated headers cost no
    // user edits.
    ReadList(*clistCont, Model.Continuous);
    ReadList(*clistDisc, Model.Discrete);
    FillList(*clistCont, Model.Continuous);
    FillList(*clistDisc, Model.Discrete);
    // Rebuilding reset the lists' flags, so the enabled families and group labels are recomputed
    // in the new language.
    UpdateBoundControls();
    // Runs after every caption is set, as the last step of the language change.
    AssignAccessKeys(*this);
}
