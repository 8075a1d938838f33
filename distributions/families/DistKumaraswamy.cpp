#include "distributions/families/DistKumaraswamy.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/LineMinimum.h"
#include "distributions/MleSearch.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "distributions/families/BoundedFit.h"
#include "distributions/families/DistPowerFunc.h"
#include "distributions/families/DistWeibull.h"
#include "distributions/families/LimitStart.h"
#include "distributions/families/PenaltyTerms.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/PowerLaw.h"

namespace {

// ln(1 - e^l) in place, for the powers' logarithms l below -ln 2 (small) through log1p and for
// the others (large) through expm1.
void LnOneLessPower(double* small, std::size_t smallCount, double* large, std::size_t largeCount)
{
    ExpInPlace(small, smallCount);
    for (std::size_t k = 0; k < smallCount; ++k)
        small[k] = -small[k];
    Log1pInPlace(small, smallCount);
    Expm1InPlace(large, largeCount);
    for (std::size_t k = 0; k < largeCount; ++k)
        large[k] = -large[k];
    LogInPlace(large, largeCount);
}

constexpr int Shape1Def = 1;
constexpr int Shape2Def = 2;
constexpr int LowerEndDef = 9;
constexpr int UpperEndDef = 10;
constexpr int CurveColor = 0xA00000;  // RGB(0, 0, 160)

constexpr int Shape1Index = 0;
constexpr int Shape2Index = 1;
constexpr int LowerIndex = 2;
constexpr int UpperIndex = 3;

constexpr double ShapeStartStep = 0.2;

// The free ends start these shares of the spread outside the sample. The search starts at shapes 1
// beside the poles that shapes below 1 put at the ends, and which basin it falls into turns on the
// likelihood there: a gap fixed in data units would make that depend on the units. The first share is
// over twenty units in the last place of an extreme of a sample that lies within 16 spreads of 0
// (a farther one is fitted about its middle), so that rounding the end hardly changes the gap. From
// ends that close, a long left tail (a constant minus lognormal values) can draw the upper end off
// the maximum with the first shape in the hundreds, where the search stops short of the ridge along
// which that shape runs off with the lower end, by 68 to 265 units on 5,000 values; from ends a
// hundredth of the spread out it follows that ridge. The better of the two searches is kept. On a
// sample searched whole, the second runs only where the first ended with the first shape beyond
// LowerRidgeShape; on the screen of a large sample (ScreenThreshold), wherever the first has not
// run out towards the Weibull limit, which the first can stop short of there too.
constexpr double EndStartGapShares[] = {1e-13, 1e-2};

// A graph of a density with a steep end spans this many (b - a)/shape from that end.
constexpr double SteepEndSpan = 5.0;

// A first shape beyond which the search has run out along the ridge on which it grows with the lower
// end running off below the sample. On 32 long left tails of 5,000 values the search from the close
// ends ended with that shape between 467 and 1.3e5; on the other samples of the search benchmark,
// below 10.
constexpr double LowerRidgeShape = 1e2;

// A second shape beyond which the search has run out along the ridge towards the Weibull limit,
// and the range of the second shape at which that limit's own fit is placed on the ridge: far
// enough out that the Kumaraswamy falls short of its limit by less than LimitShortfall per value,
// and near enough that z^alpha1, about 1/alpha2 across the sample, keeps its digits.
constexpr double RidgeShape = 1e3;
constexpr double LimitShape = 1e9;
constexpr double FarthestLimitShape = 1e16;
constexpr double LimitShortfall = 1e-15;

// The grids on which the lower-end limit's fit brackets its maximum, in powers of ten of the
// sample's spread: the gap of the upper end above the sample maximum and the scale; each bracket is
// then narrowed to LimitSearchTolerance in the logarithm of that spread share.
constexpr double LimitGapDecades[] = {-15.0, 0.0};
constexpr double LimitScaleDecades[] = {-12.0, 2.0};
constexpr double LimitGridStep = std::numbers::ln10;
constexpr double LimitSearchTolerance = 1e-7;

// Below this z^alpha1 is the smaller of z^alpha1 and 1 - z^alpha1.
constexpr double HalfPower = 0.5;

// From this many values on, the search first runs on ScreenSize evenly spaced order statistics;
// where it runs out along the ridge there, and the Weibull limit holds the whole sample's maximum
// against every finite second shape nearby, the search on the whole sample is left out; where it
// does not run out, the search on the whole sample starts where the screen's ended.
constexpr std::size_t ScreenThreshold = 5000;
constexpr std::size_t ScreenSize = 1000;

// ln(1 - e^(-v)) for v > 0, with the digits of a small v and of a large one.
double LnOneMinusExpNeg(double v)
{
    return v < std::numbers::ln2 ? std::log(-std::expm1(-v)) : std::log1p(-std::exp(-v));
}

// The weighted sums over the sample of 1, v = (upper - x)/scale and ln(1 - e^(-v)).
struct TLowerLimitSums {
    double Total = 0.0;
    double V = 0.0;
    double LnRest = 0.0;
};

TLowerLimitSums LowerLimitSums(const TData& sample, double upper, double scale)
{
    const bool weighted = sample.Weighting == wtWeighted;
    TLowerLimitSums sums;
    for (std::size_t i = 0; i < sample.Values.size(); ++i) {
        const double weight = weighted ? sample.Weights[i] : 1.0;
        const double v = (upper - sample.Values[i]) / scale;
        sums.Total += weight;
        sums.V += weight * v;
        sums.LnRest += weight * LnOneMinusExpNeg(v);
    }
    return sums;
}

// The lower-end limit's log-likelihood at upper and scale with the shape at its maximum for those
// two, -total / sum ln(1 - e^(-v)), which it leaves in shape; -infinity where upper lies on a value.
double ProfileLowerLimit(const TData& sample, double upper, double scale, double& shape)
{
    const TLowerLimitSums sums = LowerLimitSums(sample, upper, scale);
    shape = -sums.Total / sums.LnRest;
    const double logLik = sums.Total * (std::log(shape) - std::log(scale) - 1.0) - sums.V - sums.LnRest;
    return std::isfinite(logLik) ? logLik : -HUGE_VAL;
}

// The t in [from, to] at which f is highest, from a grid of LimitGridStep and golden sections
// between its best point's neighbours (GridGoldenMinimum).
template <class TFunction>
double MaximizeOnGrid(const TFunction& f, double from, double to)
{
    return GridGoldenMinimum([&](double t) { return -f(t); }, from, to, LimitGridStep, LimitSearchTolerance);
}

}  // namespace

