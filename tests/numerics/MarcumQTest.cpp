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
