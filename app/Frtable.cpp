/*
 * Implements the table frame, which owns a sheet book and works on its active sheet, and TfTable,
 * the child window that shows it. The spreadsheet control, its layout and the popup menu are made
 * on first need. Each cell change of the sheet goes through CellChanged, which marks the host
 * unsaved, and then out as the CellChange signal. Clipboard and undo commands run between
 * BeginCommand and EndCommand, and the window's event filter turns the Insert and Delete shortcuts
 * into those commands.
 */
#include "app/Frtable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <utility>
#include <QPalette>
#include <QVBoxLayout>

#include "distributions/Str.h"
#include "forms/AccessKeys.h"
#include "forms/SpreadSheet.h"
#include "services/LangDef.h"
#include "services/NumberTexts.h"
#include "services/SheetCells.h"
#include "services/SheetWorkbook.h"
#include "services/Tags.h"

namespace {

// Tag ids that ReadTag dispatches on; WriteTags writes only the cell data, while a workbook entry
// is still read.
constexpr std::int32_t TagCellData = 302;
constexpr std::int32_t TagWorkbook = 301;
// ReadColumn's first capacity; the array doubles from there.
constexpr std::size_t ColumnStartCapacity = 10000;

// Header colour as a platform colour value: the button face blended a fifth of the way towards
// the window colour.
int HeaderColour()
{
    const QPalette palette = QApplication::palette();
    return ColourValue(BlendedColor(palette.color(QPalette::Button), palette.color(QPalette::Base), 0.2));
}

}  // namespace

TfrmTable::TfrmTable(QWidget* owner) : TItemFrame(owner)
{
    // The host is marked unsaved before any listener of CellChange runs.
    Sheet().SetOnCellChange([this](int, int) {
        CellChanged();
        emit CellChange();
    });
    ApplyLanguage();
}

TfrmTable::~TfrmTable()
{
    // The control shows the book, which goes before the widget's children would.
    delete ssheet;
}

TSpreadSheet& TfrmTable::SpreadSheet()
{
    if (!ssheet) {
        ssheet = new TSpreadSheet(SheetBook, this);
        // A right click opens the popup menu only over the cell area, at the click's screen
        // position.
        connect(ssheet, &TSpreadSheet::MouseUp, this,
                [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                    if (button == Qt::RightButton && ssheet->HitTest(QPoint(x, y)) == hkCells)
                        PopupMenu().popup(ssheet->mapToGlobal(QPoint(x, y)));
                });
    }
    return *ssheet;
}

void TfrmTable::MakeWindowParts()
{
    // A second call, such as for a second window, finds the layout and does nothing.
    if (layout())
        return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&SpreadSheet());
    AssignAccessKeys(*this);
}

QMenu& TfrmTable::PopupMenu()
{
    if (!popupSheet) {
        popupSheet = new QMenu(this);
        // std::exchange clears FillPopup before calling it, so it runs once; a FillPopup set after
        // the menu exists is never called.
        if (FillPopup)
            std::exchange(FillPopup, nullptr)(*popupSheet);
        AssignAccessKeys(*this);
    }
    return *popupSheet;
}

TSheet& TfrmTable::Sheet()
{
    return SheetBook.ActiveSheet();
}

const TSheet& TfrmTable::Sheet() const
{
    return SheetBook.ActiveSheet();
}

QMdiSubWindow* TfrmTable::CreateWindow()
{
    // The parts come first: TfTable's constructor looks up the control's child widgets to filter
    // their keys.
    MakeWindowParts();
    return new TfTable(this);
}

void TfrmTable::ShowInWindow()
{
    // The header colour is taken from the palette each time the table is shown.
    SheetBook.SetHeaderColor(HeaderColour());
    TItemFrame::ShowInWindow();
}

void TfrmTable::ApplyLanguage()
{
    TSheetStyle style = SheetBook.DefaultStyle();
    style.Charset = LangDef.GetCharset();
    SheetBook.SetDefaultStyle(style);
    if (layout())
        AssignAccessKeys(*this);
}

