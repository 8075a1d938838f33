// The stand-in outside automation server: the class of IQuorvane, made through the activation
// service, which forwards every operation to the engine library and raises the library's host
// callbacks as IQuorvaneEvents at the sinks advised on its connection point.
#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "addin64/QuorvaneCom.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Registry.h"
#include "tests/hosts/comserver/EngineApi.h"

// Gives the four entry points C linkage and default visibility, so they can be found by their
// plain names, as the tests do with dlsym.
#define QV_EXPORT extern "C" __attribute__((visibility("default")))

// Declared ahead because ModulePath takes the address of DllGetClassObject before its definition.
QV_EXPORT HRESULT DllCanUnloadNow();
QV_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
QV_EXPORT HRESULT DllRegisterServer();
QV_EXPORT HRESULT DllUnregisterServer();

namespace {

// A local server whose process cannot start answers this to its client.
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = MakeHResult(0x80080005u);

// The fit's answer: a distribution text or a message, cut by the engine to the buffer.
constexpr int AnswerBufferSize = 4096;

// Counts each live server plus each outstanding LockServer lock. DllCanUnloadNow answers S_OK only
// at zero; the static class factory is never counted.
std::atomic<long> LockCount = 0;

// The engine reports 0 for success. Every other code becomes E_FAIL, so the engine's specific code
// does not reach the client.
HRESULT Result(int engineCode)
{
    return engineCode == 0 ? S_OK : E_FAIL;
}

// The doubles of a one-dimensional VT_R8 array; false for anything else.
bool ReadVector(SAFEARRAY* array, std::vector<double>& values)
{
    VARTYPE vt = VT_EMPTY;
    LONG lower = 0, upper = 0;
    // Rejects a null array, more than one dimension, and any element type other than VT_R8, before
    // any data is touched.
    if (!array || SafeArrayGetDim(array) != 1 || !Succeeded(SafeArrayGetVartype(array, &vt)) || vt != VT_R8 ||
        !Succeeded(SafeArrayGetLBound(array, 1, &lower)) || !Succeeded(SafeArrayGetUBound(array, 1, &upper)))
        return false;
    // Computed in 64 bits so upper - lower + 1 cannot overflow LONG. For example, bounds 0 and -1
    // give a count of 0 and an accepted empty vector; the INT_MAX cap lets the count be handed to
    // the engine as an int.
    const std::int64_t count = std::int64_t{upper} - lower + 1;
    if (count < 0 || count > INT_MAX)
        return false;
    void* data = nullptr;
    // Values are copied out between access and unaccess, so nothing keeps pointing into the
    // caller's array after the return.
    if (!Succeeded(SafeArrayAccessData(array, &data)))
        return false;
    const auto* first = static_cast<const double*>(data);
    values.assign(first, first + count);
    SafeArrayUnaccessData(array);
    return true;
}

// A one-dimensional VT_BSTR array of the texts, lower bound 0; null when memory runs out.
SAFEARRAY* TextArray(const std::vector<std::string>& texts)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    if (!array)
        return nullptr;
    // Elements go in at indexes 0 to size-1, matching the zero lower bound set at creation.
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
        BSTR text = BstrFromText(texts[static_cast<std::size_t>(i)]);
        // SafeArrayPutElement stores its own copy of a BSTR, so the local text is freed on the
        // next line in both the success and failure cases.
        const HRESULT hr = text ? SafeArrayPutElement(array, &i, text) : E_OUTOFMEMORY;
        SysFreeString(text);
        if (!Succeeded(hr)) {
            // Destroying the array also frees the texts already stored, so a partial array never
            // escapes.
            SafeArrayDestroy(array);
            return nullptr;
        }
    }
    return array;
}

