/*
 * Runs the random-number dialog. The user picks a distribution in the combo box or the gallery,
 * edits its parameters in the parameter frame, sets a sample size and a seed, and picks a
 * destination. The dialog owns the distribution in Dist: SetDist and AssignDist replace it, and
 * ShowDist passes it to the frame and the combo box. On OK, btnOkClick checks the parameters and
 * the destination, seeds the generator and hands GenerateSample a target for the chosen
 * destination, reporting through Progress when one is set. Worksheet hosts take their own path,
 * GenerateToWorksheet, which collects the numbers first and writes them in one call.
 */
#include "viewer/Fmrand.h"

#include <cmath>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "fitting/Dist.h"
#include "fitting/FitTexts.h"
#include "forms/AccessKeys.h"
#include "forms/Fmdatamodule.h"
#include "forms/QtText.h"
#include "forms/WindowPlacement.h"
#include "numerics/MersenneTwister.h"
#include "numerics/Progress.h"
#include "services/LangDef.h"
#include "services/FileUtils.h"
#include "services/SheetCore.h"
#include "services/Shell.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Frdistparams.h"
#include "viewer/RandSample.h"
#include "viewer/WorksheetOutput.h"


namespace {

// A heading strip. The fill lets the Window colour that ApplyLanguage puts in the palette be
// painted behind the text.
QLabel* Heading(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setMinimumHeight(25);
    label->setIndent(8);
    label->setAutoFillBackground(true);
    return label;
}

// The size-range message with its two %d.
std::string SizeRangeMessage(const std::string& format, int low, int high)
{
    // Fills the first "%d" with low and the next with high, and skips any that is missing. For
    // example, "from %d to %d" with 1 and 1000 gives "from 1 to 1000". A format with one "%d" gets
    // only low.
    std::string text = format;
    for (int value : {low, high})
        if (const std::size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(value));
    return text;
}

}  // namespace

// Set by each constructor, so it points at the newest dialog. The destructor clears it only while
// it still points at that dialog.
TfRand* TfRand::Instance = nullptr;

