#include "addin32/Addin.h"

#include <atomic>
#include <cxxabi.h>
#include <exception>
#include <filesystem>

#include "addin32/AddinWindows.h"
#include "addin32/DistFunctions.h"
#include "addin32/Export.h"
#include "addin32/Menu.h"
#include "addin32/Registration.h"
#include "addin32/WorksheetFunctions.h"
#include "fitting/FitTexts.h"
#include "hosted/ExcelCall.h"
#include "hosted/ExcelOle.h"
#include "numerics/MersenneTwister.h"
#include "results/FitOptions.h"
#include "platform/xll/XlFramework.h"
#include "services/GeneralOptions.h"
#include "services/LangDef.h"
#include "services/SettingsKeys.h"
#include "services/Shell.h"

// This library's own handle, which the start files of every shared object define.
extern "C" void* __dso_handle __attribute__((visibility("hidden")));

TAddinTexts AddinTexts;
std::intptr_t appHandle = 0;
std::string columnLetter = "C";
char AddinDecimalSeparator = '.';
const std::string addinName = AStringToPascal("QuorvaneXL Add-In");
TEventHandler eventHandler;

namespace {

bool Attached = false;

// The help file's name, joined to the add-in's folder.
constexpr const char* STR_HELP_FNAME = "Quorvane.chm";

// Takes the host's main window for the add-in's windows; with none they get an owner of their
// own.
void FindHostWindow()
{
    XLOPER12 window{};
    if (excelCall(xlGetHwnd, &window, 0) == xlretSuccess) {
        if ((window.xltype & xltypeBasicMask) == xltypeInt) {
            appHandle = window.val.w;
            AddinWindows().SetOwner(appHandle);
        }
        excelFree(&window);
    }
}

// GET.WORKSPACE(37): the host's decimal separator (item 3) and column character (item 7).
void ReadInternationalSettings()
{
    std::vector<std::string> items;
    if (!excelInternationalSettings(items)) {
        columnLetter = "C";
        return;
    }
    if (items.size() >= 3 && !items[2].empty())
        AddinDecimalSeparator = items[2][0];
    if (items.size() >= 7)
        columnLetter = items[6];
}

// The wide form from version 12 on, so that a path longer than a byte-counted text stays whole.
std::string ModulePath()
{
    XLOPER12 name{};
    if (excelCall(xlGetName, &name, 0) != xlretSuccess)
        return {};
    std::string path = TextOf(name);
    excelFree(&name);
    return path;
}

template <class TBody>
int RunCommand(TBody body)
{
    try {
        body();
    } catch (...) {
    }
    return 0;
}

// Set once the process runs its exit handlers: the add-in's statics are gone by the time the
// unload work below would run, so it leaves everything to the ending process.
bool ProcessExiting = false;

void MarkProcessExiting(void*)
{
    ProcessExiting = true;
}

// The exit mark belongs to this library: the C library runs it when the library is unloaded, or at
// the end of the process while it is still loaded. std::atexit in a library means that only where
// it binds to the C library's own stub, which passes the library's handle; a runtime that
// intercepts atexit (the thread sanitizer's) keeps the mark for the end of the process, when the
// unloaded library's code is gone. The handle is passed here itself.
void RegisterExitMark()
{
    abi::__cxa_atexit(MarkProcessExiting, nullptr, &__dso_handle);
}

// Detaches when the host unloads the library: a finaliser of the library runs before any of its
// static objects is destroyed, the windows' own among them. When the host unloads the library,
// the exit mark registered at attach runs after this; at the end of the process it runs before.
__attribute__((destructor)) void DetachAtUnload()
{
    if (!ProcessExiting)
        DetachAddin();
}

}  // namespace

