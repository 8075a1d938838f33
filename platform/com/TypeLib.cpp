/*
 * Encodes type-library descriptions as little-endian bytes and decodes them back, wraps them in
 * reference-counted type-library and type-information objects, and enters them in the class
 * registry. TWriter and TReader carry the encoding, with EncodeType and DecodeType handling one
 * type each, and every count read is checked against the bytes left. LoadTypeLib reads a whole
 * file, or the type-library section of a 64-bit ELF file, decodes it and hands the description to
 * a TTypeLib, which owns it. Each TTypeInfo it gives out keeps the library referenced and points
 * into that description. TTypeInfo::Invoke binds calls late, converting VARIANT arguments to
 * doubles or one int and calling through the instance's table of functions.
 */
#include "platform/com/TypeLib.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#include "platform/com/Registry.h"

namespace {

constexpr std::string_view TypeLibMagic = "QVTL";
// DecodeTypeLib accepts only this exact version.
constexpr std::uint32_t TypeLibVersion = 1;
// Type libraries longer than this are refused; it bounds what LoadTypeLib reads.
constexpr std::uint64_t MaxTypeLibSize = 16u << 20;
// The most in-parameters that a late-bound call passes on.
constexpr std::size_t MaxCallArgs = 8;

// Appends values to Bytes in the order called; the layout carries no tags, so the order of calls
// in EncodeTypeLib and EncodeType is the format, and the decoders must read in that same order.
class TWriter {
public:
    void U32(std::uint32_t value)
    {
        // Least significant byte first: 0x04030201 becomes the bytes 01 02 03 04.
        for (int shift = 0; shift < 32; shift += 8)
            Bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    void F64(double value)
    {
        // The double's bit pattern is written as two words, low half first, so the value is
        // reproduced bit for bit, negative zero and NaN included.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        U32(static_cast<std::uint32_t>(bits));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void Text(const std::string& text)
    {
        // The length counts bytes of the narrow text, which is written without a terminator.
        U32(static_cast<std::uint32_t>(text.size()));
        Bytes += text;
    }
    void Guid(const GUID& guid)
    {
        // Data2 and Data3 each take a full four-byte word, so a GUID takes 20 bytes: 4 + 4 + 4 +
        // 8.
        U32(guid.Data1);
        U32(guid.Data2);
        U32(guid.Data3);
        Bytes.append(reinterpret_cast<const char*>(guid.Data4), 8);
    }
    std::string Bytes;
};

// Reads from the front of a view that it shrinks; a false answer ends decoding, and the position
// reached by a failed read is not used again.
class TReader {
public:
    explicit TReader(std::string_view bytes) : Rest(bytes) {}
    bool AtEnd() const { return Rest.empty(); }

    bool U32(std::uint32_t& value)
    {
        if (Rest.size() < 4)
            return false;
        value = 0;
        // Rebuilds the value from the highest byte down, mirroring TWriter::U32.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(Rest[static_cast<std::size_t>(i)]);
        Rest.remove_prefix(4);
        return true;
    }
    // Reads a word and refuses one that does not fit T: for a WORD, 70000 gives false and value is
    // left unchanged.
    template <class T>
    bool Small(T& value)
    {
        std::uint32_t read = 0;
        if (!U32(read) || read > std::numeric_limits<T>::max())
            return false;
        value = static_cast<T>(read);
        return true;
    }
    bool F64(double& value)
    {
        std::uint32_t low = 0, high = 0;
        if (!U32(low) || !U32(high))
            return false;
        const std::uint64_t bits = (std::uint64_t{high} << 32) | low;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool Text(std::string& text)
    {
        std::uint32_t length = 0;
        // The length is checked against the bytes left before anything is copied, so a huge length
        // cannot cause a huge allocation.
        if (!U32(length) || length > Rest.size())
            return false;
        text.assign(Rest.substr(0, length));
        Rest.remove_prefix(length);
        return true;
    }
    bool Guid(GUID& guid)
    {
        // Small refuses Data2 or Data3 words that do not fit their fields.
        if (!U32(guid.Data1) || !Small(guid.Data2) || !Small(guid.Data3) || Rest.size() < 8)
            return false;
        std::memcpy(guid.Data4, Rest.data(), 8);
        Rest.remove_prefix(8);
        return true;
    }
    // A list count; each item takes at least minItemSize bytes, so a count beyond what is left
    // is refused before anything is allocated.
    bool Count(std::uint32_t& count, std::size_t minItemSize)
    {
        // With 100 bytes left and items of at least 24 bytes, counts up to 4 are accepted and 5 is
        // refused.
        return U32(count) && count <= Rest.size() / minItemSize;
    }

private:
    std::string_view Rest;
};

// Writes one type in the order DecodeType reads it; a class still gets its function count of zero.
void EncodeType(TWriter& out, const TTypeDescription& type)
{
    out.U32(static_cast<std::uint32_t>(type.Kind));
    out.Guid(type.Guid);
    out.Text(type.Name);
    out.Text(type.HelpString);
    out.U32(type.Flags);
    out.U32(type.MajorVersion);
    out.U32(type.MinorVersion);
    out.Guid(type.DefaultInterface);
    out.U32(static_cast<std::uint32_t>(type.Funcs.size()));
    for (const auto& func : type.Funcs) {
        out.Text(func.Name);
        out.U32(static_cast<std::uint32_t>(func.MemberId));
        out.U32(static_cast<std::uint32_t>(func.VtableEntry));
        out.Text(func.HelpString);
        out.U32(func.HelpContext);
        out.U32(static_cast<std::uint32_t>(func.Params.size()));
        for (const auto& param : func.Params) {
            out.Text(param.Name);
            out.U32(param.Type);
            out.U32(param.Flags);
            out.F64(param.Default);
        }
    }
}

// Fills type from in; false on short data, an unknown kind or an out-of-range field, and then type
// may be left partly filled.
bool DecodeType(TReader& in, TTypeDescription& type)
{
    std::uint32_t kind = 0, funcCount = 0;
    // Only interfaces and classes are accepted; any other kind fails the whole library.
    if (!in.U32(kind) || (kind != TKIND_INTERFACE && kind != TKIND_COCLASS))
        return false;
    type.Kind = static_cast<TYPEKIND>(kind);
    // 24 bytes is the smallest encoded function: six words, two of them the lengths of empty
    // texts.
    if (!in.Guid(type.Guid) || !in.Text(type.Name) || !in.Text(type.HelpString) || !in.Small(type.Flags) ||
        !in.Small(type.MajorVersion) || !in.Small(type.MinorVersion) || !in.Guid(type.DefaultInterface) ||
        !in.Count(funcCount, 24))
        return false;
    type.Funcs.resize(funcCount);
    for (auto& func : type.Funcs) {
        std::uint32_t memberId = 0, entry = 0, paramCount = 0;
        // VtableEntry is limited to 0xFFFF; 20 bytes is the smallest parameter: a name length, the
        // type and flags words and an eight-byte default.
        if (!in.Text(func.Name) || !in.U32(memberId) || !in.U32(entry) || entry > 0xFFFF ||
            !in.Text(func.HelpString) || !in.U32(func.HelpContext) || !in.Count(paramCount, 20))
            return false;
        // The word is reinterpreted, so MEMBERID_NIL, written as 0xFFFFFFFF, reads back as -1.
        func.MemberId = static_cast<MEMBERID>(memberId);
        func.VtableEntry = static_cast<int>(entry);
        func.Params.resize(paramCount);
        for (auto& param : func.Params)
            if (!in.Text(param.Name) || !in.Small(param.Type) || !in.Small(param.Flags) || !in.F64(param.Default))
                return false;
    }
    return true;
}

// A null OLECHAR pointer reads as an empty name, which then matches only an empty name.
std::u16string_view View(const OLECHAR* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

// Compares a UTF-16 name with a narrow one unit by unit, folding only ASCII A to Z; the narrow
// byte is read as unsigned, so bytes above 0x7F compare by their value.
bool SameNameIgnoringCase(std::u16string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        char y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != static_cast<unsigned char>(y))
            return false;
    }
    return true;
}

// An argument passed as VT_ERROR with DISP_E_PARAMNOTFOUND marks a left-out optional parameter.
bool IsMissing(const VARIANT& arg)
{
    return arg.vt == VT_ERROR && arg.scode == DISP_E_PARAMNOTFOUND;
}

// Maps every index of a pack to double, so expanding TDouble<I>... over 0 to N-1 gives N double
// parameters.
template <std::size_t>
using TDouble = double;

template <class TSequence>
struct TDoubleCall;

// For index_sequence<0, 1, 2>, WithResult calls entry as HRESULT(void*, double, double, double,
// double*) with args[0] to args[2]; Plain does the same without the result pointer.
template <std::size_t... I>
struct TDoubleCall<std::index_sequence<I...>> {
    static HRESULT WithResult(void* entry, void* instance, const double* args, double* result)
    {
        return reinterpret_cast<HRESULT (*)(void*, TDouble<I>..., double*)>(entry)(instance, args[I]..., result);
    }
    static HRESULT Plain(void* entry, void* instance, const double* args)
    {
        return reinterpret_cast<HRESULT (*)(void*, TDouble<I>...)>(entry)(instance, args[I]...);
    }
};

// Turns a runtime count into a compile-time parameter list: the fold tries N = 0, 1, ... and stops
// at the first N equal to count, so count 3 calls TDoubleCall<index_sequence<0, 1, 2>>. hr stays
// E_NOTIMPL when no N in the sequence equals count.
template <std::size_t... N>
HRESULT CallWithDoubles(std::index_sequence<N...>, std::size_t count, void* entry, void* instance,
                        const double* args, double* result)
{
    HRESULT hr = E_NOTIMPL;
    ((count == N ? (hr = result ? TDoubleCall<std::make_index_sequence<N>>::WithResult(entry, instance, args, result)
                                : TDoubleCall<std::make_index_sequence<N>>::Plain(entry, instance, args),
                    true)
                 : false) ||
     ...);
    return hr;
}

// Type information over one TTypeDescription; Type is a reference into the library's description,
// valid because the constructor takes a reference on the library and the destructor releases it.
class TTypeInfo final : public ITypeInfo {
public:
    TTypeInfo(ITypeLib* library, const TTypeDescription& type) : Library(library), Type(type)
    {
        Library->AddRef();
        // cFuncs is the function count cut to a WORD, 0 for a class.
        Attributes = {type.Guid, type.Kind, static_cast<WORD>(type.Funcs.size()), type.Flags, type.MajorVersion,
                      type.MinorVersion};
        for (const auto& func : type.Funcs)
            Funcs.push_back({func.MemberId, func.VtableEntry * static_cast<int>(sizeof(void*)),
                             static_cast<short>(func.Params.size())});
    }
    ~TTypeInfo() { Library->Release(); }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Only IUnknown is answered, with the ITypeInfo pointer itself.
        if (iid != IID_IUnknown)
            return E_NOINTERFACE;
        *object = static_cast<ITypeInfo*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++Refs; }
    // Deletes the object when the count reaches zero; the count is kept in a local because the
    // members are gone after the delete.
    ULONG Release() override
    {
        const ULONG left = --Refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetTypeAttr(const TYPEATTR** attributes) override
    {
        if (!attributes)
            return E_POINTER;
        *attributes = &Attributes;
        return S_OK;
    }

    HRESULT GetFuncDesc(UINT index, const FUNCDESC** description) override
    {
        if (!description)
            return E_POINTER;
        if (index >= Funcs.size())
            return DISP_E_BADINDEX;
        *description = &Funcs[index];
        return S_OK;
    }

    HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override
    {
        if (!names || !count)
            return E_POINTER;
        const TFuncDescription* func = Find(id);
        if (!func)
            return TYPE_E_ELEMENTNOTFOUND;
        *count = 0;
        // Names are filled only up to maxNames: for Add(a, b) with maxNames 2, names gets "Add"
        // and "a" and count is 2.
        if (*count < maxNames)
            names[(*count)++] = BstrFromText(func->Name);
        for (const auto& param : func->Params)
            if (*count < maxNames)
                names[(*count)++] = BstrFromText(param.Name);
        return S_OK;
    }

    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override
    {
        if (!names || !ids)
            return E_POINTER;
        if (count == 0)
            return E_INVALIDARG;
        for (UINT i = 0; i < count; ++i)
            ids[i] = MEMBERID_NIL;
        const TFuncDescription* member = nullptr;
        // Every function is compared, so when several names match, the last one is taken.
        for (const auto& func : Type.Funcs)
            if (SameNameIgnoringCase(View(names[0]), func.Name))
                member = &func;
        if (!member)
            return DISP_E_UNKNOWNNAME;
        ids[0] = member->MemberId;
        HRESULT hr = S_OK;
        // Each further name is matched to a parameter and given its position in Params, a retval
        // parameter counted: names {"Add", "b"} for Add(a, b) give {Add's id, 1}. An unmatched
        // name keeps MEMBERID_NIL and makes the answer DISP_E_UNKNOWNNAME, while the other ids are
        // still filled.
        for (UINT i = 1; i < count; ++i) {
            for (std::size_t k = 0; k < member->Params.size(); ++k)
                if (SameNameIgnoringCase(View(names[i]), member->Params[k].Name))
                    ids[i] = static_cast<MEMBERID>(k);
            if (ids[i] == MEMBERID_NIL)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }

    HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override
    {
        if (!instance || !params)
            return E_INVALIDARG;
        const TFuncDescription* func = Find(id);
        // Only method calls are served; property flags without DISPATCH_METHOD find no member.
        if (!func || !(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        if (params->cNamedArgs > 0)
            return DISP_E_NONAMEDARGS;
        std::vector<const TParamDescription*> inputs;
        const TParamDescription* retval = nullptr;
        // The [out, retval] parameter becomes the result, and every other parameter is an input,
        // in declared order.
        for (const auto& param : func->Params) {
            if (param.Flags & PARAMFLAG_FRETVAL)
                retval = &param;
            else
                inputs.push_back(&param);
        }
        // More arguments than inputs are refused; fewer are allowed when the rest are optional.
        if (params->cArgs > inputs.size() || (params->cArgs > 0 && !params->rgvarg))
            return DISP_E_BADPARAMCOUNT;

        // Argument i of the call is rgvarg[cArgs - 1 - i].
        double doubles[MaxCallArgs] = {};
        int integer = 0;
        // Two call shapes are served: a single VT_INT input with no result, or up to MaxCallArgs
        // doubles with an optional VT_R8 result. Every other shape gives E_NOTIMPL.
        const bool intCall = inputs.size() == 1 && inputs[0]->Type == VT_INT && !retval;
        if (!intCall && (inputs.size() > MaxCallArgs || (retval && retval->Type != VT_R8)))
            return E_NOTIMPL;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const TParamDescription& param = *inputs[i];
            // Arguments arrive reversed: with cArgs 3, the first input reads rgvarg[2] and the
            // third reads rgvarg[0].
            const VARIANT* arg = i < params->cArgs ? &params->rgvarg[params->cArgs - 1 - i] : nullptr;
            if (!arg || IsMissing(*arg)) {
                // A left-out argument takes the parameter's default. It fails only for a parameter
                // that is not optional: as a bad count when it lies past cArgs, as not optional
                // when it was passed as missing.
                if (!(param.Flags & PARAMFLAG_FOPT))
                    return arg ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT;
                doubles[i] = param.Default;
                // integer takes the default too, because the int call reads integer rather than
                // doubles.
                integer = static_cast<int>(param.Default);
                continue;
            }
            const HRESULT converted = param.Type == VT_INT ? VariantChangeToInt(*arg, integer)
                                    : param.Type == VT_R8  ? VariantChangeToDouble(*arg, doubles[i])
                                                           : DISP_E_TYPEMISMATCH;
            if (!Succeeded(converted)) {
                // argError is an index into rgvarg, so the reversal is undone here.
                if (argError)
                    *argError = params->cArgs - 1 - static_cast<UINT>(i);
                return converted;
            }
        }

        // The instance's first word points at its table of functions; the slot VtableEntry is the
        // member, and the instance goes first as its this pointer.
        void* entry = (*static_cast<void***>(instance))[func->VtableEntry];
        double value = 0.0;
        // Outside the int call, inputs.size() is at most MaxCallArgs, and the sequence covers 0 to
        // MaxCallArgs, so CallWithDoubles always finds a matching N.
        const HRESULT hr = intCall ? reinterpret_cast<HRESULT (*)(void*, int)>(entry)(instance, integer)
                                   : CallWithDoubles(std::make_index_sequence<MaxCallArgs + 1>(), inputs.size(),
                                                     entry, instance, doubles, retval ? &value : nullptr);
        if (!Succeeded(hr)) {
            // The member's own failure code goes back in the exception record, with the rest of
            // the record zeroed.
            if (exception) {
                std::memset(exception, 0, sizeof *exception);
                exception->scode = hr;
            }
            return DISP_E_EXCEPTION;
        }
        if (result) {
            VariantInit(result);
            if (retval) {
                result->vt = VT_R8;
                result->dblVal = value;
            }
        }
        return S_OK;
    }

    HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* helpString, DWORD* helpContext, BSTR* helpFile) override
    {
        // MEMBERID_NIL asks for the type itself, with help context 0; any other id must name a
        // function. The help file always comes from the library.
        const auto& library = Library->Description();
        std::string nameText = Type.Name, help = Type.HelpString;
        DWORD context = 0;
        if (id != MEMBERID_NIL) {
            const TFuncDescription* func = Find(id);
            if (!func)
                return TYPE_E_ELEMENTNOTFOUND;
            nameText = func->Name;
            help = func->HelpString;
            context = func->HelpContext;
        }
        if (name)
            *name = BstrFromText(nameText);
        if (helpString)
            *helpString = BstrFromText(help);
        if (helpContext)
            *helpContext = context;
        if (helpFile)
            *helpFile = BstrFromText(library.HelpFile);
        return S_OK;
    }

private:
    // Linear search by member id; the first function with that id is found.
    const TFuncDescription* Find(MEMBERID id) const
    {
        for (const auto& func : Type.Funcs)
            if (func.MemberId == id)
                return &func;
        return nullptr;
    }

    // Starts at 1 for the reference its creator holds.
    std::atomic<ULONG> Refs = 1;
    ITypeLib* Library;
    const TTypeDescription& Type;
    TYPEATTR Attributes{};
    std::vector<FUNCDESC> Funcs;
};

// Owns a type library's description. Library is const and never changes, so TTypeInfo objects may
// keep references into its Types for as long as they hold the library.
class TTypeLib final : public ITypeLib {
public:
    explicit TTypeLib(TTypeLibDescription library) : Library(std::move(library))
    {
        Attributes = {Library.LibId,        Library.Locale,       Library.SysKind,
                      Library.MajorVersion, Library.MinorVersion, Library.Flags};
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown)
            return E_NOINTERFACE;
        *object = static_cast<ITypeLib*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override
    {
        const ULONG left = --Refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index >= Library.Types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *info = new (std::nothrow) TTypeInfo(this, Library.Types[index]);
        return *info ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        // The first type with the GUID is given.
        for (std::size_t i = 0; i < Library.Types.size(); ++i)
            if (Library.Types[i].Guid == guid)
                return GetTypeInfo(static_cast<UINT>(i), info);
        return TYPE_E_ELEMENTNOTFOUND;
    }

    HRESULT GetLibAttr(const TLIBATTR** attributes) override
    {
        if (!attributes)
            return E_POINTER;
        *attributes = &Attributes;
        return S_OK;
    }

    const TTypeLibDescription& Description() const override { return Library; }

private:
    std::atomic<ULONG> Refs = 1;
    const TTypeLibDescription Library;
    TLIBATTR Attributes{};
};

// Builds the registry path of one version: major 1 and minor 0 give TypeLib\<GUID text>\1.0.
std::string VersionKey(REFGUID libId, WORD major, WORD minor)
{
    return "TypeLib\\" + GuidToString(libId) + "\\" + std::to_string(major) + "." + std::to_string(minor);
}

std::string LocaleName(LCID locale)
{
    // Lowercase hex without padding: locale 0x409 gives "409", and locale 0 gives "0".
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(locale));
    return text;
}

// Reads size bytes at offset; nullopt when they are not all in the file.
std::optional<std::string> ReadAt(std::istream& file, std::uint64_t fileSize, std::uint64_t offset,
                                  std::uint64_t size)
{
    // offset is checked against fileSize before the subtraction, so fileSize - offset cannot wrap;
    // the size cap bounds the allocation to MaxTypeLibSize.
    if (offset > fileSize || size > fileSize - offset || size > MaxTypeLibSize)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Clears end-of-file or failure flags left by an earlier read or seek, which would otherwise
    // make this seek and read fail.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    if (!file.read(bytes.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

// Little-endian integer of width bytes starting at at; every caller here keeps those bytes inside
// the header or inside one section entry.
std::uint64_t Little(std::string_view bytes, std::size_t at, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The bytes of the type-library section of a 64-bit little-endian ELF file: the resource that a
// server carries in its own file. nullopt when the file has none.
std::optional<std::string> ElfTypeLibSection(std::istream& file, std::uint64_t fileSize)
{
    constexpr std::size_t HeaderSize = 64, SectionHeaderSize = 64;
    const auto header = ReadAt(file, fileSize, 0, HeaderSize);
    // Accepts only the ELF magic with class 2 (64-bit) and data encoding 1 (little-endian); a
    // plain type-library file fails here and is read whole instead.
    if (!header || header->compare(0, 4, "\x7F" "ELF") != 0 || (*header)[4] != 2 || (*header)[5] != 1)
        return std::nullopt;
    // ELF64 header fields: the offset of the section header table, its entry size, its entry count
    // and the index of the section-name table.
    const std::uint64_t sectionsAt = Little(*header, 0x28, 8);
    const std::uint64_t entrySize = Little(*header, 0x3A, 2);
    const std::uint64_t count = Little(*header, 0x3C, 2);
    const std::uint64_t namesIndex = Little(*header, 0x3E, 2);
    // An entrySize of at least 64 keeps every field read below inside its entry; entrySize * count
    // cannot overflow, as both are 16-bit values.
    if (entrySize < SectionHeaderSize || namesIndex >= count)
        return std::nullopt;
    const auto sections = ReadAt(file, fileSize, sectionsAt, entrySize * count);
    if (!sections)
        return std::nullopt;
    auto field = [&](std::uint64_t index, std::size_t at, int width) {
        return Little(*sections, static_cast<std::size_t>(index * entrySize) + at, width);
    };
    // Section header fields: the name offset at 0, the file offset at 24 and the size at 32.
    const auto names = ReadAt(file, fileSize, field(namesIndex, 24, 8), field(namesIndex, 32, 8));
    if (!names)
        return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t nameAt = field(i, 0, 4);
        if (nameAt >= names->size())
            continue;
        // A name must end with a NUL inside the name table; one that runs off the end is skipped.
        const std::size_t end = names->find('\0', static_cast<std::size_t>(nameAt));
        if (end == std::string::npos)
            continue;
        // The first section with the name decides; if its bytes lie outside the file the answer is
        // nullopt, and no later section is tried.
        if (std::string_view(*names).substr(static_cast<std::size_t>(nameAt), end - nameAt) == TypeLibSection)
            return ReadAt(file, fileSize, field(i, 24, 8), field(i, 32, 8));
    }
    return std::nullopt;
}

// A type-library file's bytes, or those of the type-library section of a server's file.
std::optional<std::string> ReadTypeLibBytes(std::istream& file)
{
    // The size comes from seeking to the end; a stream that cannot report its position fails.
    file.seekg(0, std::ios::end);
    const auto end = file.tellg();
    if (end < 0)
        return std::nullopt;
    const auto fileSize = static_cast<std::uint64_t>(end);
    if (auto section = ElfTypeLibSection(file, fileSize))
        return section;
    // A file without the section is read whole, and ReadAt refuses one over MaxTypeLibSize.
    return ReadAt(file, fileSize, 0, fileSize);
}

}  // namespace

std::string EncodeTypeLib(const TTypeLibDescription& library)
{
    TWriter out;
    // The magic is raw, with no length prefix.
    out.Bytes = TypeLibMagic;
    out.U32(TypeLibVersion);
    out.Guid(library.LibId);
    out.Text(library.Name);
    out.Text(library.HelpString);
    out.Text(library.HelpFile);
    out.U32(library.HelpContext);
    out.U32(library.MajorVersion);
    out.U32(library.MinorVersion);
    out.U32(library.Locale);
    out.U32(static_cast<std::uint32_t>(library.SysKind));
    out.U32(library.Flags);
    out.U32(static_cast<std::uint32_t>(library.Types.size()));
    for (const auto& type : library.Types)
        EncodeType(out, type);
    return out.Bytes;
}

std::optional<TTypeLibDescription> DecodeTypeLib(std::string_view bytes)
{
    // Bytes shorter than the magic compare unequal and are refused.
    if (bytes.substr(0, TypeLibMagic.size()) != TypeLibMagic)
        return std::nullopt;
    TReader in(bytes.substr(TypeLibMagic.size()));
    TTypeLibDescription library;
    std::uint32_t version = 0, sysKind = 0, typeCount = 0;
    // Only SYS_WIN32 is accepted; 60 bytes is a lower bound for one encoded type.
    if (!in.U32(version) || version != TypeLibVersion || !in.Guid(library.LibId) || !in.Text(library.Name) ||
        !in.Text(library.HelpString) || !in.Text(library.HelpFile) || !in.U32(library.HelpContext) ||
        !in.Small(library.MajorVersion) || !in.Small(library.MinorVersion) || !in.U32(library.Locale) ||
        !in.U32(sysKind) || sysKind != SYS_WIN32 || !in.Small(library.Flags) || !in.Count(typeCount, 60))
        return std::nullopt;
    library.SysKind = SYS_WIN32;
    library.Types.resize(typeCount);
    for (auto& type : library.Types)
        if (!DecodeType(in, type))
            return std::nullopt;
    // Bytes left after the last type make the whole input invalid.
    if (!in.AtEnd())
        return std::nullopt;
    return library;
}

ITypeLib* CreateTypeLib(TTypeLibDescription library)
{
    return new (std::nothrow) TTypeLib(std::move(library));
}

HRESULT LoadTypeLib(const std::string& path, ITypeLib** library)
{
    if (!library)
        return E_POINTER;
    *library = nullptr;
    // A file that cannot be opened, read or decoded gives TYPE_E_CANTLOADLIBRARY.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return TYPE_E_CANTLOADLIBRARY;
    const auto bytes = ReadTypeLibBytes(file);
    auto description = bytes ? DecodeTypeLib(*bytes) : std::nullopt;
    if (!description)
        return TYPE_E_CANTLOADLIBRARY;
    *library = CreateTypeLib(std::move(*description));
    return *library ? S_OK : E_OUTOFMEMORY;
}

HRESULT LoadRegTypeLib(REFGUID libId, WORD major, WORD minor, LCID locale, ITypeLib** library)
{
    if (!library)
        return E_POINTER;
    *library = nullptr;
    const std::string versionKey = VersionKey(libId, major, minor);
    // The caller's locale, then the neutral one, then whichever the library was registered under.
    std::vector<std::string> locales{LocaleName(locale), "0"};
    for (const auto& name : ClassRegistry::SubKeys(versionKey))
        locales.push_back(name);
    // The first locale with a registered path decides: if loading that path fails, its error is
    // returned without trying the rest. Names may repeat when a registered locale equals the
    // caller's or "0".
    for (const auto& name : locales) {
        const auto path = ClassRegistry::GetString(versionKey + "\\" + name + "\\win32", "");
        if (path)
            return LoadTypeLib(*path, library);
    }
    return TYPE_E_LIBNOTREGISTERED;
}

HRESULT RegisterTypeLib(ITypeLib* library, const std::string& path, const std::string& helpDir)
{
    if (!library)
        return E_INVALIDARG;
    const TTypeLibDescription& description = library->Description();
    const std::string versionKey = VersionKey(description.LibId, description.MajorVersion, description.MinorVersion);
    const std::string libId = GuidToString(description.LibId);
    // The writes short-circuit: after the first failure nothing more is written, interface keys
    // included, and the answer is TYPE_E_REGISTRYACCESS; earlier writes stay in place.
    bool stored = ClassRegistry::SetString(versionKey, "", description.HelpString) &&
                  ClassRegistry::SetString(versionKey + "\\" + LocaleName(description.Locale) + "\\win32", "", path) &&
                  ClassRegistry::SetString(versionKey + "\\FLAGS", "", std::to_string(description.Flags)) &&
                  ClassRegistry::SetString(versionKey + "\\HELPDIR", "", helpDir);
    for (const auto& type : description.Types) {
        // Only interfaces are entered; classes are skipped.
        if (type.Kind != TKIND_INTERFACE || !stored)
            continue;
        const std::string key = "Interface\\" + GuidToString(type.Guid);
        stored = ClassRegistry::SetString(key, "", type.Name) &&
                 ClassRegistry::SetString(key + "\\TypeLib", "", libId) &&
                 ClassRegistry::SetString(key + "\\TypeLib", "Version",
                                          std::to_string(description.MajorVersion) + "." +
                                              std::to_string(description.MinorVersion));
    }
    return stored ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT UnRegisterTypeLib(REFGUID libId, WORD major, WORD minor, LCID locale, SYSKIND)
{
    // The interfaces to remove are those of the library as registered.
    ITypeLib* library = nullptr;
    // When the library cannot be loaded, its interface keys are left in place and only the version
    // key is removed.
    if (Succeeded(LoadRegTypeLib(libId, major, minor, locale, &library))) {
        for (const auto& type : library->Description().Types)
            if (type.Kind == TKIND_INTERFACE)
                ClassRegistry::DeleteTree("Interface\\" + GuidToString(type.Guid));
        library->Release();
    }
    if (!ClassRegistry::KeyExists(VersionKey(libId, major, minor)))
        return TYPE_E_LIBNOTREGISTERED;
    ClassRegistry::DeleteTree(VersionKey(libId, major, minor));
    // The library's GUID key goes only once its last version is gone; the sysKind argument is not
    // used.
    ClassRegistry::DeleteKeyIfEmpty("TypeLib\\" + GuidToString(libId));
    return S_OK;
}
