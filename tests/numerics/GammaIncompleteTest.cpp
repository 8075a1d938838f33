#include "tests/common/Fixture.h"
#include "numerics/GammaBeta.h"
#include "numerics/GammaKernels.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// P and Q hold this relative accuracy wherever the reference is at least SmallestChecked; below
// it they must be as small in absolute terms. The inverse holds InverseTolerance.
constexpr double IncompleteGammaTolerance = 1e-13;
constexpr double SmallestChecked = 1e-300;
constexpr double InverseTolerance = 1e-12;

::testing::AssertionResult MatchesIncompleteGamma(double value, double reference, double tolerance = IncompleteGammaTolerance)
{
    const bool ok = reference >= SmallestChecked
        ? RelativeError(value, reference) <= tolerance
        : std::fabs(value - reference) <= tolerance * SmallestChecked;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << value << ", reference " << reference;
}

std::string Where(double a, double x)
{
    return "a=" + std::to_string(a) + " x=" + std::to_string(x);
}

// Shapes 1e-3 to 1e5, x where either ratio is near 1e-300 ... 0.4 and at x = a: the small-shape
// series and fraction, the power series, the continued fraction and the uniform expansion.
TEST(IncGamma, MatchesReferenceInBothTails)
{
    const FixtureTable table = LoadFixture("incgamma.csv");
    const auto ca = table.Column("a"), cx = table.Column("x");
    const auto cp = table.Column("p"), cq = table.Column("q");
    for (const auto& row : table.rows) {
        const double a = row[ca], x = row[cx];
        double p = 0.0;
        double q = 0.0;
        GRatio(a, x, &p, &q);
        EXPECT_TRUE(MatchesIncompleteGamma(p, row[cp])) << "P " << Where(a, x);
        EXPECT_TRUE(MatchesIncompleteGamma(q, row[cq])) << "Q " << Where(a, x);
        EXPECT_EQ(IncGamma(a, x), p) << Where(a, x);
    }
}

TEST(IncGamma, EdgesAndInBandError)
{
    for (const double a : {1e-3, 1.0, 50.0, 1e5}) {
        EXPECT_EQ(IncGamma(a, 0), 0.0) << a;
        EXPECT_EQ(IncGamma(a, Inf), 1.0) << a;
    }
    for (const double x : {1e-300, 1.0, 1e300})
        EXPECT_EQ(IncGamma(0, x), 1.0) << x;
    // Far below a large shape P underflows to 0 and Q is 1.
    for (const double a : {100.0, 1e5, 1e300}) {
        double p = -1.0;
        double q = -1.0;
        GRatio(a, 1e-300, &p, &q);
        EXPECT_EQ(p, 0.0) << a;
        EXPECT_EQ(q, 1.0) << a;
    }
    const double invalid[][2] = {{-1, 1}, {1, -1}, {-1e-300, 0.5}, {0, 0}, {NaN, 1}, {1, NaN}, {Inf, 1}};
    for (const auto& [a, x] : invalid) {
        double p = 0.0;
        double q = 0.0;
        GRatio(a, x, &p, &q);
        EXPECT_EQ(p, 2.0) << Where(a, x);
        EXPECT_EQ(q, 2.0) << Where(a, x);
        EXPECT_EQ(IncGamma(a, x), 2.0) << Where(a, x);
    }
}

// Roots in both tails down to 1e-300 for shapes 1e-3 to 1e5, solved from the smaller ratio.
TEST(GamInv, MatchesReferenceInBothTails)
{
    const FixtureTable table = LoadFixture("gaminv.csv");
    const auto ca = table.Column("a"), cp = table.Column("p"), cq = table.Column("q");
    const auto cx = table.Column("x");
    for (const auto& row : table.rows) {
        const double a = row[ca], p = row[cp], q = row[cq];
        const std::string where = "a=" + std::to_string(a) + " p=" + std::to_string(p) +
                                  " q=" + std::to_string(q);
        double x = 0.0;
        const int status = GamInv(a, &x, 0.0, p, q);
        EXPECT_GE(status, 0) << where;
        EXPECT_TRUE(MatchesIncompleteGamma(x, row[cx], InverseTolerance)) << where;
    }
}

TEST(GamInv, ClosedFormsAndStartValue)
{
    double x = -1.0;
    EXPECT_EQ(GamInv(3, &x, 0, 0, 1), 0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(GamInv(3, &x, 0, 1, 0), 0);
    EXPECT_EQ(x, SpmPar(3));
    EXPECT_EQ(GamInv(1, &x, 0, 0.25, 0.75), 0);
    EXPECT_DOUBLE_EQ(x, -std::log(0.75));
    EXPECT_EQ(GamInv(1, &x, 0, 1 - 1e-300, 1e-300), 0);
    EXPECT_DOUBLE_EQ(x, 300 * std::log(10.0));
    // A caller's start value leads to the same root.
    double fromStart = 0.0;
    EXPECT_GT(GamInv(2.5, &fromStart, 7.0, 0.5, 0.5), 0);
    EXPECT_GT(GamInv(2.5, &x, 0.0, 0.5, 0.5), 0);
    EXPECT_NEAR(fromStart, x, 1e-14 * x);
}

TEST(GamInv, FailureStatus)
{
    struct Case {
        double a, x0, p, q;
        int status;
    };
    const Case cases[] = {
        {0, 0, 0.5, 0.5, -2},
        {-1, 0, 0.5, 0.5, -2},
        {NaN, 0, 0.5, 0.5, -2},
        {2, 0, -0.1, 1.1, -4},
        {2, 0, 0.3, 0.6, -4},
        {2, 0, NaN, 0.5, -4},
        {1e-3, 0, 0.1, 0.9, -3},              // the root is near 1e-1000
        {1e-6, 0, 0.999, 1e-3, -3},           // Q(1e-6, x) = 1e-3 near x = e^-1000
        {2, 1e300, 0.5, 0.5, -6},             // a start value that needs too many steps
        {std::numeric_limits<double>::max(), 0, 0.5, 0.5, -7},
    };
    for (const Case& c : cases) {
        double x = -1.0;
        EXPECT_EQ(GamInv(c.a, &x, c.x0, c.p, c.q), c.status) << "a=" << c.a << " p=" << c.p;
    }
}

}  // namespace
