/*
 * Tests the symmetric family kernels: quantiles against a reference table, values and failure
 * codes at the ends, parameter checks, and the Cauchy variate against a golden sequence and
 * against its distribution function. The quantile checks run through ExpectKernelMatches with the
 * family numbers of the fixture rows.
 */
#include "numerics/families/Symmetric.h"

#include "tests/numerics/families/KernelChecks.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double SymmetricTolerance = 1e-12;
constexpr int Uniform = 9, Laplace = 15, Triangular = 21, Cauchy = 27, Hypersecant = 47;

TEST(SymmetricKernels, QuantilesMatchTheReference)
{
    const FixtureTable table = LoadFixture("symmetric_quantiles.csv");
    // Adapts a quantile kernel of p and two parameters into a RowKernel that reads the columns p,
    // a1 and a2.
    const auto two = [](double (*kernel)(double, double, double)) {
        return [kernel](const FixtureRow& r) { return kernel(r("p"), r("a1"), r("a2")); };
    };
    const std::vector<KernelColumn> kernels = {
        {"InvCauchy", Cauchy, "x", two(InvCauchy)},
        {"InvHypersecant", Hypersecant, "x", two(InvHypersecant)},
        {"InvLaplace", Laplace, "x", two(InvLaplace)},
        {"InvUniform", Uniform, "x", two(InvUniform)},
        {"InvTriangular", Triangular, "x",
         [](const FixtureRow& r) { return InvTriangular(r("p"), r("a1"), r("a2"), r("a3")); }},
    };
    for (const auto& k : kernels)
        ExpectKernelMatches(table, k, SymmetricTolerance);
}

// InvTriangular takes p, the mode and then the interval ends; a p above 1 throws neError, and a
// mode at either end still gives that end at p = 0 or p = 1.
TEST(SymmetricKernels, Ends)
{
    // The ends of InvCauchy keep the finite tangent of the doubles nearest -pi/2 and pi/2, so that
    // a uniform of exactly 0 still draws a number.
    const double tanHalfPi = std::tan(std::numbers::pi / 2);
    // InvCauchy takes p, the scale 2 and the location 1, so p = 1/2 gives the location. InvLaplace
    // and InvHypersecant also return their location at 1/2 and throw neError at both ends, while
    // InvUniform at 1 returns its upper end.
    ExpectSpecialCases({
        Gives("InvCauchy at 0", [] { return InvCauchy(0, 2, 1); }, 1 - 2 * std::tan(std::numbers::pi / 2)),
        Gives("InvCauchy at 1", [=] { return InvCauchy(1, 2, 1); }, 1 + 2 * tanHalfPi),
        Gives("InvCauchy at 1/2", [] { return InvCauchy(0.5, 2, 1); }, 1),
        Gives("InvLaplace at 1/2", [] { return InvLaplace(0.5, 3, 1); }, 1),
        Throws("InvLaplace at 0", [] { return InvLaplace(0, 1, 0); }, neError),
        Throws("InvLaplace at 1", [] { return InvLaplace(1, 1, 0); }, neError),
        Gives("InvHypersecant at 1/2", [] { return InvHypersecant(0.5, 3, 1); }, 1),
        Throws("InvHypersecant at 0", [] { return InvHypersecant(0, 1, 0); }, neError),
        Throws("InvHypersecant at 1", [] { return InvHypersecant(1, 1, 0); }, neError),
        Gives("InvUniform at 1", [] { return InvUniform(1, -2, 5); }, 5),
        // The mode of [1, 4] at 2 has probability 1/3: that p takes the rising side.
        Gives("InvTriangular at the mode's probability", [] { return InvTriangular(1.0 / 3, 2, 1, 4); }, 2),
        Gives("InvTriangular with the mode at a, p = 0", [] { return InvTriangular(0, 1, 1, 4); }, 1),
        Gives("InvTriangular with the mode at b, p = 1", [] { return InvTriangular(1, 4, 1, 4); }, 4),
        Throws("InvTriangular beyond 1", [] { return InvTriangular(1.5, 2, 1, 4); }, neError),
    });
}

TEST(SymmetricKernels, ParameterChecks)
{
    struct Check {
        const char* name;
        bool valid;
        bool expected;
    };
    // A triangular mode equal to either end is accepted; a mode outside the interval, a zero-width
    // interval, a NaN mode or an infinite end is rejected.
    const std::vector<Check> checks = {
        {"Cauchy", CheckParamsCauchy(1), true},
        {"Cauchy scale 0", CheckParamsCauchy(0), false},
        {"Cauchy scale NaN", CheckParamsCauchy(NaN), false},
        {"Laplace", CheckParamsLaplace(2), true},
        {"Laplace rate infinite", CheckParamsLaplace(Inf), false},
        {"Hypersecant", CheckParamsHypersecant(1), true},
        {"Hypersecant scale negative", CheckParamsHypersecant(-1), false},
        {"Uniform", CheckParamsUniform(-1, 1), true},
        {"Uniform empty", CheckParamsUniform(1, 1), false},
        {"Uniform end NaN", CheckParamsUniform(NaN, 1), false},
        {"Uniform end infinite", CheckParamsUniform(0, Inf), false},
        {"Triangular", CheckParamsTriangular(0.75, 0, 1), true},
        {"Triangular mode at a", CheckParamsTriangular(0, 0, 1), true},
        {"Triangular mode at b", CheckParamsTriangular(1, 0, 1), true},
        {"Triangular mode outside", CheckParamsTriangular(1.5, 0, 1), false},
        {"Triangular empty", CheckParamsTriangular(1, 1, 1), false},
        {"Triangular mode NaN", CheckParamsTriangular(NaN, 0, 1), false},
        {"Triangular end infinite", CheckParamsTriangular(0, -Inf, 1), false},
    };
    for (const auto& c : checks)
        EXPECT_EQ(c.valid, c.expected) << c.name;
}

TEST(SymmetricKernels, RandCauchyFollowsTheGoldenSequence)
{
    // The generator is seeded from the fixture's first row, and each row names a draw index, so
    // the rows must list the indices in non-decreasing order.
    ExpectGoldenSequence(
        LoadFixture("symmetric_golden.csv"), [](const FixtureRow& row) { return RandCauchy(row("sigma"), row("mu")); }, SymmetricTolerance);
}

TEST(SymmetricKernels, RandCauchyFollowsItsDistribution)
{
    constexpr std::size_t Draws = 100000;
    constexpr double Sigma = 2.0, Mu = -1.0;
    // A fixed seed makes the sample, and with it the test's outcome, repeatable.
    RandomGenerator.Seed(20240611u);
    std::vector<double> draws(Draws);
    for (auto& d : draws)
        d = RandCauchy(Sigma, Mu);
    // Cauchy distribution function of scale Sigma and location Mu, the order in which RandCauchy
    // takes them.
    const auto cdf = [](double x) { return 0.5 + std::atan((x - Mu) / Sigma) / std::numbers::pi; };
    EXPECT_LT(KolmogorovDistance(draws, cdf), KolmogorovCritical(Draws));
}

}  // namespace
