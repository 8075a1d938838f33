#include "numerics/LMoments.h"

#include "tests/common/Fixture.h"
#include "numerics/NumError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

struct Sample {
    std::vector<double> x, w;
    std::vector<double> expected;
};

std::map<int, Sample> LoadSamples()
{
    std::map<int, Sample> samples;
    const FixtureTable s = LoadFixture("lmoment_samples.csv");
    for (const auto& r : s.rows) {
        Sample& sample = samples[static_cast<int>(r[s.Column("case")])];
        sample.x.push_back(r[s.Column("x")]);
        if (!std::isnan(r[s.Column("w")]))
            sample.w.push_back(r[s.Column("w")]);
    }
    const FixtureTable v = LoadFixture("lmoment_values.csv");
    for (const auto& r : v.rows)
        samples[static_cast<int>(r[v.Column("case")])].expected.push_back(r[v.Column("value")]);
    return samples;
}

std::vector<double> LMoments(const std::vector<double>& x, const std::vector<double>& w, int k)
{
    std::vector<double> out(k);
    SampleLMoments(x.data(), w.empty() ? nullptr : w.data(), static_cast<int>(x.size()), out.data(), k);
    return out;
}

TEST(SampleLMoments, PlainAndWeightedSamplesMatchTheExactEstimates)
{
    // Includes values 1 .. 5 with densities .4 .3 .15 .1 .05, alone and shifted by 10: λ2 must be
    // positive and the same for both, and every ratio unchanged.
    for (const auto& [id, sample] : LoadSamples()) {
        const auto out = LMoments(sample.x, sample.w, static_cast<int>(sample.expected.size()));
        for (std::size_t j = 0; j < out.size(); ++j)
            EXPECT_NEAR(out[j], sample.expected[j], 1e-13 * std::max(1.0, std::fabs(sample.expected[j])))
                << "case " << id << " order " << j + 1;
    }
}

TEST(SampleLMoments, CountsGiveTheEstimatesOfTheExpandedSample)
{
    const std::vector<double> values = {-2, 1, 2, 3.5, 4, 7, 9};
    const std::vector<double> counts = {3, 1, 4, 1, 5, 2, 1};
    std::vector<double> expanded;
    for (std::size_t i = 0; i < values.size(); ++i)
        expanded.insert(expanded.end(), static_cast<std::size_t>(counts[i]), values[i]);
    const auto grouped = LMoments(values, counts, 7);
    const auto plain = LMoments(expanded, {}, 7);
    for (int j = 0; j < 7; ++j)
        EXPECT_NEAR(grouped[j], plain[j], 1e-14 * std::max(1.0, std::fabs(plain[j]))) << "order " << j + 1;
}

TEST(SampleLMoments, EqualDensitiesGiveThePlainEstimatesUpToHighOrders)
{
    // Both recurrences lose digits once the order nears n; 15 of 40 is well clear of that.
    std::vector<double> x;
    for (int i = 0; i < 40; ++i)
        x.push_back(std::exp(0.1 * i) + std::sin(i * i));
    std::sort(x.begin(), x.end());
    const std::vector<double> w(x.size(), 1.0 / 40.0);
    const auto weighted = LMoments(x, w, 15);
    const auto plain = LMoments(x, {}, 15);
    for (int j = 0; j < 15; ++j)
        EXPECT_NEAR(weighted[j], plain[j], 1e-13 * std::max(1.0, std::fabs(plain[j]))) << "order " << j + 1;
}

TEST(SampleLMoments, EqualValuesAndTooManyMoments)
{
    const std::vector<double> same = {2, 2, 2, 2, 2};
    const auto out = LMoments(same, {}, 4);
    EXPECT_EQ(out, (std::vector<double>{2, 0, 0, 0}));
    const auto weighted = LMoments(same, {0.1, 0.2, 0.3, 0.2, 0.2}, 4);
    EXPECT_EQ(LMoments(same, {0, 0, 0, 0, 0}, 3), (std::vector<double>{0, 0, 0}));
    EXPECT_DOUBLE_EQ(weighted[0], 2.0);
    EXPECT_EQ(weighted[1], 0.0);

    std::vector<double> many(200, 1.0), untouched(101, -7.0);
    SampleLMoments(many.data(), nullptr, 200, untouched.data(), 101);
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](double v) { return v == -7.0; }));
}

struct WakebyRow {
    double par[5];  // ξ, α, β, γ, δ
    double lm[5];   // λ1, λ2, τ3, τ4, τ5
};

