// Likelihood searches that used to stop short of the maximum: a mode and its end crawling onto the
// sample's edge together or stopped at a local maximum a few values from it, a ridge towards a
// limit family left at k in the hundreds, a lower inner maximum beside the limit's basin, a Burr
// maximum inside or along the ridge to its other limit where the search by logarithms runs off, a
// Dagum maximum inside beside the ridge on which alpha and the scale run off with a free location,
// a Dagum search stopped on its way out along the ridge towards the Frechet limit, an end pressed
// against the sample where the density there is 0, a Pearson 6 with a free location ended against
// the minimum, on the ridge towards the inverse gamma or crawling along the gamma's where its best
// lies at the gamma's (or the normal's) limit, one with the location at 0 started from a unit scale
// on values of 1e-9 or checked by a short search by values on a near-normal sample, the thinned searches of a large sample, the Pearson 5, Burr, fatigue life
// and generalized gamma with the location at 0 on samples narrow against their distance from it,
// whose shapes run to 1e7 and beyond, and a power function on such a sample with its lower end
// held beside the minimum, whose shape must be the one for the distance the data's doubles keep. Each fit reaches scipy's best, that limit or the best of a
// profile likelihood taken with mpmath (make_search_maxima.py).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/TestFamilies.h"
#include "tests/distributions/families/FamilyIds.h"

namespace {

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

// The family of catalogue id fitted to sample with its default settings; null where it is not made.
auto FittedOn(int id, TData& sample)
{
    auto dist = CreateDistById(id);
    if (dist)
        dist->Fit(sample);
    return dist;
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

// On counts with many zeros the Burr's likelihood with a free location has no bound: the searches
// may follow it only as far as the density of every value stays a number.
TEST(SearchMaxima, UnboundedLikelihoodKeepsAFiniteDensity)
{
    constexpr int BurrId = 43;
    constexpr int ZeroCounts = 10;
    TData sample = FixtureSample(ZeroCounts);
    const auto dist = FittedOn(BurrId, sample);
    ASSERT_TRUE(dist && dist->FitOk);
    for (const double x : sample.Values) {
        const double density = dist->Pdf(x);
        EXPECT_TRUE(std::isfinite(density) && density > 0.0) << "x " << x << " density " << density;
    }
}

// Far out along the Pearson 5's ridge towards its normal limit the location lies trillions of
// spreads below the sample, where x - location in doubles rounds the values' distances from it:
// the search must not go where that rounding, not the parameters, makes its log-likelihood (it had
// reported 49 units above its parameters' own). Here each distance is formed in long double, whose
// 11 more bits keep the values' differences, and the log-density at the huge shape is that of
// w = beta/(x - location): 2 ln w - ln beta plus the gamma density of w with shape alpha, which
// is the normal one of mean and variance alpha to within z^3/(3 sqrt(alpha)).
TEST(SearchMaxima, FarLocationKeepsTheLogLikelihoodOfItsParameters)
{
    constexpr int Pearson5Id = 54;
    constexpr int TreeRings = 11;
    constexpr double LeastShape = 1e12;
    constexpr double Tolerance = 1.0;
    TData sample = FixtureSample(TreeRings);
    const auto dist = FittedOn(Pearson5Id, sample);
    ASSERT_TRUE(dist && dist->FitOk);
    const long double alpha = *dist->Params[0].Value;
    const long double beta = *dist->Params[1].Value;
    const long double location = dist->Lower;
    ASSERT_GT(alpha, LeastShape) << "the fit is no longer far out on the ridge; the check needs another form";
    const long double pi = 3.141592653589793238462643383279502884L;
    long double logLik = 0.0L;
    for (const double x : sample.Values) {
        const long double w = beta / (static_cast<long double>(x) - location);
        const long double z = (w - alpha) / std::sqrt(alpha);
        logLik += 2.0L * std::log(w) - std::log(beta) - 0.5L * std::log(2.0L * pi * alpha) - 0.5L * z * z;
    }
    EXPECT_NEAR(-dist->NegLogLik(sample), static_cast<double>(logLik), Tolerance);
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
