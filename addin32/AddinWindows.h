// The windows that the add-in's commands show, reached through one interface: the desktop's
// window layer implements it; without one the commands run their own logic and show nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "addin32/SheetOutput.h"
#include "distributions/Data.h"
#include "services/GeneralOptions.h"

class TAddinWindows {
public:
    virtual ~TAddinWindows() = default;
    // Creates the forms and the progress bar and wires their closures; false when it made none.
    virtual bool Create() { return false; }
    // Frees what Create made. It runs when the host unloads the add-in, which may come after the
    // host's window system has gone; then it must leave the windows alone.
    virtual void Destroy() {}
    // Makes the host's main window the owner of the add-in's windows.
    virtual void SetOwner(std::intptr_t hostWindow) { (void)hostWindow; }
    // The viewer with the default graph options, shown modally.
    virtual void ShowViewer() {}
    // The random-number dialog, modal; its worksheet destinations write through output.
    virtual void ShowRandomNumbers(TWorksheetOutput& output) { (void)output; }
    virtual void ShowFittingOptions() {}
    // True, with the chosen options, when the dialog closed with OK.
    virtual bool ShowGeneralOptions(TGeneralOptions& options) { (void)options; return false; }
    virtual void ShowAbout() {}
    // Frees the fitting results window when it exists.
    virtual void CloseFitWindow() {}
    virtual bool FitWindowExists() { return false; }
    // Creates the fitting results window, wired to the add-in's event handler, fits the
    // distributions chosen in the fitting options to the sample, which the window keeps, and
    // shows it.
    virtual void FitAndShow(std::unique_ptr<TData> sample) { (void)sample; }
    virtual bool RandomNumbersVisible() { return false; }
    virtual void EnableRandomNumbers(bool enable) { (void)enable; }
    virtual bool FitWindowVisible() { return false; }
    // The fitting results window and the distribution details window.
    virtual void EnableFitWindows(bool enable) { (void)enable; }
};

// The implementation in use; the default one when none is installed.
TAddinWindows& AddinWindows();
// Installs windows (the caller keeps them alive); null returns to the default. Only the test
// build of the add-in offers this to its host.
void SetAddinWindows(TAddinWindows* windows);
// Makes windows the default: the add-in's window layer does, when it is linked in.
void SetDefaultAddinWindows(TAddinWindows* windows);
