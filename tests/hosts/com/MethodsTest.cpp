// The methods of IQuorvaneXL called by place against the engine linked into this client, their
// failures, the shared generator and calls from several threads.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <thread>

#include "distributions/DistFactory.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"
#include "tests/hosts/OverflowCalls.h"
#include "tests/hosts/com/ComHost.h"

namespace {

using namespace QuorvaneXL;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// What a failing call must leave in the caller's result.
constexpr double Untouched = -12345.678;

// One valid parameter set of each family, integer parameters given with fractions.
const std::map<std::string_view, std::vector<double>> SaneParams = {
    {"Bernoulli", {0.3}},
    {"Beta", {2, 3, 0, 1}},
    {"Binomial", {10.7, 0.4}},
    {"Burr", {2, 3, 1.5, 0.5}},
    {"Cauchy", {1.5, 0.5}},
    {"ChiSqr", {4.6, 0.5}},
    {"DUniform", {1.3, 6.8}},
    {"Dagum", {2, 3, 1.5, 0.5}},
    {"Erlang", {3.5, 2, 0.5}},
    {"Error", {1.5, 2, 0.5}},
    {"ErrFunc", {1.5}},
    {"Exp", {0.5, 1}},
    {"F", {5.5, 8}},
    {"FatigueLife", {0.5, 2, 0.5}},
    {"Frechet", {3, 2, 0.5}},
    {"Gamma", {2.5, 1.5, 0.5}},
    {"GenExtreme", {0.2, 1.5, 0.5}},
    {"GenGamma", {1.5, 2, 1.2, 0.5}},
    {"GenLogistic", {0.2, 1.5, 0.5}},
    {"GenPareto", {0.2, 1.5, 0.5}},
    {"Geometric", {0.3}},
    {"GumbelMax", {1.5, 0.5}},
    {"GumbelMin", {1.5, 0.5}},
    {"Hypergeom", {5.5, 8.2, 20.9}},
    {"Hypersecant", {1.5, 0.5}},
    {"InvGaussian", {3, 2, 0.5}},
    {"JohnsonSB", {0.5, 1.5, 4, 1}},
    {"JohnsonSU", {0.5, 1.5, 2, 1}},
    {"Kumaraswamy", {2, 3, 0, 1}},
    {"Laplace", {1.5, 0.5}},
    {"Levy", {1.5, 0.5}},
    {"Logarithmic", {0.6}},
    {"Logistic", {1.5, 0.5}},
    {"LogGamma", {2, 0.5}},
    {"LogLogistic", {3, 2, 0.5}},
    {"LogPearson3", {3, 0.2, 1}},
    {"Lognormal", {0.5, 1, 0.5}},
    {"Nakagami", {1.5, 2}},
    {"NegBinomial", {3.7, 0.4}},
    {"Normal", {1.5, 0.5}},
    {"Pareto", {3, 2}},
    {"Pareto2", {3, 2}},
    {"Pearson5", {3, 2, 0.5}},
    {"Pearson6", {3, 4, 2, 0.5}},
    {"Pert", {0.3, 0, 1}},
    {"PhasedBiExp", {0.5, 0, 1.5, 2}},
    {"PhasedBiWeib", {1.5, 2, 0, 2.5, 7.7, 3}},
    {"Poisson", {4}},
    {"PowerFunc", {2, 0, 1}},
    {"Rayleigh", {1.5, 0.5}},
    {"Reciprocal", {1, 5}},
    {"Rice", {2, 1.5}},
    {"Student", {5.5}},
    {"Triangular", {0.3, 0, 1}},
    {"Uniform", {1, 3}},
    {"Wakeby", {1, 0.5, 0.2, 0.1, 0}},
    {"Weibull", {2, 1.5, 0.5}},
};

// The probability passed to quantile calls. Its quantile also gives each family a point inside its
// support.
constexpr double ProbeP = 0.4;

// The engine's answer for a method on a family's object, or nullopt where the engine throws.
std::optional<double> EngineValue(TDistBase& dist, TKind kind, double x)
{
    // Maps kinds to statistic codes. The zero entries sit under the point kinds, which the switch
    // handles before default, so only entries from kMode on are read.
    static constexpr int Codes[KindCount] = {0, 0, 0, 0, 0, 0, 0, scMode, scMean, scVar, scStdev, scSkew, scKurt};
    try {
        switch (kind) {
        case kPdf: return dist.Pdf(x);
        case kCdf: return dist.Cdf(x);
        case kSurv: return dist.Surv(x);
        case kHaz: return dist.Haz(x);
        case kCumHaz: return dist.CumHaz(x);
        // The quantile ignores x and uses ProbeP, the same p the method test passes to kInv.
        case kInv: return dist.Inv(ProbeP);
        case kRand: return dist.Rand();
        default: return dist.GetStat(Codes[kind]);
        }
    } catch (...) {
        return std::nullopt;
    }
}

std::unique_ptr<TDistBase> EngineObject(const TFamily& family)
{
    // Null when the catalogue has no object for the id, or when it refuses the sane parameters.
    auto dist = CreateDistById(family.CatalogueId);
    if (!dist || !dist->SetParams(SaneParams.at(family.Code).data()))
        return nullptr;
    return dist;
}

TEST(MethodTable, FamiliesAgreeWithTheCatalogue)
{
    for (const TFamily& family : Families) {
        // Each family's short code must be the catalogue's at its id. Its parameter count must
        // match both the engine object and the sane set.
        EXPECT_EQ(DistInfoTable[family.CatalogueId].ShortCode, family.Code);
        auto dist = CreateDistById(family.CatalogueId);
        ASSERT_NE(dist, nullptr) << family.Code;
        EXPECT_EQ(dist->ParamCount, family.ParamCount) << family.Code;
        EXPECT_EQ(static_cast<int>(SaneParams.at(family.Code).size()), family.ParamCount) << family.Code;
        // Discrete families have no hazard, cumulative hazard or quantile method.
        const bool discrete = dist->DistType == dtDiscrete;
        // The quantile bit stands for all three point methods that discrete families lack: it must
        // be clear exactly for discrete families.
        EXPECT_EQ(discrete, !(family.Kinds & KindBit(kInv))) << family.Code;
    }
}

TEST_F(TComHostTest, EveryMethodAnswersAsTheEngine)
{
    // Rand methods are skipped here because their values depend on the generator's state. The
    // seeded tests below check them.
    for (int index = 1; index < MethodCount; ++index) {
        const TMethod& method = Methods[static_cast<std::size_t>(index)];
        if (method.Kind == kRand)
            continue;
        const TFamily& family = Families[method.Family];
        const auto dist = EngineObject(family);
        ASSERT_NE(dist, nullptr) << family.Code;
        // A point inside the support.
        const double x = dist->Inv(ProbeP);
        std::vector<double> inputs = SaneParams.at(family.Code);
        // The point goes before the parameters: ProbeP for a quantile and x for the other point
        // kinds. NormalPdf, for example, gets {x, 1.5, 0.5}.
        if (TakesPoint(method.Kind))
            inputs.insert(inputs.begin(), method.Kind == kInv ? ProbeP : x);
        double result = Untouched;
        const HRESULT hr = CallMethod(Object, index, inputs, &result);
        const auto expected = EngineValue(*dist, method.Kind, x);
        const std::string name = std::string(family.Code) + std::string(KindNames[method.Kind]);
        // A NaN from the engine counts as a failure, just as a throw does. The server must then
        // answer E_INVALIDARG and leave the result as it was.
        if (expected && !std::isnan(*expected)) {
            EXPECT_EQ(hr, S_OK) << name;
            // Exact equality, not a tolerance: the server's value must be the engine's bit for
            // bit.
            EXPECT_EQ(result, *expected) << name;
        } else {
            EXPECT_EQ(hr, E_INVALIDARG) << name;
            EXPECT_EQ(result, Untouched) << name;
        }
    }
}

TEST_F(TComHostTest, EveryMethodRefusesAParameterThatIsNotANumber)
{
    // For every method, including Rand, each parameter in turn is replaced by NaN while the others
    // stay sane. A point-taking method keeps its point at 0.5, or at ProbeP for a quantile.
    for (int index = 1; index < MethodCount; ++index) {
        const TMethod& method = Methods[static_cast<std::size_t>(index)];
        const TFamily& family = Families[method.Family];
        const int first = TakesPoint(method.Kind) ? 1 : 0;
        for (int k = 0; k < family.ParamCount; ++k) {
            std::vector<double> inputs = SaneParams.at(family.Code);
            if (first)
                inputs.insert(inputs.begin(), method.Kind == kInv ? ProbeP : 0.5);
            // Adding first skips the point. For NormalCdf with k = 1 the inputs become {0.5, 1.5,
            // NaN}.
            inputs[static_cast<std::size_t>(first + k)] = NaN;
            double result = Untouched;
            EXPECT_EQ(CallMethod(Object, index, inputs, &result), E_INVALIDARG)
                << family.Code << KindNames[method.Kind] << " parameter " << k;
            EXPECT_EQ(result, Untouched);
        }
    }
}

TEST_F(TComHostTest, MethodsMeetTheirDocumentedValues)
{
    const double fail = NaN;
    const struct {
        const char* Method;
        std::vector<double> Inputs;
        double Expected;  // NaN: the call fails with E_INVALIDARG
    } rows[] = {
        // Ends of the support are in it; just outside is not.
        {"ExpPdf", {0, 2, 0}, 2},
        {"ExpCdf", {0, 2, 0}, 0},
        {"ExpSurv", {0, 2, 0}, 1},
        {"UniformPdf", {1, 0, 1}, 1},
        {"ExpPdf", {-0.001, 2, 0}, fail},
        {"UniformCdf", {1.0001, 0, 1}, fail},
        // F takes every x; below 0 the engine's density and distribution are 0.
        {"FPdf", {-1, 2, 3}, 0},
        {"FCdf", {-1, 2, 3}, 0},
        {"GenExtremePdf", {-2.0001, 0.5, 1, 0}, fail},
        // Closed-form hazards, and infinite ones at the upper end of a bounded family.
        {"ExpHaz", {3, 2, 0}, 2},
        {"ExpCumHaz", {3, 2, 0}, 6},
        {"UniformHaz", {0.5, 0, 1}, 2},
        {"UniformCumHaz", {0.5, 0, 1}, std::log(2.0)},
        {"UniformHaz", {1, 0, 1}, fail},
        {"UniformCumHaz", {1, 0, 1}, fail},
        {"BetaHaz", {1, 2, 2, 0, 1}, fail},
        {"BetaPdf", {1, 2, 2, 0, 1}, 0},
        {"BetaSurv", {1, 2, 2, 0, 1}, 0},
        {"BetaHaz", {0, 0.5, 2, 0, 1}, fail},
        {"BetaCumHaz", {0, 0.5, 2, 0, 1}, 0},
        // Discrete families take any x of their support.
        {"BernoulliPdf", {0.7, 0.3}, 0.7},
        {"BernoulliPdf", {1, 0.3}, 0.3},
        {"BernoulliCdf", {0.5, 0.3}, 0.7},
        {"BernoulliCdf", {1, 0.3}, 1},
        {"BernoulliSurv", {1, 0.3}, 0},
        {"BernoulliPdf", {1.5, 0.3}, fail},
        {"DUniformPdf", {0.5, 0, 1}, 0.5},
        {"BinomialPdf", {4.5, 4.9, 0.5}, fail},
        // The engine sums the negative binomial in closed form, however far out x lies.
        {"NegBinomialCdf", {2000000, 3, 0.5}, 1},
        {"NegBinomialSurv", {2000000, 3, 0.5}, 0},
        {"LogarithmicCdf", {2000000, 0.5}, fail},
        // Statistics.
        {"NormalMean", {2, 5}, 5},
        {"NormalMode", {2, 5}, 5},
        {"NormalVar", {2, 5}, 4},
        {"NormalStdev", {2, 5}, 2},
        {"NormalSkew", {2, 5}, 0},
        {"NormalKurt", {2, 5}, 0},
        {"NormalMean", {0, 5}, fail},
        {"ExpMean", {0.5, 1}, 3},
        {"ExpSkew", {0.5, 1}, 2},
        {"ExpKurt", {0.5, 1}, 6},
        {"UniformMean", {0, 1}, 0.5},
        {"UniformVar", {0, 1}, 1.0 / 12},
        {"UniformKurt", {0, 1}, -1.2},
        {"LaplaceKurt", {1, 0}, 3},
        {"StudentMean", {2}, 0},
        {"StudentMean", {1}, fail},
        {"StudentMean", {1.9}, fail},
        {"StudentMean", {0.5}, fail},
        {"StudentMode", {1}, 0},
        {"StudentVar", {3}, 3},
        {"StudentVar", {2}, fail},
        {"StudentStdev", {4}, std::sqrt(2.0)},
        {"StudentKurt", {5}, 6},
        {"StudentKurt", {4}, fail},
        {"ParetoMean", {2, 1}, 2},
        {"ParetoMean", {1, 1}, fail},
        {"ParetoMode", {2, 1.5}, 1.5},
        {"BetaMode", {2, 2, 0, 1}, 0.5},
        {"BetaMode", {0.5, 2, 0, 1}, 0},
        {"BetaMode", {2, 0.5, 0, 1}, 1},
        {"BetaMode", {1, 1, 0, 1}, fail},
        {"ChiSqrMean", {2.9, 0}, 2},
        {"BinomialMean", {10.7, 0.5}, 5},
        {"PoissonMean", {4}, 4},
        {"PoissonVar", {4}, 4},
        {"PoissonKurt", {4}, 0.25},
        {"CauchyMode", {2, 3}, 3},
        {"LevyMode", {3, 1}, 2},
        // Quantiles and their ends.
        {"NormalInv", {0.5, 1, 0}, 0},
        {"NormalInv", {0, 1, 0}, fail},
        {"NormalInv", {1, 1, 0}, fail},
        {"ExpInv", {0, 2, 0}, 0},
        {"ExpInv", {0, 2, 5}, 5},
        {"ExpInv", {1, 2, 0}, fail},
        {"UniformInv", {1, 0, 1}, 1},
        {"UniformInv", {0, 0, 1}, 0},
        {"BetaInv", {1, 2, 3, 10, 20}, 20},
        {"NormalInv", {-0.1, 1, 0}, fail},
        {"NormalInv", {1.1, 1, 0}, fail},
        {"BetaInv", {1.5, 2, 3, 0, 1}, fail},
        {"ChiSqrInv", {0.5, 0.5, 0}, fail},
        // Not a number, as x, p or a parameter.
        {"NormalPdf", {NaN, 1, 0}, fail},
        {"NormalCdf", {0, NaN, 0}, fail},
        {"NormalInv", {NaN, 1, 0}, fail},
        {"WeibullMean", {2, NaN, 0}, fail},
        {"ExpPdf", {1, 2, std::numeric_limits<double>::infinity()}, fail},
    };
    // Rows that expect NaN must fail and leave the result untouched. Every other row must succeed
    // within the tolerance below.
    for (const auto& row : rows) {
        double result = Untouched;
        const HRESULT hr = CallMethod(Object, MethodIndex(row.Method), row.Inputs, &result);
        if (std::isnan(row.Expected)) {
            EXPECT_EQ(hr, E_INVALIDARG) << row.Method << " " << ::testing::PrintToString(row.Inputs);
            EXPECT_EQ(result, Untouched) << row.Method;
        } else {
            EXPECT_EQ(hr, S_OK) << row.Method << " " << ::testing::PrintToString(row.Inputs);
            // The tolerance is 1e-14 times the larger of 1 and the expected value's size.
            // ExpKurt's 6 allows 6e-14, and 0.25 allows 1e-14.
            EXPECT_NEAR(result, row.Expected, 1e-14 * std::max(1.0, std::abs(row.Expected)))
                << row.Method << " " << ::testing::PrintToString(row.Inputs);
        }
    }
    // A null result pointer is refused instead of written through.
    EXPECT_EQ(CallMethod(Object, MethodIndex("NormalPdf"), {0, 1, 0}, nullptr), E_INVALIDARG);
    // The caller's helper refuses a count of inputs that is not the method's, before any call.
    double result = Untouched;
    EXPECT_EQ(CallMethod(Object, MethodIndex("NormalPdf"), {0, 1}, &result), E_INVALIDARG);
    // MethodCount is one past the last index, as the loops above show, so it names no method.
    EXPECT_EQ(CallMethod(Object, MethodCount, {0, 1, 0}, &result), E_INVALIDARG);
    EXPECT_EQ(result, Untouched);
}

TEST_F(TComHostTest, ResultsBeyondTheLargestNumberFail)
{
    // Every call in the shared list must fail with E_INVALIDARG and leave the result untouched,
    // where the engine alone would give an infinite value.
    for (const TOverflowCall& call : OverflowCalls) {
        const std::string name = OverflowName(call, false);
        double result = Untouched;
        EXPECT_EQ(CallMethod(Object, MethodIndex(name), call.Args, &result), E_INVALIDARG) << name;
        EXPECT_EQ(result, Untouched) << name;
    }
}

// The kurtosis tends to the normal's as nu grows: a huge nu gives it, not an overflow.
TEST_F(TComHostTest, StudentKurtosisOfAHugeNuIsTheNormals)
{
    // Each nu must succeed with about 6/nu to within 1e-15. For example, nu = 1e10 gives 6e-10,
    // and 1e308 gives about 6e-308, still a normal double.
    for (const double nu : {1e10, 1e154, 1e308}) {
        double result = Untouched;
        ASSERT_EQ(CallMethod(Object, MethodIndex("StudentKurt"), {nu}, &result), S_OK) << nu;
        EXPECT_NEAR(result, 6.0 / nu, 1e-15) << nu;
    }
}

// Each row is called twice, once with Inputs and once with Same, and the two results must be
// equal. Counts are floored: 2.7 becomes 2 and 4.9 becomes 4. PhasedBiWeib's value in the beta2
// place (7.7) can be swapped for −3, 100 or 0.1 with no change.
TEST_F(TComHostTest, IntegerParametersAreFlooredAndBeta2IsDerived)
{
    const struct {
        const char* Method;
        std::vector<double> Inputs, Same;
    } rows[] = {
        {"BinomialPdf", {2.7, 4, 0.5}, {2, 4, 0.5}},
        {"BinomialPdf", {2, 4.9, 0.5}, {2, 4, 0.5}},
        {"ChiSqrInv", {0.5, 2.7, 0}, {0.5, 2, 0}},
        {"PhasedBiWeibPdf", {4, 1.5, 2, 0, 2.5, 7.7, 3}, {4, 1.5, 2, 0, 2.5, -3, 3}},
        {"PhasedBiWeibCumHaz", {4, 1.5, 2, 0, 2.5, 7.7, 3}, {4, 1.5, 2, 0, 2.5, 100, 3}},
        {"PhasedBiWeibInv", {0.6, 1.5, 2, 0, 2.5, 7.7, 3}, {0.6, 1.5, 2, 0, 2.5, 0.1, 3}},
    };
    for (const auto& row : rows) {
        double value = Untouched, same = Untouched;
        ASSERT_EQ(CallMethod(Object, MethodIndex(row.Method), row.Inputs, &value), S_OK) << row.Method;
        ASSERT_EQ(CallMethod(Object, MethodIndex(row.Method), row.Same, &same), S_OK) << row.Method;
        EXPECT_EQ(value, same) << row.Method;
    }
}

TEST_F(TComHostTest, SurvivalKeepsTheUpperTail)
{
    // Each line that is not blank and does not start with # holds a method name, then its inputs,
    // then the expected value.
    std::ifstream file(QV_FIXTURE_DIR "/upper_tails.txt");
    ASSERT_TRUE(file);
    int rows = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string method;
        fields >> method;
        std::vector<double> numbers;
        for (double number = 0; fields >> number;)
            numbers.push_back(number);
        // The last number is taken off as the expected value, leaving the inputs in call order.
        const double expected = numbers.back();
        numbers.pop_back();
        double value = 0.0;
        ASSERT_EQ(CallMethod(Object, MethodIndex(method), numbers, &value), S_OK) << line;
        // The tolerance is relative: 1e-13 of the expected value.
        EXPECT_NEAR(value, expected, 1e-13 * expected) << line;
        ++rows;
    }
    // The fixture must give exactly four rows, so a lost or skipped line fails the test too.
    EXPECT_EQ(rows, 4);
}

