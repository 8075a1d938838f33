#include "numerics/MarcumQ.h"

#include "tests/common/Fixture.h"
#include "numerics/NumError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(MarcumQ, MatchesReferenceFromOneToTheUnderflowLimit)
{
    // Spans a and b from 0 to 1e4 on both sides of the diagonal, Q from 1 - 1e-17 down to 6e-300,
    // and both sides of the switch between the Bessel sum and the expansion for large a·b.
    const FixtureTable t = LoadFixture("marcumq.csv");
    for (const auto& r : t.rows) {
        const double a = r[t.Column("a")], b = r[t.Column("b")];
        EXPECT_LT(RelativeError(MarcumQ(a, b), r[t.Column("q")]), 1e-14) << a << ", " << b;
    }
}

// Where a·b is large and b below a + 1, down to the underflow limit of the complement and up to
// a = 1e15, where b is spaced an eighth apart.
TEST(MarcumQ, ComplementForLargeArgumentsMatchesReference)
{
    const FixtureTable t = LoadFixture("marcumq_large.csv");
    ASSERT_GT(t.rows.size(), 40u);
    for (const auto& r : t.rows) {
        const double a = r[t.Column("a")], b = r[t.Column("b")];
        EXPECT_LT(RelativeError(MarcumQComplement(a, b), r[t.Column("p")]), 1e-12) << a << ", " << b;
        EXPECT_LT(RelativeError(MarcumQ(a, b), r[t.Column("q")]), 1e-12) << a << ", " << b;
    }
}

TEST(MarcumQ, ComplementAtTheEdges)
{
    EXPECT_EQ(MarcumQComplement(3.0, 0.0), 0.0);
    EXPECT_EQ(MarcumQComplement(1.0, 45.0), 1.0);  // Q below the smallest normal double
    EXPECT_EQ(MarcumQComplement(1e4, 1e4 + 38), 1.0);
    EXPECT_DOUBLE_EQ(MarcumQComplement(1e200, 1e200), 0.5);
    // The complement itself below the smallest normal double, by the Bessel sum and by the
    // expansion for large a·b.
    EXPECT_THROW(MarcumQComplement(50.0, 1.0), TNumError);
    EXPECT_THROW(MarcumQComplement(1e15, 1e15 - 40), TNumError);
    for (const double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(MarcumQComplement(bad, 1.0), TNumError);
        EXPECT_THROW(MarcumQComplement(1.0, bad), TNumError);
    }
}

TEST(MarcumQ, EdgesOfTheDomain)
{
    EXPECT_EQ(MarcumQ(3.0, 0.0), 1.0);
    EXPECT_EQ(MarcumQ(0.0, 2.0), std::exp(-2.0));
    EXPECT_EQ(MarcumQ(50.0, 1.0), 1.0);     // 1 - Q far below one ulp
    EXPECT_EQ(MarcumQ(1e300, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(MarcumQ(1e200, 1e200), 0.5);
}

TEST(MarcumQ, FailsOutsideTheDomainAndOnUnderflow)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double bad[][2] = {{-1, 1}, {1, -1}, {nan, 1}, {1, nan}, {inf, 1}, {1, inf},
                             {0, 40}, {1, 45}, {1e4, 1e4 + 38}};
    for (const auto& p : bad)
        EXPECT_THROW(MarcumQ(p[0], p[1]), TNumError) << p[0] << ", " << p[1];
}

}  // namespace
