/*
 * Tests the beta family: Beta on an interval [min, max] with two shapes, Pert through Beta shapes,
 * Pearson 6, F and Student t. Distribution functions, densities, quantiles and statistics are
 * compared with CSV fixture columns and checked at the support's ends, where failures must carry
 * the right TNumError code. Random draws are checked against golden sequences and, through a
 * Kolmogorov distance, against their distribution functions. Parameter checks come last.
 */
#include "numerics/families/BetaFamily.h"

#include "tests/numerics/families/DrawChecks.h"
#include "tests/common/Fixture.h"
#include "numerics/GammaBeta.h"
#include "tests/numerics/families/GammaBetaChecks.h"
#include "numerics/NumError.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr double Tolerance = 1e-12;
constexpr double IterationTolerance = 1e-10;

TEST(BetaFamily, DistributionFunctionsInBothTails)
{
    const FixtureTable table = LoadFixture("betafamily_beta.csv");
    // Adapts a five-argument function to a fixture row, passing columns 0 to 4 as x, shape 1,
    // shape 2, min and max.
    const auto kernel = [](auto f) {
        return [f](const std::vector<double>& r) { return f(r[0], r[1], r[2], r[3], r[4]); };
    };
    ExpectMatchesColumn(table, "cdf", Tolerance, kernel(CdfBeta));
    ExpectMatchesColumn(table, "surv", Tolerance, kernel(SurvBeta));
    ExpectMatchesColumn(table, "pdf", Tolerance, kernel(PdfBeta));
}

TEST(BetaFamily, DensityAtTheEnds)
{
    // At x = min the density depends on the first shape. It is 0 when that shape exceeds 1, shape
    // 2 / (max - min) when it equals 1 (3 / 4 for Beta(1, 3) on [1, 5]), and nePlusInf when it is
    // below 1. The checks at x = max mirror this with the second shape.
    EXPECT_EQ(PdfBeta(1.0, 2.0, 3.0, 1.0, 5.0), 0.0);
    EXPECT_EQ(PdfBeta(1.0, 1.0, 3.0, 1.0, 5.0), 3.0 / 4.0);
    EXPECT_EQ(CodeThrownBy([] { PdfBeta(1.0, 0.5, 3.0, 1.0, 5.0); }), nePlusInf);
    EXPECT_EQ(PdfBeta(5.0, 3.0, 2.0, 1.0, 5.0), 0.0);
    EXPECT_EQ(PdfBeta(5.0, 3.0, 1.0, 1.0, 5.0), 3.0 / 4.0);
    EXPECT_EQ(CodeThrownBy([] { PdfBeta(5.0, 3.0, 0.5, 1.0, 5.0); }), nePlusInf);
    // Outside the support, both the density and the distribution function throw neError rather
    // than returning an end value.
    EXPECT_EQ(CodeThrownBy([] { PdfBeta(0.5, 2.0, 3.0, 1.0, 5.0); }), neError);
    EXPECT_EQ(CodeThrownBy([] { CdfBeta(5.5, 2.0, 3.0, 1.0, 5.0); }), neError);
    EXPECT_EQ(CdfBeta(1.0, 2.0, 3.0, 1.0, 5.0), 0.0);
    EXPECT_EQ(SurvBeta(5.0, 2.0, 3.0, 1.0, 5.0), 0.0);
}

TEST(BetaFamily, Quantiles)
{
    ExpectMatchesColumn(
        LoadFixture("betafamily_inv.csv"), "x", IterationTolerance,
        [](const std::vector<double>& r) { return InvBeta(r[0], r[1], r[2], r[3], r[4]); });
    ExpectMatchesColumn(LoadFixture("betafamily_student.csv"), "t", IterationTolerance,
                        [](const std::vector<double>& r) { return InvStudent(r[0], r[1]); });
}