TEST_F(TComHostTest, RandomNumbersFollowTheSeedAndTheFlooredParameters)
{
    // For each family, the server's generator and this client's RandomGenerator get the same seed,
    // 4242. Each of three server draws must then equal the engine object's next draw.
    for (const TFamily& family : Families) {
        const auto dist = EngineObject(family);
        ASSERT_NE(dist, nullptr);
        const int index = MethodIndex(std::string(family.Code) + "Rand");
        ASSERT_EQ(CallRandomize(Object, 4242), S_OK);
        RandomGenerator.Seed(4242);
        for (int draw = 0; draw < 3; ++draw) {
            double value = Untouched;
            ASSERT_EQ(CallMethod(Object, index, SaneParams.at(family.Code), &value), S_OK) << family.Code;
            EXPECT_EQ(value, dist->Rand()) << family.Code << " draw " << draw;
        }
    }
    // PhasedBiWeib's beta2 is derived whatever is passed.
    double first = 0.0, second = 1.0;
    // The two calls differ only in the beta2 place (7.7 and −1). Reseeding to 9 before each makes
    // their draws comparable.
    CallRandomize(Object, 9);
    ASSERT_EQ(CallMethod(Object, MethodIndex("PhasedBiWeibRand"), {1.5, 2, 0, 2.5, 7.7, 3}, &first), S_OK);
    CallRandomize(Object, 9);
    ASSERT_EQ(CallMethod(Object, MethodIndex("PhasedBiWeibRand"), {1.5, 2, 0, 2.5, -1, 3}, &second), S_OK);
    EXPECT_EQ(first, second);
}

