/*
 * Computes, without any window, the results window's texts, the states of its actions and graph
 * types, its default placement, and a Num Lock test read from LED files.
 */
#include "hosted/FitMain.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "services/LangDef.h"

TFitMainTexts LoadFitMainTexts()
{
    TFitMainTexts t;
    t.Caption = LangText("Common", "FITTING_RES");
    t.MenuFile = LangText("Common", "FILE");
    t.MenuEdit = LangText("Common", "EDIT");
    t.MenuGraph = LangText("Common", "GRAPH");
    t.MenuHelp = LangText("Common", "HELP");
    t.CopyTextHint = LangText("fMain_Menu", "EDIT_COPY_TEXT_H2");
    t.CopyGraphHint = LangText("fMain_Menu", "EDIT_COPY_GRAPH_H2");
    return t;
}

TFitMainActionStates FitMainActionStates(bool graphPage, bool resultsPage, bool printerInstalled)
{
    TFitMainActionStates s;
    // The graph page wins when both flags are set; printing needs a printer as well as a page.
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
    // Example: a 1920 by 1080 desktop gives left 660 and top 315; a desktop narrower than 600
    // gives left 0, never a negative position.
    return {std::max(0, (desktopWidth - FitMainWidth) / 2), std::max(0, (desktopHeight - FitMainHeight) / 2),
            FitMainWidth, FitMainHeight};
}

bool NumLockOn(const std::string& ledFolder)
{
    std::error_code error;
    // An error listing the folder ends the search with false; an LED whose brightness cannot be
    // read is skipped.
    for (std::filesystem::directory_iterator entry(ledFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!entry->path().filename().string().ends_with("::numlock"))
            continue;
        int brightness = 0;
        if (std::ifstream(entry->path() / "brightness") >> brightness && brightness > 0)
            return true;
    }
    return false;
}
