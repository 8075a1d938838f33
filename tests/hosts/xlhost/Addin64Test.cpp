/*
 * Provides the shared fixture for the 64-bit add-in tests. Before each test the fixture points the
 * class registry at a memory store, registers the recording server library and the automation
 * library, resets the server's state and gives it English texts and a function-list callback, and
 * resets the host application. FakeServer opens the server library once and returns its state, so
 * setup and CallsFrom read the same recorded calls. Open gives a freshly loaded and opened host.
 * TearDown closes and unloads that host before the registry store is released. ListedFunction
 * answers the server's questions about which worksheet functions exist, either from a small
 * generic table or from the automation library's family table.
 */
#include "tests/hosts/xlhost/Addin64Test.h"

#include <dlfcn.h>

#include "hosted/QuorvaneXL.h"
#include "platform/com/Registry.h"

TFakeServerState& FakeServer()
{
    // Function-local statics open the library and fetch the state on the first call only; every
    // later call returns the same object. RTLD_NOW resolves all of the library's symbols at once.
    static void* library = dlopen(QV_FAKE_SERVER_PATH, RTLD_NOW | RTLD_LOCAL);
    static auto* state = reinterpret_cast<TFakeServerStateProc>(dlsym(library, FakeServerStateName))();
    return *state;
}

void SetEnglishTexts(TFakeServerState& server)
{
    // Keys are section/name pairs; entries with %s are format strings whose placeholder is filled
    // in later.
    server.Texts = {
        {"Common/DENSITY", "Density"},
        {"Common/COUNT", "Count"},
        {"Common/X_VALUES", "%s values"},
        {"Common/ERR_SAMPLE_SIZE", "Data sample must contain at least five values."},
        {"fInputData/SPEC_SINGLE_COL", "Please specify a single-column rectangular range of cells."},
        {"fInputData/SAMPLE_DATA", "Sample data:"},
        {"fInputData/DIFF_FIELD", "The \"X\" and \"%s\" data fields must differ."},
        {"Common/INV_OPTIONS", "Invalid options."},
        {"Common/INV_INPUT_DATA", "Invalid input data."},
        {"Common/ERR_ROW_RANGES", "The row ranges must be of the same size."},
        {"Common/FUNCTIONS", "Functions"},
        {"Stats/STATS", "Statistics"},
        {"Stats/RAND_NUMS", "Random Numbers"},
        {"Common/OPTIONS", "Options"},
        {"Common/HELP", "Help"},
        {"fMain_Menu/ANALYZE_FIT", "Fit Distributions..."},
        {"fMain_Menu/TOOLS_RAND", "Random Numbers..."},
        {"fMain_Menu/OPTIONS_FITTING", "Fitting Options..."},
        {"fMain_Menu/OPTIONS_GENERAL", "General Options..."},
        {"fMain_Menu/HELP_CONTENTS", "Contents"},
        {"fMain_Menu/HELP_SUPPORT", "Support"},
        {"fMain_Menu/HELP_VISIT_SITE", "Visit Web Site"},
        {"fMain_Menu/HELP_ABOUT", "About..."},
        {"Buttons/CANCEL", "Cancel"},
        {"Buttons/HELP", "Help"},
    };
}

namespace {

// The generic set: names and arguments by code.
bool GenericFunction(int code, TFakeFunctionInfo& info)
{
    // Code numbers map to generic function names. The same numbers reappear as kinds in
    // ListedFunction, so 14 is the density and 19 the quantile in both tables.
    static const std::pair<int, const char*> names[] = {
        {21, "DistFit"},  {14, "DistPdf"}, {15, "DistCdf"}, {16, "DistSurv"},  {17, "DistHaz"},
        {18, "DistCumHaz"}, {19, "DistInv"}, {13, "DistMode"}, {3, "DistMean"}, {6, "DistVar"},
        {7, "DistStdev"}, {8, "DistSkew"}, {9, "DistKurt"}, {20, "DistRand"}};
    for (const auto& [c, name] : names)
        if (c == code) {
            info.Name = name;
            // DistFit takes a name, data and options. Codes 14 to 19 take a distribution and a
            // point, named p for the quantile (19) and x otherwise. The rest take only the
            // distribution. For example, code 19 gives DistInv with {dist, p}.
            if (code == 21)
                info.ArgNames = {"name", "data", "options"};
            else if (code >= 14 && code <= 19)
                info.ArgNames = {"dist", code == 19 ? "p" : "x"};
            else
                info.ArgNames = {"dist"};
            return true;
        }
    return false;
}

}  // namespace

