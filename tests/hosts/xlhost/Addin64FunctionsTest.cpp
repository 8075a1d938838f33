// The 517 per-distribution worksheet functions: their order, the method each one calls, their
// answers against reference values, and calls from several threads.
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "addin64/PerDistTable.h"
#include "hosted/QuorvaneXL.h"
#include "platform/com/Activation.h"
#include "tests/hosts/OverflowCalls.h"
#include "tests/hosts/xlhost/Addin64Test.h"

namespace {

using TFunctionsTest = TAddin64Test;

// One expected worksheet export: its exported name, the server method it maps to, its ordinal and
// how many arguments it takes.
struct TExpectedExport {
    std::string Name;
    std::string Method;
    int Ordinal;
    int Arguments;
};

// The exports in ordinal order, from the documented table of families and the kinds of each set.
std::vector<TExpectedExport> DocumentedExports()
{
    // The order within each list matters: a kind's position is added to the family's first
    // ordinal.
    const std::vector<std::string> ten = {"Pdf", "Cdf", "Surv", "Haz", "CHaz", "Inv", "Rand", "Mean", "Var", "Stdev"};
    const std::vector<std::string> seven = {"Pdf", "Cdf", "Surv", "Haz", "CHaz", "Inv", "Rand"};
    const std::vector<std::string> discrete = {"Pdf", "Cdf", "Mean", "Var", "Stdev", "Rand"};
    // Each non-comment fixture line holds a family name, its first ordinal, its set name and its
    // parameter count. Blank lines and lines starting with '#' are skipped.
    std::ifstream in(std::string(QV_FIXTURE_DIR) + "/addin64/exports.txt");
    std::vector<TExpectedExport> exports;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string family, set;
        int first = 0, params = 0;
        fields >> family >> first >> set >> params;
        // Families must be contiguous from ordinal 30. A first family at 30 with the ten-kind set
        // leaves 40 for the next, and 517 exports end at 30 + 516 = 546.
        EXPECT_EQ(first, 30 + static_cast<int>(exports.size())) << family;
        // Any set name other than "ten" or "seven" is treated as the discrete set.
        const auto& kinds = set == "ten" ? ten : set == "seven" ? seven : discrete;
        for (const std::string& kind : kinds) {
            // Point kinds take the x value on top of the family's parameters. With 2 parameters,
            // Pdf takes 3 arguments and Mean takes 2.
            const bool point = kind != "Rand" && kind != "Mean" && kind != "Var" && kind != "Stdev";
            // The method name equals the export name except that CHaz maps to CumHaz. The
            // range-for binds references into kinds, so the pointer difference is the kind's index
            // in the list.
            exports.push_back({family + kind, family + (kind == "CHaz" ? "CumHaz" : kind),
                               first + static_cast<int>(&kind - kinds.data()), params + (point ? 1 : 0)});
        }
    }
    return exports;
}

// Activates the library class out of process. Any result other than S_OK yields nullptr, and a
// non-null object must be released by the caller.
IQuorvaneXL* CreateLibraryObject()
{
    void* object = nullptr;
    if (CoCreateInstance(CLSID_CQuorvaneXL, nullptr, CLSCTX_LOCAL_SERVER, IID_IQuorvaneXL, &object) != S_OK)
        return nullptr;
    return static_cast<IQuorvaneXL*>(object);
}

// Picks the overload by argument count, writing the method's answer to res. Counts outside 1 to 7
// return E_NOTIMPL without calling anything.
HRESULT CallMethod(IQuorvaneXL* object, int index, const std::vector<double>& a, double* res)
{
    switch (a.size()) {
    case 1: return CallQuorvaneXL(object, index, a[0], res);
    case 2: return CallQuorvaneXL(object, index, a[0], a[1], res);
    case 3: return CallQuorvaneXL(object, index, a[0], a[1], a[2], res);
    case 4: return CallQuorvaneXL(object, index, a[0], a[1], a[2], a[3], res);
    case 5: return CallQuorvaneXL(object, index, a[0], a[1], a[2], a[3], a[4], res);
    case 6: return CallQuorvaneXL(object, index, a[0], a[1], a[2], a[3], a[4], a[5], res);
    case 7: return CallQuorvaneXL(object, index, a[0], a[1], a[2], a[3], a[4], a[5], a[6], res);
    default: return E_NOTIMPL;
    }
}

