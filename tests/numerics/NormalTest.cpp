/*
 * Checks the standard normal distribution function, the general normal density and the standard
 * normal quantile. It compares them against reference tables read from CSV fixtures, then tests
 * special arguments and arguments outside their domains. Every failure case expects a thrown int
 * equal to neError, so a returned value or a different code both fail the test.
 */
#include "numerics/Normal.h"

#include "tests/common/Fixture.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Passes only if f throws an int equal to neError. If f returns, the failure is recorded together
// with x; an exception of any other type leaves the test through gtest's own handler and fails it.
void ExpectNumError(double (*f)(double), double x)
{
    try {
        f(x);
        ADD_FAILURE() << "no failure at " << x;
    } catch (int code) {
        EXPECT_EQ(code, neError) << x;
    }
}

TEST(CdfStdNormal, MatchesReferenceInBothTails)
{
    const FixtureTable table = LoadFixture("normal_cdf.csv");
    for (const auto& row : table.rows) {
        const double z = row[0];
        const double ref = row[1];
        const double value = CdfStdNormal(z);
        // A reference below DBL_MIN is subnormal or zero, and a relative error means little there.
        // The absolute bound of 1e-321 is about 200 steps of the smallest subnormal spacing.
        if (ref < DBL_MIN) {
            // Subnormal results carry fewer digits; they must still be there.
            EXPECT_NEAR(value, ref, 1e-321) << "z = " << z;
            continue;
        }
        // The far lower tail, z at or below -30, is allowed ten times the relative error of the
        // rest.
        const double tolerance = z > -30.0 ? 1e-14 : 1e-13;
        EXPECT_LE(RelativeError(value, ref), tolerance) << "z = " << z;
    }
}

TEST(CdfStdNormal, SpecialArguments)
{
    EXPECT_EQ(CdfStdNormal(0.0), 0.5);
    EXPECT_EQ(CdfStdNormal(Inf), 1.0);
    EXPECT_EQ(CdfStdNormal(-Inf), 0.0);
    // Both tails stay resolved far out: neither end is cut off to 0 or 1.
    EXPECT_LT(CdfStdNormal(7.5), 1.0);
    EXPECT_GT(CdfStdNormal(-19.0), 0.0);
    ExpectNumError(CdfStdNormal, NaN);
}

TEST(PdfNormal, MatchesReference)
{
    const FixtureTable table = LoadFixture("normal_pdf.csv");
    for (const auto& row : table.rows)
        EXPECT_LE(RelativeError(PdfNormal(row[0], row[1], row[2]), row[3]), 2e-13)
            << "x = " << row[0] << ", sigma = " << row[1] << ", mu = " << row[2];
}

// Beyond the normal range the density is the subnormal number or 0 that it is; only an x that is
// not a finite number fails.
TEST(PdfNormal, UnderflowsInTheTailsAndFailsOnlyOffTheNumbers)
{
    // For x = ±37.7 the exponent is -710.6 and the density about e^-711.6. That is below DBL_MIN
    // (near e^-708.4) but above the smallest subnormal (near e^-744.4), so a positive subnormal is
    // expected.
    for (double x : {37.7, -37.7}) {
        EXPECT_GT(PdfNormal(x, 1.0, 0.0), 0.0) << x;
        EXPECT_LT(PdfNormal(x, 1.0, 0.0), DBL_MIN) << x;
    }
    // At 1e300 the density underflows to exactly 0, and that 0 is returned rather than raised as
    // an error.
    EXPECT_EQ(PdfNormal(1e300, 1.0, 0.0), 0.0);
    for (double x : {Inf, -Inf, NaN}) {
        try {
            PdfNormal(x, 1.0, 0.0);
            ADD_FAILURE() << "no failure at x = " << x;
        } catch (int code) {
            EXPECT_EQ(code, neError) << x;
        }
    }
    // Sigma must be positive: zero, a negative value and NaN all throw neError.
    for (double sigma : {0.0, -1.0, NaN}) {
        try {
            PdfNormal(0.0, sigma, 0.0);
            ADD_FAILURE() << "no failure at sigma = " << sigma;
        } catch (int code) {
            EXPECT_EQ(code, neError) << sigma;
        }
    }
}

TEST(InvStdNormal, MatchesReferenceDownToTheSmallestDouble)
{
    const FixtureTable table = LoadFixture("normal_inv.csv");
    for (const auto& row : table.rows)
        EXPECT_LE(RelativeError(InvStdNormal(row[0]), row[1]), 1e-15) << "p = " << row[0];
}

TEST(InvStdNormal, CentreAndDomain)
{
    EXPECT_EQ(InvStdNormal(0.5), 0.0);
    EXPECT_NEAR(InvStdNormal(0.975), 1.959964, 1e-6);
    for (double p : {0.0, 1.0, -0.1, 1.1, NaN, Inf})
        ExpectNumError(InvStdNormal, p);
}

}  // namespace
