#include "distributions/families/DiscreteSupport.h"

#include <cmath>

#include "numerics/GammaBeta.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/KernelGuards.h"

namespace {

// Beyond 2^53 a double no longer holds every whole number, so the quantile search stops there.
constexpr double LargestExactWhole = 9007199254740992.0;

// Above this probability the quantile search compares the survival with 1 - p: the
// distribution function near 1 has lost the digits of the upper tail that decide the answer.
constexpr double UpperSideProbability = 0.5;

// Whether k lies at or above the quantile of p, i.e. Cdf(k) >= p.
bool ReachesProbability(const TDistBase& dist, double k, double p)
{
    if (p > UpperSideProbability)
        return dist.Surv(k) <= 1.0 - p;
    return dist.Cdf(k) >= p;
}

}  // namespace

double ProbabilityFromLog(double lnp)
{
    return DensityExp(lnp);
}

double LnChoose(double a, double b)
{
    if (!(b >= 0.0 && b <= a))
        throw neError;
    if (b == 0.0 || b == a)
        return 0.0;
    // C(a, b) = 1 / ((a + 1) B(b + 1, a - b + 1)); the beta form keeps its digits where the
    // three log-gammas of large arguments would cancel.
    return -std::log(a + 1.0) - LnBeta(b + 1.0, a - b + 1.0);
}

double DiscreteQuantile(const TDistBase& dist, double p)
{
    double below = dist.Lower;
    if (ReachesProbability(dist, below, p))
        return below;
    double above = 0.0;
    if (dist.Support == dsDiscreteBounded) {
        above = dist.Upper;
    } else {
        // Doubling the distance from the lower end brackets the answer in a few steps even for
        // counts in the millions.
        double width = 1.0;
        above = below + width;
        while (!ReachesProbability(dist, above, p)) {
            below = above;
            width *= 2.0;
            above = dist.Lower + width;
            if (above > LargestExactWhole)
                throw neError;
        }
    }
    // Cdf(below) < p <= Cdf(above). Each step halves the interval until its ends are
    // neighbours; beyond 2^53 two neighbouring doubles may lie more than 1 apart, and the whole
    // number sought between them is no double.
    while (above - below > 1.0) {
        const double middle = std::floor(below + (above - below) / 2.0);
        if (!(middle > below && middle < above))
            throw neError;
        if (ReachesProbability(dist, middle, p))
            above = middle;
        else
            below = middle;
    }
    return above;
}

void RequireMinimumAtLeast(TDistBase& dist, const TData& sample, double lower)
{
    if (sample.GetStat(scMin) < lower) {
        dist.LowerOk = false;
        dist.ViolatedBound = lower;
        throw neError;
    }
}

void RequireMaximumAtMost(TDistBase& dist, const TData& sample, double upper)
{
    if (sample.GetStat(scMax) > upper) {
        dist.UpperOk = false;
        dist.ViolatedBound = upper;
        throw neError;
    }
}

void RequireSampleInFittedSupport(TDistBase& dist, const TData& sample)
{
    if (!dist.ParamsValid())
        return;
    dist.ParamsChanged();
    const bool below = sample.GetStat(scMin) < dist.Lower;
    const bool above = dist.Support == dsDiscreteBounded && sample.GetStat(scMax) > dist.Upper;
    if (below)
        dist.LowerOk = false;
    if (above)
        dist.UpperOk = false;
    if (below || above) {
        // The reason names the lower end first.
        dist.ViolatedBound = below ? dist.Lower : dist.Upper;
        throw neError;
    }
}

double WholePart(double x)
{
    return std::floor(FiniteOrFail(x));
}
