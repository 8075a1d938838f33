/*
 * Checks the exponential, Weibull and two-phase exponential and Weibull kernels in three ways.
 * Density, distribution, survival and hazard functions, quantiles and statistics are compared with
 * CSV fixture tables through ExpectKernelMatches. Each KernelColumn pairs a lambda that reads a
 * FixtureRow with a family code and the fixture column to compare against. Ends of the support,
 * overflow and error codes are checked through ExpectSpecialCases, where Gives expects a value and
 * Throws expects a NumError code. Parameter validation is checked separately, and RandExp is
 * checked both against a golden sequence and with a Kolmogorov-Smirnov test.
 */
#include "numerics/families/ExpWeibull.h"

#include "tests/numerics/families/KernelChecks.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Tolerance passed to every fixture comparison in this file.
constexpr double ExpWeibullTolerance = 1e-12;
// Family codes carried by each KernelColumn below.
constexpr int Exp = 1, Weibull = 5, PhasedBiExp = 6, PhasedBiWeib = 7;

TEST(ExpWeibullKernels, FunctionsMatchTheReference)
{
    const FixtureTable table = LoadFixture("expweibull_functions.csv");
    const std::vector<KernelColumn> kernels = {
        {"PdfExp", Exp, "pdf", [](const FixtureRow& r) { return PdfExp(r("x"), r("a1")); }},
        {"CdfExp", Exp, "cdf", [](const FixtureRow& r) { return CdfExp(r("x"), r("a1")); }},
        {"SurvExp", Exp, "surv", [](const FixtureRow& r) { return SurvExp(r("x"), r("a1")); }},
        {"PdfWeibull", Weibull, "pdf", [](const FixtureRow& r) { return PdfWeibull(r("x"), r("a1"), r("a2")); }},
        {"CdfWeibull", Weibull, "cdf", [](const FixtureRow& r) { return CdfWeibull(r("x"), r("a1"), r("a2")); }},
        {"SurvWeibull", Weibull, "surv", [](const FixtureRow& r) { return SurvWeibull(r("x"), r("a1"), r("a2")); }},
        {"HazWeibull", Weibull, "haz", [](const FixtureRow& r) { return HazWeibull(r("x"), r("a1"), r("a2")); }},
        {"CumHazWeibull", Weibull, "cumhaz",
         [](const FixtureRow& r) { return CumHazWeibull(r("x"), r("a1"), r("a2")); }},
        {"PdfPhasedBiExp", PhasedBiExp, "pdf",
         [](const FixtureRow& r) { return PdfPhasedBiExp(r("x"), r("a1"), r("a2"), r("a3")); }},
        {"CdfPhasedBiExp", PhasedBiExp, "cdf",
         [](const FixtureRow& r) { return CdfPhasedBiExp(r("x"), r("a1"), r("a2"), r("a3")); }},
        {"SurvPhasedBiExp", PhasedBiExp, "surv",
         [](const FixtureRow& r) { return SurvPhasedBiExp(r("x"), r("a1"), r("a2"), r("a3")); }},
        {"PdfPhasedBiWeib", PhasedBiWeib, "pdf",
         [](const FixtureRow& r) { return PdfPhasedBiWeib(r("x"), r("a1"), r("a2"), r("a3"), r("a4"), r("a5")); }},
        {"CdfPhasedBiWeib", PhasedBiWeib, "cdf",
         [](const FixtureRow& r) { return CdfPhasedBiWeib(r("x"), r("a1"), r("a2"), r("a3"), r("a4"), r("a5")); }},
        {"SurvPhasedBiWeib", PhasedBiWeib, "surv",
         [](const FixtureRow& r) { return SurvPhasedBiWeib(r("x"), r("a1"), r("a2"), r("a3"), r("a4"), r("a5")); }},
    };
    for (const auto& k : kernels)
        ExpectKernelMatches(table, k, ExpWeibullTolerance);
}

TEST(ExpWeibullKernels, QuantilesMatchTheReference)
{
    const FixtureTable table = LoadFixture("expweibull_quantiles.csv");
    ExpectKernelMatches(table, {"InvExp", Exp, "x", [](const FixtureRow& r) { return InvExp(r("p"), r("a1"), r("a2")); }},
                        ExpWeibullTolerance);
    ExpectKernelMatches(
        table, {"InvWeibull", Weibull, "x", [](const FixtureRow& r) { return InvWeibull(r("p"), r("a1"), r("a2"), r("a3")); }},
        ExpWeibullTolerance);
}

