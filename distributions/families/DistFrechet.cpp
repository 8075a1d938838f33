#include "distributions/families/DistFrechet.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/ExpWeibull.h"
#include "numerics/families/ExtremeValue.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/PowerLaw.h"
#include "distributions/families/LimitStart.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/PowerTerms.h"

namespace {

constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x008000;  // green
// With a free location the search starts with it this share of the sample's spread below the
// minimum, the other parameters estimated for it (InitialEstimate), and moves it first by half
// that: a start that depends on the sample in units of its spread only, not on how far from 0 it
// lies, so that a moved copy climbs the same way along the ridge towards the largest-value Gumbel.
constexpr double StartGap = 0.05;
constexpr double LocationStepShare = 0.5;

// Parameter indexes of the shape and the scale.
constexpr int ShapeIndex = 0;
constexpr int ScaleIndex = 1;
// A shape beyond which a search with the location free has run out along the ridge towards the
// largest-value Gumbel, on which beta/alpha and location + beta stay put; and the shape at which
// that limit's own fit is placed on the ridge, where the Frechet is its limit to within about
// 1/alpha per value.
constexpr double RidgeShape = 1e3;
constexpr double LimitShape = 1e10;
// On a sample of at most this many values the search can also end at an inner point below the
// limit's figure (eight normal values: 0.2 units), short of the ridge; there the limit is always
// tried, a few passes over the values.
constexpr std::size_t GumbelLimitAlwaysSize = 300;

bool IsPositiveProbability(double p)
{
    return p > 0.0;
}

// ln(−ln p); a running weight that reaches 1 leaves nothing to take the logarithm of.
double LnMinusLn(double p)
{
    return SafeLn(SafeLn(1.0 / p));
}

// ln x' of a Frechet value is the largest-value Gumbel's: ln g(z) = −z − e^−z.
TStandardTerms LargestGumbelTerms(double z)
{
    const double e = std::exp(-z);
    return {-z - e, std::expm1(-z), -e};
}

}  // namespace

TDistFrechet::TDistFrechet()
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistFrechet::Cdf(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return 0.0;
    return std::exp(-std::exp(Alpha * LnRatio(Beta, xp)));
}

double TDistFrechet::Surv(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return 1.0;
    return -std::expm1(-std::exp(Alpha * LnRatio(Beta, xp)));
}

double TDistFrechet::Pdf(double x) const
{
    if (FromLocation(x, Lower) == 0.0)
        return 0.0;
    return std::exp(LogDensity(x));
}

double TDistFrechet::LogDensity(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return TDistBase::LogDensity(x);
    const double lnRatio = TakesExactDistances() ? -LnExactDistanceRatio(x, Lower, Beta) : LnRatio(Beta, xp);
    // Near the location (beta/x)^alpha overflows and drives the density to 0, while
    // (alpha + 1) ln(beta/x) may overflow too: the two infinities would cancel to NaN.
    const double power = std::exp(Alpha * lnRatio);
    if (std::isinf(power))
        return -INFINITY;
    return LnProductQuotient(Alpha, 1.0, Beta) + (Alpha + 1.0) * lnRatio - power;
}

void TDistFrechet::GetGraphRange(double& lo, double& hi) const
{
    double from = 0.0;
    double to = 9.0;
    if (Alpha > 1.0) {
        from = std::fmax(1.0 - 3.2 / Alpha, 0.0);
        to = 1.0 + 8.0 / Alpha;
    }
    lo = Lower + Beta * from;
    hi = Lower + Beta * to;
}

bool TDistFrechet::CheckParams(const double* values) const
{
    return CheckParamsFrechet(values[0], values[1]);
}

double TDistFrechet::InvCore(double p) const
{
    return InvFrechet(p, Alpha, Beta, Lower);
}

double TDistFrechet::CalcStat(int code) const
{
    return CalcStatWeibull(code, -Alpha, Beta, Lower);
}

