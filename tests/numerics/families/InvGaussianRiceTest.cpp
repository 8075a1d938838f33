#include "numerics/families/InvGaussianRice.h"

#include "tests/numerics/families/DrawChecks.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Probabilities and densities are compared where the reference is above this.
constexpr double ReferenceFloor = 1e-300;
constexpr double FunctionTolerance = 1e-12;
constexpr double QuantileTolerance = 1e-10;

TNumError ThrownCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (TNumError code) {
        return code;
    }
    return -1;
}

// A density below the smallest normal double fails like the guarded exponential; elsewhere it
// matches the reference.
void ExpectDensity(const std::function<double()>& pdf, double reference)
{
    if (reference < DBL_MIN) {
        EXPECT_EQ(ThrownCode([&] { pdf(); }), neError) << reference;
        return;
    }
    EXPECT_LE(RelativeError(pdf(), reference), FunctionTolerance) << reference;
}

void ExpectProbability(double value, double reference)
{
    if (reference >= ReferenceFloor) {
        EXPECT_LE(RelativeError(value, reference), FunctionTolerance)
            << value << " against " << reference;
    }
}

TEST(InvGaussian, MatchesReference)
{
    const FixtureTable table = LoadFixture("invgaussianrice_invgauss.csv");
    ASSERT_GT(table.rows.size(), 100u);
    for (const std::vector<double>& row : table.rows) {
        const double x = row[0], lambda = row[1], mu = row[2], gamma = row[3];
        SCOPED_TRACE(testing::Message() << "x " << x << ", lambda " << lambda << ", mu " << mu
                                        << ", gamma " << gamma);
        ExpectDensity([&] { return PdfInvGaussian(x, lambda, mu, gamma); }, row[4]);
        ExpectProbability(CdfInvGaussian(x, lambda, mu, gamma), row[5]);
        ExpectProbability(SurvInvGaussian(x, lambda, mu, gamma), row[6]);
    }
}

TEST(InvGaussian, QuantilesMatchReference)
{
    const FixtureTable table = LoadFixture("invgaussianrice_invgauss_quantiles.csv");
    ASSERT_FALSE(table.rows.empty());
    for (const std::vector<double>& row : table.rows) {
        const double p = row[0], lambda = row[1], mu = row[2], gamma = row[3];
        SCOPED_TRACE(testing::Message() << "p " << p << ", lambda " << lambda << ", mu " << mu
                                        << ", gamma " << gamma);
        double x = NaN;
        EXPECT_EQ(ThrownCode([&] { x = InvInvGaussian(p, lambda, mu, gamma); }), -1);
        EXPECT_LE(RelativeError(x, row[4]), QuantileTolerance);
    }
}

// Without the exp(2 lambda/mu) term the distribution function would be 0.5 here.
TEST(InvGaussian, KeepsTheSecondTermEverywhere)
{
    EXPECT_NEAR(CdfInvGaussian(1.0, 15.0, 1.0, 0.0), 0.5507, 5e-5);
}

TEST(InvGaussian, EndOfTheSupport)
{
    EXPECT_EQ(CdfInvGaussian(2.0, 1.0, 1.0, 2.0), 0.0);
    EXPECT_EQ(SurvInvGaussian(2.0, 1.0, 1.0, 2.0), 1.0);
    EXPECT_EQ(PdfInvGaussian(2.0, 1.0, 1.0, 2.0), 0.0);
    EXPECT_EQ(ThrownCode([] { CdfInvGaussian(1.9, 1.0, 1.0, 2.0); }), neError);
    EXPECT_EQ(ThrownCode([] { SurvInvGaussian(1.9, 1.0, 1.0, 2.0); }), neError);
    EXPECT_EQ(ThrownCode([] { PdfInvGaussian(1.9, 1.0, 1.0, 2.0); }), neError);
    // Far beyond either end the tails are 0 and 1, not a failure.
    EXPECT_EQ(CdfInvGaussian(1e-300, 1.0, 1.0, 0.0), 0.0);
    EXPECT_EQ(SurvInvGaussian(1e300, 1.0, 1.0, 0.0), 0.0);
    EXPECT_EQ(CdfInvGaussian(1e300, 1.0, 1.0, 0.0), 1.0);
}

// Quantiles of a distribution far from unit scale, where a step of 1 is already within the
// relative tolerance of the start.
TEST(InvGaussian, QuantilesAtLargeAndSmallScales)
{
    for (const double scale : {1e-12, 1e12}) {
        for (const double p : {1e-6, 0.3, 0.99}) {
            const double x = InvInvGaussian(p, 3.0 * scale, scale, 0.0);
            EXPECT_LE(RelativeError(CdfInvGaussian(x, 3.0 * scale, scale, 0.0), p), 1e-9)
                << scale << " " << p;
        }
    }
}

