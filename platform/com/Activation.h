// The activation service: finds a class by ProgID or class id in the class registry, loads the
// registered shared library and asks its class factory for an object.
#pragma once

#include "platform/com/Com.h"

// The entry points that an in-process server exports by name.
using TDllGetClassObject = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using TDllCanUnloadNow = HRESULT (*)();
using TDllRegisterServer = HRESULT (*)();
using TDllUnregisterServer = HRESULT (*)();

// The class id under HKEY_CLASSES_ROOT\<progId>\CLSID; CO_E_CLASSSTRING when there is none.
HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid);
// The class object of a registered in-process server. Local-server requests are served by the
// same library in this process. REGDB_E_CLASSNOTREG without a registration, CO_E_DLLNOTFOUND
// when the library cannot be loaded (a relative path is refused), CO_E_ERRORINDLL without
// DllGetClassObject.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
// CoGetClassObject, then the factory's CreateInstance.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