void TDistFrechet::DefaultParams()
{
    Alpha = 2.0;
    Beta = 1.0;
    Lower = 0.0;
}

void TDistFrechet::EstimateFixedLoc(TData& sample)
{
    const TPlotSums sums = ProbabilityPlotSums(sample, Lower, IsPositiveProbability, LnMinusLn,
                                               LowerState == bsFixed ? pfHeld : pfStart);
    if (sums.E == 0.0 || sums.F == 0.0 || sums.G == 0.0)
        throw neError;
    // The plot falls with slope −alpha.
    Alpha = -sums.G / sums.E;
    Beta = SafeExp(-sums.F / sums.G);
    if (sums.Narrow && LowerState == bsFixed)
        PolishNarrowPlot(*this, sample, LargestGumbelTerms);
}

void TDistFrechet::InitialEstimate(TData& sample)
{
    Lower = sample.Min() - StartGap * (sample.Max() - sample.Min());
    EstimateFixedLoc(sample);
}

void TDistFrechet::EstimateFreeLoc(TData& sample)
{
    const double spread = sample.Max() - sample.Min();
    const double steps[] = {0.5 * Alpha, 0.5 * Beta, LocationStepShare * StartGap * spread};
    FitMLE(sample, steps);
    const bool limitInReach = Alpha > RidgeShape || sample.Values.size() <= GumbelLimitAlwaysSize;
    if (limitInReach && !IsParamFixed(ShapeIndex) && !IsParamFixed(ScaleIndex))
        TryGumbelLimit(sample);
}

void TDistFrechet::TryGumbelLimit(const TData& sample)
{
    TGumbelFit limit{};
    const std::vector<double> noWeights;
    if (!GumbelMaxLikelihoodFit(sample.Values, sample.Weighting == wtWeighted ? sample.Weights : noWeights, limit))
        return;
    const double beta = LimitShape * limit.Sigma;
    const double values[] = {LimitShape, beta, limit.Mu - beta};
    // Compared on the exact sums: the rounded ones the searches take differ along the ridge by
    // more than the points do.
    TakeIfBetterExactly(*this, sample, values);
}

double TDistFrechet::Penalty(const TData& sample) const
{
    return (TooSmallTerm(Alpha) + TooSmallTerm(Beta) + AboveTerm(Lower, sample.GetStat(scMin))) * NumBig;
}

// ln f = ln(alpha/beta) + (alpha + 1)·ln r − r^alpha with r = beta/x'; r^alpha overflowing makes
// the logarithm −inf, where the density is zero.
double TDistFrechet::SumNegLogLik(const TData& sample, bool exactDistances) const
{
    const TLnRatio lnZ(Beta);
    const double lnC = std::log(Alpha) - std::log(Beta);
    if (!ParamsValid() || !std::isfinite(lnC))
        return TDistBase::NegLogLik(sample);
    const double powerOfZ = -(Alpha + 1.0);
    // exact: whether rest holds the distances' rounding errors, or the distances are taken as
    // rounded.
    const auto logDensity = [&]<bool exact>(const double* xp, const double* rest, double* lnf, std::size_t count) {
        double lnz[LikelihoodBlock];
        double powerPart[LikelihoodBlock];
        if constexpr (exact)
            lnZ.Exact(xp, rest, lnz, count);
        else
            lnZ(xp, lnz, count);
        for (std::size_t i = 0; i < count; ++i)
            powerPart[i] = -Alpha * lnz[i];
        ExpInPlace(powerPart, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = lnC + powerOfZ * lnz[i] - powerPart[i];
    };
    const auto withRests = [&](const double* xp, const double* rest, double* lnf, std::size_t count) {
        logDensity.template operator()<true>(xp, rest, lnf, count);
    };
    const auto roundedDistances = [&](const double* xp, double* lnf, std::size_t count) {
        logDensity.template operator()<false>(xp, nullptr, lnf, count);
    };
    return SumLocatedNegLogDensities(*this, sample, Lower, exactDistances, roundedDistances, withRests);
}