TfRand::TfRand(QWidget* owner) : QDialog(owner)
{
    Instance = this;
    // Gives the window a title, a system menu and a close button, with no minimize or maximize
    // hints.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    pOptTitle = Heading(this);
    pDistTitle = Heading(this);
    pParamTitle = Heading(this);
    pDestTitle = Heading(this);
    lSize = new QLabel(this);
    lSeed = new QLabel(this);
    editPoints = new QLineEdit("500", this);
    editSeed = new QLineEdit(this);
    radioCurrTable = new QRadioButton(this);
    radioNewTable = new QRadioButton(this);
    radioClipboard = new QRadioButton(this);
    radioFile = new QRadioButton(this);
    radioCurrTable->setChecked(true);
    comboDist = new QComboBox(this);
    comboDist->setMaxVisibleItems(17);
    btnDist = new QToolButton(this);
    btnDist->setText("...");
    // The frame's own margins are zeroed because paramBox adds margins of 16. Gap is the room that
    // FrameResize leaves between the labels and the edits.
    Params = new TfrmDistParams(this);
    Params->LeftMargin = 0;
    Params->RightMargin = 0;
    Params->Gap = 10;
    btnOk = new QPushButton("OK", this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnHelp = new QPushButton(this);
    // Named for hosts that drive the dialog from outside the module that made it.
    editPoints->setObjectName("editPoints");
    editSeed->setObjectName("editSeed");
    radioCurrTable->setObjectName("radioCurrTable");
    radioNewTable->setObjectName("radioNewTable");
    radioClipboard->setObjectName("radioClipboard");
    radioFile->setObjectName("radioFile");
    btnOk->setObjectName("btnOk");

    // Labels above their boxes, so that long captions of other languages keep their room.
    auto* options = new QVBoxLayout;
    options->setContentsMargins(16, 8, 16, 8);
    options->setSpacing(2);
    options->addWidget(lSize);
    options->addWidget(editPoints);
    options->addSpacing(6);
    options->addWidget(lSeed);
    options->addWidget(editSeed);
    auto* destinations = new QVBoxLayout;
    destinations->setContentsMargins(16, 8, 16, 8);
    for (QRadioButton* radio : {radioCurrTable, radioNewTable, radioClipboard, radioFile})
        destinations->addWidget(radio);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(pOptTitle);
    left->addLayout(options);
    left->addWidget(pDestTitle);
    left->addLayout(destinations);
    left->addStretch(1);
    auto* distRow = new QHBoxLayout;
    distRow->setContentsMargins(16, 8, 16, 8);
    distRow->addWidget(comboDist, 1);
    distRow->addWidget(btnDist);
    auto* paramBox = new QHBoxLayout;
    paramBox->setContentsMargins(16, 4, 16, 4);
    paramBox->addWidget(Params);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(pDistTitle);
    right->addLayout(distRow);
    right->addWidget(pParamTitle);
    right->addLayout(paramBox, 1);
    auto* leftPanel = new QWidget(this);
    leftPanel->setLayout(left);
    // The left column has a fixed width, so all extra width goes to the distribution and parameter
    // side, which has stretch 1.
    leftPanel->setFixedWidth(200);
    auto* body = new QHBoxLayout;
    body->setSpacing(1);
    body->addWidget(leftPanel);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(420, 333);

    connect(btnOk, &QPushButton::clicked, this, &TfRand::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help runs only when the host has set OnHelpPage. F1 in keyPressEvent does the same.
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelpPage)
            OnHelpPage("/html/tools/rand.html");
    });
    // activated fires only on the user's choice and not on setCurrentIndex, so ShowDist's update
    // of the combo box does not start this handler again. The new distribution gets its family's
    // defaults in SetDist.
    connect(comboDist, &QComboBox::activated, this,
            [this] { SetDist(new TDist(comboDist->currentText().toStdString())); });
    // A null result from the gallery changes nothing, because SetDist returns on null.
    connect(btnDist, &QToolButton::clicked, this, [this] {
        if (TfDistGal::Instance) {
            const TOwnedWhileShown above(*TfDistGal::Instance, *this);
            SetDist(TfDistGal::Instance->SelectDist(0));
        }
    });

    // The names must be in the combo box before the first SetDist, or ShowDist's findText would
    // find no entry. ApplyLanguage runs while Dist is still null, so it skips the parameter frame.
    std::vector<std::string> names;
    FillDistributionNames(names);
    for (const std::string& name : names)
        comboDist->addItem(QString::fromStdString(name));
    ApplyLanguage();
    SetDist(new TDist("Beta"));
}

TfRand::~TfRand()
{
    if (Instance == this)
        Instance = nullptr;
}