TEST_F(TComHostTest, RandomizeRestartsTheSequenceAndRefusedCallsDrawNothing)
{
    const int normal = MethodIndex("NormalRand");
    const int uniform = MethodIndex("UniformRand");
    double a1 = 0, a2 = 0, b1 = 1, b2 = 1;
    ASSERT_EQ(CallRandomize(Object, 12345), S_OK);
    CallMethod(Object, normal, {1, 0}, &a1);
    CallMethod(Object, normal, {1, 0}, &a2);
    ASSERT_EQ(CallRandomize(Object, 12345), S_OK);
    CallMethod(Object, normal, {1, 0}, &b1);
    CallMethod(Object, normal, {1, 0}, &b2);
    EXPECT_EQ(a1, b1);
    EXPECT_EQ(a2, b2);
    // Two draws after one seed differ, so the matches above are not a constant.
    EXPECT_NE(a1, a2);

    // A negative seed counts by its two's complement.
    ASSERT_EQ(CallRandomize(Object, -1), S_OK);
    TMersenneTwister reference;
    reference.Seed(0xFFFFFFFFu);
    CallMethod(Object, uniform, {0, 1}, &a1);
    // A uniform(0, 1) draw is the generator's next 32-bit word times 2^-32; a word of 2^31 gives
    // 0.5.
    EXPECT_EQ(a1, reference.NextUInt32() * 0x1p-32);

    ASSERT_EQ(CallRandomize(Object, 7), S_OK);
    double refused = Untouched;
    // Beta with a first parameter of 0 is refused. The next uniform draw must still be the first
    // of seed 7, which shows the refused call used up no output.
    EXPECT_EQ(CallMethod(Object, MethodIndex("BetaRand"), {0, 1, 0, 1}, &refused), E_INVALIDARG);
    EXPECT_EQ(refused, Untouched);
    reference.Seed(7);
    CallMethod(Object, uniform, {0, 1}, &a1);
    EXPECT_EQ(a1, reference.NextUInt32() * 0x1p-32);

    // Over 200 rounds, the uniform draw must stay in [0, 1), and DUniform on {0, 1} must give only
    // 0 or 1.
    for (int i = 0; i < 200; ++i) {
        CallMethod(Object, uniform, {0, 1}, &a1);
        CallMethod(Object, MethodIndex("DUniformRand"), {0, 1}, &b1);
        EXPECT_TRUE(a1 >= 0 && a1 < 1);
        EXPECT_TRUE(b1 == 0 || b1 == 1);
    }
}

