/*
 * Runs the 64-bit add-in's life in the host. On open it creates the outside server and the
 * automation library's object, fetches the language texts, passes the decimal separator and the
 * help path to the server, and registers the functions, commands and menu. On close it shuts down
 * OLE and releases the objects. The global pointers shared with the other files stay null when
 * creation fails, and each use checks them first. The event sink is connected by the first
 * initQuorvaneCOM after creation, and it is disconnected and freed on release.
 */
#include "addin64/Addin64.h"

#include <filesystem>

#include "addin64/EventSink.h"
#include "addin64/Registration64.h"
#include "addin64/XlHelpers.h"
#include "platform/com/Activation.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/xll/XlFramework.h"

namespace QuorvaneXL64 {

IQuorvane* pQuorvane = nullptr;
IQuorvaneXL* pQuorvaneXL = nullptr;
QuorvaneEventHandler* pQuorvaneEventHandler = nullptr;
std::intptr_t appHandle = 0;
const std::string addinName = AStringToPascal("QuorvaneXL Add-In (64-bit)");
const std::string STR_HELP_FNAME = "Quorvane.chm";
std::string helpFilePath;
int xlVer12 = 0;

std::string STR_DENSITY;
std::string STR_COUNT;
std::string STR_X_VALUES;
std::string STR_X_VAL;
std::string STR_COUNT_VAL;
std::string STR_DENSITY_VAL;
std::string STR_ERR_SAMPLE_SIZE;
std::string STR_SPEC_SINGLE_COL;
std::string STR_SAMPLE_DATA;
std::string STR_DIFF_FIELD;
std::string STR_INV_OPTIONS;
std::string STR_INV_INPUT_DATA;
std::string STR_ERR_ROW_RANGES;

// Takes ownership of the string: the caller must not free it again.
std::string TakeBstr(BSTR text)
{
    std::string result = TextFromBstr(text);
    SysFreeString(text);
    return result;
}

std::string getLangStr(const char* section, const char* key)
{
    if (pQuorvane == nullptr)
        return {};
    BSTR sectionText = BstrFromText(section);
    BSTR keyText = BstrFromText(key);
    // Starts as null, so a call that sets nothing gives an empty text.
    BSTR answer = nullptr;
    pQuorvane->get_LangStr(sectionText, keyText, &answer);
    SysFreeString(sectionText);
    SysFreeString(keyText);
    return TakeBstr(answer);
}

std::string SubstitutePlaceholder(const std::string& text, const std::string& value)
{
    // Only the first "%s" is replaced. For example, "Values of %s:" with "X" gives "Values of X:".
    const auto at = text.find("%s");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + value + text.substr(at + 2);
}

void applyLang()
{
    STR_DENSITY = getLangStr("Common", "DENSITY");
    STR_COUNT = getLangStr("Common", "COUNT");
    // The colon goes on before the substitutions below, so all three derived texts end with it.
    // They read STR_X_VALUES and STR_COUNT, so those must be set first.
    STR_X_VALUES = getLangStr("Common", "X_VALUES") + ":";
    STR_X_VAL = SubstitutePlaceholder(STR_X_VALUES, "X");
    STR_COUNT_VAL = SubstitutePlaceholder(STR_X_VALUES, STR_COUNT);
    STR_DENSITY_VAL = SubstitutePlaceholder(STR_X_VALUES, STR_DENSITY);
    STR_ERR_SAMPLE_SIZE = getLangStr("Common", "ERR_SAMPLE_SIZE");
    STR_SPEC_SINGLE_COL = getLangStr("fInputData", "SPEC_SINGLE_COL");
    STR_SAMPLE_DATA = getLangStr("fInputData", "SAMPLE_DATA");
    STR_DIFF_FIELD = getLangStr("fInputData", "DIFF_FIELD");
    STR_INV_OPTIONS = getLangStr("Common", "INV_OPTIONS");
    STR_INV_INPUT_DATA = getLangStr("Common", "INV_INPUT_DATA");
    STR_ERR_ROW_RANGES = getLangStr("Common", "ERR_ROW_RANGES");
}

namespace {

void ConnectSink(QuorvaneEventHandler& handler)
{
    if (handler.Server == nullptr)
        return;
    IConnectionPointContainer* container = nullptr;
    // Each failed step returns quietly and leaves Connected false, so DisconnectSink then does
    // nothing.
    if (handler.Server->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)) != S_OK ||
        container == nullptr)
        return;
    IConnectionPoint* point = nullptr;
    if (container->FindConnectionPoint(IID_IQuorvaneEvents, &point) == S_OK && point != nullptr) {
        DWORD cookie = 0;
        if (point->Advise(&handler.Delegate, &cookie) == S_OK) {
            // The cookie is kept because DisconnectSink needs it for Unadvise.
            handler.Cookie = cookie;
            handler.Connected = true;
        }
        point->Release();
    }
    container->Release();
}

