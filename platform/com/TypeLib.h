// Type libraries: their description as plain data, their file form, the type-information
// objects that bind names and calls late, and their registration in the class registry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Com.h"

constexpr WORD PARAMFLAG_FIN = 0x1;
constexpr WORD PARAMFLAG_FOUT = 0x2;
constexpr WORD PARAMFLAG_FRETVAL = 0x8;
constexpr WORD PARAMFLAG_FOPT = 0x10;
constexpr WORD PARAMFLAG_FHASDEFAULT = 0x20;

constexpr WORD TYPEFLAG_FAPPOBJECT = 0x1;
constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FHIDDEN = 0x10;
constexpr WORD TYPEFLAG_FPREDECLID = 0x8;
constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;
constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;

enum TYPEKIND : int { TKIND_INTERFACE = 3, TKIND_COCLASS = 5 };
enum SYSKIND : int { SYS_WIN32 = 1 };

struct TParamDescription {
    std::string Name;
    // VT_R8 or VT_INT; an [out, retval] parameter is a pointer to its type.
    VARTYPE Type = VT_R8;
    WORD Flags = PARAMFLAG_FIN;
    // The default of an optional parameter (PARAMFLAG_FHASDEFAULT), of the parameter's type.
    double Default = 0.0;
};

struct TFuncDescription {
    std::string Name;
    MEMBERID MemberId = 0;
    // Entry in the object's table of functions.
    int VtableEntry = 0;
    std::string HelpString;
    DWORD HelpContext = 0;
    std::vector<TParamDescription> Params;
};

struct TTypeDescription {
    TYPEKIND Kind = TKIND_INTERFACE;
    GUID Guid{};
    std::string Name;
    std::string HelpString;
    WORD Flags = 0;
    WORD MajorVersion = 1;
    WORD MinorVersion = 0;
    // An interface's methods; empty for a class.
    std::vector<TFuncDescription> Funcs;
    // A class's default interface.
    GUID DefaultInterface{};
};

struct TTypeLibDescription {
    GUID LibId{};
    std::string Name;
    std::string HelpString;
    std::string HelpFile;
    DWORD HelpContext = 0;
    WORD MajorVersion = 1;
    WORD MinorVersion = 0;
    LCID Locale = 0;
    SYSKIND SysKind = SYS_WIN32;
    WORD Flags = 0;
    std::vector<TTypeDescription> Types;

    bool operator==(const TTypeLibDescription&) const = default;
};

// The type-library file: magic "QVTL", version 1, then the fields of the description in order,
// little-endian; texts and lists as a uint32 count followed by their items.
std::string EncodeTypeLib(const TTypeLibDescription& library);
// nullopt when the bytes break the format; every count is checked against what is left.
std::optional<TTypeLibDescription> DecodeTypeLib(std::string_view bytes);
// The section of a server's ELF file that carries its type library, as a resource.
inline constexpr std::string_view TypeLibSection = ".qv_typelib";

struct TYPEATTR {
    GUID guid;
    TYPEKIND typekind;
    WORD cFuncs;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
};

struct FUNCDESC {
    MEMBERID memid;
    // Byte offset of the function in the table of functions.
    int oVft;
    // Parameters, the result included.
    short cParams;
};

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
};

struct ITypeInfo : IUnknown {
    virtual HRESULT GetTypeAttr(const TYPEATTR** attributes) = 0;
    // The description of function index, valid while the type information lives.
    virtual HRESULT GetFuncDesc(UINT index, const FUNCDESC** description) = 0;
    // The member's name first, then its parameters' names, up to maxNames.
    virtual HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) = 0;
    // The first name is a member, matched without regard to ASCII case.
    virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) = 0;
    // Converts the arguments to the declared types, fills in left-out optional ones and calls the
    // member through the instance's table of functions. A failing member gives DISP_E_EXCEPTION
    // with its code in the exception record.
    virtual HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argError) = 0;
    virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* helpString, DWORD* helpContext,
                                     BSTR* helpFile) = 0;
};

struct ITypeLib : IUnknown {
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** info) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
    virtual HRESULT GetLibAttr(const TLIBATTR** attributes) = 0;
    virtual const TTypeLibDescription& Description() const = 0;
};

constexpr MEMBERID MEMBERID_NIL = -1;

// A type library over a description, with a reference count of 1.
ITypeLib* CreateTypeLib(TTypeLibDescription library);
// Reads a type-library file, or the type-library section of a server library's file.
HRESULT LoadTypeLib(const std::string& path, ITypeLib** library);
// Loads the library registered under libId and version; TYPE_E_LIBNOTREGISTERED when none is.
HRESULT LoadRegTypeLib(REFGUID libId, WORD major, WORD minor, LCID locale, ITypeLib** library);
// Enters the library, read from path, and its interfaces in the class registry.
HRESULT RegisterTypeLib(ITypeLib* library, const std::string& path, const std::string& helpDir);
// Removes what RegisterTypeLib entered for that library identifier and version.
HRESULT UnRegisterTypeLib(REFGUID libId, WORD major, WORD minor, LCID locale, SYSKIND sysKind);