double KumaraswamyLowerLimitLogLik(const TData& sample, double upper, double scale, double shape)
{
    const TLowerLimitSums sums = LowerLimitSums(sample, upper, scale);
    return sums.Total * (std::log(shape) - std::log(scale)) - sums.V + (shape - 1.0) * sums.LnRest;
}

TDistKumaraswamy::TDistKumaraswamy() : TDistFamily(dsBounded)
{
    AddParam(DistParamDefs[Shape1Def], Alpha1);
    AddParam(DistParamDefs[Shape2Def], Alpha2);
    AddParam(DistParamDefs[LowerEndDef], Lower, true);
    AddParam(DistParamDefs[UpperEndDef], Upper, true);
    Color = CurveColor;
}

TDistKumaraswamy::TPowerSplit TDistKumaraswamy::SplitPower(double x) const
{
    // Each of the two formed where it keeps its digits: the smaller one directly, the other as its
    // complement; z^alpha1 from z, or near b from 1 - z, which is exact there.
    const double width = Upper - Lower;
    const double z = (x - Lower) / width;
    if (z < 0.5) {
        const double power = z < DBL_MIN && x > Lower ? std::exp(Alpha1 * LnZ(x)) : std::pow(z, Alpha1);
        if (power < HalfPower)
            return {power, 1.0 - power};
    }
    const double lnPower = Alpha1 * LnZ(x);
    return {std::exp(lnPower), -std::expm1(lnPower)};
}

