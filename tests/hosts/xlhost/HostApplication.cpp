#include "tests/hosts/xlhost/HostApplication.h"

#include <cstdint>

#include "platform/com/Com.h"

THostApplication& THostApplication::Current()
{
    // A function-local static gives one instance for the whole process, built on first use.
    static THostApplication application;
    return application;
}

void THostApplication::Reset()
{
    Available = true;
    DisplayAlerts = true;
    AlertHistory.clear();
    RunNames.clear();
    OnRun = nullptr;
}

namespace {

constexpr DISPID RunId = 0x10;
constexpr DISPID DisplayAlertsId = 0x20;
constexpr WORD PropertyPut = 0x4;

class TApplicationObject final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The static object is never freed, so a count of zero only shows that the add-ins released
    // everything they took.
    ULONG AddRef() override { return static_cast<ULONG>(++THostApplication::Current().References); }
    ULONG Release() override { return static_cast<ULONG>(--THostApplication::Current().References); }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        // Only one name per call is resolved, so a lookup that also asks for argument names fails.
        if (count != 1)
            return DISP_E_UNKNOWNNAME;
        const std::string name = Utf16ToUtf8(names[0]);
        if (name == "Run")
            ids[0] = RunId;
        else if (name == "DisplayAlerts")
            ids[0] = DisplayAlertsId;
        else
            return DISP_E_UNKNOWNNAME;
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        THostApplication& application = THostApplication::Current();
        // Both members take exactly one argument, found in rgvarg[0].
        if (params == nullptr || params->cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        const VARIANT& argument = params->rgvarg[0];
        // The flags must be exactly a property put with a VT_BOOL argument; a get, or any other
        // argument type, falls through to DISP_E_MEMBERNOTFOUND.
        if (id == DisplayAlertsId && flags == PropertyPut && argument.vt == VT_BOOL) {
            application.DisplayAlerts = argument.boolVal != 0;
            application.AlertHistory.push_back(application.DisplayAlerts);
            return S_OK;
        }
        if (id == RunId && flags == DISPATCH_METHOD && argument.vt == VT_BSTR) {
            application.RunNames.push_back(Utf16ToUtf8(argument.bstrVal));
            // OnRun runs after the name is recorded, so it can already see it in RunNames.
            if (application.OnRun)
                application.OnRun(application.RunNames.back());
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

TApplicationObject ApplicationObject;

}  // namespace

extern "C" __attribute__((visibility("default"))) void* XlGetApplication(std::intptr_t)
{
    // With Available false the add-in gets null, as from a host without an application object; the
    // integer argument is ignored either way.
    if (!THostApplication::Current().Available)
        return nullptr;
    // The returned pointer carries one reference, which the caller has to release.
    ApplicationObject.AddRef();
    return static_cast<IDispatch*>(&ApplicationObject);
}
