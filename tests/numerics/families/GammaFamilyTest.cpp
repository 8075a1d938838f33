/*
 * Tests of the gamma-family kernels, covering distribution functions, quantiles, statistics, graph
 * ranges, random draws and parameter checks. Reference values come from CSV fixtures read through
 * LoadFixture, and ExpectMatchesColumn compares each kernel with a named reference column. Edge
 * cases, such as the location, the tails, out-of-range statistics and refused parameters, are
 * checked either against exact values or against the TNumError code that CodeThrownBy catches.
 * Fixture rows holding several kernels carry a kernel number in column 0, and TransformedQuantile
 * and Statistic use it to route each row to the matching kernel.
 */
#include "numerics/families/GammaFamily.h"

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

// Accuracy asked of closed forms and of quantiles found by iteration.
constexpr double GammaFamilyTolerance = 1e-12;
// Used by every quantile comparison in the Quantiles test, while distribution functions and
// statistics use the tighter bound above.
constexpr double GammaIterationTolerance = 1e-10;

// A row of gammafamily_quantiles.csv: kernel, p, parameters.
double TransformedQuantile(const std::vector<double>& r)
{
    // The kernel number is truncated to int, and each kernel reads only as many columns as it has
    // arguments: InvGenGamma reads five, InvError four and InvNakagami three.
    switch (static_cast<int>(r[0])) {
    case 1:
        return InvGenGamma(r[1], r[2], r[3], r[4], r[5]);
    case 2:
        return InvError(r[1], r[2], r[3], r[4]);
    case 3:
        return InvNakagami(r[1], r[2], r[3]);
    default:
        // An unknown kernel number records a failure that names it, and NaN is returned in place
        // of a quantile.
        ADD_FAILURE() << "kernel " << r[0];
        return NaN;
    }
}

// A row of gammafamily_stats.csv: kernel, code, parameters.
double Statistic(const std::vector<double>& r)
{
    // Column 1 selects the statistic and is passed unchanged to the kernel; the kernel's
    // parameters start at column 2.
    const int code = static_cast<int>(r[1]);
    switch (static_cast<int>(r[0])) {
    case 1:
        return CalcStatGamma(code, r[2], r[3], r[4]);
    case 2:
        return CalcStatGenGamma(code, r[2], r[3], r[4], r[5]);
    case 3:
        return CalcStatNakagami(code, r[2], r[3]);
    case 4:
        return CalcStatLogGamma(code, r[2], r[3]);
    default:
        ADD_FAILURE() << "kernel " << r[0];
        return NaN;
    }
}

TEST(GammaFamily, DistributionFunctionsInBothTails)
{
    const FixtureTable table = LoadFixture("gammafamily_gamma.csv");
    // The generic lambda accepts any four-argument kernel, which lets CdfGamma, SurvGamma and
    // PdfGamma share one row adapter that reads x and three parameters from columns 0 to 3.
    const auto cdf = [](auto kernel) {
        return [kernel](const std::vector<double>& r) { return kernel(r[0], r[1], r[2], r[3]); };
    };
    ExpectMatchesColumn(table, "cdf", GammaFamilyTolerance, cdf(CdfGamma));
    ExpectMatchesColumn(table, "surv", GammaFamilyTolerance, cdf(SurvGamma));
    ExpectMatchesColumn(table, "pdf", GammaFamilyTolerance, cdf(PdfGamma));

    const FixtureTable chi = LoadFixture("gammafamily_chisqr.csv");
    // The chi-squared kernels take three arguments, so this adapter reads only columns 0 to 2 of
    // each row.
    const auto chiKernel = [](auto kernel) {
        return [kernel](const std::vector<double>& r) { return kernel(r[0], r[1], r[2]); };
    };
    ExpectMatchesColumn(chi, "cdf", GammaFamilyTolerance, chiKernel(CdfChiSqr));
    ExpectMatchesColumn(chi, "surv", GammaFamilyTolerance, chiKernel(SurvChiSqr));
    ExpectMatchesColumn(chi, "pdf", GammaFamilyTolerance, chiKernel(PdfChiSqr));
}