TEST(BetaFamily, QuantileEndsAndSpecialCases)
{
    // The quantile's ends are the finite interval ends, unlike InvStudent below, which throws the
    // infinity codes.
    EXPECT_EQ(InvBeta(0.0, 2.0, 3.0, 1.0, 5.0), 1.0);
    EXPECT_EQ(InvBeta(1.0, 2.0, 3.0, 1.0, 5.0), 5.0);
    EXPECT_EQ(CodeThrownBy([] { InvBeta(NaN, 2.0, 3.0, 1.0, 5.0); }), neError);
    // Uniform shapes: the quantile is linear.
    EXPECT_NEAR(InvBeta(0.3, 1.0, 1.0, 2.0, 4.0), 2.6, 1e-15);
    // The median of a symmetric t is 0 exactly, whatever the degrees of freedom.
    for (const double nu : {1.0, 2.0, 2.5, 5.0, 150.0})
        EXPECT_EQ(InvStudent(0.5, nu), 0.0) << nu;
    // With one degree of freedom the t distribution is the Cauchy distribution, whose 0.75
    // quantile is tan(π/4) = 1.
    EXPECT_DOUBLE_EQ(InvStudent(0.75, 1.0), 1.0);
    for (const double nu : {1.0, 2.0, 2.5, 7.0, 101.0})
        EXPECT_DOUBLE_EQ(InvStudent(0.1, nu), -InvStudent(0.9, nu)) << nu;
    EXPECT_EQ(CodeThrownBy([] { InvStudent(0.0, 5.0); }), neMinusInf);
    EXPECT_EQ(CodeThrownBy([] { InvStudent(1.0, 5.0); }), nePlusInf);
}

TEST(BetaFamily, Statistics)
{
    ExpectMatchesColumn(LoadFixture("betafamily_stats.csv"), "value", Tolerance,
                        [](const std::vector<double>& r) {
                            return CalcStatBeta(static_cast<int>(r[0]), r[1], r[2], r[3], r[4]);
                        });
    for (const int code : {1, 2, 4, 7})
        EXPECT_EQ(CodeThrownBy([code] { CalcStatBeta(code, 2.0, 3.0, 0.0, 1.0); }), neNotAvailable);
    // Modes where the density has no interior maximum.
    EXPECT_EQ(CodeThrownBy([] { CalcStatBeta(13, 0.5, 0.5, 0.0, 1.0); }), neUndefined);
    EXPECT_EQ(CodeThrownBy([] { CalcStatBeta(13, 1.0, 1.0, 0.0, 1.0); }), neUndefined);
    // Where the density piles up at one end, the mode is that end. A first shape below 1 with a
    // second shape of at least 1, or a first shape of 1 with a larger second shape, gives min = 2.
    // A second shape at or below 1 with a first shape above 1 gives max = 3.
    EXPECT_EQ(CalcStatBeta(13, 0.5, 1.0, 2.0, 3.0), 2.0);
    EXPECT_EQ(CalcStatBeta(13, 0.5, 2.0, 2.0, 3.0), 2.0);
    EXPECT_EQ(CalcStatBeta(13, 1.0, 2.0, 2.0, 3.0), 2.0);
    EXPECT_EQ(CalcStatBeta(13, 2.0, 1.0, 2.0, 3.0), 3.0);
    EXPECT_EQ(CalcStatBeta(13, 2.0, 0.5, 2.0, 3.0), 3.0);
}

TEST(BetaFamily, GoldenSequences)
{
    // The fixture's family code picks the generator, and q holds its parameters; an unknown code
    // records a failure and returns NaN.
    ExpectGoldenSequences("betafamily_golden.csv", [](int family, const double* q) {
        switch (family) {
        case 1:
            return RandBeta(q[0], q[1], q[2], q[3]);
        case 2:
            return RandPearson6(q[0], q[1], q[2], q[3]);
        case 3:
            return RandF(q[0], q[1]);
        case 4:
            return RandStudent(q[0]);
        default:
            ADD_FAILURE() << "family " << family;
            return NaN;
        }
    });
}

// IncBeta(ν / (ν + t²), ν/2, 1/2) is read as the two-tailed probability beyond |t|, just as the F
// case below reads IncBeta as a distribution function. Half of it is therefore the lower tail for
// negative t, and one minus that half otherwise. At t = 0 the result is 0.5.
double CdfStudent(double t, double nu)
{
    const double half = IncBeta(nu / (nu + t * t), nu / 2.0, 0.5) / 2.0;
    return t < 0.0 ? half : 1.0 - half;
}

