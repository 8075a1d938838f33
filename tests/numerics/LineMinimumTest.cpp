#include "numerics/LineMinimum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "numerics/NumError.h"

// Minima whose places are known exactly: a parabola, a smooth asymmetric well whose bottom is at
// ln 3, and a kink, where only golden sections converge.
TEST(LineMinimum, BrentFindsKnownMinima)
{
    struct TCase {
        TLineFunction F;
        double A;
        double B;
        double Expected;
    };
    const TCase cases[] = {
        {[](double x) { return (x - 0.3) * (x - 0.3); }, -1.0, 2.0, 0.3},
        {[](double x) { return std::exp(x) - 3.0 * x; }, 0.0, 4.0, std::log(3.0)},
        {[](double x) { return std::fabs(x + 0.25); }, -1.0, 1.0, -0.25},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(BrentMinimum(c.F, c.A, c.B, 1e-10), c.Expected, 1e-8) << c.Expected;
    EXPECT_THROW(BrentMinimum(cases[0].F, 1.0, 1.0, 1e-10), TNumError);
}

// The lowest of two basins is taken; a basin that the rough scan places one step off is found by
// moving the bracket; a function that falls towards an end of the range has no interior minimum.
TEST(LineMinimum, ScannedMinimumTakesTheLowestInteriorBasin)
{
    const TLineFunction twoWells = [](double x) { return std::cos(x) + 0.05 * x; };
    const auto found = ScannedMinimum(twoWells, twoWells, -5, 5, 1e-10);
    ASSERT_TRUE(found.has_value());
    // cos has its minima at ±pi; the tilt lowers the left one and moves it by asin(0.05).
    EXPECT_NEAR(*found, -std::numbers::pi - std::asin(0.05), 1e-8);

    const TLineFunction shifted = [](double x) { return (x - 2.4) * (x - 2.4); };
    const TLineFunction rough = [](double x) { return (x - 0.6) * (x - 0.6); };
    const auto moved = ScannedMinimum(rough, shifted, -6, 6, 1e-10);
    ASSERT_TRUE(moved.has_value());
    EXPECT_NEAR(*moved, 2.4, 1e-8);

    const TLineFunction falling = [](double x) { return -x; };
    EXPECT_FALSE(ScannedMinimum(falling, falling, -3, 3, 1e-10).has_value());
}
