/*
 * Stores a sheet's cell texts column by column in fixed-size row blocks, shares long texts through
 * a pool, and builds undoable edits and change notices on top. TSheetColumn packs a block's short
 * texts into one string indexed by end offsets and keeps long texts as shared pointers. TSheet
 * holds a vector of columns that never ends in an empty one, and routes cell edits through Put,
 * which records the change and calls Changed. While an update is open, notices to the listener are
 * held back; while a history update is open, recording is held back instead. TSheetBook owns the
 * pages and keeps its first page object when pages are replaced.
 */
#include "services/SheetCore.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

bool InSheet(int column, int row)
{
    return column >= 0 && column < SheetMaxColumns && row >= 0 && row < SheetMaxRows;
}

// The rectangle with its corners in order and clipped to the sheet.
TSheetRect Normalised(const TSheetRect& area)
{
    // Corners are put in order before clamping, so {5, 7, 2, 3} becomes {2, 3, 5, 7}.
    TSheetRect r{std::min(area.Left, area.Right), std::min(area.Top, area.Bottom),
                 std::max(area.Left, area.Right), std::max(area.Top, area.Bottom)};
    r.Left = std::clamp(r.Left, 0, SheetMaxColumns - 1);
    r.Right = std::clamp(r.Right, 0, SheetMaxColumns - 1);
    r.Top = std::clamp(r.Top, 0, SheetMaxRows - 1);
    r.Bottom = std::clamp(r.Bottom, 0, SheetMaxRows - 1);
    return r;
}

}  // namespace

// --- TSheetTextPool ---

TSheetSharedText TSheetTextPool::Share(std::string_view text)
{
    // An equal text already held is handed back, so every cell and undo entry with that text
    // shares one string.
    if (const auto held = Texts.find(text); held != Texts.end())
        return *held;
    // Once the pool reaches CleanUpAt texts, it drops those that only the pool still holds (a use
    // count of 1). The next threshold is twice the survivors, at least 64, so 100 survivors move
    // it to 200.
    if (Texts.size() >= CleanUpAt) {
        std::erase_if(Texts, [](const TSheetSharedText& held) { return held.use_count() == 1; });
        CleanUpAt = std::max<std::size_t>(64, 2 * Texts.size());
    }
    return *Texts.insert(std::make_shared<const std::string>(text)).first;
}

// --- TSheetColumn ---

std::string_view TSheetColumn::TBlock::Text(int index) const
{
    // A row with a shared pointer reads from it; otherwise it reads from the packed bytes.
    if (Shared && Shared[index])
        return *Shared[index];
    // Ends[i] is where row i ends in Bytes, and row i starts where row i-1 ends. The rows "ab", ""
    // and "c" give Bytes "abc" and Ends 2, 2, 3.
    const std::uint32_t begin = index == 0 ? 0 : Ends[index - 1];
    return std::string_view(Bytes).substr(begin, Ends[index] - begin);
}

