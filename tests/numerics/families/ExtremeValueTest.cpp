/*
 * Checks the generalized Pareto, logistic and Gumbel kernels against CSV fixture tables through
 * ExpectKernelMatches, then their ends, tails, statistic codes and parameter checks through
 * ExpectSpecialCases and expectation tables. The file's second part tests GumbelMaxLikelihoodFit
 * outside the anonymous namespace, in two ways: against reference fits read from two joined
 * fixtures (samples keyed by a sample number), and by showing that whole weights act as repeat
 * counts. Samples with no spread, and weights that are all zero or of the wrong length, must give
 * no fit.
 */
#include "numerics/families/ExtremeValue.h"

#include "tests/numerics/families/KernelChecks.h"
#include "numerics/NumError.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Tolerance passed to every fixture comparison in the kernel tests below.
constexpr double ExtremeValueTolerance = 1e-12;
// Family codes carried by each KernelColumn in this file.
constexpr int GumbelMax = 13, GumbelMin = 14, Logistic = 17, GenPareto = 22;

TEST(ExtremeValueKernels, FunctionsMatchTheReference)
{
    const FixtureTable table = LoadFixture("extremevalue_functions.csv");
    // Turns a four-argument kernel into a FixtureRow lambda reading x, a1, a2 and a3. The function
    // pointer is captured by value, so the returned lambda stays usable after gp returns.
    const auto gp = [](double (*kernel)(double, double, double, double)) {
        return [kernel](const FixtureRow& r) { return kernel(r("x"), r("a1"), r("a2"), r("a3")); };
    };
    // The same adapter for three-argument kernels, which take x, a1 and a2.
    const auto loc = [](double (*kernel)(double, double, double)) {
        return [kernel](const FixtureRow& r) { return kernel(r("x"), r("a1"), r("a2")); };
    };
    const std::vector<KernelColumn> kernels = {
        {"PdfGenPareto", GenPareto, "pdf", gp(PdfGenPareto)},
        {"CdfGenPareto", GenPareto, "cdf", gp(CdfGenPareto)},
        {"SurvGenPareto", GenPareto, "surv", gp(SurvGenPareto)},
        {"HazGenPareto", GenPareto, "haz", gp(HazGenPareto)},
        {"CumHazGenPareto", GenPareto, "cumhaz", gp(CumHazGenPareto)},
        {"PdfLogistic", Logistic, "pdf", loc(PdfLogistic)},
        {"CdfLogistic", Logistic, "cdf", loc(CdfLogistic)},
        {"SurvLogistic", Logistic, "surv", loc(SurvLogistic)},
        {"HazLogistic", Logistic, "haz", loc(HazLogistic)},
        {"CumHazLogistic", Logistic, "cumhaz", loc(CumHazLogistic)},
        {"PdfGumbelMax", GumbelMax, "pdf", loc(PdfGumbelMax)},
        {"CdfGumbelMax", GumbelMax, "cdf", loc(CdfGumbelMax)},
        {"SurvGumbelMax", GumbelMax, "surv", loc(SurvGumbelMax)},
    };
    for (const auto& k : kernels)
        ExpectKernelMatches(table, k, ExtremeValueTolerance);
}

TEST(ExtremeValueKernels, QuantilesMatchTheReference)
{
    const FixtureTable table = LoadFixture("extremevalue_quantiles.csv");
    // Unlike the adapter in the test above, this one feeds column p into the kernel.
    const auto loc = [](double (*kernel)(double, double, double)) {
        return [kernel](const FixtureRow& r) { return kernel(r("p"), r("a1"), r("a2")); };
    };
    const std::vector<KernelColumn> kernels = {
        {"InvGenPareto", GenPareto, "x",
         [](const FixtureRow& r) { return InvGenPareto(r("p"), r("a1"), r("a2"), r("a3")); }},
        {"InvLogistic", Logistic, "x", loc(InvLogistic)},
        {"InvGumbelMax", GumbelMax, "x", loc(InvGumbelMax)},
        {"InvGumbelMin", GumbelMin, "x", loc(InvGumbelMin)},
    };
    for (const auto& k : kernels)
        ExpectKernelMatches(table, k, ExtremeValueTolerance);
}