// ---- saved form

void TfrmTable::WriteTags(TTags& tags) const
{
    TStr block;
    WriteSheetCells(Sheet(), block);
    tags.Add(TagCellData, block.Data(), block.Length(), true);
}

void TfrmTable::ReadTags(std::string_view buffer, int& position)
{
    ReadTagList(
        [](void* frame, std::int32_t id, std::string_view bytes, int& at) {
            static_cast<TfrmTable*>(frame)->ReadTag(id, bytes, at);
        },
        this, buffer, position);
}

void TfrmTable::ReadTag(std::int32_t id, std::string_view buffer, int& position)
{
    if (id == TagCellData) {
        TSheet& sheet = Sheet();
        // Both update brackets are closed on the failing path too, in the same order as on
        // success, before the error goes on.
        sheet.BeginUpdate();
        sheet.BeginHistoryUpdate();
        try {
            ReadSheetCells(sheet, buffer, position);
        } catch (...) {
            sheet.EndHistoryUpdate();
            sheet.EndUpdate();
            throw;
        }
        sheet.EndHistoryUpdate();
        sheet.EndUpdate();
    } else if (id == TagWorkbook) {
        std::int32_t length = 0;
        int at = position;
        ReadInt(buffer, at, length, false);
        // The length must fit in what follows its length word; the sum is in long long, so the
        // subtraction cannot wrap. Example: a 100-byte buffer with at 96 allows 4 bytes, so length
        // 8 throws.
        if (length < 0 || length > static_cast<long long>(buffer.size()) - at)
            throw std::out_of_range("workbook entry outside its block");
        LoadBookFromWorkbook(SheetBook, buffer.substr(at, length));
        position = at + length;
    } else {
        // Other tags belong to the item; they return early and leave the loaded look alone.
        Item->ReadTag(id, buffer, position);
        return;
    }
    SetLoadedDefaults();
}

void TfrmTable::SetLoadedDefaults()
{
    Sheet().SetDefaultColumnWidth(85);
    TSheetStyle style = SheetBook.DefaultStyle();
    style.FormatStyle = 35;
    style.FontSize = 9;
    style.FontName = "MS Sans Serif";
    style.VertAlign = vaCENTER;
    style.Charset = LangDef.GetCharset();
    SheetBook.SetDefaultStyle(style);
}

// ---- queries

bool TfrmTable::HasData() const
{
    return Sheet().ContentColumnCount() > 0;
}

int TfrmTable::GetActiveColumn() const
{
    return Sheet().ActiveCell().Column;
}

TColumnCells TfrmTable::ReadColumnCells(int column, bool selectedRows, int* leftOut) const
{
    const TSheet& sheet = Sheet();
    // With no used rows last is -1: nothing is reserved and the loop does not run.
    int first = 0, last = sheet.ContentRowCount() - 1;
    if (selectedRows) {
        first = sheet.Selection().Top;
        last = sheet.Selection().Bottom;
    }
    TColumnCells cells;
    cells.reserve(last >= first ? static_cast<std::size_t>(last - first + 1) : 0);
    for (int row = first; row <= last; ++row) {
        const std::string text(sheet.CellText(column, row));
        try {
            cells.emplace_back(StrToFloatAnySeparator(text));
        } catch (...) {
            // Titles, empty cells and other texts are not part of the sample.
            cells.emplace_back();
            // Row 0 is taken as the title row, and cells of only spaces or tabs are not counted.
            // Example: rows "Height", "1.5", "", "abc" give {empty, 1.5, empty, empty} and add 1
            // to leftOut.
            if (leftOut && row > 0 && text.find_first_not_of(" \t") != std::string::npos)
                ++*leftOut;
        }
    }
    return cells;
}

std::vector<double> TfrmTable::ReadColumn(int column, bool selectedRows) const
{
    std::vector<double> values;
    values.reserve(ColumnStartCapacity);
    for (const auto& cell : ReadColumnCells(column, selectedRows))
        if (cell)
            values.push_back(*cell);
    return values;
}

