/*
 * Tests the normal-based family kernels: quantiles of the error-function and Lévy families against
 * a reference table, the normal's statistic codes, parameter checks, golden draw sequences and the
 * distributions of drawn variates. The variate tests draw a sample with DrawSample and compare it
 * either with a closed-form distribution function through the Kolmogorov-Smirnov distance or, for
 * stable laws without one, with the characteristic function. Each sample gets its own seed, so one
 * case's draws do not depend on the cases run before it.
 */
#include "numerics/families/NormalBased.h"

#include "tests/numerics/families/DrawChecks.h"
#include "tests/common/Fixture.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace {

// Standard normal distribution function through erfc, which keeps its precision in the lower tail,
// where 1 + erf(z / sqrt 2) would cancel.
double StdNormalCdf(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

TEST(NormalBased, QuantilesMatchReference)
{
    const FixtureTable table = LoadFixture("normalbased_quantiles.csv");
    ASSERT_FALSE(table.rows.empty());
    for (const std::vector<double>& row : table.rows) {
        // Columns by position: 0 is the family (1 for the error function, any other value for
        // Lévy), 1 the probability, 2 and 3 the parameters, 4 the reference quantile; the
        // error-function kernel reads only column 2.
        const double p = row[1], a = row[2], b = row[3];
        const double x = row[0] == 1.0 ? InvErrFunc(p, a) : InvLevy(p, a, b);
        EXPECT_LE(RelativeError(x, row[4]), 1e-12)
            << "family " << row[0] << ", p " << p << ", " << a << ", " << b;
    }
    // The Lévy quantile has no finite value at p = 1, and the kernel must throw a TNumError there.
    EXPECT_THROW(InvLevy(1.0, 1.0, 0.0), TNumError);
}

TEST(NormalBased, CalcStatNormal)
{
    // The first argument acts as sigma and the second as mu: codes 3 and 13 (mean and mode in the
    // power-law tests' names) give mu, code 6 gives 2.0 squared, code 8 gives 0 and code 9 gives
    // 3.
    EXPECT_EQ(CalcStatNormal(3, 2.0, -1.5), -1.5);
    EXPECT_EQ(CalcStatNormal(13, 2.0, -1.5), -1.5);
    EXPECT_EQ(CalcStatNormal(6, 2.0, -1.5), 4.0);
    EXPECT_EQ(CalcStatNormal(8, 2.0, -1.5), 0.0);
    EXPECT_EQ(CalcStatNormal(9, 2.0, -1.5), 3.0);
    // Every other listed code must throw exactly neNotAvailable; the inner catch checks the code
    // and rethrows, so that EXPECT_THROW still sees a TNumError.
    for (const int code : {1, 2, 4, 7, 10, 12, 14})
        EXPECT_THROW(
            try { CalcStatNormal(code, 2.0, -1.5); } catch (TNumError e) {
                EXPECT_EQ(e, neNotAvailable);
                throw;
            },
            TNumError)
            << code;
}

TEST(NormalBased, ParameterChecks)
{
    // Zero, negative, NaN and infinite values are each rejected in every scale or shape place; the
    // Johnson checks take them in the second and third places.
    for (const double bad : {0.0, -1.0, NaN, Inf}) {
        EXPECT_FALSE(CheckParamsNormal(bad));
        EXPECT_FALSE(CheckParamsLognormal(bad));
        EXPECT_FALSE(CheckParamsErrFunc(bad));
        EXPECT_FALSE(CheckParamsLevy(bad));
        EXPECT_FALSE(CheckParamsFatigueLife(bad, 1.0));
        EXPECT_FALSE(CheckParamsFatigueLife(1.0, bad));
        EXPECT_FALSE(CheckParamsJohnsonSB(0.0, bad, 1.0));
        EXPECT_FALSE(CheckParamsJohnsonSB(0.0, 1.0, bad));
        EXPECT_FALSE(CheckParamsJohnsonSU(0.0, bad, 1.0));
        EXPECT_FALSE(CheckParamsJohnsonSU(0.0, 1.0, bad));
    }
    // 1e-300 passes, so the normal's check asks for a positive finite value and not for any size.
    EXPECT_TRUE(CheckParamsNormal(1e-300));
    EXPECT_TRUE(CheckParamsLognormal(2.0));
    EXPECT_TRUE(CheckParamsErrFunc(0.5));
    EXPECT_TRUE(CheckParamsLevy(3.0));
    EXPECT_TRUE(CheckParamsFatigueLife(0.5, 2.0));
    // The shape gamma of the Johnson families is free, but must be a number.
    EXPECT_TRUE(CheckParamsJohnsonSB(-4.0, 0.5, 2.0));
    EXPECT_TRUE(CheckParamsJohnsonSU(4.0, 0.5, 2.0));
    EXPECT_FALSE(CheckParamsJohnsonSB(NaN, 0.5, 2.0));
    EXPECT_FALSE(CheckParamsJohnsonSU(-Inf, 0.5, 2.0));
}

TEST(NormalBased, GoldenSequences)
{
    // The fixture gives a family number and its parameters q; an unknown family is reported as a
    // failure and yields NaN.
    ExpectGoldenSequences("normalbased_golden.csv", [](int family, const double* q) {
        switch (family) {
        case 1: return RandNormal(q[0], q[1]);
        case 2: return RandLognormal(q[0], q[1], q[2]);
        case 3: return RandFatigueLife(q[0], q[1], q[2]);
        case 4: return RandJohnsonSB(q[0], q[1], q[2], q[3]);
        case 5: return RandJohnsonSU(q[0], q[1], q[2], q[3]);
        case 6: return RandLevy(q[0], q[1]);
        case 7: return RandStable(q[0], q[1], q[2], q[3]);
        default: ADD_FAILURE() << "family " << family; return NaN;
        }
    });
}

// Each variate against its family's distribution function, written here in closed form.
TEST(NormalBased, VariatesFollowTheirDistributions)
{
    struct Case {
        const char* name;
        std::function<double()> draw;
        std::function<double(double)> cdf;
    };
    const double sbDelta = 0.7;
    // RandNormal takes sigma, then mu, so its distribution function standardises by (x + 3) / 2;
    // the lognormal, fatigue-life and Lévy cases shift x by their last argument, 1, before their
    // formulas.
    const Case cases[] = {
        {"Normal", [] { return RandNormal(2.0, -3.0); },
         [](double x) { return StdNormalCdf((x + 3.0) / 2.0); }},
        {"Lognormal", [] { return RandLognormal(0.8, 0.5, 1.0); },
         [](double x) { return StdNormalCdf((std::log(x - 1.0) - 0.5) / 0.8); }},
        {"FatigueLife", [] { return RandFatigueLife(0.6, 2.0, 1.0); },
         [](double x) {
             // z is x less the location 1, over the scale 2; the fatigue-life law makes (sqrt z -
             // 1 / sqrt z) / 0.6 standard normal.
             const double z = (x - 1.0) / 2.0;
             return StdNormalCdf((std::sqrt(z) - 1.0 / std::sqrt(z)) / 0.6);
         }},
        {"JohnsonSB", [=] { return RandJohnsonSB(0.4, sbDelta, 3.0, -1.0); },
         [=](double x) {
             // y maps the support [-1, 2], of lower end -1 and scale 3, onto [0, 1].
             const double y = (x + 1.0) / 3.0;
             return StdNormalCdf(0.4 + sbDelta * std::log(y / (1.0 - y)));
         }},
        {"JohnsonSU", [] { return RandJohnsonSU(-0.5, 1.2, 2.0, 4.0); },
         [](double x) { return StdNormalCdf(-0.5 + 1.2 * std::asinh((x - 4.0) / 2.0)); }},
        {"Levy", [] { return RandLevy(2.0, 1.0); },
         [](double x) { return std::erfc(std::sqrt(2.0 / (2.0 * (x - 1.0)))); }},
        {"Stable index 2", [] { return RandStable(2.0, 0.4, 1.5, -1.0); },
         [](double x) { return StdNormalCdf((x + 1.0) / (1.5 * std::sqrt(2.0))); }},
        {"Stable Cauchy", [] { return RandStable(1.0, 0.0, 0.5, 2.0); },
         [](double x) { return 0.5 + std::atan((x - 2.0) / 0.5) / std::numbers::pi; }},
    };
    // Pre-incremented, so the cases draw in order with seeds 1001, 1002 and so on.
    std::uint32_t seed = 1000;
    for (const Case& c : cases) {
        const std::vector<double> draws = DrawSample(++seed, c.draw);
        EXPECT_LT(KolmogorovDistance(draws, c.cdf), KolmogorovCritical(draws.size())) << c.name;
    }
}

// The stable laws without a closed distribution function are checked through their
// characteristic function exp(-|sigma t|^alpha (1 - i beta sign(t) tan(pi alpha/2)) + i mu t),
// and for alpha = 1 exp(-sigma |t| (1 + i beta (2/pi) sign(t) ln|t|) + i mu t).
TEST(NormalBased, StableVariatesHaveTheirCharacteristicFunction)
{
    struct Case {
        double alpha, beta, sigma, mu;
    };
    const double pi = std::numbers::pi;
    // The three parameter sets take seeds 3001 to 3003; alpha 1 takes the logarithmic branch, and
    // alpha 0.8 with beta 1 is fully skewed.
    std::uint32_t seed = 3000;
    for (const Case c : {Case{1.5, -0.3, 2.0, 1.0}, Case{1.0, 0.5, 1.5, -2.0},
                         Case{0.8, 1.0, 1.0, 0.5}}) {
        const std::vector<double> draws =
            DrawSample(++seed, [&] { return RandStable(c.alpha, c.beta, c.sigma, c.mu); });
        for (const double t : {-0.7, 0.2, 0.5, 1.3}) {
            // Empirical mean of exp(i t x): polar(1, t x) is cos(t x) + i sin(t x).
            std::complex<double> empirical = 0.0;
            for (const double x : draws)
                empirical += std::polar(1.0, t * x);
            empirical /= static_cast<double>(draws.size());
            const double scaled = std::pow(std::fabs(c.sigma * t), c.alpha);
            const double sign = t > 0.0 ? 1.0 : -1.0;
            // For alpha 1, tan(pi alpha / 2) is replaced by -(2 / pi) ln|t|, which turns the minus
            // of the general formula into the plus of the alpha = 1 one; comparing with the
            // literal 1.0 is exact for the listed cases.
            const double skew = c.alpha == 1.0 ? -(2.0 / pi) * std::log(std::fabs(t))
                                               : std::tan(pi * c.alpha / 2.0);
            // Real part -|sigma t|^alpha; imaginary part |sigma t|^alpha beta sign(t) skew + mu t,
            // as in the formula above the test.
            const std::complex<double> exponent(-scaled, scaled * c.beta * sign * skew + c.mu * t);
            // Each part of the empirical mean has a standard deviation below 1/sqrt(2n).
            EXPECT_LT(std::abs(empirical - std::exp(exponent)), 0.012)
                << c.alpha << " " << c.beta << " at t = " << t;
        }
    }
}

}  // namespace
