#include "tests/common/Fixture.h"
#include "numerics/GammaBeta.h"
#include "numerics/GammaInternal.h"
#include "numerics/GammaKernels.h"
#include "numerics/NumError.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Relative accuracy everywhere, except that a result near zero by cancellation need only be
// this close in absolute terms.
constexpr double GammaTolerance = 1e-13;
constexpr double AbsoluteTolerance = 1e-15;

::testing::AssertionResult Matches(double value, double reference, double absolute = 0.0)
{
    if (RelativeError(value, reference) <= GammaTolerance || std::fabs(value - reference) <= absolute)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << value << ", reference " << reference;
}

void ExpectFails(const std::function<double()>& call, const std::string& what)
{
    try {
        call();
        ADD_FAILURE() << what << " should throw neError";
    } catch (int code) {
        EXPECT_EQ(code, neError) << what;
    }
}

// x from 1e-300 to 1e300, through the zeros of ln Gamma at 1 and 2 and of digamma near 1.46,
// and past the overflow of Gamma at 171.62 (reference inf: GammaFn answers 0 there).
TEST(GammaFunctions, MatchReference)
{
    const FixtureTable table = LoadFixture("gamma.csv");
    const auto cx = table.Column("x"), cGamma = table.Column("gamma");
    const auto cLn = table.Column("lngamma"), cPsi = table.Column("digamma");
    for (const auto& row : table.rows) {
        const double x = row[cx];
        const std::string where = "x=" + std::to_string(x);
        if (std::isinf(row[cGamma]))
            EXPECT_EQ(GammaFn(x), 0.0) << where;
        else
            EXPECT_TRUE(Matches(GammaFn(x), row[cGamma])) << "GammaFn " << where;
        EXPECT_TRUE(Matches(LnGamma(x), row[cLn], AbsoluteTolerance)) << "LnGamma " << where;
        EXPECT_TRUE(Matches(Psi(x), row[cPsi])) << "Psi " << where;
    }
}

TEST(GammaFunctions, LnBetaMatchesReference)
{
    const FixtureTable table = LoadFixture("lnbeta.csv");
    const auto ca = table.Column("a"), cb = table.Column("b"), cv = table.Column("lnbeta");
    for (const auto& row : table.rows) {
        const std::string where = "a=" + std::to_string(row[ca]) + " b=" + std::to_string(row[cb]);
        EXPECT_TRUE(Matches(LnBeta(row[ca], row[cb]), row[cv], AbsoluteTolerance)) << where;
        EXPECT_TRUE(Matches(LnBeta(row[cb], row[ca]), row[cv], AbsoluteTolerance)) << where;
    }
}

TEST(GammaFunctions, ExactValuesAndInBandZero)
{
    EXPECT_DOUBLE_EQ(GammaFn(0.5), std::sqrt(std::numbers::pi));
    EXPECT_EQ(GammaFn(5), 24.0);
    EXPECT_DOUBLE_EQ(GammaFn(-0.5), -2.0 * std::sqrt(std::numbers::pi));
    EXPECT_EQ(LnGamma(1), 0.0);
    EXPECT_EQ(LnGamma(2), 0.0);
    EXPECT_TRUE(Matches(Psi(1), -0.5772156649015329));
    EXPECT_TRUE(Matches(Psi(-0.5), 0.03648997397857652));  // 2 - Euler's gamma - 2 ln 2
    // Where Gamma or digamma cannot be computed the answer is 0, never a throw.
    for (const double x : {0.0, 1000.0, -1000.0, 171.7, 999.5, -3.0, 1e-320, NaN, Inf})
        EXPECT_EQ(GammaFn(x), 0.0) << x;
    for (const double x : {0.0, -1.0, -7.0, -1e17, NaN, Inf, 1e-320})
        EXPECT_EQ(Psi(x), 0.0) << x;
}

TEST(GammaFunctions, LogarithmsFailOutsideTheirDomain)
{
    for (const double x : {0.0, -1.0, -0.5, NaN, Inf, 1e307})
        ExpectFails([x] { return LnGamma(x); }, "LnGamma(" + std::to_string(x) + ")");
    ExpectFails([] { return LnBeta(0, 1); }, "LnBeta(0, 1)");
    ExpectFails([] { return LnBeta(2, -1); }, "LnBeta(2, -1)");
    ExpectFails([] { return LnBeta(NaN, 1); }, "LnBeta(NaN, 1)");
}

// The kernels the incomplete beta ratio builds on, each at the edges of its pieces.
TEST(GammaKernels, MatchReference)
{
    const FixtureTable table = LoadFixture("gamma_kernels.csv");
    const auto ck = table.Column("kernel"), cu = table.Column("u"), cv = table.Column("v");
    const auto cValue = table.Column("value");
    for (const auto& row : table.rows) {
        const double u = row[cu], v = row[cv];
        double p = 0.0;
        double q = 0.0;
        double value = NaN;
        switch (static_cast<int>(row[ck])) {
        case 1: value = Gam1(u); break;
        case 2: value = GamLn1(u); break;
        case 3: value = AlgDiv(u, v); break;
        case 4: value = BCorr(u, v); break;
        case 5: value = GSumLn(u, v); break;
        case 6: value = RLog1(u); break;
        case 7: value = RLog(u); break;
        case 8: value = Erf(u); break;
        case 9: value = ErfC1(0, u); break;
        case 10: value = ErfC1(1, u); break;
        case 11: value = RComp(u, v); break;
        case 12: value = ESum(static_cast<int>(u), v); break;
        case 13: Grat1(u, v, RComp(u, v), &p, &q); value = p; break;
        case 14: Grat1(u, v, RComp(u, v), &p, &q); value = q; break;
        default: FAIL() << "unknown kernel " << row[ck];
        }
        EXPECT_TRUE(Matches(value, row[cValue]))
            << "kernel " << row[ck] << " u=" << u << " v=" << v;
    }
}