void DisconnectSink(QuorvaneEventHandler& handler)
{
    if (!handler.Connected || handler.Server == nullptr)
        return;
    IConnectionPointContainer* container = nullptr;
    if (handler.Server->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)) != S_OK ||
        container == nullptr)
        return;
    IConnectionPoint* point = nullptr;
    if (container->FindConnectionPoint(IID_IQuorvaneEvents, &point) == S_OK && point != nullptr) {
        point->Unadvise(handler.Cookie);
        point->Release();
    }
    container->Release();
    handler.Connected = false;
}

template <class T>
T* Create(const CLSID& clsid, const IID& iid)
{
    void* object = nullptr;
    // The object comes from an out-of-process server. Any failure gives null, which every user of
    // the pointers checks.
    if (CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, iid, &object) != S_OK)
        return nullptr;
    return static_cast<T*>(object);
}

}  // namespace

void initQuorvaneCOM()
{
    XLOPER12 window{};
    std::intptr_t handle = 0;
    // The handle stays 0 when the host gives no window.
    if (Excel12(xlGetHwnd, &window, 0) == xlretSuccess) {
        handle = window.val.w;
        Excel12(xlFree, nullptr, 1, &window);
    }
    if (pQuorvane != nullptr) {
        pQuorvane->SetAppHandle(static_cast<int>(handle));
        pQuorvane->Initialize();
    }
    // The sink is made only once; later calls only pass the window again and call Initialize.
    if (pQuorvaneEventHandler == nullptr) {
        pQuorvaneEventHandler = new QuorvaneEventHandler(pQuorvane);
        ConnectSink(*pQuorvaneEventHandler);
    }
}

namespace {

// Set by the first open after load or close: a creation that failed is not tried again until then.
bool objectsMade = false;

}  // namespace

void CreateAutomationObjects()
{
    if (objectsMade)
        return;
    // Set before the attempt, so failed creations are not retried until ReleaseAutomationObjects
    // clears the flag.
    objectsMade = true;
    pQuorvane = Create<IQuorvane>(CLSID_Quorvane, IID_IQuorvane);
    pQuorvaneXL = Create<IQuorvaneXL>(CLSID_CQuorvaneXL, IID_IQuorvaneXL);
    // Runs after creation because getLangStr reads from the new server; without a server every
    // text stays empty.
    applyLang();
}

void ReleaseAutomationObjects()
{
    if (pQuorvaneEventHandler != nullptr) {
        // The sink is disconnected before the server is released, because its connection point
        // belongs to the server.
        DisconnectSink(*pQuorvaneEventHandler);
        delete pQuorvaneEventHandler;
        pQuorvaneEventHandler = nullptr;
    }
    if (pQuorvane != nullptr) {
        pQuorvane->Finalize();
        pQuorvane->Release();
        pQuorvane = nullptr;
    }
    if (pQuorvaneXL != nullptr) {
        pQuorvaneXL->Release();
        pQuorvaneXL = nullptr;
    }
    objectsMade = false;
}

