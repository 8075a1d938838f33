/*
 * Bernoulli family on the two points 0 and 1, with P as its one parameter bound through AddParam
 * in the constructor. The probability functions answer from P directly, while the quantile and the
 * fit go through the shared discrete helpers, the fit taking P from the sample mean.
 */
#include "distributions/families/DistBernoulli.h"

#include <cmath>

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/Discrete.h"
#include "numerics/families/KernelGuards.h"
#include "distributions/families/DiscreteSupport.h"

namespace {

constexpr int DefSuccessProb = 51;

}  // namespace

TDistBernoulli::TDistBernoulli() : TDistFamily(dsDiscreteBounded)
{
    AddParam(DistParamDefs[DefSuccessProb], P);
    Lower = 0.0;
    Upper = 1.0;
    Color = RgbColor(192, 0, 0);
}

// Callers test InDomain: below 0 the value is that of 0, and above 1 there is none.
double TDistBernoulli::Cdf(double x) const
{
    FiniteOrFail(x);
    if (x < 1.0)
        return 1.0 - P;
    if (x == 1.0)
        return 1.0;
    throw neError;
}

// P itself above 0: 1 - (1 - P) would lose a P below the rounding of 1.
double TDistBernoulli::Surv(double x) const
{
    FiniteOrFail(x);
    if (x < 1.0)
        return P;
    if (x == 1.0)
        return 0.0;
    throw neError;
}

double TDistBernoulli::Pdf(double x) const
{
    // The floor of x picks the point: 0.7 reads as 0 and answers 1 - P, and any whole part other
    // than 0 or 1 throws.
    const double k = WholePart(x);
    if (k == 0.0)
        return 1.0 - P;
    if (k == 1.0)
        return P;
    throw neError;
}

double TDistBernoulli::Rand()
{
    return RandBernoulli(P);
}

bool TDistBernoulli::CheckParams(const double* values) const
{
    return CheckParamsBernoulli(values[0]);
}

void TDistBernoulli::ParamsChanged()
{
    ClearCdfCache();
}

double TDistBernoulli::InvCore(double p) const
{
    // With the bounded support the search brackets [0, 1]: P = 0.25, p = 0.9 tests Surv(0) = 0.25
    // <= 0.1, which fails, so the answer is 1.
    return DiscreteQuantile(*this, p);
}

double TDistBernoulli::CalcStat(int code) const
{
    const double pq = P * (1.0 - P);
    switch (code) {
    case scMean:
        return P;
    case scVar:
        return pq;
    case scSkew:
        // At P = 0 or 1 the variance is 0, and FiniteOrFail refuses the quotient that is not
        // finite.
        return FiniteOrFail((1.0 - 2.0 * P) / SafeSqrt(pq));
    case scKurt:
        return FiniteOrFail(1.0 / pq - 3.0);
    case scMode:
        if (P > 0.5)
            return 1.0;
        // At exactly one half both points are modes, and the answer is their midpoint.
        return P == 0.5 ? 0.5 : 0.0;
    default:
        return TDistBase::CalcStat(code);
    }
}

void TDistBernoulli::DefaultParams()
{
    P = 0.25;
}

void TDistBernoulli::Estimate(TData& sample)
{
    // A sample below 0 or above 1 fails before P changes.
    RequireMinimumAtLeast(*this, sample, 0.0);
    RequireMaximumAtMost(*this, sample, 1.0);
    P = sample.GetStat(scMean);
    RequireSampleInFittedSupport(*this, sample);
}
