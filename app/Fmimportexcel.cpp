/*
 * Implements the sheet-choice dialog and the import of one workbook file. ImportWorkbookFile reads
 * and loads the book, shows TfImportExcel only for books of two or more pages, and hands each
 * chosen page to the sink. WorkbookTables names the tables and SelectionButtonHeight sizes the
 * dialog's selection buttons.
 */
#include "app/Fmimportexcel.h"

#include <algorithm>
#include <exception>

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/AccessKeys.h"
#include "forms/Fmdatamodule.h"
#include "services/FileUtils.h"
#include "services/LangDef.h"
#include "services/SheetWorkbook.h"
#include "services/Shell.h"

namespace {

QString Text(const char* section, const char* key, const char* def = "")
{
    return QString::fromStdString(LangDef.GetText(section, key, def));
}

}  // namespace

std::vector<TWorkbookTable> WorkbookTables(const TSheetBook& book, const std::string& fileTitle,
                                           const std::vector<bool>& ticked)
{
    // A book of fewer than two pages always gives page 0 under the file title, and the ticks are
    // ignored.
    if (book.PageCount() < 2)
        return {{0, fileTitle}};
    std::vector<TWorkbookTable> tables;
    // Pages beyond the tick list count as unticked. For example, pages A, B and C with ticks true,
    // false, true and the title "data" give (0, "data.A") and (2, "data.C").
    for (int page = 0; page < book.PageCount(); ++page)
        if (static_cast<std::size_t>(page) < ticked.size() && ticked[static_cast<std::size_t>(page)])
            tables.push_back({page, fileTitle + "." + book.PageCaption(page)});
    return tables;
}

int SelectionButtonHeight(int okHeight, int selectAllWidth, int widestCaption)
{
    // With an OK height of 24, a width of 96 and a widest caption of 92 pixels, 96 < 100, so the
    // buttons are 36 pixels high.
    return selectAllWidth < widestCaption + 8 ? static_cast<int>(1.5 * okHeight) : okHeight;
}

TfImportExcel::TfImportExcel(QWidget* owner) : QDialog(owner)
{
    setObjectName("fImportExcel");
    auto* layout = new QVBoxLayout(this);
    lLabel = new QLabel;
    layout->addWidget(lLabel);
    auto* middle = new QHBoxLayout;
    clistSheets = new QListWidget;
    clistSheets->setObjectName("clistSheets");
    middle->addWidget(clistSheets, 1);
    auto* selection = new QVBoxLayout;
    // The clear button sits 7 pixels below the select button, whatever their height.
    selection->setSpacing(7);
    btnSelectAll = new QPushButton;
    btnClearAll = new QPushButton;
    btnSelectAll->setFixedWidth(96);
    btnClearAll->setFixedWidth(96);
    selection->addWidget(btnSelectAll);
    selection->addWidget(btnClearAll);
    selection->addStretch();
    middle->addLayout(selection);
    layout->addLayout(middle, 1);
    auto* buttons = new QHBoxLayout;
    btnHelp = new QPushButton;
    btnOk = new QPushButton("OK");
    btnCancel = new QPushButton;
    btnOk->setDefault(true);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnSelectAll, &QPushButton::clicked, this, &TfImportExcel::btnSelectAllClick);
    connect(btnClearAll, &QPushButton::clicked, this, &TfImportExcel::btnClearAllClick);
    connect(btnOk, &QPushButton::clicked, this, &TfImportExcel::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfImportExcel::btnHelpClick);

    setWindowTitle(Text("fImportExcel", "CAPTION"));
    btnHelp->setText(Text("Buttons", "HELP"));
    btnCancel->setText(Text("Buttons", "CANCEL"));
    btnClearAll->setText(Text("Buttons", "CLEAR_ALL"));
    btnSelectAll->setText(Text("Buttons", "SELECT_ALL"));
    lLabel->setText(Text("fImportExcel", "LABEL"));
    // Called after the captions are set and after the fixed width of 96, so the measurement uses
    // the translated texts and the actual width.
    SizeSelectionButtons();
    AssignAccessKeys(*this);
    resize(380, 300);
}