TEST(GammaFamily, DensityAndDistributionAtTheLocation)
{
    // At x equal to the location 3.0, the density is 0 for shape 2, 1/1.5 for shape 1 (1/scale),
    // and infinite for shape 0.5.
    EXPECT_EQ(PdfGamma(3.0, 2.0, 1.5, 3.0), 0.0);
    EXPECT_EQ(PdfGamma(3.0, 1.0, 1.5, 3.0), 1.0 / 1.5);
    // A negative scale of -1.5 gives the same value at the location, 1/1.5, as the positive scale
    // does.
    EXPECT_EQ(PdfGamma(3.0, 1.0, -1.5, 3.0), 1.0 / 1.5);
    EXPECT_EQ(CodeThrownBy([] { PdfGamma(3.0, 0.5, 1.5, 3.0); }), nePlusInf);
    // A negative scale puts the support below the location.
    EXPECT_GT(PdfGamma(2.0, 2.0, -1.5, 3.0), 0.0);
    // With a negative scale, x = 4 lies above the location 3, outside the support, and is refused
    // with neError rather than given a zero density.
    EXPECT_EQ(CodeThrownBy([] { PdfGamma(4.0, 2.0, -1.5, 3.0); }), neError);
    // With a positive scale, x = 2 lies below the location, so the lower tail is exactly 0 and the
    // upper tail exactly 1.
    EXPECT_EQ(CdfGamma(2.0, 2.0, 1.5, 3.0), 0.0);
    EXPECT_EQ(SurvGamma(2.0, 2.0, 1.5, 3.0), 1.0);
    EXPECT_EQ(CdfChiSqr(0.0, 3.0, 0.0), 0.0);
    // A NaN argument throws neError; it is not passed through as a NaN result.
    EXPECT_EQ(CodeThrownBy([] { CdfGamma(NaN, 2.0, 1.5, 3.0); }), neError);
}

TEST(GammaFamily, Quantiles)
{
    ExpectMatchesColumn(
        LoadFixture("gammafamily_gamma_inv.csv"), "x", GammaIterationTolerance,
        [](const std::vector<double>& r) { return InvGamma(r[0], r[1], r[2], r[3]); });
    // The chi-squared fixture is reused: InvChiSqr gets column 6 and column 1 of each row, and its
    // result is compared with the "inv" column.
    ExpectMatchesColumn(LoadFixture("gammafamily_chisqr.csv"), "inv", GammaIterationTolerance,
                        [](const std::vector<double>& r) { return InvChiSqr(r[6], r[1]); });
    ExpectMatchesColumn(LoadFixture("gammafamily_quantiles.csv"), "x", GammaIterationTolerance,
                        TransformedQuantile);
}

TEST(GammaFamily, QuantileEnds)
{
    // p = 0 returns the location exactly, whereas p = 1 throws nePlusInf instead of returning a
    // number.
    EXPECT_EQ(InvGamma(0.0, 2.0, 1.5, 3.0), 3.0);
    EXPECT_EQ(CodeThrownBy([] { InvGamma(1.0, 2.0, 1.5, 3.0); }), nePlusInf);
    // At p = 0.5 InvError returns its location, -1, exactly, and both ends throw a signed infinity
    // code.
    EXPECT_EQ(InvError(0.5, 3.0, 2.0, -1.0), -1.0);
    EXPECT_EQ(CodeThrownBy([] { InvError(0.0, 3.0, 2.0, -1.0); }), neMinusInf);
    EXPECT_EQ(CodeThrownBy([] { InvError(1.0, 3.0, 2.0, -1.0); }), nePlusInf);
    EXPECT_EQ(InvNakagami(0.0, 2.0, 1.0), 0.0);
}

TEST(GammaFamily, Statistics)
{
    ExpectMatchesColumn(LoadFixture("gammafamily_stats.csv"), "value", GammaFamilyTolerance, Statistic);
}

