#include "numerics/CubicRoot.h"

#include "tests/common/Fixture.h"
#include "numerics/NumError.h"

#include <gtest/gtest.h>

namespace {

struct CubicCase {
    double a, b, c, root;
};

TEST(CubicMaxRoot, PolynomialsWithKnownRoots)
{
    const CubicCase cases[] = {
        {-6, 11, -6, 3},  // 1, 2, 3
        {0, 0, -8, 2},    // one real root
        {-2, 1, -2, 2},   // (x - 2)(x² + 1)
        {-3, 3, -1, 1},   // triple root
        {0, -3, 2, 1},    // double root 1 above the simple root -2
        {0, -3, -2, 2},   // double root -1 below the simple root 2
        {0, 1, 0, 0},     // x(x² + 1)
    };
    for (const auto& k : cases)
        EXPECT_NEAR(CubicMaxRoot(k.a, k.b, k.c), k.root, 4e-15) << k.a << " " << k.b << " " << k.c;
}

TEST(CubicMaxRoot, FatigueLifeModeCubics)
{
    // Includes shapes whose root is far smaller than a/3, which the closed forms alone miss.
    const FixtureTable t = LoadFixture("cubic_fatigue.csv");
    for (const auto& r : t.rows) {
        const double root = CubicMaxRoot(r[t.Column("a")], r[t.Column("b")], r[t.Column("c")]);
        EXPECT_LT(RelativeError(root, r[t.Column("root")]), 1e-15) << r[t.Column("a")];
    }
}

TEST(CubicMaxRoot, OverflowFails)
{
    EXPECT_THROW(CubicMaxRoot(1e200, 0, 0), TNumError);
    EXPECT_THROW(CubicMaxRoot(0, 1e300, 0), TNumError);
    EXPECT_THROW(CubicMaxRoot(0, 0, 1e300), TNumError);
}

}  // namespace