std::vector<WakebyRow> LoadWakeby()
{
    const FixtureTable t = LoadFixture("wakeby_lmoments.csv");
    std::vector<WakebyRow> rows;
    for (const auto& r : t.rows) {
        WakebyRow w{};
        const char* parNames[] = {"xi", "alpha", "beta", "gamma", "delta"};
        const char* lmNames[] = {"l1", "l2", "t3", "t4", "t5"};
        for (int j = 0; j < 5; ++j) {
            w.par[j] = r[t.Column(parNames[j])];
            w.lm[j] = r[t.Column(lmNames[j])];
        }
        rows.push_back(w);
    }
    return rows;
}

void ExpectParameters(const double* got, const double* want, double tolerance)
{
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(got[j], want[j], tolerance * std::max(1.0, std::fabs(want[j]))) << "parameter " << j;
}

TEST(WakebyFitLMoments, RecoversTheParametersOfAWakeby)
{
    for (const auto& row : LoadWakeby()) {
        double par[5];
        int fail = -1;
        WakebyFitLMoments(row.lm, par, &fail);
        EXPECT_EQ(fail, 0);
        ExpectParameters(par, row.par, 1e-13);
    }
}

TEST(WakebyFitLMoments, FallsBackToZeroLocationWhenTauFiveDoesNotFit)
{
    // The L-moments of a Wakeby with ξ = 0, with τ5 replaced: the five-parameter solution is
    // no Wakeby, the one with ξ = 0 does not use τ5 and finds the original.
    const auto rows = LoadWakeby();
    const auto origin = std::find_if(rows.begin(), rows.end(), [](const WakebyRow& r) { return r.par[0] == 0 && r.par[4] > 0; });
    ASSERT_NE(origin, rows.end());
    for (const double t5 : {0.6, -0.2}) {
        WakebyRow row = *origin;
        row.lm[4] = t5;
        double par[5];
        int fail = -1;
        WakebyFitLMoments(row.lm, par, &fail);
        EXPECT_EQ(fail, 1) << t5;
        ExpectParameters(par, row.par, 1e-13);
    }
}

TEST(WakebyFitLMoments, GeneralizedParetoFallbackKeepsTheFirstThreeLMoments)
{
    // τ4 below (5τ3² - 1)/4 belongs to no distribution, so neither Wakeby solution exists.
    const double cases[][5] = {{1.0, 0.5, 0.3, -0.2, 0.1}, {2.0, 1.5, 0.5, 0.0, 0.0}};
    for (const auto& lm : cases) {
        double par[5];
        int fail = -1;
        WakebyFitLMoments(lm, par, &fail);
        ASSERT_EQ(fail, 2);
        const double xi = par[0];
        // One of the two terms is zero; the other carries the generalized Pareto with shape s.
        const bool alphaForm = par[3] == 0.0 && par[4] == 0.0;
        const double scale = alphaForm ? par[1] : par[3];
        const double s = alphaForm ? par[2] : -par[4];
        EXPECT_TRUE(alphaForm ? (par[3] == 0 && par[4] == 0) : (par[1] == 0 && par[2] == 0));
        EXPECT_NEAR(xi + scale / (1 + s), lm[0], 1e-14);
        EXPECT_NEAR(scale / ((1 + s) * (2 + s)), lm[1], 1e-14);
        EXPECT_NEAR((1 - s) / (3 + s), lm[2], 1e-14);
    }
}

TEST(WakebyFitLMoments, OutOfRangeLMomentsGiveCodeThreeAndZeros)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][5] = {{0, 1, 1, 0.1, 0.1},  {0, 1, 0.1, -1, 0.1}, {0, 1, 0.1, 0.1, 1},
                               {0, 0, 0.1, 0.1, 0.1}, {0, -1, 0.1, 0.1, 0.1}, {0, 1, nan, 0.1, 0.1}};
    for (const auto& lm : cases) {
        double par[5] = {9, 9, 9, 9, 9};
        int fail = -1;
        WakebyFitLMoments(lm, par, &fail);
        EXPECT_EQ(fail, 3);
        EXPECT_TRUE(std::all_of(par, par + 5, [](double v) { return v == 0.0; }));
    }
}

TEST(WakebyFunctions, QuantileAndDistributionFunctionAtEveryScale)
{
    // Data scales from 1e-7 to 1e8 with the same shapes; the distribution function is taken at
    // the quantile as rounded to a double.
    const FixtureTable t = LoadFixture("wakeby_cdf.csv");
    for (const auto& r : t.rows) {
        const double xi = r[t.Column("xi")], a = r[t.Column("alpha")], b = r[t.Column("beta")];
        const double g = r[t.Column("gamma")], d = r[t.Column("delta")], p = r[t.Column("p")];
        EXPECT_LT(RelativeError(InvWakeby(p, xi, a, b, g, d), r[t.Column("quantile")]), 1e-14)
            << "p " << p << " scale " << g;
        EXPECT_LT(RelativeError(CdfWakeby(r[t.Column("x")], xi, a, b, g, d), r[t.Column("cdf")]), 1e-13)
            << "p " << p << " scale " << g;
    }
}

