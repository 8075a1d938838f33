/*
 * Keeps one dispatch reference to the host's application object in a file-level pointer and
 * reaches its Run method and DisplayAlerts property through late binding. excelOleInit must
 * succeed before the other calls do anything. excelOleUninit drops the reference and the member
 * ids that MemberId caches, where 0 means not yet looked up.
 */
#include "hosted/ExcelOle.h"

#include <cstring>
#include <string>

#include "platform/Utf16.h"
#include "platform/com/Com.h"
#include "platform/xll/XlFramework.h"

namespace {

IDispatch* pExcelDisp = nullptr;
DISPID runId = 0;
DISPID displayAlertsId = 0;

constexpr LCID SystemDefaultLocale = 0x0800;
constexpr WORD PropertyPut = 0x4;
constexpr DISPID PropertyPutId = -3;
constexpr std::size_t MaxCommandNameLength = 512;

HRESULT MemberId(const char16_t* name, DISPID& id)
{
    if (id != 0)
        return S_OK;
    std::u16string text(name);
    LPOLESTR names[] = {text.data()};
    DISPID found = 0;
    const HRESULT hr = pExcelDisp->GetIDsOfNames(IID_NULL, names, 1, SystemDefaultLocale, &found);
    if (hr == S_OK)
        id = found;
    return hr;
}

}  // namespace

bool excelOleInit(std::intptr_t window)
{
    if (pExcelDisp != nullptr)
        return true;
    auto* application = static_cast<IUnknown*>(GetHostApplication(window));
    if (application == nullptr)
        return false;
    void* dispatch = nullptr;
    // QueryInterface adds its own reference, so the one from GetHostApplication is released either
    // way, and pExcelDisp keeps the only reference until excelOleUninit.
    if (application->QueryInterface(IID_IDispatch, &dispatch) == S_OK)
        pExcelDisp = static_cast<IDispatch*>(dispatch);
    application->Release();
    return pExcelDisp != nullptr;
}

void excelOleUninit()
{
    if (pExcelDisp == nullptr)
        return;
    pExcelDisp->Release();
    pExcelDisp = nullptr;
    // Another application object may number its members otherwise.
    runId = 0;
    displayAlertsId = 0;
}

int excelOleRunXllCommand(const char* name)
{
    if (pExcelDisp == nullptr || name == nullptr || name[0] == '\0' || std::strlen(name) > MaxCommandNameLength)
        return 1;
    const std::u16string wide = Utf8ToUtf16(name);
    BSTR text = SysAllocString(wide.c_str());
    HRESULT hr = MemberId(u"Run", runId);
    if (hr == S_OK) {
        VARIANT argument;
        VariantInit(&argument);
        argument.vt = VT_BSTR;
        argument.bstrVal = text;
        DISPPARAMS params{&argument, nullptr, 1, 0};
        hr = pExcelDisp->Invoke(runId, IID_NULL, SystemDefaultLocale, DISPATCH_METHOD, &params, nullptr, nullptr,
                                nullptr);
    }
    // The text is freed whether or not Run was found or called; the argument only borrowed it.
    SysFreeString(text);
    return hr;
}

int excelOleSetApplicationDisplayAlerts(int on)
{
    if (pExcelDisp == nullptr)
        return 1;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BOOL;
    // A property put needs the named argument DISPID_PROPERTYPUT (PropertyPutId); the value is
    // VARIANT_TRUE (-1) or VARIANT_FALSE (0).
    argument.boolVal = on != 0 ? -1 : 0;
    DISPID named = PropertyPutId;
    DISPPARAMS params{&argument, &named, 1, 1};
    const HRESULT hr = MemberId(u"DisplayAlerts", displayAlertsId);
    if (hr != S_OK)
        return hr;
    return pExcelDisp->Invoke(displayAlertsId, IID_NULL, SystemDefaultLocale, PropertyPut, &params, nullptr, nullptr,
                              nullptr);
}
