/*
 * Tests the discrete variate generators and their parameter checks against the helpers in
 * DrawChecks.h, all drawing from the one generator that SeedRandom reseeds. ParameterChecks probes
 * where each family's accepted range ends, including how non-integral counts are floored.
 * GoldenSequences replays stored draws, and UniformsPerDraw replays the generator's stream to
 * count how many uniforms a single draw consumes. VariatesFollowTheirDistributions and
 * PoissonApproximationHasTheMoments draw 100000 variates from a fixed seed, then test either the
 * whole probability mass function with Pearson's statistic or only the mean and variance. Each
 * test reseeds before it draws, so the order the tests run in does not change any result.
 */
#include "numerics/families/Discrete.h"

#include "tests/numerics/families/DrawChecks.h"
#include "numerics/MersenneTwister.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Log of the binomial coefficient, built from three lgamma calls so the pmfs below stay finite for
// counts as large as 20000; for example, LnChoose(4, 2) = ln 24 − 2 ln 2 = ln 6.
double LnChoose(double n, double k)
{
    return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
}

TEST(Discrete, ParameterChecks)
{
    EXPECT_TRUE(CheckParamsBernoulli(0.5));
    EXPECT_TRUE(CheckParamsGeometric(1e-9));
    EXPECT_TRUE(CheckParamsLogarithmic(0.999));
    EXPECT_TRUE(CheckParamsPoisson(1e-3));
    // Each value lies outside the open interval (0, 1), so every probability-taking check must
    // reject it; 0 and 1 are rejected as well.
    for (const double bad : {0.0, 1.0, -0.5, 1.5, NaN, Inf, -Inf}) {
        EXPECT_FALSE(CheckParamsBernoulli(bad));
        EXPECT_FALSE(CheckParamsGeometric(bad));
        EXPECT_FALSE(CheckParamsLogarithmic(bad));
        // A count of 3 is valid by itself, so here only the probability can cause the rejection.
        EXPECT_FALSE(CheckParamsBinomial(3.0, bad));
        EXPECT_FALSE(CheckParamsNegBinomial(3.0, bad));
    }
    for (const double bad : {0.0, -2.0, NaN, Inf})
        EXPECT_FALSE(CheckParamsPoisson(bad));

    // The counts are floored before the test.
    EXPECT_FALSE(CheckParamsBinomial(0.5, 0.3));
    // 1.0 floors to one trial and passes, while 0.5 on the line above floors to zero trials and
    // fails.
    EXPECT_TRUE(CheckParamsBinomial(1.0, 0.3));
    EXPECT_FALSE(CheckParamsBinomial(1.0, 1.0));
    // 0.99 floors to 0 and is rejected, while 1.5 floors to 1 and passes.
    EXPECT_FALSE(CheckParamsNegBinomial(0.99, 0.3));
    EXPECT_TRUE(CheckParamsNegBinomial(1.5, 0.3));
    EXPECT_TRUE(CheckParamsDUniform(1.9, 2.0));
    EXPECT_FALSE(CheckParamsDUniform(1.0, 1.9));
    for (const double bad : {NaN, Inf, -Inf}) {
        EXPECT_FALSE(CheckParamsBinomial(bad, 0.3));
        EXPECT_FALSE(CheckParamsNegBinomial(bad, 0.3));
        EXPECT_FALSE(CheckParamsDUniform(bad, 5.0));
        EXPECT_FALSE(CheckParamsDUniform(1.0, bad));
    }

    // The hypergeometric counts are compared unfloored, but each must floor to a count of at
    // least 1, as it is stored.
    EXPECT_TRUE(CheckParamsHypergeom(5.0, 5.0, 5.0));
    // The pmfs below show the order: number drawn, number of good items, population. Unfloored,
    // 1.5 and 1.2 are both at most 1.9, and all three floor to 1.
    EXPECT_TRUE(CheckParamsHypergeom(1.5, 1.2, 1.9));
    EXPECT_FALSE(CheckParamsHypergeom(0.5, 0.5, 0.5));
    EXPECT_FALSE(CheckParamsHypergeom(0.0, 0.0, 0.0));
    // 5.5 and 5.2 both floor to 5, yet the unfloored draw exceeds the population, so the check
    // fails.
    EXPECT_FALSE(CheckParamsHypergeom(5.5, 2.0, 5.2));
    EXPECT_FALSE(CheckParamsHypergeom(6.0, 2.0, 5.0));
    EXPECT_FALSE(CheckParamsHypergeom(2.0, 6.0, 5.0));
    EXPECT_FALSE(CheckParamsHypergeom(0.0, 2.0, 5.0));
    EXPECT_FALSE(CheckParamsHypergeom(2.0, 0.0, 5.0));
    for (const double bad : {NaN, Inf}) {
        EXPECT_FALSE(CheckParamsHypergeom(bad, 2.0, 5.0));
        EXPECT_FALSE(CheckParamsHypergeom(2.0, bad, 5.0));
        EXPECT_FALSE(CheckParamsHypergeom(2.0, 2.0, bad));
    }
}

