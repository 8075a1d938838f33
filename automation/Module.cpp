// The in-process server QuorvaneVB: its four exported entry points, the class object of
// CQuorvaneXL and the objects it makes.
#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include <dlfcn.h>

#include "automation/Methods.h"
#include "automation/TypeLibrary.h"
#include "hosted/QuorvaneXL.h"
#include "platform/com/Registry.h"
#include "platform/com/TypeLib.h"

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

QV_EXPORT HRESULT DllCanUnloadNow();
QV_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
QV_EXPORT HRESULT DllRegisterServer();
QV_EXPORT HRESULT DllUnregisterServer();

namespace {

using namespace QuorvaneXL;

// Objects alive, server locks and outside references to the class object.
std::atomic<long> LockCount = 0;

// The type information of IQuorvaneXL and the names of its functions, loaded on the first late
// binding and kept until unload.
class TTypeInfoHolder {
public:
    ~TTypeInfoHolder()
    {
        if (Info)
            Info->Release();
    }

    // The loaded type information, not add-referenced; or the loading error.
    HRESULT Get(LCID locale, ITypeInfo*& info)
    {
        std::lock_guard lock(Guard);
        if (!Info) {
            ITypeLib* library = nullptr;
            const HRESULT hr = LoadRegTypeLib(LIBID_QuorvaneXL, 1, 0, locale, &library);
            if (!Succeeded(hr))
                return hr;
            const HRESULT found = library->GetTypeInfoOfGuid(IID_IQuorvaneXL, &Info);
            library->Release();
            if (!Succeeded(found))
                return found;
            FillNames();
        }
        info = Info;
        return S_OK;
    }

    // The member id of a name spelled exactly as a function; MEMBERID_NIL for none.
    MEMBERID Find(const OLECHAR* name) const
    {
        const std::u16string_view wanted = name ? name : u"";
        for (const auto& [text, id] : Names)
            if (text.size() == wanted.size() && text == wanted)
                return id;
        return MEMBERID_NIL;
    }

private:
    void FillNames()
    {
        const TYPEATTR* attributes = nullptr;
        if (!Succeeded(Info->GetTypeAttr(&attributes)))
            return;
        for (UINT i = 0; i < attributes->cFuncs; ++i) {
            const FUNCDESC* func = nullptr;
            BSTR name = nullptr;
            UINT count = 0;
            if (Succeeded(Info->GetFuncDesc(i, &func)) && Succeeded(Info->GetNames(func->memid, &name, 1, &count)) &&
                count == 1) {
                Names.emplace_back(std::u16string(name, SysStringLen(name)), func->memid);
                SysFreeString(name);
            }
        }
    }

    std::mutex Guard;
    ITypeInfo* Info = nullptr;
    std::vector<std::pair<std::u16string, MEMBERID>> Names;
};

TTypeInfoHolder TypeInfoHolder;

// An object of CQuorvaneXL: its table of functions and its reference count, nothing else.
struct TObject {
    void* const* Vtable;
    // Interlocked: there are no apartments here to keep an object on one thread.
    std::atomic<ULONG> Refs;
};

HRESULT ObjectQueryInterface(TObject* self, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_IQuorvaneXL)
        return E_NOINTERFACE;
    ++self->Refs;
    *object = self;
    return S_OK;
}

ULONG ObjectAddRef(TObject* self)
{
    return ++self->Refs;
}

ULONG ObjectRelease(TObject* self)
{
    const ULONG left = --self->Refs;
    if (left == 0) {
        --LockCount;
        delete self;
    }
    return left;
}

HRESULT ObjectGetTypeInfoCount(TObject*, UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT ObjectGetTypeInfo(TObject*, UINT index, LCID locale, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    ITypeInfo* loaded = nullptr;
    const HRESULT hr = TypeInfoHolder.Get(locale, loaded);
    if (!Succeeded(hr))
        return hr;
    loaded->AddRef();
    *info = loaded;
    return S_OK;
}

HRESULT ObjectGetIDsOfNames(TObject*, REFIID, LPOLESTR* names, UINT count, LCID locale, DISPID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    ITypeInfo* info = nullptr;
    HRESULT hr = TypeInfoHolder.Get(locale, info);
    if (!Succeeded(hr))
        return hr;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = TypeInfoHolder.Find(names[i]);
        if (ids[i] != MEMBERID_NIL)
            continue;
        hr = info->GetIDsOfNames(&names[i], 1, &ids[i]);
        if (!Succeeded(hr))
            return hr;
    }
    return S_OK;
}