// Also runs again on a language switch: the message texts and the file filter are stored here so
// that later messages follow the new language.
void TfRand::ApplyLanguage()
{
    const QColor back = QColorConstants::Svg::lavender;
    for (QLabel* heading : {pOptTitle, pParamTitle, pDistTitle, pDestTitle}) {
        QFont font = heading->font();
        // Headings are bold except when LangDef reports Shift-JIS.
        font.setBold(!LangDef.IsShiftJis());
        heading->setFont(font);
        QPalette palette = heading->palette();
        palette.setColor(QPalette::Window, back);
        heading->setPalette(palette);
    }
    auto Q = [](const std::string& text) { return QString::fromStdString(text); };
    setWindowTitle(QLangText("fRand", "CAPTION"));
    pOptTitle->setText(QLangText("Common", "OPTIONS"));
    pDistTitle->setText(QLangText("Common", "DIST"));
    pParamTitle->setText(QLangText("Common", "PARAMS"));
    pDestTitle->setText(QLangText("Common", "DESTINATION"));
    btnHelp->setText(QLangText("Buttons", "HELP"));
    btnCancel->setText(QLangText("Buttons", "CANCEL"));
    // With a worksheet output, the first two destinations are captioned as sheets rather than
    // tables.
    radioCurrTable->setText(QLangText("fRand", Worksheets ? "CURR_SHEET" : "CURR_TABLE"));
    radioNewTable->setText(QLangText("fRand", Worksheets ? "NEW_SHEET" : "NEW_TABLE"));
    radioClipboard->setText(QLangText("Common", "CLIPBRD"));
    radioFile->setText(QLangText("Common", "FILE"));
    lSize->setText(Q(LangText("fRand", "SAMPLE_SIZE") + ":"));
    lSeed->setText(Q(LangText("fRand", "RAND_SEED") + ":"));
    btnDist->setToolTip(QLangText("Common", "SEL_DIST_H1"));
    SizeRangeText = LangText("fRand", "SIZE_RANGE");
    GenProgrText = LangText("fRand", "GEN_PROGR");
    GenErrorText = LangText("fRand", "GEN_ERROR");
    // Two entries joined by "|". RunSaveDialog turns them into name filters through
    // DialogNameFilters.
    FileFilter = MakeFilterEntry(LangText("Dialogs", "FTYPE_TXT"), "*.txt") + "|" + MakeFilterEntry(LangText("Dialogs", "FTYPE_ALL"), "*.*");
    // Rebuilds the parameter rows from Dist. This resets each edit to the stored value, so text
    // typed but not yet applied is lost.
    if (Dist)
        Params->SetDist(Dist.get());
    AssignAccessKeys(*this);
}

// Takes ownership and deletes the previous distribution. Values that came with dist are replaced
// by the defaults, unlike in AssignDist.
void TfRand::SetDist(TDist* dist)
{
    if (!dist)
        return;
    Dist.reset(dist);
    Dist->SetDefaults();
    ShowDist();
}

void TfRand::AssignDist(const TDist* source)
{
    if (!source)
        return;
    // A fresh object of the same name with the parameters copied, so Dist never shares the
    // caller's object.
    Dist = std::make_unique<TDist>(source->GetName());
    Dist->CopyParams(*source);
    ShowDist();
}

void TfRand::ShowDist()
{
    Params->SetDist(Dist.get());
    // The minimum height is raised to NeededHeight so every parameter row stays visible.
    Params->setMinimumHeight(Params->NeededHeight);
    // A name missing from the list gives index -1, which clears the combo box's selection.
    comboDist->setCurrentIndex(comboDist->findText(QString::fromStdString(Dist->GetName())));
}

// Checked in order; when none of the first three buttons is checked, the file destination is
// assumed.
int TfRand::Destination() const
{
    if (radioCurrTable->isChecked())
        return rdCurrentTable;
    if (radioNewTable->isChecked())
        return rdNewTable;
    return radioClipboard->isChecked() ? rdClipboard : rdFile;
}

void TfRand::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs on every show. With a worksheet output, a new sheet is always offered and the current one
// only when available. With tables, both need the main window visible, and the current one also
// needs the current item to be a table. A checked button that is switched off hands its check on:
// current to new, then new to clipboard. For example, with the main window hidden and current
// checked, the check moves to new and then to clipboard.
void TfRand::FormActivate()
{
    if (Worksheets) {
        radioCurrTable->setEnabled(Worksheets->CurrentSheetAvailable());
        radioNewTable->setEnabled(true);
        if (!radioCurrTable->isEnabled() && radioCurrTable->isChecked())
            radioNewTable->setChecked(true);
        return;
    }
    const bool mainVisible = Tables && Tables->MainVisible();
    radioCurrTable->setEnabled(mainVisible && Tables->CurrentIsTable());
    if (!mainVisible)
        radioNewTable->setEnabled(false);
    else
        radioNewTable->setEnabled(true);
    if (!radioCurrTable->isEnabled() && radioCurrTable->isChecked())
        radioNewTable->setChecked(true);
    if (!radioNewTable->isEnabled() && radioNewTable->isChecked())
        radioClipboard->setChecked(true);
}

