// The log-likelihood at a point where it is hard to form in doubles: ends one or two units in the
// last place outside the sample, and Weibull, Frechet, log-logistic, Burr, Pearson 5, gamma and
// lognormal locations far out on the ridges towards their limits, where x - location is rounded
// and a huge shape multiplies that rounding. Both the figure at fitted parameters (NegLogLik) and a
// sum of ln Pdf must give the exact figure at the parameters as stored (make_loglik_at_stored.py).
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

constexpr int WeibullId = 5;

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

// On a sample skewed to the left the Weibull's likelihood with a free location rises along the
// ridge towards the Gumbel limit, whose maximum is the supremum: the simplex loses the ridge as it
// narrows, and beyond a shape of some 1e10 the stored location and scale no longer hold it.
TEST(LogLikAtStored, WeibullWithFreeLocationReachesTheGumbelLimit)
{
    constexpr int LeftSkewed = 3;
    constexpr double Relative = 1e-9;
    std::map<int, TData> samples = FixtureSamples();
    const FixtureTable table = LoadFixture("gumbel_limit.csv");
    const double limit = table.rows.at(0)[table.Column("loglik")];
    auto dist = CreateDistById(WeibullId);
    ASSERT_TRUE(dist);
    dist->LowerState = bsFree;
    TData& sample = samples.at(LeftSkewed);
    dist->Fit(sample);
    ASSERT_TRUE(dist->FitOk);
    EXPECT_GE(-dist->NegLogLik(sample), limit - Relative * std::fabs(limit));
    EXPECT_LE(-dist->NegLogLik(sample), limit + Relative * std::fabs(limit));
}