void TSheetColumn::TBlock::Put(int index, std::string_view text)
{
    if (Shared)
        Shared[index].reset();
    const std::uint32_t begin = index == 0 ? 0 : Ends[index - 1];
    const std::uint32_t oldLength = Ends[index] - begin;
    // The offsets are uint32_t, so a block's packed bytes may not pass that range.
    if (Bytes.size() - oldLength + text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("cell texts of a block too long");
    Bytes.replace(begin, oldLength, text);
    const auto newLength = static_cast<std::uint32_t>(text.size());
    // Every end from this row on shifts by the length difference: putting "xy" into row 1 of the
    // example above turns Ends 2, 2, 3 into 2, 4, 5.
    for (int i = index; i < BlockRows; ++i)
        Ends[i] = Ends[i] - oldLength + newLength;
}

void TSheetColumn::TBlock::PutShared(int index, TSheetSharedText text)
{
    // Empties the packed text first, so the row is held only by the shared pointer.
    Put(index, {});
    if (!Shared)
        Shared = std::make_unique<TSheetSharedText[]>(BlockRows);
    Shared[index] = std::move(text);
}

std::string_view TSheetColumn::Get(int row) const
{
    // Rows at or past UsedRows, and rows in blocks never created, read as empty.
    const TBlock* block = row >= 0 && row < UsedRows ? Existing(row) : nullptr;
    return block ? block->Text(row % BlockRows) : std::string_view();
}

const TSheetColumn::TBlock* TSheetColumn::Existing(int row) const
{
    const auto block = static_cast<std::size_t>(row / BlockRows);
    return block < Blocks.size() ? Blocks[block].get() : nullptr;
}

// Creates the block on demand, growing Blocks with null slots up to it.
TSheetColumn::TBlock& TSheetColumn::Slot(int row)
{
    const auto block = static_cast<std::size_t>(row / BlockRows);
    if (block >= Blocks.size())
        Blocks.resize(block + 1);
    if (!Blocks[block])
        Blocks[block] = std::make_unique<TBlock>();
    return *Blocks[block];
}

void TSheetColumn::Set(int row, std::string_view text, TSheetTextPool& pool)
{
    if (text.empty()) {
        // Clearing a cell that has no block returns early, so clearing never allocates.
        if (row >= UsedRows || !Existing(row))
            return;
        Slot(row).Put(row % BlockRows, {});
        // Only clearing the last used row can make the column shorter, so only then is Trim
        // needed.
        if (row == UsedRows - 1)
            Trim();
        return;
    }
    // Texts of at least SharedBytes go through the pool, so equal long texts are stored once.
    if (text.size() >= TSheetTextPool::SharedBytes)
        Slot(row).PutShared(row % BlockRows, pool.Share(text));
    else
        Slot(row).Put(row % BlockRows, text);
    UsedRows = std::max(UsedRows, row + 1);
}

// A shared text is moved as a pointer, which leaves the source row empty. A packed text is first
// copied into a std::string, because Put rewrites the Bytes that the view points into.
void TSheetColumn::Move(int from, int to)
{
    TBlock& source = Slot(from);
    const int index = from % BlockRows;
    if (source.Shared && source.Shared[index]) {
        TSheetSharedText text = std::move(source.Shared[index]);
        Slot(to).PutShared(to % BlockRows, std::move(text));
        return;
    }
    const std::string text(source.Text(index));
    source.Put(index, {});
    Slot(to).Put(to % BlockRows, text);
}

void TSheetColumn::Reserve(int rows)
{
    Blocks.reserve(static_cast<std::size_t>((rows + BlockRows - 1) / BlockRows));
}

// Walks UsedRows down past empty rows. When the last used row lies in a block that does not exist,
// UsedRows drops at once to that block's first row. Blocks past the new end are then released.
void TSheetColumn::Trim()
{
    while (UsedRows > 0) {
        const TBlock* block = Existing(UsedRows - 1);
        if (!block)
            UsedRows = (UsedRows - 1) / BlockRows * BlockRows;
        else if (block->Text((UsedRows - 1) % BlockRows).empty())
            --UsedRows;
        else
            break;
    }
    Blocks.resize(static_cast<std::size_t>((UsedRows + BlockRows - 1) / BlockRows));
}

void TSheetColumn::InsertRows(int row, int count)
{
    // Inserting at or past the used rows moves nothing, so UsedRows stays as it is.
    if (row >= UsedRows || count <= 0)
        return;
    // From the bottom up, so that every destination has already been moved away.
    for (int r = UsedRows - 1; r >= row; --r)
        if (!Get(r).empty())
            Move(r, r + count);
    // Trim removes the count rows added here if no text was moved into them.
    UsedRows += count;
    Trim();
}

void TSheetColumn::DeleteRows(int row, int count)
{
    if (row >= UsedRows || count <= 0)
        return;
    const int used = UsedRows;
    // Works from the top down: each row is cleared, then takes the text from count rows below.
    // With 5 used rows, deleting 2 at row 1 moves row 3 to 1 and row 4 to 2, and leaves rows 3 and
    // 4 clear.
    for (int r = row; r < used; ++r) {
        if (Existing(r))
            Slot(r).Put(r % BlockRows, {});
        if (r + count < used && !Get(r + count).empty())
            Move(r + count, r);
    }
    Trim();
}

// --- TSheet ---

TSheet::TSheet(std::string caption) : PageCaption(std::move(caption)) {}

void TSheet::BeginUpdate()
{
    ++UpdateDepth;
}

void TSheet::EndUpdate()
{
    // A sheet reset is sent only when the outermost update closes; extra EndUpdate calls do
    // nothing.
    if (UpdateDepth > 0 && --UpdateDepth == 0)
        Reset();
}

void TSheet::BeginHistoryUpdate()
{
    ++HistoryDepth;
}

void TSheet::EndHistoryUpdate()
{
    // The depth never drops below zero.
    if (HistoryDepth > 0)
        --HistoryDepth;
}

int TSheet::ContentColumnCount() const
{
    return static_cast<int>(Columns.size());
}

int TSheet::ContentRowCount() const
{
    // The content height is the tallest column's used rows.
    int rows = 0;
    for (const TSheetColumn& column : Columns)
        rows = std::max(rows, column.Used());
    return rows;
}

std::string_view TSheet::CellText(int column, int row) const
{
    if (column < 0 || column >= static_cast<int>(Columns.size()))
        return {};
    return Columns[static_cast<std::size_t>(column)].Get(row);
}

TSheet::TKeptText TSheet::Keep(std::string_view text)
{
    // Long texts kept for undo go through the same pool, so they share strings with the cells.
    if (text.size() >= TSheetTextPool::SharedBytes)
        return {{}, Texts.Share(text)};
    return {std::string(text), {}};
}

void TSheet::Put(int column, int row, std::string_view text, TAction* action)
{
    const std::string_view old = CellText(column, row);
    // Writing the same text records nothing and sends no notice.
    if (old == text)
        return;
    // old is turned into a kept copy before Set, because it views column storage that Set
    // rewrites.
    if (action && !InHistoryUpdate())
        action->Cells.push_back({column, row, Keep(old), Keep(text)});
    if (column >= static_cast<int>(Columns.size()))
        Columns.resize(static_cast<std::size_t>(column) + 1);
    Columns[static_cast<std::size_t>(column)].Set(row, text, Texts);
    // Columns stay trimmed so that the content column count is the vector's size.
    while (!Columns.empty() && Columns.back().Used() == 0)
        Columns.pop_back();
    Changed(column, row);
}

void TSheet::SetCellText(int column, int row, std::string_view text)
{
    if (!InSheet(column, row))
        throw std::out_of_range("cell outside the sheet");
    // The batch turns this edit into one CellsChanged notice when EndBatch runs.
    BeginBatch();
    TAction action;
    Put(column, row, text, &action);
    // Record drops a Cells action with no changes, as Put makes when the text was unchanged.
    Record(std::move(action));
    EndBatch();
}

void TSheet::PreSize(int columns, int rows)
{
    // This only reserves capacity; columns created later by Put start without reserved blocks.
    columns = std::clamp(columns, 0, SheetMaxColumns);
    rows = std::clamp(rows, 0, SheetMaxRows);
    Columns.reserve(static_cast<std::size_t>(columns));
    for (TSheetColumn& column : Columns)
        column.Reserve(rows);
}

void TSheet::ClearAll()
{
    const bool hadContent = !Columns.empty();
    Columns.clear();
    ClearHistory();
    // OnCellChange(0, 0) reports that the whole sheet changed, and is skipped when the sheet held
    // nothing.
    if (hadContent && !InUpdate() && OnCellChange)
        OnCellChange(0, 0);
    Reset();
}

// The history is cleared because its entries describe the content that was just replaced; the
// selection and active cell go back to their defaults.
void TSheet::TakeContent(TSheet&& other)
{
    PageCaption = std::move(other.PageCaption);
    Columns = std::move(other.Columns);
    Texts = std::move(other.Texts);
    Widths = std::move(other.Widths);
    DefaultWidth = other.DefaultWidth;
    Selected = {};
    Active = {};
    ClearHistory();
    Reset();
}

void TSheet::ShiftRowsIn(int row, int count)
{
    for (TSheetColumn& column : Columns)
        column.InsertRows(row, count);
}

void TSheet::ShiftRowsOut(int row, int count, TAction* action)
{
    for (std::size_t c = 0; c < Columns.size(); ++c) {
        TSheetColumn& column = Columns[c];
        if (action && !InHistoryUpdate()) {
            // Only rows within the column's used rows can hold text, and only non-empty cells are
            // kept for undo.
            const int last = std::min(row + count, column.Used());
            for (int r = row; r < last; ++r)
                if (!column.Get(r).empty())
                    action->Cells.push_back({static_cast<int>(c), r, Keep(column.Get(r)), {}});
        }
        column.DeleteRows(row, count);
    }
    while (!Columns.empty() && Columns.back().Used() == 0)
        Columns.pop_back();
}

bool TSheet::InsertCells(const TSheetRect& area, TSheetShiftMode)
{
    const TSheetRect r = Normalised(area);
    // The shift mode is ignored: whole rows, as many as the area is tall, are inserted at its top.
    const int count = r.Bottom - r.Top + 1;
    const int rows = ContentRowCount();
    // With nothing at or below Top there is nothing to push down, so this succeeds without
    // recording anything.
    if (r.Top >= rows)
        return true;
    // Refuses, and changes nothing, when the pushed-down content would pass SheetMaxRows.
    if (rows + count > SheetMaxRows)
        return false;
    ShiftRowsIn(r.Top, count);
    Record({TActionKind::InsertRows, r.Top, count, {}});
    Changed(r.Left, r.Top);
    Reset();
    return true;
}

void TSheet::DeleteCells(const TSheetRect& area, TSheetShiftMode)
{
    const TSheetRect r = Normalised(area);
    if (r.Top >= ContentRowCount())
        return;
    // The action gathers the deleted texts so that undo can restore them.
    TAction action{TActionKind::DeleteRows, r.Top, r.Bottom - r.Top + 1, {}};
    ShiftRowsOut(action.FirstRow, action.RowCount, &action);
    Record(std::move(action));
    Changed(r.Left, r.Top);
    Reset();
}

std::string TSheet::Copy(const TSheetRect& area, bool cut)
{
    TSheetRect r = Normalised(area);
    // Empty cells past the content add nothing that a paste could use.
    r.Right = std::min(r.Right, ContentColumnCount() - 1);
    r.Bottom = std::min(r.Bottom, ContentRowCount() - 1);
    std::string text;
    for (int row = r.Top; row <= r.Bottom; ++row) {
        for (int column = r.Left; column <= r.Right; ++column) {
            if (column > r.Left)
                text += '\t';
            text += CellText(column, row);
        }
        // Every row ends with "\r\n", the last one included.
        text += "\r\n";
    }
    if (cut && !text.empty()) {
        BeginBatch();
        TAction action;
        for (int row = r.Top; row <= r.Bottom; ++row)
            for (int column = r.Left; column <= r.Right; ++column)
                Put(column, row, {}, &action);
        Record(std::move(action));
        EndBatch();
    }
    return text;
}

void TSheet::Paste(TSheetCellRef at, std::string_view text)
{
    if (!InSheet(at.Column, at.Row))
        return;
    BeginBatch();
    TAction action;
    int row = at.Row;
    std::size_t start = 0;
    // Lines end at "\r\n", a lone '\r' or a lone '\n', and tabs split fields. "a\tb\r\nc" writes a
    // and b into the first row and c below a. Empty fields clear their cells, and text past the
    // sheet's last row or column is dropped.
    while (start < text.size() && row < SheetMaxRows) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        int column = at.Column;
        std::size_t field = 0;
        while (column < SheetMaxColumns) {
            const std::size_t tab = line.find('\t', field);
            const std::size_t stop = tab == std::string_view::npos ? line.size() : tab;
            Put(column, row, line.substr(field, stop - field), &action);
            if (tab == std::string_view::npos)
                break;
            field = tab + 1;
            ++column;
        }
        if (end == text.size())
            start = end;
        else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            start = end + 2;
        else
            start = end + 1;
        ++row;
    }
    Record(std::move(action));
    EndBatch();
}