// A moved check means the host changed underneath the dialog. The caller gets false and shows no
// message, because the moved choice itself is shown.
bool TfRand::DestinationStillOffered()
{
    const int chosen = Destination();
    FormActivate();
    return Destination() == chosen;
}

std::string TfRand::RunSaveDialog()
{
    // A host's own file prompt, when set, replaces the Qt dialog.
    if (AskFileName)
        return AskFileName();
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    dialog.setNameFilters(DialogNameFilters(FileFilter));
    // Cancelling, or accepting with no file, gives the empty name that the caller treats as
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

void TfRand::btnOkClick()
{
    if (!Params->ApplyParams(*Dist)) {
        ShowWarningMessage(LangText("Common", "INVALID_PARAMS"), Dist->Id());
        return;
    }
    // Shows the accepted values as the distribution formats them.
    Params->SetDist(Dist.get());
    // The host's tables may have changed since the dialog became active: the user sees a
    // destination that is gone before anything is written.
    if (!DestinationStillOffered())
        return;
    const int destination = Destination();
    // The worksheet path reads its own size and seed against the sheet's row count.
    if (Worksheets && (destination == rdCurrentSheet || destination == rdNewSheet)) {
        GenerateToWorksheet(destination);
        return;
    }
    int size = 0;
    // The allowed range depends on the destination, and the warning shows the same bounds that the
    // check used.
    if (!ReadSampleSize(editPoints->text().trimmed().toStdString(), destination, size)) {
        ShowWarningMessage(SizeRangeMessage(SizeRangeText, MinSampleSize, MaxSampleSize(destination)), 0);
        return;
    }
    std::uint32_t seed = 0;
    // An unreadable seed becomes 0 without a warning, and the box is cleared to show that.
    if (!ReadSeed(editSeed->text().trimmed().toStdString(), seed)) {
        seed = 0;
        editSeed->clear();
    }
    SeedRandom(seed);

    TSheet* sheet = nullptr;
    TTextTarget text;
    TFileTarget file;
    std::unique_ptr<TSheetTarget> sheetTarget;
    // The clipboard destination writes through the text target, whose Text is copied out after
    // generation.
    TSampleTarget* target = &text;
    const bool table = destination == rdCurrentTable || destination == rdNewTable;
    if (table) {
        // No sheet means an error before any update has begun, so no End call is owed.
        sheet = Tables ? Tables->TargetSheet(destination == rdNewTable) : nullptr;
        if (!sheet) {
            ShowErrorMessage(GenErrorText, 0);
            return;
        }
        // These Begin calls are paired with the End calls after generation. Exceptions are caught
        // in between, so both pairs always close.
        sheet->BeginUpdate();
        sheet->BeginHistoryUpdate();
        sheetTarget = std::make_unique<TSheetTarget>(*sheet);
        target = sheetTarget.get();
    } else if (destination == rdFile) {
        const std::string name = RunSaveDialog();
        // An empty name means the user cancelled: nothing is generated and the dialog stays open.
        if (name.empty())
            return;
        if (!file.Open(name)) {
            ShowErrorMessage(LangText("Common", "ERR_SAVE_FILE"), 0);
            return;
        }
        target = &file;
    }

    // Small samples, or a missing progress object, run without a progress window; GenerateSample
    // then gets null.
    const bool showProgress = size >= ProgressSampleSize && Progress;
    if (showProgress)
        Progress->Start(size, GenProgrText.c_str(), comboDist->currentText().toStdString().c_str());
    TSampleResult result = TSampleResult::Failed;
    try {
        result = GenerateSample(*Dist, size, *target, showProgress ? Progress : nullptr);
    } catch (...) {
        result = TSampleResult::Failed;
    }
    const bool ok = result != TSampleResult::Failed;
    if (table) {
        sheet->EndHistoryUpdate();
        sheet->EndUpdate();
        // The host learns whether generation failed; a cancelled run counts as ok here.
        Tables->TableDone(destination == rdNewTable, ok);
    } else if (destination == rdClipboard) {
        // A complete sample replaces the clipboard and a failed one clears it; any other result
        // leaves it as it was.
        if (result == TSampleResult::Complete)
            QApplication::clipboard()->setText(QString::fromStdString(text.Text));
        else if (result == TSampleResult::Failed)
            QApplication::clipboard()->clear();
    } else if (result != TSampleResult::Failed) {
        // A cancel is an orderly stop: the values written so far are the user's file.
        if (!file.Commit())
            result = TSampleResult::Failed;
    } else {
        // A failed run throws away the partly written file.
        file.Discard();
    }
    // Runs whenever a progress object exists, also when Start was skipped for a small sample.
    if (Progress)
        Progress->Finish();
    if (result == TSampleResult::Failed) {
        ShowErrorMessage(GenErrorText, 0);
        return;
    }
    // A cancelled run also closes the dialog; only a failure keeps it open.
    accept();
}

namespace {

// The drawn values as numbers, set into the sheet in one go once all are drawn.
class TNumberTarget final : public TSampleTarget {
public:
    void Prepare(int size) override { Values.reserve(static_cast<std::size_t>(size)); }
    bool Put(const std::string&) override { return false; }
    bool PutValue(double value, bool discrete) override
    {
        Values.push_back(discrete ? std::trunc(value) : value);
        return true;
    }
    std::vector<double> Values;
};

}  // namespace

void TfRand::GenerateToWorksheet(int destination)
{
    // The sheet's row count is the upper bound here, and the warning shows it in place of the
    // destination's maximum.
    const int rows = Worksheets->MaxRows();
    int size = 0;
    if (!ReadSampleSize(editPoints->text().trimmed().toStdString(), rdFile, size) || size > rows) {
        ShowWarningMessage(SizeRangeMessage(SizeRangeText, MinSampleSize, rows), 0);
        return;
    }
    std::uint32_t seed = 0;
    if (!ReadSeed(editSeed->text().trimmed().toStdString(), seed)) {
        seed = 0;
        editSeed->clear();
    }
    SeedRandom(seed);
    // Begun before the size is fitted: FitToRows may shrink the sample, and WriteValues gets both
    // the fitted size and the requested one.
    if (!Worksheets->BeginTarget(destination)) {
        ShowErrorMessage(GenErrorText, 0);
        return;
    }
    const int requested = size;
    size = Worksheets->FitToRows(size);
    const bool showProgress = size >= ProgressSampleSize && Progress;
    if (showProgress)
        Progress->Start(size, GenProgrText.c_str(), comboDist->currentText().toStdString().c_str());
    TNumberTarget numbers;
    TSampleResult result = TSampleResult::Failed;
    try {
        result = GenerateSample(*Dist, size, numbers, showProgress ? Progress : nullptr);
    } catch (...) {
        result = TSampleResult::Failed;
    }
    // The progress window is closed before the write, which shows a wait cursor instead.
    if (Progress)
        Progress->Finish();
    // A cancel writes nothing; a generation that ended early sets nothing either.
    if (result == TSampleResult::Complete) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The cursor is restored even when the write fails, because the failure is only recorded.
        if (!Worksheets->WriteValues(numbers.Values.data(), size, requested))
            result = TSampleResult::Failed;
        QApplication::restoreOverrideCursor();
    }
    if (result == TSampleResult::Failed) {
        ShowErrorMessage(GenErrorText, 0);
        return;
    }
    accept();
}

void TfRand::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the same help page as the Help button and is not passed on to the dialog.
    if (event->key() == Qt::Key_F1) {
        if (OnHelpPage)
            OnHelpPage("/html/tools/rand.html");
        return;
    }
    QDialog::keyPressEvent(event);
}
