#include "distributions/families/DistLognormal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/GammaInternal.h"
#include "numerics/Normal.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/NormalBased.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/PowerTerms.h"

namespace {

constexpr int ScaleDef = 44;
constexpr int LogLocationDef = 45;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x0080FF;  // orange

constexpr double StartStep = 0.2;

// The graph reaches 4.5 (right) and 4 (left) times sigma·e^mu beyond the mode.
constexpr double RightGraphSpan = 4.5;
constexpr double LeftGraphSpan = 4.0;

// u = (ln y - mu)/sigma from ln y in two words: a small sigma multiplies the rounding of ln y, which
// the first differs from mu by little more than sigma, as it does that of y.
double ExactLogZ(double y, double mu, double sigma)
{
    const GammaDetail::DoubleDouble lnY = GammaDetail::LogDoubleDouble(y);
    return ((lnY.hi - mu) + lnY.lo) / sigma;
}

// ln f = -ln y - u^2/2 + const with u = (ln y - mu)/sigma changes by -(1 + u/sigma) dy/y to first
// order where y moves by dy: from the rounded distance y to the exact y + rest (DistanceRest), a
// small sigma multiplies the rounding by 1/sigma. The second-order term, about the square of that
// product, stays below the sum's own rounding wherever a distance resolves the spread.
double ExactDistanceTerm(double sigma, double u, double y, double rest)
{
    return -(1.0 + u / sigma) * (rest / y);
}

}  // namespace

TDistLognormal::TDistLognormal()
{
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LogLocationDef], Mu);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistLognormal::LogZ(double xFromLocation) const
{
    return (SafeLn(xFromLocation) - Mu) / Sigma;
}

double TDistLognormal::Cdf(double x) const
{
    const double shifted = x - Lower;
    if (shifted == 0.0)
        return 0.0;
    return CdfStdNormal(LogZ(shifted));
}

double TDistLognormal::Pdf(double x) const
{
    const double shifted = x - Lower;
    if (shifted == 0.0)
        return 0.0;
    if (TakesExactDistances() && shifted > 0.0)
        return DensityExp(LogDensity(x));
    const double lnShifted = SafeLn(shifted);
    const double u = (lnShifted - Mu) / Sigma;
    const double lnKernel = -0.5 * u * u;
    if (lnKernel > ExpUnderflowLimit + LnSqrt2Pi || !std::isfinite(lnShifted)) {
        const double normal = PdfNormal(lnShifted, Sigma, Mu);
        if (normal >= DBL_MIN)
            return FiniteOrFail(normal / shifted);
    }
    // The normal density would leave the normal range before the division by x, which near the
    // location brings it back without its digits: the quotient is formed from its logarithm.
    return DensityExp(LogDensity(x));
}

double TDistLognormal::LogDensity(double x) const
{
    const double shifted = x - Lower;
    if (!(shifted > 0.0))
        return TDistBase::LogDensity(x);
    const double lnShifted = std::log(shifted);
    if (TakesExactDistances() && !std::isinf(shifted)) {
        const double u = ExactLogZ(shifted, Mu, Sigma);
        return -0.5 * u * u - LnSqrt2Pi - std::log(Sigma) - lnShifted +
               ExactDistanceTerm(Sigma, u, shifted, DistanceRest(x, Lower, shifted));
    }
    const double u = (lnShifted - Mu) / Sigma;
    return -0.5 * u * u - LnSqrt2Pi - std::log(Sigma) - lnShifted;
}

// The reflected argument keeps the upper tail's digits, which 1 - Cdf loses.
double TDistLognormal::Surv(double x) const
{
    const double shifted = x - Lower;
    if (shifted == 0.0)
        return 1.0;
    return CdfStdNormal(-LogZ(shifted));
}

double TDistLognormal::CalcCumHaz(double x, double surv) const
{
    // In the lower half -ln(surv) cancels; the lower tail keeps the digits there.
    if (surv > 0.5) {
        const double shifted = x - Lower;
        return shifted == 0.0 ? 0.0 : -std::log1p(-CdfStdNormal(LogZ(shifted)));
    }
    return TDistBase::CalcCumHaz(x, surv);
}

double TDistLognormal::Rand()
{
    return RandLognormal(Sigma, Mu, Lower);
}

void TDistLognormal::GetGraphRange(double& lo, double& hi) const
{
    const double e = SafeExp(Mu);
    const double mode = SafeExp(Mu - Sigma * Sigma);
    hi = Lower + mode + RightGraphSpan * Sigma * e;
    const double left = mode - LeftGraphSpan * Sigma * e;
    lo = Lower + (left >= 0.0 ? left : 0.0);
}