void TfImportExcel::SizeSelectionButtons()
{
    const QFontMetrics metrics(font());
    const int widest = std::max(metrics.horizontalAdvance(btnSelectAll->text()),
                                metrics.horizontalAdvance(btnClearAll->text()));
    const int height = SelectionButtonHeight(btnOk->sizeHint().height(), btnSelectAll->width(), widest);
    btnSelectAll->setFixedHeight(height);
    btnClearAll->setFixedHeight(height);
}

void TfImportExcel::SetSheets(const std::vector<std::string>& captions)
{
    clistSheets->clear();
    for (const std::string& caption : captions) {
        auto* item = new QListWidgetItem(QString::fromStdString(caption), clistSheets);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

std::vector<bool> TfImportExcel::Ticked() const
{
    std::vector<bool> ticked;
    for (int i = 0; i < clistSheets->count(); ++i)
        ticked.push_back(clistSheets->item(i)->checkState() == Qt::Checked);
    return ticked;
}

void TfImportExcel::SetTick(bool ticked)
{
    for (int i = 0; i < clistSheets->count(); ++i)
        clistSheets->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TfImportExcel::btnSelectAllClick()
{
    SetTick(true);
}

void TfImportExcel::btnClearAllClick()
{
    SetTick(false);
}

void TfImportExcel::btnOkClick()
{
    const std::vector<bool> ticked = Ticked();
    // OK is accepted only when at least one sheet is ticked, so the caller never receives an empty
    // choice as accepted.
    if (std::find(ticked.begin(), ticked.end(), true) != ticked.end())
        accept();
    else
        reject();
}

void TfImportExcel::btnHelpClick()
{
    if (!ShowHtmlHelp(HelpFileName, "/html/working_with_data/import.html#excel"))
        ShowWarningMessage(SharedTexts.ErrHelpFile, 0);
}

void TfImportExcel::keyReleaseEvent(QKeyEvent* event)
{
    // F1 opens the help, and the key is then passed on to QDialog.
    if (event->key() == Qt::Key_F1)
        btnHelpClick();
    QDialog::keyReleaseEvent(event);
}

bool ImportWorkbookFile(const std::string& fileName, QWidget* owner, const TImportSink& sink)
{
    std::string bytes;
    if (!ReadImportFile(fileName, bytes)) {
        ShowErrorMessage(LangDef.GetText("Common", "ERR_OPEN_FILE", "Cannot open the file."), 0);
        return false;
    }
    TSheetBook book;
    int sheets = 0;
    try {
        sheets = LoadBookFromWorkbook(book, bytes);
    } catch (const TWorkbookReaderMissing&) {
        ShowErrorMessage(LangDef.GetText("Common", "WORKBOOK_READER_MISSING",
                                         "The workbook reader of this installation is missing. Please check the "
                                         "installation or contact technical support (Help > Technical Support)."),
                         0);
        return false;
    } catch (const std::exception&) {
        ShowErrorMessage(LangDef.GetText("Common", "UNKNOWN_FORMAT", "Unknown file format."), 0);
        return false;
    }
    // A workbook without sheets has nothing to import.
    if (sheets == 0)
        return false;
    std::vector<bool> ticked;
    if (book.PageCount() >= 2) {
        TfImportExcel dialog(owner);
        std::vector<std::string> captions;
        for (int page = 0; page < book.PageCount(); ++page)
            captions.push_back(book.PageCaption(page));
        dialog.SetSheets(captions);
        // SetSheets already ticks each item; the call ticks them all again before the dialog is
        // shown.
        dialog.btnSelectAllClick();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        ticked = dialog.Ticked();
    }
    bool imported = false;
    // For a single-page book the tick list is empty, which WorkbookTables ignores. When the sink
    // refuses a table, the import stops and the result says whether an earlier table went in.
    for (const TWorkbookTable& table : WorkbookTables(book, FileTitle(fileName), ticked)) {
        if (!sink(book.Page(table.Page), table.Name))
            return imported;
        imported = true;
    }
    return imported;
}