TEST(GammaFamily, StatisticsOutsideTheirRange)
{
    // Each listed statistic code throws neNotAvailable for shape 2, scale 1 and location 0; the
    // code is streamed into the message so a failure names it.
    for (const int code : {1, 2, 4, 7, 10, 14})
        EXPECT_EQ(CodeThrownBy([code] { CalcStatGamma(code, 2.0, 1.0, 0.0); }), neNotAvailable)
            << code;
    EXPECT_EQ(CodeThrownBy([] { CalcStatGenGamma(1, 2.0, 1.0, 1.0, 0.0); }), neNotAvailable);
    EXPECT_EQ(CodeThrownBy([] { CalcStatLogGamma(2, 2.0, 0.1); }), neNotAvailable);
    // For Nakagami, code 1 gives exactly 0, and code 2 throws nePlusInf.
    EXPECT_EQ(CalcStatNakagami(1, 2.0, 1.0), 0.0);
    EXPECT_EQ(CodeThrownBy([] { CalcStatNakagami(2, 2.0, 1.0); }), nePlusInf);

    // Log-gamma moments of order n need n beta < 1.
    EXPECT_EQ(CodeThrownBy([] { CalcStatLogGamma(3, 2.0, 1.0); }), neUndefined);
    // The betas 1, 1/2, 1/3 and 1/4 used with codes 3, 6, 8 and 9 sit exactly on n beta = 1, where
    // the strict inequality fails.
    EXPECT_EQ(CodeThrownBy([] { CalcStatLogGamma(6, 2.0, 0.5); }), neUndefined);
    EXPECT_EQ(CodeThrownBy([] { CalcStatLogGamma(8, 2.0, 1.0 / 3.0); }), neUndefined);
    EXPECT_EQ(CodeThrownBy([] { CalcStatLogGamma(9, 2.0, 0.25); }), neUndefined);
    // Code 13 gives an exact 1.0 for log-gamma with shape 0.5.
    EXPECT_EQ(CalcStatLogGamma(13, 0.5, 0.3), 1.0);

    // Modes at the location below the shape limits.
    EXPECT_EQ(CalcStatGamma(13, 0.5, 2.0, 1.0), 1.0);
    // Code 13 of the generalized gamma returns its location, 4.0, exactly.
    EXPECT_EQ(CalcStatGenGamma(13, 2.0, 0.5, 1.0, 4.0), 4.0);

    // Moments beyond the double range are infinite, not numbers.
    EXPECT_EQ(CodeThrownBy([] { CalcStatGenGamma(3, 0.001, 2.0, 1.0, 0.0); }), nePlusInf);
    EXPECT_EQ(CodeThrownBy([] { CalcStatGenGamma(9, 0.002, 2.0, 1.0, 0.0); }), nePlusInf);
    EXPECT_EQ(CodeThrownBy([] { CalcStatLogGamma(3, 1e5, 0.5); }), nePlusInf);
}

TEST(GammaFamily, GraphRangeOfTheLogGammaFamilies)
{
    // Columns 0 and 1 hold the two parameters, and columns 2 and 3 hold the expected lower and
    // upper ends, which GraphRangeLogGamma writes through its reference arguments.
    const FixtureTable table = LoadFixture("gammafamily_graphrange.csv");
    for (const std::vector<double>& row : table.rows) {
        double lower = NaN;
        double upper = NaN;
        GraphRangeLogGamma(row[0], row[1], lower, upper);
        EXPECT_LE(RelativeError(lower, row[2]), GammaFamilyTolerance) << row[0] << ", " << row[1];
        EXPECT_LE(RelativeError(upper, row[3]), GammaFamilyTolerance) << row[0] << ", " << row[1];
    }
}

