// The server as a registered component: its keys, its class object, its identities and late
// binding through the type library.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/com/Registry.h"
#include "platform/com/TypeLib.h"
#include "tests/hosts/com/ComHost.h"

namespace {

using namespace QuorvaneXL;

// Registry path of the class key, built from the class id's braced text form.
const std::string ClassKey = "CLSID\\" + GuidToString(CLSID_CQuorvaneXL);

// Loads the whole settings store, so two registration passes can be compared as values.
TSettingsData Snapshot(const TMemorySettingsStore& store)
{
    TSettingsData data;
    store.Load(data);
    return data;
}

// Looks up the server's DllUnregisterServer export by name and calls it.
HRESULT Unregister()
{
    return reinterpret_cast<TDllUnregisterServer>(ServerExport("DllUnregisterServer"))();
}

TEST_F(TComHostTest, RegistrationWritesTheClassKeys)
{
    const std::string clsid = GuidToString(CLSID_CQuorvaneXL);
    // Each row gives a key, a value name (empty for the key's default value) and the data it must
    // hold.
    const struct {
        std::string Key, Name, Data;
    } expected[] = {
        {"QuorvaneXL.CQuorvaneXL.1", "", "CQuorvaneXL Class"},
        {"QuorvaneXL.CQuorvaneXL.1\\CLSID", "", clsid},
        {"QuorvaneXL.CQuorvaneXL", "", "CQuorvaneXL Class"},
        {"QuorvaneXL.CQuorvaneXL\\CLSID", "", clsid},
        {"QuorvaneXL.CQuorvaneXL\\CurVer", "", "QuorvaneXL.CQuorvaneXL.1"},
        {ClassKey, "", "CQuorvaneXL Class"},
        {ClassKey + "\\ProgID", "", "QuorvaneXL.CQuorvaneXL.1"},
        {ClassKey + "\\VersionIndependentProgID", "", "QuorvaneXL.CQuorvaneXL"},
        {ClassKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {ClassKey + "\\TypeLib", "", GuidToString(LIBID_QuorvaneXL)},
    };
    for (const auto& row : expected)
        EXPECT_EQ(ClassRegistry::GetString(row.Key, row.Name), row.Data) << row.Key << " " << row.Name;
    // Programmable is checked only as a key, with no value.
    EXPECT_TRUE(ClassRegistry::KeyExists(ClassKey + "\\Programmable"));
    // The lookup result must be checked before it is dereferenced below.
    const auto module = ClassRegistry::GetString(ClassKey + "\\InprocServer32", "");
    ASSERT_TRUE(module);
    // The registered module is an absolute path naming the server library.
    EXPECT_EQ(module->front(), '/');
    EXPECT_NE(module->find("libQuorvaneVB.so"), std::string::npos);
    // The type library is registered from the library's own file, its help folder beside it.
    const std::string version = "TypeLib\\" + GuidToString(LIBID_QuorvaneXL) + "\\1.0";
    EXPECT_EQ(ClassRegistry::GetString(version, ""), "QuorvaneXL 1.0 Type Library");
    // The win32 entry holds the module path itself, since the type library is read from the server
    // file.
    EXPECT_EQ(ClassRegistry::GetString(version + "\\409\\win32", ""), module);
    // HELPDIR is the module's folder with its trailing slash: for /x/y/libQuorvaneVB.so it is
    // /x/y/.
    EXPECT_EQ(ClassRegistry::GetString(version + "\\HELPDIR", ""), module->substr(0, module->rfind('/') + 1));
    EXPECT_EQ(ClassRegistry::GetString("Interface\\" + GuidToString(IID_IQuorvaneXL) + "\\TypeLib", ""),
              GuidToString(LIBID_QuorvaneXL));
}

TEST(ServerFile, CarriesItsTypeLibraryAsASection)
{
    ITypeLib* library = nullptr;
    // Reads the type library out of the built server file.
    ASSERT_EQ(LoadTypeLib(QV_AUTOMATION_LIBRARY, &library), S_OK);
    const TTypeLibDescription& description = library->Description();
    EXPECT_EQ(description.Name, "QuorvaneXL");
    EXPECT_EQ(description.HelpFile, "Quorvane.chm");
    // Of the two types, the second is the class, with IQuorvaneXL as its default interface.
    ASSERT_EQ(description.Types.size(), 2u);
    EXPECT_EQ(description.Types[1].Guid, CLSID_CQuorvaneXL);
    EXPECT_EQ(description.Types[1].Flags, 0x1b);
    EXPECT_EQ(description.Types[1].DefaultInterface, IID_IQuorvaneXL);
    library->Release();

    // A library file without the section, or cut short, has no type library.
    std::ifstream whole(QV_AUTOMATION_LIBRARY, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    const std::string cutPath = ::testing::TempDir() + "qv_cut_server.so";
    // Cut lengths: none, 40 bytes, 64 bytes, half the file and all but the last byte. Each is
    // written over the same temporary file.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{40}, std::size_t{64}, bytes.size() / 2, bytes.size() - 1}) {
        std::ofstream(cutPath, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(cut));
        // Every cut must fail, and library, which still holds the pointer released above, must be
        // set to null by the failed call.
        EXPECT_EQ(LoadTypeLib(cutPath, &library), TYPE_E_CANTLOADLIBRARY) << cut;
        EXPECT_EQ(library, nullptr);
    }
    std::remove(cutPath.c_str());
    // A file that does not exist fails the same way.
    EXPECT_EQ(LoadTypeLib("/nonexistent/libQuorvaneVB.so", &library), TYPE_E_CANTLOADLIBRARY);
}

TEST_F(TComHostTest, RegisteringTwiceKeepsOneSetAndUnregisteringRemovesIt)
{
    // A stale value under the class key goes, as the key is written afresh.
    ClassRegistry::SetString(ClassKey + "\\Stale", "", "x");
    // A second registration must leave exactly the same store as the first.
    ASSERT_EQ(reinterpret_cast<TDllRegisterServer>(ServerExport("DllRegisterServer"))(), S_OK);
    const TSettingsData once = Snapshot(Store);
    EXPECT_FALSE(ClassRegistry::KeyExists(ClassKey + "\\Stale"));
    ASSERT_EQ(reinterpret_cast<TDllRegisterServer>(ServerExport("DllRegisterServer"))(), S_OK);
    EXPECT_EQ(Snapshot(Store), once);

    EXPECT_EQ(Unregister(), S_OK);
    // Unregistering removes only this server's keys; the shared CLSID root stays.
    EXPECT_TRUE(ClassRegistry::KeyExists("CLSID"));
    // Both ProgIDs, the class key, the type library tree and the interface tree must all be gone.
    for (const std::string& key : {std::string("QuorvaneXL.CQuorvaneXL.1"), std::string("QuorvaneXL.CQuorvaneXL"), ClassKey,
                                  "TypeLib\\" + GuidToString(LIBID_QuorvaneXL),
                                  "Interface\\" + GuidToString(IID_IQuorvaneXL)})
        EXPECT_FALSE(ClassRegistry::KeyExists(key)) << key;
    // Unregistering what is not registered still succeeds, and leaves other classes alone.
    ClassRegistry::SetString("CLSID\\{00000000-0000-0000-0000-000000000001}", "", "another server");
    // Run again with nothing registered, unregistering must not touch the other class's key.
    EXPECT_EQ(Unregister(), S_OK);
    EXPECT_EQ(ClassRegistry::GetString("CLSID\\{00000000-0000-0000-0000-000000000001}", ""), "another server");
}

TEST_F(TComHostTest, ActivationFailsWithoutRegistration)
{
    // The fixture registers the server, so it is unregistered first.
    ASSERT_EQ(Unregister(), S_OK);
    CLSID clsid{};
    // Without its ProgID key, the name cannot be turned into a class id.
    EXPECT_EQ(CLSIDFromProgID(u"QuorvaneXL.CQuorvaneXL.1", &clsid), CO_E_CLASSSTRING);
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_CQuorvaneXL, nullptr, CLSCTX_INPROC_SERVER, IID_IQuorvaneXL, &object),
              REGDB_E_CLASSNOTREG);
    // The out pointer is set to null on failure.
    EXPECT_EQ(object, nullptr);
    // A library path that is not absolute is never looked up along the search path.
    ClassRegistry::SetString(ClassKey + "\\InprocServer32", "", "libQuorvaneVB.so");
    // The relative path is not searched for, so loading fails with CO_E_DLLNOTFOUND.
    EXPECT_EQ(CoCreateInstance(CLSID_CQuorvaneXL, nullptr, CLSCTX_INPROC_SERVER, IID_IQuorvaneXL, &object),
              CO_E_DLLNOTFOUND);
}

