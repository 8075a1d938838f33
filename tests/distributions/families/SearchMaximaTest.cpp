// Likelihood searches that used to stop short of the maximum: a mode and its end crawling onto
// the sample's edge together, a ridge towards a limit family left at k in the hundreds, a lower
// inner maximum beside the limit's basin, a Burr maximum inside or along the ridge to its other
// limit where the search by logarithms runs off, a Pearson 6 with a free location ended against the
// minimum or on the ridge towards the inverse gamma where its best lies at the gamma's (or the
// normal's) limit, and the thinned searches of a large sample. Each fit reaches scipy's best or
// that limit (make_search_maxima.py).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/TestFamilies.h"

namespace {

constexpr int GammaId = 2;
// The fixture's sample 0: gamma quantiles of a size the searches thin.
constexpr int LargeSampleSize = 100000;

TData FixtureSample(int key)
{
    if (key == 0) {
        const auto gamma = FamilyWithParams(GammaId, {2.5, 1.5, 3.0});
        std::vector<double> values(LargeSampleSize);
        for (int i = 0; i < LargeSampleSize; ++i)
            values[i] = gamma->Inv((i + 0.5) / LargeSampleSize);
        return PreparedSample(values);
    }
    const FixtureTable table = LoadFixture("search_maxima_samples.csv");
    std::vector<double> values;
    for (const std::vector<double>& row : table.rows)
        if (row[0] == key)
            values.push_back(row[1]);
    return PreparedSample(values);
}

}  // namespace

TEST(SearchMaxima, FitsReachTheBestLogLikelihood)
{
    const FixtureTable table = LoadFixture("search_maxima.csv");
    for (const std::vector<double>& row : table.rows) {
        const int key = static_cast<int>(row[table.Column("sample")]);
        const int id = static_cast<int>(row[table.Column("id")]);
        const bool locationAtZero = row[table.Column("location")] == 0.0;
        const double best = row[table.Column("loglik")];
        SCOPED_TRACE("sample " + std::to_string(key) + " id " + std::to_string(id));
        TData sample = FixtureSample(key);
        auto dist = CreateDistById(id);
        ASSERT_TRUE(dist);
        if (locationAtZero) {
            dist->SetParamFixed(dist->ParamCount - 1, true);
            dist->Lower = 0.0;
        }
        dist->Fit(sample);
        ASSERT_TRUE(dist->FitOk);
        if (locationAtZero) {
            EXPECT_EQ(dist->Lower, 0.0);
        }
        EXPECT_GE(-dist->NegLogLik(sample), best - 1e-7 * std::fabs(best));
    }
}

// Fits whose end or location the search brings to within a few units in the last place of the
// sample minimum or maximum, where the log-densities of those values turn with the last digit of
// the gap: the log-likelihood the fit reports is the sum of the log-densities at the parameters it
// stores, not a figure of a point the search saw.
TEST(SearchMaxima, ReportedLogLikelihoodIsThatOfTheStoredParameters)
{
    constexpr int BetaId = 8;
    constexpr int KumaraswamyId = 48;
    constexpr int DagumId = 44;
    constexpr double NearUnits = 4.0;
    constexpr double Relative = 1e-12;
    int nearFits = 0;
    for (const int key : {1, 3}) {
        TData sample = FixtureSample(key);
        for (const int id : {BetaId, KumaraswamyId, DagumId}) {
            SCOPED_TRACE("sample " + std::to_string(key) + " id " + std::to_string(id));
            auto dist = CreateDistById(id);
            ASSERT_TRUE(dist);
            dist->Fit(sample);
            ASSERT_TRUE(dist->FitOk);
            const double min = sample.Min();
            const double max = sample.Max();
            const bool bounded = dist->Support == dsBounded;
            if ((min - dist->Lower) / (min - std::nextafter(min, -HUGE_VAL)) <= NearUnits ||
                (bounded && (dist->Upper - max) / (std::nextafter(max, HUGE_VAL) - max) <= NearUnits))
                ++nearFits;
            double logLik = 0.0;
            for (const double x : sample.Values)
                logLik += std::log(dist->Pdf(x));
            EXPECT_NEAR(-dist->NegLogLik(sample), logLik, Relative * std::fabs(logLik));
        }
    }
    EXPECT_GT(nearFits, 0);
}