TEST(Discrete, GoldenSequences)
{
    // q points at column a of the fixture row, so q[0..2] are a, b and c. An unknown family code
    // records a failure and returns NaN, which can never match the stored value.
    ExpectGoldenSequences("discrete_golden.csv", [](int family, const double* q) {
        switch (family) {
        case 1: return RandBernoulli(q[0]);
        case 2: return RandBinomial(q[0], q[1]);
        case 3: return RandDUniform(q[0], q[1]);
        case 4: return RandGeometric(q[0]);
        case 5: return RandPoisson(q[0]);
        case 6: return RandLogarithmic(q[0]);
        case 7: return RandHypergeom(q[0], q[1], q[2]);
        case 8: return RandNegBinomial(q[0], q[1]);
        default: ADD_FAILURE() << "family " << family; return NaN;
        }
    });
}

// Number of uniforms that a call takes from the generator.
int UniformsTaken(const std::function<void()>& call)
{
    // Seeds, runs the call, and reads the uniform that comes next. It then reseeds and counts how
    // many uniforms precede that value in the fresh stream. A call that takes one uniform leaves
    // the second value next, which is found at taken = 1. The result is −1 if the value does not
    // appear within 5000 draws.
    constexpr std::uint32_t Seed = 31337;
    SeedRandom(Seed);
    call();
    const double next = RandomUniform();
    SeedRandom(Seed);
    for (int taken = 0; taken < 5000; ++taken)
        if (RandomUniform() == next)
            return taken;
    return -1;
}

TEST(Discrete, UniformsPerDraw)
{
    // 5.9 floors to 5 trials, and counting them takes one uniform per trial.
    EXPECT_EQ(UniformsTaken([] { RandBinomial(5.9, 0.5); }), 5);
    // Beyond 1000 trials they are split at an order statistic until at most 1000 are left to
    // count, so 2^54 trials (counting them never ended) take about as many uniforms as 1001.
    const int split = UniformsTaken([] { RandBinomial(1001.0, 0.5); });
    // 18014398509481984 is 2^54, so the draw must land within 1e9 of the mean 2^53.
    const int huge = UniformsTaken([] { EXPECT_NEAR(RandBinomial(18014398509481984.0, 0.5), 9007199254740992.0, 1e9); });
    EXPECT_GT(split, 0);
    EXPECT_LT(split, 1000);
    EXPECT_GT(huge, 0);
    EXPECT_LT(huge, 2000);
    EXPECT_EQ(UniformsTaken([] { RandBernoulli(0.5); }), 1);
    EXPECT_EQ(UniformsTaken([] { RandDUniform(1.0, 6.0); }), 1);
    // Every item is drawn: the walk over the items left behind is empty.
    EXPECT_EQ(UniformsTaken([] { EXPECT_EQ(RandHypergeomInt(10, 3, 7), 3.0); }), 0);
    // The arguments are drawn, good and other counts: 3 + 7 items and a draw of 12 still give all
    // 3 good items without a single uniform.
    EXPECT_EQ(UniformsTaken([] { EXPECT_EQ(RandHypergeomInt(12, 3, 7), 3.0); }), 0);
    // Nothing to find: no item is walked.
    EXPECT_EQ(UniformsTaken([] { EXPECT_EQ(RandHypergeomInt(4, 0, 20), 0.0); }), 0);
    // Beyond 1000 walked items one uniform inverts from the mode, however large the population
    // (walking it took 1e9 uniforms per draw).
    EXPECT_EQ(UniformsTaken([] { EXPECT_EQ(RandHypergeomInt(1000000000, 1000000000000000, 0), 1e9); }), 1);
    // A draw of 1e6 from equal halves must fall within 5e3 of 5e5, and inverting from the mode
    // takes one uniform.
    EXPECT_EQ(UniformsTaken([] { EXPECT_NEAR(RandHypergeomInt(1000000, 500000000000000, 500000000000000), 5e5, 5e3); }), 1);
}

