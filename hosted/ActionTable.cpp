/*
 * Spells out every command of the two windows as one constant table of rows, built from small
 * constexpr helpers that fill in each row's caption, hint, keys and pictures. A compile-time check
 * makes each row sit at the index of its id. ActionRows hands the whole table to the windows, and
 * ActionRow finds a row by its object name. ActionTexts turns a row's language keys into the
 * caption and the "tooltip|status" hint on each call, so a window retranslates by calling it again
 * for every row.
 */
#include "hosted/ActionTable.h"

#include <iterator>
#include <stdexcept>

#include "hosted/DistSpec.h"
#include "services/LangDef.h"

namespace {

// Sections of the language files that most rows draw on; the option rows name their dialogs' own
// sections directly.
constexpr const char* Menu = "fMain_Menu";
constexpr const char* Tree = "fMain_Tree";
constexpr const char* Common = "Common";
constexpr const char* Stats = "Stats";

constexpr TLangText Text(const char* section, const char* key)
{
    return {section, key};
}

// A caption that opens a window.
constexpr TLangText Opens(TLangText text)
{
    // Only the copy is changed; Translated appends "..." after the lookup, so the language files
    // keep the caption without it.
    text.Ellipsis = true;
    return text;
}

// A name that no language translates.
constexpr TLangText Named(const char* name)
{
    // A null section makes Translated return the key itself, with no lookup.
    return {nullptr, name};
}

// Form None makes Hint return an empty string, which leaves the hint to the window.
constexpr TActionHint NoHint{};

constexpr TActionHint Whole(const char* section, const char* key)
{
    return {THintForm::Whole, {section, key}, {}};
}

// Only the bare key is kept, in the Menu section; Hint adds "_H1" and "_H2" to it when the texts
// are made.
constexpr TActionHint ShortLong(const char* key)
{
    return {THintForm::ShortLong, {Menu, key}, {}};
}

// The pattern comes from the Common section; the argument is translated on its own and then filled
// into the pattern.
constexpr TActionHint Pattern(const char* key, TLangText argument)
{
    return {THintForm::Pattern, {Common, key}, argument};
}

// There is no argument; the row's own translated caption fills the pattern.
constexpr TActionHint CaptionPattern(const char* key)
{
    return {THintForm::CaptionPattern, {Common, key}, {}};
}

// Index holds the shared image here and the graph type in GraphType; Mark stays null for both.
constexpr TActionPicture Image(TImageIndex index)
{
    return {TPictureKind::Image, index, nullptr};
}

constexpr TActionPicture UndoArrow{TPictureKind::UndoArrow};
constexpr TActionPicture RedoArrow{TPictureKind::RedoArrow};

constexpr TActionPicture GraphType(int graphType)
{
    return {TPictureKind::GraphType, graphType, nullptr};
}

// Index stays zero; the mark is the UTF-8 text drawn on the tile.
constexpr TActionPicture GraphMark(const char* mark)
{
    return {TPictureKind::GraphMark, 0, mark};
}

constexpr TActionPicture ToolMark(const char* mark)
{
    return {TPictureKind::ToolMark, 0, mark};
}

// With the defaults, the key is None and the picture's kind is None, so the command is shown with
// neither a key nor a picture.
constexpr TActionLook Shown(TActionKey key = TActionKey::None, TActionPicture picture = {})
{
    return {true, key, picture};
}

// Covers a row that has a picture but no key, so the key doesn't have to be spelled as None.
constexpr TActionLook Shown(TActionPicture picture)
{
    return {true, TActionKey::None, picture};
}

// Shown is false: the look of a window that does not show the row.
constexpr TActionLook NotShown{};

// The rows must follow TActionId order, which RowsInIdOrder enforces, so a new id needs its row at
// the same place. The graph-type rows take their names from GraphTypeActionNames, so ActionRow
// finds them under those names.
constexpr TActionRow Rows[] = {
    // id, name, caption, hint, program's main window, results window
    {TActionId::FileNewProject, "FileNewProject", Text(Menu, "FILE_NEW_PROJ"), ShortLong("FILE_NEW_PROJ"),
     Shown(TActionKey::New, Image(imgNew)), NotShown},
    {TActionId::FileNewTable, "FileNewTable", Text(Menu, "FILE_NEW_TABLE"), ShortLong("FILE_NEW_TABLE"),
     Shown(Image(imgTable)), NotShown},
    {TActionId::FileOpen, "FileOpen", Text(Menu, "FILE_OPEN"), ShortLong("FILE_OPEN"),
     Shown(TActionKey::Open, Image(imgOpen)), NotShown},
    {TActionId::FileSave, "FileSave", Text(Menu, "FILE_SAVE"), ShortLong("FILE_SAVE"),
     Shown(TActionKey::Save, Image(imgSave)), NotShown},
    {TActionId::FileSaveAs, "FileSaveAs", Text(Menu, "FILE_SAVE_AS"), Whole(Menu, "FILE_SAVE_AS_H2"), Shown(),
     NotShown},
    // The general export and print stand in for the graph's or the results' one, texts and all; in
    // the results window only the general print carries the print key.
    {TActionId::FileExport, "FileExport", Text(Menu, "FILE_EXP"), NoHint, Shown(), Shown()},
    {TActionId::FileExportGraph, "FileExportGraph", Text(Menu, "FILE_EXP"), Whole(Menu, "FILE_EXP_GRAPH_H2"), Shown(),
     Shown()},
    {TActionId::FileExportResults, "FileExportResults", Text(Menu, "FILE_EXP"), Whole(Menu, "FILE_EXP_RES_H2"), Shown(),
     Shown()},
    {TActionId::FilePrint, "FilePrint", Text(Menu, "FILE_PRN"), NoHint, Shown(Image(imgPrint)),
     Shown(TActionKey::Print)},
    {TActionId::FilePrintGraph, "FilePrintGraph", Text(Menu, "FILE_PRN"), Whole(Menu, "FILE_PRN_GRAPH_H2"), Shown(),
     Shown()},
    {TActionId::FilePrintResults, "FilePrintResults", Text(Menu, "FILE_PRN"), Whole(Menu, "FILE_PRN_RES_H2"), Shown(),
     Shown()},
    {TActionId::FileExit, "FileExit", Text(Menu, "FILE_EXIT"), Whole(Menu, "FILE_EXIT_H2"), Shown(TActionKey::Quit),
     NotShown},
    {TActionId::FileClose, "FileClose", Text(Common, "CLOSE"), Pattern("CLOSES_X_WIN", Text(Common, "FITTING_RES")),
     NotShown, Shown(TActionKey::Escape)},
    {TActionId::EditUndo, "EditUndo", Text(Menu, "EDIT_UNDO"), Whole(Menu, "EDIT_UNDO_H2"),
     Shown(TActionKey::Undo, UndoArrow), NotShown},
    {TActionId::EditRedo, "EditRedo", Text(Menu, "EDIT_REDO"), Whole(Menu, "EDIT_REDO_H2"),
     Shown(TActionKey::Redo, RedoArrow), NotShown},
    {TActionId::EditCut, "EditCut", Text(Menu, "EDIT_CUT"), Whole(Menu, "EDIT_CUT_H2"),
     Shown(TActionKey::Cut, Image(imgCut)), NotShown},
    // The copy hint follows what a copy takes, the text or the graph.
    {TActionId::EditCopy, "EditCopy", Text(Menu, "EDIT_COPY"), NoHint, Shown(TActionKey::Copy, Image(imgCopy)),
     Shown(TActionKey::Copy)},
    {TActionId::EditPaste, "EditPaste", Text(Menu, "EDIT_PASTE"), Whole(Menu, "EDIT_PASTE_H2"),
     Shown(TActionKey::Paste, Image(imgPaste)), NotShown},
    {TActionId::EditSelectAll, "EditSelectAll", Text(Menu, "EDIT_SEL_ALL"), Whole(Menu, "EDIT_SEL_ALL_H2"),
     Shown(TActionKey::SelectAll), Shown(TActionKey::SelectAll)},
    {TActionId::EditInsertRow, "EditInsertRow", Text(Menu, "EDIT_INS_ROW"), Whole(Menu, "EDIT_INS_ROW_H2"), Shown(),
     NotShown},
    {TActionId::EditDeleteRow, "EditDeleteRow", Text(Menu, "EDIT_DEL_ROW"), Whole(Menu, "EDIT_DEL_ROW_H2"), Shown(),
     NotShown},
    // The captions without a current item; the main window names the item in them.
    {TActionId::EditRename, "EditRename", Text(Common, "RENAME"), Whole(Menu, "EDIT_RENAME_H2"), Shown(), NotShown},
    {TActionId::EditDelete, "EditDelete", Text(Common, "DELETE"), Whole(Menu, "EDIT_DELETE_H2"),
     Shown(Image(imgDelete)), NotShown},
    {TActionId::EditRenamePopup, "EditRenamePopup", Text(Common, "RENAME"), Whole(Tree, "RENAME_H2"), Shown(),
     NotShown},
    {TActionId::EditDeletePopup, "EditDeletePopup", Text(Common, "DELETE"), Whole(Tree, "DELETE_H2"), Shown(),
     NotShown},
    {TActionId::ViewProjectTree, "ViewProjectTree", Text(Common, "PROJ_TREE"), Whole(Menu, "VIEW_PROJ_TREE_H2"),
     Shown(), NotShown},
    {TActionId::ViewHideTree, "ViewHideTree", Text(Tree, "HIDE"), Whole(Tree, "HIDE_H2"), Shown(), NotShown},
    {TActionId::ViewCollapseTree, "ViewCollapseTree", Text(Tree, "COLLAPSE"), Whole(Tree, "COLLAPSE_H2"), Shown(),
     NotShown},
    {TActionId::ViewExpandTree, "ViewExpandTree", Text(Tree, "EXPAND"), Whole(Tree, "EXPAND_H2"), Shown(), NotShown},
    {TActionId::ViewGoto, "ViewGoto", Text(Tree, "GOTO"), Whole(Tree, "GOTO_H2"), Shown(), NotShown},
    {TActionId::ViewToolbar, "ViewToolbar", Text(Common, "TOOLBAR"), Whole(Menu, "VIEW_TOOLBAR_H2"), Shown(), NotShown},
    {TActionId::ViewStatusBar, "ViewStatusBar", Text(Common, "STAT_BAR"), Whole(Menu, "VIEW_STAT_BAR_H2"), Shown(),
     NotShown},
    {TActionId::ViewZoomIn, "ViewZoomIn", Text(Menu, "VIEW_ZOOM_IN"), ShortLong("VIEW_ZOOM_IN"), Shown(),
     Shown(ToolMark("+"))},
    {TActionId::ViewZoomOut, "ViewZoomOut", Text(Menu, "VIEW_ZOOM_OUT"), ShortLong("VIEW_ZOOM_OUT"), Shown(),
     Shown(ToolMark("\u2212"))},
    {TActionId::ViewZoomActual, "ViewZoomActual", Text(Menu, "VIEW_ZOOM_DEF"), ShortLong("VIEW_ZOOM_DEF"), Shown(),
     Shown(ToolMark("1:1"))},
    {TActionId::GraphTypePDF, GraphTypeActionNames[gtPDF], Text(Stats, "PDF"), CaptionPattern("DISPLAYS_X_GRAPH"),
     Shown(GraphType(gtPDF)), Shown(GraphMark("f"))},
    {TActionId::GraphTypeCDF, GraphTypeActionNames[gtCDF], Text(Stats, "CDF"), CaptionPattern("DISPLAYS_X_GRAPH"),
     Shown(GraphType(gtCDF)), Shown(GraphMark("F"))},
    {TActionId::GraphTypeSurv, GraphTypeActionNames[gtSurv], Text(Stats, "SURV"), CaptionPattern("DISPLAYS_X_GRAPH"),
     Shown(GraphType(gtSurv)), Shown(GraphMark("S"))},
    {TActionId::GraphTypeHaz, GraphTypeActionNames[gtHaz], Text(Stats, "HAZ"), CaptionPattern("DISPLAYS_X_GRAPH"),
     Shown(GraphType(gtHaz)), Shown(GraphMark("h"))},
    {TActionId::GraphTypeCHaz, GraphTypeActionNames[gtCHaz], Text(Stats, "CHAZ"), CaptionPattern("DISPLAYS_X_GRAPH"),
     Shown(GraphType(gtCHaz)), Shown(GraphMark("H"))},
    {TActionId::GraphTypePP, GraphTypeActionNames[gtPP], Text(Stats, "PP"), CaptionPattern("DISPLAYS_X_GRAPH"),
     Shown(GraphType(gtPP)), Shown(GraphMark("P-P"))},
    {TActionId::GraphTypeQQ, GraphTypeActionNames[gtQQ], Text(Stats, "QQ"), CaptionPattern("DISPLAYS_X_GRAPH"),
     Shown(GraphType(gtQQ)), Shown(GraphMark("Q-Q"))},
    {TActionId::GraphTypeDif, GraphTypeActionNames[gtDif], Text(Stats, "DIF"), CaptionPattern("DISPLAYS_X_GRAPH"),
     Shown(GraphType(gtDif)), Shown(GraphMark("Dif"))},
    {TActionId::AnalyzeRunFit, "AnalyzeRunFit", Text(Menu, "ANALYZE_FIT"), ShortLong("ANALYZE_FIT"),
     Shown(Image(imgFit)), NotShown},
    {TActionId::AnalyzeDescriptive, "AnalyzeDescriptive", Text(Stats, "DESC_STATS"), Whole(Menu, "ANALYZE_DESC_H2"),
     Shown(Image(imgResText)), NotShown},
    {TActionId::OptionsFitting, "OptionsFitting", Text(Menu, "OPTIONS_FITTING"),
     Pattern("OPENS_X_WIN", Text("fFitOpt", "CAPTION")), Shown(), NotShown},
    {TActionId::OptionsGraph, "OptionsGraph", Text(Menu, "OPTIONS_GRAPH"),
     Pattern("OPENS_X_WIN", Text("fGraphOpt", "CAPTION")), Shown(), NotShown},
    {TActionId::GraphOptions, "GraphOptions", Opens(Text(Common, "OPTIONS")),
     Pattern("OPENS_X_WIN", Text("fGraphOpt", "CAPTION")), NotShown, Shown()},
    {TActionId::OptionsGeneral, "OptionsGeneral", Text(Menu, "OPTIONS_GENERAL"),
     Pattern("OPENS_X_WIN", Text("fGeneralOpt", "CAPTION")), Shown(Image(imgOptions)), NotShown},
    {TActionId::ToolsDistView, "ToolsDistView", Opens(Named("Tessaly")), Pattern("OPENS_X_WIN", Named("Tessaly")),
     Shown(Image(imgGraph)), NotShown},
    {TActionId::ToolsGenRand, "ToolsGenRand", Text(Menu, "TOOLS_RAND"), Whole(Menu, "TOOLS_RAND_H2"), Shown(),
     NotShown},
    {TActionId::WindowCascade, "WindowCascade", Text(Menu, "WIN_CASCADE"), Whole(Menu, "WIN_CASCADE_H2"), Shown(),
     NotShown},
    {TActionId::WindowHTile, "WindowHTile", Text(Menu, "WIN_HTILE"), Whole(Menu, "WIN_HTILE_H2"), Shown(), NotShown},
    {TActionId::WindowVTile, "WindowVTile", Text(Menu, "WIN_VTILE"), Whole(Menu, "WIN_VTILE_H2"), Shown(), NotShown},
    {TActionId::WindowMinAll, "WindowMinAll", Text(Menu, "WIN_MIN_ALL"), Whole(Menu, "WIN_MIN_ALL_H2"), Shown(),
     NotShown},
    {TActionId::WindowArrange, "WindowArrange", Text(Menu, "WIN_ARRANGE"), Whole(Menu, "WIN_ARRANGE_H2"), Shown(),
     NotShown},
    {TActionId::HelpContents, "HelpContents", Text(Menu, "HELP_CONTENTS"), Whole(Menu, "HELP_CONTENTS_H2"),
     Shown(TActionKey::HelpContents, Image(imgHelp)), NotShown},
    {TActionId::HelpLicense, "HelpLicense", Text(Menu, "HELP_LICENSE"), Whole(Menu, "HELP_LICENSE_H2"), Shown(),
     NotShown},
    {TActionId::HelpVisitWeb, "HelpVisitWeb", Text(Menu, "HELP_VISIT_SITE"), Whole(Menu, "HELP_VISIT_SITE_H2"), Shown(),
     NotShown},
    {TActionId::HelpSupport, "HelpSupport", Text(Menu, "HELP_SUPPORT"), Whole(Menu, "HELP_SUPPORT_H2"), Shown(),
     NotShown},
    {TActionId::HelpAbout, "HelpAbout", Text(Menu, "HELP_ABOUT"), Whole(Menu, "HELP_ABOUT_H2"), Shown(), NotShown},
    {TActionId::HelpShow, "HelpShow", Text(Common, "SHOW_HELP"), Pattern("HELP_X_WIN_H2", Text(Common, "FITTING_RES")),
     NotShown, Shown(TActionKey::F1)},
};

// A window's handles are indexed by id: each row stands at the place of its id.
constexpr bool RowsInIdOrder()
{
    // Each row is compared with its own index. For example, if FileSave were put before FileOpen,
    // Rows[2].Id would be FileSave (3) rather than 2, and the check would fail.
    for (std::size_t i = 0; i < std::size(Rows); ++i)
        if (Rows[i].Id != static_cast<TActionId>(i))
            return false;
    // The loop only covers rows that are present, so a table missing its last rows would pass it;
    // comparing the count with ActionCount catches that case.
    return std::size(Rows) == ActionCount;
}
// Evaluated at compile time, so a table out of order or of the wrong length does not build.
static_assert(RowsInIdOrder());

std::string Translated(const TLangText& text)
{
    // A null section marks a name that is never translated: the key is used as the text.
    std::string translated = text.Section ? LangText(text.Section, text.Key) : std::string(text.Key);
    // The ellipsis is added after translation, so it follows whatever the current language gives.
    if (text.Ellipsis)
        translated += "...";
    return translated;
}

// An overload for keys that are assembled at run time, such as the "_H1" and "_H2" keys; it adds
// no ellipsis.
std::string Translated(const char* section, const std::string& key)
{
    return LangText(section, key);
}

std::string Hint(const TActionHint& hint, const std::string& caption)
{
    switch (hint.Form) {
    case THintForm::None:
        return {};
    case THintForm::Whole:
        return Translated(hint.Text);
    case THintForm::ShortLong: {
        // For example, section fMain_Menu with key FILE_NEW_PROJ looks up FILE_NEW_PROJ_H1 for the
        // tooltip and FILE_NEW_PROJ_H2 for the status line.
        const std::string shortPart = Translated(hint.Text.Section, std::string(hint.Text.Key) + "_H1");
        const std::string longPart = Translated(hint.Text.Section, std::string(hint.Text.Key) + "_H2");
        // When the language has no short text, the long one is returned alone, without "|", and
        // serves both places; otherwise the result is "short|long".
        return shortPart.empty() ? longPart : shortPart + "|" + longPart;
    }
    case THintForm::Pattern:
        // For example, FileClose fills the Common CLOSES_X_WIN pattern with the translated Common
        // FITTING_RES text, and the result serves both tooltip and status line.
        return FormatPattern(Translated(hint.Text), Translated(hint.Argument));
    case THintForm::CaptionPattern:
        // For example, GraphTypePDF gets its translated PDF caption as the tooltip and the
        // DISPLAYS_X_GRAPH pattern filled with that caption on the status line.
        return caption + "|" + FormatPattern(Translated(hint.Text), caption);
    }
    // Reached only for a Form value outside the enumerators; such a row gets no hint.
    return {};
}

}  // namespace

std::span<const TActionRow> ActionRows()
{
    // The span covers the whole static table, so it stays valid for the life of the program.
    return Rows;
}

const TActionRow& ActionRow(std::string_view name)
{
    // A linear search comparing the name with each row's Name; the first row that matches is
    // returned.
    for (const TActionRow& row : Rows)
        if (name == row.Name)
            return row;
    // The message carries the requested name, so a misspelt name shows up in the error.
    throw std::out_of_range("no action row " + std::string(name));
}

TActionTexts ActionTexts(const TActionRow& row)
{
    TActionTexts texts;
    // The caption is translated first because a CaptionPattern hint is built from the finished
    // caption, ellipsis included.
    texts.Caption = Translated(row.Caption);
    texts.Hint = Hint(row.Hint, texts.Caption);
    return texts;
}
