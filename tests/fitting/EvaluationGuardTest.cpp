#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "fitting/Dist.h"
#include "fitting/FitDriver.h"
#include "fitting/GoodnessOfFit.h"
#include "numerics/NumError.h"
#include "tests/distributions/TestFamilies.h"

namespace {

constexpr std::array<bool, GofTestCount> AllGofTests{true, true, true};

void FitOne(TDist& dist, TData& sample)
{
    TPtrVect<TDistProxy> list(false);
    list.Add(&dist);
    FitDistributions(list, sample);
}

// Every evaluation the windows and the tests reach through the handle fails with a code, the
// tests give no statistic and the graphs stay empty.
void ExpectNothingEvaluated(TDist& dist, const TData& sample)
{
    double lo = 0.0;
    double hi = 1.0;
    EXPECT_THROW(dist.GetGraphRange(lo, hi), TNumError);
    for (const double x : {-1.0, 0.0, 0.5, 1.0, 3.0}) {
        EXPECT_THROW(dist.Cdf(x), TNumError) << x;
        EXPECT_THROW(dist.Pdf(x), TNumError) << x;
        EXPECT_THROW(dist.Surv(x), TNumError) << x;
        EXPECT_THROW(dist.Haz(x), TNumError) << x;
        EXPECT_THROW(dist.CumHaz(x), TNumError) << x;
        EXPECT_THROW(dist.CalcCumHaz(x, 0.5), TNumError) << x;
    }
    for (const double p : {0.0, 0.25, 0.5, 1.0})
        EXPECT_THROW(dist.Inv(p), TNumError) << p;
    for (const int code : {scMin, scMax, scMean, scVar, scStdev, scSkew, scKurt, scMode})
        EXPECT_THROW(dist.GetStat(code), TNumError) << code;
    EXPECT_THROW(dist.Rand(), TNumError);

    dist.CalcGoodnessOfFit(sample, AllGofTests, true);
    EXPECT_EQ(dist.StatValid, (std::array<bool, GofTestCount>{}));
    dist.Fitted() = true;  // as a saved file may claim
    dist.BuildSeries(sample);
    for (int type = 0; type < GraphTypeCount; ++type)
        EXPECT_FALSE(dist.HasData[type]) << type;
}

}  // namespace

// An inverse Gaussian with its location fixed at 0 that could not be fitted has its shape and
// mean at 0; evaluating it once sent a NaN into an integer and wrote far outside an array.
TEST(EvaluationGuard, InverseGaussianLeftUnfittedIsNeverEvaluated)
{
    const double tiny = 4.9e-324;
    struct TCase {
        const char* what;
        TData sample;
    };
    TCase cases[] = {
        {"negative values", PreparedSample({-1.0, 0.5, 1.0, 2.0, 3.5})},
        {"subnormal values", PreparedSample({tiny, 2 * tiny, 3 * tiny, 4 * tiny})},
        {"one weight", PreparedSample({0.5, 1.0, 2.0}, dtContinuous, {0.0, 1.0, 0.0})},
    };
    for (TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TDist dist("Inv. Gaussian");
        dist.Distribution().LowerState = bsFixed;
        dist.LowerBound() = 0.0;
        FitOne(dist, c.sample);
        ASSERT_FALSE(dist.Fitted());
        ExpectNothingEvaluated(dist, c.sample);
    }
}

// The same for every family: with its free parameters cleared as after a failed fit, a family
// whose check refuses them is never evaluated, and none crashes.
TEST(EvaluationGuard, NoFamilyEvaluatesParametersItsCheckRefuses)
{
    TData sample = PreparedSample({0.0, 1.0, 1.0, 2.0, 3.0, 5.0});
    for (int id = 1; id <= DistCount; ++id) {
        if (DistCreators[id] == nullptr)
            continue;
        TDist dist(id);
        SCOPED_TRACE(dist.GetName());
        dist.Distribution().ClearFreeParams();
        dist.Fitted() = false;
        if (dist.Distribution().ParamsValid())
            continue;
        ExpectNothingEvaluated(dist, sample);
    }
}

// Samples of huge values, each of which once made a fit, its tests or its graphs run without end:
// counts beyond 2^53 for the binomial chi-squared classes, values near 1e15 one unit in the last
// place apart for the Rice distribution (a distance of 1e16 scales), counts near 1e15 for the
// logarithmic distribution, whose distribution function sums one count at a time and refused
// every value of its sample although the fit was reported.
TEST(EvaluationGuard, HugeValuesAreFittedTestedAndDrawnInBoundedTime)
{
    const double big = 18014398509481984.0;  // 2^54, where whole numbers are 4 apart
    std::vector<double> counts;
    for (int i = 0; i < 40; ++i)
        counts.push_back(big + 4.0 * (i % 7) * (i % 3) * 1e6);
    std::vector<double> ulps;
    for (int i = 0; i < 40; ++i)
        ulps.push_back(1e15 + 0.125 * (i % 5));
    std::vector<double> logCounts;
    for (int i = 0; i < 40; ++i)
        logCounts.push_back(1e15 + 1e13 * (i % 9));
    struct TCase {
        const char* family;
        TData sample;
        bool fits;
    };
    TCase cases[] = {
        {"Binomial", PreparedSample(counts, dtDiscrete), true},
        {"Rice", PreparedSample(ulps), true},
        {"Logarithmic", PreparedSample(logCounts, dtDiscrete), false},
    };
    for (TCase& c : cases) {
        SCOPED_TRACE(c.family);
        TDist dist(c.family);
        FitOne(dist, c.sample);
        ASSERT_EQ(dist.Fitted(), c.fits);
        if (!c.fits) {
            ExpectNothingEvaluated(dist, c.sample);
            continue;
        }
        EXPECT_NO_THROW(dist.Cdf(c.sample.Max()));
        for (const bool equiprobable : {true, false}) {
            dist.CalcGoodnessOfFit(c.sample, AllGofTests, equiprobable);
            EXPECT_TRUE(dist.StatValid[gofKS]);
            EXPECT_TRUE(dist.StatValid[gofAD]);
        }
        dist.BuildSeries(c.sample);
        EXPECT_TRUE(dist.HasData[gtCDF]);
    }
}