TEST(BetaFamily, DrawsFollowTheirDistributions)
{
    // Each case pairs a draw with the distribution function it should follow. The F case uses
    // IncBeta(d1 x / (d1 x + d2), d1/2, d2/2) with d1 = 5 and d2 = 10.
    struct TCase {
        const char* name;
        std::function<double()> draw;
        std::function<double(double)> cdf;
    };
    // Pert with mode 2 on [1, 5]: shapes 1 + 4(m - a)/(b - a) and 1 + 4(b - m)/(b - a).
    const std::vector<TCase> cases = {
        {"beta", [] { return RandBeta(1.5, 2.0, -1.0, 3.0); },
         [](double x) { return CdfBeta(x, 1.5, 2.0, -1.0, 3.0); }},
        {"beta, small shapes", [] { return RandBeta(0.2, 0.4, 0.0, 1.0); },
         [](double x) { return CdfBeta(x, 0.2, 0.4, 0.0, 1.0); }},
        {"Pert", [] { return RandBeta(2.0, 4.0, 1.0, 5.0); },
         [](double x) { return CdfBeta(x, 2.0, 4.0, 1.0, 5.0); }},
        {"Pearson 6", [] { return RandPearson6(2.5, 4.0, 1.5, 0.5); },
         [](double x) {
             // The value is standardized with the third and fourth parameters, then z in [0, ∞) is
             // mapped to z / (z + 1). Under that map a Pearson 6 variable is Beta with the same
             // shapes.
             const double z = (x - 0.5) / 1.5;
             return CdfBeta(z / (z + 1.0), 2.5, 4.0, 0.0, 1.0);
         }},
        {"F", [] { return RandF(5.0, 10.0); },
         [](double x) { return IncBeta(5.0 * x / (5.0 * x + 10.0), 2.5, 5.0); }},
        {"Student", [] { return RandStudent(3.0); }, [](double x) { return CdfStudent(x, 3.0); }},
    };
    // Seeds run 2000, 2001 and so on in case order, so each sample is reproducible, and reordering
    // the cases changes them.
    std::uint32_t seed = 2000;
    for (const TCase& c : cases) {
        const std::vector<double> draws = DrawSample(seed++, c.draw);
        EXPECT_LT(KolmogorovDistance(draws, c.cdf), KolmogorovCritical(draws.size())) << c.name;
    }
}

TEST(BetaFamily, ParameterChecks)
{
    // Shapes and all three Pearson 6 parameters must be positive and finite. The next loop checks
    // only that non-finite interval ends and non-finite Pert, F and Student parameters are
    // refused.
    for (const double bad : {0.0, -1.0, NaN, Inf, -Inf}) {
        EXPECT_FALSE(CheckParamsBeta(bad, 1.0, 0.0, 1.0));
        EXPECT_FALSE(CheckParamsBeta(1.0, bad, 0.0, 1.0));
        EXPECT_FALSE(CheckParamsPearson6(bad, 1.0, 1.0));
        EXPECT_FALSE(CheckParamsPearson6(1.0, bad, 1.0));
        EXPECT_FALSE(CheckParamsPearson6(1.0, 1.0, bad));
    }
    for (const double bad : {NaN, Inf, -Inf}) {
        EXPECT_FALSE(CheckParamsBeta(1.0, 1.0, bad, 1.0));
        EXPECT_FALSE(CheckParamsBeta(1.0, 1.0, 0.0, bad));
        EXPECT_FALSE(CheckParamsPert(bad, 0.0, 1.0));
        EXPECT_FALSE(CheckParamsPert(0.5, bad, 1.0));
        EXPECT_FALSE(CheckParamsPert(0.5, 0.0, bad));
        EXPECT_FALSE(CheckParamsF(bad, 3.0));
        EXPECT_FALSE(CheckParamsF(3.0, bad));
        EXPECT_FALSE(CheckParamsStudent(bad));
    }
    EXPECT_TRUE(CheckParamsBeta(0.5, 2.0, -1.0, 1.0));
    // min must lie below max, so equal ends are refused.
    EXPECT_FALSE(CheckParamsBeta(0.5, 2.0, 1.0, 1.0));
    // The Pert mode may lie at an end, the interval may not be empty.
    EXPECT_TRUE(CheckParamsPert(0.0, 0.0, 1.0));
    EXPECT_TRUE(CheckParamsPert(1.0, 0.0, 1.0));
    EXPECT_FALSE(CheckParamsPert(1.5, 0.0, 1.0));
    EXPECT_FALSE(CheckParamsPert(0.0, 0.0, 0.0));
    EXPECT_TRUE(CheckParamsPearson6(0.5, 2.0, 3.0));
    // Degrees of freedom are floored before the test.
    EXPECT_TRUE(CheckParamsF(1.0, 1.5));
    // 0.99 floors to 0 and is refused, while 1.5 floors to 1 and passes.
    EXPECT_FALSE(CheckParamsF(1.0, 0.99));
    EXPECT_TRUE(CheckParamsStudent(1.0));
    EXPECT_FALSE(CheckParamsStudent(0.9));
}

}  // namespace
