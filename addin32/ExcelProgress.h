// Progress of a fit started from a cell, shown in the title bar of the host's main window, with
// Esc as the way to cancel.
#pragma once

#include <string>

#include "numerics/Progress.h"

class TExcelProgress : public TProgress {
public:
    // Saves the main window's current title, which Done puts back; answers its length.
    int SaveTitle();
    // Builds the title pattern from the saved title and the two texts; null texts change nothing.
    void Init(const char* stage, const char* detail) override;
    void Done() override;
    void Update(int percent) override;
    // True when the user has pressed Esc; the break stays pending for the host.
    bool Canceled() override;

private:
    bool titleSaved = false;
    std::string savedTitle;
    // The pattern around the percentage. Kept as two texts so that a "%" in a title or in a
    // language text is shown as it is.
    std::string titleHead;
    std::string titleTail;
};

// The one instance, used by DistFit on the host's main thread.
extern TExcelProgress excelProgress;
