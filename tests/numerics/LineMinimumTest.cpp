#include "numerics/LineMinimum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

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

// The sections close on a kink to within their tolerance and give f at the point they answer; f
// falling towards an end leads them to it; ends out of order and a tolerance that is not positive
// are errors.
TEST(LineMinimum, GoldenSectionsCloseOnTheBasin)
{
    const TLineFunction kink = [](double x) { return std::fabs(x - 0.3); };
    double value = NAN;
    const double x = GoldenSectionMinimum(kink, 0.0, 1.0, 1e-12, value);
    EXPECT_NEAR(x, 0.3, 1e-12);
    EXPECT_EQ(value, kink(x));

    const TLineFunction falling = [](double x) { return -x; };
    EXPECT_NEAR(GoldenSectionMinimum(falling, 1.0, 5.0, 1e-10, value), 5.0, 1e-10);

    EXPECT_THROW(GoldenSectionMinimum(kink, 1.0, 0.0, 1e-12, value), TNumError);
    EXPECT_THROW(GoldenSectionMinimum(kink, 0.0, 1.0, 0.0, value), TNumError);
}

// The grid picks the lower of two basins and the sections narrow it, to the square root of f's
// rounding, which is all that values near a smooth minimum tell apart; where the lowest grid point
// is an end with f rising away from it, the sections find nothing lower and the end stands; ends
// out of order, a step or a tolerance that is not positive are errors.
TEST(LineMinimum, GridGoldenMinimumNarrowsTheLowestGridPoint)
{
    const TLineFunction twoWells = [](double x) { return std::cos(x) + 0.05 * x; };
    EXPECT_NEAR(GridGoldenMinimum(twoWells, -5.0, 5.0, 0.5, 1e-9), -std::numbers::pi - std::asin(0.05), 1e-7);

    const TLineFunction rising = [](double x) { return x * x; };
    EXPECT_EQ(GridGoldenMinimum(rising, 0.0, 3.0, 1.0, 1e-9), 0.0);

    EXPECT_THROW(GridGoldenMinimum(rising, 1.0, 0.0, 0.5, 1e-9), TNumError);
    EXPECT_THROW(GridGoldenMinimum(rising, 0.0, 1.0, 0.0, 1e-9), TNumError);
    EXPECT_THROW(GridGoldenMinimum(rising, 0.0, 1.0, 0.5, 0.0), TNumError);
}

// The steps' model of the slope, a + b e^x, is exact for e^x - 3x (bottom at ln 3), reached from
// far above in a few steps; a quadratic is reached from either side; a concave start or a function
// without a bottom has no answer, and a start that is not finite is an error.
TEST(LineMinimum, NewtonMinimumReachesTheBottom)
{
    int calls = 0;
    const TSmoothLineFunction exponential = [&](double x) {
        ++calls;
        return TLinePoint{std::exp(x) - 3.0 * x, std::exp(x) - 3.0, std::exp(x)};
    };
    const auto far = NewtonMinimum(exponential, 6.0, 8.0, 1e-10);
    ASSERT_TRUE(far.has_value());
    EXPECT_NEAR(*far, std::log(3.0), 1e-10);
    EXPECT_LE(calls, 3);

    const TSmoothLineFunction parabola = [](double x) {
        return TLinePoint{(x - 0.3) * (x - 0.3), 2.0 * (x - 0.3), 2.0};
    };
    for (double start : {-2.0, 0.25, 0.9, 4.0}) {
        const auto found = NewtonMinimum(parabola, start, 8.0, 1e-10);
        ASSERT_TRUE(found.has_value()) << start;
        EXPECT_NEAR(*found, 0.3, 1e-9) << start;
    }

    const TSmoothLineFunction concave = [](double x) { return TLinePoint{-x * x, -2.0 * x, -2.0}; };
    EXPECT_FALSE(NewtonMinimum(concave, 0.5, 1.0, 1e-10).has_value());
    const TSmoothLineFunction falling = [](double x) { return TLinePoint{std::exp(-x), -std::exp(-x), std::exp(-x)}; };
    EXPECT_FALSE(NewtonMinimum(falling, 0.0, 1.0, 1e-10).has_value());
    EXPECT_THROW(NewtonMinimum(parabola, std::nan(""), 1.0, 1e-10), TNumError);
}

