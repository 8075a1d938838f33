// The component-object types, result codes and interfaces that the automation deliverables use,
// declared for Linux: objects are reached through a pointer to a table of functions that matches
// the C++ virtual-call layout of a single-inheritance class without a virtual destructor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Utf16.h"

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using WORD = std::uint16_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;
using MEMBERID = DISPID;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
// Length-prefixed UTF-16 text from SysAllocString; the pointer is to the first character.
using BSTR = OLECHAR*;

constexpr HRESULT MakeHResult(std::uint32_t code)
{
    return static_cast<HRESULT>(code);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = MakeHResult(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = MakeHResult(0x800401F9u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007u);
constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000Bu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeHResult(0x8002000Du);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000Eu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeHResult(0x8002000Fu);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeHResult(0x8002802Bu);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeHResult(0x8002801Du);
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = MakeHResult(0x80029C4Au);
constexpr HRESULT TYPE_E_REGISTRYACCESS = MakeHResult(0x8002801Cu);

constexpr bool Succeeded(HRESULT hr)
{
    return hr >= 0;
}

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
std::string GuidToString(const GUID& guid);
// Reads the braced form, either letter case; false for anything else.
bool GuidFromString(std::string_view text, GUID& guid);

// Where a class object may run. The activation service serves every context in the calling
// process.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(int lock) = 0;
};

inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_ISupportErrorInfo{0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_NULL{};

// BSTR text: allocated with its length in front and a terminating zero behind.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
// The 8-bit texts of the system code page (UTF-8 here) as BSTRs and back: a null BSTR reads as
// the empty text; the BSTR made belongs to the caller (null only when memory runs out).
BSTR BstrFromText(std::string_view text);
std::string TextFromBstr(BSTR text);

// Variant types that the automation interfaces exchange.
using VARTYPE = std::uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_ERROR = 10;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_INT = 22;
// Combined with an element type: the variant holds a SAFEARRAY of that type, which it owns.
constexpr VARTYPE VT_ARRAY = 0x2000;
// Combined with a type: the variant holds a pointer to a value of that type, as clients pass
// their variables.
constexpr VARTYPE VT_BYREF = 0x4000;

struct SAFEARRAY;

struct VARIANT {
    VARTYPE vt;
    std::uint16_t Reserved[3];
    union {
        std::int16_t iVal;
        std::int32_t lVal;
        float fltVal;
        double dblVal;
        BSTR bstrVal;
        HRESULT scode;
        std::int16_t boolVal;
        std::uint8_t bVal;
        int intVal;
        std::int16_t* piVal;
        std::int32_t* plVal;
        float* pfltVal;
        double* pdblVal;
        std::int16_t* pboolVal;
        std::uint8_t* pbVal;
        int* pintVal;
        VARIANT* pvarVal;
        BSTR* pbstrVal;
        SAFEARRAY* parray;
        SAFEARRAY** pparray;
    };
};

void VariantInit(VARIANT* value);
// Frees what the variant owns (a BSTR, an array) and leaves it empty; DISP_E_ARRAYISLOCKED,
// leaving it as it is, while its array's data are accessed.
HRESULT VariantClear(VARIANT* value);
// Clears target, then copies source into it: texts and arrays are copied, a reference stays a
// reference to the same variable. target is left empty on failure.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// A numeric value (integer, real or logical, held or referenced, through one referenced variant
// at most) as a double; false for any other kind or a null reference.
bool VariantToDouble(const VARIANT& value, double& number);
// The same rounded to the nearest integer, halves to even; false out of the int range.
bool VariantToInt(const VARIANT& value, int& number);
// A number argument as the dispatcher's type change reads it: what VariantToDouble takes, an
// empty variant as 0, and a text (held or referenced) that is a plain decimal number in the
// invariant form (blanks around it, a sign, a point, an exponent). S_OK; DISP_E_OVERFLOW for a
// number text beyond the double range; DISP_E_TYPEMISMATCH for anything else.
HRESULT VariantChangeToDouble(const VARIANT& value, double& number);
// The same rounded to the nearest integer, halves to even; DISP_E_OVERFLOW out of the int range.
HRESULT VariantChangeToInt(const VARIANT& value, int& number);

struct DISPPARAMS {
    // Arguments in reverse order: the last argument first.
    VARIANT* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    void* pfnDeferredFillIn;
    HRESULT scode;
};

constexpr WORD DISPATCH_METHOD = 0x1;

struct ITypeInfo;

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, UINT* argError) = 0;
};