TEST(ExtremeValueKernels, StatisticsMatchTheReference)
{
    const FixtureTable table = LoadFixture("extremevalue_stats.csv");
    const auto code = [](const FixtureRow& r) { return static_cast<int>(r("code")); };
    // Every kernel reads the statistic code from the code column through the shared code lambda,
    // captured by reference.
    const std::vector<KernelColumn> kernels = {
        {"CalcStatGenPareto", GenPareto, "value",
         [&](const FixtureRow& r) { return CalcStatGenPareto(code(r), r("a1"), r("a2"), r("a3")); }},
        {"CalcStatLogistic", Logistic, "value",
         [&](const FixtureRow& r) { return CalcStatLogistic(code(r), r("a1"), r("a2")); }},
        {"CalcStatGumbelMax", GumbelMax, "value",
         [&](const FixtureRow& r) { return CalcStatGumbelMax(code(r), r("a1"), r("a2")); }},
    };
    for (const auto& k : kernels)
        ExpectKernelMatches(table, k, ExtremeValueTolerance);
}

// With μ = 1 and σ = 2, the support ends at 1 + 2/|k| for negative k. For k = −0.5 the end is 5.
// For k = −1 the end is 3 and the density is flat at 1/2. For k = −2 the end is 2 and the density
// there is unbounded. A point 5e-15 below the end is treated as the end. Positive or zero k leaves
// the support unbounded, so the quantile at 1 is +∞. With k = 0 the model is exponential with rate
// 1/2: at x = 3 the CDF is 1 − e^−1, and the median is 1 + 2 ln 2.
TEST(ExtremeValueKernels, GenParetoEnds)
{
    // Support [mu, mu - sigma/k] for negative shapes: mu = 1, sigma = 2 puts the end at 1 + 2/|k|.
    ExpectSpecialCases({
        Gives("InvGenPareto at 0", [] { return InvGenPareto(0, 1, 2, 0.3); }, 1),
        Gives("InvGenPareto at 1 with k = -0.5", [] { return InvGenPareto(1, 1, 2, -0.5); }, 5),
        Throws("InvGenPareto at 1 with k = 0.2", [] { return InvGenPareto(1, 1, 2, 0.2); }, nePlusInf),
        Throws("InvGenPareto at 1 with k = 0", [] { return InvGenPareto(1, 1, 2, 0); }, nePlusInf),
        Gives("PdfGenPareto at the end, k = -0.5", [] { return PdfGenPareto(5, 1, 2, -0.5); }, 0),
        Gives("PdfGenPareto at the end, k = -1", [] { return PdfGenPareto(3, 1, 2, -1); }, 0.5),
        Throws("PdfGenPareto at the end, k = -2", [] { return PdfGenPareto(2, 1, 2, -2); }, nePlusInf),
        Gives("PdfGenPareto within NumEps of the end", [] { return PdfGenPareto(5 - 5e-15, 1, 2, -0.5); }, 0),
        Gives("CdfGenPareto at the end", [] { return CdfGenPareto(5, 1, 2, -0.5); }, 1),
        Gives("SurvGenPareto at the end", [] { return SurvGenPareto(5, 1, 2, -0.5); }, 0),
        Throws("HazGenPareto at the end", [] { return HazGenPareto(5, 1, 2, -0.5); }, nePlusInf),
        Throws("CumHazGenPareto at the end", [] { return CumHazGenPareto(5, 1, 2, -0.5); }, nePlusInf),
        Throws("CdfGenPareto beyond the end", [] { return CdfGenPareto(6, 1, 2, -0.5); }, neError),
        Throws("PdfGenPareto beyond the end", [] { return PdfGenPareto(6, 1, 2, -0.5); }, neError),
        // Shape 0 is the exponential limit with rate 1/sigma.
        Gives("CdfGenPareto with shape 0", [] { return CdfGenPareto(3, 1, 2, 0); }, -std::expm1(-1.0)),
        Gives("PdfGenPareto with shape 0", [] { return PdfGenPareto(3, 1, 2, 0); }, std::exp(-1.0) / 2),
        Gives("InvGenPareto with shape 0", [] { return InvGenPareto(0.5, 1, 2, 0); }, 1 + 2 * std::log(2.0)),
    });
}

