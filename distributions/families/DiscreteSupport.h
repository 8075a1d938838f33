// What the discrete families share: probabilities from their logarithms, logarithms of binomial
// coefficients, the quantile search and the checks of a sample against the fitted support (the
// last also of the continuous families whose support has an end of its own).
#pragma once

#include <cfloat>
#include <cmath>
#include <optional>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "numerics/SafeMath.h"

// e^lnp; a probability below the normal range is the subnormal number or 0 that it is rather than
// a failure, so that sums over the support pass through far tails.
double ProbabilityFromLog(double lnp);
// A probability whose logarithm lnp is a sum of large terms that cancel for large counts: inside
// the normal range it comes from kernel(), a density kernel that keeps its digits there; below
// it, lnp gives 0 or the tiny value. From the floor down to as far below the normal range as the
// floor lies above it, where lnp cannot tell on which side the value falls, the kernel is asked and
// kept wherever its value is a normal double.
template <class TKernel>
double ProbabilityKeepingDigits(double lnp, const TKernel& kernel)
{
    if (lnp > KernelLnValueFloor)
        return kernel();
    if (lnp > 2.0 * ExpUnderflowLimit - KernelLnValueFloor) {
        const double probability = kernel();
        if (probability >= DBL_MIN)
            return probability;
    }
    return ProbabilityFromLog(lnp);
}
// ln P(X = k) for a discrete family's log-density at a point whose whole part is k: the logarithm
// of its probability where that is a normal number, lnProbability(k) where it lies below the
// normal range at a k of the support [lowest, highest]; nothing elsewhere, where the family's
// default answers.
template <class TLnProbability>
std::optional<double> DiscreteLogProbability(double probability, double k, double lowest, double highest,
                                             const TLnProbability& lnProbability)
{
    if (probability >= DBL_MIN)
        return std::log(probability);
    if (k < lowest || k > highest)
        return std::nullopt;
    return lnProbability(k);
}
// ln C(a, b) for whole numbers 0 <= b <= a.
double LnChoose(double a, double b);
// Smallest whole k in the support with dist.Cdf(k) >= p, for 0 < p < 1; above p = 1/2 the
// test is dist.Surv(k) <= 1 - p, which keeps the digits of the upper tail.
double DiscreteQuantile(const TDistBase& dist, double p);
// A sample whose minimum lies below `lower` clears LowerOk, records the bound and throws neError.
void RequireMinimumAtLeast(TDistBase& dist, const TData& sample, double lower);
// A sample whose maximum lies above `upper` clears UpperOk, records the bound and throws neError.
void RequireMaximumAtMost(TDistBase& dist, const TData& sample, double upper);
// Once an estimator has set parameters that pass the family's check: a sample with a value
// outside the support they give clears LowerOk or UpperOk, records the bound (the lower one
// when both fail) and throws neError. Parameters that fail the check are left to the fit
// protocol, which rejects them.
void RequireSampleInFittedSupport(TDistBase& dist, const TData& sample);
// The whole number a probability function evaluates at: floor(x); neError for x not finite.
double WholePart(double x);

// A count's search doubles up to here: beyond it the negative binomial and the binomial are the
// Poisson's to every digit a likelihood of counts keeps.
inline constexpr double LargestSearchedCount = 0x1p40;

// The first whole count n from `from` (at least 1) at which rises(n), whether the count n + 1 has
// a higher profile likelihood than n, no longer holds: for a profile with a single maximum over
// the counts from `from` up, the best of them. Bracketed by doubling (up to LargestSearchedCount),
// found by halving.
template <class TRises>
double FirstCountNotRising(double from, const TRises& rises)
{
    double below = from - 1.0;
    double at = from;
    while (rises(at) && at < LargestSearchedCount) {
        below = at;
        at *= 2.0;
    }
    // rises(below) holds (or below lies before `from`) and rises(at) does not: the first count
    // that does not rise lies in (below, at].
    while (at - below > 1.0) {
        const double middle = std::floor(below + (at - below) / 2.0);
        if (rises(middle))
            below = middle;
        else
            at = middle;
    }
    return at;
}

// A Windows colour value (blue in the high byte, red in the low byte).
constexpr int RgbColor(int r, int g, int b)
{
    return r | g << 8 | b << 16;
}