TEST(GammaFamily, GoldenSequences)
{
    // The fixture supplies a family number and a parameter array q for each sequence, and the
    // lambda maps the family number to its generator.
    ExpectGoldenSequences("gammafamily_golden.csv", [](int family, const double* q) {
        switch (family) {
        case 1:
            return RandGamma(q[0], q[1], q[2]);
        case 2:
            return RandErlang(q[0], q[1], q[2]);
        case 3:
            return RandChiSqr(q[0], q[1]);
        case 4:
            return RandGenGamma(q[0], q[1], q[2], q[3]);
        case 5:
            return RandPearson5(q[0], q[1], q[2]);
        case 6:
            return RandLogGamma(q[0], q[1]);
        case 7:
            return RandLogPearson3(q[0], q[1], q[2]);
        case 8:
            return RandNakagami(q[0], q[1]);
        case 9:
            return RandError(q[0], q[1], q[2]);
        default:
            ADD_FAILURE() << "family " << family;
            return NaN;
        }
    });
}

TEST(GammaFamily, DrawsFollowTheirDistributions)
{
    struct TCase {
        const char* name;
        std::function<double()> draw;
        std::function<double(double)> cdf;
    };
    // The error family with shape 3: z = (x - mu)/sigma, A z is gamma(1/3)^(1/3) distributed.
    const double errorScale = std::exp((LnGamma(1.0) - LnGamma(1.0 / 3.0)) / 2.0);
    // Each case pairs a generator with a distribution function for the same parameters. Several
    // reach CdfGamma or SurvGamma through a transform: ((x - 0.5)/2)^2.5, 1/(x - 1), log x, or x
    // squared with scale 2/0.7.
    const std::vector<TCase> cases = {
        {"gamma, integral shape", [] { return RandGamma(3.0, 2.0, 1.0); },
         [](double x) { return CdfGamma(x, 3.0, 2.0, 1.0); }},
        {"gamma, small shape", [] { return RandGamma(0.3, 1.0, 0.0); },
         [](double x) { return CdfGamma(x, 0.3, 1.0, 0.0); }},
        {"gamma, rejection", [] { return RandGamma(12.0, 1.0, 0.0); },
         [](double x) { return CdfGamma(x, 12.0, 1.0, 0.0); }},
        {"gamma, rejection plus fraction", [] { return RandGamma(40.6, 0.5, 0.0); },
         [](double x) { return CdfGamma(x, 40.6, 0.5, 0.0); }},
        {"gamma, tiny shape", [] { return RandGamma(0.01, 1.0, 0.0); },
         [](double x) { return CdfGamma(x, 0.01, 1.0, 0.0); }},
        {"Erlang", [] { return RandErlang(5.0, 1.5, 0.0); },
         [](double x) { return CdfGamma(x, 5.0, 1.5, 0.0); }},
        {"chi-squared", [] { return RandChiSqr(3.0, 1.0); },
         [](double x) { return CdfChiSqr(x, 3.0, 1.0); }},
        {"generalized gamma", [] { return RandGenGamma(2.5, 1.7, 2.0, 0.5); },
         [](double x) { return CdfGamma(std::pow((x - 0.5) / 2.0, 2.5), 1.7, 1.0, 0.0); }},
        {"Pearson 5", [] { return RandPearson5(3.5, 2.0, 1.0); },
         [](double x) { return SurvGamma(1.0 / (x - 1.0), 3.5, 0.5, 0.0); }},
        {"log-gamma", [] { return RandLogGamma(2.2, 0.4); },
         [](double x) { return CdfGamma(std::log(x), 2.2, 0.4, 0.0); }},
        {"log-Pearson 3, negative scale", [] { return RandLogPearson3(1.8, -0.6, 0.3); },
         [](double x) { return SurvGamma(std::log(x), 1.8, -0.6, 0.3); }},
        {"Nakagami", [] { return RandNakagami(0.7, 2.0); },
         [](double x) { return CdfGamma(x * x, 0.7, 2.0 / 0.7, 0.0); }},
        {"error", [] { return RandError(3.0, 1.5, -1.0); },
         [errorScale](double x) {
             // z standardizes with location -1 and scale 1.5; for example, x = -1 gives z = 0, so
             // half = 0 and the function returns 0.5.
             const double z = (x + 1.0) / 1.5;
             const double half =
                 0.5 * CdfGamma(std::pow(errorScale * std::fabs(z), 3.0), 1.0 / 3.0, 1.0, 0.0);
             // The distribution is symmetric about z = 0, so half the gamma probability of
             // (A|z|)^3 is added above zero and subtracted below it.
             return z < 0.0 ? 0.5 - half : 0.5 + half;
         }},
    };
    // Each case draws from its own fixed seed, 1000, 1001 and so on, so every sample is
    // reproducible.
    std::uint32_t seed = 1000;
    for (const TCase& c : cases) {
        const std::vector<double> draws = DrawSample(seed++, c.draw);
        // The test passes when the largest gap between the sample's empirical distribution and
        // c.cdf stays below the critical value for that sample size.
        EXPECT_LT(KolmogorovDistance(draws, c.cdf), KolmogorovCritical(draws.size())) << c.name;
    }
}

