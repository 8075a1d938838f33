// The spreadsheet control of the data tables: a table view over a model that reads the sheet
// core cell by cell, with in-place editing, clipboard keys and the control's events.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>
#include <string_view>

#include "services/SheetCore.h"

class QFontMetrics;
class QKeyEvent;
class QTableView;

// Shows the cells of one sheet without copying them: every text is read from the core when
// the view asks. It shows the content and a margin of empty rows and columns to type into.
class TSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int MarginRows = 1000;
    static constexpr int MarginColumns = 26;

    TSheetModel(TSheetBook& book, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // An edit is one undoable action of the sheet.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Called by the control for the core's changes.
    void CellsChanged(const TSheetRect& area);
    void Reset();

    // Column header text: A..Z, AA..ZZ, AAA...
    static QString ColumnName(int column);

private:
    TSheet& Sheet() const { return Book.ActiveSheet(); }
    void Grow();

    TSheetBook& Book;
    int ShownRows = 0;
    int ShownColumns = 0;
};

// The cell that Ctrl with an arrow key reaches from a cell, one step being (dColumn, dRow):
// through a run of filled cells to its last one, else to the next filled cell, else to the edge
// of the sheet before it (the first row or column) or of the data after it.
TSheetCellRef DataEdge(const TSheet& sheet, TSheetCellRef from, int dColumn, int dRow);

// A number's text that fits width pixels in the font: the text itself when it fits, else the
// number rounded to the most significant digits that fit; a text that is no plain number, or
// a number that fits no way, comes back as it is.
QString FittedNumberText(const QString& text, const QFontMetrics& metrics, int width);

// Where a point of the control lies, as HitTest answers it.
enum TSheetHitKind { hkCells = 0, hkColumnHeader = 1, hkRowHeader = 2, hkOther = 3 };

class TSpreadSheet : public QWidget, private TSheetListener {
    Q_OBJECT
public:
    // A control with a book of its own, whose cell changes it reports as CellChange.
    explicit TSpreadSheet(QWidget* parent = nullptr);
    // A control that shows the book of its owner, which outlives it; the owner hears the book's
    // cell changes itself, and CellChange stays silent.
    TSpreadSheet(TSheetBook& book, QWidget* parent);
    ~TSpreadSheet() override;

    // The book and its shown sheet: every operation on them shows at once in the control.
    TSheetBook& Book() { return SheetBook; }
    TSheet& Sheet() { return SheetBook.ActiveSheet(); }
    // The view and its model are made when first asked for or shown: a project may hold
    // thousands of tables that are never shown.
    QTableView* View() const;
    TSheetModel* Model() const;

    // The rectangle's text to the system clipboard; with cut set its cells are cleared.
    void Copy(const TSheetRect& area, bool cut);
    // The system clipboard's text placed from the cell on.
    void Paste(TSheetCellRef at);
    // Replaces the book by the sheets of a workbook file image; throws std::runtime_error when
    // the bytes are not a readable workbook, the book then unchanged.
    void LoadBook(std::string_view image);
    // Kind of the point given in the control's coordinates.
    TSheetHitKind HitTest(QPoint point) const;

signals:
    // After every cell change of its own book, those of paste, cut and undo included (never in
    // update mode).
    void CellChange(int column, int row);
    // A mouse button released over the cells or headers, in the control's coordinates.
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CellsChanged(const TSheetRect& area) override;
    void SheetReset() override;
    void SelectionChanged() override;
    void LookChanged() override;

    void MakeView();
    void ShowSelection();
    void TakeViewSelection();
    void ApplyLook();
    bool HandleClipboardKey(QKeyEvent* event);
    // Enter, Ctrl with an arrow key and Ctrl+End move as in a spreadsheet.
    bool HandleMoveKey(QKeyEvent* event);
    void MoveTo(TSheetCellRef cell);

    std::unique_ptr<TSheetBook> OwnBook;
    TSheetBook& SheetBook;
    QTableView* TableView = nullptr;
    TSheetModel* SheetModel = nullptr;
    // Set while the control itself moves selection or widths between view and core.
    bool Syncing = false;
    // The header colour that the view's style sheet paints, so it is rebuilt only on a change.
    int ShownHeaderColour = -1;
    // A style sheet costs a control much time and memory, and a project may hold thousands of
    // tables that are never shown: the header colour is painted from the first show on.
    bool EverShown = false;
};
