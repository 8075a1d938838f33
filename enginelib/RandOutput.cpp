/*
 * Serves the random-number window for the host. TDllRand takes over the window's default OK
 * button. btnOkClick validates parameters, size and seed, then picks the output: a double buffer
 * for tables, text for the clipboard, or a file. It wraps text outputs in TSeparatorTarget when
 * the separator is not '.', runs GenerateSample with progress for large samples, and delivers the
 * result. TBufferTarget parses texts back into doubles. btnOkClick uses the RowLimit that the last
 * CurrentIsTable call stored.
 */
#include "enginelib/RandOutput.h"

#include <charconv>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "enginelib/Library.h"
#include "forms/Fmabout.h"
#include "forms/Fmdatamodule.h"
#include "numerics/MersenneTwister.h"
#include "services/LangDef.h"
#include "services/FileUtils.h"
#include "services/Shell.h"
#include "viewer/Fmprogr.h"
#include "viewer/Frdistparams.h"

namespace {

bool IsTable(int destination)
{
    // Tables are the destinations limited by the host's row limit and fed unconverted doubles.
    return destination == rdCurrentTable || destination == rdNewTable;
}

std::string AskSaveFile(QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    const std::string filter = MakeFilterEntry(LangText("Dialogs", "FTYPE_TXT"), "*.txt") + "|" +
                               MakeFilterEntry(LangText("Dialogs", "FTYPE_ALL"), "*.*");
    dialog.setNameFilters(DialogNameFilters(filter));
    // An empty name means the dialog was cancelled or nothing was selected, and the caller then
    // abandons the run.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

void TBufferTarget::Prepare(int size)
{
    Buffer.clear();
    Buffer.reserve(static_cast<std::size_t>(size));
}

bool TBufferTarget::Put(const std::string& text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse: trailing characters or a from_chars error reject it. from_chars
    // reads only '.', which is why tables never get the separator wrapper.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    Buffer.push_back(value);
    return true;
}

// The value is kept at full precision; the flag is ignored for a buffer.
bool TBufferTarget::PutValue(double value, bool)
{
    Buffer.push_back(value);
    return true;
}

bool TSeparatorTarget::Put(const std::string& text)
{
    return Inner.Put(WithDecimalSeparator(text));
}

int RandSizeLimit(int destination, int rowLimit)
{
    // Tables use the host's row limit (0 meaning none); other destinations use MaxSampleSize.
    return IsTable(destination) ? rowLimit : MaxSampleSize(destination);
}

bool ReadRandSize(const std::string& text, int limit, int& size)
{
    int value = 0;
    // For example, limit 1000 and text "1500" fail; limit 0 accepts any size that ReadSampleSize
    // accepts.
    if (!ReadSampleSize(text, rdFile, value) || (limit > 0 && value > limit))
        return false;
    size = value;
    return true;
}

TDllRand::TDllRand(TfRand& window) : Window(window)
{
    Window.Tables = this;
    // The window's own OK handler writes to the desktop's tables; this one serves the host.
    for (QPushButton* button : Window.findChildren<QPushButton*>()) {
        if (!button->isDefault())
            continue;
        // This drops all of the window's clicked handlers on default buttons before routing the
        // click to btnOkClick.
        QObject::disconnect(button, &QPushButton::clicked, &Window, nullptr);
        QObject::connect(button, &QPushButton::clicked, &Window, [this] { btnOkClick(); });
    }
}

bool TDllRand::CurrentIsTable() const
{
    // Without a host callback these presets assume a current table exists and no row limit.
    TableAvailable = 1;
    RowLimit = 0;
    if (Host.OnGetRandomDataInfo)
        Host.OnGetRandomDataInfo(&TableAvailable, &RowLimit);
    return TableAvailable != 0;
}

int TDllRand::Destination() const
{
    if (Window.radioCurrTable->isChecked())
        return rdCurrentTable;
    if (Window.radioNewTable->isChecked())
        return rdNewTable;
    return Window.radioClipboard->isChecked() ? rdClipboard : rdFile;
}

void TDllRand::btnOkClick()
{
    TDist& dist = *Window.Dist;
    if (!Window.Params->ApplyParams(dist)) {
        ShowWarningMessage(LangText("Common", "INVALID_PARAMS"), dist.Id());
        return;
    }
    Window.Params->SetDist(&dist);
    if (!Window.DestinationStillOffered())
        return;
    const int destination = Destination();
    const int limit = RandSizeLimit(destination, RowLimit);
    int size = 0;
    if (!ReadRandSize(Window.editPoints->text().trimmed().toStdString(), limit, size)) {
        // The warning shows the accepted range, MinSampleSize to the current limit.
        ShowWarningMessage(FormatLangText(LangText("fRand", "SIZE_RANGE"), "", {MinSampleSize, limit}), 0);
        return;
    }
    std::uint32_t seed = 0;
    if (!ReadSeed(Window.editSeed->text().trimmed().toStdString(), seed)) {
        // An unreadable seed falls back to 0 and the field is cleared so the user sees it was not
        // used.
        seed = 0;
        Window.editSeed->clear();
    }
    SeedRandom(seed);

    TTextTarget text;
    TFileTarget file;
    TBufferTarget table(SampleBuffer);
    TSampleTarget* output = &table;
    if (destination == rdClipboard) {
        output = &text;
    } else if (destination == rdFile) {
        const std::string name = AskSaveFile(&Window);
        if (name.empty())
            return;
        if (!file.Open(name)) {
            ShowErrorMessage(LangText("Common", "ERR_SAVE_FILE"), 0);
            return;
        }
        output = &file;
    }
    TSeparatorTarget separated(*output);
    // Only clipboard and file outputs get the separator rewrite, and only when it is not '.'.
    TSampleTarget& target = LibraryDecimalSeparator == '.' || IsTable(destination) ? *output : separated;

    // A cancel left over from an earlier run must not end this one.
    if (fProgr)
        fProgr->CancelPressed = false;
    TProgress* progress = Window.Progress;
    // Progress is shown only from ProgressSampleSize values on and only when the window has a
    // progress object.
    const bool showProgress = size >= ProgressSampleSize && progress != nullptr;
    if (showProgress) {
        const std::string name = Window.comboDist->currentText().toStdString();
        progress->Start(size, LangText("fRand", "GEN_PROGR").c_str(), name.c_str());
    }
    TSampleResult result = TSampleResult::Failed;
    try {
        result = GenerateSample(dist, size, target, showProgress ? progress : nullptr);
    } catch (...) {
        // Any exception from generation is treated as a failed run.
        result = TSampleResult::Failed;
    }
    if (destination == rdClipboard) {
        // Only a complete sample replaces the clipboard; a failure clears it, and a cancel leaves
        // it as it was.
        if (result == TSampleResult::Complete)
            QApplication::clipboard()->setText(QString::fromStdString(text.Text));
        else if (result == TSampleResult::Failed)
            QApplication::clipboard()->clear();
    } else if (destination == rdFile) {
        // A cancel is an orderly stop: the values written so far are the user's file.
        if (result == TSampleResult::Failed)
            file.Discard();
        else if (!file.Commit())
            result = TSampleResult::Failed;
    } else if (result == TSampleResult::Complete && Host.OnSetRandomData) {
        // The host gets only complete samples; the buffer is this object's and is valid during the
        // call.
        Host.OnSetRandomData(destination, size, SampleBuffer.data());
    }
    // Finish runs whenever a progress object exists, even when progress was not started for a
    // small sample.
    if (progress)
        progress->Finish();
    if (result == TSampleResult::Failed) {
        ShowErrorMessage(LangText("fRand", "GEN_ERROR"), 0);
        return;
    }
    // Every result except Failed closes the window, a cancel included.
    Window.accept();
}