TEST_F(TComHostTest, ClassObjectAndObjectAnswerOnlyTheirInterfaces)
{
    // The exports are found by name and cast to their function types.
    const auto canUnloadNow = reinterpret_cast<TDllCanUnloadNow>(ServerExport("DllCanUnloadNow"));
    const auto getClassObject = reinterpret_cast<TDllGetClassObject>(ServerExport("DllGetClassObject"));
    EXPECT_EQ(canUnloadNow(), S_FALSE);  // the fixture's object is alive
    // While any object or factory lives, DllCanUnloadNow answers S_FALSE; releasing the fixture's
    // object brings it to S_OK.
    Object->Release();
    Object = nullptr;
    EXPECT_EQ(canUnloadNow(), S_OK);

    void* object = nullptr;
    // Passing an interface id where a class id is expected finds no class.
    EXPECT_EQ(getClassObject(IID_IQuorvaneXL, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(getClassObject(CLSID_CQuorvaneXL, IID_IClassFactory, nullptr), E_POINTER);
    ASSERT_EQ(getClassObject(CLSID_CQuorvaneXL, IID_IClassFactory, &object), S_OK);
    auto* factory = static_cast<IClassFactory*>(object);
    EXPECT_EQ(canUnloadNow(), S_FALSE);

    // Any outer object is refused before it is used; the factory itself serves as one.
    void* created = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(factory, IID_IUnknown, &created),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(created, nullptr);
    // The object does not implement IClassFactory, so asking for it through the factory is
    // refused.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &created), E_NOINTERFACE);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, &created), S_OK);
    auto* dispatch = static_cast<IDispatch*>(created);
    // Each out pointer is preset to non-null so that each refusal is seen to set it to null.
    for (const IID& iid : {IID_ISupportErrorInfo, IID_IClassFactory}) {
        void* other = reinterpret_cast<void*>(1);
        EXPECT_EQ(dispatch->QueryInterface(iid, &other), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
    }
    void* same = nullptr;
    // IQuorvaneXL comes back as the same pointer as IDispatch. The query added a reference, so the
    // releases count down 1 then 0.
    ASSERT_EQ(dispatch->QueryInterface(IID_IQuorvaneXL, &same), S_OK);
    EXPECT_EQ(same, created);
    EXPECT_EQ(dispatch->Release(), 1u);
    EXPECT_EQ(dispatch->Release(), 0u);

    // A server lock keeps DllCanUnloadNow at S_FALSE after the factory's last release. A factory
    // fetched again through IID_IUnknown releases the lock with LockServer(0).
    EXPECT_EQ(factory->LockServer(1), S_OK);
    factory->Release();
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    object = nullptr;
    ASSERT_EQ(getClassObject(CLSID_CQuorvaneXL, IID_IUnknown, &object), S_OK);
    factory = static_cast<IClassFactory*>(object);
    EXPECT_EQ(factory->LockServer(0), S_OK);
    factory->Release();
    EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(TComHostTest, NamesReachTheMembersAtTheirPlaces)
{
    // In every row the DISPID's low part is the entry minus 7: BetaCdf gives 19 - 7 = 12 = 0xc,
    // and WeibullKurt gives 676 - 7 = 669 = 0x29d.
    const struct {
        const char16_t* Name;
        int Entry;
        DISPID Id;
    } rows[] = {
        {u"Randomize", 7, 0x60020000},    {u"BernoulliPdf", 8, 0x60020001}, {u"BetaCdf", 19, 0x6002000c},
        {u"DUniformRand", 78, 0x60020047}, {u"DUniformMean", 79, 0x60020048}, {u"WeibullKurt", 676, 0x6002029d},
    };
    for (const auto& row : rows) {
        std::u16string name = row.Name;
        // GetIDsOfNames takes an array of writable UTF-16 pointers, so the name is copied into a
        // string it can point into.
        LPOLESTR names[] = {name.data()};
        DISPID id = 0;
        ASSERT_EQ(Object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, row.Id);
        // The slot computed from the method's index must match the row's vtable entry.
        EXPECT_EQ(MethodIndex(Utf16ToUtf8(name)) + FirstMethodEntry, row.Entry);
    }
    for (std::u16string name : {u"DUniformMode", u"JohnsonSUMode", u"RiceMode", u"UniformMode", u"FatigueLifeSkew",
                                u"RiceKurt", u"CauchyMean", u"LevyVar", u"BetaFit"}) {
        LPOLESTR names[] = {name.data()};
        DISPID id = 0;
        EXPECT_EQ(Object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME) << Utf16ToUtf8(name);
    }
}

TEST_F(TComHostTest, TypeInformationDescribesTheMethods)
{
    UINT count = 0;
    ASSERT_EQ(Object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(Object->GetTypeInfo(0, 0x0409, &info), S_OK);
    const TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, IID_IQuorvaneXL);
    // 670 functions; the highest id in the rows above, 669, falls inside that count.
    EXPECT_EQ(attributes->cFuncs, 670);
    EXPECT_EQ(attributes->wTypeFlags, 0x1110);

    const struct {
        DISPID Id;
        const char* Help;
        DWORD Context;
    } rows[] = {
        {0x60020000, "Initializes the random number generator", 10001},
        {0x6002000c, "Cumulative distribution function of the Beta distribution", 1008},
        {0x6002029d, "Kurtosis of the Weibull distribution", 1005},
        {0x60020000 + MethodIndex("StudentInv"), "Inverse cumulative distribution function of the Student's t distribution",
         1012},
    };
    for (const auto& row : rows) {
        BSTR help = nullptr, file = nullptr;
        DWORD context = 0;
        // Passing null for the name asks only for the help string, context and help file; both
        // texts are freed after the checks.
        ASSERT_EQ(info->GetDocumentation(row.Id, nullptr, &help, &context, &file), S_OK);
        EXPECT_EQ(Utf16ToUtf8(help), row.Help);
        EXPECT_EQ(context, row.Context);
        EXPECT_EQ(Utf16ToUtf8(file), "Quorvane.chm");
        SysFreeString(help);
        SysFreeString(file);
    }
    BSTR names[8] = {};
    UINT got = 0;
    // Up to 8 names: the method's name, then its parameters in order. BetaCdf gives 7, including
    // the out parameter res.
    ASSERT_EQ(info->GetNames(0x6002000c, names, 8, &got), S_OK);
    std::string joined;
    for (UINT i = 0; i < got; ++i) {
        joined += Utf16ToUtf8(names[i]) + " ";
        SysFreeString(names[i]);
    }
    EXPECT_EQ(joined, "BetaCdf x alpha1 alpha2 a b res ");
    info->Release();
}

TEST_F(TComHostTest, LateBindingFillsDefaultsAndReportsFailures)
{
    double early = 0.0;
    // An early call through the vtable with all five arguments gives the reference value.
    ASSERT_EQ(CallMethod(Object, MethodIndex("BetaCdf"), {0.3, 2, 3, 0, 1}, &early), S_OK);
    VARIANT result;
    VariantInit(&result);
    // Left out at the end or marked missing, a and b take 0 and 1.
    for (const auto& args : {std::vector<VARIANT>{Real(0.3), Real(2), Real(3)},
                             std::vector<VARIANT>{Real(0.3), Real(2), Real(3), Missing(), Missing()}}) {
        ASSERT_EQ(InvokeByName(Object, u"BetaCdf", args, &result), S_OK);
        EXPECT_EQ(result.vt, VT_R8);
        EXPECT_EQ(result.dblVal, early);
    }
    // The type information matches names without regard to case.
    ASSERT_EQ(InvokeByName(Object, u"betacdf", {Real(0.3), Real(2), Real(3)}, &result), S_OK);
    EXPECT_EQ(result.dblVal, early);

    EXCEPINFO exception{};
    // A negative scale makes the method return E_INVALIDARG, which Invoke wraps as
    // DISP_E_EXCEPTION with that code in scode.
    EXPECT_EQ(InvokeByName(Object, u"NormalPdf", {Real(0), Real(-1), Real(0)}, &result, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_INVALIDARG);
    // NormalPdf needs all three arguments: two is a bad count, and a missing marker in a required
    // place is refused.
    EXPECT_EQ(InvokeByName(Object, u"NormalPdf", {Real(0), Real(1)}, &result), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(InvokeByName(Object, u"NormalPdf", {Real(0), Missing(), Real(0)}, &result), DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(InvokeByName(Object, u"Normalpdfx", {}, &result), DISP_E_UNKNOWNNAME);

    // Randomize without its seed seeds from the clock; with one, the draws repeat.
    VARIANT seed;
    VariantInit(&seed);
    seed.vt = VT_I4;
    seed.lVal = 77;
    // Without a seed, the call still succeeds.
    ASSERT_EQ(InvokeByName(Object, u"Randomize", {}, &result), S_OK);
    double first = 0.0, again = 0.0;
    ASSERT_EQ(InvokeByName(Object, u"Randomize", {seed}, &result), S_OK);
    // The first draw is an early call with bounds 0 and 1; the second is a late call with the
    // bounds left out. The two must match after the same seed.
    ASSERT_EQ(CallMethod(Object, MethodIndex("UniformRand"), {0, 1}, &first), S_OK);
    ASSERT_EQ(InvokeByName(Object, u"Randomize", {seed}, &result), S_OK);
    ASSERT_EQ(InvokeByName(Object, u"UniformRand", {}, &result), S_OK);
    again = result.dblVal;
    EXPECT_EQ(first, again);
}

// Scripting clients pass the texts of cells: a text that is a plain number in the invariant form
// converts, as does an empty argument (0), the way the dispatcher's type change reads them.
TEST_F(TComHostTest, LateBindingConvertsNumericTextsAndEmptyArguments)
{
    // Builds a text variant, which the case loop frees with VariantClear.
    auto text = [](const char16_t* value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(value);
        return v;
    };
    VARIANT empty;
    VariantInit(&empty);
    VARIANT null;
    VariantInit(&null);
    null.vt = VT_NULL;
    struct TCase {
        VARIANT Sigma;
        HRESULT Expected;
        double SameAs;
    };
    // Spaces around the number, a sign and an exponent are accepted ("+25e-1" is 2.5). A decimal
    // comma, hex, "inf", an empty text and VT_NULL are mismatches.
    TCase cases[] = {
        {text(u"2.5"), S_OK, 2.5},      {text(u" 2.5 "), S_OK, 2.5},     {text(u"+25e-1"), S_OK, 2.5},
        {text(u"1"), S_OK, 1},          {text(u"abc"), DISP_E_TYPEMISMATCH, 0},
        {text(u""), DISP_E_TYPEMISMATCH, 0},  {text(u"2,5"), DISP_E_TYPEMISMATCH, 0},
        {text(u"0x10"), DISP_E_TYPEMISMATCH, 0}, {text(u"inf"), DISP_E_TYPEMISMATCH, 0},
        {null, DISP_E_TYPEMISMATCH, 0},
        // A number beyond the double range is an overflow, not a text of another kind.
        {text(u"1e400"), DISP_E_OVERFLOW, 0}, {text(u" -1e400 "), DISP_E_OVERFLOW, 0},
        {text(u"0.00123456789e312"), DISP_E_OVERFLOW, 0}, {text(u"1e400x"), DISP_E_TYPEMISMATCH, 0},
    };
    for (TCase& c : cases) {
        VARIANT result;
        VariantInit(&result);
        // Only the second argument varies between cases.
        const HRESULT hr = InvokeByName(Object, u"NormalPdf", {Real(0.5), c.Sigma, Real(0)}, &result);
        EXPECT_EQ(hr, c.Expected) << (c.Sigma.vt == VT_BSTR ? TextFromBstr(c.Sigma.bstrVal) : "null");
        if (hr == S_OK) {
            double expected = 0.0;
            // On success the result must equal an early call given the number the text should read
            // as.
            ASSERT_EQ(CallMethod(Object, MethodIndex("NormalPdf"), {0.5, c.SameAs, 0}, &expected), S_OK);
            EXPECT_EQ(result.dblVal, expected);
        }
        // Frees the case's BSTR; a VT_NULL case holds nothing to free.
        VariantClear(&c.Sigma);
    }
    // An empty argument is 0: a point at 0, and a scale of 0 that the method refuses.
    VARIANT result;
    VariantInit(&result);
    double atZero = 0.0;
    ASSERT_EQ(CallMethod(Object, MethodIndex("NormalPdf"), {0, 1, 0}, &atZero), S_OK);
    // An empty first argument gives the same value as an early call at 0.
    ASSERT_EQ(InvokeByName(Object, u"NormalPdf", {empty, Real(1), Real(0)}, &result), S_OK);
    EXPECT_EQ(result.dblVal, atZero);
    EXCEPINFO exception{};
    EXPECT_EQ(InvokeByName(Object, u"NormalPdf", {Real(0), empty, Real(0)}, &result, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_INVALIDARG);
    // An integer argument reads a text the same way; beyond the integer range it overflows.
    for (const char16_t* tooLarge : {u"1e400", u"3e9"}) {
        VARIANT seed = text(tooLarge);
        EXPECT_EQ(InvokeByName(Object, u"Randomize", {seed}, &result), DISP_E_OVERFLOW);
        VariantClear(&seed);
    }
    // The text "77" must seed exactly as the integer 77 does, so the two draws repeat.
    VARIANT seed = text(u"77");
    ASSERT_EQ(InvokeByName(Object, u"Randomize", {seed}, &result), S_OK);
    VariantClear(&seed);
    double first = 0.0, again = 0.0;
    ASSERT_EQ(CallMethod(Object, MethodIndex("UniformRand"), {0, 1}, &first), S_OK);
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 77;
    ASSERT_EQ(InvokeByName(Object, u"Randomize", {number}, &result), S_OK);
    ASSERT_EQ(CallMethod(Object, MethodIndex("UniformRand"), {0, 1}, &again), S_OK);
    EXPECT_EQ(first, again);
}

TEST_F(TComHostTest, LateBindingNeedsTheRegisteredTypeLibrary)
{
    // Only the type library's registration is removed; the class stays registered.
    ASSERT_EQ(UnRegisterTypeLib(LIBID_QuorvaneXL, 1, 0, 0x0409, SYS_WIN32), S_OK);
    // In a fresh process of this client, where no call has loaded the type information yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::u16string name = u"BetaCdf";
            LPOLESTR names[] = {name.data()};
            DISPID id = 0;
            double value = 0.0;
            const bool refused = Object->GetIDsOfNames(IID_NULL, names, 1, 0, &id) == TYPE_E_LIBNOTREGISTERED;
            const bool early = CallMethod(Object, MethodIndex("BetaCdf"), {0.5, 2, 2, 0, 1}, &value) == S_OK &&
                               std::abs(value - 0.5) < 1e-15;
            std::_Exit(refused && early ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
