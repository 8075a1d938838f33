// Arrays, variants and texts as they cross automation interfaces.
#include <gtest/gtest.h>

#include "platform/com/Com.h"
#include "platform/com/SafeArray.h"

namespace {

TEST(SafeArray, VectorOfDoublesHasItsBoundsAndLocks)
{
    // A vector with lower bound 0 and 3 elements has one dimension with bounds 0 to 2.
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 3);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 1u);
    VARTYPE vt = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
    EXPECT_EQ(vt, VT_R8);
    LONG lower = -1, upper = -1;
    ASSERT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 2);
    // Dimensions are numbered from 1, so both 0 and 2 are out of range for a vector.
    EXPECT_EQ(SafeArrayGetLBound(array, 0, &lower), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(array, 2, &upper), DISP_E_BADINDEX);

    void* data = nullptr;
    // AccessData locks the array and hands out its element buffer, which starts zeroed.
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    auto* values = static_cast<double*>(data);
    EXPECT_EQ(values[0], 0.0);
    values[2] = 2.5;
    // An array in use cannot go away.
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    // Each AccessData takes exactly one Unaccess. A second one finds no lock and returns
    // E_UNEXPECTED.
    ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);

    double value = 0.0;
    // 3 is past the upper bound 2 and -1 is before the lower bound 0; both are refused by index.
    const LONG at = 2, past = 3, before = -1;
    ASSERT_EQ(SafeArrayGetElement(array, &at, &value), S_OK);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(SafeArrayGetElement(array, &past, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPutElement(array, &before, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    // Destroying null succeeds and does nothing.
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, RefusesWhatItCannotHold)
{
    // Arrays of VARIANT elements are refused here.
    EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_R8, 0, nullptr), nullptr);
    // Each dimension has 0xFFFFFFFF elements. The product, about 1.8e19, times 8 bytes exceeds
    // even a 64-bit size, so creation must fail rather than wrap around.
    const SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_R8, 2, huge), nullptr);
    // An empty vector is an array all the same, its upper bound below its lower one.
    SAFEARRAY* empty = SafeArrayCreateVector(VT_R8, 5, 0);
    ASSERT_NE(empty, nullptr);
    LONG upper = 0;
    ASSERT_EQ(SafeArrayGetUBound(empty, 1, &upper), S_OK);
    // Lower bound 5 plus 0 elements minus 1 gives 4.
    EXPECT_EQ(upper, 4);
    SAFEARRAY* copy = nullptr;
    // Copying an array with no elements still succeeds.
    ASSERT_EQ(SafeArrayCopy(empty, &copy), S_OK);
    SafeArrayDestroy(copy);
    SafeArrayDestroy(empty);
}

TEST(SafeArray, TwoDimensionsRunWithTheFirstFastest)
{
    // Each bound is {element count, lower bound}: the first dimension has 2 elements from 1, the
    // second 3 elements from 0.
    const SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 2u);
    // Index {2, 1} gives offset 2 - 1 = 1 in the first dimension and 1 - 0 = 1 in the second. With
    // the first dimension fastest, the flat index is 1 + 1 × 2 = 3.
    const LONG at[2] = {2, 1};
    const std::int32_t seven = 7;
    ASSERT_EQ(SafeArrayPutElement(array, at, &seven), S_OK);
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    EXPECT_EQ(static_cast<std::int32_t*>(data)[1 + 1 * 2], 7);
    SafeArrayUnaccessData(array);
    LONG upper = 0;
    ASSERT_EQ(SafeArrayGetUBound(array, 2, &upper), S_OK);
    // The second dimension's upper bound is 0 + 3 - 1 = 2.
    EXPECT_EQ(upper, 2);
    SafeArrayDestroy(array);
}

