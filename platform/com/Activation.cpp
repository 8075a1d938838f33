#include "platform/com/Activation.h"

#include <map>
#include <mutex>
#include <string>

#include <dlfcn.h>

#include "platform/com/Registry.h"

namespace {

std::mutex LoadLock;
// Libraries stay loaded once a class object came from them, as their objects may still live.
std::map<std::string, void*> LoadedLibraries;

// The library at an absolute path: a relative one would be looked up along the library search
// path or the working folder, which the registration does not name.
void* LoadServer(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return nullptr;
    std::lock_guard lock(LoadLock);
    const auto found = LoadedLibraries.find(path);
    if (found != LoadedLibraries.end())
        return found->second;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle)
        LoadedLibraries.emplace(path, handle);
    return handle;
}

}  // namespace

HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    const std::string name = Utf16ToUtf8(progId);
    if (name.empty() || name.find('\\') != std::string::npos)
        return CO_E_CLASSSTRING;
    const auto text = ClassRegistry::GetString(name + "\\CLSID", "");
    if (!text || !GuidFromString(*text, *clsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER)))
        return REGDB_E_CLASSNOTREG;
    const auto path = ClassRegistry::GetString("CLSID\\" + GuidToString(clsid) + "\\InprocServer32", "");
    if (!path)
        return REGDB_E_CLASSNOTREG;
    void* library = LoadServer(*path);
    if (!library)
        return CO_E_DLLNOTFOUND;
    const auto getClassObject = reinterpret_cast<TDllGetClassObject>(dlsym(library, "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    return getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (!Succeeded(hr))
        return hr;
    hr = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return hr;
}