void TSheet::SetSelection(const TSheetRect& area)
{
    Selected = Normalised(area);
    // The active cell stays where it is when it lies inside the new selection; otherwise it moves
    // to the top-left corner.
    if (Active.Column < Selected.Left || Active.Column > Selected.Right || Active.Row < Selected.Top ||
        Active.Row > Selected.Bottom)
        Active = {Selected.Left, Selected.Top};
    if (Listener)
        Listener->SelectionChanged();
}

void TSheet::SetActiveCell(TSheetCellRef cell)
{
    const TSheetRect r = Normalised({cell.Column, cell.Row, cell.Column, cell.Row});
    Active = {r.Left, r.Top};
    Selected = r;
    if (Listener)
        Listener->SelectionChanged();
}

int TSheet::ColumnWidth(int column) const
{
    const auto found = Widths.find(column);
    return found == Widths.end() ? DefaultWidth : found->second;
}

void TSheet::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= SheetMaxColumns)
        return;
    width = std::max(width, 0);
    // Widths equal to the default are not stored, so Widths holds only exceptions.
    if (width == DefaultWidth)
        Widths.erase(column);
    else
        Widths[column] = width;
    NotifyLookChanged();
}

void TSheet::SetDefaultColumnWidth(int width)
{
    DefaultWidth = std::max(width, 0);
    // After the default changes, stored widths that now equal it are removed.
    std::erase_if(Widths, [this](const auto& entry) { return entry.second == DefaultWidth; });
    NotifyLookChanged();
}

