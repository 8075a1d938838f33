#include "hosted/FitMain.h"

#include <algorithm>

#include "hosted/DistSpec.h"
#include "services/LangDef.h"

namespace {

std::string Text(const char* section, const char* key)
{
    return LangDef.GetText(section, key, "");
}

TFitMainAction MenuAction(const char* caption, const char* hint)
{
    return {Text("fMain_Menu", caption), Text("fMain_Menu", hint)};
}

}  // namespace

TFitMainTexts LoadFitMainTexts()
{
    TFitMainTexts t;
    t.Caption = Text("Common", "FITTING_RES");
    t.MenuFile = Text("Common", "FILE");
    t.MenuEdit = Text("Common", "EDIT");
    t.MenuGraph = Text("Common", "GRAPH");
    t.MenuHelp = Text("Common", "HELP");
    t.ExportGraph = MenuAction("FILE_EXP", "FILE_EXP_GRAPH_H2");
    t.ExportResults = MenuAction("FILE_EXP", "FILE_EXP_RES_H2");
    t.PrintGraph = MenuAction("FILE_PRN", "FILE_PRN_GRAPH_H2");
    t.PrintResults = MenuAction("FILE_PRN", "FILE_PRN_RES_H2");
    t.Close = {Text("Common", "CLOSE"), FormatPattern(Text("Common", "CLOSES_X_WIN"), t.Caption)};
    t.Copy = {Text("fMain_Menu", "EDIT_COPY"), ""};
    t.CopyTextHint = Text("fMain_Menu", "EDIT_COPY_TEXT_H2");
    t.CopyGraphHint = Text("fMain_Menu", "EDIT_COPY_GRAPH_H2");
    t.SelectAll = MenuAction("EDIT_SEL_ALL", "EDIT_SEL_ALL_H2");
    t.GraphOptions = {Text("Common", "OPTIONS") + "...",
                      FormatPattern(Text("Common", "OPENS_X_WIN"), Text("fGraphOpt", "CAPTION"))};
    auto zoom = [](const char* key) {
        const std::string k = key;
        return TFitMainAction{Text("fMain_Menu", key),
                              Text("fMain_Menu", (k + "_H1").c_str()) + "|" + Text("fMain_Menu", (k + "_H2").c_str())};
    };
    t.ZoomIn = zoom("VIEW_ZOOM_IN");
    t.ZoomOut = zoom("VIEW_ZOOM_OUT");
    t.ZoomActual = zoom("VIEW_ZOOM_DEF");
    t.HelpShow = {Text("Common", "SHOW_HELP"), FormatPattern(Text("Common", "HELP_X_WIN_H2"), t.Caption)};
    static constexpr const char* graphKeys[FitMainGraphTypes] = {"PDF", "CDF", "SURV", "HAZ", "CHAZ", "PP", "QQ", "DIF"};
    const std::string displays = Text("Common", "DISPLAYS_X_GRAPH");
    for (int i = 0; i < FitMainGraphTypes; ++i) {
        const std::string name = Text("Stats", graphKeys[i]);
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
