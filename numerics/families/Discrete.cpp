#include "numerics/families/Discrete.h"

#include "numerics/BetaKernels.h"
#include "numerics/GammaInternal.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/BetaFamily.h"
#include "numerics/families/GammaFamily.h"
#include "numerics/families/NormalBased.h"

#include <algorithm>
#include <cmath>

#include <math.h>

namespace {

// Above this mean the Poisson counting loop is replaced by its normal approximation.
constexpr double PoissonCountingLimit = 1000.0;

// A uniform number in (0, 1): a draw of exactly 0 would put a logarithm of 0 in front of the
// caller, so it is drawn again.
double PositiveUniform()
{
    double u = RandomUniform();
    while (u == 0.0)
        u = RandomUniform();
    return u;
}

bool IsProbability(double p)
{
    return p > 0.0 && p < 1.0;
}

// Counts arrive as doubles; beyond 2^53 a double no longer holds every whole number.
long long TruncatedCount(double x)
{
    constexpr double LargestExactCount = 9007199254740992.0;
    const double t = std::trunc(x);
    if (!(std::fabs(t) <= LargestExactCount))
        throw neError;
    return static_cast<long long>(t);
}

}  // namespace

double RandBernoulli(double p)
{
    return RandomUniform() >= p ? 0.0 : 1.0;
}

// Up to this many trials each one is drawn. Beyond it the draw splits the trials at the middle
// order statistic Y of their uniforms, a Beta(i, n + 1 - i) variate: when Y <= p the i smallest
// are successes and the other n - i succeed with probability (p - Y)/(1 - Y); otherwise the
// i - 1 smaller ones succeed with probability p/Y and the rest fail. The work then grows with
// the logarithm of the trials instead of with the trials.
constexpr double CountedTrials = 1000.0;

double RandBinomial(double n, double p)
{
    double trials = std::trunc(n);
    double successes = 0.0;
    while (trials > CountedTrials) {
        const double i = std::floor((trials + 1.0) / 2.0);
        const double y = RandBeta(i, trials + 1.0 - i, 0.0, 1.0);
        if (y <= p) {
            successes += i;
            trials -= i;
            p = (p - y) / (1.0 - y);
        } else {
            trials = i - 1.0;
            p /= y;
        }
    }
    for (double i = 0.0; i < trials; i += 1.0)
        if (RandomUniform() <= p)
            successes += 1.0;
    return successes;
}

double RandDUniform(double a, double b)
{
    return RoundHalfUp(a + RandomUniform() * (b - a + 1.0) - 0.5);
}

double RandGeometric(double p)
{
    // log1p keeps the digits of a small p that 1 - p would drop.
    return Floor(SafeLn(PositiveUniform()) / std::log1p(-p));
}

double RandPoisson(double lambda)
{
    if (lambda > PoissonCountingLimit) {
        const double x = RoundHalfUp(lambda + SafeSqrt(lambda) * RandNormal(1.0, 0.0));
        return x >= 0.0 ? x : 0.0;
    }
    double k = 0.0;
    double sum = 0.0;
    for (;;) {
        sum -= SafeLn(1.0 - RandomUniform());
        if (sum > lambda)
            return k;
        k += 1.0;
    }
}

double RandNegBinomial(double n, double p)
{
    if (n == 1.0)
        return RandGeometric(p);
    return RandPoisson(RandGamma(n, 1.0, 0.0) * (1.0 - p) / p);
}

double RandLogarithmic(double p)
{
    const double r = std::log1p(-p);
    // Kemp's method divides by ln v; v = 0 would stand for an infinite count.
    const double v = PositiveUniform();
    if (v >= p)
        return 1.0;
    const double q = -std::expm1(r * RandomUniform());
    if (v <= q * q)
        return std::trunc(1.0 + SafeLn(v) / SafeLn(q));
    return v <= q ? 2.0 : 1.0;
}

double RandHypergeom(double n, double m, double N)
{
    return RandHypergeomInt(TruncatedCount(n), TruncatedCount(m), TruncatedCount(N - m));
}

