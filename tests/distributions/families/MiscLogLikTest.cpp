#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/LogLikCases.h"

namespace {

// The families in the order of the fixture's family column.
const char* const FamilyNames[] = {"Weibull", "Lognormal", "Inv. Gaussian", "Fatigue Life", "Rice",
                                   "Rayleigh", "Levy", "Cauchy", "Gen. Pareto"};

std::unique_ptr<TDistBase> Family(int index)
{
    return CreateDistById(GetDistId(FamilyNames[index]));
}

TData PlainSample(const std::vector<double>& values)
{
    TData sample;
    EXPECT_EQ(sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr), 0);
    return sample;
}

// Sums of exact log-densities over small samples that reach both tails, near-degenerate and very
// large shapes, a location a hair below the smallest value, and squares beyond the doubles.
TEST(MiscLogLik, MatchesReferenceSums)
{
    const std::map<int, TLogLikCase> cases = LogLikCases(LoadFixture("misc_loglik.csv"), {"p1", "p2", "p3"});
    ASSERT_EQ(cases.size(), 36u);
    for (const auto& [index, c] : cases) {
        auto dist = Family(c.Family);
        ASSERT_TRUE(dist->SetParams(c.Params.data())) << "case " << index;
        EXPECT_LT(RelativeError(dist->NegLogLik(PlainSample(c.Values)), c.Nll), 1e-13)
            << "case " << index << " (" << FamilyNames[c.Family] << ")";
    }
}

// Trial points around a fit to a Weibull sample, as a search visits them: the written-out
// log-density agrees with ln Pdf summed value by value, also for values below the support, at its
// lower end (and at the upper end of a bounded shape), which both count as lost or as Pdf says.
TEST(MiscLogLik, AgreesWithDensityAtTrialPoints)
{
    std::mt19937_64 engine(20261213);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values;
    for (int i = 0; i < 300; ++i)
        values.push_back(2.5 * std::pow(-std::log(1.0 - unit(engine)), 1.0 / 1.7));

    // Centre of the parameter points of each family, scaled by random factors; a location (last)
    // is drawn just below the smallest value.
    struct TCentre {
        std::vector<double> params;
        bool located;
    };
    const TCentre centres[] = {
        {{1.7, 2.5, 0.0}, true},  {{0.7, 0.6, 0.0}, true},    {{3.0, 2.2, 0.0}, true},
        {{0.8, 1.9, 0.0}, true},  {{1.5, 1.4}, false},        {{1.7, 0.0}, true},
        {{0.8, 0.0}, true},       {{1.0, 2.0}, false},        {{-0.3, 2.0, 0.0}, false},
    };
    std::normal_distribution<double> jitter(0.0, 0.3);
    for (int family = 0; family < 9; ++family) {
        auto dist = Family(family);
        const TCentre& centre = centres[family];
        for (int trial = 0; trial < 40; ++trial) {
            std::vector<double> p = centre.params;
            for (std::size_t i = 0; i < p.size(); ++i) {
                const bool position = centre.located && i + 1 == p.size();
                p[i] = position ? 0.05 * unit(engine) : p[i] * std::exp(jitter(engine));
            }
            std::vector<double> sample = values;
            if (centre.located) {
                // One value at the location and one below it.
                sample.push_back(p.back());
                sample.push_back(p.back() - 0.01);
            } else if (family == 4) {
                sample.push_back(0.0);
                sample.push_back(-0.5);
            } else if (family == 8) {
                // Shapes of both signs, with the upper end of a negative one inside the sample.
                p[0] = -0.6 + 1.2 * unit(engine);
                p[2] = 0.01 * unit(engine);
                sample.push_back(p[2]);
                sample.push_back(p[2] - 0.01);
                if (p[0] < 0.0)
                    sample.push_back(p[2] - p[1] / p[0]);
            }
            if (!dist->SetParams(p.data()))
                continue;
            const TData data = PlainSample(sample);
            EXPECT_LT(RelativeError(dist->NegLogLik(data), dist->TDistBase::NegLogLik(data)), 1e-12)
                << FamilyNames[family] << " trial " << trial;
        }
    }
}

// The block sums switch to the density itself for values at or below the support's edge; such
// values in the middle of a block and in the last, partial block of a 600-value sample are counted
// as the per-value path counts them.
TEST(MiscLogLik, EdgeValuesInsideAndAfterFullBlocks)
{
    constexpr int Count = 600;
    constexpr double Location = 0.01;
    constexpr int EdgePositions[] = {130, 383, 597};
    struct TCase {
        const char* family;
        std::vector<double> params;
        // At the edge and beyond it.
        double atEdge;
        double beyondEdge;
    };
    const TCase cases[] = {
        {"Frechet", {1.7, 0.5, Location}, Location, 0.005},
        {"Pareto 2", {1.3, 0.8}, 0.0, -1.0},
        {"Weibull", {1.7, 2.5, Location}, Location, 0.005},
        {"Fatigue Life", {0.8, 1.9, Location}, Location, 0.005},
        {"Lognormal", {0.7, 0.6, Location}, Location, 0.005},
        {"Inv. Gaussian", {3.0, 2.2, Location}, Location, 0.005},
        {"Rayleigh", {1.7, Location}, Location, 0.005},
        {"Levy", {0.8, Location}, Location, 0.005},
    };
    for (const TCase& c : cases) {
        std::vector<double> values;
        for (int i = 0; i < Count; ++i)
            values.push_back(2.5 * std::pow(-std::log1p(-(i + 0.5) / Count), 1.0 / 1.7));
        values[EdgePositions[0]] = c.atEdge;
        values[EdgePositions[1]] = c.beyondEdge;
        values[EdgePositions[2]] = c.atEdge;
        values[EdgePositions[2] - 1] = c.beyondEdge;
        auto dist = CreateDistById(GetDistId(c.family));
        ASSERT_TRUE(dist->SetParams(c.params.data())) << c.family;
        const TData data = PlainSample(values);
        EXPECT_LT(RelativeError(dist->NegLogLik(data), dist->TDistBase::NegLogLik(data)), 1e-12) << c.family;
    }
}

}  // namespace

namespace {

// At the optimum of this fit the smallest value's density lies below the smallest double; a search
// that counted such a value as lost would stop where that begins, a few per cent away.
TEST(MiscLogLik, FitReachesAnOptimumBeyondTheSmallestDensity)
{
    constexpr int Count = 19999;
    std::vector<double> values{1e-3};
    for (int i = 1; i <= Count; ++i)
        values.push_back(2.5 * std::pow(-std::log1p(-(i - 0.5) / Count), 1.0 / 1.7));
    TData sample;
    ASSERT_EQ(sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr), 0);
    sample.SortAndGroup();
    sample.CalcStats();

    const FixtureTable table = LoadFixture("tiny_density_fit.csv");
    const std::vector<double>& expected = table.rows.at(0);
    ASSERT_LT(expected[table.Column("lnf_min")], -745.0);
    auto dist = CreateDistByCode("FatigueLife");
    dist->Lower = 0.0;
    dist->SetParamFixed(dist->ParamCount - 1, true);
    dist->Fit(sample);
    ASSERT_TRUE(dist->FitOk);
    EXPECT_LT(RelativeError(*dist->Params[0].Value, expected[table.Column("alpha")]), 1e-5);
    EXPECT_LT(RelativeError(*dist->Params[1].Value, expected[table.Column("beta")]), 1e-5);
}

}  // namespace