// Lines through the points either side of a parabola's bottom cross below it; points all on one
// side of the bottom leave the secant's extension to the range's end, exact for a line; two points
// (the function may dip without limit between them), or a value that is not finite, bound nothing.
TEST(LineMinimum, ConvexMinimumBoundLiesBelowTheMinimum)
{
    const auto parabola = [](double x) { return (x - 0.3) * (x - 0.3); };
    std::vector<std::pair<double, double>> around;
    for (const double x : {0.4, 0.2, 0.35, 0.25})
        around.emplace_back(x, parabola(x));
    // The chords of 0.2-0.25 and 0.35-0.4 have slopes -0.15 and 0.15 and cross at 0.3.
    EXPECT_NEAR(ConvexMinimumBound(around, -1.0, 2.0), 0.0025 - 0.15 * 0.05, 1e-15);

    const auto well = [](double x) { return std::exp(x) - 3.0 * x; };
    std::vector<std::pair<double, double>> beyond;
    for (const double x : {2.5, 3.0, 3.5})
        beyond.emplace_back(x, well(x));
    const double bottom = 3.0 - 3.0 * std::log(3.0);
    const double extended = well(2.5) - (well(3.0) - well(2.5)) / 0.5 * 2.5;
    EXPECT_NEAR(ConvexMinimumBound(beyond, 0.0, 4.0), extended, 1e-12);
    EXPECT_LT(extended, bottom);

    const std::vector<std::pair<double, double>> falling{{0.1, -0.1}, {0.2, -0.2}, {0.3, -0.3}};
    EXPECT_DOUBLE_EQ(ConvexMinimumBound(falling, 0.0, 1.0), -1.0);
    EXPECT_EQ(ConvexMinimumBound({{0.2, 1.0}, {0.5, 1.0}}, 0.0, 1.0), -INFINITY);
    EXPECT_EQ(ConvexMinimumBound({{0.2, 1.0}, {0.5, INFINITY}, {0.7, 2.0}}, 0.0, 1.0), -INFINITY);
}

// The shape the bound serves, -sum ln(1 - y s) - n ln s over s in (0, 1/max y), from points spread
// at random: never above the minimum that Brent's search finds, and within a rounding of it once
// points close in on it from both sides.
TEST(LineMinimum, ConvexMinimumBoundHoldsForAnEdgeLikelihood)
{
    const std::vector<double> y{0.0, 0.05, 0.1, 0.2, 0.3, 0.45, 0.6, 0.8, 1.0};
    const auto f = [&](double s) {
        double sum = -static_cast<double>(y.size()) * std::log(s);
        for (const double v : y)
            sum -= std::log1p(-v * s);
        return sum;
    };
    const double upper = 1.0;
    const double lower = 0.05;
    const double at = BrentMinimum(f, lower, upper - 1e-9, 1e-12);
    const double least = f(at);
    unsigned state = 12345u;
    const auto uniform = [&] {
        state = state * 1664525u + 1013904223u;
        return lower + (upper - lower) * (state >> 8) / 16777216.0;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<std::pair<double, double>> points;
        for (int k = 0; k < 3 + round % 6; ++k) {
            const double s = uniform();
            points.emplace_back(s, f(s));
        }
        EXPECT_LE(ConvexMinimumBound(points, lower, upper), least + 1e-12) << round;
    }
    std::vector<std::pair<double, double>> close;
    for (const double d : {-2e-4, -1e-4, 1e-4, 2e-4})
        close.emplace_back(at + d, f(at + d));
    EXPECT_NEAR(ConvexMinimumBound(close, lower, upper), least, 1e-6);
}
