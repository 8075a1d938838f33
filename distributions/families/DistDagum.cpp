#include "distributions/families/DistDagum.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

#include "distributions/LogLikelihood.h"
#include "distributions/ScopedValue.h"
#include "numerics/LineMinimum.h"
#include "numerics/NumError.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/PowerLaw.h"
#include "distributions/families/DistFrechet.h"
#include "distributions/families/LimitStart.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/PowerTerms.h"

namespace {

constexpr int ShapeKDef = 11;
constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x000000;  // black

constexpr int ShapeKIndex = 0;
constexpr int ShapeIndex = 1;
constexpr int ScaleIndex = 2;
constexpr int LocationIndex = 3;

// beta k^(1/alpha) is held along the ridge towards the Frechet limit.
constexpr double RidgeScalePower = -1.0;

// A k beyond which a search has run out along the ridge towards the Frechet limit, and an alpha
// beyond which it has run out along the one on which alpha and beta grow together while the
// location falls (towards the generalized logistic with shape k).
constexpr double RunOffK = 1e3;
constexpr double RunOffAlpha = 1e3;

// Where k falls towards 0 with alpha k held, the power function's fit is placed on that ridge
// at this k, with beta above the largest x' by this many times its share 1/alpha: the density
// there differs from the limit's by a factor exp(-that many), and the likelihood by about that
// many times k per value.
constexpr double PowerLimitK = 1e-12;
constexpr double PowerLimitGap = 40.0;

// The power function's best location is sought over gaps below the minimum from the first to the
// second of these shares of the sample's spread, to this tolerance in the gap's logarithm; the
// search into the basin beside it starts at this k, with beta above the largest x' by this share.
constexpr double LeastPowerGap = 1e-8;
constexpr double MostPowerGap = 1e2;
constexpr double PowerGapTolerance = 1e-4;
constexpr double PowerBasinK = 0.3;
constexpr double PowerBasinScaleGap = 0.01;

// Where a free location ran out along the ridge on which alpha and beta grow while the location
// falls, the power function is sought again at distances of the location below the largest value
// from this many sample spreads (where its profile's search stops, MostPowerGap) on, doubling
// while the doubles near the location are finer than the limit's scale (FarPowerFitAt).
constexpr double FarPowerRanges = MostPowerGap;

// Relative start step of every parameter of the likelihood searches.
constexpr double StartStep = 0.2;

// Units in the last place that alpha may move to meet a k whose rounded product with it is exactly
// 1; about one alpha in twenty has no such k, and its next neighbour almost always has one.
constexpr int UnitPowerSteps = 8;

// Below this alpha the graph spans six times the median-like point beta·k^(1/alpha), capped.
constexpr double ModeRangeAlpha = 3.0;
constexpr double ScaleSpan = 6.0;
constexpr double MaxScaleFactor = 1e10;

// Standard deviations below (c) and above (d) the mode that the graph shows, by the probability
// Fm below the mode: each row holds c and d at its upper end Fm; between two rows they are
// linear in Fm, and above the last row they stay at its values.
struct TModeSpan {
    double Fm;
    double Below;
    double Above;
};
constexpr TModeSpan ModeSpans[] = {
    {0.0, 2.0, 6.5}, {0.3, 2.5, 6.0}, {0.4, 3.5, 5.5}, {0.5, 4.5, 4.5},
    {0.6, 6.0, 3.0}, {0.7, 6.5, 2.5}, {0.85, 7.0, 1.5}, {0.9, 7.0, 1.0},
};

TModeSpan SpanAt(double fm)
{
    constexpr auto last = std::size(ModeSpans) - 1;
    if (fm > ModeSpans[last].Fm)
        return ModeSpans[last];
    std::size_t i = 1;
    while (i < last && fm > ModeSpans[i].Fm)
        ++i;
    const TModeSpan& a = ModeSpans[i - 1];
    const TModeSpan& b = ModeSpans[i];
    const double f = (fm - a.Fm) / (b.Fm - a.Fm);
    return {fm, a.Below + f * (b.Below - a.Below), a.Above + f * (b.Above - a.Above)};
}

// The power function's maximum-likelihood fit on (location, largest value]: its exponent
// c = W / (W ln top - sum w ln x'), top the largest x', in closed form, and its negative
// log-likelihood W c ln top - W ln c - (c - 1) sum w ln x' (a weighted sample's likelihood takes
// each value's share of the total weight); +infinity where it is not finite.
struct TPowerFit {
    double Location;
    double Top;
    double Power;
    double NegLogLik;
};

TPowerFit PowerFitAt(const TData& sample, double location)
{
    const double top = sample.Max() - location;
    const TDistanceSums sums = DistanceSums(sample, location, true);
    const double power = sums.Weight / (sums.Weight * std::log(top) - sums.Logarithms);
    const double share = sample.Weighting == wtWeighted ? 1.0 / sums.Weight : 1.0;
    const double nll =
        share * (sums.Weight * (power * std::log(top) - std::log(power)) - (power - 1.0) * sums.Logarithms);
    return {location, top, power, std::isfinite(nll) ? nll : INFINITY};
}

// As the location falls further with c/top held, the power function tends to the exponential
// mirrored at its upper end b, e^(-(b - x)/theta)/theta: on a left tail heavier than that
// exponential's the likelihood rises towards it, by an amount that shrinks as 1/top, and the best
// place in doubles is as far out as the upper end location + top can still be put just above the
// largest value m. The upper end moves there in steps of the location's last place, and its gap
// above m costs about W·gap/theta: each distance is tried with the upper end on the first number
// above m. Its fit in closed form: c = W / S with S = sum w·(-ln(x'/top)), taken by log1p from
// the distance to the upper end, and the negative log-likelihood W·(ln top - ln c) + (c - 1)·S,
// weighted as PowerFitAt. Its place on the Dagum's ridge: beta = top, alpha such that m lies
// PowerLimitGap shares 1/alpha below the upper end, alpha k = c; +infinity where k would fall
// below PowerLimitK (a gap too small for the doubles of k) or nothing is finite.
struct TFarPowerFit {
    double Location;
    double Top;
    double Alpha;
    double K;
    double NegLogLik;
};

TFarPowerFit FarPowerFitAt(const TData& sample, double distance)
{
    const bool weighted = sample.Weighting == wtWeighted;
    if (weighted && !sample.WeightsMatchValues())
        throw neError;
    const double largest = sample.Max();
    const double location = largest - distance;
    double top = largest - location;
    // largest - location is exactly top + rest: the upper end lies above the largest value by
    // -rest where the rounding went up, else by one place more.
    const double rest = DistanceRest(largest, location, top);
    double gap = -rest;
    if (!(rest < 0.0)) {
        const double rounded = top;
        top = std::nextafter(top, INFINITY);
        gap = (top - rounded) - rest;
    }
    double weight = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < sample.Values.size(); ++i) {
        const double w = weighted ? sample.Weights[i] : 1.0;
        weight += w;
        sum -= w * std::log1p(-((largest - sample.Values[i]) + gap) / top);
    }
    const double power = weight / sum;
    const double share = weighted ? 1.0 / weight : 1.0;
    const double nll = share * (weight * (std::log(top) - std::log(power)) + (power - 1.0) * sum);
    const double alpha = PowerLimitGap / -std::log1p(-gap / top);
    const double k = power / alpha;
    const bool placed = std::isfinite(nll) && std::isfinite(alpha) && k >= PowerLimitK;
    return {location, top, alpha, k, placed ? nll : INFINITY};
}

}  // namespace