TEST(GammaFamily, ParameterChecks)
{
    // Zero, negative and non-finite values are each refused in every listed position.
    for (const double bad : {0.0, -1.0, NaN, Inf, -Inf}) {
        EXPECT_FALSE(CheckParamsGamma(bad, 1.0));
        EXPECT_FALSE(CheckParamsGamma(1.0, bad));
        EXPECT_FALSE(CheckParamsErlang(2.0, bad));
        EXPECT_FALSE(CheckParamsGenGamma(bad, 1.0, 1.0));
        EXPECT_FALSE(CheckParamsGenGamma(1.0, bad, 1.0));
        EXPECT_FALSE(CheckParamsGenGamma(1.0, 1.0, bad));
        EXPECT_FALSE(CheckParamsPearson5(bad, 1.0));
        EXPECT_FALSE(CheckParamsPearson5(1.0, bad));
        EXPECT_FALSE(CheckParamsLogGamma(bad, 1.0));
        EXPECT_FALSE(CheckParamsLogGamma(1.0, bad));
        EXPECT_FALSE(CheckParamsLogPearson3(bad, 1.0));
        EXPECT_FALSE(CheckParamsNakagami(1.0, bad));
        EXPECT_FALSE(CheckParamsError(2.0, bad));
    }
    // These positions are tested only with non-finite values, because their finite limits differ
    // and are checked one by one below.
    for (const double bad : {NaN, Inf, -Inf}) {
        EXPECT_FALSE(CheckParamsErlang(bad, 1.0));
        EXPECT_FALSE(CheckParamsChiSqr(bad));
        EXPECT_FALSE(CheckParamsLogPearson3(2.0, bad));
        EXPECT_FALSE(CheckParamsNakagami(bad, 1.0));
        EXPECT_FALSE(CheckParamsError(bad, 1.0));
    }
    EXPECT_TRUE(CheckParamsGamma(0.01, 3.0));
    EXPECT_TRUE(CheckParamsGenGamma(0.5, 2.0, 1.0));
    EXPECT_TRUE(CheckParamsPearson5(2.0, 1.0));
    EXPECT_TRUE(CheckParamsLogGamma(2.0, 1.0));
    // Counts are floored before the test.
    EXPECT_FALSE(CheckParamsChiSqr(0.9));
    EXPECT_TRUE(CheckParamsChiSqr(1.5));
    EXPECT_FALSE(CheckParamsErlang(0.99, 1.0));
    EXPECT_TRUE(CheckParamsErlang(1.0, 1.0));
    // A negative scale is allowed for log-Pearson 3, zero is not.
    EXPECT_TRUE(CheckParamsLogPearson3(2.0, -0.5));
    EXPECT_FALSE(CheckParamsLogPearson3(2.0, 0.0));
    EXPECT_TRUE(CheckParamsNakagami(0.5, 1.0));
    // The Nakagami shape is accepted at 0.5 and refused at 0.49, and the error-family shape is
    // accepted at 1 and refused at 0.99.
    EXPECT_FALSE(CheckParamsNakagami(0.49, 1.0));
    EXPECT_TRUE(CheckParamsError(1.0, 1.0));
    EXPECT_FALSE(CheckParamsError(0.99, 1.0));
}

}  // namespace
