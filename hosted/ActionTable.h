// The commands of the program's main window and of the add-ins' "Fitting Results" window, each
// spelled once in a row: name, caption, hint, and each window's key and picture. Both windows make
// their actions from these rows and retranslate them from the same rows; no windows here, so the
// results window's texts are known without one.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "fitting/Dist.h"
#include "forms/ImageIndex.h"

// A text of the language files; without a section the key is the text itself, a name that no
// language translates. An ellipsis follows a caption of a command that opens a window.
struct TLangText {
    const char* Section = nullptr;
    const char* Key = nullptr;
    bool Ellipsis = false;
};

// How a row's hint is made of its hint text.
enum class THintForm {
    // No hint: the window gives the one that follows its state, if any.
    None,
    // The text, on the tooltip and on the status line alike.
    Whole,
    // The key with "_H1" on the tooltip and with "_H2" on the status line; a language without
    // the short one shows the long one on both.
    ShortLong,
    // The text's "%s" pattern filled in with the argument, on both.
    Pattern,
    // The caption on the tooltip, the text's pattern filled in with the caption on the status line.
    CaptionPattern,
};

struct TActionHint {
    THintForm Form = THintForm::None;
    TLangText Text;
    TLangText Argument;
};

// The key of a command: the platform's standard key of that name, or Escape and F1 themselves.
enum class TActionKey {
    None, New, Open, Save, Quit, Print, Undo, Redo, Cut, Copy, Paste, SelectAll, HelpContents, Escape, F1
};

// How a picture is drawn: one of the data module's shared images, the theme's arrow of undo or
// redo, the graph-type picture of the program's windows, or a mark on a tile in the colour of the
// graph types or of the other tools.
enum class TPictureKind { None, Image, UndoArrow, RedoArrow, GraphType, GraphMark, ToolMark };

struct TActionPicture {
    TPictureKind Kind = TPictureKind::None;
    // Image: the shared image; GraphType: the graph type.
    int Index = 0;
    // GraphMark and ToolMark: the mark, UTF-8.
    const char* Mark = nullptr;
};

// How one window shows a row, if it shows it at all.
struct TActionLook {
    bool Shown = false;
    TActionKey Key = TActionKey::None;
    TActionPicture Picture;
};

// The windows that make actions from the rows.
enum class TActionWindow { Program, Results };

// The rows in the table's order; a window reaches the action it made of a row by the row's id.
enum class TActionId {
    FileNewProject, FileNewTable, FileOpen, FileSave, FileSaveAs,
    FileExport, FileExportGraph, FileExportResults, FilePrint, FilePrintGraph, FilePrintResults,
    FileExit, FileClose,
    EditUndo, EditRedo, EditCut, EditCopy, EditPaste, EditSelectAll, EditInsertRow, EditDeleteRow,
    EditRename, EditDelete, EditRenamePopup, EditDeletePopup,
    ViewProjectTree, ViewHideTree, ViewCollapseTree, ViewExpandTree, ViewGoto, ViewToolbar, ViewStatusBar,
    ViewZoomIn, ViewZoomOut, ViewZoomActual,
    GraphTypePDF, GraphTypeCDF, GraphTypeSurv, GraphTypeHaz, GraphTypeCHaz, GraphTypePP, GraphTypeQQ, GraphTypeDif,
    AnalyzeRunFit, AnalyzeDescriptive,
    OptionsFitting, OptionsGraph, GraphOptions, OptionsGeneral,
    ToolsDistView, ToolsGenRand,
    WindowCascade, WindowHTile, WindowVTile, WindowMinAll, WindowArrange,
    HelpContents, HelpLicense, HelpVisitWeb, HelpSupport, HelpAbout, HelpShow,
};

inline constexpr std::size_t ActionCount = static_cast<std::size_t>(TActionId::HelpShow) + 1;

// The row of a graph type: the graph-type rows follow each other in TGraphType order.
constexpr TActionId GraphTypeAction(int graphType)
{
    return static_cast<TActionId>(static_cast<int>(TActionId::GraphTypePDF) + graphType);
}

struct TActionRow {
    TActionId Id;
    // The action's object name.
    const char* Name;
    TLangText Caption;
    TActionHint Hint;
    // The desktop program's main window.
    TActionLook Program;
    // The add-ins' "Fitting Results" window.
    TActionLook Results;

    const TActionLook& Look(TActionWindow window) const
    {
        return window == TActionWindow::Program ? Program : Results;
    }
};

// Names of the graph-type rows, in TGraphType order.
inline constexpr std::array<const char*, GraphTypeCount> GraphTypeActionNames = {
    "GraphTypePDF", "GraphTypeCDF", "GraphTypeSurv", "GraphTypeHaz",
    "GraphTypeCHaz", "GraphTypePP", "GraphTypeQQ", "GraphTypeDif"};

// Every row, in the order in which the windows make their actions.
std::span<const TActionRow> ActionRows();
// The row of that name; throws std::out_of_range for none.
const TActionRow& ActionRow(std::string_view name);

// A row's caption and hint in the current language; the hint is "tooltip|status", or one text
// for both.
struct TActionTexts {
    std::string Caption;
    std::string Hint;
};

TActionTexts ActionTexts(const TActionRow& row);