// Builds a by-value VT_I4 event argument; it owns nothing, so it needs no clearing after Fire.
VARIANT IntArg(std::int32_t value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// An answer of the sink, written into the engine's own variable.
VARIANT IntRefArg(int* variable)
{
    // The sink writes its answer through plVal straight into the engine's int, which is how
    // GetRandomDataInfo and ProgressCanceled hand answers back.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4 | VT_BYREF;
    v.plVal = variable;
    return v;
}

// A client's calls go to the engine through Api. The engine calls back into the static thunks
// below with this server as user data, and each thunk fires an event on Events. Refs starts at 1
// for the creator.
class TQuorvaneServer final : public IQuorvane, public IConnectionPointContainer {
public:
    // The engine keeps one set of host callbacks for the process: the newest server has them,
    // and a server going away leaves none.
    explicit TQuorvaneServer(const Engine::TApi& api) : Api(api)
    {
        // Matched by the decrement in the destructor, so DllCanUnloadNow answers S_FALSE while
        // this server lives.
        ++LockCount;
        // This server is passed as user data, so Of(user) recovers it when the engine calls back.
        Api.qvSetOnSetRandomData(&SetRandomData, this);
        Api.qvSetOnGetRandomDataInfo(&GetRandomDataInfo, this);
        Api.qvSetOnSetEnabled(&SetEnabled, this);
        Api.qvSetOnProgressInit(&ProgressInit, this);
        Api.qvSetOnProgressUpdate(&ProgressUpdate, this);
        Api.qvSetOnProgressCanceled(&ProgressCanceled, this);
    }

    ~TQuorvaneServer()
    {
        // The engine held this object's address as user data. Clearing the callbacks stops later
        // callbacks from reaching a deleted server.
        Api.qvSetOnSetRandomData(nullptr, nullptr);
        Api.qvSetOnGetRandomDataInfo(nullptr, nullptr);
        Api.qvSetOnSetEnabled(nullptr, nullptr);
        Api.qvSetOnProgressInit(nullptr, nullptr);
        Api.qvSetOnProgressUpdate(nullptr, nullptr);
        Api.qvSetOnProgressCanceled(nullptr, nullptr);
        // Drops the advised sinks; the tests see this as the sink's count falling back to 1 when
        // the server is released.
        Events.Clear();
        --LockCount;
    }

    // Not copyable: the engine holds this object's address, and Events is bound to *this.
    TQuorvaneServer(const TQuorvaneServer&) = delete;
    TQuorvaneServer& operator=(const TQuorvaneServer&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // IUnknown and IDispatch both answer with the IQuorvane base, so every request for
        // identity gets the same pointer. IQuorvaneEvents is refused here because it is offered
        // only through the connection point.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IQuorvane)
            *object = static_cast<IQuorvane*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *object = static_cast<IConnectionPointContainer*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Success hands the caller a reference of its own, which it must Release.
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return ++Refs; }

    ULONG Release() override
    {
        // Tests the value the decrement returned, not a second read of Refs, so exactly one caller
        // sees zero and deletes.
        const ULONG left = --Refs;
        if (left == 0)
            delete this;
        return left;
    }

    // The add-in binds early: no type information and no calls by name.
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Late-bound calls are refused; clients must call through the vtable.
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT CmdHelpAbout() override { return Result(Api.qvCmdHelpAbout()); }
    HRESULT Initialize() override
    {
        // The add-in prepares the server before every command; a second start is no failure.
        const int code = Api.qvInitialize();
        // Both 0 and -2 map to S_OK; every other nonzero code is E_FAIL.
        return code == 0 || code == -2 ? S_OK : E_FAIL;
    }
    HRESULT Finalize() override { return Result(Api.qvFinalize()); }
    HRESULT SetAppHandle(int window) override { return Result(Api.qvSetAppHandle(window)); }

    // The dialog's weight kind doubles as the data's domain: densities go with continuous data
    // (1), counts with discrete data (2); the layout says whether weights come with the values.
    HRESULT CmdFit(int weightKind, int dataLayout, SAFEARRAY* sample, SAFEARRAY* weights) override
    {
        std::vector<double> values, weightValues;
        if (!ReadVector(sample, values))
            return E_INVALIDARG;
        // Only layout 2 carries weights. For any other layout the weights argument is ignored,
        // even when one is passed, and the engine gets null.
        const bool weighted = dataLayout == 2;
        // The weights must match the sample in length; 5 values with 2 weights give E_INVALIDARG
        // before the engine is called.
        if (weighted && (!ReadVector(weights, weightValues) || weightValues.size() != values.size()))
            return E_INVALIDARG;
        // The cast cannot overflow, because ReadVector capped the count at INT_MAX.
        return Result(Api.qvCmdFit(weightKind, dataLayout, static_cast<int>(values.size()), values.data(),
                                   weighted ? weightValues.data() : nullptr));
    }

    HRESULT CmdAssist() override { return Result(Api.qvCmdAssist()); }
    // Reserved slots answer E_NOTIMPL, so they keep their places in the interface without doing
    // anything.
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT SetDecimalSeparator(char separator) override { return Result(Api.qvSetDecimalSeparator(separator)); }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT Reserved18() override { return E_NOTIMPL; }
    HRESULT Reserved19() override { return E_NOTIMPL; }
    HRESULT CmdRand() override { return Result(Api.qvCmdRand()); }
    HRESULT CmdOptionsFitting() override { return Result(Api.qvCmdOptionsFitting()); }
    HRESULT CmdOptionsGeneral() override { return Result(Api.qvCmdOptionsGeneral()); }
    HRESULT CmdHelpContents() override { return Result(Api.qvCmdHelpContents()); }
    HRESULT CmdHelpSupport() override { return Result(Api.qvCmdHelpSupport()); }
    HRESULT CmdHelpVisitSite() override { return Result(Api.qvCmdHelpVisitSite()); }
    HRESULT Reserved26() override { return E_NOTIMPL; }

    HRESULT get_LangStr(BSTR section, BSTR key, BSTR* text) override
    {
        if (!text)
            return E_POINTER;
        *text = nullptr;
        const std::string sectionText = TextFromBstr(section);
        const std::string keyText = TextFromBstr(key);
        // The engine refuses a buffer too small for the text: grow it until the text fits.
        for (int size = 256; size <= (1 << 20); size *= 4) {
            std::string buffer(static_cast<std::size_t>(size), '\0');
            if (Api.qvGetLangStr(sectionText.c_str(), keyText.c_str(), buffer.data(), size) == 0) {
                *text = BstrFromText(buffer.c_str());
                return *text ? S_OK : E_OUTOFMEMORY;
            }
        }
        return E_FAIL;
    }

    // The temporary string lives until the end of the full expression, so its c_str stays valid
    // for the whole engine call.
    HRESULT SetHelpFName(BSTR path) override { return Result(Api.qvSetHelpFName(TextFromBstr(path).c_str())); }

    HRESULT MessageInfo(BSTR text, int flags) override
    {
        return Result(Api.qvMessageInfo(TextFromBstr(text).c_str(), flags));
    }

    HRESULT DistFit(BSTR name, SAFEARRAY* sample, BSTR options, BSTR* answer) override
    {
        if (!answer)
            return E_POINTER;
        *answer = nullptr;
        std::vector<double> values;
        if (!ReadVector(sample, values))
            return E_INVALIDARG;
        // Zero-filled, so a text the engine writes without a terminator, or no text at all, still
        // ends inside the buffer.
        std::string out(AnswerBufferSize, '\0');
        // The engine's return code is ignored: whatever text it wrote is the answer. A canceled
        // fit therefore still gives S_OK with a message, and this call fails only on bad arguments
        // or lack of memory.
        Api.qvDistFit(TextFromBstr(name).c_str(), static_cast<int>(values.size()), values.data(),
                      TextFromBstr(options).c_str(), out.data(), AnswerBufferSize);
        *answer = BstrFromText(out.c_str());
        return *answer ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT DistFunc(int code, BSTR distribution, double x, double* result) override
    {
        if (!result)
            return E_POINTER;
        *result = 0.0;
        return Result(Api.qvDistFunc(code, TextFromBstr(distribution).c_str(), x, result));
    }

    HRESULT GetDistFuncInfo(int index, int code, BSTR* name, int* argCount, SAFEARRAY** argNames,
                            SAFEARRAY** argHelps, BSTR* description, int* helpContext) override
    {
        // Every output is reset before work starts, so each failure path leaves nulls and zeros
        // behind.
        if (!name || !argCount || !argNames || !argHelps || !description || !helpContext)
            return E_POINTER;
        *name = nullptr;
        *argNames = *argHelps = nullptr;
        *description = nullptr;
        *argCount = *helpContext = 0;

        // The engine writes into caller-provided buffers: QV_INFO_MAX_ARGS name and help strings
        // of QV_INFO_TEXT_SIZE bytes each. The char* tables below point into them, so these
        // strings must not be resized while the tables are in use.
        std::vector<std::string> nameBuffers(QV_INFO_MAX_ARGS, std::string(QV_INFO_TEXT_SIZE, '\0'));
        std::vector<std::string> helpBuffers(QV_INFO_MAX_ARGS, std::string(QV_INFO_TEXT_SIZE, '\0'));
        std::vector<char*> names, helps;
        for (int i = 0; i < QV_INFO_MAX_ARGS; ++i) {
            names.push_back(nameBuffers[static_cast<std::size_t>(i)].data());
            helps.push_back(helpBuffers[static_cast<std::size_t>(i)].data());
        }
        std::string functionName(QV_INFO_TEXT_SIZE, '\0'), text(QV_INFO_TEXT_SIZE, '\0');
        int count = 0, help = 0;
        // The count is range-checked because it decides how many buffers are read next; a value
        // outside 0 to QV_INFO_MAX_ARGS counts as an engine failure.
        if (Api.qvGetDistFuncInfo(index, code, functionName.data(), &count, names.data(), helps.data(), text.data(),
                                  &help) != 0 ||
            count < 0 || count > QV_INFO_MAX_ARGS)
            return E_FAIL;

        std::vector<std::string> argumentNames, argumentHelps;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            argumentNames.emplace_back(nameBuffers[i].c_str());
            argumentHelps.emplace_back(helpBuffers[i].c_str());
        }
        *name = BstrFromText(functionName.c_str());
        *description = BstrFromText(text.c_str());
        *argNames = TextArray(argumentNames);
        *argHelps = TextArray(argumentHelps);
        // All or nothing: if any of the four allocations failed, the ones that succeeded are freed
        // and the outputs set back to null.
        if (!*name || !*description || !*argNames || !*argHelps) {
            SysFreeString(*name);
            SysFreeString(*description);
            SafeArrayDestroy(*argNames);
            SafeArrayDestroy(*argHelps);
            *name = *description = nullptr;
            *argNames = *argHelps = nullptr;
            return E_OUTOFMEMORY;
        }
        *argCount = count;
        *helpContext = help;
        return S_OK;
    }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        if (!point)
            return E_POINTER;
        *point = nullptr;
        // Only the IQuorvaneEvents point exists; any other interface ID gets
        // CONNECT_E_NOCONNECTION.
        if (iid != IID_IQuorvaneEvents)
            return CONNECT_E_NOCONNECTION;
        // The caller receives a counted reference and must Release it, as the test helper Advise
        // does.
        Events.AddRef();
        *point = &Events;
        return S_OK;
    }

private:
    // The user data is always the server registered in the constructor.
    static TQuorvaneServer& Of(void* user) { return *static_cast<TQuorvaneServer*>(user); }

    static void SetRandomData(void* user, int destination, int count, double* values)
    {
        // A null buffer with a positive count is dropped without an event.
        if (!values && count > 0)
            return;
        // A count of zero or less becomes an empty array: a count of -3 still fires an event, with
        // zero doubles.
        SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, count > 0 ? static_cast<ULONG>(count) : 0);
        if (!array)
            return;
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        std::copy(values, values + (count > 0 ? count : 0), static_cast<double*>(data));
        SafeArrayUnaccessData(array);
        VARIANT sample;
        VariantInit(&sample);
        sample.vt = VT_ARRAY | VT_R8;
        sample.parray = array;
        // Arguments go in declared order: destination, then the array.
        Of(user).Events.Fire(QuorvaneOnSetRandomData, {IntArg(destination), sample});
        // The array is destroyed as soon as Fire returns, so a sink that keeps it must take its
        // own copy, as the recording sink does with VariantCopy.
        SafeArrayDestroy(array);
    }

    static void GetRandomDataInfo(void* user, int* tableAvailable, int* rowLimit)
    {
        // Sinks write both answers directly into the engine's variables. With no sink advised, the
        // engine's own values stay as they are.
        Of(user).Events.Fire(QuorvaneOnGetRandomDataInfo, {IntRefArg(tableAvailable), IntRefArg(rowLimit)});
    }

    static void SetEnabled(void* user, int enabled)
    {
        VARIANT flag;
        VariantInit(&flag);
        flag.vt = VT_BOOL;
        // True is sent as -1, the VT_BOOL convention for true.
        flag.boolVal = enabled ? -1 : 0;
        Of(user).Events.Fire(QuorvaneOnSetEnabled, {flag});
    }

    static void ProgressInit(void* user, const char* stage, const char* detail)
    {
        VARIANT texts[2];
        for (VARIANT& text : texts) {
            VariantInit(&text);
            text.vt = VT_BSTR;
        }
        // A null text from the engine is sent as an empty string, never as a null BSTR.
        texts[0].bstrVal = BstrFromText(stage ? stage : "");
        texts[1].bstrVal = BstrFromText(detail ? detail : "");
        Of(user).Events.Fire(QuorvaneOnProgressInit, {texts[0], texts[1]});
        // VariantClear frees both BSTRs after every sink has seen them.
        VariantClear(&texts[0]);
        VariantClear(&texts[1]);
    }

    static void ProgressUpdate(void* user, int percent)
    {
        Of(user).Events.Fire(QuorvaneOnProgressUpdate, {IntArg(percent)});
    }

    static void ProgressCanceled(void* user, int* canceled)
    {
        // The sink cancels by writing a nonzero value through the reference; the test answers 1.
        Of(user).Events.Fire(QuorvaneOnProgressCanceled, {IntRefArg(canceled)});
    }

    // The function table from Engine::Load; it must outlive the server.
    const Engine::TApi& Api;
    std::atomic<ULONG> Refs = 1;
    // Built with the server as its owner, for the IQuorvaneEvents interface.
    TConnectionPoint Events{*this, IID_IQuorvaneEvents};
};

