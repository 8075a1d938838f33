#include "enginelib/Library.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "enginelib/Attach.h"
#include "enginelib/QuorvaneDLL.h"
#include "fitting/FitTexts.h"
#include "forms/Fmdatamodule.h"
#include "forms/FuncHook.h"
#include "results/FitOptions.h"
#include "services/GeneralOptions.h"
#include "services/LangDef.h"
#include "services/Resources.h"
#include "services/SettingsKeys.h"
#include "services/Tags.h"

TLibraryTexts LibraryTexts;
TEventHandler eventHandler;
bool Initialised = false;
TProgrBar* ProgressWindowProgress = nullptr;
char LibraryDecimalSeparator = '.';

namespace {

constexpr const char* LanguageKey = "\\Software\\Halcyra\\Quorvane\\Common\\Interface";
constexpr const char* LanguageValue = "Language";
constexpr const char* LanguageCodes[] = {"en", "de", "fr", "es", "it"};

// Routes the standard captions of message boxes through the language files; made when Qt starts.
// A plain pointer: a process that exits without unloading the library may have torn Qt down
// before the library's objects, and the patch is then left alone.
TFuncHook* ResourceStringPatch = nullptr;

// Hosts call from several threads, scripts among them: the first calls may come at once, and
// none may pass before the texts are loaded.
std::atomic<bool> Attached = false;
std::recursive_mutex AttachLock;
// Set while this load attaches, for a call that the attaching itself makes.
bool Attaching = false;
// Set once the objects made after attach begin to be destroyed; the windows are left alone then.
bool StaticsGone = false;

// Destroyed before every object that existed at attach and after those made later. When the
// process exits, the unload (DetachLibrary) comes after all of them: this keeps the language
// files from staying behind.
struct TExitMarker {
    ~TExitMarker()
    {
        StaticsGone = true;
        if (Attached.exchange(false))
            LangDef.Clear();
    }
};

}  // namespace

void AttachLibrary()
{
    if (Attached.load(std::memory_order_acquire))
        return;
    const std::lock_guard lock(AttachLock);
    if (Attached.load(std::memory_order_relaxed) || Attaching)
        return;
    Attaching = true;
    // A load that throws is not tried again, as the texts would then be half replaced.
    struct TDone {
        ~TDone()
        {
            Attaching = false;
            Attached.store(true, std::memory_order_release);
        }
    } done;
    static TExitMarker exitMarker;
    LangDef.LoadFromResources(LanguageCodes, ProgramResources);
    // The library follows the desktop program's language and never stores one itself.
    LangDef.RestoreLanguage(LanguageKey, LanguageValue);
    applyLang();
    SetSettingsKeys(ProgramSettingsKey);
    ApplySavedGeneralOptions(KeyGeneral);
    ApplySavedEstimationLimits();
}

void DetachLibrary(void (*finalizeWindows)())
{
    if (StaticsGone)
        return;
    const std::lock_guard lock(AttachLock);
    if (!Attached.exchange(false))
        return;
    delete ResourceStringPatch;
    ResourceStringPatch = nullptr;
    LangDef.Clear();
    finalizeWindows();
}

void HookResourceStrings()
{
    if (!ResourceStringPatch)
        ResourceStringPatch = new TFuncHook;
    ResourceStringPatch->Hook();
}

const std::string& TEventHandler::HelpFileError() const
{
    return SharedTexts.ErrHelpFile;
}

const std::string& TEventHandler::SaveFileError() const
{
    return SharedTexts.ErrSaveFile;
}

void applyLang()
{
    // Graph names, titles and axis titles, the shared messages and hint formats, and the web
    // addresses with their built-in defaults.
    LoadSharedTexts();
    SharedTexts.ClosesXWin = LangText("Common", "CLOSES_X_WIN");
    LibraryTexts.CondPint = LangText("Stats", "COND_PINT");
    LibraryTexts.InvOption = LangText("Common", "INV_OPTION");
    LibraryTexts.InvOptions = LangText("Common", "INV_OPTIONS");
    LibraryTexts.InvInputData = LangText("Common", "INV_INPUT_DATA");
    LibraryTexts.InvDistName = LangText("Common", "INV_DIST_NAME");
    ReloadFitTexts();
}

std::string WithDecimalSeparator(std::string text)
{
    for (char& c : text)
        if (c == '.')
            c = LibraryDecimalSeparator;
    return text;
}

bool CopyText(std::string_view text, char* buffer, int length)
{
    if (buffer == nullptr || length < 1 || text.size() + 1 > static_cast<std::size_t>(length))
        return false;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

void CopyTextCut(std::string_view text, char* buffer, int length)
{
    if (buffer == nullptr || length < 1)
        return;
    const std::string_view cut = Utf8Prefix(text, static_cast<std::size_t>(length - 1));
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
}

extern "C" int qvGetLangStr(const char* section, const char* key, char* buffer, int bufferLength)
{
    try {
        AttachLibrary();
        if (section == nullptr || key == nullptr || buffer == nullptr)
            return -1;
        if (CopyText(LangText(section, key), buffer, bufferLength))
            return 0;
        if (bufferLength > 0)
            std::memset(buffer, 0, static_cast<std::size_t>(bufferLength));
        return -1;
    } catch (...) {
        return -1;
    }
}
