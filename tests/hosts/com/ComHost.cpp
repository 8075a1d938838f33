/*
 * Drives the automation server as a client does. The server library is opened once, and its
 * DllRegisterServer writes the class into a per-test memory store that the class registry is
 * pointed at. Objects are then made by ProgID through the activation service. Methods are called
 * either by place, where a vector of doubles is spread into the call helper with that many
 * arguments, or late, by name through IDispatch, with the arguments reversed as DISPPARAMS
 * expects.
 */
#include "tests/hosts/com/ComHost.h"

#include <algorithm>

#include <dlfcn.h>

#include "platform/com/Registry.h"

void* ServerExport(const char* name)
{
    // The static handle opens the library on the first call only and keeps it open for the rest of
    // the process. If that open fails, every lookup answers null.
    static void* library = dlopen(QV_AUTOMATION_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : nullptr;
}

void TComHostTest::SetUp()
{
    // The store must be in place before registration, so that DllRegisterServer writes into this
    // test's memory and CreateObject's ProgID lookup finds the entry.
    ClassRegistry::UseStore(&Store);
    const auto registerServer = reinterpret_cast<TDllRegisterServer>(ServerExport("DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr) << dlerror();
    ASSERT_EQ(registerServer(), S_OK);
    Object = CreateObject();
    ASSERT_NE(Object, nullptr);
}

void TComHostTest::TearDown()
{
    if (Object)
        Object->Release();
    // The object is released while the store it was registered in is still attached.
    ClassRegistry::UseStore(nullptr);
}

IQuorvaneXL* TComHostTest::CreateObject()
{
    const std::u16string progId = Utf8ToUtf16(QuorvaneXLProgId);
    CLSID clsid{};
    if (CLSIDFromProgID(progId.c_str(), &clsid) != S_OK)
        return nullptr;
    void* object = nullptr;
    if (CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IQuorvaneXL, &object) != S_OK)
        return nullptr;
    return static_cast<IQuorvaneXL*>(object);
}

HRESULT CallMethod(IQuorvaneXL* object, int index, const std::vector<double>& in, double* result)
{
    // Each count of inputs picks the helper that takes that many doubles. There is none for more
    // than seven, so that case answers E_NOTIMPL without calling the object.
    switch (in.size()) {
    case 0: return CallQuorvaneXL(object, index, result);
    case 1: return CallQuorvaneXL(object, index, in[0], result);
    case 2: return CallQuorvaneXL(object, index, in[0], in[1], result);
    case 3: return CallQuorvaneXL(object, index, in[0], in[1], in[2], result);
    case 4: return CallQuorvaneXL(object, index, in[0], in[1], in[2], in[3], result);
    case 5: return CallQuorvaneXL(object, index, in[0], in[1], in[2], in[3], in[4], result);
    case 6: return CallQuorvaneXL(object, index, in[0], in[1], in[2], in[3], in[4], in[5], result);
    case 7: return CallQuorvaneXL(object, index, in[0], in[1], in[2], in[3], in[4], in[5], in[6], result);
    default: return E_NOTIMPL;
    }
}

HRESULT InvokeByName(IDispatch* object, const std::u16string& name, const std::vector<VARIANT>& args,
                     VARIANT* result, EXCEPINFO* exception)
{
    std::u16string text = name;
    LPOLESTR names[] = {text.data()};
    DISPID id = 0;
    // The same locale is passed to the name lookup and to Invoke.
    const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0x0409, &id);
    if (hr != S_OK)
        return hr;
    // Arguments go last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // Only positional arguments are passed: no named-argument ids and a named count of 0. For args
    // {a, b}, rgvarg holds {b, a}.
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A caller that passes no EXCEPINFO still gives Invoke a place to write exception details.
    EXCEPINFO ignored{};
    return object->Invoke(id, IID_NULL, 0x0409, DISPATCH_METHOD, &params, result, exception ? exception : &ignored,
                          nullptr);
}

VARIANT Real(double value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

// A VT_ERROR variant holding DISP_E_PARAMNOTFOUND is the automation convention for an omitted
// optional argument.
VARIANT Missing()
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}
