// The spreadsheet core behind the data tables: a book of pages whose cells are texts, with
// selection, undo history and clipboard text, free of any toolkit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Cells are addressed by 0-based column and row; a sheet holds at most this many of each, so
// that no index taken from a file or the clipboard can ask for unbounded storage.
constexpr int SheetMaxColumns = 16384;
constexpr int SheetMaxRows = 1048576;

// Inclusive rectangle of cells: columns Left..Right, rows Top..Bottom.
struct TSheetRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool operator==(const TSheetRect&) const = default;
};

struct TSheetCellRef {
    int Column = 0;
    int Row = 0;

    bool operator==(const TSheetCellRef&) const = default;
};

enum TSheetVertAlign { vaTOP, vaCENTER, vaBOTTOM, vaJUSTIFY };

// How inserted or deleted cells shift the others; the tables only ever shift whole rows.
enum TSheetShiftMode { msAllRow };

// The look of cells that have no style of their own (in this control: every cell).
struct TSheetStyle {
    int FormatStyle = 0;
    std::string FontName = "Sans Serif";
    int FontSize = 10;
    int Charset = 1;
    TSheetVertAlign VertAlign = vaBOTTOM;

    bool operator==(const TSheetStyle&) const = default;
};

// What a view of a sheet hears from the core so that it can redraw.
class TSheetListener {
public:
    virtual ~TSheetListener() = default;
    // Cell texts inside the rectangle changed (once per operation, not once per cell).
    virtual void CellsChanged(const TSheetRect& area) = 0;
    // Rows moved, the sheet was cleared or refilled in update mode: everything may differ.
    virtual void SheetReset() = 0;
    virtual void SelectionChanged() = 0;
    // Column widths, default style or header colour changed.
    virtual void LookChanged() = 0;
};

// A long cell text held once however many cells show it.
using TSheetSharedText = std::shared_ptr<const std::string>;

// The long texts of one sheet, so that a workbook whose thousands of cells name one long string
// holds that string once and not once per cell.
class TSheetTextPool {
public:
    // Texts from this many bytes on are shared; shorter ones (numbers, names) cost less inline.
    static constexpr std::size_t SharedBytes = 64;

    // The held text equal to text, made when there is none.
    TSheetSharedText Share(std::string_view text);

private:
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
        std::size_t operator()(const TSheetSharedText& text) const { return (*this)(std::string_view(*text)); }
    };
    struct TEqual {
        using is_transparent = void;
        static std::string_view View(std::string_view text) { return text; }
        static std::string_view View(const TSheetSharedText& text) { return *text; }
        bool operator()(const auto& a, const auto& b) const { return View(a) == View(b); }
    };

    std::unordered_set<TSheetSharedText, THash, TEqual> Texts;
    // Texts no cell shows are dropped when the pool reaches this size, which then doubles, so the
    // clean-ups cost a constant share of the texts added.
    std::size_t CleanUpAt = 64;
};

// The cell texts of one column, stored in blocks of rows that exist only where a cell was
// written, so memory follows the cells used and not the distance between them. A block keeps
// its short texts end to end in one buffer, so that a cell costs its bytes and one offset: a
// wide import of short numbers holds a few times its file's size. Long texts are the pool's.
class TSheetColumn {
public:
    std::string_view Get(int row) const;
    void Set(int row, std::string_view text, TSheetTextPool& pool);
    // One past the last row with text; 0 for an empty column.
    int Used() const { return UsedRows; }
    void Reserve(int rows);
    // Inserts count empty rows before row; the texts that move past the sheet's last row are
    // the caller's to prevent.
    void InsertRows(int row, int count);
    void DeleteRows(int row, int count);

private:
    // Small enough that one line of a very wide import (a block in each of thousands of
    // columns) stays cheap, large enough that a long column needs few blocks.
    static constexpr int BlockRows = 64;
    struct TBlock {
        std::string Bytes;
        // Where each row's text ends in Bytes; a row's text begins where the previous one ends.
        std::uint32_t Ends[BlockRows] = {};
        // The rows with a long text; made for the first one, so blocks of short texts do without.
        std::unique_ptr<TSheetSharedText[]> Shared;