TDistDagum::TDistDagum()
{
    AddParam(DistParamDefs[ShapeKDef], K);
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistDagum::CdfFromLocation(double xp) const
{
    if (xp == 0.0)
        return 0.0;
    const double t = Alpha * LnRatio(xp, Beta);
    return std::exp(-K * LnOnePlusExp(-t));
}

double TDistDagum::Cdf(double x) const
{
    return CdfFromLocation(FromLocation(x, Lower));
}

double TDistDagum::Surv(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return 1.0;
    const double t = Alpha * LnRatio(xp, Beta);
    return -std::expm1(-K * LnOnePlusExp(-t));
}

double TDistDagum::AtLocation() const
{
    const double power = Alpha * K;
    if (power > 1.0)
        return 0.0;
    if (power == 1.0)
        return 1.0 / Beta;
    throw nePlusInf;
}

double TDistDagum::Pdf(double x) const
{
    if (FromLocation(x, Lower) == 0.0)
        return AtLocation();
    return std::exp(LogDensity(x));
}

double TDistDagum::LogDensity(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return TDistBase::LogDensity(x);
    const double lnz = LnDistanceRatio(x, Beta);
    const double lnScale = LnProductQuotient(Alpha, K, Beta);
    if (lnz < 0.0)
        return lnScale + (Alpha * K - 1.0) * lnz - (K + 1.0) * LnOnePlusExp(Alpha * lnz);
    // Above the scale alpha lnz is taken out of ln(1 + z^alpha) exactly: the exponent becomes
    // -(alpha + 1) lnz - (k + 1) ln(1 + z^-alpha), whose terms neither cancel nor meet as
    // infinities of opposite sign when alpha k or x is huge.
    const double t = Alpha * lnz;
    return lnScale - (Alpha + 1.0) * lnz - (K + 1.0) * std::log1p(std::exp(-t));
}

double TDistDagum::CalcHaz(double x, double pdf, double surv) const
{
    if (x == Lower)
        return AtLocation();
    return TDistNonNegative::CalcHaz(x, pdf, surv);
}

void TDistDagum::GetGraphRange(double& lo, double& hi) const
{
    if (Alpha <= ModeRangeAlpha) {
        lo = Lower;
        hi = Lower + ScaleSpan * Beta * std::fmin(std::pow(K, 1.0 / Alpha), MaxScaleFactor);
        return;
    }
    const double mode = GetStat(scMode);
    const double sd = GetStat(scStdev);
    const TModeSpan span = SpanAt(CdfFromLocation(mode - Lower));
    lo = std::fmax(Lower, mode - span.Below * sd);
    hi = mode + span.Above * sd;
}

bool TDistDagum::CheckParams(const double* values) const
{
    return CheckParamsDagum(values[0], values[1], values[2]);
}

double TDistDagum::InvCore(double p) const
{
    return InvDagum(p, K, Alpha, Beta, Lower);
}

double TDistDagum::CalcStat(int code) const
{
    return CalcStatDagum(code, K, Alpha, Beta, Lower);
}

void TDistDagum::DefaultParams()
{
    K = 3.0;
    Alpha = 2.0;
    Beta = 1.0;
    Lower = 0.0;
}

// With k = alpha = 1 the median lies beta above the location: the search starts on the sample's
// median, whatever its units (on its largest value where half of it sits on the location).
void TDistDagum::InitialEstimate(TData& sample)
{
    K = 1.0;
    Alpha = 1.0;
    const double median = sample.GetStat(scMedian) - Lower;
    const double top = sample.Max() - Lower;
    Beta = median > 0.0 ? median : top > 0.0 ? top : 1.0;
}

// The power-function limit is tried with the location where it ends: a free location next to the
// minimum moves when the shifted sample is moved back.
void TDistDagum::Estimate(TData& sample)
{
    TDistNonNegative::Estimate(sample);
    if (FitOk) {
        TryPowerLimit(sample);
        TryFarPowerLimit(sample);
    }
}

void TDistDagum::EstimateFixedLoc(TData& sample)
{
    InitialEstimate(sample);
    // Values at the location have a positive finite density only for alpha k = 1: zero above it,
    // infinite below. Every neighbour of the start would lose them, and the search would stay where
    // it began; k follows alpha on that line and the search runs over alpha and the scale.
    if (sample.Min() == Lower) {
        const TScopedValue<bool> hold(HoldsUnitPower, true);
        KeepOnUnitPower();
        const double alphaAndScaleSteps[] = {StartStep * Alpha, StartStep * Beta};
        const int alphaAndScale[] = {1, 2};
        FitMLESubset(sample, alphaAndScaleSteps, alphaAndScale, 2);
        return;
    }
    SearchShapesAndScale(sample);
    TryBothBasins(sample);
}

void TDistDagum::EstimateFreeLoc(TData& sample)
{
    std::vector<double> start(ParamCount);
    Params.ReadValues(start.data());
    SearchAll(sample);
    // From its start the search can take a ridge on which the location falls without bound: the
    // one on which k runs off (towards the Frechet's own limit, the Gumbel), or, where a search
    // still under way at its limit goes on along the ridge it crawls on, the one on which alpha and
    // beta run off, while the maximum is inner and next to the start's location: the shapes and
    // scale searched with the location held first find that basin, and the whole search from there
    // is kept where it scores better.
    if (K > RunOffK || Alpha > RunOffAlpha) {
        std::vector<double> ranOff(ParamCount);
        Params.ReadValues(ranOff.data());
        try {
            Params.StoreValues(start.data());
            ParamsChanged();
            SearchShapesAndScale(sample);
            SearchAll(sample);
            std::vector<double> inner(ParamCount);
            Params.ReadValues(inner.data());
            Params.StoreValues(ranOff.data());
            ParamsChanged();
            TakeIfBetter(*this, sample, inner.data());
        } catch (TNumError) {
            Params.StoreValues(ranOff.data());
            ParamsChanged();
        }
    }
    TryBothBasins(sample);
    TryPowerBasin(sample);
}

void TDistDagum::SearchShapesAndScale(TData& sample)
{
    const double steps[] = {StartStep * K, StartStep * Alpha, StartStep * Beta};
    const int shapesAndScale[] = {0, 1, 2};
    FitMLESubset(sample, steps, shapesAndScale, 3);
}

void TDistDagum::SearchAll(TData& sample)
{
    const double steps[] = {StartStep * K, StartStep * Alpha, StartStep * Beta, StartStep * sample.GetStat(scMin)};
    FitMLE(sample, steps);
}

// As k runs off with beta·k^(1/alpha) = s held, (1 + (x'/beta)^-alpha)^-k tends to the Frechet with
// shape alpha, scale s and the same location.
void TDistDagum::TryBothBasins(TData& sample)
{
    TDistFrechet frechet;
    const bool locationFixed = IsParamFixed(LocationIndex);
    TryOtherBasin(*this, sample, frechet, RidgeScalePower, [this, locationFixed](TData& searched) {
        if (locationFixed)
            SearchShapesAndScale(searched);
        else
            SearchAll(searched);
    });
}

// As k falls to 0 with alpha k = c held and beta just above the largest x', the distribution
// function (1 + (x'/beta)^-alpha)^-k tends to the power function (x'/beta)^c on (0, beta]: a
// search along that ridge crawls towards a supremum that the power function's own maximum for the
// location, with its upper end on the largest value and c = n / sum ln(x'max / x'), gives in
// closed form. Placed far out on the ridge, it is kept where it scores better; its own negative
// log-likelihood, W c ln top - W ln c - (c - 1) sum w ln x', bounds the Dagum's there from below
// and rules it out without an evaluation of the Dagum where the fit already scores better.
void TDistDagum::TryPowerLimit(const TData& sample)
{
    if (IsParamFixed(ShapeKIndex) || IsParamFixed(ShapeIndex) || IsParamFixed(ScaleIndex))
        return;
    if (!(sample.Min() > Lower) || !std::isfinite(sample.Max() - Lower))
        return;
    try {
        const TPowerFit limit = PowerFitAt(sample, Lower);
        const double alpha = limit.Power / PowerLimitK;
        if (!std::isfinite(alpha) || !(alpha > 0.0))
            return;
        if (!(limit.NegLogLik < ScoreCurrent(sample)))
            return;
        const double values[] = {PowerLimitK, alpha, limit.Top * (1.0 + PowerLimitGap / alpha), Lower};
        TakeIfBetter(*this, sample, values);
    } catch (TNumError) {
    }
}

// With a free location the search can stop far from the power-function side, where an inner maximum
// with k well below 1 and alpha in the tens lies next to the power function's own best location
// (its profile in the location has c in closed form). Where that limit, at its best location with c
// above 1 (below it the profile has no bound at the minimum), scores better than the fit, it is
// placed on its ridge, and a search from a point moved into the basin beside it (k = PowerBasinK
// with alpha k = c held) is kept where it scores better still. The profile costs a pass of
// logarithms per step; the search runs only where the limit beats the fit.
void TDistDagum::TryPowerBasin(TData& sample)
{
    if (IsParamFixed(ShapeKIndex) || IsParamFixed(ShapeIndex) || IsParamFixed(ScaleIndex) ||
        IsParamFixed(LocationIndex))
        return;
    const double minimum = sample.Min();
    const double spread = sample.Max() - minimum;
    if (!(spread > 0.0) || !std::isfinite(spread))
        return;
    try {
        const double lowest = std::log(LeastPowerGap * spread);
        const double highest = std::log(MostPowerGap * spread);
        const auto atGap = [&](double lnGap) { return PowerFitAt(sample, minimum - std::exp(lnGap)); };
        const double lnGap =
            BrentMinimum([&](double t) { return atGap(t).NegLogLik; }, lowest, highest, PowerGapTolerance);
        const TPowerFit best = atGap(lnGap);
        if (!(best.Power > 1.0) || !(best.Location < minimum) || !(best.NegLogLik < ScoreCurrent(sample)))
            return;
        const double alpha = best.Power / PowerLimitK;
        const double onRidge[] = {PowerLimitK, alpha, best.Top * (1.0 + PowerLimitGap / alpha), best.Location};
        TakeIfBetter(*this, sample, onRidge);
        std::vector<double> present(ParamCount);
        Params.ReadValues(present.data());
        const double inside[] = {PowerBasinK, best.Power / PowerBasinK, best.Top * (1.0 + PowerBasinScaleGap),
                                 best.Location};
        if (!SetParams(inside)) {
            SetParams(present.data());
            return;
        }
        std::vector<double> searched(ParamCount);
        try {
            SearchAll(sample);
            Params.ReadValues(searched.data());
        } catch (TNumError) {
            searched = present;
        }
        SetParams(present.data());
        TakeIfBetter(*this, sample, searched.data());
    } catch (TNumError) {
    }
}

// A search that ran out along the ridge on which alpha and beta grow while the location falls ends
// where the rounded distances of its scores hide the ridge's rise, short of the far power function
// (FarPowerFitAt), which is placed on the ridge at its best distance. It bounds the Dagum's
// negative log-likelihood there from below, and the placed point is kept where its own, with the
// distances exact, scores better. Where the data's own doubles
// next to the largest value are coarser than the estimate's (a fit's frame far from 0), the way
// back would round the upper end across it: no try is made there.
void TDistDagum::TryFarPowerLimit(const TData& sample)
{
    if (IsParamFixed(ShapeKIndex) || IsParamFixed(ShapeIndex) || IsParamFixed(ScaleIndex) ||
        IsParamFixed(LocationIndex) || !(Alpha > RunOffAlpha))
        return;
    const double largest = sample.Max();
    if (BesideSampleValue(largest, false) != std::nextafter(largest, INFINITY))
        return;
    const double spread = largest - sample.Min();
    const double first = FarPowerRanges * spread;
    if (!(spread > 0.0) || !std::isfinite(first) || !(Lower < sample.Min() - first))
        return;
    try {
        const double scale = largest - sample.GetStat(scMean);
        std::optional<TFarPowerFit> best;
        for (double distance = std::exp2(std::ceil(std::log2(first))); distance * DBL_EPSILON < scale;
             distance *= 2.0) {
            const TFarPowerFit fit = FarPowerFitAt(sample, distance);
            if (!best || fit.NegLogLik < best->NegLogLik)
                best = fit;
        }
        if (!best || !(best->NegLogLik < NegLogLik(sample)))
            return;
        const double values[] = {best->K, best->Alpha, best->Top, best->Location};
        TakeIfBetterExactly(*this, sample, values);
    } catch (TNumError) {
    }
}

// On symmetric and heavy-tailed samples the maximum lies far out along alpha and the scale, which
// grow together while the location falls: the shapes and the scale are searched by their
// logarithms.
bool TDistDagum::SearchesLogOf(int i) const
{
    return i == 1 || i == 2;
}

// Both sides of the ridge towards the limit family are tried after the search (TryBothBasins).
TRunOffCheck TDistDagum::RunOffCheck() const
{
    return rcByFamily;
}

void TDistDagum::ParamsChanged()
{
    if (HoldsUnitPower)
        KeepOnUnitPower();
}

void TDistDagum::KeepOnUnitPower()
{
    for (int step = 0; step < UnitPowerSteps && Alpha > 0.0 && std::isfinite(Alpha); ++step) {
        const double k = 1.0 / Alpha;
        for (const double candidate : {k, std::nextafter(k, 0.0), std::nextafter(k, 2.0 * k)}) {
            if (Alpha * candidate == 1.0) {
                K = candidate;
                return;
            }
        }
        Alpha = std::nextafter(Alpha, 2.0 * Alpha);
    }
    K = 1.0 / Alpha;
}

double TDistDagum::Penalty(const TData& sample) const
{
    double sum = TooSmallTerm(K) + TooSmallTerm(Alpha) + TooSmallTerm(Beta);
    if (LowerState == bsFree)
        sum += AboveTerm(Lower, sample.GetStat(scMin));
    return sum * NumBig;
}

double TDistDagum::SumNegLogLik(const TData& sample, bool exactDistances) const
{
    const TBurrTypeLogDensity logDensity(std::log(Alpha) + std::log(K) - std::log(Beta), Alpha, K, Beta,
                                         std::fma(Alpha, K, -1.0), -(Alpha + 1.0));
    if (!ParamsValid() || !logDensity.Finite())
        return TDistBase::NegLogLik(sample);
    return SumLocatedNegLogDensities(*this, sample, Lower, exactDistances, logDensity);
}
