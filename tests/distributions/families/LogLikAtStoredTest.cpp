// The log-likelihood at a point where it is hard to form in doubles: ends one or two units in the
// last place outside the sample, and Weibull, Frechet, log-logistic, Burr, Pearson 5, inverse
// Gaussian, fatigue life, gamma and lognormal locations far out on the ridges towards their limits,
// where x - location is rounded and a huge shape multiplies that rounding. Both the figure at fitted
// parameters (NegLogLik) and a sum of ln Pdf must give the exact figure at the parameters as
// stored (make_loglik_at_stored.py).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/TestFamilies.h"

namespace {

std::map<int, TData> FixtureSamples()
{
    const FixtureTable table = LoadFixture("loglik_at_stored_samples.csv");
    std::map<int, std::vector<double>> values;
    for (const std::vector<double>& row : table.rows)
        values[static_cast<int>(row[0])].push_back(row[1]);
    std::map<int, TData> samples;
    for (const auto& [key, list] : values)
        samples.emplace(key, PreparedSample(list));
    return samples;
}

}  // namespace

TEST(LogLikAtStored, SumsAreExactAtTheStoredParameters)
{
    constexpr double Relative = 1e-11;
    const std::map<int, TData> samples = FixtureSamples();
    const FixtureTable table = LoadFixture("loglik_at_stored.csv");
    for (const std::vector<double>& row : table.rows) {
        const int key = static_cast<int>(row[table.Column("sample")]);
        const double expected = row[table.Column("loglik")];
        const auto dist = FamilyOfRow(table, row);
        SCOPED_TRACE("sample " + std::to_string(key) + " " +
                     DescribeParams(static_cast<int>(row[table.Column("id")]), {row[2], row[3], row[4], row[5]}));
        const TData& sample = samples.at(key);
        const double tolerance = Relative * std::fabs(expected);
        EXPECT_NEAR(-dist->NegLogLik(sample), expected, tolerance);
        double densitySum = 0.0;
        for (const double x : sample.Values)
            densitySum += std::log(dist->Pdf(x));
        EXPECT_NEAR(densitySum, expected, tolerance);
    }
}

// With a free location the likelihood of the Weibull on a sample skewed to the left, and of the
// Frechet on a heavy-tailed one, rises along the ridge towards the family's location-scale limit,
// whose maximum is the supremum: the simplex loses the ridge as it narrows, and far out the stored
// location and scale no longer hold it.
TEST(LogLikAtStored, FreeLocationReachesTheRidgesLimit)
{
    // The limit's fit placed at a shape of 1e10 is the limit to within about 1/shape per value;
    // the searches alone stop on the ridge some 1e-9 of the figure short of it.
    constexpr double Relative = 2e-10;
    std::map<int, TData> samples = FixtureSamples();
    const FixtureTable table = LoadFixture("ridge_limits.csv");
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const double limit = row[table.Column("loglik")];
        SCOPED_TRACE("family " + std::to_string(id));
        auto dist = CreateDistById(id);
        ASSERT_TRUE(dist);
        dist->LowerState = bsFree;
        TData& sample = samples.at(static_cast<int>(row[table.Column("sample")]));
        dist->Fit(sample);
        ASSERT_TRUE(dist->FitOk);
        EXPECT_GE(-dist->NegLogLik(sample), limit - Relative * std::fabs(limit));
        EXPECT_LE(-dist->NegLogLik(sample), limit + Relative * std::fabs(limit));
    }
}
