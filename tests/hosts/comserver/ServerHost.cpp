/*
 * Test-side client of the server library. Start points the class registry at the fixture's
 * in-memory store, loads the library and runs its DllRegisterServer, then creates IQuorvane
 * through the activation service. TRecordingSink keeps each event it receives, and answers
 * by-reference integers from its Answers list. TearDown releases the server before it unhooks the
 * store. The remaining helpers convert between vectors and SAFEARRAYs.
 */
#include "tests/hosts/comserver/ServerHost.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/com/Activation.h"
#include "platform/com/Registry.h"

namespace {

// The engine the servers load reads the user's saved language and options: the tests read an
// empty settings folder of their own, so that they answer in English whatever the user chose.
const bool OwnSettingsFolder = setenv("XDG_CONFIG_HOME", QV_CONFIG_HOME, 1) == 0;

}  // namespace

TRecordingSink::~TRecordingSink()
{
    // Frees the texts and arrays that VariantCopy made in Invoke.
    for (TEvent& event : Events)
        for (VARIANT& arg : event.Args)
            VariantClear(&arg);
}

HRESULT TRecordingSink::QueryInterface(REFIID iid, void** object)
{
    // All three interfaces answer with the single IDispatch base.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IQuorvaneEvents) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT TRecordingSink::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT TRecordingSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    TEvent event{id, {}};
    std::size_t answer = 0;
    // Arguments arrive last first.
    for (UINT i = params->cArgs; i-- > 0;) {
        VARIANT& arg = params->rgvarg[i];
        // The answer index starts at 0 in each event. With Answers {0, 1048576}, GetRandomDataInfo
        // gets 0 for its first reference and 1048576 for its second.
        if (arg.vt == (VT_I4 | VT_BYREF) && answer < Answers.size())
            *arg.plVal = Answers[answer++];
        VARIANT copy;
        VariantInit(&copy);
        // The sink keeps a copy because the server frees its arrays and texts as soon as Fire
        // returns.
        VariantCopy(&copy, &arg);
        event.Args.push_back(copy);
    }
    Events.push_back(event);
    return S_OK;
}

void TServerHostTest::Start(const char* path)
{
    // The store is hooked first, so DllRegisterServer writes into this fixture's memory rather
    // than a shared registry.
    ClassRegistry::UseStore(&Store);
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    // An ASSERT failure returns from Start early, leaving Server null.
    ASSERT_NE(library, nullptr) << dlerror();
    const auto registerServer = reinterpret_cast<TDllRegisterServer>(dlsym(library, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
    void* object = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_Quorvane, nullptr, CLSCTX_LOCAL_SERVER, IID_IQuorvane, &object), S_OK);
    Server = static_cast<IQuorvane*>(object);
}

void TServerHostTest::TearDown()
{
    if (Server)
        Server->Release();
    ClassRegistry::UseStore(nullptr);
}

DWORD TServerHostTest::Advise(IUnknown* sink)
{
    IConnectionPointContainer* container = nullptr;
    // A cookie of 0 means no connection: the container or the point was missing, or Advise left
    // the cookie unset.
    if (Server->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)) != S_OK)
        return 0;
    IConnectionPoint* point = nullptr;
    DWORD cookie = 0;
    if (container->FindConnectionPoint(IID_IQuorvaneEvents, &point) == S_OK) {
        point->Advise(sink, &cookie);
        point->Release();
    }
    container->Release();
    return cookie;
}

SAFEARRAY* Doubles(const std::vector<double>& values)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
        SafeArrayPutElement(array, &i, &values[static_cast<std::size_t>(i)]);
    return array;
}

std::vector<std::string> Texts(SAFEARRAY* array)
{
    std::vector<std::string> texts;
    // The defaults of 0 and -1 make a null array, or a failed bound read, yield an empty vector.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        BSTR text = nullptr;
        // Each BSTR fetched is a copy, so it is freed after conversion.
        SafeArrayGetElement(array, &i, &text);
        texts.push_back(TextFromBstr(text));
        SysFreeString(text);
    }
    return texts;
}

std::vector<double> Values(SAFEARRAY* array)
{
    std::vector<double> values;
    // The same default bounds give an empty vector for a null array.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        double value = 0.0;
        SafeArrayGetElement(array, &i, &value);
        values.push_back(value);
    }
    return values;
}
