// The data table: the user's numbers, the spreadsheet control that shows them, and its child window.
#pragma once

#include <functional>
#include <vector>

#include "app/InputData.h"
#include "forms/AppFrame.h"
#include "services/SheetCore.h"

class QMenu;
class TSpreadSheet;

class TfrmTable final : public TItemFrame {
    Q_OBJECT
public:
    explicit TfrmTable(QWidget* owner);
    ~TfrmTable() override;

    void ShowInWindow() override;
    void WriteTags(TTags& tags) const override;
    void ReadTags(std::string_view buffer, int& position) override;
    void ReadTag(std::int32_t id, std::string_view buffer, int& position);
    void Retranslate() override { ApplyLanguage(); }
    void ApplyLanguage();

    bool HasData() const;
    int GetActiveColumn() const;
    // The numbers of the column over the used rows, or over the selection's rows; cells that
    // hold no number are skipped.
    std::vector<double> ReadColumn(int column, bool selectedRows) const;
    // The same range, one entry per row, so that two columns can be paired by row. leftOut,
    // when given, counts the cells that hold a text that is no number; blanks and the
    // column's title in the first row are no such cells.
    TColumnCells ReadColumnCells(int column, bool selectedRows, int* leftOut = nullptr) const;

    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    void SelectAll();
    void InsertRows();
    void DeleteRows();

    // The table's cells.
    TSheet& Sheet();
    const TSheet& Sheet() const;
    // The spreadsheet control that shows the cells, made when first asked for.
    TSpreadSheet& SpreadSheet();
    // Puts the commands into the popup menu when it is made, on its first call.
    std::function<void(QMenu&)> FillPopup;

signals:
    // After every cell change, those of paste, cut and undo included (never in update mode).
    void CellChange();

protected:
    QMdiSubWindow* CreateWindow() override;

private:
    // A project may hold hundreds of thousands of tables that are never shown: the frame keeps
    // the cells itself, and its spreadsheet control, layout, access keys and menu are made only
    // for a window that shows it.
    void MakeWindowParts();
    // The popup menu of the cells, made when first asked for.
    QMenu& PopupMenu();
    // The look that a loaded table takes.
    void SetLoadedDefaults();
    template <class TWork>
    void Bracketed(TWork&& work);
    // Brackets the clipboard and undo commands: only their first cell change marks the project.
    void BeginCommand();
    void EndCommand();
    void CellChanged();

    TSheetBook SheetBook;
    TSpreadSheet* ssheet = nullptr;
    QMenu* popupSheet = nullptr;
    bool Busy = false;
    bool ChangePending = false;
};

// The child window of a table. It sees the table's keys before the sheet does, for the
// clipboard shortcuts with Insert and Delete.
class TfTable final : public TItemWindow {
    Q_OBJECT
public:
    explicit TfTable(TfrmTable* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The table command that a key press with its modifiers asks for.
enum class TTableKey { None, Paste, Copy, Cut };
TTableKey TableKeyCommand(int key, Qt::KeyboardModifiers modifiers);
