/*
 * Tests the location handling of the non-negative family base through a test Rayleigh. A
 * free-location fit must reach the fixture's scale and a location that moves with the sample's
 * shift. Estimation shifts the sample towards zero before the estimation steps see it, then
 * restores the values and statistics bit for bit. A fixed location takes the fixed-location path.
 * Failures and cancellation in the free path leave the sample unchanged, and under Fit they leave
 * the fit marked failed.
 */
#include "distributions/DistNonNegative.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

#include "tests/common/CancelFrom.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "numerics/Progress.h"
#include "tests/distributions/TestFamilies.h"

namespace {

// Records what the estimation steps see, and can make them fail.
class TProbeRayleigh : public TTestRayleigh {
public:
    // NaN until InitialEstimate runs, so a test can tell the step was never reached.
    double SeenMin = std::numeric_limits<double>::quiet_NaN();
    double SeenStatMin = std::numeric_limits<double>::quiet_NaN();
    bool FixedLocCalled = false;
    bool FreeLocCalled = false;
    // Forces a zero scale after the start step, an invalid start that must stop the fit before the
    // free-location search.
    bool InvalidStart = false;
    // Makes the free-location step throw neError, a numeric failure that Fit must absorb.
    bool FreeLocThrows = false;

    void EstimateFixedLoc(TData& sample) override
    {
        FixedLocCalled = true;
        TTestRayleigh::EstimateFixedLoc(sample);
    }

    void InitialEstimate(TData& sample) override
    {
        SeenMin = sample.Min();
        SeenStatMin = sample.GetStat(scMin);
        TTestRayleigh::InitialEstimate(sample);
        // The base start runs first, so the zero overrides a valid scale.
        if (InvalidStart)
            Sigma = 0.0;
    }

    void EstimateFreeLoc(TData& sample) override
    {
        FreeLocCalled = true;
        if (FreeLocThrows)
            throw neError;
        TTestRayleigh::EstimateFreeLoc(sample);
    }
};

// For sample minima 0, 10 and -10 the scale stays within 1e-5 relative error of the fixture, and
// the fitted lower bound moves by the same offset.
TEST(DistNonNegative, FreeLocationFitMovesTheLocationFromAnySampleMinimum)
{
    const FixtureTable reference = LoadFixture("rayleigh_mle.csv");
    const double refScale = reference.rows[0][reference.Column("scale")];
    const double refLocation = reference.rows[0][reference.Column("location")];

    // The sample's minimum is 0 (no shift, so the location's own start step is 0), 10 or -10.
    for (const double offset : {0.0, 10.0, -10.0}) {
        TData sample = RayleighSample(offset);
        TTestRayleigh dist;
        dist.Prepare();
        dist.Fit(sample);
        ASSERT_TRUE(dist.FitOk) << offset;
        EXPECT_LT(RelativeError(dist.Sigma, refScale), 1e-5) << offset;
        EXPECT_NEAR(dist.Lower, refLocation + offset, 1e-5) << offset;
    }
}

TEST(DistNonNegative, SampleIsShiftedTowardsZeroAndGivenBackExactly)
{
    struct Case {
        double offset;
        double seenMin;
    };
    // Minimum 10: shifted by -9; minimum -10: by +11; minimum 0: not at all. Shifting by +0.77 there
    // and back would not give every value back.
    for (const Case c : {Case{10.0, 1.0}, Case{-10.0, 1.0}, Case{0.0, 0.0}, Case{-0.7, 0.07}}) {
        // Each case pairs a sample minimum with the minimum the start step should see, both in the
        // values and in the cached scMin statistic.
        TData sample = RayleighSample(c.offset);
        const std::vector<double> values = sample.Values;
        const std::map<int, double> stats = sample.Stats;
        TProbeRayleigh dist;
        dist.Estimate(sample);
        EXPECT_NEAR(dist.SeenMin, c.seenMin, 1e-12) << c.offset;
        EXPECT_NEAR(dist.SeenStatMin, c.seenMin, 1e-12) << c.offset;
        // Compared with ==, so the shift back must restore the exact doubles, not close ones; the
        // same holds for the statistics map.
        EXPECT_EQ(sample.Values, values) << c.offset;
        EXPECT_EQ(sample.Stats, stats) << c.offset;
    }
}

TEST(DistNonNegative, FixedLocationIsKept)
{
    TData sample = RayleighSample(0.0);
    TProbeRayleigh dist;
    // Parameter 1 is the location: fixing it keeps Lower at 5 and routes estimation through
    // EstimateFixedLoc only.
    dist.SetParamFixed(1, true);
    dist.Lower = 5.0;
    dist.Estimate(sample);
    EXPECT_TRUE(dist.FixedLocCalled);
    EXPECT_FALSE(dist.FreeLocCalled);
    EXPECT_EQ(dist.Lower, 5.0);
    EXPECT_GT(dist.Sigma, 0.0);
}

TEST(DistNonNegative, FailuresOnTheFreePathFailTheFitAndRestoreTheSample)
{
    TData sample = RayleighSample(10.0);
    const std::vector<double> values = sample.Values;

    // An invalid start ends the fit before the free search; Lower stays 0 and the sample comes
    // back unchanged.
    TProbeRayleigh invalidStart;
    invalidStart.InvalidStart = true;
    invalidStart.Fit(sample);
    EXPECT_FALSE(invalidStart.FitOk);
    EXPECT_FALSE(invalidStart.FreeLocCalled);
    EXPECT_EQ(invalidStart.Sigma, 0.0);
    EXPECT_EQ(invalidStart.Lower, 0.0);
    EXPECT_EQ(sample.Values, values);

    TProbeRayleigh throwing;
    throwing.FreeLocThrows = true;
    // The neError is caught inside Fit, so only FitOk shows the failure.
    EXPECT_NO_THROW(throwing.Fit(sample));
    EXPECT_FALSE(throwing.FitOk);
    EXPECT_EQ(sample.Values, values);

    // A sample without statistics has no minimum to shift by.
    TData bare;
    const double raw[] = {1.0, 2.0, 3.0, 4.0, 5.0};
    // The data are accepted but carry no statistics, so no minimum is available and the fit fails
    // without throwing.
    ASSERT_EQ(bare.SetData(dtContinuous, wtPlain, 5, raw, nullptr), sdAccepted);
    TProbeRayleigh noStats;
    EXPECT_NO_THROW(noStats.Fit(bare));
    EXPECT_FALSE(noStats.FitOk);
}

// A cancel seen in the free-location search is no failure of the estimate: it passes on to
// TDistBase::Fit, which ends the fit there, the sample given back as it came.
TEST(DistNonNegative, ACancelInTheFreeLocationSearchReachesTheFit)
{
    TData sample = RayleighSample(10.0);
    const std::vector<double> values = sample.Values;
    constexpr int CancelAt = 5;
    {
        TProbeRayleigh dist;
        TCancelFrom progress(CancelAt);
        const TProgressWatch watch(&progress);
        EXPECT_THROW(dist.Estimate(sample), TCancelRequest);
        EXPECT_TRUE(dist.FreeLocCalled);
        EXPECT_EQ(sample.Values, values);
    }
    TProbeRayleigh dist;
    TCancelFrom progress(CancelAt);
    // Under Fit the progress comes from the Progress member; the cancel ends the fit without an
    // exception, with FitOk false and Lower left at 0.
    dist.Progress = &progress;
    EXPECT_NO_THROW(dist.Fit(sample));
    EXPECT_FALSE(dist.FitOk);
    EXPECT_EQ(dist.Lower, 0.0);
    EXPECT_EQ(sample.Values, values);
}

}  // namespace