        std::string_view Text(int index) const;
        // Stores a short text, or empties the row with an empty one.
        void Put(int index, std::string_view text);
        void PutShared(int index, TSheetSharedText text);
    };

    // Moves the text of row from to the empty row to.
    void Move(int from, int to);

    const TBlock* Existing(int row) const;
    // The row's block, made when missing.
    TBlock& Slot(int row);
    void Trim();

    std::vector<std::unique_ptr<TBlock>> Blocks;
    int UsedRows = 0;
};

// One page of a book: cells, selection and active cell, column widths, undo history and the
// cell-change event.
class TSheet {
public:
    using TCellChangeEvent = std::function<void(int column, int row)>;

    explicit TSheet(std::string caption = "Sheet1");
    TSheet(const TSheet&) = delete;
    TSheet& operator=(const TSheet&) = delete;

    const std::string& Caption() const { return PageCaption; }
    void SetCaption(std::string caption) { PageCaption = std::move(caption); }

    // Update mode of the sheet (no redraw and no cell-change events) and of its history (no
    // undo entries); both nest. Leaving the sheet's update mode redraws everything once.
    void BeginUpdate();
    void EndUpdate();
    bool InUpdate() const { return UpdateDepth > 0; }
    void BeginHistoryUpdate();
    void EndHistoryUpdate();
    bool InHistoryUpdate() const { return HistoryDepth > 0; }

    // Number of columns / rows up to the last cell with text.
    int ContentColumnCount() const;
    int ContentRowCount() const;
    // The text, empty for an empty cell or one outside the sheet; valid until the sheet changes.
    std::string_view CellText(int column, int row) const;
    // Stores the text in the cell, which keeps the default style; one undoable action unless
    // the history is in update mode. Throws std::out_of_range outside the sheet's bounds.
    void SetCellText(int column, int row, std::string_view text);
    // Takes the caption, cells and column widths of other; the history is cleared and the
    // selection goes back to the first cell.
    void TakeContent(TSheet&& other);
    // A storage hint only; answers nothing and may do nothing.
    void PreSize(int columns, int rows);
    // Empties the sheet and drops its undo history, whose actions would refer to cells that
    // are gone. Not undoable.
    void ClearAll();

    // Whole rows Top..Bottom of the rectangle inserted (empty) or deleted, the rows below
    // shifted; one undoable action. An insert that would push text past the sheet's last row
    // does nothing and answers false.
    bool InsertCells(const TSheetRect& area, TSheetShiftMode mode);
    void DeleteCells(const TSheetRect& area, TSheetShiftMode mode);

    // The rectangle's texts as clipboard text: columns separated by tabs, each row ended by
    // CR LF. With cut set the cells are then cleared as one undoable action.
    std::string Copy(const TSheetRect& area, bool cut);
    // Places clipboard text (lines ended by CR LF, LF or CR; columns by tabs) from the cell on,
    // as one undoable action; a final line end adds no row, cells past the sheet's bounds are
    // dropped. Empty fields clear their cells.
    void Paste(TSheetCellRef at, std::string_view text);

    TSheetRect Selection() const { return Selected; }
    // Selects the rectangle (normalised and clipped to the sheet); the active cell moves to its
    // top-left corner unless it already lies inside.
    void SetSelection(const TSheetRect& area);
    TSheetCellRef ActiveCell() const { return Active; }
    // Makes the cell active and the selection that cell alone.
    void SetActiveCell(TSheetCellRef cell);

    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    int DefaultColumnWidth() const { return DefaultWidth; }
    // New columns and those reset to it take the width: widths equal to it are forgotten.
    void SetDefaultColumnWidth(int width);

