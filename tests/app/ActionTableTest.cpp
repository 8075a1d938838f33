// The action table that the main window and the results window are made from: its rows name
// texts that exist, and both windows show a row they share alike, in every language.
#include <QAction>
#include <set>
#include <utility>
#include <string>

#include "hosted/ActionTable.h"
#include "hosted/Fmfitmain.h"
#include "tests/app/ShellTestSupport.h"

namespace {

bool HasText(const char* section, const std::string& key)
{
    // This default is a value that no real text equals, so getting it back means the key has no
    // text in the current language.
    static const std::string missing = "\x01";
    return LangDef.GetText(section, key, missing) != missing;
}

// The language keys that a text or a hint reads; none for a name that no language translates.
void ExpectTextExists(const TLangText& text, const std::string& row)
{
    if (text.Section) {
        EXPECT_TRUE(HasText(text.Section, text.Key)) << row << ": " << text.Section << "/" << text.Key;
    }
}

// Checks that every row of the table has a unique name, is shown in at least one window, and has a
// caption. Each key its caption or hint reads must exist in the English file. The switch covers
// every hint form.
TEST(ActionTable, RowsAreNamedOnceAndReadTextsOfTheEnglishFile)
{
    LangDef.SetLanguage(0);
    ASSERT_EQ(LangDef.GetLanguageCode(), "en");
    std::set<std::string> names;
    for (const TActionRow& row : ActionRows()) {
        EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
        EXPECT_TRUE(row.Program.Shown || row.Results.Shown) << row.Name;
        ASSERT_NE(row.Caption.Key, nullptr) << row.Name;
        ExpectTextExists(row.Caption, row.Name);
        switch (row.Hint.Form) {
        case THintForm::None:
            break;
        case THintForm::ShortLong:
            // A short/long hint reads two keys: the row's key with _H1 added, and with _H2 added.
            for (const char* part : {"_H1", "_H2"})
                EXPECT_TRUE(HasText(row.Hint.Text.Section, std::string(row.Hint.Text.Key) + part)) << row.Name << part;
            break;
        case THintForm::Pattern:
            ExpectTextExists(row.Hint.Argument, row.Name);
            // A pattern hint reads both its argument and its pattern text, so it falls through to
            // check the text as well.
            [[fallthrough]];
        case THintForm::Whole:
        case THintForm::CaptionPattern:
            ExpectTextExists(row.Hint.Text, row.Name);
            break;
        }
    }
    // Each graph-type row must be shown in both windows.
    for (const char* name : GraphTypeActionNames) {
        EXPECT_TRUE(ActionRow(name).Program.Shown) << name;
        EXPECT_TRUE(ActionRow(name).Results.Shown) << name;
    }
    // An unknown name throws instead of returning a default row.
    EXPECT_THROW(ActionRow("NoSuchAction"), std::out_of_range);
}

TEST(ActionTable, HintFormsGiveTooltipAndStatusLine)
{
    LangDef.SetLanguage(0);
    // A short/long hint is joined as "tooltip|status line"; a whole hint is one text for both.
    EXPECT_EQ(ActionTexts(ActionRow("FileNewTable")).Hint, "New data table|Adds a new data table to the project.");
    EXPECT_EQ(ActionTexts(ActionRow("FileExportResults")).Hint, "Exports the current results table.");
    EXPECT_EQ(ActionTexts(ActionRow("ToolsDistView")).Caption, "Tessaly...");
    EXPECT_EQ(ActionTexts(ActionRow("ToolsDistView")).Hint, "Opens the Tessaly window.");
    EXPECT_EQ(ActionTexts(ActionRow("EditCopy")).Hint, "");
    const TActionTexts pdf = ActionTexts(ActionRow("GraphTypePDF"));
    // A pattern hint built around the caption puts the caption into both halves, so the expected
    // text is built from the caption itself.
    EXPECT_EQ(pdf.Hint, pdf.Caption + "|Displays the " + pdf.Caption + " graph.");
}

// Each window makes the rows it shows, with the row's key where it has one.
TEST_F(TShellTest, BothWindowsMakeTheirRowsAndShowSharedRowsAlikeInEveryLanguage)
{
    // The results window is built with no forms, which is enough for it to make its actions.
    TfFitMain results(TFitMainForms{});
    const std::pair<TActionWindow, const QObject*> windows[] = {{TActionWindow::Program, Main.get()},
                                                                {TActionWindow::Results, &results}};
    for (const TActionRow& row : ActionRows())
        for (const auto& [window, owner] : windows) {
            auto* action = owner->findChild<QAction*>(row.Name, Qt::FindDirectChildrenOnly);
            // An action must exist exactly when the row says that window shows it. Both a missing
            // action and an extra one fail.
            ASSERT_EQ(action != nullptr, row.Look(window).Shown) << row.Name;
            if (action && row.Look(window).Key == TActionKey::None) {
                EXPECT_TRUE(action->shortcut().isEmpty()) << row.Name;
            }
        }
    // A standard key stands for the platform's sequence, which may be none.
    EXPECT_EQ(results.findChild<QAction*>("FilePrint", Qt::FindDirectChildrenOnly)->shortcut(),
              QKeySequence(QKeySequence::Print));
    EXPECT_EQ(results.findChild<QAction*>("HelpShow", Qt::FindDirectChildrenOnly)->shortcut(),
              QKeySequence(Qt::Key_F1));
    EXPECT_EQ(Main->EditUndo->shortcut(), QKeySequence(QKeySequence::Undo));

    // The languages run from last to first, so the loop ends on language 0. The check after the
    // loop relies on this, since it compares against the current language's text.
    for (int language = static_cast<int>(TestLanguageCodes.size()) - 1; language >= 0; --language) {
        Main->SwitchLanguage(language);
        // The results window is told to update separately; switching the main window's language
        // does not update it in this test.
        results.ApplyLanguage();
        for (const TActionRow& row : ActionRows()) {
            // The general commands and copy take their texts from the state of each window.
            if (!row.Program.Shown || !row.Results.Shown || row.Hint.Form == THintForm::None)
                continue;
            const QAction* program = Main->findChild<QAction*>(row.Name, Qt::FindDirectChildrenOnly);
            const QAction* hosted = results.findChild<QAction*>(row.Name, Qt::FindDirectChildrenOnly);
            EXPECT_FALSE(program->text().isEmpty()) << row.Name;
            EXPECT_EQ(program->text(), hosted->text()) << row.Name << " " << language;
            EXPECT_EQ(program->toolTip(), hosted->toolTip()) << row.Name << " " << language;
            EXPECT_EQ(program->statusTip(), hosted->statusTip()) << row.Name << " " << language;
        }
    }
    // By now language 0 is active again, so the zoom-out caption must match that language's text
    // for the key.
    EXPECT_EQ(Main->ViewZoomOut->text().toStdString(), LangDef.GetText("fMain_Menu", "VIEW_ZOOM_OUT", ""));
}

// Each window's action members hold the actions made of the rows they are named after.
TEST_F(TShellTest, ActionMembersHoldTheActionsOfTheirRows)
{
    TfFitMain results(TFitMainForms{});
    const std::pair<const QAction*, const char*> members[] = {
        {Main->FileNewProject, "FileNewProject"}, {Main->FileNewTable, "FileNewTable"}, {Main->FileOpen, "FileOpen"},
        {Main->FileSave, "FileSave"}, {Main->FileSaveAs, "FileSaveAs"}, {Main->FileExport, "FileExport"},
        {Main->FileExportGraph, "FileExportGraph"}, {Main->FileExportResults, "FileExportResults"},
        {Main->FilePrint, "FilePrint"}, {Main->FilePrintGraph, "FilePrintGraph"},
        {Main->FilePrintResults, "FilePrintResults"}, {Main->FileExit, "FileExit"}, {Main->EditUndo, "EditUndo"},
        {Main->EditRedo, "EditRedo"}, {Main->EditCut, "EditCut"}, {Main->EditCopy, "EditCopy"},
        {Main->EditPaste, "EditPaste"}, {Main->EditSelectAll, "EditSelectAll"},
        {Main->EditInsertRow, "EditInsertRow"}, {Main->EditDeleteRow, "EditDeleteRow"},
        {Main->EditRename, "EditRename"}, {Main->EditDelete, "EditDelete"},
        {Main->EditRenamePopup, "EditRenamePopup"}, {Main->EditDeletePopup, "EditDeletePopup"},
        {Main->ViewProjectTree, "ViewProjectTree"}, {Main->ViewHideTree, "ViewHideTree"},
        {Main->ViewCollapseTree, "ViewCollapseTree"}, {Main->ViewExpandTree, "ViewExpandTree"},
        {Main->ViewGoto, "ViewGoto"}, {Main->ViewToolbar, "ViewToolbar"}, {Main->ViewStatusBar, "ViewStatusBar"},
        {Main->ViewZoomIn, "ViewZoomIn"}, {Main->ViewZoomOut, "ViewZoomOut"},
        {Main->ViewZoomActual, "ViewZoomActual"}, {Main->AnalyzeRunFit, "AnalyzeRunFit"},
        {Main->AnalyzeDescriptive, "AnalyzeDescriptive"}, {Main->OptionsFitting, "OptionsFitting"},
        {Main->OptionsGraph, "OptionsGraph"}, {Main->OptionsGeneral, "OptionsGeneral"},
        {Main->ToolsDistView, "ToolsDistView"}, {Main->ToolsGenRand, "ToolsGenRand"},
        {Main->WindowCascade, "WindowCascade"}, {Main->WindowHTile, "WindowHTile"},
        {Main->WindowVTile, "WindowVTile"}, {Main->WindowMinAll, "WindowMinAll"},
        {Main->WindowArrange, "WindowArrange"}, {Main->HelpContents, "HelpContents"},
        {Main->HelpLicense, "HelpLicense"}, {Main->HelpVisitWeb, "HelpVisitWeb"}, {Main->HelpSupport, "HelpSupport"},
        {Main->HelpAbout, "HelpAbout"},
        {results.FileExport, "FileExport"}, {results.FilePrint, "FilePrint"},
        {results.FileExportGraph, "FileExportGraph"}, {results.FileExportResults, "FileExportResults"},
        {results.FilePrintGraph, "FilePrintGraph"}, {results.FilePrintResults, "FilePrintResults"},
        {results.FileClose, "FileClose"}, {results.EditCopy, "EditCopy"}, {results.EditSelectAll, "EditSelectAll"},
        {results.GraphOptions, "GraphOptions"}, {results.ViewZoomIn, "ViewZoomIn"},
        {results.ViewZoomOut, "ViewZoomOut"}, {results.ViewZoomActual, "ViewZoomActual"},
        {results.HelpShow, "HelpShow"},
    };
    // Each member must point at an action, and that action's object name must be the row name the
    // member is called after.
    for (const auto& [action, name] : members) {
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->objectName().toStdString(), name);
    }
    // Both windows' graph-type arrays follow the order of GraphTypeActionNames, index for index.
    for (int type = 0; type < GraphTypeCount; ++type) {
        const std::string name = GraphTypeActionNames[static_cast<std::size_t>(type)];
        EXPECT_EQ(Main->GraphTypeActions[static_cast<std::size_t>(type)]->objectName().toStdString(), name);
        EXPECT_EQ(results.GraphTypes[static_cast<std::size_t>(type)]->objectName().toStdString(), name);
    }
}

}  // namespace
