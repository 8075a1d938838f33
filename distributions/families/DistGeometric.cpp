/*
 * Computes the geometric family's probabilities through ln(1 - P) from log1p, so that a small P
 * keeps its digits at large counts. Quantiles are found by the shared discrete search over these
 * functions. The fit solves the mean's formula for P and fails on a negative sample value or on
 * data outside the fitted support. ParamsChanged must run after P changes.
 */
#include "distributions/families/DistGeometric.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/Discrete.h"
#include "numerics/families/KernelGuards.h"
#include "distributions/families/DiscreteSupport.h"

namespace {

// Index of the success-probability entry in DistParamDefs.
constexpr int DefSuccessProb = 51;
// Graphs reach this many means beyond 0, and never stop below 2.
constexpr double GraphMeans = 5.0;
constexpr double GraphMinUpper = 2.0;

}  // namespace

TDistGeometric::TDistGeometric() : TDistFamily(dsDiscreteLowerBounded)
{
    AddParam(DistParamDefs[DefSuccessProb], P);
    Color = RgbColor(0, 128, 0);
}

// (1 - p)^j is taken as e^(j ln(1 - p)) with ln(1 - p) from log1p: for a small p the rounding of
// 1 - p would otherwise grow with j.
double TDistGeometric::Cdf(double x) const
{
    const double k = WholePart(x);
    if (k < 0.0)
        return 0.0;
    // The mass at 0 through k: with P = 0.5 and x = 1.7, k = 1 and 1 - e^(2 ln 0.5) = 0.75.
    return -std::expm1((k + 1.0) * std::log1p(-P));
}

double TDistGeometric::Surv(double x) const
{
    const double k = WholePart(x);
    if (k < 0.0)
        return 1.0;
    // (1 - P)^(k + 1) is formed directly, not as 1 - Cdf, so the upper tail keeps its digits.
    return ProbabilityFromLog((k + 1.0) * std::log1p(-P));
}

double TDistGeometric::Pdf(double x) const
{
    const double k = WholePart(x);
    if (k < 0.0)
        return 0.0;
    // P (1 - P)^k: with P = 0.2 and k = 2, 0.2 × 0.64 = 0.128.
    return P * ProbabilityFromLog(k * std::log1p(-P));
}

double TDistGeometric::LnProbability(double k) const
{
    // The log of the probability without forming it, so it stays finite where the probability
    // rounds to zero.
    return std::log(P) + k * std::log1p(-P);
}

double TDistGeometric::LogDensity(double x) const
{
    const std::optional<double> lnProbability =
        DiscreteLogProbability(Pdf(x), WholePart(x), 0.0, HUGE_VAL, [this](double k) { return LnProbability(k); });
    return lnProbability ? *lnProbability : TDistBase::LogDensity(x);
}

double TDistGeometric::Rand()
{
    return RandGeometric(P);
}

bool TDistGeometric::CheckParams(const double* values) const
{
    return CheckParamsGeometric(values[0]);
}

void TDistGeometric::ParamsChanged()
{
    ClearCdfCache();
}

double TDistGeometric::InvCore(double p) const
{
    return DiscreteQuantile(*this, p);
}

double TDistGeometric::CalcStat(int code) const
{
    const double q = 1.0 - P;
    switch (code) {
    case scMean:
        return FiniteOrFail(q / P);
    case scVar:
        return FiniteOrFail(q / (P * P));
    case scSkew:
        return FiniteOrFail((2.0 - P) / SafeSqrt(q));
    case scKurt:
        // Full kurtosis, not excess: 3 plus the excess 6 + P²/q.
        return FiniteOrFail(P * P / q + 9.0);
    case scMode:
        return 0.0;
    default:
        return TDistBase::CalcStat(code);
    }
}

void TDistGeometric::DefaultParams()
{
    P = 0.2;
}

void TDistGeometric::Estimate(TData& sample)
{
    RequireMinimumAtLeast(*this, sample, 0.0);
    // The mean (1 - P)/P solved for P: a sample mean of 4 gives P = 0.2.
    P = FiniteOrFail(1.0 / (sample.GetStat(scMean) + 1.0));
    RequireSampleInFittedSupport(*this, sample);
}

void TDistGeometric::GetGraphRange(double& lo, double& hi) const
{
    lo = 0.0;
    // With P = 0.2 the graph ends at ceil(25) = 25.
    hi = std::max(GraphMinUpper, std::ceil(FiniteOrFail(GraphMeans / P)));
}