TEST(SafeArray, TextsAreCopiedInAndOutAndByCopy)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(array, nullptr);
    // Arrays of BSTR carry FADF_BSTR, marking their elements as texts to copy and free.
    EXPECT_TRUE(array->fFeatures & FADF_BSTR);
    BSTR text = BstrFromText("x, \xC3\xA9");
    const LONG first = 0, second = 1;
    // Put stores its own copy, so the caller frees its text right after without touching the
    // stored one.
    ASSERT_EQ(SafeArrayPutElement(array, &first, text), S_OK);
    SysFreeString(text);

    BSTR read = nullptr;
    // Get hands back a new copy that the caller must free.
    ASSERT_EQ(SafeArrayGetElement(array, &first, &read), S_OK);
    EXPECT_EQ(TextFromBstr(read), "x, \xC3\xA9");
    SysFreeString(read);
    ASSERT_EQ(SafeArrayGetElement(array, &second, &read), S_OK);
    // An element never written reads as null.
    EXPECT_EQ(read, nullptr);

    SAFEARRAY* copy = nullptr;
    // Copying the array copies each text, so the pointers differ while the contents match.
    ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
    void* original = nullptr;
    void* copied = nullptr;
    SafeArrayAccessData(array, &original);
    SafeArrayAccessData(copy, &copied);
    const BSTR a = static_cast<BSTR*>(original)[0];
    const BSTR b = static_cast<BSTR*>(copied)[0];
    EXPECT_NE(a, b);
    EXPECT_EQ(TextFromBstr(b), "x, \xC3\xA9");
    SafeArrayUnaccessData(array);
    SafeArrayUnaccessData(copy);
    // Replacing a text frees the old one; destroying frees the rest.
    BSTR other = BstrFromText("y");
    ASSERT_EQ(SafeArrayPutElement(copy, &first, other), S_OK);
    SysFreeString(other);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(Variant, CopiesOwnTheirArraysAndTextsButShareReferences)
{
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_ARRAY | VT_R8;
    source.parray = SafeArrayCreateVector(VT_R8, 0, 2);
    VARIANT copy;
    VariantInit(&copy);
    // Copying an array variant duplicates the array, so each variant owns its own.
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(copy.vt, VT_ARRAY | VT_R8);
    ASSERT_NE(copy.parray, nullptr);
    EXPECT_NE(copy.parray, source.parray);
    void* data = nullptr;
    SafeArrayAccessData(source.parray, &data);
    // Clearing is refused while the array is locked, leaving source as it was. After the unlock it
    // destroys the array and resets vt to VT_EMPTY.
    EXPECT_EQ(VariantClear(&source), DISP_E_ARRAYISLOCKED);
    SafeArrayUnaccessData(source.parray);
    EXPECT_EQ(VariantClear(&source), S_OK);
    EXPECT_EQ(source.vt, VT_EMPTY);

    std::int32_t answer = 0;
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_I4 | VT_BYREF;
    reference.plVal = &answer;
    // Copying over a variant that owns an array frees that array first.
    ASSERT_EQ(VariantCopy(&copy, &reference), S_OK);
    *copy.plVal = 1;
    EXPECT_EQ(answer, 1);
    VariantClear(&copy);

    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = BstrFromText("abc");
    // A text is copied into a new BSTR, and each variant frees its own.
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(TextFromBstr(copy.bstrVal), "abc");
    VariantClear(&copy);
    VariantClear(&text);
}

TEST(Variant, NumbersBecomeIntegersOnlyWhenTheyAre)
{
    std::int32_t referenced = 42;
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &referenced;
    // The variant is copied whole, then only its pointer is set to null, so vt stays VT_I4 |
    // VT_BYREF.
    VARIANT nullRef = byRef;
    nullRef.plVal = nullptr;

    // make takes a type and a setter, so each case sets just the member that matches its type.
    auto make = [](VARTYPE vt, auto set) {
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        set(v);
        return v;
    };
    struct TCase {
        VARIANT Value;
        bool Converts;
        int Expected;
    };
    // 2.5 becomes 2 and 3.5 becomes 4, so halves go to the even neighbour. 3e9 is beyond
    // 2147483647. A true bool is -1. A null text, null array or null reference is refused, while a
    // reference is followed to 42.
    const TCase cases[] = {
        {make(VT_R8, [](VARIANT& v) { v.dblVal = 2.5; }), true, 2},
        {make(VT_R8, [](VARIANT& v) { v.dblVal = 3.5; }), true, 4},
        {make(VT_R8, [](VARIANT& v) { v.dblVal = 3e9; }), false, 0},
        {make(VT_BOOL, [](VARIANT& v) { v.boolVal = -1; }), true, -1},
        {make(VT_BOOL, [](VARIANT& v) { v.boolVal = 0; }), true, 0},
        {make(VT_I2, [](VARIANT& v) { v.iVal = -7; }), true, -7},
        {make(VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }), false, 0},
        {make(VT_ARRAY | VT_I4, [](VARIANT& v) { v.parray = nullptr; }), false, 0},
        {byRef, true, 42},
        {nullRef, false, 0},
    };
    for (const TCase& c : cases) {
        int value = 0;
        // vt is streamed so that a failure names the case's type.
        EXPECT_EQ(VariantToInt(c.Value, value), c.Converts) << c.Value.vt;
        if (c.Converts) {
            EXPECT_EQ(value, c.Expected) << c.Value.vt;
        }
    }
}

TEST(BstrText, NullReadsEmptyAndTextsRoundTrip)
{
    EXPECT_EQ(TextFromBstr(nullptr), "");
    // The literal is split because an 'e' right after \x9F would extend the hex escape. Its 7
    // bytes hold one two-byte sequence, which becomes a single UTF-16 unit, so the length is 6.
    BSTR text = BstrFromText("Stra\xC3\x9F" "e");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 6u);
    EXPECT_EQ(TextFromBstr(text), "Stra\xC3\x9F" "e");
    SysFreeString(text);
    // An empty text still gives a non-null BSTR of length 0.
    BSTR empty = BstrFromText("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}

}  // namespace