// Below the normal range z = (x - a)/(b - a) has lost digits, or underflowed to 0, where x lies
// above a: its logarithm comes from the parts there. Near b it comes from b - x, so that a first
// shape far out (the limit towards the lower end), which multiplies it, does not carry the
// rounding of z.
double TDistKumaraswamy::LnZ(double x) const
{
    const double width = Upper - Lower;
    const double z = (x - Lower) / width;
    if (z >= 0.5)
        return std::log1p(-(Upper - x) / width);
    return z >= DBL_MIN ? std::log(z) : LnRatio(x - Lower, width);
}

double TDistKumaraswamy::LnRest(const TPowerSplit& split)
{
    return split.Power < HalfPower ? std::log1p(-split.Power) : std::log(split.Rest);
}

double TDistKumaraswamy::Cdf(double x) const
{
    if (!(x >= Lower && x <= Upper)) {
        const double power = SafePow((x - Lower) / (Upper - Lower), Alpha1);
        return FiniteOrFail(-std::expm1(Alpha2 * std::log1p(-power)));
    }
    // 1 - (1 - z^alpha1)^alpha2.
    return -std::expm1(Alpha2 * LnRest(SplitPower(x)));
}

double TDistKumaraswamy::Surv(double x) const
{
    if (!(x >= Lower && x <= Upper))
        return TDistBase::Surv(x);
    return std::exp(Alpha2 * LnRest(SplitPower(x)));
}

double TDistKumaraswamy::Pdf(double x) const
{
    const double width = Upper - Lower;
    if (x == Lower && Alpha1 < 1.0)
        throw nePlusInf;
    if (x == Upper && Alpha2 < 1.0)
        throw nePlusInf;
    const double z = (x - Lower) / width;
    const TPowerSplit split = SplitPower(x);
    // (1 - z^alpha1)^(alpha2 - 1) from ln(1 - z^alpha1): a z^alpha1 below the rounding of 1 still
    // counts when alpha2 is as large as its reciprocal, near the family's Weibull limit. Next to
    // the lower end z^(alpha1 - 1) may leave the normal range, or z^alpha1 underflow to 0, where a
    // narrow interval makes the density a normal number. Above z^alpha1 = 1/2 a large second
    // shape takes the power of the rest out of the doubles, which a narrow interval brings back.
    const double lnRestPower = (Alpha2 - 1.0) * LnRest(split);
    const bool restPowerOutside = lnRestPower <= ExpUnderflowLimit || lnRestPower >= ExpOverflowLimit;
    // Near b, ln z from b - x: with a first shape far out (the limit towards the lower end), its
    // multiple would carry the rounding of z.
    if ((split.Power < HalfPower || restPowerOutside) && x > Lower)
        return FiniteOrFail(DensityExpScaled((Alpha1 - 1.0) * LnZ(x) + lnRestPower, Alpha1 * Alpha2, width));
    const double zPower = z < 0.5 ? SafePow(z, Alpha1 - 1.0) : std::exp((Alpha1 - 1.0) * LnZ(x));
    return FiniteOrFail(Alpha1 * Alpha2 * zPower * SafePow(split.Rest, Alpha2 - 1.0) / width);
}

double TDistKumaraswamy::LogDensity(double x) const
{
    const double width = Upper - Lower;
    if (!(x > Lower && x < Upper))
        return TDistBase::LogDensity(x);
    const double lnDensity = std::log(Alpha1 * Alpha2) - std::log(width) + (Alpha1 - 1.0) * LnZ(x) +
                             (Alpha2 - 1.0) * LnRest(SplitPower(x));
    // The logarithmic form only where the density leaves the normal range (a wide interval divides
    // it out of it, or z^(alpha1 - 1) at a subnormal z takes it beyond the largest double):
    // elsewhere the logarithm of the density itself.
    const bool inRange = lnDensity > ExpUnderflowLimit && lnDensity < ExpOverflowLimit;
    return inRange ? TDistBase::LogDensity(x) : lnDensity;
}

