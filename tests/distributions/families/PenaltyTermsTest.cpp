/*
 * Checks the penalty terms' rules on plain values: zero inside a limit and at it, a charge outside
 * that grows with the distance, a floor of 1 for the wall terms and the too-small term, and a
 * charge for crossed or equal ends.
 */
#include "distributions/families/PenaltyTerms.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(PenaltyTerms, ZeroInsideAndGrowingWithTheDistanceOutside)
{
    struct TCase {
        const char* term;
        double inside;
        double atLimit;
        double outside;
        double expected;
        double (*of)(double);
    };
    // At distance 2 outside a limit the plain terms charge 4 and the wall terms one more, 5; at
    // distance 3 they charge 9 and 10, and the too-small term charges 5 at -2.
    const TCase cases[] = {
        {"too small", 1.0, NumEps, -2.0, 5.0, [](double v) { return TooSmallTerm(v); }},
        {"below", 3.0, 1.0, -1.0, 4.0, [](double v) { return BelowTerm(v, 1.0); }},
        {"above", -1.0, 1.0, 4.0, 9.0, [](double v) { return AboveTerm(v, 1.0); }},
        {"below wall", 3.0, 1.0, -1.0, 5.0, [](double v) { return BelowWallTerm(v, 1.0); }},
        {"above wall", -1.0, 1.0, 4.0, 10.0, [](double v) { return AboveWallTerm(v, 1.0); }},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.of(c.inside), 0.0) << c.term;
        EXPECT_EQ(c.of(c.atLimit), 0.0) << c.term;
        EXPECT_EQ(c.of(c.outside), c.expected) << c.term;
    }
    // Right next to 0 or to a wall the charge is 1 already; a plain distance term whose square
    // underflows still charges a point outside, however close.
    const double tiny = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(TooSmallTerm(0.0), 1.0);
    EXPECT_EQ(BelowWallTerm(1.0 - 1e-16, 1.0), 1.0);
    for (const double distance : {tiny, 1e-170, 1e-160}) {
        EXPECT_GT(AboveTerm(distance, 0.0), 0.0) << distance;
        EXPECT_GT(BelowTerm(-distance, 0.0), 0.0) << distance;
    }
    EXPECT_EQ(AboveTerm(0.0, 0.0), 0.0);
}

TEST(PenaltyTerms, CrossedEndsChargeEqualEndsToo)
{
    EXPECT_EQ(CrossedEndsTerm(0.0, 1.0, 4.0), 0.0);
    EXPECT_EQ(CrossedEndsTerm(1.0, 1.0, 4.0), 1.0);
    // Ends 3 and 1 cross by 2: with third argument 4 the charge is 17, with 1 it is 5, and equal
    // ends already cost 1.
    EXPECT_EQ(CrossedEndsTerm(3.0, 1.0, 4.0), 17.0);
    EXPECT_EQ(CrossedEndsTerm(3.0, 1.0, 1.0), 5.0);
}

}  // namespace
