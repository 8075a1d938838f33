#include "distributions/families/DistWeibull.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

#include "numerics/Kolmogorov.h"
#include "numerics/NumError.h"
#include "distributions/LogLikelihood.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/ExpWeibull.h"
#include "distributions/families/DistGumbelMin.h"
#include "distributions/families/LimitStart.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/PowerTerms.h"

namespace {

constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x008000;  // green

constexpr int ExponentialCase = 1;

constexpr int ShapeIndex = 0;
constexpr int ScaleIndex = 1;

// Initial steps of the maximum-likelihood searches, as fractions of the starting values.
constexpr double ShapeStartStep = 0.2;
constexpr double ScaleStartStep = 0.2;
constexpr double FreeScaleStartStep = 0.5;
constexpr double LocationStartStep = 0.2;

// Graph ends: six scales for a decreasing density; otherwise from 5/alpha left of the mode (in
// scales) to 4/alpha right of it, 3.5/alpha once the shape reaches 3 and the density is nearly
// symmetric.
constexpr double DecreasingGraphSpan = 6.0;
constexpr double LeftModeSpan = 5.0;
constexpr double RightModeSpan = 4.0;
constexpr double RightModeSpanSymmetric = 3.5;
constexpr double SymmetricShape = 3.0;

// A shape beyond which a search with the location free has run out along the ridge towards the
// Gumbel (minimum) limit, on which beta/alpha and location + beta stay put; and the shape at which
// that limit's own fit is placed on the ridge, where the Weibull is its limit to within about
// 1/alpha per value and the distances, taken with their rounding (DistanceRest), keep their digits.
constexpr double RidgeShape = 1e3;
constexpr double LimitShape = 1e10;
// Relative start step of the limit's search, in its scale.
constexpr double LimitStartStep = 0.2;

// Once the shape times a distance's relative rounding error (x - location formed in doubles)
// exceeds this, that error moves the density by more than a rounding error of its own; the
// density then comes from the log form, which takes the exact distance.
constexpr double DistanceRestMatters = DBL_EPSILON;

// ln x' of a Weibull value is the smallest-value Gumbel's: ln g(z) = z − e^z.
TStandardTerms SmallestGumbelTerms(double z)
{
    const double e = std::exp(z);
    return {z - e, -std::expm1(z), -e};
}

}  // namespace

TDistWeibull::TDistWeibull()
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistWeibull::FromLocation(double x) const
{
    if (!(x >= Lower))
        throw neError;
    return x - Lower;
}

double TDistWeibull::Cdf(double x) const
{
    return CdfWeibull(FromLocation(x), Alpha, Beta);
}

double TDistWeibull::Pdf(double x) const
{
    const double shifted = FromLocation(x);
    if (shifted == 0.0) {
        if (Alpha < 1.0)
            throw nePlusInf;
        if (Alpha > 1.0)
            return 0.0;
    }
    if (Alpha * std::fabs(DistanceRest(x, Lower, shifted)) > DistanceRestMatters * shifted)
        return std::exp(LogDensity(x));
    return PdfWeibull(shifted, Alpha, Beta);
}

double TDistWeibull::LogDensity(double x) const
{
    const double shifted = FromLocation(x);
    if (shifted == 0.0)
        return TDistBase::LogDensity(x);
    const double lnBeta = std::log(Beta);
    const double lnZ = LnScaledDistance(shifted, DistanceRest(x, Lower, shifted), Beta, lnBeta);
    return std::log(Alpha) - lnBeta + (Alpha - 1.0) * lnZ - std::exp(Alpha * lnZ);
}

double TDistWeibull::Surv(double x) const
{
    return SurvWeibull(FromLocation(x), Alpha, Beta);
}

double TDistWeibull::CalcHaz(double x, double, double) const
{
    const double shifted = FromLocation(x);
    if (shifted == 0.0 && Alpha < 1.0)
        throw nePlusInf;
    if (CaseCode == ExponentialCase)
        return 1.0 / Beta;
    return HazWeibull(shifted, Alpha, Beta);
}

double TDistWeibull::CalcCumHaz(double x, double) const
{
    return CumHazWeibull(FromLocation(x), Alpha, Beta);
}

void TDistWeibull::GetGraphRange(double& lo, double& hi) const
{
    if (Alpha <= 1.0) {
        lo = Lower;
        hi = Lower + DecreasingGraphSpan * Beta;
        return;
    }
    const double mode = SafePow(1.0 - 1.0 / Alpha, 1.0 / Alpha);
    const double right = Alpha >= SymmetricShape ? RightModeSpanSymmetric : RightModeSpan;
    lo = Lower + Beta * std::max(0.0, mode - LeftModeSpan / Alpha);
    hi = Lower + Beta * (mode + right / Alpha);
}

void TDistWeibull::ParamsChanged()
{
    CaseCode = Alpha == 1.0 ? ExponentialCase : 0;
}

bool TDistWeibull::CheckParams(const double* values) const
{
    return CheckParamsWeibull(values[0], values[1]);
}

double TDistWeibull::InvCore(double p) const
{
    return InvWeibull(p, Alpha, Beta, Lower);
}

double TDistWeibull::CalcStat(int code) const
{
    return CalcStatWeibull(code, Alpha, Beta, Lower);
}

void TDistWeibull::DefaultParams()
{
    Alpha = 1.5;
    Beta = 1.0;
    Lower = 0.0;
}