void applyLang()
{
    TAddinTexts& t = AddinTexts;
    static constexpr const char* graphKeys[] = {"PDF", "CDF", "SURV", "HAZ", "CHAZ", "PP", "QQ", "DIF"};
    static constexpr const char* yTitles[] = {"f(x)", "F(x)", "S(x)", "h(x)", "H(x)"};
    for (int i = 0; i < 8; ++i) {
        t.GraphTypeNames[i] = LangText("Stats", graphKeys[i]);
        t.XAxisTitles[i] = "x";
        t.YAxisTitles[i] = i < 5 ? yTitles[i] : std::string();
    }
    t.XAxisTitles[5] = LangText("Stats", "P_EMPIR");
    t.YAxisTitles[5] = LangText("Stats", "P_MODEL");
    t.YAxisTitles[6] = LangText("Stats", "Q_MODEL");
    t.YAxisTitles[7] = t.GraphTypeNames[7];
    t.InvalidParams = LangText("Common", "INVALID_PARAMS");
    t.ErrSaveFile = LangText("Common", "ERR_SAVE_FILE");
    t.ErrHelpFile = LangText("Common", "ERR_HELP_FILE");
    t.Density = LangText("Common", "DENSITY");
    t.Count = LangText("Common", "COUNT");
    t.HelpXDist = LangText("Common", "HELP_X_DIST");
    t.OpensXWin = LangText("Common", "OPENS_X_WIN");
    t.ClosesXWin = LangText("Common", "CLOSES_X_WIN");
    t.DisplaysXGraph = LangText("Common", "DISPLAYS_X_GRAPH");
    t.CharsetStr = LangText("Info", "CharsetStr");
    t.ErrSampleSize = LangText("Common", "ERR_SAMPLE_SIZE");
    t.ErrDataDomain = LangText("Common", "ERR_DATA_DOMAIN");
    t.ErrDensitySum = LangText("Common", "ERR_DENSITY_SUM");
    t.ErrDensityNeg = LangText("Common", "ERR_DENSITY_NEG");
    t.ErrRowRanges = LangText("Common", "ERR_ROW_RANGES");
    t.ErrConstData = LangText("Common", "ERR_CONST_DATA");
    t.ErrCountNeg = LangText("Common", "ERR_COUNT_NEG");
    const std::string valuesPattern = LangText("Common", "X_VALUES") + ":";
    t.XValuesLabel = FormatPattern(valuesPattern, "X");
    t.CountValuesLabel = FormatPattern(valuesPattern, t.Count);
    t.DensityValuesLabel = FormatPattern(valuesPattern, t.Density);
    t.CondPint = LangText("Stats", "COND_PINT");
    t.Cancel = LangText("Buttons", "CANCEL");
    t.SpecSingleCol = LangText("fInputData", "SPEC_SINGLE_COL");
    t.SampleData = LangText("fInputData", "SAMPLE_DATA");
    t.DiffField = LangText("fInputData", "DIFF_FIELD");
    t.RowsSkipped = LangText("fInputData", "ROWS_SKIPPED");
    t.RowSkipped = LangText("fInputData", "ROWS_SKIPPED_SINGULAR");
    t.ContactSupport = LangText("fInputData", "CONTACT_SUPPORT");
    t.ValuesLeftOut = LangText("fRand", "VALUES_LEFT_OUT");
    t.ValueLeftOut = LangText("fRand", "VALUES_LEFT_OUT_SINGULAR");
    t.UrlHome = LangDef.GetText("Web", "URL_HOME", t.UrlHome);
    t.UrlSupport = LangDef.GetText("Web", "URL_SUPPORT", t.UrlSupport);
    t.InvOption = LangText("Common", "INV_OPTION");
    t.InvOptions = LangText("Common", "INV_OPTIONS");
    t.InvInputData = LangText("Common", "INV_INPUT_DATA");
    t.InvDistName = LangText("Common", "INV_DIST_NAME");
    ReloadFitTexts();
}

bool AttachAddin()
{
    if (Attached)
        return false;
    RegisterExitMark();
    Attached = true;
    LangDef.LoadFromResources(ProgramLanguageCodes, ProgramResources);
    LangDef.RestoreLanguage(LanguageSettingsKey, LanguageSettingsValue);
    applyLang();
    SeedRandom(0);
    FindHostWindow();
    SetSettingsKeys(AddinSettingsKey);
    // With or without windows, the numbers are written and the fits searched as the user chose in
    // the options.
    ApplySavedGeneralOptions(KeyGeneral);
    ApplySavedEstimationLimits();
    AddinWindows().Create();
    return true;
}

