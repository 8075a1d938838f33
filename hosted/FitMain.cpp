#include "hosted/FitMain.h"

#include <algorithm>

#include "hosted/DistSpec.h"
#include "services/LangDef.h"

namespace {

TFitMainAction MenuAction(const char* caption, const char* hint)
{
    return {LangText("fMain_Menu", caption), LangText("fMain_Menu", hint)};
}

}  // namespace

TFitMainTexts LoadFitMainTexts()
{
    TFitMainTexts t;
    t.Caption = LangText("Common", "FITTING_RES");
    t.MenuFile = LangText("Common", "FILE");
    t.MenuEdit = LangText("Common", "EDIT");
    t.MenuGraph = LangText("Common", "GRAPH");
    t.MenuHelp = LangText("Common", "HELP");
    t.ExportGraph = MenuAction("FILE_EXP", "FILE_EXP_GRAPH_H2");
    t.ExportResults = MenuAction("FILE_EXP", "FILE_EXP_RES_H2");
    t.PrintGraph = MenuAction("FILE_PRN", "FILE_PRN_GRAPH_H2");
    t.PrintResults = MenuAction("FILE_PRN", "FILE_PRN_RES_H2");
    t.Close = {LangText("Common", "CLOSE"), FormatPattern(LangText("Common", "CLOSES_X_WIN"), t.Caption)};
    t.Copy = {LangText("fMain_Menu", "EDIT_COPY"), ""};
    t.CopyTextHint = LangText("fMain_Menu", "EDIT_COPY_TEXT_H2");
    t.CopyGraphHint = LangText("fMain_Menu", "EDIT_COPY_GRAPH_H2");
    t.SelectAll = MenuAction("EDIT_SEL_ALL", "EDIT_SEL_ALL_H2");
    t.GraphOptions = {LangText("Common", "OPTIONS") + "...",
                      FormatPattern(LangText("Common", "OPENS_X_WIN"), LangText("fGraphOpt", "CAPTION"))};
    auto zoom = [](const char* key) {
        const std::string k = key;
        return TFitMainAction{LangText("fMain_Menu", key),
                              LangText("fMain_Menu", (k + "_H1").c_str()) + "|" + LangText("fMain_Menu", (k + "_H2").c_str())};
    };
    t.ZoomIn = zoom("VIEW_ZOOM_IN");
    t.ZoomOut = zoom("VIEW_ZOOM_OUT");
    t.ZoomActual = zoom("VIEW_ZOOM_DEF");
    t.HelpShow = {LangText("Common", "SHOW_HELP"), FormatPattern(LangText("Common", "HELP_X_WIN_H2"), t.Caption)};
    static constexpr const char* graphKeys[FitMainGraphTypes] = {"PDF", "CDF", "SURV", "HAZ", "CHAZ", "PP", "QQ", "DIF"};
    const std::string displays = LangText("Common", "DISPLAYS_X_GRAPH");
    for (int i = 0; i < FitMainGraphTypes; ++i) {
        const std::string name = LangText("Stats", graphKeys[i]);
        t.GraphTypes[static_cast<std::size_t>(i)] = {name, name + "|" + FormatPattern(displays, name)};
    }
    return t;
}

TFitMainActionStates FitMainActionStates(bool graphPage, bool resultsPage, bool printerInstalled)
{
    TFitMainActionStates s;
    const TFitMainTarget page = graphPage ? ftGraph : resultsPage ? ftResults : ftNone;
    s.Export = page;
    s.Print = page;
    s.PrintEnabled = printerInstalled && page != ftNone;
    s.CopyGraph = graphPage;
    s.SelectAllEnabled = resultsPage;
    s.GraphOptionsEnabled = graphPage;
    s.ZoomEnabled = graphPage;
    return s;
}

std::array<TFitMainGraphAction, FitMainGraphTypes> FitMainGraphActions(
    const std::array<bool, FitMainGraphTypes>& available, int current)
{
    std::array<TFitMainGraphAction, FitMainGraphTypes> actions{};
    for (int i = 0; i < FitMainGraphTypes; ++i) {
        const bool on = available[static_cast<std::size_t>(i)];
        actions[static_cast<std::size_t>(i)] = {on, on, on && i == current};
    }
    return actions;
}

TFitMainPlacement DefaultFitMainPlacement(int desktopWidth, int desktopHeight)
{
    return {std::max(0, (desktopWidth - FitMainWidth) / 2), std::max(0, (desktopHeight - FitMainHeight) / 2),
            FitMainWidth, FitMainHeight};
}
