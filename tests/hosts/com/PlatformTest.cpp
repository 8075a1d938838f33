// The runtime's own formats: class ids as text, BSTR text and the type-library file.
#include <gtest/gtest.h>

#include "platform/com/Com.h"
#include "platform/com/TypeLib.h"

namespace {

// The text form is braced, hyphenated, uppercase hex. Parsing must also accept lowercase and
// refuse each malformed shape in the list.
TEST(Guid, TextFormRoundTripsAndRejectsOtherShapes)
{
    const GUID guid{0x0A58F838, 0xACB3, 0x4175, {0x90, 0xCD, 0x53, 0x10, 0x0E, 0xA8, 0x9E, 0xAF}};
    EXPECT_EQ(GuidToString(guid), "{0A58F838-ACB3-4175-90CD-53100EA89EAF}");
    GUID read{};
    ASSERT_TRUE(GuidFromString("{0a58f838-acb3-4175-90cd-53100ea89eaf}", read));
    EXPECT_EQ(read, guid);
    // The bad forms in order: braces missing, last group one digit short, a plus in place of a
    // hyphen, a non-hex digit, and an empty text. Streaming `bad` names whichever one was
    // accepted.
    for (const char* bad : {"0A58F838-ACB3-4175-90CD-53100EA89EAF", "{0A58F838-ACB3-4175-90CD-53100EA89EA}",
                            "{0A58F838-ACB3-4175-90CD+53100EA89EAF}", "{0A58F838-ACB3-4175-90CD-53100EA89EAG}", ""})
        EXPECT_FALSE(GuidFromString(bad, read)) << bad;
}

TEST(Bstr, KeepsItsLengthAndEmbeddedZeros)
{
    const char16_t text[] = {u'a', 0, u'\u00e9'};
    // The length is given explicitly, so the zero in the middle is copied rather than ending the
    // text.
    BSTR copy = SysAllocStringLen(text, 3);
    ASSERT_NE(copy, nullptr);
    // The length counts all 3 units past the embedded zero, and the unit just beyond them must be
    // a terminator added by the allocation.
    EXPECT_EQ(SysStringLen(copy), 3u);
    EXPECT_EQ(copy[3], 0);
    // 'a', the zero and the two bytes for the third unit make 4 bytes; std::string with an
    // explicit length keeps the zero.
    EXPECT_EQ(Utf16ToUtf8(std::u16string_view(copy, 3)), std::string("a\0\xC3\xA9", 4));
    SysFreeString(copy);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    // The four-byte UTF-8 sequence becomes a surrogate pair, and the stray 0xFF byte becomes
    // U+FFFD instead of failing the whole conversion.
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80\xFF"), std::u16string(u"\U0001F600\uFFFD"));
}

// A library with one interface of one method, written by hand in the file format.
std::string HandWrittenLibrary()
{
    // Writes a 32-bit value as four bytes, lowest first, whatever the host byte order.
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    // A text is its 32-bit length followed by its bytes, with no terminator.
    auto text = [&](const std::string& s) { return u32(static_cast<std::uint32_t>(s.size())) + s; };
    // Three words then eight bytes; the decoded Data4[7] is checked against 0x0B, the last of
    // these bytes.
    const std::string guid = u32(1) + u32(2) + u32(3) + std::string("\x04\x05\x06\x07\x08\x09\x0A\x0B", 8);
    const std::string zeroGuid = u32(0) + u32(0) + u32(0) + std::string(8, '\0');
    std::string bytes = "QVTL" + u32(1) + guid + text("Lib") + text("help") + text("file.chm") + u32(0) + u32(1) +
                        u32(0) + u32(0x409) + u32(1) + u32(0) + u32(1);
    bytes += u32(3) + guid + text("IThing") + text("") + u32(0x1110) + u32(1) + u32(0) + zeroGuid + u32(1);
    bytes += text("Twice") + u32(0x60020000) + u32(7) + text("Doubles x") + u32(1001) + u32(2);
    bytes += text("x") + u32(VT_R8) + u32(PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT) + u32(0) +
             u32(0x3FF00000);  // default 1.0
    bytes += text("res") + u32(VT_R8) + u32(PARAMFLAG_FOUT | PARAMFLAG_FRETVAL) + u32(0) + u32(0);
    return bytes;
}

TEST(TypeLibFile, ReadsTheFormatAndRefusesEveryCut)
{
    const std::string bytes = HandWrittenLibrary();
    const auto library = DecodeTypeLib(bytes);
    ASSERT_TRUE(library);
    ASSERT_EQ(library->Types.size(), 1u);
    const TFuncDescription& func = library->Types[0].Funcs.at(0);
    EXPECT_EQ(func.Name, "Twice");
    EXPECT_EQ(func.VtableEntry, 7);
    EXPECT_EQ(func.Params.at(0).Default, 1.0);
    EXPECT_EQ(library->Types[0].Guid.Data4[7], 0x0B);
    // Re-encoding the decoded library must give back exactly the same bytes.
    EXPECT_EQ(EncodeTypeLib(*library), bytes);
    // Every proper prefix, from no bytes up to one short, must be refused, and so must a trailing
    // extra byte.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(DecodeTypeLib(bytes.substr(0, cut))) << cut;
    EXPECT_FALSE(DecodeTypeLib(bytes + "x"));
    // A count far beyond what is left is refused before anything is made for it.
    std::string huge = bytes;
    // The function count is the word just before the length-prefixed name: 4 length bytes plus
    // "Twice" make the 9 searched bytes, and stepping back 4 lands on the u32(1) that ends the
    // interface record.
    const std::size_t funcCount = bytes.find(std::string("\x05\0\0\0Twice", 9)) - 4;
    // Written lowest byte first, this count is 0x7FFFFFFF.
    huge.replace(funcCount, 4, "\xFF\xFF\xFF\x7F");
    EXPECT_FALSE(DecodeTypeLib(huge));
}

TEST(TypeLibFile, LateCallsConvertArgumentsAndFillDefaults)
{
    auto library = DecodeTypeLib(HandWrittenLibrary());
    ASSERT_TRUE(library);
    // Builds a live type library from the decoded description; index 0 is its only type.
    ITypeLib* lib = CreateTypeLib(*library);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(lib->GetTypeInfo(0, &info), S_OK);
    // An object whose entry 7 doubles its argument.
    struct TThing {
        // Table is the object's first member, so Invoke reaches slot 7 through it as through a
        // vtable.
        void* const* Table;
    };
    // A captureless lambda converts to a plain function pointer. It writes the result before
    // checking and returns E_INVALIDARG for a negative x.
    static HRESULT (*const twice)(TThing*, double, double*) = [](TThing*, double x, double* res) {
        *res = 2 * x;
        return x < 0 ? E_INVALIDARG : S_OK;
    };
    // Only slot 7 is filled, matching the function's VtableEntry of 7.
    void* table[8] = {};
    table[7] = reinterpret_cast<void*>(twice);
    TThing thing{table};

    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I2;
    arg.iVal = 21;
    VARIANT result;
    // DISPPARAMS holds the arguments, the named-argument ids, the argument count and the named
    // count. params keeps pointing at arg, so later changes to arg change what it passes.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    DISPPARAMS one{};
    // Rewrites the single `one` on each call and returns it, so each result holds only until the
    // next call.
    auto params0 = [&](VARIANT& only) -> DISPPARAMS& {
        one = DISPPARAMS{&only, nullptr, 1, 0};
        return one;
    };
    // The VT_I2 21 is converted to the parameter's VT_R8 and doubled to 42.
    ASSERT_EQ(info->Invoke(&thing, 0x60020000, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.dblVal, 42.0);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // With no arguments, the optional x takes its default of 1.0, giving 2.0.
    ASSERT_EQ(info->Invoke(&thing, 0x60020000, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.dblVal, 2.0);
    // A client's variable passed by reference, directly or inside a variant.
    double variable = 1.25;
    VARIANT inner;
    VariantInit(&inner);
    inner.vt = VT_R8 | VT_BYREF;
    inner.pdblVal = &variable;
    ASSERT_EQ(info->Invoke(&thing, 0x60020000, DISPATCH_METHOD, &params0(inner), &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.dblVal, 2.5);
    VARIANT outer;
    VariantInit(&outer);
    outer.vt = VT_VARIANT | VT_BYREF;
    outer.pvarVal = &inner;
    // A variant referring to a variant is followed twice to the same double, giving 1.25 × 2
    // again.
    ASSERT_EQ(info->Invoke(&thing, 0x60020000, DISPATCH_METHOD, &params0(outer), &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.dblVal, 2.5);
    // A reference holding null is refused as a type mismatch.
    inner.pdblVal = nullptr;
    EXPECT_EQ(info->Invoke(&thing, 0x60020000, DISPATCH_METHOD, &params0(inner), &result, nullptr, nullptr),
              DISP_E_TYPEMISMATCH);

    // Through params this passes -1, so twice returns E_INVALIDARG. Invoke reports
    // DISP_E_EXCEPTION and puts the method's own code in scode.
    arg.iVal = -1;
    EXCEPINFO exception{};
    EXPECT_EQ(info->Invoke(&thing, 0x60020000, DISPATCH_METHOD, &params, &result, &exception, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_INVALIDARG);
    // The library has one function at 0x60020000, so the next id names nothing.
    EXPECT_EQ(info->Invoke(&thing, 0x60020001, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    info->Release();
    lib->Release();
}

}  // namespace