// e^x in two words: e^x e^-x is 1 to 1e-30 across the range, the high word is the library's
// exponential to within its rounding (also where that is subnormal), and the range's ends are kept.
TEST(GammaKernels, ExponentialInTwoWordsKeepsThirtyDigits)
{
    using namespace GammaDetail;
    for (const double x : {-740.0, -700.5, -650.0, -300.25, -20.5, -1.0, -1e-10, 0.0, 0.34657359, 1.0, 12.75,
                           400.5, 650.0, 709.5}) {
        const ScaledDoubleDouble up = ExpInTwoWords(x);
        const ScaledDoubleDouble down = ExpInTwoWords(-x);
        EXPECT_EQ(up.exponent + down.exponent, 0) << x;
        const DoubleDouble product = Multiply(up.mantissa, down.mantissa);
        EXPECT_LT(std::fabs((product.hi - 1.0) + product.lo), 1e-30) << x;
        const double value = std::ldexp(up.mantissa.hi, up.exponent);
        EXPECT_LE(std::fabs(value - std::exp(x)), 2.3e-16 * std::exp(x) + DBL_TRUE_MIN) << x;
    }
    EXPECT_THROW(ExpInTwoWords(ExpTwoWordsRange * 1.01), TNumError);
    EXPECT_THROW(ExpInTwoWords(NaN), TNumError);
}

TEST(GammaKernels, MachineConstants)
{
    const int integers[] = {2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(IpmPar(i), integers[i - 1]) << i;
    EXPECT_EQ(SpmPar(1), std::numeric_limits<double>::epsilon());
    EXPECT_EQ(SpmPar(2), std::numeric_limits<double>::min());
    EXPECT_EQ(SpmPar(3), std::numeric_limits<double>::max());
    EXPECT_DOUBLE_EQ(ExpArg(0), 0.99999 * 1024 * std::numbers::ln2);
    EXPECT_DOUBLE_EQ(ExpArg(1), 0.99999 * -1022 * std::numbers::ln2);
    EXPECT_GT(std::exp(ExpArg(1)), SpmPar(2));
}

TEST(GammaKernels, RLog1BlockRoundsAsRLog1)
{
    // Both ends of the series range and beyond, in a count that leaves a partial group of lanes.
    std::vector<double> x;
    for (double v : {-0.9999, -0.5, -0.39, -0.3899999999, -1e-300, 0.0, 1e-12, 0.25, 0.57, 0.5700000001, 3.0,
                     1e300})
        x.push_back(v);
    for (int i = 0; i < 37; ++i)
        x.push_back(-0.45 + 1.1 * i / 36.0);
    std::vector<double> out(x.size());
    RLog1Block(x.data(), out.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(out[i], RLog1(x[i])) << "x = " << x[i];

    for (const double bad : {-1.0, NaN, Inf}) {
        std::vector<double> withBad = x;
        withBad[5] = bad;
        ExpectFails([&] {
            RLog1Block(withBad.data(), out.data(), withBad.size());
            return 0.0;
        }, "RLog1Block with " + std::to_string(bad));
    }
}

TEST(GammaKernels, FailOutsideTheirRange)
{
    const std::pair<std::string, std::function<double()>> calls[] = {
        {"IpmPar(11)", [] { return IpmPar(11); }},
        {"SpmPar(0)", [] { return SpmPar(0); }},
        {"Gam1(1.6)", [] { return Gam1(1.6); }},
        {"GamLn1(-0.6)", [] { return GamLn1(-0.6); }},
        {"AlgDiv(1, 7.9)", [] { return AlgDiv(1, 7.9); }},
        {"BCorr(7, 9)", [] { return BCorr(7, 9); }},
        {"GSumLn(0.9, 1)", [] { return GSumLn(0.9, 1); }},
        {"AlnRel(-1)", [] { return AlnRel(-1); }},
        {"RLog1(-1)", [] { return RLog1(-1); }},
        {"RLog(0)", [] { return RLog(0); }},
        {"RExp(710)", [] { return RExp(710); }},
        {"ESum(700, 10)", [] { return ESum(700, 10); }},
        {"ErfC1(1, -27)", [] { return ErfC1(1, -27); }},
        {"RComp(0, 1)", [] { return RComp(0, 1); }},
        {"Grat1(1.5, 1)", [] {
             double p = 0, q = 0;
             Grat1(1.5, 1, 0.1, &p, &q);
             return p;
         }},
    };
    for (const auto& [what, call] : calls)
        ExpectFails(call, what);
}

}  // namespace