HRESULT ObjectInvoke(TObject* self, DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO* exception, UINT* argError)
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* info = nullptr;
    const HRESULT hr = TypeInfoHolder.Get(locale, info);
    if (!Succeeded(hr))
        return hr;
    return info->Invoke(self, id, flags, params, result, exception, argError);
}

template <class TFunction>
void* Entry(TFunction function)
{
    return reinterpret_cast<void*>(function);
}

// What run-time type checks of a client's calls find as the object's type.
struct TQuorvaneXLObject : IQuorvaneXL {};

// IUnknown's three functions, IDispatch's four, then the interface's methods. In front of them,
// as in a compiler's table, the offset to the whole object (0) and the type information.
void* const* ObjectVtable()
{
    static const std::vector<void*> table = [] {
        std::vector<void*> entries{nullptr,
                                   const_cast<void*>(static_cast<const void*>(&typeid(TQuorvaneXLObject))),
                                   Entry(&ObjectQueryInterface), Entry(&ObjectAddRef),
                                   Entry(&ObjectRelease),        Entry(&ObjectGetTypeInfoCount),
                                   Entry(&ObjectGetTypeInfo),    Entry(&ObjectGetIDsOfNames),
                                   Entry(&ObjectInvoke)};
        for (TMethodEntry method : MethodEntries())
            entries.push_back(reinterpret_cast<void*>(method));
        return entries;
    }();
    return table.data() + 2;
}

class TClassFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }

    // The module's cached reference is the first; every further one holds the module.
    ULONG AddRef() override
    {
        std::lock_guard lock(Guard);
        if (++Refs == 2)
            ++LockCount;
        return Refs;
    }

    ULONG Release() override
    {
        ULONG left = 0;
        {
            std::lock_guard lock(Guard);
            left = --Refs;
            if (left == 1)
                --LockCount;
        }
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* created = new (std::nothrow) TObject{ObjectVtable(), 0};
        if (!created)
            return E_OUTOFMEMORY;
        ++LockCount;
        const HRESULT hr = ObjectQueryInterface(created, iid, object);
        if (!Succeeded(hr)) {
            delete created;
            --LockCount;
        }
        return hr;
    }

    HRESULT LockServer(int lock) override
    {
        if (lock)
            ++LockCount;
        else
            --LockCount;
        return S_OK;
    }

private:
    std::mutex Guard;
    ULONG Refs = 1;
};

// The class object, made on the first request and released when the library is unloaded.
class TClassObjectHolder {
public:
    ~TClassObjectHolder()
    {
        if (Factory)
            Factory->Release();
    }

    TClassFactory* Get()
    {
        std::lock_guard lock(Guard);
        if (!Factory)
            Factory = new (std::nothrow) TClassFactory;
        return Factory;
    }

private:
    std::mutex Guard;
    TClassFactory* Factory = nullptr;
};

TClassObjectHolder ClassObject;

// The library's own file, as an absolute path.
std::string ModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

// The type library of the module: its own file first, then the file beside it with the
// extension ".tlb". path becomes the file it came from.
HRESULT LoadModuleTypeLib(std::string& path, ITypeLib** library)
{
    if (Succeeded(LoadTypeLib(path, library)))
        return S_OK;
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    path = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path) +
           ".tlb";
    return LoadTypeLib(path, library);
}

}  // namespace

HRESULT DllCanUnloadNow()
{
    return LockCount == 0 ? S_OK : S_FALSE;
}

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_CQuorvaneXL)
        return CLASS_E_CLASSNOTAVAILABLE;
    TClassFactory* factory = ClassObject.Get();
    if (!factory)
        return E_OUTOFMEMORY;
    return factory->QueryInterface(iid, object);
}

HRESULT DllRegisterServer()
{
    std::string path = ModulePath();
    HRESULT hr = RunRegistrationScript(RegistrationScript(), {{"MODULE", path}}, true);
    if (!Succeeded(hr))
        return hr;
    ITypeLib* library = nullptr;
    hr = LoadModuleTypeLib(path, &library);
    if (!Succeeded(hr))
        return hr;
    hr = RegisterTypeLib(library, path, path.substr(0, path.find_last_of('/') + 1));
    library->Release();
    return hr;
}

HRESULT DllUnregisterServer()
{
    std::string path = ModulePath();
    RunRegistrationScript(RegistrationScript(), {{"MODULE", path}}, false);
    ITypeLib* library = nullptr;
    if (Succeeded(LoadModuleTypeLib(path, &library))) {
        const TLIBATTR* attributes = nullptr;
        if (Succeeded(library->GetLibAttr(&attributes)))
            UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid,
                              attributes->syskind);
        library->Release();
    }
    return S_OK;
}
