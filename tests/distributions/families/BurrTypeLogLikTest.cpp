// The log-likelihoods that the log-logistic, Frechet, Burr, Dagum and Pareto 2 searches minimise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/TestFamilies.h"
#include "tests/distributions/families/FamilyIds.h"

namespace {

constexpr int Pareto2Id = 53;

// Against the 40-digit sums, relative 1e-13, every value counted however small its density. The
// old per-value path misses the Dagum point with shapes 1e4 and 1e3 by 2e-12 and loses every
// value of the Pareto 2 point with scale 1e-300.
TEST(BurrTypeLogLik, MatchesReferenceSums)
{
    const FixtureTable samples = LoadFixture("burr_type_loglik_sample.csv");
    const FixtureTable table = LoadFixture("burr_type_loglik.csv");
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        std::vector<double> params;
        for (int i = 1; i <= 4 && !std::isnan(row[table.Column("p" + std::to_string(i))]); ++i)
            params.push_back(row[table.Column("p" + std::to_string(i))]);
        std::vector<double> values;
        for (const std::vector<double>& s : samples.rows)
            if (s[0] == row[table.Column("set")])
                values.push_back(s[1]);
        const auto dist = FamilyWithParams(id, params);
        EXPECT_LT(RelativeError(dist->NegLogLik(PreparedSample(values)), row[table.Column("nll")]), 1e-13)
            << DescribeParams(id, params);
    }
}

// Where the old per-value path is accurate (every density inside the support a normal double), the
// override agrees with it to 1e-12 relative, at random parameters with the location at 0, at the
// smallest value (its density is that of the edge) and above two values (both lost).
TEST(BurrTypeLogLik, AgreesWithPerValueDensities)
{
    const std::vector<double> values{0.05, 0.2, 0.5, 0.9, 1.0, 1.3, 2.0, 3.5, 6.0, 11.0, 25.0, 60.0};
    const TData sample = PreparedSample(values);
    std::vector<double> withNegative = values;
    withNegative.push_back(-1.0);
    withNegative.push_back(0.0);
    const TData pareto2Sample = PreparedSample(withNegative);

    std::mt19937_64 engine(20261213);
    std::uniform_real_distribution<double> lnShape(std::log(0.2), std::log(20.0));
    std::uniform_real_distribution<double> lnScale(std::log(0.2), std::log(5.0));
    const auto shape = [&] { return std::exp(lnShape(engine)); };
    const auto scale = [&] { return std::exp(lnScale(engine)); };
    const double locations[] = {0.0, values.front(), 0.3};

    std::vector<std::pair<int, std::vector<double>>> points{
        {LogLogisticId, {1.0, 2.0, 0.05}},    {BurrId, {3.0, 1.0, 2.0, 0.05}}, {BurrId, {3.0, 0.9, 2.0, 0.05}},
        {DagumId, {0.5, 2.0, 4.0, 0.05}},     {Pareto2Id, {1.0, 1.0}},
    };
    for (int i = 0; i < 40; ++i) {
        const double location = locations[i % 3];
        points.push_back({LogLogisticId, {shape(), scale(), location}});
        points.push_back({FrechetId, {shape(), scale(), location}});
        points.push_back({BurrId, {shape(), shape(), scale(), location}});
        points.push_back({DagumId, {shape(), shape(), scale(), location}});
        points.push_back({Pareto2Id, {shape(), scale()}});
    }

    int compared = 0;
    for (const auto& [id, params] : points) {
        const auto dist = FamilyWithParams(id, params);
        const TData& data = id == Pareto2Id ? pareto2Sample : sample;
        // The old path loses a density that underflows inside the support; the override counts it.
        const bool tiny = std::any_of(data.Values.begin(), data.Values.end(), [&](double x) {
            const double lnPdf = dist->LogPdf(x);
            return x > dist->Lower && !(std::isfinite(lnPdf) && lnPdf >= std::log(DBL_MIN));
        });
        if (tiny)
            continue;
        ++compared;
        const double old = dist->TDistBase::NegLogLik(data);
        EXPECT_NEAR(dist->NegLogLik(data), old, 1e-12 * std::fabs(old)) << DescribeParams(id, params);
    }
    EXPECT_GT(compared, 150);
}

}  // namespace