double TDistKumaraswamy::NegLogLik(const TData& sample) const
{
    const double a = Lower;
    const double b = Upper;
    const double width = b - a;
    const double scale = Alpha1 * Alpha2 / width;
    if (!ParamsValid() || !std::isnormal(scale))
        return TDistBase::NegLogLik(sample);
    const double lnScale = std::log(scale);
    const double alpha1 = Alpha1;
    const double power1 = Alpha1 - 1.0;
    const double power2 = Alpha2 - 1.0;
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        double lnz[LikelihoodBlock];
        LnOfPositions(x, a, b, lnz, count);
        // ln(1 - z^alpha1): by log1p while z^alpha1 is below 1/2, else from expm1, which keeps
        // the digits of a small 1 - z^alpha1.
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = alpha1 * lnz[i];
        const auto smallPower = [](double lnPower) { return lnPower < -std::numbers::ln2; };
        const std::size_t smallCount = TwoRunSplit(lnf, count, smallPower);
        if (smallCount != NotTwoRuns) {
            LnOneLessPower(lnf, smallCount, lnf + smallCount, count - smallCount);
        } else {
            TGatheredBlock small;
            TGatheredBlock large;
            for (std::size_t i = 0; i < count; ++i)
                (smallPower(lnf[i]) ? small : large).Add(i, lnf[i]);
            LnOneLessPower(small.Values, small.Count, large.Values, large.Count);
            small.ScatterTo(lnf);
            large.ScatterTo(lnf);
        }
        // The ends have the density's special cases; beyond them it keeps its own answers. Such
        // points only raise a flag in the first pass, so that it runs as vector code.
        const double lower = a;
        const double upper = b;
        const auto regular = [lower, upper](double value, double lnDensity) {
            return (value > lower) & (value < upper) & (lnDensity <= LnLargestDensity);
        };
        double special = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double lnDensity = lnScale + power1 * lnz[i] + power2 * lnf[i];
            special = regular(x[i], lnDensity) ? special : 1.0;
            lnf[i] = lnDensity;
        }
        if (special == 0.0)
            return;
        for (std::size_t i = 0; i < count; ++i)
            if (!regular(x[i], lnf[i]))
                lnf[i] = LogPdf(x[i]);
    });
}

double TDistKumaraswamy::CalcHaz(double x, double pdf, double surv) const
{
    return HazardWithPoleAtEnds(*this, Alpha1, x, pdf, surv);
}

double TDistKumaraswamy::CalcCumHaz(double x, double surv) const
{
    return CumHazardWithPoleAtEnds(*this, Alpha1, x, surv);
}

void TDistKumaraswamy::GetGraphRange(double& lo, double& hi) const
{
    const double width = Upper - Lower;
    if (Alpha1 > 1.0 && Alpha2 > 1.0) {
        const double mode = GetStat(scMode);
        const double sd = GetStat(scStdev);
        if (Alpha1 >= 6.0) {
            lo = mode - 6.9 * sd;
            hi = mode + 2.6 * sd;
        } else if (Alpha1 >= 5.0) {
            lo = mode - 5.9 * sd;
            hi = mode + 3.6 * sd;
        } else if (Alpha1 >= 4.0) {
            lo = mode - 4.9 * sd;
            hi = mode + 3.3 * sd;
        } else {
            const double t = Alpha1 >= 3.0 ? 3.3 : Alpha1 >= 2.0 ? 4.9 : 6.0;
            lo = Lower;
            hi = mode + t * sd;
        }
    } else if (Alpha1 == 1.0 && Alpha2 >= SteepEndSpan) {
        lo = Lower;
        hi = Lower + SteepEndSpan * width / Alpha2;
    } else {
        hi = Upper;
        lo = Alpha2 == 1.0 && Alpha1 >= SteepEndSpan ? Upper - SteepEndSpan * width / Alpha1 : Lower;
    }
    lo = std::clamp(lo, Lower, Upper);
    hi = std::clamp(hi, Lower, Upper);
}

