// Which of the main window's commands are enabled for the current item, as a rule apart from
// the window so that it can be checked case by case.
#pragma once

// What the rules look at.
struct TCommandContext {
    int ItemKind = 0;           // 0 none, 1 table, 2 fit, 3 result text
    bool GraphPage = false;     // a fit shows its graph page (no result page active)
    bool CanUndo = false;       // the current table's history
    bool CanRedo = false;
    bool PrinterInstalled = false;
    bool HasCurrentNode = false;
    bool SelectedHasParent = false;  // the tree's selected node is an item, not a root
};

// Which command the File menu's general export and print take over.
enum class TFileTarget { None, Graph, Results };

struct TCommandStates {
    TFileTarget Export = TFileTarget::None;
    TFileTarget Print = TFileTarget::None;
    bool PrintItems = false;  // the print-graph and print-results commands
    bool Undo = false;
    bool Redo = false;
    bool TableEdit = false;  // cut, paste, insert and delete rows
    bool Copy = false;
    bool CopyGraphHint = false;  // copy's hint speaks of the graph
    bool SelectAll = false;
    bool RenameDelete = false;
    bool RenameDeletePopup = false;
    bool Zoom = false;
};

TCommandStates CommandStates(const TCommandContext& context);