    // Undo or redo up to count actions; each answers how many it did.
    int Undo(int count = 1);
    int Redo(int count = 1);
    int UndoCount() const { return static_cast<int>(UndoList.size()); }
    int RedoCount() const { return static_cast<int>(RedoList.size()); }
    void ClearHistory();

    // Called after every cell change (one call per cell, those of paste, cut, undo and redo
    // included; a row insert or delete calls once with the rectangle's top-left cell), never in
    // update mode.
    void SetOnCellChange(TCellChangeEvent event) { OnCellChange = std::move(event); }
    void SetListener(TSheetListener* listener) { Listener = listener; }
    // For look changes made on the book that this sheet shows.
    void NotifyLookChanged();

    // Most undoable actions kept; the oldest go first.
    static constexpr int UndoLimit = 100;

private:
    // A text kept by the history: a long one shared with the cells, so that undoing a deletion
    // of many rows does not cost a copy of each.
    struct TKeptText {
        std::string Short;
        TSheetSharedText Long;

        std::string_view View() const { return Long ? std::string_view(*Long) : std::string_view(Short); }
    };
    struct TCellChange {
        int Column;
        int Row;
        TKeptText Before;
        TKeptText After;
    };
    enum class TActionKind { Cells, InsertRows, DeleteRows };
    struct TAction {
        TActionKind Kind = TActionKind::Cells;
        int FirstRow = 0;
        int RowCount = 0;
        // Cells: each changed cell. DeleteRows: the texts of the deleted rows in Before.
        std::vector<TCellChange> Cells;
    };

    TKeptText Keep(std::string_view text);
    // Writes a text and records it in the action when one is given.
    void Put(int column, int row, std::string_view text, TAction* action);
    void ApplyCells(const TAction& action, bool undo);
    void ShiftRowsIn(int row, int count);
    void ShiftRowsOut(int row, int count, TAction* action);
    void Record(TAction action);
    void Replay(TAction& action, bool undo);

    void Changed(int column, int row);
    void BeginBatch();
    void EndBatch();
    void Reset();

    std::string PageCaption;
    std::vector<TSheetColumn> Columns;
    TSheetTextPool Texts;
    TSheetRect Selected;
    TSheetCellRef Active;
    std::map<int, int> Widths;
    int DefaultWidth = 64;
    int UpdateDepth = 0;
    int HistoryDepth = 0;
    std::vector<TAction> UndoList;
    std::vector<TAction> RedoList;
    TCellChangeEvent OnCellChange;
    TSheetListener* Listener = nullptr;
    // Bounds of the cells changed by the running operation, told to the listener at its end.
    int BatchDepth = 0;
    bool BatchTouched = false;
    TSheetRect BatchArea;
};

// A book: its pages in order (always at least one), the page that the control shows, and the
// look shared by its pages.
class TSheetBook {
public:
    TSheetBook();

    int PageCount() const { return static_cast<int>(Pages.size()); }
    TSheet& Page(int index);
    const TSheet& Page(int index) const;
    const std::string& PageCaption(int index) const { return Page(index).Caption(); }
    // The page shown and edited: the first.
    TSheet& ActiveSheet() { return *Pages.front(); }
    const TSheet& ActiveSheet() const { return *Pages.front(); }
    // Replaces every page (an empty list leaves one empty page). The shown page stays the same
    // object, so references, listener, event and update mode survive; it takes the first new
    // page's caption, cells and widths, loses its undo history and is redrawn.
    void ReplacePages(std::vector<std::unique_ptr<TSheet>> pages);

    const TSheetStyle& DefaultStyle() const { return Style; }
    void SetDefaultStyle(const TSheetStyle& style);
    // The platform colour value 0x00BBGGRR of the row and column headers.
    int HeaderColor() const { return HeaderColour; }
    void SetHeaderColor(int colour);

private:
    std::vector<std::unique_ptr<TSheet>> Pages;
    TSheetStyle Style;
    int HeaderColour = 0x00F0F0F0;
};