TEST_F(TFunctionsTest, ExportsFollowTheDocumentedOrder)
{
    TXlHost& host = Open();
    const std::vector<TExpectedExport> expected = DocumentedExports();
    // PerDistExportRows is checked position by position against the fixture, so its order must
    // match ordinal order exactly.
    ASSERT_EQ(expected.size(), 517u);
    EXPECT_EQ(expected.back().Ordinal, 546);
    ASSERT_EQ(QuorvaneXL64::PerDistExportCount, 517);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QuorvaneXL64::TPerDistExport& row = QuorvaneXL64::PerDistExportRows[i];
        EXPECT_EQ(row.Name, expected[i].Name) << "ordinal " << expected[i].Ordinal;
        EXPECT_EQ(row.Method, QuorvaneXL::MethodIndex(expected[i].Method)) << expected[i].Name;
        EXPECT_EQ(row.Arguments, expected[i].Arguments) << expected[i].Name;
        // Each expected name must also resolve to an exported symbol of the loaded add-in.
        EXPECT_NE(host.Symbol(expected[i].Name), nullptr) << expected[i].Name;
    }
}

TEST_F(TFunctionsTest, EveryExportAnswersAsItsMethod)
{
    TXlHost& host = Open();
    IQuorvaneXL* object = CreateLibraryObject();
    ASSERT_NE(object, nullptr);
    int numbers = 0;
    for (const TExpectedExport& e : DocumentedExports()) {
        // Rand kinds are skipped because two separate draws would not agree.
        if (e.Name.ends_with("Rand"))
            continue;
        // A point inside most supports, then parameters that many families accept.
        const std::vector<double> pool = {0.4, 2.0, 3.0, 0.1, 5.0, 0.2, 1.5};
        // The first Arguments values of the pool are used, so a three-argument Pdf gets x = 0.4
        // with parameters 2.0 and 3.0. No export takes more than the pool's seven values.
        const std::vector<double> args(pool.begin(), pool.begin() + e.Arguments);
        double expected = 0.0;
        // The same arguments go both to the method directly and to the export, so a success must
        // match exactly, not just within a tolerance.
        const HRESULT hr = CallMethod(object, QuorvaneXL::MethodIndex(e.Method), args, &expected);
        const THostValue answer = CallExport(host, e.Name, args);
        if (hr == S_OK) {
            ++numbers;
            ASSERT_EQ(answer.Type, xltypeNum) << e.Name;
            EXPECT_EQ(answer.Num, expected) << e.Name;
        } else {
            EXPECT_TRUE(IsValueError(answer)) << e.Name;
        }
    }
    // Requiring over 200 numeric answers keeps the test from passing if the pool's values were
    // refused almost everywhere.
    EXPECT_GT(numbers, 200);
    object->Release();
}

TEST_F(TFunctionsTest, RegisteredFunctionsMatchReferenceValues)
{
    TXlHost& host = Open();
    // Each line holds a function name, its arguments and, as the last number, the expected result.
    std::ifstream in(std::string(QV_FIXTURE_DIR) + "/addin64/values.txt");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        std::vector<double> numbers;
        for (double value; fields >> value;)
            numbers.push_back(value);
        const double expected = numbers.back();
        numbers.pop_back();
        std::vector<THostValue> args;
        for (double value : numbers)
            args.push_back(THostValue::Number(value));
        // Survival and cumulative hazard functions are not registered: called as exports.
        const THostValue answer = host.FindRegistration(name) != nullptr ? host.Call(name, args)
                                                                         : CallExport(host, name, numbers);
        ASSERT_EQ(answer.Type, xltypeNum) << name;
        // The tolerance is relative, but at least 1e-12 absolute. An expected 250 allows 2.5e-10,
        // while an expected 0.01 still allows 1e-12.
        EXPECT_NEAR(answer.Num, expected, 1e-12 * std::max(1.0, std::abs(expected))) << name;
        ++rows;
    }
    // The fixture holds ten rows, so a short or unreadable file fails here.
    EXPECT_EQ(rows, 10);
}