// One static instance serves every activation. Its reference count is fixed and it is not counted
// in LockCount, so holding it does not keep the library loaded.
class TClassFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // No AddRef, because this object's lifetime does not depend on references.
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // The class object lives as long as the library.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // A null table means the engine library could not be loaded, and the client gets
        // CO_E_SERVER_EXEC_FAILURE.
        const Engine::TApi* api = Engine::Load(QV_ENGINE_LIBRARY);
        if (!api)
            return CO_E_SERVER_EXEC_FAILURE;
        auto* server = new (std::nothrow) TQuorvaneServer(*api);
        if (!server)
            return E_OUTOFMEMORY;
        // The server starts with 1 reference, QueryInterface adds the caller's, and Release drops
        // the creator's. On success the caller holds the only reference; on a refused interface,
        // such as IID_IClassFactory, the server is deleted at once.
        const HRESULT hr = server->QueryInterface(iid, object);
        server->Release();
        return hr;
    }

    HRESULT LockServer(int lock) override
    {
        // A nonzero argument locks the server and zero unlocks it; each lock keeps DllCanUnloadNow
        // at S_FALSE.
        if (lock)
            ++LockCount;
        else
            --LockCount;
        return S_OK;
    }
};

TClassFactory ClassObject;

// dladdr on a function of this library yields the library's file name, and realpath makes it
// absolute. If realpath fails, the name as loaded is kept; if dladdr fails, the result is empty.
std::string ModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