TEST(WakebyFunctions, EndsAndInvalidProbabilities)
{
    EXPECT_EQ(InvWakeby(0.0, 3, 1, 1, 0.5, 0.2), 3.0);
    EXPECT_EQ(InvWakeby(1.0, 3, 1, 1, 0.5, -0.25), 3 + 1 + 2.0);
    EXPECT_EQ(InvWakeby(1.0, 3, 1, 2, 0, 0), 3.5);
    EXPECT_THROW(InvWakeby(1.0, 3, 1, 1, 0.5, 0.2), TNumError);
    EXPECT_THROW(InvWakeby(1.0, 3, 1, 1, 0.5, 0.0), TNumError);
    EXPECT_THROW(InvWakeby(1.0, 3, 1, 0, 0, 0), TNumError);
    EXPECT_THROW(InvWakeby(0.5, 3, 1.5e308, 1, 1.5e308, 0.2), TNumError);  // overflow
    for (const double p : {1.5, -0.1, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(InvWakeby(p, 3, 1, 1, 0.5, 0.2), TNumError) << p;

    EXPECT_EQ(CdfWakeby(3.0, 3, 1, 1, 0.5, 0.2), 0.0);
    EXPECT_EQ(CdfWakeby(-1.0, 3, 1, 1, 0.5, 0.2), 0.0);
    EXPECT_EQ(CdfWakeby(6.0, 3, 1, 1, 0.5, -0.25), 1.0);
    EXPECT_THROW(CdfWakeby(std::numeric_limits<double>::quiet_NaN(), 3, 1, 1, 0.5, 0.2), TNumError);
}

TEST(GevFitLMoments, RecoversTheParametersOfAGev)
{
    // Shapes from -0.9 (τ3 near 0.9) to 10 (τ3 near -1), with the Gumbel case k = 0.
    const FixtureTable t = LoadFixture("gev_lmoments.csv");
    for (const auto& r : t.rows) {
        const double k = r[t.Column("k")];
        if (k != 0.0 && std::fabs(k) < 1e-5)
            continue;
        const double lm[3] = {r[t.Column("l1")], r[t.Column("l2")], r[t.Column("t3")]};
        double par[3];
        EXPECT_EQ(GevFitLMoments(lm, par), 0) << k;
        EXPECT_NEAR(par[0], r[t.Column("xi")], 1e-12 * std::max(1.0, std::fabs(r[t.Column("xi")]))) << k;
        EXPECT_NEAR(par[1], r[t.Column("alpha")], 1e-12 * r[t.Column("alpha")]) << k;
        EXPECT_NEAR(par[2], k, 1e-12 * std::max(1.0, std::fabs(k))) << k;
    }
}

TEST(GevFitLMoments, ShapesNearZeroAreTakenAsGumbel)
{
    const FixtureTable t = LoadFixture("gev_lmoments.csv");
    const auto row = std::find_if(t.rows.begin(), t.rows.end(), [&](const std::vector<double>& r) {
        return r[t.Column("k")] != 0.0 && std::fabs(r[t.Column("k")]) < 1e-5;
    });
    ASSERT_NE(row, t.rows.end());
    const double lm[3] = {(*row)[t.Column("l1")], (*row)[t.Column("l2")], (*row)[t.Column("t3")]};
    double par[3];
    EXPECT_EQ(GevFitLMoments(lm, par), 0);
    EXPECT_EQ(par[2], 0.0);
    EXPECT_NEAR(par[0], (*row)[t.Column("xi")], 1e-5);
    EXPECT_NEAR(par[1], (*row)[t.Column("alpha")], 1e-5);
}

TEST(GevFitLMoments, OutOfRangeLMomentsGiveCodeTwoAndLeaveTheParameters)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // τ3 one ulp below 1 rounds the shape to -1, where the mean is infinite.
    const double cases[][3] = {{0, 0, 0.1}, {0, -1, 0.1}, {0, 1, 1},   {0, 1, -1},
                               {0, 1, nan}, {nan, 1, 0.1}, {0, 1, std::nextafter(1.0, 0.0)}};
    for (const auto& lm : cases) {
        double par[3] = {7, 7, 7};
        EXPECT_EQ(GevFitLMoments(lm, par), 2);
        EXPECT_EQ(par[0], 7.0);
        EXPECT_EQ(par[2], 7.0);
    }
}

}  // namespace