// Index -1 asks for the generic set by code. Any other index picks a family of the automation
// library, and the code then picks a kind.
bool ListedFunction(int index, int code, TFakeFunctionInfo& info)
{
    using namespace QuorvaneXL;
    if (index == -1) {
        if (!GenericFunction(code, info))
            return false;
    } else {
        // An index outside the family table gives false. So does a code with no kind here: 16 and
        // 18, survival and cumulative hazard, have none.
        if (index < 0 || index >= FamilyCount)
            return false;
        const TFamily& family = Families[index];
        const std::pair<int, TKind> kinds[] = {{14, kPdf}, {15, kCdf}, {17, kHaz}, {19, kInv},
                                               {3, kMean}, {6, kVar},  {7, kStdev}, {20, kRand}};
        TKind kind = KindCount;
        for (const auto& [c, k] : kinds)
            if (c == code)
                kind = k;
        // Bit number kind of family.Kinds tells whether the family offers that kind.
        if (kind == KindCount || ((family.Kinds >> kind) & 1u) == 0)
            return false;
        // The name is the family code followed by the kind's name. Point kinds get a leading p
        // (quantile) or x, then one argument per family parameter, in order.
        info.Name = std::string(family.Code) + std::string(KindNames[kind]);
        if (TakesPoint(kind))
            info.ArgNames.push_back(kind == kInv ? "p" : "x");
        for (int i = 0; i < family.ParamCount; ++i)
            info.ArgNames.push_back(std::string(family.Params[static_cast<std::size_t>(i)].Name));
        // Only family functions get a help context: 1000 above the family's catalogue id.
        info.HelpContext = 1000 + family.CatalogueId;
    }
    // Shared tail for both paths. For DistInv it gives Count 2, the helps 'help dist' and 'help
    // p', and the description 'about DistInv'.
    info.Count = static_cast<int>(info.ArgNames.size());
    for (const std::string& name : info.ArgNames)
        info.ArgHelps.push_back("help " + name);
    info.Description = "about " + info.Name;
    return true;
}

bool IsValueError(const THostValue& value)
{
    // Only a #VALUE! error counts; other error codes and non-error values give false.
    return value.Type == xltypeErr && value.Err == xlerrValue;
}

THostValue CallExport(TXlHost& host, const std::string& name, const std::vector<double>& a)
{
    // A name the loaded library does not export answers #NAME? without any call.
    void* f = host.Symbol(name);
    if (f == nullptr)
        return THostValue::Error(xlerrName);
    XLOPER* result = nullptr;
    // Each count of doubles is called through a pointer with exactly that many double parameters.
    // Counts outside 1 to 7 answer #N/A without calling.
    switch (a.size()) {
    case 1: result = reinterpret_cast<XLOPER* (*)(double)>(f)(a[0]); break;
    case 2: result = reinterpret_cast<XLOPER* (*)(double, double)>(f)(a[0], a[1]); break;
    case 3: result = reinterpret_cast<XLOPER* (*)(double, double, double)>(f)(a[0], a[1], a[2]); break;
    case 4: result = reinterpret_cast<XLOPER* (*)(double, double, double, double)>(f)(a[0], a[1], a[2], a[3]); break;
    case 5:
        result = reinterpret_cast<XLOPER* (*)(double, double, double, double, double)>(f)(a[0], a[1], a[2], a[3], a[4]);
        break;
    case 6:
        result = reinterpret_cast<XLOPER* (*)(double, double, double, double, double, double)>(f)(a[0], a[1], a[2], a[3],
                                                                                                 a[4], a[5]);
        break;
    case 7:
        result = reinterpret_cast<XLOPER* (*)(double, double, double, double, double, double, double)>(f)(
            a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        break;
    default: return THostValue::Error(xlerrNA);
    }
    // The XLOPER the export returns is converted into a host value.
    return FromXLOPER(result);
}

void TAddin64Test::SetUp()
{
    // From here until TearDown, registry reads and writes go to this fixture's memory store.
    ClassRegistry::UseStore(&Store);
    RegisterClasses(true, true);
    TFakeServerState& server = FakeServer();
    // The server state lives in another library and outlives each test, so it is reset and
    // refilled before every test.
    server.Reset();
    SetEnglishTexts(server);
    server.FunctionInfo = ListedFunction;
    THostApplication::Current().Reset();
}

void TAddin64Test::TearDown()
{
    // AutoClose is sent only to a loaded add-in. The host is unloaded while the registry still
    // points at Store, a member of this fixture that is destroyed with it.
    TXlHost& host = TXlHost::Current();
    if (host.Loaded())
        host.AutoClose();
    host.Unload();
    ClassRegistry::UseStore(nullptr);
}

void TAddin64Test::RegisterClasses(bool withServer, bool withLibrary)
{
    // Both keys are deleted first, so no registration from an earlier test survives. With
    // withServer false, the add-in finds no server class at all.
    const std::string server = "CLSID\\" + GuidToString(CLSID_Quorvane) + "\\InprocServer32";
    const std::string library = "CLSID\\" + GuidToString(CLSID_CQuorvaneXL) + "\\InprocServer32";
    ClassRegistry::DeleteTree(server);
    ClassRegistry::DeleteTree(library);
    if (withServer)
        ClassRegistry::SetString(server, "", QV_FAKE_SERVER_PATH);
    if (withLibrary)
        ClassRegistry::SetString(library, "", QV_AUTOMATION_LIBRARY);
}

TXlHost& TAddin64Test::Open(int version)
{
    // Any previous add-in is closed and unloaded before the host is reset to the version, so each
    // call starts from a fresh load. Failures are reported with EXPECT, so the host is returned
    // even when loading or opening failed.
    TXlHost& host = TXlHost::Current();
    if (host.Loaded())
        host.AutoClose();
    host.Unload();
    host.Reset(version);
    EXPECT_TRUE(host.Load(QV_ADDIN64_PATH));
    EXPECT_EQ(host.AutoOpen(), 1);
    return host;
}

std::vector<std::string> TAddin64Test::CallsFrom(std::size_t from) const
{
    const std::vector<std::string>& calls = FakeServer().Calls;
    // Positions past the end give an empty list. With three recorded calls, from 1 yields the last
    // two and from 5 yields none.
    return from < calls.size() ? std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end())
                               : std::vector<std::string>();
}