// The library's first draw: the check runs in a fresh process of this client.
TEST_F(TComHostTest, FirstDrawFollowsSeed5489)
{
    // The threadsafe style runs the statement in a fresh run of this test, so no Randomize made
    // earlier in this process reaches the child's generator. std::_Exit carries the verdict out as
    // the exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TMersenneTwister reference;
            reference.Seed(5489);
            double value = 0.0;
            const bool same = CallMethod(Object, MethodIndex("UniformRand"), {0, 1}, &value) == S_OK &&
                              value == reference.NextUInt32() * 0x1p-32;
            std::_Exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TComHostTest, EightThreadsCallAtOnce)
{
    // 8 threads of 400 rounds each make 3200 uniform draws in all.
    constexpr int Threads = 8;
    constexpr int Rounds = 400;
    // Values that do not depend on the generator, computed alone first.
    const std::vector<std::pair<int, std::vector<double>>> calls = {
        {MethodIndex("GammaCdf"), {3, 2.5, 1.5, 0.5}},  {MethodIndex("NegBinomialCdf"), {12, 3.7, 0.4}},
        {MethodIndex("StudentInv"), {0.9, 5.5}},        {MethodIndex("WeibullKurt"), {2, 1.5, 0.5}},
        {MethodIndex("HypergeomPdf"), {3, 5, 8, 20}},   {MethodIndex("NormalHaz"), {1, 1.5, 0.5}},
    };
    std::vector<double> alone;
    for (const auto& [index, inputs] : calls) {
        double value = 0.0;
        ASSERT_EQ(CallMethod(Object, index, inputs, &value), S_OK);
        alone.push_back(value);
    }
    // The seed is set once, before the threads start, so all 3200 draws come from one sequence.
    ASSERT_EQ(CallRandomize(Object, 2026), S_OK);
    std::vector<std::vector<double>> draws(Threads);
    std::vector<int> mismatches(Threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            // Odd threads make an object of their own and even ones share the fixture's, so calls
            // meet both on one object and across objects.
            IQuorvaneXL* object = t % 2 ? CreateObject() : Object;
            for (int round = 0; round < Rounds; ++round) {
                // Threads start at different calls: thread t in round r makes call (r + t) mod 6.
                const std::size_t k = static_cast<std::size_t>(round + t) % calls.size();
                double value = 0.0;
                // A failed call or any difference from the value computed alone counts as a
                // mismatch for that thread.
                if (CallMethod(object, calls[k].first, calls[k].second, &value) != S_OK || value != alone[k])
                    ++mismatches[static_cast<std::size_t>(t)];
                double u = 0.0;
                CallMethod(object, MethodIndex("UniformRand"), {0, 1}, &u);
                draws[static_cast<std::size_t>(t)].push_back(u);
            }
            if (object != Object)
                object->Release();
        });
    }
    for (auto& worker : workers)
        worker.join();
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
    // Every output of the generator went to exactly one draw.
    std::vector<double> all, expected;
    for (const auto& list : draws)
        all.insert(all.end(), list.begin(), list.end());
    TMersenneTwister reference;
    reference.Seed(2026);
    for (std::size_t i = 0; i < all.size(); ++i)
        expected.push_back(reference.NextUInt32() * 0x1p-32);
    // Sorting both lists removes the interleaving, which depends on thread timing. Equal lists
    // then mean no output was lost or handed out twice.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

}  // namespace
