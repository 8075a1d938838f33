#include "numerics/Bessel.h"

#include "tests/common/Fixture.h"
#include "numerics/NumError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double Tolerance = 1e-14;

TEST(Bessel, MatchesReferenceOnBothSidesOfZero)
{
    const FixtureTable t = LoadFixture("bessel.csv");
    for (const auto& r : t.rows) {
        const double x = r[t.Column("x")];
        const double i0 = r[t.Column("i0")], i1 = r[t.Column("i1")];
        const double i0e = r[t.Column("i0e")], i1e = r[t.Column("i1e")];
        for (const double sign : {1.0, -1.0}) {
            EXPECT_LT(RelativeError(BesselI0(sign * x), i0), Tolerance) << "I0 at " << sign * x;
            EXPECT_LT(RelativeError(BesselI1(sign * x), sign * i1), Tolerance) << "I1 at " << sign * x;
            EXPECT_LT(RelativeError(BesselI0Scaled(sign * x), i0e), Tolerance) << "I0e at " << sign * x;
            EXPECT_LT(RelativeError(BesselI1Scaled(sign * x), sign * i1e), Tolerance) << "I1e at " << sign * x;
        }
    }
}

TEST(Bessel, ScaledFunctionsStayFiniteForLargeArguments)
{
    const FixtureTable t = LoadFixture("bessel_scaled.csv");
    for (const auto& r : t.rows) {
        const double x = r[t.Column("x")];
        EXPECT_LT(RelativeError(BesselI0Scaled(x), r[t.Column("i0e")]), Tolerance) << x;
        EXPECT_LT(RelativeError(BesselI1Scaled(x), r[t.Column("i1e")]), Tolerance) << x;
    }
}

TEST(Bessel, ValuesAtZeroAndBeyondTheLargestArgument)
{
    EXPECT_EQ(BesselI0(0.0), 1.0);
    EXPECT_EQ(BesselI1(0.0), 0.0);
    EXPECT_EQ(BesselI0(800.0), 1.79e308);
    EXPECT_EQ(BesselI1(800.0), 1.79e308);
    EXPECT_EQ(BesselI1(-800.0), -1.79e308);
    EXPECT_EQ(BesselI0(std::numeric_limits<double>::infinity()), 1.79e308);
    EXPECT_TRUE(std::isfinite(BesselI0(713.986)));
    EXPECT_TRUE(std::isfinite(BesselI1(-713.986)));
}

TEST(Bessel, GuardedFormsFailOnlyForNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(SafeBesselI0(nan), TNumError);
    EXPECT_THROW(SafeBesselI1(nan), TNumError);
    EXPECT_EQ(SafeBesselI0(1000.0), 1.79e308);
    EXPECT_EQ(SafeBesselI1(-2.0), BesselI1(-2.0));
}

TEST(LaguerreHalf, MatchesReference)
{
    const FixtureTable t = LoadFixture("laguerre_half.csv");
    for (const auto& r : t.rows) {
        const double x = r[t.Column("x")];
        EXPECT_LT(RelativeError(LaguerreHalf(0.5, x), r[t.Column("value")]), Tolerance) << x;
    }
}

TEST(LaguerreHalf, OtherOrdersGiveZeroAndOverflowFails)
{
    EXPECT_EQ(LaguerreHalf(1.0, 3.0), 0.0);
    EXPECT_EQ(LaguerreHalf(0.4999, -3.0), 0.0);
    EXPECT_EQ(LaguerreHalf(0.5, 0.0), 1.0);
    EXPECT_THROW(LaguerreHalf(0.5, 1500.0), TNumError);
    EXPECT_THROW(LaguerreHalf(0.5, -std::numeric_limits<double>::infinity()), TNumError);
    EXPECT_THROW(LaguerreHalf(0.5, std::numeric_limits<double>::quiet_NaN()), TNumError);
}

}  // namespace