void TSheet::NotifyLookChanged()
{
    if (Listener && !InUpdate())
        Listener->LookChanged();
}

void TSheet::Record(TAction action)
{
    // Inside a history update nothing is recorded; otherwise the oldest entry is dropped past
    // UndoLimit, and any new action clears the redo list.
    if (InHistoryUpdate() || (action.Kind == TActionKind::Cells && action.Cells.empty()))
        return;
    UndoList.push_back(std::move(action));
    if (static_cast<int>(UndoList.size()) > UndoLimit)
        UndoList.erase(UndoList.begin());
    RedoList.clear();
}

void TSheet::Replay(TAction& action, bool undo)
{
    switch (action.Kind) {
    case TActionKind::Cells:
        BeginBatch();
        // Changes are undone in reverse so that a cell changed twice ends at its first Before: "x"
        // to "y" then "y" to "z" undoes to "y", then to "x".
        if (undo)
            for (auto change = action.Cells.rbegin(); change != action.Cells.rend(); ++change)
                Put(change->Column, change->Row, change->Before.View(), nullptr);
        else
            for (const TCellChange& change : action.Cells)
                Put(change.Column, change.Row, change.After.View(), nullptr);
        EndBatch();
        return;
    case TActionKind::InsertRows:
        if (undo)
            ShiftRowsOut(action.FirstRow, action.RowCount, nullptr);
        else
            ShiftRowsIn(action.FirstRow, action.RowCount);
        break;
    case TActionKind::DeleteRows:
        // Undoing a delete pushes rows down again, then writes the saved texts with Set rather
        // than Put, so the replay records nothing.
        if (undo) {
            ShiftRowsIn(action.FirstRow, action.RowCount);
            for (const TCellChange& change : action.Cells) {
                if (change.Column >= static_cast<int>(Columns.size()))
                    Columns.resize(static_cast<std::size_t>(change.Column) + 1);
                Columns[static_cast<std::size_t>(change.Column)].Set(change.Row, change.Before.View(), Texts);
            }
        } else {
            ShiftRowsOut(action.FirstRow, action.RowCount, nullptr);
        }
        break;
    }
    // One notice and one reset cover the whole replay of a row shift.
    Changed(0, action.FirstRow);
    Reset();
}