TEST(Discrete, VariatesFollowTheirDistributions)
{
    // lowest is the smallest value in the support; ChiSquared starts summing pmf there and expects
    // no draw below it.
    struct Case {
        const char* name;
        std::function<double()> draw;
        double lowest;
        std::function<double(double)> pmf;
    };
    const double binomialP = 0.35;
    const double geometricP = 0.15;
    const double poissonMean = 7.5;
    const double logarithmicP = 0.8;
    const Case cases[] = {
        {"Bernoulli", [] { return RandBernoulli(0.3); }, 0.0,
         [](double k) { return k == 0.0 ? 0.7 : 0.3; }},
        {"Binomial", [=] { return RandBinomial(20.5, binomialP); }, 0.0,
         [=](double k) {
             // 20.5 floors to 20 trials, so the pmf uses n = 20.
             return std::exp(LnChoose(20.0, k) + k * std::log(binomialP) +
                             (20.0 - k) * std::log1p(-binomialP));
         }},
        {"Binomial split", [=] { return RandBinomial(2000.5, binomialP); }, 0.0,
         [=](double k) {
             // 2000 trials exceed 1000, so this case goes through the splitting path rather than
             // the per-trial count.
             return std::exp(LnChoose(2000.0, k) + k * std::log(binomialP) +
                             (2000.0 - k) * std::log1p(-binomialP));
         }},
        {"DUniform", [] { return RandDUniform(-3.0, 6.0); }, -3.0,
         [](double) { return 0.1; }},
        {"Geometric", [=] { return RandGeometric(geometricP); }, 0.0,
         [=](double k) { return geometricP * std::pow(1.0 - geometricP, k); }},
        {"Poisson", [=] { return RandPoisson(poissonMean); }, 0.0,
         [=](double k) {
             // The Poisson pmf is taken in logs, e^(k ln λ − λ − ln k!), so that k! does not
             // overflow.
             return std::exp(k * std::log(poissonMean) - poissonMean - std::lgamma(k + 1.0));
         }},
        {"NegBinomial", [] { return RandNegBinomial(3.0, 0.4); }, 0.0,
         [](double k) {
             return std::exp(std::lgamma(3.0 + k) - std::lgamma(k + 1.0) - std::lgamma(3.0) +
                             3.0 * std::log(0.4) + k * std::log(0.6));
         }},
        {"NegBinomial geometric", [] { return RandNegBinomial(1.0, 0.3); }, 0.0,
         [](double k) { return 0.3 * std::pow(0.7, k); }},
        {"Logarithmic", [=] { return RandLogarithmic(logarithmicP); }, 1.0,
         [=](double k) { return -std::pow(logarithmicP, k) / (k * std::log1p(-logarithmicP)); }},
        {"Hypergeom drawn", [] { return RandHypergeom(12.0, 30.0, 80.0); }, 0.0,
         [](double k) {
             // 12 drawn from 30 good and 50 other items; the support starts at 0.
             return std::exp(LnChoose(30, k) + LnChoose(50, 12 - k) - LnChoose(80, 12));
         }},
        {"Hypergeom left", [] { return RandHypergeom(60.0, 30.0, 80.0); }, 10.0,
         [](double k) {
             // Drawing 60 while only 50 items are other forces at least 10 good ones, so lowest is
             // 10.
             return std::exp(LnChoose(30, k) + LnChoose(50, 60 - k) - LnChoose(80, 60));
         }},
        {"Hypergeom from the mode", [] { return RandHypergeom(3000.0, 5000.0, 20000.0); }, 0.0,
         [](double k) {
             // 3000 drawn is beyond 1000, so the variate comes from inversion starting at the
             // mode.
             return std::exp(LnChoose(5000, k) + LnChoose(15000, 3000 - k) - LnChoose(20000, 3000));
         }},
        {"Hypergeom from the mode, support above 0", [] { return RandHypergeom(18000.0, 5000.0, 20000.0); }, 3000.0,
         [](double k) {
             // 18000 drawn against 15000 other items leaves at least 3000 good ones, the lowest
             // value.
             return std::exp(LnChoose(5000, k) + LnChoose(15000, 18000 - k) - LnChoose(20000, 18000));
         }},
    };
    std::uint32_t seed = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The seed is incremented before use, so the cases draw from seeds 2001, 2002 and so on,
        // one per case.
        ExpectFitsProbabilities(DrawSample(++seed, c.draw), c.lowest, c.pmf);
    }
}

// Above a mean of 1000 the Poisson variate is a rounded normal variate, so only its first two
// moments are checked.
TEST(Discrete, PoissonApproximationHasTheMoments)
{
    // A mean of 5000 is above 1000, so draws come from the rounded normal path.
    constexpr double Mean = 5000.0;
    const std::vector<double> draws = DrawSample(77, [] { return RandPoisson(Mean); });
    double sum = 0.0;
    double squares = 0.0;
    for (const double x : draws) {
        EXPECT_EQ(x, std::floor(x));
        sum += x;
        squares += (x - Mean) * (x - Mean);
    }
    const double n = static_cast<double>(draws.size());
    const double mean = sum / n;
    // squares is summed about the true mean; subtracting (mean − Mean)² turns it into the variance
    // about the sample mean.
    const double variance = squares / n - (mean - Mean) * (mean - Mean);
    // Five standard errors of the mean: 5·√(5000/100000) ≈ 1.12. The variance tolerance that
    // follows is 5·5000·√(2/100000) ≈ 112.
    EXPECT_NEAR(mean, Mean, 5.0 * std::sqrt(Mean / n));
    // The rounding adds 1/12 to the variance.
    EXPECT_NEAR(variance, Mean + 1.0 / 12.0, 5.0 * Mean * std::sqrt(2.0 / n));
}

}  // namespace