// Refused parameters (an unfitted distribution has them at 0) fail at the top of every kernel,
// and a NaN formed inside (lambda/y beyond the doubles at y = mu) fails instead of counting terms.
TEST(InvGaussian, RefusedParametersAndInnerNaNFail)
{
    const double bad[][2] = {{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {NaN, 1.0}, {1.0, -1.0}, {Inf, 1.0}};
    for (const auto& q : bad) {
        SCOPED_TRACE(testing::Message() << q[0] << ", " << q[1]);
        EXPECT_EQ(ThrownCode([&] { CdfInvGaussian(1.0, q[0], q[1], 0.0); }), neError);
        EXPECT_EQ(ThrownCode([&] { SurvInvGaussian(1.0, q[0], q[1], 0.0); }), neError);
        EXPECT_EQ(ThrownCode([&] { PdfInvGaussian(1.0, q[0], q[1], 0.0); }), neError);
        EXPECT_EQ(ThrownCode([&] { InvInvGaussian(0.5, q[0], q[1], 0.0); }), neError);
    }
    EXPECT_EQ(ThrownCode([] { SurvInvGaussian(1e-10, 1e300, 1e-10, 0.0); }), neError);
}

TEST(InvGaussian, ParameterChecks)
{
    EXPECT_TRUE(CheckParamsInvGaussian(0.5, 2.0));
    for (const double bad : {0.0, -1.0, NaN, Inf}) {
        EXPECT_FALSE(CheckParamsInvGaussian(bad, 2.0));
        EXPECT_FALSE(CheckParamsInvGaussian(0.5, bad));
    }
}

TEST(Rice, MatchesReference)
{
    const FixtureTable table = LoadFixture("invgaussianrice_rice.csv");
    ASSERT_GT(table.rows.size(), 100u);
    for (const std::vector<double>& row : table.rows) {
        const double x = row[0], nu = row[1], sigma = row[2];
        SCOPED_TRACE(testing::Message() << "x " << x << ", nu " << nu << ", sigma " << sigma);
        ExpectDensity([&] { return PdfRice(x, nu, sigma); }, row[3]);
        ExpectProbability(CdfRice(x, nu, sigma), row[4]);
        ExpectProbability(SurvRice(x, nu, sigma), row[5]);
    }
}

TEST(Rice, QuantilesMatchReference)
{
    const FixtureTable table = LoadFixture("invgaussianrice_rice_quantiles.csv");
    ASSERT_FALSE(table.rows.empty());
    for (const std::vector<double>& row : table.rows) {
        const double p = row[0], nu = row[1], sigma = row[2];
        SCOPED_TRACE(testing::Message() << "p " << p << ", nu " << nu << ", sigma " << sigma);
        double x = NaN;
        EXPECT_EQ(ThrownCode([&] { x = InvRice(p, nu, sigma); }), -1);
        EXPECT_LE(RelativeError(x, row[3]), QuantileTolerance);
    }
}

// nu/sigma from 150 to 1e15 with sigma = 0.5 (the fixture's standardized points scale exactly):
// the lower tail once summed a number of Poisson terms that grows with nu/sigma, and the
// quantile stopped at a tolerance relative to its size, hundreds of sigmas off at 1e15.
TEST(Rice, LargeDistanceOverScaleMatchesReference)
{
    constexpr double sigma = 0.5;
    const FixtureTable table = LoadFixture("marcumq_large.csv");
    for (const std::vector<double>& row : table.rows) {
        const double nu = row[table.Column("a")] * sigma, x = row[table.Column("b")] * sigma;
        const double p = row[table.Column("p")];
        SCOPED_TRACE(testing::Message() << "x " << x << ", nu " << nu);
        ExpectProbability(CdfRice(x, nu, sigma), p);
        ExpectProbability(SurvRice(x, nu, sigma), row[table.Column("q")]);
        // The quantile to the tolerance in units of sigma, or to the spacing of the doubles at x.
        const double spacing = std::nextafter(x, Inf) - x;
        if (p > 1e-6) {
            EXPECT_NEAR(InvRice(p, nu, sigma), x, QuantileTolerance * sigma + 2.0 * spacing);
        }
    }
}

TEST(Rice, RefusedParametersFail)
{
    const double bad[][2] = {{0.0, 0.0}, {-1.0, 1.0}, {NaN, 1.0}, {1.0, NaN}, {1.0, Inf}};
    for (const auto& q : bad) {
        SCOPED_TRACE(testing::Message() << q[0] << ", " << q[1]);
        EXPECT_EQ(ThrownCode([&] { CdfRice(1.0, q[0], q[1]); }), neError);
        EXPECT_EQ(ThrownCode([&] { SurvRice(1.0, q[0], q[1]); }), neError);
        EXPECT_EQ(ThrownCode([&] { PdfRice(1.0, q[0], q[1]); }), neError);
        EXPECT_EQ(ThrownCode([&] { InvRice(0.5, q[0], q[1]); }), neError);
    }
    // nu/sigma beyond the doubles leaves no tail to form; x/sigma beyond them lies past both.
    EXPECT_EQ(ThrownCode([] { CdfRice(1.0, 1e300, 1e-300); }), neError);
    EXPECT_EQ(CdfRice(1e300, 1.0, 1e-300), 1.0);
    EXPECT_EQ(SurvRice(1e300, 1.0, 1e-300), 0.0);
}

TEST(Rice, StartOfTheSupport)
{
    EXPECT_EQ(PdfRice(0.0, 1.0, 1.0), 0.0);
    EXPECT_EQ(CdfRice(0.0, 1.0, 1.0), 0.0);
    EXPECT_EQ(SurvRice(0.0, 1.0, 1.0), 1.0);
}

TEST(Rice, ParameterChecks)
{
    EXPECT_TRUE(CheckParamsRice(0.0, 1.0));
    EXPECT_TRUE(CheckParamsRice(2.0, 0.1));
    EXPECT_FALSE(CheckParamsRice(-1e-9, 1.0));
    EXPECT_FALSE(CheckParamsRice(1.0, 0.0));
    for (const double bad : {NaN, Inf}) {
        EXPECT_FALSE(CheckParamsRice(bad, 1.0));
        EXPECT_FALSE(CheckParamsRice(1.0, bad));
    }
}

TEST(Rice, Variates)
{
    ExpectGoldenSequences("invgaussianrice_golden.csv",
                          [](int, const double* q) { return RandRice(q[0], q[1]); });
    const std::vector<double> draws = DrawSample(4001, [] { return RandRice(1.5, 0.8); });
    EXPECT_LT(KolmogorovDistance(draws, [](double x) { return CdfRice(x, 1.5, 0.8); }),
              KolmogorovCritical(draws.size()));
}

}  // namespace