int TSheet::Undo(int count)
{
    int done = 0;
    // Stops early when the list runs out, so the result may be less than count.
    for (; done < count && !UndoList.empty(); ++done) {
        TAction action = std::move(UndoList.back());
        UndoList.pop_back();
        Replay(action, true);
        RedoList.push_back(std::move(action));
    }
    return done;
}

int TSheet::Redo(int count)
{
    int done = 0;
    for (; done < count && !RedoList.empty(); ++done) {
        TAction action = std::move(RedoList.back());
        RedoList.pop_back();
        Replay(action, false);
        UndoList.push_back(std::move(action));
    }
    return done;
}

void TSheet::ClearHistory()
{
    UndoList.clear();
    RedoList.clear();
}

void TSheet::Changed(int column, int row)
{
    // While an update is open, no cell notice goes out, not even OnCellChange.
    if (InUpdate())
        return;
    if (OnCellChange)
        OnCellChange(column, row);
    // Outside a batch each change is reported on its own; inside one the area grows, so (2,5) then
    // (4,1) gives {2, 1, 4, 5}.
    if (BatchDepth == 0) {
        if (Listener)
            Listener->CellsChanged({column, row, column, row});
        return;
    }
    if (!BatchTouched)
        BatchArea = {column, row, column, row};
    BatchArea = {std::min(BatchArea.Left, column), std::min(BatchArea.Top, row),
                 std::max(BatchArea.Right, column), std::max(BatchArea.Bottom, row)};
    BatchTouched = true;
}