TEST(ExpWeibullKernels, StatisticsMatchTheReference)
{
    const FixtureTable table = LoadFixture("expweibull_stats.csv");
    const auto code = [](const FixtureRow& r) { return static_cast<int>(r("code")); };
    // code selects the statistic. The StatisticCodes cases show 1 minimum, 2 maximum, 3 mean, 6
    // variance, 9 kurtosis, 10 median and 13 mode.
    ExpectKernelMatches(
        table, {"CalcStatExp", Exp, "value", [&](const FixtureRow& r) { return CalcStatExp(code(r), r("a1"), r("a2")); }},
        ExpWeibullTolerance);
    ExpectKernelMatches(table,
                        {"CalcStatWeibull", Weibull, "value",
                         [&](const FixtureRow& r) { return CalcStatWeibull(code(r), r("a1"), r("a2"), r("a3")); }},
                        ExpWeibullTolerance);
}

TEST(ExpWeibullKernels, EndsAndFailures)
{
    // The cases show the argument order: InvExp(p, rate, location), since p = 0 returns the
    // location 3, and PdfWeibull(x, shape, scale), since shape 1 with scale 2 gives 1/2 at 0. A
    // shape below 1 makes the density and hazard unbounded at 0, which throws. With shape 5 at x =
    // 1e200, the power overflows, and the pdf is expected to be 0 and the cdf 1. At the break of a
    // two-phase model, the expected values are first-phase values, such as 1 − e^−2.
    ExpectSpecialCases({
        Gives("InvExp at 0 is the location", [] { return InvExp(0, 2, 3); }, 3),
        Throws("InvExp at 1 is infinite", [] { return InvExp(1, 2, 3); }, nePlusInf),
        Throws("InvExp beyond 1", [] { return InvExp(1.5, 2, 3); }, neError),
        Gives("CdfExp far out is 1", [] { return CdfExp(800, 1); }, 1),
        Gives("SurvExp below the double range", [] { return SurvExp(800, 1); }, 0),
        Throws("PdfWeibull at 0 with shape below 1", [] { return PdfWeibull(0, 0.5, 1); }, neError),
        Gives("PdfWeibull at 0 with shape 1", [] { return PdfWeibull(0, 1, 2); }, 0.5),
        Gives("PdfWeibull at 0 with shape above 1", [] { return PdfWeibull(0, 2, 1); }, 0),
        Gives("PdfWeibull where the power overflows", [] { return PdfWeibull(1e200, 5, 1); }, 0),
        Throws("HazWeibull at 0 with shape below 1", [] { return HazWeibull(0, 0.5, 1); }, neError),
        Gives("HazWeibull at 0 with shape 1", [] { return HazWeibull(0, 1, 4); }, 0.25),
        Gives("CdfWeibull where the power overflows", [] { return CdfWeibull(1e200, 5, 1); }, 1),
        Throws("CdfWeibull below the location", [] { return CdfWeibull(-1, 1.5, 1); }, neError),
        Throws("InvWeibull at 1", [] { return InvWeibull(1, 2, 1, 0); }, neError),
        Gives("CdfPhasedBiExp at the break takes the first phase", [] { return CdfPhasedBiExp(2, 2, 1, 5); },
              -std::expm1(-2.0)),
        Gives("PdfPhasedBiWeib at the break takes the first phase", [] { return PdfPhasedBiWeib(1, 1, 1, 1, 3, 7); },
              std::exp(-1.0)),
    });
}

TEST(ExpWeibullKernels, StatisticCodes)
{
    // The Exp variance 1/λ² with λ = 1e-200 is 1e400, beyond the double range. A negative Weibull
    // shape gives the Frechet case: its mean with shape 2, scale 3 and location 1 is 1 + 3Γ(1/2) =
    // 1 + 3√π, its mean needs a shape above 1, its variance a shape above 2 and its kurtosis a
    // shape above 4. A Weibull shape of 0.001 puts Γ(1 + 1000) far beyond the double range, and
    // shape 1 puts the mode at the location.
    ExpectSpecialCases({
        Gives("Exp minimum", [] { return CalcStatExp(1, 2, 3); }, 3),
        Throws("Exp maximum", [] { return CalcStatExp(2, 2, 3); }, nePlusInf),
        Throws("Exp median", [] { return CalcStatExp(10, 2, 3); }, neNotAvailable),
        Throws("Exp variance overflows", [] { return CalcStatExp(6, 1e-200, 0); }, nePlusInf),
        Throws("Frechet mean of shape 0.5", [] { return CalcStatWeibull(3, -0.5, 1, 0); }, neUndefined),
        Gives("Frechet mean of shape 2", [] { return CalcStatWeibull(3, -2, 3, 1); }, 1 + 3 * std::sqrt(std::numbers::pi)),
        Throws("Frechet variance of shape 2", [] { return CalcStatWeibull(6, -2, 3, 1); }, neUndefined),
        Throws("Frechet kurtosis of shape 4", [] { return CalcStatWeibull(9, -4, 1, 0); }, neUndefined),
        Throws("Weibull shape 0", [] { return CalcStatWeibull(3, 0, 1, 0); }, neUndefined),
        Throws("Weibull mode of shape 0", [] { return CalcStatWeibull(13, 0, 1, 0); }, neUndefined),
        Gives("Weibull mode of shape 1", [] { return CalcStatWeibull(13, 1, 2, 5); }, 5),
        Throws("Weibull minimum", [] { return CalcStatWeibull(1, 2, 1, 0); }, neNotAvailable),
        Throws("Weibull mean overflows", [] { return CalcStatWeibull(3, 0.001, 1, 0); }, nePlusInf),
        Throws("Weibull kurtosis overflows", [] { return CalcStatWeibull(9, 0.001, 1, 0); }, nePlusInf),
    });
}