double TDistWeibull::Penalty(const TData& sample) const
{
    double d = TooSmallTerm(Alpha) + TooSmallTerm(Beta);
    if (LowerState == bsFree)
        d += AboveTerm(Lower, sample.Min());
    return d * NumBig;
}

// ln f = ln(alpha/beta) + (alpha - 1) ln z - z^alpha with z = (x - gamma)/beta, ln z as
// LnScaledDistance forms it (the rounding of the quotient, y = q·beta + r exactly, and that of the
// distance put back), since a large shape multiplies any error of ln z.
double TDistWeibull::SumNegLogLik(const TData& sample, bool exactDistances) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const TLnRatio lnZOf(Beta);
    const double lnAlphaOverBeta = std::log(Alpha) - std::log(Beta);
    // ln z from the quotient and its rounding (TLnRatio::Exact) even with the distances as rounded
    // (rest 0): the shape multiplies both.
    const auto withRests = [&](const double* y, const double* rest, double* lnf, std::size_t count) {
        double lnZ[LikelihoodBlock];
        double powerPart[LikelihoodBlock];
        lnZOf.Exact(y, rest, lnZ, count);
        for (std::size_t i = 0; i < count; ++i)
            powerPart[i] = Alpha * lnZ[i];
        ExpInPlace(powerPart, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = lnAlphaOverBeta + (Alpha - 1.0) * lnZ[i] - powerPart[i];
    };
    const auto roundedDistances = [&](const double* y, double* lnf, std::size_t count) {
        static constexpr double NoRests[LikelihoodBlock] = {};
        withRests(y, NoRests, lnf, count);
    };
    return SumLocatedNegLogDensities(*this, sample, Lower, exactDistances, roundedDistances, withRests);
}

TPlotSums TDistWeibull::PlotEstimate(TData& sample, TPlotForm form)
{
    const bool weighted = sample.Weighting == wtWeighted;
    const std::size_t n = sample.Values.size();
    if (!sample.WeightsMatchValues())
        throw neError;
    // The regression is the least-squares line through the points it uses. The largest value has
    // F = 1 and no place on the plot.
    std::vector<TPlotPoint> points;
    points.reserve(n);
    double runningWeight = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double x = sample.Values[i];
        double f = 0.0;
        if (weighted) {
            runningWeight += sample.Weights[i];
            f = runningWeight;
        } else {
            f = EmpiricalCdf(static_cast<double>(i), static_cast<double>(n));
        }
        if (!(x > 0.0 && f > 0.0 && f < 1.0))
            continue;
        // ln(ln(1/(1 - F))), with 1 - F never formed.
        points.push_back({x, std::log(-std::log1p(-f))});
    }
    const TPlotSums sums = PlotSumsOf(points, form);
    if (sums.E == 0.0 || sums.G == 0.0)
        throw neError;
    Alpha = sums.G / sums.E;
    Beta = SafeExp(-sums.F / sums.G);
    return sums;
}

void TDistWeibull::InitialEstimate(TData& sample)
{
    PlotEstimate(sample, pfStart);
}

void TDistWeibull::EstimateFixedLoc(TData& sample)
{
    const TPlotSums sums = PlotEstimate(sample, pfHeld);
    if (sums.Narrow) {
        PolishNarrowPlot(*this, sample, SmallestGumbelTerms);
        return;
    }
    if (sample.Weighting != wtWeighted)
        return;
    const double steps[] = {ShapeStartStep * Alpha, ScaleStartStep * Beta};
    const int indexes[] = {0, 1};
    FitMLESubset(sample, steps, indexes, 2);
}

void TDistWeibull::EstimateFreeLoc(TData& sample)
{
    const double steps[] = {ShapeStartStep * Alpha, FreeScaleStartStep * Beta,
                            LocationStartStep * sample.GetStat(scMin)};
    FitMLE(sample, steps);
    if (Alpha > RidgeShape && !IsParamFixed(ShapeIndex) && !IsParamFixed(ScaleIndex))
        TryGumbelLimit(sample);
}

void TDistWeibull::TryGumbelLimit(TData& sample)
{
    TDistGumbelMin limit;
    limit.Prepare();
    limit.Progress = Progress;
    limit.SetDefaults();
    limit.Fit(sample);
    if (!limit.FitOk)
        return;
    // The limit's own estimate is by its moments; the likelihood's maximum is searched from there.
    const double steps[] = {LimitStartStep * limit.Sigma, LimitStartStep * limit.Sigma};
    try {
        limit.FitMLE(sample, steps);
    } catch (const TNumError&) {
        return;
    }
    if (!limit.ParamsValid())
        return;
    const double beta = LimitShape * limit.Sigma;
    const double values[] = {LimitShape, beta, limit.Mu - beta};
    // A search that ran out beyond the limit's place scored its point on the shifted sample; the
    // location moved back and the scale, both near alpha times the limit's scale, keep too few
    // digits there to hold it on the ridge, and the limit's fit is the ridge's best to within
    // about 1/alpha per value.
    const double present[] = {Alpha, Beta, Lower};
    if (Alpha > LimitShape) {
        if (SetParams(values) && std::isfinite(ScoreCurrent(sample)))
            return;
        SetParams(present);
    }
    TakeIfBetter(*this, sample, values);
}