void messageInfo(const std::string& text)
{
    if (pQuorvane != nullptr) {
        BSTR message = BstrFromText(text);
        pQuorvane->MessageInfo(message, 0);
        SysFreeString(message);
        return;
    }
    // The add-in has no windows of its own: the host shows the text in its information alert.
    constexpr int alertInformation = 2;
    Excel(xlcAlert, nullptr, 2, TempStr(text), TempInt(alertInformation));
}

namespace {

// Asks the host for its international settings: the decimal separator goes to the server. The
// add-in's range texts are in A1 style on every version, so the letters of R1C1 references play
// no part.
void ReadInternationalSettings()
{
    std::vector<std::string> items;
    // The separator is item 2, so a list of at most two items is ignored.
    if (!excelInternationalSettings(items) || items.size() <= 2)
        return;
    if (pQuorvane != nullptr && !items[2].empty())
        pQuorvane->SetDecimalSeparator(items[2][0]);
}

// The host's main window: the host names it itself, as there is no window list to search.
std::intptr_t HostMainWindow()
{
    XLOPER window{};
    if (Excel(xlGetHwnd, &window, 0) != xlretSuccess)
        return 0;
    const std::intptr_t handle = (window.xltype & xltypeBasicMask) == xltypeInt ? window.val.w : 0;
    Excel(xlFree, nullptr, 1, &window);
    return handle;
}

}  // namespace

}  // namespace QuorvaneXL64

using namespace QuorvaneXL64;

QV_XL64_EXPORT int xlAutoOpen()
{
    try {
        // The objects are created before the settings are read, because the decimal separator and
        // the help path are handed to pQuorvane.
        InitFramework();
        appHandle = HostMainWindow();
        CreateAutomationObjects();
        XLOPER name{};
        const bool named = Excel(xlGetName, &name, 0) == xlretSuccess;
        const std::string module = named ? TextOf(name) : std::string();
        ReadInternationalSettings();
        // The help file sits beside the add-in module; without a module name the path is just the
        // file name.
        helpFilePath = (std::filesystem::path(module).parent_path() / STR_HELP_FNAME).string();
        if (pQuorvane != nullptr) {
            BSTR path = BstrFromText(helpFilePath);
            pQuorvane->SetHelpFName(path);
            SysFreeString(path);
        }
        if (pQuorvaneXL != nullptr)
            CallRandomize(pQuorvaneXL, 0);
        registerFunctions(module);
        registerCommands(module);
        registerMenu();
        if (named)
            Excel(xlFree, nullptr, 1, &name);
        excelOleInit(appHandle);
    } catch (...) {
        // The host gets no exception; what was registered stays.
    }
    // Always answers 1, even after a failure.
    return 1;
}

QV_XL64_EXPORT int xlAutoClose()
{
    try {
        excelOleUninit();
        ReleaseAutomationObjects();
    } catch (...) {
    }
    return 1;
}

QV_XL64_EXPORT XLOPER* xlAddInManagerInfo(XLOPER* action)
{
    XLOPER* result = xlResult();
    XLOPER number{};
    XLOPER type{};
    type.xltype = xltypeInt;
    type.val.w = static_cast<std::int16_t>(xltypeInt);
    bool isOne = false;
    // The action is coerced to an integer. Only 1 is answered with the name, and any other value
    // gets #VALUE!.
    if (action != nullptr && Excel(xlCoerce, &number, 2, action, &type) == xlretSuccess) {
        isOne = (number.xltype & xltypeBasicMask) == xltypeInt && number.val.w == 1;
        Excel(xlFree, nullptr, 1, &number);
    }
    if (!isOne)
        return ResultValueError();
    result->xltype = xltypeStr;
    // Points into addinName, which lives as long as the module does, so the host reads the text
    // made by AStringToPascal at load.
    result->val.str = const_cast<char*>(addinName.data());
    return result;
}
