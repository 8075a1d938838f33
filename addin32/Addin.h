// The add-in's life in its host: attach at the first open, the host's entry points, the texts
// of the current language, and the event handler that the engine's windows call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hosted/DistSpec.h"
#include "hosted/HostedEvents.h"

// Texts that the add-in reads from the language file itself.
struct TAddinTexts {
    std::string GraphTypeNames[8];
    std::string XAxisTitles[8];
    std::string YAxisTitles[8];
    std::string InvalidParams, ErrSaveFile, ErrHelpFile, Density, Count, HelpXDist, OpensXWin, ClosesXWin,
        DisplaysXGraph, CharsetStr;
    std::string ErrSampleSize, ErrDataDomain, ErrDensitySum, ErrDensityNeg, ErrRowRanges, ErrConstData, ErrCountNeg;
    // The three labels of the input-data request: X, COUNT and DENSITY values.
    std::string XValuesLabel, CountValuesLabel, DensityValuesLabel;
    std::string CondPint, Cancel;
    std::string SpecSingleCol, SampleData, DiffField;
    // Patterns with one %s: the rows whose value or weight alone is a number, and the values cut
    // at the sheet's last row; and the sentence that sends the user to the maker's support.
    std::string RowsSkipped, RowSkipped, ValuesLeftOut, ValueLeftOut, ContactSupport;
    std::string UrlHome, UrlSupport;
    std::string InvOption, InvOptions, InvInputData, InvDistName;
};

extern TAddinTexts AddinTexts;
// The host's main window, which owns the add-in's windows and whose title shows the progress of
// a fit in a cell; 0 until the host names it.
extern std::intptr_t appHandle;
// Column character of the host's R1C1 references, by which a range text names whole columns.
extern std::string columnLetter;
// Decimal separator of the add-in's number texts, taken from the host's settings.
extern char AddinDecimalSeparator;
// The add-in's name for the host's add-in manager, byte-counted.
extern const std::string addinName;
// The add-in keeps its options under a key of its own; only the language is read from the
// program's key.
inline constexpr const char* AddinSettingsKey = "\\Software\\Halcyra\\QuorvaneXL";

// The object whose methods the engine's windows call for help, enabling, export and printing.
class TEventHandler final : public THostedEvents {
public:
    // Enables or disables the random-number dialog when it shows, else the fit windows when they
    // show, else the host's input.
    void SetEnabled(bool enable);

protected:
    const std::string& HelpFileError() const override;
    const std::string& SaveFileError() const override;
};

extern TEventHandler eventHandler;

// Reads the add-in's texts of the current language and reloads the engine's.
void applyLang();
// Makes the host's current main window the owner of the add-in's windows (version 12 on).
void updateAppHandle();
// The attach work, done once per load at the host's first open; false when done already.
bool AttachAddin();
// The detach work; safe to run when nothing was attached.
void DetachAddin();