double TDistKumaraswamy::InvCore(double p) const
{
    return InvKumaraswamy(p, Alpha1, Alpha2, Lower, Upper);
}

double TDistKumaraswamy::CalcStat(int code) const
{
    return CalcStatKumaraswamy(code, Alpha1, Alpha2, Lower, Upper);
}

bool TDistKumaraswamy::CheckParams(const double* values) const
{
    return CheckParamsKumaraswamy(values[Shape1Index], values[Shape2Index], values[LowerIndex], values[UpperIndex]);
}

void TDistKumaraswamy::DefaultParams()
{
    Alpha1 = 2.0;
    Alpha2 = 2.0;
    Lower = 0.0;
    Upper = 1.0;
}

void TDistKumaraswamy::Estimate(TData& sample)
{
    TWeibullLimit limit;
    if (!ScreensFirst(sample)) {
        SearchFromEachStart(sample);
    } else if (TakeWeibullLimitOnScreen(sample, limit)) {
        return;
    } else if (Alpha2 > RidgeShape) {
        // The screen ran out towards a limit that is no maximum of the whole sample, whose maximum
        // can lie inside (a Weibull with a location, 10,000 values: 0.08 units above the limit),
        // where a search from out on the ridge does not come back: it starts afresh from the ends.
        SearchFromEachStart(sample);
    } else {
        SearchWithFreeEnds(*this, sample, {Shape1Index, Shape2Index},
                           {ShapeStartStep * Alpha1, ShapeStartStep * Alpha2}, LowerIndex, UpperIndex);
    }
    TryWeibullLimit(sample, limit);
    TryLowerLimit(sample);
}

void TDistKumaraswamy::SearchFromEachStart(const TData& sample)
{
    SearchFromEnds(sample, EndStartGapShares[0]);
    const bool endsFree = !IsParamFixed(LowerIndex) || !IsParamFixed(UpperIndex);
    if (!endsFree || !(Alpha1 > LowerRidgeShape) || (Progress && Progress->IsCanceled()))
        return;
    SearchFromFarEnds(sample);
}

bool TDistKumaraswamy::SearchFromFarEnds(const TData& sample)
{
    std::array<double, 4> best{};
    Params.ReadValues(best.data());
    const double bestScore = ScoreCurrent(sample);
    bool searched = true;
    try {
        SearchFromEnds(sample, EndStartGapShares[1]);
    } catch (const TNumError&) {
        searched = false;
    }
    if (searched && ScoreCurrent(sample) < bestScore)
        return true;
    Params.StoreValues(best.data());
    ParamsChanged();
    return false;
}

void TDistKumaraswamy::SearchFromEnds(const TData& sample, double gapShare)
{
    Alpha1 = 1.0;
    Alpha2 = 1.0;
    PlaceFreeEnds(*this, sample, LowerIndex, UpperIndex, gapShare);
    SearchWithFreeEnds(*this, sample, {Shape1Index, Shape2Index}, {ShapeStartStep * Alpha1, ShapeStartStep * Alpha2},
                       LowerIndex, UpperIndex);
}

bool TDistKumaraswamy::ScreensFirst(const TData& sample) const
{
    return sample.Weighting == wtPlain && sample.Values.size() >= ScreenThreshold && ReachesWeibullLimit();
}

bool TDistKumaraswamy::ReachesWeibullLimit() const
{
    return !IsParamFixed(Shape1Index) && !IsParamFixed(Shape2Index) && !IsParamFixed(UpperIndex);
}

// As the upper end and alpha2 run off with (b - a)·alpha2^(-1/alpha1) = lambda held,
// 1 - (1 - z^alpha1)^alpha2 tends to the Weibull with shape alpha1, scale lambda and location a.
bool TDistKumaraswamy::FitWeibullLimit(TData& sample, TWeibullLimit& limit)
{
    if (!limit.Tried) {
        limit.Tried = true;
        limit.Fitted = FitLimitFamily(limit.Weibull, sample, IsParamFixed(LowerIndex), Lower, Progress);
        if (limit.Fitted)
            PlaceOnRidge(sample, limit);
    }
    return limit.Fitted;
}