TEST(ExpWeibullKernels, ParameterChecks)
{
    // valid holds the check's result, evaluated when the vector is built; expected is what the
    // check must return.
    struct Check {
        const char* name;
        bool valid;
        bool expected;
    };
    // The labels show the arguments: PhasedBiExp(rate, location, second rate, break) and
    // PhasedBiWeib(shape, scale, location, second shape, second scale, break). A break equal to
    // the location is rejected. The second Weibull scale may be negative because it is derived,
    // but it may not be NaN.
    const std::vector<Check> checks = {
        {"Exp", CheckParamsExp(0.5), true},
        {"Exp rate 0", CheckParamsExp(0), false},
        {"Exp rate NaN", CheckParamsExp(NaN), false},
        {"Exp rate infinite", CheckParamsExp(Inf), false},
        {"PhasedBiExp", CheckParamsPhasedBiExp(1, 0, 2, 2), true},
        {"PhasedBiExp break at the location", CheckParamsPhasedBiExp(1, 2, 2, 2), false},
        {"PhasedBiExp second rate 0", CheckParamsPhasedBiExp(1, 0, 0, 2), false},
        {"PhasedBiExp location NaN", CheckParamsPhasedBiExp(1, NaN, 2, 2), false},
        {"PhasedBiExp break infinite", CheckParamsPhasedBiExp(1, 0, 2, Inf), false},
        {"Weibull", CheckParamsWeibull(1.5, 1), true},
        {"Weibull shape 0", CheckParamsWeibull(0, 1), false},
        {"Weibull scale negative", CheckParamsWeibull(1, -1), false},
        {"Weibull shape NaN", CheckParamsWeibull(NaN, 1), false},
        {"Weibull scale infinite", CheckParamsWeibull(1, Inf), false},
        {"PhasedBiWeib", CheckParamsPhasedBiWeib(2, 1, 0, 1.5, 1, 1), true},
        {"PhasedBiWeib second scale is derived", CheckParamsPhasedBiWeib(2, 1, 0, 1.5, -5, 1), true},
        {"PhasedBiWeib second scale NaN", CheckParamsPhasedBiWeib(2, 1, 0, 1.5, NaN, 1), false},
        {"PhasedBiWeib second shape 0", CheckParamsPhasedBiWeib(2, 1, 0, 0, 1, 1), false},
        {"PhasedBiWeib break before the location", CheckParamsPhasedBiWeib(2, 1, 1, 1.5, 1, 0.5), false},
        {"PhasedBiWeib location NaN", CheckParamsPhasedBiWeib(2, 1, NaN, 1.5, 1, 1), false},
    };
    for (const auto& c : checks)
        EXPECT_EQ(c.valid, c.expected) << c.name;
}

TEST(ExpWeibullKernels, RandExpFollowsTheGoldenSequence)
{
    // Each fixture row supplies lambda and gamma for one RandExp draw, and the draw is compared
    // with the stored value.
    ExpectGoldenSequence(
        LoadFixture("expweibull_golden.csv"), [](const FixtureRow& row) { return RandExp(row("lambda"), row("gamma")); }, ExpWeibullTolerance);
}

TEST(ExpWeibullKernels, RandExpFollowsItsDistribution)
{
    constexpr std::size_t Draws = 100000;
    constexpr double Lambda = 0.7, Gamma = 1.5;
    // A fixed seed makes the sample, and so the distance, the same on every run.
    RandomGenerator.Seed(20240611u);
    std::vector<double> draws(Draws);
    for (auto& d : draws)
        d = RandExp(Lambda, Gamma);
    // gamma shifts the variate, so the CDF of the unshifted exponential is evaluated at x − Gamma.
    // The test fails only if the distance exceeds the 0.1% critical value 1.9495/√100000 ≈ 0.0062.
    EXPECT_LT(KolmogorovDistance(draws, [](double x) { return CdfExp(x - Gamma, Lambda); }), KolmogorovCritical(Draws));
}

}  // namespace
