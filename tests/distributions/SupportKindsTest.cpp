/*
 * Tests for the support-kind helpers. DistTypeOfSupport maps a kind to discrete or continuous.
 * SupportContains compares x with the bounds the kind uses. SupportBoundStat returns a finite
 * bound or throws a TNumError code for an infinite or unavailable one.
 */
#include "distributions/SupportKinds.h"

#include <gtest/gtest.h>

#include <limits>

#include "numerics/NumError.h"

namespace {

TEST(DistTypeOfSupport, OnlyTheTwoDiscreteKindsAreDiscrete)
{
    // The range -1 to 8 also includes values that are neither discrete kind, and each of them must
    // map to continuous.
    for (int kind = -1; kind <= 8; ++kind) {
        const bool discrete = kind == dsDiscreteBounded || kind == dsDiscreteLowerBounded;
        EXPECT_EQ(DistTypeOfSupport(kind), discrete ? dtDiscrete : dtContinuous) << "kind " << kind;
    }
}

TEST(SupportContains, ComparesWithTheBoundsOfTheKind)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int kind;
        double x;
        bool inside;
    } const cases[] = {
        {dsBounded, 0.0, true},          {dsBounded, 1.0, true},         {dsBounded, 1.5, false},
        {dsBounded, -0.5, false},        {dsDiscreteBounded, 0.5, true}, {dsDiscreteBounded, 2.0, false},
        {dsLowerBounded, -1e-300, false}, {dsLowerBounded, inf, true},   {dsLowerUnclipped, -1.0, false},
        {dsDiscreteLowerBounded, 2.5, true},  // integrality is not part of the test
        {dsUnbounded, -inf, true},       {dsFamily, -5.0, true},         {0, -5.0, true},
    };
    // Every case uses bounds 0 and 1. A lower-bounded kind ignores the upper bound, so infinity is
    // inside. Kind 0 and dsFamily accept -5, as the unbounded kind does.
    for (const Case& c : cases)
        EXPECT_EQ(SupportContains(c.kind, 0.0, 1.0, c.x), c.inside) << "kind " << c.kind << " x " << c.x;
}

// Returns the code thrown for the statistic on support [2, 7], or -1 when the call returns
// normally.
int ThrownCode(int kind, int code)
{
    try {
        SupportBoundStat(kind, code, 2.0, 7.0);
    } catch (TNumError e) {
        return e;
    }
    return -1;
}

TEST(SupportBoundStat, AnswersFiniteBoundsAndReportsInfiniteEnds)
{
    for (int kind : {dsBounded, dsDiscreteBounded}) {
        EXPECT_EQ(SupportBoundStat(kind, scMin, 2.0, 7.0), 2.0);
        EXPECT_EQ(SupportBoundStat(kind, scMax, 2.0, 7.0), 7.0);
    }
    for (int kind : {dsLowerBounded, dsLowerUnclipped, dsDiscreteLowerBounded}) {
        EXPECT_EQ(SupportBoundStat(kind, scMin, 2.0, 7.0), 2.0);
        EXPECT_EQ(ThrownCode(kind, scMax), nePlusInf);
    }
    EXPECT_EQ(ThrownCode(dsUnbounded, scMin), neMinusInf);
    EXPECT_EQ(ThrownCode(dsUnbounded, scMax), nePlusInf);
    EXPECT_EQ(ThrownCode(dsFamily, scMin), neNotAvailable);
    EXPECT_EQ(ThrownCode(dsFamily, scMax), neNotAvailable);
    // Only scMin and scMax are answered from the bounds; the mean or median is unavailable even
    // for a bounded kind.
    EXPECT_EQ(ThrownCode(dsBounded, scMean), neNotAvailable);
    EXPECT_EQ(ThrownCode(dsUnbounded, scMedian), neNotAvailable);
}

}  // namespace
