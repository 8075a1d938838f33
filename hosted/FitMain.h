// What the add-ins' "Fitting Results" window decides without a window: its texts, which
// actions its pages and the printer allow, the state of its graph-type actions, and where it
// opens. Shared by the spreadsheet add-ins and the engine library.
#pragma once

#include <array>
#include <string>

#include "hosted/ActionTable.h"

// The key-status pane at the right of the status bar: width and text.
constexpr int FitMainKeyPaneWidth = 70;
inline constexpr const char* FitMainKeyPaneText = "NUM";

// Whether a keyboard shows Num Lock on: the kernel lists each keyboard's LEDs under ledFolder,
// the Num Lock one named "...::numlock" with a brightness above 0 when lit.
bool NumLockOn(const std::string& ledFolder = "/sys/class/leds");

// Help page of the window.
inline constexpr const char* FitMainHelpPage = "/html/using_with_excel/results.html";
// Settings key and value of the window's placement.
inline constexpr const char* FitMainPlacementKey = "\\Software\\Halcyra\\QuorvaneXL\\Common\\Interface\\fMain";
inline constexpr const char* FitMainPlacementValue = "placement";
constexpr int FitMainWidth = 600;
constexpr int FitMainHeight = 450;
constexpr int FitMainGraphTypes = 8;

// The window's own texts in the current language; its actions take theirs from their rows of the
// action table.
struct TFitMainTexts {
    std::string Caption;
    std::string MenuFile, MenuEdit, MenuGraph, MenuHelp;
    // The copy hint on a result page and on the graph page.
    std::string CopyTextHint, CopyGraphHint;
};

TFitMainTexts LoadFitMainTexts();

// Which part an export or print action takes.
enum TFitMainTarget { ftNone, ftGraph, ftResults };

// The actions that follow the page shown and the printer.
struct TFitMainActionStates {
    TFitMainTarget Export = ftNone;
    TFitMainTarget Print = ftNone;
    bool PrintEnabled = false;
    // Copying the graph rather than the selected text.
    bool CopyGraph = false;
    bool SelectAllEnabled = false;
    bool GraphOptionsEnabled = false;
    bool ZoomEnabled = false;
};

TFitMainActionStates FitMainActionStates(bool graphPage, bool resultsPage, bool printerInstalled);

// One graph-type action and its tool button.
struct TFitMainGraphAction {
    bool CheckStyle = false;
    bool Enabled = false;
    bool Checked = false;
};

// The graph types that the sample allows are enabled, with the current one checked.
std::array<TFitMainGraphAction, FitMainGraphTypes> FitMainGraphActions(
    const std::array<bool, FitMainGraphTypes>& available, int current);

struct TFitMainPlacement {
    int Left, Top, Width, Height;
};

// The placement without a stored one: the design size, centred on the desktop.
TFitMainPlacement DefaultFitMainPlacement(int desktopWidth, int desktopHeight);
