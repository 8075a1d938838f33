// The array forms of the logarithm and exponential functions against 40-digit references.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/common/Fixture.h"
#include "numerics/VectorMath.h"

namespace {

using TInPlace = void (*)(double*, std::size_t);
constexpr TInPlace Functions[] = {LogInPlace, ExpInPlace, Log1pInPlace, Expm1InPlace};
const char* const Names[] = {"log", "exp", "log1p", "expm1"};
constexpr double MaxUlps = 4.0;

// Distance in units in the last place of the reference (its spacing for a subnormal one).
double Ulps(double value, double reference)
{
    const double spacing = std::nextafter(std::fabs(reference), std::numeric_limits<double>::infinity()) - std::fabs(reference);
    return std::fabs(value - reference) / spacing;
}

// Every array length from 0 to 9 and a long one, so that the values left over after the full
// groups take the same path as the rest.
TEST(VectorMath, MatchesReferencesAtEveryArrayLength)
{
    const FixtureTable table = LoadFixture("vector_math.csv");
    std::vector<std::vector<double>> x(4), ref(4);
    for (const auto& row : table.rows) {
        const int f = static_cast<int>(row[0]);
        x[f].push_back(row[1]);
        ref[f].push_back(row[2]);
    }
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(Names[f]);
        ASSERT_GT(x[f].size(), 200u);
        for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, static_cast<unsigned>(x[f].size())}) {
            for (std::size_t start = 0; start + length <= x[f].size(); start += std::max<std::size_t>(length, 1) * 17) {
                std::vector<double> values(x[f].begin() + start, x[f].begin() + start + length);
                Functions[f](values.data(), values.size());
                for (std::size_t i = 0; i < length; ++i)
                    EXPECT_LE(Ulps(values[i], ref[f][start + i]), MaxUlps) << "x=" << x[f][start + i] << " length " << length;
                if (length == 0)
                    break;
            }
        }
    }
}

// The one-pass form gives the bits of the two passes, whichever way the array's length splits into
// vectors, and over the whole range where the exponential is finite or runs out.
TEST(VectorMath, Log1pOfExpIsExpThenLog1pBitForBit)
{
    std::vector<double> arguments;
    for (double v = -760.0; v <= 720.0; v += 0.37)
        arguments.push_back(v);
    arguments.insert(arguments.end(), {0.0, -0.0, 1e-300, -1e-300, 36.7, -36.7, 709.7, -745.1});
    for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 17u, static_cast<unsigned>(arguments.size())}) {
        for (std::size_t start = 0; start + length <= arguments.size(); start += std::max<std::size_t>(length, 1) * 13) {
            std::vector<double> fused(arguments.begin() + start, arguments.begin() + start + length);
            std::vector<double> inTurn = fused;
            Log1pOfExpInPlace(fused.data(), fused.size());
            ExpInPlace(inTurn.data(), inTurn.size());
            Log1pInPlace(inTurn.data(), inTurn.size());
            for (std::size_t i = 0; i < length; ++i)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(fused[i]), std::bit_cast<std::uint64_t>(inTurn[i]))
                    << "v=" << arguments[start + i] << " length " << length;
            if (length == 0)
                break;
        }
    }
}

TEST(VectorMath, LimitsOfTheDomains)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> logs = {0.0, -1.0, inf, 1.0};
    LogInPlace(logs.data(), logs.size());
    EXPECT_EQ(logs[0], -inf);
    EXPECT_TRUE(std::isnan(logs[1]));
    EXPECT_EQ(logs[2], inf);
    EXPECT_EQ(logs[3], 0.0);

    std::vector<double> exps = {-800.0, 710.0, -inf, 0.0, std::nan("")};
    ExpInPlace(exps.data(), exps.size());
    EXPECT_EQ(exps[0], 0.0);
    EXPECT_EQ(exps[1], inf);
    EXPECT_EQ(exps[2], 0.0);
    EXPECT_EQ(exps[3], 1.0);
    EXPECT_TRUE(std::isnan(exps[4]));

    std::vector<double> log1ps = {-1.0, -2.0, 0.0, 1e-300};
    Log1pInPlace(log1ps.data(), log1ps.size());
    EXPECT_EQ(log1ps[0], -inf);
    EXPECT_TRUE(std::isnan(log1ps[1]));
    EXPECT_EQ(log1ps[2], 0.0);
    EXPECT_EQ(log1ps[3], 1e-300);

    std::vector<double> expm1s = {-inf, 710.0, 1e-300};
    Expm1InPlace(expm1s.data(), expm1s.size());
    EXPECT_EQ(expm1s[0], -1.0);
    EXPECT_EQ(expm1s[1], inf);
    EXPECT_EQ(expm1s[2], 1e-300);
}

}  // namespace