void DetachAddin()
{
    if (!Attached)
        return;
    Attached = false;
    AddinWindows().Destroy();
    // The language stays as the desktop program stored it; only the texts read at load go.
    LangDef.Clear();
    AddinWindows().SetOwner(0);
    excelOleUninit();
    appHandle = 0;
    FreeDistFitBuffer();
}

void updateAppHandle()
{
    if (!isExcel12)
        return;
    XLOPER12 window{};
    if (Excel12(xlGetHwnd, &window, 0) == xlretSuccess) {
        appHandle = window.val.w;
        AddinWindows().SetOwner(appHandle);
        Excel12(xlFree, nullptr, 1, &window);
    }
}

const std::string& TEventHandler::HelpFileError() const
{
    return AddinTexts.ErrHelpFile;
}

const std::string& TEventHandler::SaveFileError() const
{
    return AddinTexts.ErrSaveFile;
}

void TEventHandler::SetEnabled(bool enable)
{
    TAddinWindows& windows = AddinWindows();
    if (windows.RandomNumbersVisible())
        windows.EnableRandomNumbers(enable);
    else if (windows.FitWindowVisible())
        windows.EnableFitWindows(enable);
    else
        Excel(xlcDisableInput, nullptr, 1, TempBool(!enable));
}

QV_XLL_EXPORT int xlAutoOpen()
{
    try {
        InitFramework();
        AttachAddin();
        const std::string module = ModulePath();
        ReadInternationalSettings();
        eventHandler.HelpFile = (std::filesystem::path(module).parent_path() / STR_HELP_FNAME).string();
        registerFunctions(module, eventHandler.HelpFile);
        registerGetValue(module);
        registerCommands(module);
        registerMenu();
    } catch (...) {
        // The host gets no exception; what was registered stays.
    }
    return 1;
}

QV_XLL_EXPORT int xlAutoClose()
{
    try {
        AddinWindows().CloseFitWindow();
    } catch (...) {
    }
    return 1;
}

QV_XLL_EXPORT XLOPER* xlAddInManagerInfo(XLOPER* action)
{
    XLOPER number{};
    const bool coerced = Excel(xlCoerce, &number, 2, action, TempInt(static_cast<int>(xltypeInt))) == xlretSuccess;
    if (coerced && (number.xltype & xltypeBasicMask) == xltypeInt && number.val.w == 1) {
        XLOPER* record = ResultRecord();
        record->xltype = xltypeStr;
        // The host only reads the name, which lives as long as the add-in.
        record->val.str = const_cast<char*>(addinName.data());
        return record;
    }
    return AnswerValueError();
}

QV_XLL_EXPORT int qvCmdAssist()
{
    return RunCommand([] {
        updateAppHandle();
        AddinWindows().ShowViewer();
    });
}

QV_XLL_EXPORT int qvCmdRand()
{
    return RunCommand([] {
        updateAppHandle();
        TExcelSheetOutput output;
        AddinWindows().ShowRandomNumbers(output);
    });
}

QV_XLL_EXPORT int qvCmdOptionsFitting()
{
    return RunCommand([] {
        updateAppHandle();
        AddinWindows().ShowFittingOptions();
    });
}

QV_XLL_EXPORT int qvCmdOptionsGeneral()
{
    return RunCommand([] {
        updateAppHandle();
        TGeneralOptions options;
        if (AddinWindows().ShowGeneralOptions(options))
            options.Apply();
    });
}

QV_XLL_EXPORT int qvCmdHelpContents()
{
    return RunCommand([] { eventHandler.ShowHelpContents(); });
}

QV_XLL_EXPORT int qvCmdHelpSupport()
{
    return RunCommand([] { eventHandler.OpenWebText(AddinTexts.UrlSupport); });
}

QV_XLL_EXPORT int qvCmdHelpVisitSite()
{
    return RunCommand([] { eventHandler.OpenWebText(AddinTexts.UrlHome); });
}

QV_XLL_EXPORT int qvCmdHelpAbout()
{
    return RunCommand([] {
        updateAppHandle();
        AddinWindows().ShowAbout();
    });
}