TEST(ExtremeValueKernels, TailsAndFailures)
{
    // The argument order is (x, scale, location): InvLogistic(0.5, 3, 2) returns the location 2.
    // At x = 800 with scale 1, the logistic cumulative hazard −ln S(x) is 800 to double precision,
    // while the density underflows to 0. Quantiles at p = 0 or 1 lie at ±∞ and throw neError, as
    // does p outside [0, 1].
    ExpectSpecialCases({
        Gives("CdfLogistic far right", [] { return CdfLogistic(800, 1, 0); }, 1),
        Gives("SurvLogistic far left", [] { return SurvLogistic(-800, 1, 0); }, 1),
        Gives("PdfLogistic beyond the double range", [] { return PdfLogistic(800, 1, 0); }, 0),
        Gives("CumHazLogistic far right", [] { return CumHazLogistic(800, 1, 0); }, 800),
        Gives("InvLogistic at 1/2", [] { return InvLogistic(0.5, 3, 2); }, 2),
        Throws("InvLogistic at 0", [] { return InvLogistic(0, 1, 0); }, neError),
        Throws("InvLogistic at 1", [] { return InvLogistic(1, 1, 0); }, neError),
        Gives("CdfGumbelMax far left", [] { return CdfGumbelMax(-800, 1, 0); }, 0),
        Gives("PdfGumbelMax far left", [] { return PdfGumbelMax(-800, 1, 0); }, 0),
        Throws("InvGumbelMax at 1", [] { return InvGumbelMax(1, 1, 0); }, neError),
        Throws("InvGumbelMin at 0", [] { return InvGumbelMin(0, 1, 0); }, neError),
        Throws("InvGumbelMax beyond 1", [] { return InvGumbelMax(1.5, 1, 0); }, neError),
    });
}

TEST(ExtremeValueKernels, StatisticCodes)
{
    // The codes are 1 minimum, 2 maximum, 3 mean, 6 variance, 8 skewness, 9 kurtosis, 10 median,
    // 11 coefficient of variation and 13 mode. The logistic variance π²s²/3 with s = 1e300
    // overflows. For the generalized Pareto, positive k bounds which moments exist: the mean needs
    // k < 1, the variance k < 1/2, the skewness k < 1/3 and the kurtosis k < 1/4. k = −1 gives the
    // flat density, which has no single mode.
    ExpectSpecialCases({
        Throws("Logistic minimum", [] { return CalcStatLogistic(1, 1, 0); }, neMinusInf),
        Throws("Logistic maximum", [] { return CalcStatLogistic(2, 1, 0); }, nePlusInf),
        Throws("Logistic median", [] { return CalcStatLogistic(10, 1, 0); }, neNotAvailable),
        Throws("Logistic variance overflows", [] { return CalcStatLogistic(6, 1e300, 0); }, nePlusInf),
        Throws("GumbelMax minimum", [] { return CalcStatGumbelMax(1, 1, 0); }, neMinusInf),
        Throws("GumbelMax maximum", [] { return CalcStatGumbelMax(2, 1, 0); }, nePlusInf),
        Throws("GumbelMax coefficient of variation", [] { return CalcStatGumbelMax(11, 1, 0); }, neNotAvailable),
        Throws("GenPareto maximum with k = 0", [] { return CalcStatGenPareto(2, 0, 1, 0); }, nePlusInf),
        Throws("GenPareto mean with k = 1", [] { return CalcStatGenPareto(3, 0, 1, 1); }, neUndefined),
        Throws("GenPareto variance with k = 0.5", [] { return CalcStatGenPareto(6, 0, 1, 0.5); }, neUndefined),
        Throws("GenPareto kurtosis with k = 0.3", [] { return CalcStatGenPareto(9, 0, 1, 0.3); }, neUndefined),
        Throws("GenPareto skewness with k = 1/3", [] { return CalcStatGenPareto(8, 0, 1, 1.0 / 3); }, neUndefined),
        Throws("GenPareto mode with k = -1", [] { return CalcStatGenPareto(13, 0, 1, -1); }, neUndefined),
        Throws("GenPareto median", [] { return CalcStatGenPareto(10, 0, 1, 0.1); }, neNotAvailable),
    });
}