// With t = 1/alpha2 on the ridge and w = ((x - a)/lambda)^alpha1, the Kumaraswamy log-density is
// the Weibull's plus (1/t - 1) ln(1 - w t), whose slope in t at the limit is w - w²/2: the mean
// of those slopes, where it is negative, is by how much a point at t falls short of the limit per
// value and unit of t, and the point goes as far out as that asks.
void TDistKumaraswamy::PlaceOnRidge(const TData& sample, TWeibullLimit& limit)
{
    const TDistWeibull& weibull = limit.Weibull;
    const bool weighted = sample.Weighting == wtWeighted;
    double slope = 0.0;
    for (std::size_t i = 0; i < sample.Values.size(); ++i) {
        const double w = std::pow((sample.Values[i] - weibull.Lower) / weibull.Beta, weibull.Alpha);
        slope += (weighted ? sample.Weights[i] : 1.0) * (w - 0.5 * w * w);
    }
    limit.Slope = slope / (weighted ? sample.TotalWeight : static_cast<double>(sample.Values.size()));
    const double shape = std::clamp(-limit.Slope / LimitShortfall, LimitShape, FarthestLimitShape);
    limit.Values = {weibull.Alpha, shape, weibull.Lower, weibull.Lower + weibull.Beta * std::pow(shape, 1.0 / weibull.Alpha)};
}

// A search that ran out along that ridge is still gaining where its rounds end: the Weibull's own
// fit, placed far out on the ridge, is kept where it scores better.
void TDistKumaraswamy::TryWeibullLimit(TData& sample, TWeibullLimit& limit)
{
    if (!(Alpha2 > RidgeShape) || !ReachesWeibullLimit() || !FitWeibullLimit(sample, limit))
        return;
    TakeIfBetter(*this, sample, limit.Values.data());
}

// As alpha1 and the lower end run off with (b - a)/alpha1 = s held, z^alpha1 tends to
// e^(-(b - x)/s): b - x has the distribution function (1 - e^(-w/s))^alpha2 in the limit. Its fit
// profiles out the shape in closed form and searches the scale, for each upper end, by the
// logarithm of its share of the sample's spread; the upper end (unless fixed) beside the sample
// maximum, where a shape below 1 puts the pole of the density, and at gaps above it.
bool TDistKumaraswamy::FitLowerLimit(const TData& sample, std::array<double, 4>& values) const
{
    const double maximum = sample.Max();
    const double spread = maximum - sample.Min();
    if (!(spread > 0.0))
        return false;
    double shape = 0.0;
    const auto bestAtUpper = [&](const TData& data, double upper, double& scale) {
        const auto profile = [&](double t) { return ProfileLowerLimit(data, upper, spread * std::exp(t), shape); };
        const double t =
            MaximizeOnGrid(profile, LimitScaleDecades[0] * std::numbers::ln10, LimitScaleDecades[1] * std::numbers::ln10);
        scale = spread * std::exp(t);
        return profile(t);
    };
    // The upper end is chosen on the thinned sample of a large one, and the scale for it on the
    // whole sample.
    const bool thin = ThinsFirst(sample);
    const TData thinned = thin ? sample.EvenOrderStatistics(ThinnedSize) : TData{};
    const TData& coarse = thin ? thinned : sample;
    double upper = IsParamFixed(UpperIndex) ? Upper : BesideSampleValue(maximum, false);
    double scale = 0.0;
    if (!IsParamFixed(UpperIndex)) {
        const double besideLogLik = bestAtUpper(coarse, upper, scale);
        const auto atGap = [&](double t) { return bestAtUpper(coarse, maximum + spread * std::exp(t), scale); };
        const double t =
            MaximizeOnGrid(atGap, LimitGapDecades[0] * std::numbers::ln10, LimitGapDecades[1] * std::numbers::ln10);
        if (atGap(t) > besideLogLik)
            upper = maximum + spread * std::exp(t);
    }
    const double best = bestAtUpper(sample, upper, scale);
    if (!std::isfinite(best))
        return false;
    ProfileLowerLimit(sample, upper, scale, shape);
    // With u = (b - x)/(alpha1 s), the Kumaraswamy log-density is the limit's plus (v - v²/2 +
    // (alpha2 - 1) v² e^(-v) / (2 (1 - e^(-v)))) / alpha1 to first order in 1/alpha1, v = (b - x)/s:
    // as for the Weibull limit, the mean of that, where negative, says how far out the point goes.
    const bool weighted = sample.Weighting == wtWeighted;
    double slope = 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < sample.Values.size(); ++i) {
        const double weight = weighted ? sample.Weights[i] : 1.0;
        const double v = (upper - sample.Values[i]) / scale;
        const double restTerm = v > 0.0 ? v * v * std::exp(-v) / (-std::expm1(-v)) : 0.0;
        slope += weight * (v - 0.5 * v * v + 0.5 * (shape - 1.0) * restTerm);
        total += weight;
    }
    const double shape1 = std::clamp(-slope / total / LimitShortfall, LimitShape, FarthestLimitShape);
    values = {shape1, shape, upper - shape1 * scale, upper};
    return std::isfinite(values[LowerIndex]);
}