TEST_F(TFunctionsTest, LeftOutArgumentsArriveAsZeroAndRandDrawsAnew)
{
    TXlHost& host = Open();
    // The automation default b = 1 does not apply: b arrives as 0, which the method refuses.
    EXPECT_TRUE(IsValueError(host.Call("BetaPdf", {THostValue::Number(0.3), THostValue::Number(2), THostValue::Number(3)})));
    // ErlangPdf given three arguments must equal the same call with an explicit trailing 0.
    const THostValue left = host.Call("ErlangPdf", {THostValue::Number(2.5), THostValue::Number(3), THostValue::Number(1.5)});
    const THostValue zero = host.Call(
        "ErlangPdf", {THostValue::Number(2.5), THostValue::Number(3), THostValue::Number(1.5), THostValue::Number(0)});
    ASSERT_EQ(left.Type, xltypeNum);
    EXPECT_EQ(left.Num, zero.Num);

    const std::vector<THostValue> params = {THostValue::Number(1), THostValue::Number(0)};
    // Identical parameters on two calls must still give different numbers, so each call draws
    // anew.
    const THostValue first = host.Call("NormalRand", params);
    const THostValue second = host.Call("NormalRand", params);
    ASSERT_EQ(first.Type, xltypeNum);
    ASSERT_EQ(second.Type, xltypeNum);
    EXPECT_NE(first.Num, second.Num);
    // A failure leaves #VALUE!, the next success on the thread a number again.
    EXPECT_TRUE(IsValueError(host.Call("NormalCdf", {THostValue::Number(0), THostValue::Number(-1)})));
    EXPECT_EQ(host.Call("NormalCdf", {THostValue::Number(0), THostValue::Number(1)}).Num, 0.5);
}

TEST_F(TFunctionsTest, ResultsBeyondTheLargestNumberGiveValueErrors)
{
    TXlHost& host = Open();
    // Only overflow cases whose kind the sheet exports are run, each through its export name.
    for (const TOverflowCall& call : OverflowCalls) {
        if (!SheetExportsKind(call.Code))
            continue;
        const std::string name = OverflowName(call, true);
        EXPECT_TRUE(IsValueError(CallExport(host, name, call.Args))) << name;
    }
}

TEST_F(TFunctionsTest, WithoutTheLibraryObjectEveryExportAnswersValueError)
{
    // With this class registration the library object is absent. Every export must then answer
    // #VALUE!, even for the right number of arguments, all 1.0.
    RegisterClasses(true, false);
    TXlHost& host = Open();
    for (const TExpectedExport& e : DocumentedExports())
        EXPECT_TRUE(IsValueError(CallExport(host, e.Name, std::vector<double>(static_cast<std::size_t>(e.Arguments), 1.0))))
            << e.Name;
}

TEST_F(TFunctionsTest, EightThreadsEachGetTheirOwnAnswers)
{
    TXlHost& host = Open();
    constexpr int Threads = 8;
    constexpr int Calls = 2000;
    std::vector<double> expected(Calls);
    for (int i = 0; i < Calls; ++i)
        expected[static_cast<std::size_t>(i)] = CallExport(host, "NormalCdf", {i * 0.001 - 1.0, 1.0, 0.0}).Num;
    // The export is called directly as a function of three doubles that returns the add-in's
    // XLOPER record.
    auto* cdf = reinterpret_cast<XLOPER* (*)(double, double, double)>(host.Symbol("NormalCdf"));
    auto* pdf = reinterpret_cast<XLOPER* (*)(double, double, double)>(host.Symbol("NormalPdf"));
    ASSERT_NE(cdf, nullptr);
    // Each thread writes only its own slot, so the vectors need no locking.
    std::vector<int> mismatches(Threads, 0);
    std::vector<const XLOPER*> records(Threads, nullptr);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < Calls; ++i) {
                // Failures and successes interleave on each thread's own record.
                const XLOPER* bad = pdf(0.0, -1.0, 0.0);
                if (bad->xltype != xltypeErr || bad->val.err != xlerrValue)
                    ++mismatches[static_cast<std::size_t>(t)];
                const XLOPER* result = cdf(i * 0.001 - 1.0, 1.0, 0.0);
                // Each thread keeps its last result pointer. Eight distinct pointers afterwards
                // show that every thread got its own record.
                records[static_cast<std::size_t>(t)] = result;
                if (result->xltype != xltypeNum || result->val.num != expected[static_cast<std::size_t>(i)])
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(mismatches, std::vector<int>(Threads, 0));
    EXPECT_EQ(std::set<const XLOPER*>(records.begin(), records.end()).size(), static_cast<std::size_t>(Threads));
}

}  // namespace