// Builds the key tree CLSID, then the class GUID (default value QuorvaneCOM), then InprocServer32,
// whose default value is the %MODULE% placeholder filled from the map that callers pass.
std::vector<TRegScriptKey> RegistrationScript()
{
    TRegScriptKey server{"InprocServer32", TRegScriptKey::Normal, {{"", "%MODULE%"}}, {}};
    TRegScriptKey cls{GuidToString(CLSID_Quorvane), TRegScriptKey::ForceRemove, {{"", "QuorvaneCOM"}}, {server}};
    return {TRegScriptKey{"CLSID", TRegScriptKey::NoRemove, {}, {cls}}};
}

}  // namespace

HRESULT DllCanUnloadNow()
{
    // S_FALSE while any server is alive or any LockServer lock is held.
    return LockCount == 0 ? S_OK : S_FALSE;
}

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Other class IDs are refused before the factory is touched.
    if (clsid != CLSID_Quorvane)
        return CLASS_E_CLASSNOTAVAILABLE;
    return ClassObject.QueryInterface(iid, object);
}

HRESULT DllRegisterServer()
{
    const std::string path = ModulePath();
    // Without a module path, nothing is registered.
    if (path.empty())
        return E_FAIL;
    // The last argument chooses registering over unregistering.
    return RunRegistrationScript(RegistrationScript(), {{"MODULE", path}}, true);
}

HRESULT DllUnregisterServer()
{
    // Unregistering goes ahead even when the module path is empty.
    return RunRegistrationScript(RegistrationScript(), {{"MODULE", ModulePath()}}, false);
}