// ---- commands

void TfrmTable::BeginCommand()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets pending events other than user input run, so the wait cursor can appear before the work
    // starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The first cell change inside the command marks the project unsaved; the rest are passed
    // over.
    ChangePending = true;
    Busy = true;
}

void TfrmTable::EndCommand()
{
    Busy = false;
    QApplication::restoreOverrideCursor();
}

void TfrmTable::CellChanged()
{
    // Outside a command every change marks the host; inside one only the first does. Example: a
    // command that changes 50 cells calls SetSaved(false) once, while CellChange is still emitted
    // for each change.
    if (Busy && !ChangePending)
        return;
    if (TItemHost* host = GetItemHost())
        host->SetSaved(false);
    ChangePending = false;
}

bool TfrmTable::CanUndo() const
{
    return Sheet().UndoCount() > 0;
}

bool TfrmTable::CanRedo() const
{
    return Sheet().RedoCount() > 0;
}

template <class TWork>
void TfrmTable::Bracketed(TWork&& work)
{
    BeginCommand();
    // EndCommand also runs on the failing path, so Busy and the wait cursor do not stay set.
    try {
        work();
    } catch (...) {
        EndCommand();
        throw;
    }
    EndCommand();
}

void TfrmTable::Undo()
{
    Bracketed([this] { Sheet().Undo(); });
}

void TfrmTable::Redo()
{
    Bracketed([this] { Sheet().Redo(); });
}

void TfrmTable::Cut()
{
    Bracketed([this] { SpreadSheet().Copy(Sheet().Selection(), true); });
}

void TfrmTable::Copy()
{
    Bracketed([this] { SpreadSheet().Copy(Sheet().Selection(), false); });
}

void TfrmTable::Paste()
{
    Bracketed([this] { SpreadSheet().Paste(Sheet().ActiveCell()); });
}

void TfrmTable::SelectAll()
{
    TSheet& sheet = Sheet();
    const int columns = sheet.ContentColumnCount(), rows = sheet.ContentRowCount();
    // An empty sheet keeps its selection, since the rectangle would end at -1.
    if (columns == 0 || rows == 0)
        return;
    sheet.SetSelection({0, 0, columns - 1, rows - 1});
}

void TfrmTable::InsertRows()
{
    Sheet().InsertCells(Sheet().Selection(), msAllRow);
}

void TfrmTable::DeleteRows()
{
    Sheet().DeleteCells(Sheet().Selection(), msAllRow);
}

// ---- child window

TTableKey TableKeyCommand(int key, Qt::KeyboardModifiers modifiers)
{
    // Keeps only the four modifier keys, so another flag, such as the keypad one, does not stop a
    // match.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key == Qt::Key_Insert && modifiers == Qt::ShiftModifier)
        return TTableKey::Paste;
    if (key == Qt::Key_Insert && modifiers == Qt::ControlModifier)
        return TTableKey::Copy;
    if (key == Qt::Key_Delete && modifiers == Qt::ShiftModifier)
        return TTableKey::Cut;
    return TTableKey::None;
}

TfTable::TfTable(TfrmTable* frame) : TItemWindow(frame)
{
    // The filter goes on the control and on the child widgets it has now, so their keys reach
    // eventFilter before the sheet.
    frame->SpreadSheet().installEventFilter(this);
    for (QWidget* child : frame->SpreadSheet().findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TfTable::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* table = static_cast<TfrmTable*>(Frame);
        const TTableKey command = TableKeyCommand(key->key(), key->modifiers());
        if (command != TTableKey::None) {
            // Accepting the override makes the key arrive as a key press instead of firing a
            // shortcut; the press then runs the command and is consumed.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (command == TTableKey::Paste)
                table->Paste();
            else if (command == TTableKey::Copy)
                table->Copy();
            else
                table->Cut();
            return true;
        }
    }
    return TItemWindow::eventFilter(watched, event);
}