// Up to this many items the draw walks them one at a time, each a uniform.
constexpr double WalkedItems = 1000.0;
// Beyond this variance the draw is a rounded normal variate, as the Poisson's beyond its
// counting limit: the skewness is then below about 1e-4 and the exact walk would take some
// 1e5 steps.
constexpr double ExactHypergeomVariance = 1e8;
// Probabilities below this share of their running total no longer change a sum of doubles.
constexpr double NegligibleShare = 1e-17;

namespace {

// Inversion from the mode M with the weights w(k) = p(k) / p(M), which the ratios of
// successive probabilities give without any factorial of the counts:
// w(k + 1) / w(k) = (m - k)(n - k) / ((k + 1)(f - n + k + 1)), f = N - m the failures. The first
// pass sums the weights out to where they no longer count, the second walks out from the mode
// alternately up and down until the uniform's share of that sum is used up. Either pass takes
// some 20 standard deviations of steps, whatever the size of the population.
double HypergeomFromMode(double n, double m, double f, double lower, double upper)
{
    const double population = m + f;
    const double mode = std::clamp(std::floor((n + 1.0) * (m + 1.0) / (population + 2.0)), lower, upper);
    const auto up = [&](double k) { return (m - k) * (n - k) / ((k + 1.0) * (f - n + k + 1.0)); };
    const auto down = [&](double k) { return k * (f - n + k) / ((m - k + 1.0) * (n - k + 1.0)); };
    double total = 1.0;
    for (double k = mode, w = 1.0; k < upper && (w *= up(k)) > NegligibleShare * total; k += 1.0)
        total += w;
    for (double k = mode, w = 1.0; k > lower && (w *= down(k)) > NegligibleShare * total; k -= 1.0)
        total += w;
    double u = RandomUniform() * total - 1.0;
    double hi = mode;
    double lo = mode;
    double wHi = 1.0;
    double wLo = 1.0;
    while (u > 0.0) {
        const bool canUp = hi < upper && wHi > 0.0;
        const bool canDown = lo > lower && wLo > 0.0;
        if (!canUp && !canDown)
            break;
        if (canUp) {
            wHi *= up(hi);
            hi += 1.0;
            u -= wHi;
            if (u <= 0.0)
                return hi;
        }
        if (canDown) {
            wLo *= down(lo);
            lo -= 1.0;
            u -= wLo;
            if (u <= 0.0)
                return lo;
        }
    }
    // The uniform fell into the rounding residue of the total: the mode stands in for it.
    return mode;
}

}  // namespace

double RandHypergeomInt(long long draws, long long successes, long long failures)
{
    const long long population = successes + failures;
    if (draws > population)
        draws = population;
    // The walk covers the drawn items or, when they are the larger part, the items left behind.
    const bool walkDrawn = draws < population / 2;
    const long long walked = walkDrawn ? draws : population - draws;
    if (static_cast<double>(walked) > WalkedItems && successes > 0) {
        const double n = static_cast<double>(draws);
        const double m = static_cast<double>(successes);
        const double f = static_cast<double>(failures);
        const double lower = std::max(0.0, n - f);
        const double upper = std::min(n, m);
        const double pop = m + f;
        const double mean = n * (m / pop);
        const double variance = mean * ((pop - n) / pop) * (f / (pop - 1.0));
        if (variance <= ExactHypergeomVariance)
            return HypergeomFromMode(n, m, f, lower, upper);
        return std::clamp(RoundHalfUp(mean + std::sqrt(variance) * RandNormal(1.0, 0.0)), lower, upper);
    }
    long long remaining = successes;
    for (long long k = 0; k < walked && remaining > 0; ++k)
        if (static_cast<double>(remaining) > RandomUniform() * static_cast<double>(population - k))
            --remaining;
    const long long met = successes - remaining;
    return static_cast<double>(walkDrawn ? met : successes - met);
}