// A search that ran out along the ridge towards the lower-end limit is still gaining where its
// rounds end: the limit's own fit, placed far out on the ridge, is kept where it scores better.
void TDistKumaraswamy::TryLowerLimit(TData& sample)
{
    if (!(Alpha1 > LowerRidgeShape) || IsParamFixed(Shape1Index) || IsParamFixed(Shape2Index) ||
        IsParamFixed(LowerIndex) || (Progress && Progress->IsCanceled()))
        return;
    std::array<double, 4> values{};
    if (FitLowerLimit(sample, values))
        TakeIfBetter(*this, sample, values.data());
}

// Where the screen's search from the close ends stops short of the ridge towards the Weibull
// limit, it can still lie on the way there (a heavy right tail with a location, 1e6 values: the
// second shape near 700), and the search on the whole sample would crawl out along the ridge at the
// cost of every value: the far ends are tried on the screen too, and the better of the two is kept.
bool TDistKumaraswamy::TakeWeibullLimitOnScreen(TData& sample, TWeibullLimit& limit)
{
    const TData screen = sample.EvenOrderStatistics(ScreenSize);
    SearchFromEnds(screen, EndStartGapShares[0]);
    if (Alpha2 > RidgeShape || (Progress && Progress->IsCanceled()))
        return TakeWeibullLimitAtRidge(sample, limit);
    return SearchFromFarEnds(screen) && TakeWeibullLimitAtRidge(sample, limit);
}

// At the Weibull's own maximum its other parameters are stationary, so a negative slope says
// every finite alpha2 near the limit scores lower: the limit is the maximum the search on the
// whole sample would run out to.
bool TDistKumaraswamy::TakeWeibullLimitAtRidge(TData& sample, TWeibullLimit& limit)
{
    if (!(Alpha2 > RidgeShape) || (Progress && Progress->IsCanceled()) || !FitWeibullLimit(sample, limit) ||
        !(limit.Slope < 0.0))
        return false;
    return TakeIfBetter(*this, sample, limit.Values.data());
}

// A heavy tail puts the maximum far out along the second shape, which runs off together with the
// upper end, towards the Weibull limit on long right tails: the shapes and the upper end (while
// positive) are searched by their logarithms.
bool TDistKumaraswamy::SearchesLogOf(int i) const
{
    return i == Shape1Index || i == Shape2Index || i == UpperIndex;
}

double TDistKumaraswamy::Penalty(const TData& sample) const
{
    double p = 2.0 * AboveTerm(Lower, sample.Min()) + 2.0 * BelowTerm(Upper, sample.Max());
    p += CrossedEndsTerm(Lower, Upper, 4.0);
    p += TooSmallTerm(Alpha1) + TooSmallTerm(Alpha2);
    return p * NumBig;
}
