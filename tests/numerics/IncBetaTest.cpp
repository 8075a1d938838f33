#include "numerics/BetaKernels.h"
#include "tests/common/Fixture.h"
#include "numerics/GammaBeta.h"
#include "numerics/NumError.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// I_x(a, b) and its complement must hold this relative accuracy wherever the reference is at
// least IncBetaSmallestChecked; below it, the result must be as small in absolute terms.
constexpr double IncBetaTolerance = 1e-13;
constexpr double IncBetaSmallestChecked = 1e-300;

::testing::AssertionResult MatchesIncBeta(double value, double reference)
{
    const bool ok = reference >= IncBetaSmallestChecked
        ? RelativeError(value, reference) <= IncBetaTolerance
        : std::fabs(value - reference) <= IncBetaTolerance * IncBetaSmallestChecked;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << value << ", reference " << reference;
}

// Shapes from 1e-3 to 1e5 and far below epsilon, x in both tails down to results of 1e-300 and
// around the mean: every kernel and the switches between them.
TEST(IncBeta, MatchesReferenceInBothTails)
{
    const FixtureTable table = LoadFixture("incbeta.csv");
    const auto ca = table.Column("a"), cb = table.Column("b"), cx = table.Column("x");
    const auto cLower = table.Column("lower"), cUpper = table.Column("upper");
    for (const auto& row : table.rows) {
        const double a = row[ca], b = row[cb], x = row[cx];
        const std::string where =
            "a=" + std::to_string(a) + " b=" + std::to_string(b) + " x=" + std::to_string(x);
        EXPECT_TRUE(MatchesIncBeta(IncBeta(x, a, b), row[cLower])) << "I_x(a, b), " << where;
        double w = 0;
        double w1 = 0;
        ASSERT_EQ(BRatio(a, b, x, 1 - x, &w, &w1), 0) << where;
        EXPECT_TRUE(MatchesIncBeta(w1, row[cUpper])) << "1 - I_x(a, b), " << where;
    }
}

TEST(IncBeta, EndPointsForPositiveShapes)
{
    for (const double a : {1e-3, 0.5, 1.0, 7.0, 1e5})
        for (const double b : {1e-3, 2.0, 1e5}) {
            EXPECT_EQ(IncBeta(0, a, b), 0) << a << " " << b;
            EXPECT_EQ(IncBeta(1, a, b), 1) << a << " " << b;
        }
}

TEST(IncBeta, FailsOutsideItsDomain)
{
    struct Case {
        const char* name;
        double x, a, b;
    };
    for (const Case& c : {Case{"x above 1", 1.5, 2, 3}, Case{"negative shape", 0.5, -1, 3},
                          Case{"both shapes 0", 0.5, 0, 0}, Case{"x and a both 0", 0, 0, 3},
                          Case{"x not a number", NaN, 2, 3}}) {
        try {
            IncBeta(c.x, c.a, c.b);
            ADD_FAILURE() << c.name << " should throw";
        } catch (int code) {
            EXPECT_EQ(code, neError) << c.name;
        }
    }
}

TEST(BRatio, ErrorCodesLeaveBothResultsZero)
{
    struct Case {
        const char* name;
        double a, b, x, y;
        int code;
    };
    for (const Case& c : {
             Case{"a negative", -0.5, 2, 0.3, 0.7, 1},
             Case{"b negative", 2, -1e-300, 0.3, 0.7, 1},
             Case{"a not a number", NaN, 2, 0.3, 0.7, 1},
             Case{"b infinite", 2, Inf, 0.3, 0.7, 1},
             Case{"a = b = 0", 0, 0, 0.3, 0.7, 2},
             Case{"x above 1", 2, 3, 1.5, -0.5, 3},
             Case{"x negative", 2, 3, -0.1, 1.1, 3},
             Case{"y above 1", 2, 3, 0.5, 1.5, 4},
             Case{"x + y not 1", 2, 3, 0.3, 0.6, 5},
             Case{"x = a = 0", 0, 3, 0, 1, 6},
             Case{"y = b = 0", 3, 0, 1, 0, 7},
             Case{"a + b overflows", 1e300, 1.7976931348623157e308, 0.5, 0.5, 8},
         }) {
        double w = -1;
        double w1 = -1;
        EXPECT_EQ(BRatio(c.a, c.b, c.x, c.y, &w, &w1), c.code) << c.name;
        EXPECT_EQ(w, 0) << c.name;
        EXPECT_EQ(w1, 0) << c.name;
    }
}

TEST(BRatio, ZeroShapePutsAllMassAtOneEnd)
{
    double w = 0;
    double w1 = 0;
    ASSERT_EQ(BRatio(0, 2, 0.3, 0.7, &w, &w1), 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(w1, 0);
    ASSERT_EQ(BRatio(2, 0, 0.3, 0.7, &w, &w1), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(w1, 1);
}

}  // namespace