bool TDistLognormal::CheckParams(const double* values) const
{
    return CheckParamsLognormal(values[0]);
}

double TDistLognormal::InvCore(double p) const
{
    // Far in the lower tail e^(mu + sigma z) may be subnormal or 0, which is its value.
    return FiniteOrFail(std::exp(InvStdNormal(p) * Sigma + Mu)) + Lower;
}

// Written with w - 1 = expm1(sigma^2), which keeps its digits for small sigma, and with the
// exponentials of sums, which overflow only where the statistic itself does.
double TDistLognormal::CalcStat(int code) const
{
    const double s2 = Sigma * Sigma;
    switch (code) {
    case scMean:
        return FiniteOrFail(SafeExp(Mu + 0.5 * s2) + Lower);
    case scVar:
        return FiniteOrFail(std::expm1(s2) * SafeExp(2.0 * Mu + s2));
    case scSkew: {
        const double wm1 = FiniteOrFail(std::expm1(s2));
        return FiniteOrFail(SafeSqrt(wm1) * (wm1 + 3.0));
    }
    case scKurt:
        return 3.0 + ExcessKurtosis();
    case scMode:
        return SafeExp(Mu - s2) + Lower;
    default:
        throw neNotAvailable;
    }
}

// w^4 + 2w^3 + 3w^2 - 6 = (w - 1)(w^3 + 3w^2 + 6w + 6), with w - 1 = expm1(sigma^2).
double TDistLognormal::ExcessKurtosis() const
{
    const double wm1 = std::expm1(Sigma * Sigma);
    const double w = wm1 + 1.0;
    return FiniteOrFail(wm1 * (((w + 3.0) * w + 6.0) * w + 6.0));
}

void TDistLognormal::DefaultParams()
{
    Sigma = 1.0;
    Mu = 1.0;
    Lower = 0.0;
}

double TDistLognormal::Penalty(const TData& sample) const
{
    return (TooSmallTerm(Sigma) + AboveTerm(Lower, sample.Min())) * NumBig;
}

// ln f = -ln y - ln(sigma·sqrt(2 pi)) - ((ln y - mu)/sigma)^2/2 with y = x - gamma.
double TDistLognormal::SumNegLogLik(const TData& sample, bool exactDistances) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const double lnNorm = std::log(Sigma) + 0.5 * std::log(2.0 * std::numbers::pi);
    // rest holds the distances' rounding errors, or is null where they are not taken in.
    const auto logDensity = [&](const double* y, const double* rest, double* lnf, std::size_t count) {
        double lnY[LikelihoodBlock];
        std::copy(y, y + count, lnY);
        LogInPlace(lnY, count);
        for (std::size_t i = 0; i < count; ++i) {
            const double u = (lnY[i] - Mu) / Sigma;
            lnf[i] = -lnY[i] - lnNorm - 0.5 * u * u;
        }
        if (rest)
            for (std::size_t i = 0; i < count; ++i) {
                const double u = ExactLogZ(y[i], Mu, Sigma);
                lnf[i] = -lnY[i] - lnNorm - 0.5 * u * u + ExactDistanceTerm(Sigma, u, y[i], rest[i]);
            }
    };
    const auto roundedLogDensity = [&](const double* y, double* lnf, std::size_t count) {
        logDensity(y, nullptr, lnf, count);
    };
    return SumLocatedNegLogDensities(*this, sample, Lower, exactDistances, roundedLogDensity, logDensity);
}

void TDistLognormal::EstimateFixedLoc(TData& sample)
{
    const bool weighted = sample.Weighting == wtWeighted;
    const std::size_t n = sample.Values.size();
    if (!sample.WeightsMatchValues())
        throw neError;
    // Non-positive values have no logarithm; the weights of the others are their total.
    double total = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = sample.Values[i];
        if (x <= 0.0)
            continue;
        const double w = weighted ? sample.Weights[i] : 1.0;
        total += w;
        sum += w * SafeLn(x);
    }
    if (!(total > 0.0))
        throw neError;
    const double mu = sum / total;
    double squares = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = sample.Values[i];
        if (x <= 0.0)
            continue;
        const double d = SafeLn(x) - mu;
        squares += (weighted ? sample.Weights[i] : 1.0) * d * d;
    }
    Mu = mu;
    Sigma = SafeSqrt(squares / total);
}

void TDistLognormal::EstimateFreeLoc(TData& sample)
{
    const double steps[] = {StartStep * Sigma, StartStep * Mu, StartStep * sample.GetStat(scMin)};
    FitMLE(sample, steps);
}
