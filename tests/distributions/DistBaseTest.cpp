#include "distributions/DistBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "distributions/MleSearch.h"
#include "tests/common/CancelFrom.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "tests/distributions/TestFamilies.h"
#include "tests/common/NonFinite.h"

namespace {

TEST(DistBase, PrepareCountsParametersAndDerivesTheTypeFromTheSupport)
{
    TTestExp exp;
    TTestBinomial binomial;
    EXPECT_EQ(exp.ParamCount, 0);
    exp.Prepare();
    binomial.Prepare();
    EXPECT_EQ(exp.ParamCount, 2);
    EXPECT_EQ(exp.DistType, dtContinuous);
    EXPECT_EQ(binomial.DistType, dtDiscrete);
}

TEST(DistBase, DomainAndFixableParametersFollowTheSupportKind)
{
    TTestExp exp(2.0, 1.0);
    EXPECT_FALSE(exp.InDomain(0.999));
    EXPECT_TRUE(exp.InDomain(1.0));
    // Kind 3: only the location may be fixed, whatever the flags say.
    exp.Params[0].MayBeFixed = true;
    EXPECT_FALSE(exp.CanFixParam(0));
    EXPECT_TRUE(exp.CanFixParam(1));
    exp.SetParamFixed(1, true);
    EXPECT_EQ(exp.LowerState, bsFixed);
    EXPECT_TRUE(exp.IsParamFixed(1));
    EXPECT_FALSE(exp.Params[1].Fixed);
    EXPECT_FALSE(exp.CanFixParam(2));
    EXPECT_FALSE(exp.IsParamFixed(-1));

    // Kind 6: the parameters' own flags decide; a discrete kind contains 2.5.
    TTestBinomial binomial;
    binomial.SetDefaults();
    EXPECT_TRUE(binomial.CanFixParam(0));
    EXPECT_FALSE(binomial.CanFixParam(1));
    binomial.SetParamFixed(0, true);
    EXPECT_TRUE(binomial.Params[0].Fixed);
    EXPECT_EQ(binomial.UpperState, bsFree);
    EXPECT_TRUE(binomial.InDomain(2.5));
    EXPECT_FALSE(binomial.InDomain(10.5));
}

TEST(DistBase, BoundedKindsWithBoundParametersLetTheBoundsBeFixed)
{
    // A kind-1 family whose two parameters are the bound fields; the Uniform (id 9) and the
    // Johnson SB (id 30) follow the parameters' flags instead.
    TTestExp dist;
    dist.Support = dsBounded;
    dist.Params[0].Value = &dist.Upper;
    EXPECT_TRUE(dist.CanFixParam(0));
    EXPECT_TRUE(dist.CanFixParam(1));
    dist.SetParamFixed(0, true);
    EXPECT_EQ(dist.UpperState, bsFixed);
    dist.Id = 9;
    EXPECT_FALSE(dist.CanFixParam(0));
    dist.Params[0].MayBeFixed = true;
    EXPECT_TRUE(dist.CanFixParam(0));
}

TEST(DistBase, GraphRangeAndPlottingIntervalFollowTheSupport)
{
    double lo = -7.0;
    double hi = 7.0;
    TTestExp exp(2.0, 1.0);
    exp.GetGraphRange(lo, hi);
    EXPECT_EQ(lo, -7.0);
    EXPECT_EQ(hi, 7.0);

    TTestBinomial binomial;
    binomial.SetDefaults();
    binomial.GetGraphRange(lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 10.0);

    struct Case {
        TDistBase* dist;
        double a, b;
        int count;
        double from, to;
    };
    const Case cases[] = {
        {&exp, -5.0, -1.0, 0, 0.0, 0.0},   // wholly below the location: nothing
        {&exp, -5.0, 5.0, 2, 1.0, 5.0},
        {&binomial, -3.0, 4.0, 2, 0.0, 4.0},
        {&binomial, 2.0, 30.0, 2, 2.0, 10.0},
        {&binomial, 11.0, 30.0, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        int count = 0;
        double points[3] = {0.0, 0.0, 0.0};
        c.dist->SplitRange(c.a, c.b, count, points);
        EXPECT_EQ(count, c.count) << c.a << " " << c.b;
        EXPECT_EQ(points[0], c.from) << c.a << " " << c.b;
        EXPECT_EQ(points[1], c.to) << c.a << " " << c.b;
    }

    // Kinds without limits keep the interval.
    exp.Support = dsUnbounded;
    int count = 0;
    double points[3] = {0.0, 0.0, 0.0};
    exp.SplitRange(-5.0, -1.0, count, points);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(points[0], -5.0);
}

TEST(DistBase, IntersectIntervalTreatsInfiniteLimitsAsNone)
{
    struct Case {
        double lower, upper;
        bool meets;
        double from, to;
    };
    const Case cases[] = {
        {0.0, 10.0, true, 2.0, 8.0},  // inside
        {3.0, 5.0, true, 3.0, 5.0},   // limits inside the interval
        {9.0, Inf, false, 0.0, 0.0},  // lower limit above
        {-Inf, 1.0, false, 0.0, 0.0}, // upper limit below
        {8.0, Inf, true, 8.0, 8.0},   // touching
        {-Inf, Inf, true, 2.0, 8.0},
    };
    for (const Case& c : cases) {
        double from = 0.0;
        double to = 0.0;
        EXPECT_EQ(IntersectInterval(2.0, 8.0, c.lower, c.upper, from, to), c.meets) << c.lower << " " << c.upper;
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
}

TEST(DistBase, QuantileGuardsItsArgument)
{
    TTestExp exp(2.0, 1.0);
    EXPECT_DOUBLE_EQ(exp.Inv(0.5), 1.0 + std::log(2.0) / 2.0);
    EXPECT_EQ(exp.Inv(0.0), 1.0);  // the location, from the support
    EXPECT_THROW(exp.Inv(1.0), decltype(nePlusInf));
    try {
        exp.Inv(1.0);
    } catch (TNumError error) {
        EXPECT_EQ(error, nePlusInf);
    }
    for (const double p : {1.5, -0.1, NaN}) {
        try {
            exp.Inv(p);
            ADD_FAILURE() << p;
        } catch (TNumError error) {
            EXPECT_EQ(error, neError) << p;
        }
    }
}

// The failure code GetStat throws, or -1 when it answers.
int StatFailure(const TDistBase& dist, int code)
{
    try {
        dist.GetStat(code);
        return -1;
    } catch (TNumError error) {
        return error;
    }
}

TEST(DistBase, StatisticsByCodeDeriveAndFallBack)
{
    const TTestExp exp(2.0, 1.0);
    EXPECT_DOUBLE_EQ(exp.GetStat(scMean), 1.5);
    EXPECT_DOUBLE_EQ(exp.GetStat(scKurt), 6.0);  // excess kurtosis
    EXPECT_DOUBLE_EQ(exp.GetStat(scStdev), 0.5);
    EXPECT_DOUBLE_EQ(exp.GetStat(scCVar), 0.5 / 1.5);
    EXPECT_EQ(exp.GetStat(scMin), 1.0);
    EXPECT_EQ(StatFailure(exp, scMax), nePlusInf);
    for (const int code : {int{scRange}, int{scStdErr}, int{scMedian}, int{scCount}, int{fkPdf}, 0, 99})
        EXPECT_EQ(StatFailure(exp, code), neNotAvailable) << code;

    TTestExp unbounded(2.0, 1.0);
    unbounded.Support = dsUnbounded;
    EXPECT_EQ(StatFailure(unbounded, scMin), neMinusInf);
    unbounded.Support = dsFamily;
    EXPECT_EQ(StatFailure(unbounded, scMin), neNotAvailable);

    // A zero mean leaves the coefficient of variation undefined.
    TTestExp centred;
    const double values[] = {2.0, -0.5};
    ASSERT_TRUE(centred.SetParams(values));
    EXPECT_EQ(StatFailure(centred, scCVar), neNotAvailable);
}

TEST(DistBase, StatisticsThatDoNotExistAreNotReplacedByTheSupport)
{
    struct TNoMoments : TTestExp {
        double CalcStat(int) const override { throw neUndefined; }
    };
    TNoMoments dist;
    for (const int code : {scMin, scMean, scStdev, scKurt, scCVar})
        EXPECT_EQ(StatFailure(dist, code), neUndefined) << code;
}

TEST(DistBase, HazardsFromDensityAndSurvival)
{
    TTestExp exp(2.0, 1.0);
    EXPECT_NEAR(exp.Haz(3.0), 2.0, 1e-14);
    EXPECT_NEAR(exp.CumHaz(3.0), 4.0, 1e-14);
    EXPECT_EQ(exp.CalcHaz(0.0, 3.0, NumEps), 3.0 / NumEps);
    // The survival exp(-2 (x - 1)) falls below 1e-14 beyond x = 17.12.
    EXPECT_NO_THROW(exp.Haz(16.5));
    for (const double x : {17.5, 400.0}) {
        try {
            exp.Haz(x);
            ADD_FAILURE() << x;
        } catch (TNumError error) {
            EXPECT_EQ(error, neError);
        }
    }
    // Survival 0: no logarithm.
    EXPECT_THROW(exp.CumHaz(400.0), TNumError);
}

TEST(DistBase, ParameterArraysAreCheckedStoredAndFloored)
{
    TTestExp exp(2.0, 1.0);
    const double invalid[] = {-1.0, 4.0};
    const double notFinite[] = {NaN, 4.0};
    EXPECT_FALSE(exp.SetParams(invalid));
    EXPECT_FALSE(exp.SetParams(notFinite));
    EXPECT_EQ(exp.Lambda, 2.0);
    EXPECT_EQ(exp.Lower, 1.0);
    EXPECT_TRUE(exp.ParamsValid());

    // Integer parameters are floored wherever they are stored.
    TTestBinomial binomial;
    const double values[] = {12.9, 0.25};
    ASSERT_TRUE(binomial.SetParams(values));
    EXPECT_EQ(binomial.Trials, 12.0);
    EXPECT_EQ(binomial.Upper, 12.0);
    // An array the caller shows gets back what is stored; a refused one is left as it was.
    double shown[] = {12.9, 0.25};
    ASSERT_TRUE(binomial.SetParams(shown));
    EXPECT_EQ(shown[0], 12.0);
    double refusedShown[] = {7.5, 1.5};
    EXPECT_FALSE(binomial.SetParams(refusedShown));
    EXPECT_EQ(refusedShown[0], 7.5);
    EXPECT_EQ(binomial.Trials, 12.0);

    double fixedValues[] = {3.7, 0.9};
    EXPECT_EQ(binomial.SetFixedParams(fixedValues), 0);
    EXPECT_EQ(binomial.Trials, 12.0);  // nothing is fixed yet
    binomial.SetParamFixed(0, true);
    EXPECT_EQ(binomial.SetFixedParams(fixedValues), 0);
    EXPECT_EQ(binomial.Trials, 3.0);
    EXPECT_EQ(fixedValues[0], 3.0);
    EXPECT_EQ(binomial.Prob, 0.25);  // free parameters are left alone

    binomial.ClearFreeParams();
    EXPECT_EQ(binomial.Trials, 3.0);
    EXPECT_EQ(binomial.Prob, 0.0);
}

TEST(DistBase, AFailedFitClearsTheFreeParametersOnly)
{
    // Location fixed at 5 and a negative mean: the inverse scale comes out negative.
    const TData sample = PreparedSample({-4.0, -3.0, -2.0, -1.0, 0.5});
    TData copy = sample;
    TTestExp exp(2.0, 1.0);
    exp.SetParamFixed(1, true);
    exp.Lower = 5.0;
    exp.Fit(copy);
    EXPECT_FALSE(exp.FitOk);
    EXPECT_EQ(exp.Lambda, 0.0);
    EXPECT_EQ(exp.Lower, 5.0);

    // An estimator that throws: the fit fails without raising.
    TTestBinomial binomial;
    binomial.SetDefaults();
    EXPECT_NO_THROW(binomial.Fit(copy));
    EXPECT_FALSE(binomial.FitOk);
    EXPECT_EQ(binomial.Trials, 0.0);

    // A successful fit runs ParamsChanged.
    TTestExp free(2.0, 1.0);
    TData positive = PreparedSample({1.0, 2.0, 3.0, 4.0, 5.0});
    free.Fit(positive);
    EXPECT_TRUE(free.FitOk);
    EXPECT_EQ(free.Lower, 1.0 - NumEps);
    EXPECT_DOUBLE_EQ(free.Lambda, 1.0 / (3.0 - (1.0 - NumEps)));
}

TEST(DistBase, DiscreteDistributionFunctionMatchesTheReferenceInAnyOrder)
{
    const FixtureTable table = LoadFixture("binomial_cdf.csv");
    TTestBinomial binomial;
    const double values[] = {20.0, 0.3};
    ASSERT_TRUE(binomial.SetParams(values));

    const std::size_t k = table.Column("k");
    const std::size_t cdf = table.Column("cdf");
    // Ascending, then jumps back and forth, each served from the nearer of cache and Lower.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        order.push_back(i);
    for (const std::size_t i : {10u, 9u, 11u, 2u, 19u, 3u, 0u, 20u})
        order.push_back(i);
    double worst = 0.0;
    for (const std::size_t i : order) {
        const double x = table.rows[i][k];
        worst = std::max(worst, RelativeError(binomial.Cdf(x), table.rows[i][cdf]));
    }
    EXPECT_LT(worst, 1e-13);

    // Two interleaved sweeps, each resuming from its own running sum: at most one probability
    // a step.
    binomial.ClearCdfCache();
    binomial.Cdf(0.0);
    binomial.Cdf(20.0);
    binomial.PdfCalls = 0;
    for (int i = 1; i <= 20; ++i) {
        const double up = binomial.Cdf(i);
        const double down = binomial.Cdf(20 - i);
        EXPECT_LT(RelativeError(up, table.rows[i][cdf]), 1e-13) << i;
        EXPECT_LT(RelativeError(down, table.rows[20 - i][cdf]), 1e-13) << i;
    }
    EXPECT_LE(binomial.PdfCalls, 40);

    // Below the support nothing is summed; an x that is not finite fails.
    binomial.ClearCdfCache();
    EXPECT_EQ(binomial.Cdf(-3.0), 0.0);
    EXPECT_THROW(binomial.DiscreteCdf(Inf), TNumError);
}

TEST(DistBase, NegativeLogLikelihoodOfPlainAndWeightedSamples)
{
    const TTestExp exp(2.0, 1.0);
    const std::vector<double> x = {1.5, 2.0, 3.5, 4.0, 6.0};
    const std::vector<double> w = {1.0, 2.0, 3.0, 2.0, 2.0};
    // -ln f(x) = -ln 2 + 2 (x - 1)
    double plain = 0.0;
    double weighted = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        plain += -std::log(2.0) + 2.0 * (x[i] - 1.0);
        weighted += w[i] / 10.0 * (-std::log(2.0) + 2.0 * (x[i] - 1.0));
    }
    EXPECT_NEAR(exp.NegLogLik(PreparedSample(x)), plain, 1e-13);
    EXPECT_NEAR(exp.NegLogLik(PreparedSample(x, dtContinuous, w)), weighted, 1e-14);

    TData other = PreparedSample(x);
    other.Weighting = 3;
    EXPECT_EQ(exp.NegLogLik(other), 0.0);
}

TEST(DistBase, ValuesThatTheDensityLosesMakeTheLikelihoodWorse)
{
    // Smallest value 2: a location above it puts that value outside the support.
    const TData sample = PreparedSample({2.0, 2.5, 3.0, 4.0, 6.0});
    TTestExp keeps(2.0, 1.99);
    TTestExp loses(2.0, 2.01);
    EXPECT_GT(loses.NegLogLik(sample), keeps.NegLogLik(sample));

    // Each lost value, whether its density is 0 or underflows, costs more than any value the
    // density keeps: -ln of the smallest positive double is 744.4.
    const TData wider = PreparedSample({0.5, 2.0, 2.5, 3.0, 4.0, 6.0, 400.0});
    TTestExp exp(2.0, 1.0);
    const double withoutLost = exp.NegLogLik(PreparedSample({2.0, 2.5, 3.0, 4.0, 6.0}));
    EXPECT_GT(exp.NegLogLik(wider), withoutLost + 2.0 * 744.5);
}

// Counts the objective values of a search and keeps the best admissible one.
class TRecordingRayleigh : public TTestRayleigh {
public:
    mutable double BestNll = std::numeric_limits<double>::infinity();
    mutable int Evaluations = 0;

    double NegLogLik(const TData& sample) const override
    {
        const double nll = TTestRayleigh::NegLogLik(sample);
        ++Evaluations;
        BestNll = std::min(BestNll, nll);
        return nll;
    }
};

TEST(DistBase, MaximumLikelihoodEndsAtTheBestPointFound)
{
    const FixtureTable reference = LoadFixture("rayleigh_mle.csv");
    const double refScale = reference.rows[0][reference.Column("scale")];
    const double refLocation = reference.rows[0][reference.Column("location")];
    const double refNll = reference.rows[0][reference.Column("nll")];

    // Start away from the optimum: scale 1.5, location -1.
    const TData sample = RayleighSample(0.0);
    TRecordingRayleigh dist;
    dist.Sigma = 1.5;
    dist.Lower = -1.0;
    const double steps[] = {0.3, 0.2};
    const int all[] = {0, 1};
    double lastNll = 0.0;
    {
        TMleSearch search(dist);
        EXPECT_EQ(dist.RunningSearch(), &search);
        search.FitSubset(sample, steps, all, 2);
        lastNll = search.LastNll();
    }

    const double nll = dist.TTestRayleigh::NegLogLik(sample);
    EXPECT_EQ(nll, dist.BestNll);
    EXPECT_EQ(lastNll, nll);
    EXPECT_LT(RelativeError(nll, refNll), 1e-10);
    EXPECT_LT(RelativeError(dist.Sigma, refScale), 1e-5);
    EXPECT_LT(RelativeError(dist.Lower, refLocation), 1e-4);
    // No search state survives the fit.
    EXPECT_EQ(dist.RunningSearch(), nullptr);
}

TEST(DistBase, MaximumLikelihoodOverASubsetLeavesTheOtherParameters)
{
    // Location held at -0.5: the best scale is sqrt(sum (x + 0.5)^2 / 2n).
    const TData sample = RayleighSample(0.0);
    double squares = 0.0;
    for (const double x : sample.Values)
        squares += (x + 0.5) * (x + 0.5);
    const double expected = std::sqrt(squares / (2.0 * static_cast<double>(sample.Values.size())));

    TTestRayleigh dist;
    dist.Sigma = 1.0;
    dist.Lower = -0.5;
    const double steps[] = {0.2};
    const int indexes[] = {0};
    dist.FitMLESubset(sample, steps, indexes, 1);
    EXPECT_EQ(dist.Lower, -0.5);
    EXPECT_LT(RelativeError(dist.Sigma, expected), 2e-5);

    const int outside[] = {2};
    EXPECT_THROW(dist.FitMLESubset(sample, steps, outside, 1), TNumError);
    EXPECT_EQ(dist.RunningSearch(), nullptr);
}

TEST(DistBase, ACancelledSearchStopsEarlyAtItsBestPoint)
{
    class TCancelAtOnce : public TProgress {
    public:
        bool Canceled() override { return true; }
    } cancel;
    const TData sample = RayleighSample(0.0);
    TRecordingRayleigh dist;
    dist.Sigma = 1.5;
    dist.Lower = -1.0;
    dist.Progress = &cancel;
    const double steps[] = {0.3, 0.2};
    dist.FitMLE(sample, steps);
    EXPECT_LE(dist.Evaluations, 8);
    EXPECT_EQ(dist.TTestRayleigh::NegLogLik(sample), dist.BestNll);
}

// A Rayleigh whose estimate is one likelihood search from a fixed start, and notes whether it
// went on past the search.
class TSearchingRayleigh : public TRecordingRayleigh {
public:
    bool PastSearch = false;

    void Estimate(TData& sample) override
    {
        Sigma = 1.5;
        Lower = -1.0;
        const double steps[] = {0.3, 0.2};
        FitMLE(sample, steps);
        PastSearch = true;
    }
};

// A cancel seen inside the search ends the whole fit as a cancel: the estimate does not go on
// with what the search found, and the fit, where the work ends, takes the cancel, leaving the
// distribution not fitted.
TEST(DistBase, ACancelInsideTheSearchEndsTheFitThere)
{
    TData sample = RayleighSample(0.0);
    TSearchingRayleigh whole;
    whole.Fit(sample);
    ASSERT_TRUE(whole.FitOk);
    ASSERT_TRUE(whole.PastSearch);

    TSearchingRayleigh dist;
    TCancelFrom progress(whole.Evaluations / 2);
    dist.Progress = &progress;
    EXPECT_NO_THROW(dist.Fit(sample));
    EXPECT_FALSE(dist.PastSearch);
    EXPECT_FALSE(dist.FitOk);
    EXPECT_GT(dist.Evaluations, 3);
    EXPECT_LT(dist.Evaluations, whole.Evaluations);
    EXPECT_EQ(dist.Sigma, 0.0);
    EXPECT_EQ(dist.Lower, 0.0);
}

TEST(DistBase, CloneCopiesIdentityOnly)
{
    TTestExp exp(2.0, 1.0);
    exp.Name = TStr("Exponential");
    exp.Id = 1;
    exp.SetParamFixed(1, true);
    const std::unique_ptr<TDistBase> clone = exp.Clone();
    EXPECT_STREQ(clone->Name.Data(), "Exponential");
    EXPECT_EQ(clone->Id, 1);
    EXPECT_EQ(clone->LowerState, bsFree);
    EXPECT_EQ(static_cast<TTestExp&>(*clone).Lambda, 0.0);
    // The clone's parameters point into the clone.
    EXPECT_EQ(clone->Params[1].Value, &clone->Lower);
}

}  // namespace