void TSheet::BeginBatch()
{
    // Only the outermost batch starts a fresh area.
    if (BatchDepth++ == 0)
        BatchTouched = false;
}

void TSheet::EndBatch()
{
    // The gathered area is reported once, when the outermost batch closes, and only if something
    // changed.
    if (--BatchDepth == 0 && BatchTouched && Listener && !InUpdate())
        Listener->CellsChanged(BatchArea);
}

void TSheet::Reset()
{
    if (Listener && !InUpdate())
        Listener->SheetReset();
}

// --- TSheetBook ---

TSheetBook::TSheetBook()
{
    Pages.push_back(std::make_unique<TSheet>());
}

TSheet& TSheetBook::Page(int index)
{
    return *Pages.at(static_cast<std::size_t>(index));
}

const TSheet& TSheetBook::Page(int index) const
{
    return *Pages.at(static_cast<std::size_t>(index));
}

void TSheetBook::ReplacePages(std::vector<std::unique_ptr<TSheet>> pages)
{
    // Null pages are dropped before any is used.
    std::erase(pages, nullptr);
    // The other pages first: the shown page's redraw may look at the whole book.
    Pages.resize(1);
    for (std::size_t i = 1; i < pages.size(); ++i)
        Pages.push_back(std::move(pages[i]));
    // With no pages left, the first page takes the content of a new, empty sheet.
    if (pages.empty())
        Pages.front()->TakeContent(TSheet());
    else
        Pages.front()->TakeContent(std::move(*pages.front()));
}

void TSheetBook::SetDefaultStyle(const TSheetStyle& style)
{
    Style = style;
    ActiveSheet().NotifyLookChanged();
}

void TSheetBook::SetHeaderColor(int colour)
{
    HeaderColour = colour;
    ActiveSheet().NotifyLookChanged();
}