TEST(ExtremeValueKernels, ParameterChecks)
{
    struct Check {
        const char* name;
        bool valid;
        bool expected;
    };
    // Read from the labels, Wakeby takes (alpha, beta, gamma, delta). It is accepted when both
    // alpha and gamma are zero-or-positive in the required combinations. It is rejected when all
    // four are zero, when beta is non-zero without alpha, when delta is non-zero without gamma,
    // when alpha + gamma or gamma is negative, when beta + delta is not positive, or when any
    // value is non-finite. The logistic check accepts any positive finite scale, down to 1e-300.
    const std::vector<Check> checks = {
        {"GenPareto", CheckParamsGenPareto(-2, 1), true},
        {"GenPareto scale 0", CheckParamsGenPareto(0.1, 0), false},
        {"GenPareto shape NaN", CheckParamsGenPareto(NaN, 1), false},
        {"GenPareto shape infinite", CheckParamsGenPareto(Inf, 1), false},
        {"GenExtreme", CheckParamsGenExtreme(0, 2), true},
        {"GenExtreme scale NaN", CheckParamsGenExtreme(0, NaN), false},
        {"GenExtreme shape infinite", CheckParamsGenExtreme(-Inf, 1), false},
        {"Logistic", CheckParamsLogistic(1e-300), true},
        {"Logistic scale negative", CheckParamsLogistic(-1), false},
        {"Logistic scale infinite", CheckParamsLogistic(Inf), false},
        {"GenLogistic", CheckParamsGenLogistic(-0.7, 1), true},
        {"GenLogistic shape NaN", CheckParamsGenLogistic(NaN, 1), false},
        {"GenLogistic scale 0", CheckParamsGenLogistic(0.5, 0), false},
        {"GumbelMax", CheckParamsGumbelMax(3), true},
        {"GumbelMax scale NaN", CheckParamsGumbelMax(NaN), false},
        {"GumbelMin", CheckParamsGumbelMin(3), true},
        {"GumbelMin scale 0", CheckParamsGumbelMin(0), false},
        {"Wakeby alpha alone", CheckParamsWakeby(1, 0, 0, 0), true},
        {"Wakeby general", CheckParamsWakeby(10, 5, 1, 0.5), true},
        {"Wakeby bounded above", CheckParamsWakeby(2, 1, 0.5, -0.3), true},
        {"Wakeby all zero", CheckParamsWakeby(0, 0, 0, 0), false},
        {"Wakeby beta without alpha", CheckParamsWakeby(0, 1, 1, 0), false},
        {"Wakeby delta without gamma", CheckParamsWakeby(1, 1, 0, 1), false},
        {"Wakeby alpha + gamma negative", CheckParamsWakeby(-2, 1, 1, 0), false},
        {"Wakeby gamma negative", CheckParamsWakeby(3, 1, -1, 0.5), false},
        {"Wakeby beta + delta not positive", CheckParamsWakeby(1, -1, 1, 0.5), false},
        {"Wakeby NaN", CheckParamsWakeby(1, 0, 0, NaN), false},
        {"Wakeby infinite", CheckParamsWakeby(Inf, 1, 1, 0.5), false},
    };
    for (const auto& c : checks)
        EXPECT_EQ(c.valid, c.expected) << c.name;
}

}  // namespace