namespace {

using GammaDetail::DoubleDouble;

// From this count on the Stirling series gives the remainder of ln c! to the last digit.
constexpr double StirlingSeriesCount = 8.0;

// del(c) = ln c! - (c + 1/2) ln c + c - ln sqrt(2 pi) for a whole count c >= 1; below the series'
// reach the terms, all under 20, cancel to a few units of 1e-15. The re-entrant lgamma_r gives
// the C library's ln c! without writing the process-wide signgam that lgamma writes, which
// worksheet functions on several calculation threads would race on.
double LnFactorialRemainder(double c)
{
    if (c >= StirlingSeriesCount)
        return GammaDetail::StirlingRemainder(c);
    int sign = 0;
    return ::lgamma_r(c + 1.0, &sign) - (c + 0.5) * std::log(c) + c - GammaDetail::HalfLnTwoPi;
}

// ln C(a, b) less a ln a - b ln b - (a - b) ln(a - b): the Stirling remainders and the square
// root's logarithm, none larger than ln a, and 0 where b is 0 or a.
double LnChooseStirlingPart(double a, double b)
{
    if (b == 0.0 || b == a)
        return 0.0;
    return LnFactorialRemainder(a) - LnFactorialRemainder(b) - LnFactorialRemainder(a - b) +
           0.5 * std::log(a / b / (a - b)) - GammaDetail::HalfLnTwoPi;
}

// The deviance c ln(c/M) + M - c of a count c from a mean M given in two words; the low word
// enters through the derivative 1 - c/M.
double CountDeviance(double c, DoubleDouble mean)
{
    if (c == 0.0)
        return mean.hi + mean.lo;
    const DoubleDouble deviance = GammaDetail::PeakDistance(c, mean.hi);
    return deviance.hi + (deviance.lo + (1.0 - c / mean.hi) * mean.lo);
}

}  // namespace

// With p + q = 1, C(a, b) p^b q^(a - b) = e^(S(a, b) - D(b, a p) - D(a - b, a q)), S the Stirling
// part and D the deviance (the saddle-point form of the binomial probability). P(X = k) is
// b(k; m, p) b(n - k; N - m, p) / b(n; N, p) for every p; at p = n/N the divisor's deviances are 0
// and every term left is of the size of ln N or of the distance from the mean, so nothing of the
// size of N cancels. The means are carried in two words, so that their rounding, times the
// distance of the count from them, stays out of the result.
double LnHypergeomProbability(double k, double n, double m, double N)
{
    const DoubleDouble p = GammaDetail::Divide({n, 0.0}, {N, 0.0});
    const DoubleDouble q = GammaDetail::Divide({N - n, 0.0}, {N, 0.0});
    const double untagged = N - m;
    const double stirling =
        LnChooseStirlingPart(m, k) + LnChooseStirlingPart(untagged, n - k) - LnChooseStirlingPart(N, n);
    const double deviances = CountDeviance(k, GammaDetail::Multiply(p, m)) +
                             CountDeviance(m - k, GammaDetail::Multiply(q, m)) +
                             CountDeviance(n - k, GammaDetail::Multiply(p, untagged)) +
                             CountDeviance(untagged - (n - k), GammaDetail::Multiply(q, untagged));
    return stirling - deviances;
}

bool CheckParamsBernoulli(double p)
{
    return IsProbability(p);
}

bool CheckParamsBinomial(double n, double p)
{
    return std::isfinite(n) && Floor(n) > 0.0 && IsProbability(p);
}

bool CheckParamsDUniform(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b) && Floor(b) > Floor(a);
}

bool CheckParamsGeometric(double p)
{
    return IsProbability(p);
}

bool CheckParamsPoisson(double lambda)
{
    return std::isfinite(lambda) && lambda > 0.0;
}

bool CheckParamsNegBinomial(double n, double p)
{
    return std::isfinite(n) && Floor(n) > 0.0 && IsProbability(p);
}

bool CheckParamsLogarithmic(double p)
{
    return IsProbability(p);
}

bool CheckParamsHypergeom(double n, double m, double N)
{
    // The counts are stored floored: a count below 1 would leave no draw, no tagged item or no
    // population, whose statistics are 0/0.
    return std::isfinite(N) && Floor(n) >= 1.0 && n <= N && Floor(m) >= 1.0 && m <= N;
}