// The largest-value Gumbel's maximum-likelihood fit against the profile equation solved in
// 50-digit arithmetic (make_gumbel_fit.py): a small sample, and a heavy-tailed one far from 0.
TEST(GumbelMaxLikelihoodFit, MatchesTheReferenceFits)
{
    const FixtureTable samples = LoadFixture("gumbel_fit_samples.csv");
    const FixtureTable fits = LoadFixture("gumbel_fit.csv");
    // Each reference row names a sample, and its values are collected from the samples table by
    // matching that key.
    for (const std::vector<double>& row : fits.rows) {
        const int key = static_cast<int>(row[fits.Column("sample")]);
        std::vector<double> values;
        for (const std::vector<double>& x : samples.rows)
            if (static_cast<int>(x[samples.Column("sample")]) == key)
                values.push_back(x[samples.Column("x")]);
        // Value-initialized so the fit starts from zeroed fields whether or not the call succeeds.
        TGumbelFit fit{};
        // ASSERT ends the test at the first sample with no fit, since the comparisons after it
        // would read an unset result.
        ASSERT_TRUE(GumbelMaxLikelihoodFit(values, {}, fit)) << "sample " << key;
        const double sigma = row[fits.Column("sigma")];
        // Both tolerances are 1e-12 of sigma, so mu is judged on the scale of the spread rather
        // than relative to its own size, which matters for the sample far from 0.
        EXPECT_NEAR(fit.Sigma, sigma, 1e-12 * sigma) << "sample " << key;
        EXPECT_NEAR(fit.Mu, row[fits.Column("mu")], 1e-12 * sigma) << "sample " << key;
    }
}

// Whole weights count a value that many times; a sample without spread or weights without a
// positive sum has no fit.
TEST(GumbelMaxLikelihoodFit, WeightsCountValuesAndDegenerateSamplesHaveNoFit)
{
    const std::vector<double> values{1.0, 2.0, 2.5, 4.0, 7.0};
    const std::vector<double> weights{1.0, 3.0, 1.0, 2.0, 1.0};
    std::vector<double> repeated;
    // Each value is repeated as many times as its whole weight: 1 + 3 + 1 + 2 + 1 = 8 values.
    for (std::size_t i = 0; i < values.size(); ++i)
        repeated.insert(repeated.end(), static_cast<std::size_t>(weights[i]), values[i]);
    TGumbelFit weighted{};
    TGumbelFit plain{};
    ASSERT_TRUE(GumbelMaxLikelihoodFit(values, weights, weighted));
    ASSERT_TRUE(GumbelMaxLikelihoodFit(repeated, {}, plain));
    // The weighted fit must equal the fit of the expanded sample to 1e-13 of sigma.
    EXPECT_NEAR(weighted.Sigma, plain.Sigma, 1e-13 * plain.Sigma);
    EXPECT_NEAR(weighted.Mu, plain.Mu, 1e-13 * plain.Sigma);

    TGumbelFit none{};
    // Three equal values have no spread, so no scale can be fitted.
    EXPECT_FALSE(GumbelMaxLikelihoodFit({3.0, 3.0, 3.0}, {}, none));
    EXPECT_FALSE(GumbelMaxLikelihoodFit(values, {0.0, 0.0, 0.0, 0.0, 0.0}, none));
    // Two weights for five values also gives no fit.
    EXPECT_FALSE(GumbelMaxLikelihoodFit(values, {1.0, 2.0}, none));
}
