#include "distributions/families/DistBurr.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/PowerLaw.h"
#include "distributions/families/DistWeibull.h"
#include "distributions/families/LimitStart.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/PowerTerms.h"

namespace {

constexpr int ShapeKDef = 11;
constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x008080;  // olive

// Relative start step of every parameter of the likelihood searches.
constexpr double StartStep = 0.2;

constexpr int ShapeKIndex = 0;
constexpr int ShapeIndex = 1;
constexpr int ScaleIndex = 2;
constexpr int LocationIndex = 3;
// beta k^(-1/alpha) is held along the ridge towards the Weibull limit.
constexpr double RidgeScalePower = 1.0;

// As k falls to 0 with alpha k = c held and beta just below the smallest x', the Burr tends to the
// Pareto with shape c and scale the smallest x'. Its fit is placed on that ridge at this k, with
// beta below the smallest x' by this many times its share 1/alpha: the smallest value's density
// there differs from the limit's by a factor 1 + exp(-that many), and the likelihood by about that
// many times k per value.
constexpr double ParetoLimitK = 1e-12;
constexpr double ParetoLimitGap = 40.0;

// A free location's further starts, in sample ranges below the minimum: next to the sample, in the
// inner basin (k near 1 or above); a tenth of the range below it, where a second maximum with k
// near 0.1 and alpha in the tens lies on right-skewed samples; and far below it, on the ridge along
// which alpha, the scale and the location's distance grow together.
constexpr double StartRanges[] = {0.01, 0.1, 100.0};
// On a long right tail (HasLongRightTail), whose range its few largest values set, such a second
// maximum, with k near 0.05 and alpha near 10, lies nearer: one more start LongTailStartRanges
// below the minimum.
constexpr double LongTailStartRanges = 1e-3;
// Where the usual search ran off along the ridge on which k falls to 0 (below NearStartK) with
// alpha k held, every start above can miss the inner basin just below the minimum, where the
// location of a right-skewed sample can lie within a ten-thousandth of the range of it: one more
// starts NearStartRanges below the minimum.
constexpr double NearStartK = 1e-3;
constexpr double NearStartRanges = 1e-4;
// Above this many values those starts are searched on as many order statistics first.
constexpr std::size_t StartScreeningSize = 100;
// Log-likelihood units by which a start's end on those order statistics must beat the present
// parameters' own end there for its search on the whole sample. Ends in the same basin differ
// there by the searches' tolerance, some 1e-11, and a search on the whole sample from them gains
// nothing; being a difference of log-likelihoods it is the same in every unit.
constexpr double ScreenedGain = 1e-6;

// An end on those order statistics that scores worse there than the present parameters' own end,
// by more than ScreenedGain, lies in another basin, which on a right-skewed sample (its median
// within SkewedShare of the range of its minimum) can score higher on the whole sample: the order
// statistics hold the lower tail, where such basins differ, sparsely. It is searched on the whole
// sample where its log-likelihood there, before that search, comes within OtherBasinReach units per
// value that each order statistic stands for of the best so far. Right-skewed series of a few
// hundred values whose fits rose so had their medians within 0.1 of the range of the minimum.
constexpr double SkewedShare = 0.1;
constexpr double OtherBasinReach = 0.5;
// On such a right-skewed sample the search from the family's generic start (k = alpha = beta = 1)
// ends in one maximum or another as the units turn, some below the minimum by a millionth of the
// range, some by a tenth or more. The location's profile reaches the best of them in every unit:
// from the log-logistic at each location ProfileStepDecades apart from ProfileFirstDecade to
// ProfileLastDecade (powers of ten of the range) below the minimum, the shapes and scale are
// searched with it held, and from the ProfileEndsSearched best of the profile's peaks all four;
// every step is placed by the sample's own range, which no change of units moves. Two peaks whose
// searches on the order statistics end at the same figure there (within ScreenedGain) lie in one
// basin, searched on the whole sample once.
constexpr double ProfileFirstDecade = -6.0;
constexpr double ProfileLastDecade = 0.0;
constexpr double ProfileStepDecades = 0.5;
constexpr std::size_t ProfileEndsSearched = 2;
// Shapes alpha at or below which the scale decides the graph range, and at or above which the
// mode does; in between the two upper ends are blended, unless k is so large that the mode
// decides anyway.
constexpr double ScaleRangeAlpha = 1.0;
constexpr double ModeRangeAlpha = 4.0;
constexpr double LargeK = 100.0;

double StandardDeviation(double k, double a, double beta, double gamma)
{
    return SafeSqrt(CalcStatBurr(scVar, k, a, beta, gamma));
}

}  // namespace

void BurrRangeFromScale(double k, double a, double beta, double gamma, double& lo, double& hi)
{
    double t = 20.0 * a;
    if (k >= 1.0)
        t = 10.0 / k;
    else if (k >= 0.5)
        t = 15.0;
    else if (k >= 0.1)
        t = 20.0;
    lo = gamma;
    hi = gamma + beta * t;
}

void BurrRangeFromMode(double k, double a, double beta, double gamma, double& lo, double& hi)
{
    const double mode = CalcStatBurr(scMode, k, a, beta, gamma);
    if (k >= 0.7) {
        const double sd = StandardDeviation(k, a, beta, gamma);
        double below = 4.0;
        double above = 5.0;
        if (k >= 6.0) {
            below = 5.0;
            above = 3.5;
        } else if (k >= 4.0) {
            below = 5.0;
            above = 4.5;
        } else if (k >= 2.0) {
            below = 5.0;
        }
        lo = mode - below * sd;
        hi = mode + above * sd;
        return;
    }
    double below = 10.0;
    double above = 0.0;
    if (k >= 0.5) {
        below = 9.6;
        above = 16.0;
    } else if (k >= 0.2) {
        above = 40.0;
    } else if (k >= 0.1) {
        above = 60.0;
    } else if (k >= 0.05) {
        above = 100.0;
    } else if (k >= 0.03) {
        above = 200.0;
    } else if (k >= 0.01) {
        above = 800.0;
    } else if (k >= 0.005) {
        below = 20.0;
        above = 1600.0;
    } else {
        below = 50.0;
        above = 3200.0;
    }
    lo = mode - below * beta / a;
    hi = mode + above * beta / a;
}

TDistBurr::TDistBurr()
{
    AddParam(DistParamDefs[ShapeKDef], K);
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistBurr::Cdf(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return 0.0;
    const double t = Alpha * LnRatio(xp, Beta);
    return -std::expm1(-K * LnOnePlusExp(t));
}

double TDistBurr::Surv(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return 1.0;
    const double t = Alpha * LnRatio(xp, Beta);
    return std::exp(-K * LnOnePlusExp(t));
}

double TDistBurr::AtLocation() const
{
    if (Alpha > 1.0)
        return 0.0;
    if (Alpha == 1.0)
        return K / Beta;
    throw nePlusInf;
}

double TDistBurr::Pdf(double x) const
{
    if (FromLocation(x, Lower) == 0.0)
        return AtLocation();
    return std::exp(LogDensity(x));
}

double TDistBurr::LogDensity(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return TDistBase::LogDensity(x);
    const double lnz = LnDistanceRatio(x, Beta);
    const double lnScale = LnProductQuotient(Alpha, K, Beta);
    if (lnz < 0.0)
        return lnScale + (Alpha - 1.0) * lnz - (K + 1.0) * LnOnePlusExp(Alpha * lnz);
    // Above the scale alpha lnz is taken out of ln(1 + z^alpha) exactly: the exponent becomes
    // -lnz - k alpha lnz - (k + 1) ln(1 + z^-alpha), whose terms neither cancel nor meet as
    // infinities of opposite sign when alpha or x is huge.
    const double t = Alpha * lnz;
    return lnScale - lnz - K * t - (K + 1.0) * std::log1p(std::exp(-t));
}

double TDistBurr::CalcHaz(double x, double pdf, double surv) const
{
    if (x == Lower)
        return AtLocation();
    return TDistNonNegative::CalcHaz(x, pdf, surv);
}

void TDistBurr::GetGraphRange(double& lo, double& hi) const
{
    if (Alpha <= ScaleRangeAlpha) {
        BurrRangeFromScale(K, Alpha, Beta, Lower, lo, hi);
    } else if (Alpha >= ModeRangeAlpha) {
        BurrRangeFromMode(K, Alpha, Beta, Lower, lo, hi);
    } else if (K >= LargeK) {
        double sdMultiple = 6.0;
        if (Alpha >= 3.0)
            sdMultiple = 3.9;
        else if (Alpha >= 2.0)
            sdMultiple = 4.5;
        lo = Lower;
        hi = CalcStatBurr(scMode, K, Alpha, Beta, Lower) + sdMultiple * StandardDeviation(K, Alpha, Beta, Lower);
    } else {
        double ignored = 0.0;
        double scaleEnd = 0.0;
        double modeEnd = 0.0;
        BurrRangeFromScale(K, ScaleRangeAlpha, Beta, Lower, ignored, scaleEnd);
        BurrRangeFromMode(K, ModeRangeAlpha, Beta, Lower, ignored, modeEnd);
        lo = Lower;
        hi = scaleEnd + (Alpha - ScaleRangeAlpha) * (modeEnd - scaleEnd) / (ModeRangeAlpha - ScaleRangeAlpha);
    }
    lo = std::fmax(lo, Lower);
}

bool TDistBurr::CheckParams(const double* values) const
{
    return CheckParamsBurr(values[0], values[1], values[2]);
}

double TDistBurr::InvCore(double p) const
{
    return InvBurr(p, K, Alpha, Beta, Lower);
}

double TDistBurr::CalcStat(int code) const
{
    return CalcStatBurr(code, K, Alpha, Beta, Lower);
}

void TDistBurr::DefaultParams()
{
    K = 3.0;
    Alpha = 2.0;
    Beta = 1.0;
    Lower = 0.0;
}

void TDistBurr::InitialEstimate(TData&)
{
    K = 1.0;
    Alpha = 1.0;
    Beta = 1.0;
}

void TDistBurr::EstimateFixedLoc(TData& sample)
{
    InitialEstimate(sample);
    // Values at the location have a positive finite density only for alpha = 1: zero above it,
    // infinite below. Every neighbour of the start would lose them, and the search would stay
    // where it began; alpha stays at 1 and the search runs over k and the scale.
    if (sample.Min() == Lower) {
        const double kAndScaleSteps[] = {StartStep * K, StartStep * Beta};
        const int kAndScale[] = {0, 2};
        FitMLESubset(sample, kAndScaleSteps, kAndScale, 2);
        return;
    }
    StartAtLogLogistic(sample);
    SearchShapesAndScale(sample);
    TryBothBasins(sample);
    TryParetoLimit(sample);
}

// With k = 1 the Burr is the log-logistic: ln y is logistic with mean ln beta and standard
// deviation pi/(sqrt(3) alpha). A sample narrow against its distance from the location needs
// alpha in the thousands and beyond with ln beta placed to within a fraction of 1/alpha, a ridge
// along which the search in logarithms from alpha = beta = 1 crawls; these moments start it
// there. A start that is not valid leaves the parameters as they were; answers whether it took
// the start.
bool TDistBurr::StartAtLogLogistic(const TData& sample)
{
    const TLogMoments moments = LogMoments(sample, Lower);
    if (!(moments.Variance > 0.0))
        return false;
    const double start[] = {1.0, std::numbers::pi / std::sqrt(3.0 * moments.Variance), std::exp(moments.Mean), Lower};
    return CheckParams(start) && SetParams(start);
}

// The search from k = alpha = beta = 1 on the sample shifted by most of its minimum takes its way
// by the units: whether beta runs a thousandfold from 1 (and the search goes on along a ridge), or
// a millionfold (and the search by values checks it), turns with them, and so does which basin it
// ends in. Searches from starts placed by the sample's own range, which no change of units moves,
// reach each basin in every unit; the best end is kept.
void TDistBurr::EstimateFreeLoc(TData& sample)
{
    SearchAll(sample);
    TryStartsBelow(sample);
    if (MedianNearMinimum(sample, SkewedShare))
        TryLocationProfile(sample);
    TryBothBasins(sample);
}

// The profile is taken on StartScreeningSize order statistics of a larger sample and scored on
// the whole sample; its peaks are the points that score no worse than their neighbours. The best
// end, the present parameters' included, is kept by TakeIfBetterExactly.
void TDistBurr::TryLocationProfile(TData& sample)
{
    std::vector<double> best(ParamCount);
    Params.ReadValues(best.data());
    double bestFigure = ExactFigure(*this, sample);
    const bool screened = sample.ScreensOn(StartScreeningSize);
    TData screen = sample.ScreeningSample(StartScreeningSize);
    TData& profiled = screened ? screen : sample;
    const double range = sample.Max() - sample.Min();
    std::vector<std::vector<double>> ends;
    std::vector<double> figures;
    for (double decade = ProfileFirstDecade; decade <= ProfileLastDecade; decade += ProfileStepDecades) {
        try {
            const double start[] = {1.0, Alpha, Beta, sample.Min() - std::pow(10.0, decade) * range};
            if (!SetParams(start) || !StartAtLogLogistic(profiled))
                continue;
            SearchShapesAndScale(profiled);
            const double figure = NegLogLik(sample);
            if (!std::isfinite(figure))
                continue;
            ends.emplace_back(ParamCount);
            Params.ReadValues(ends.back().data());
            figures.push_back(figure);
        } catch (TNumError) {
        }
    }
    std::vector<std::size_t> peaks;
    for (std::size_t i = 0; i < figures.size(); ++i)
        if ((i == 0 || figures[i] <= figures[i - 1]) && (i + 1 == figures.size() || figures[i] <= figures[i + 1]))
            peaks.push_back(i);
    std::sort(peaks.begin(), peaks.end(), [&figures](std::size_t a, std::size_t b) { return figures[a] < figures[b]; });
    peaks.resize(std::min(peaks.size(), ProfileEndsSearched));
    std::vector<double> searchedOnScreen;
    TThinnedJudge judge(sample);
    for (const std::size_t i : peaks) {
        try {
            if (!SetParams(ends[i].data()))
                continue;
            if (screened) {
                SearchAll(profiled);
                const double onScreen = NegLogLik(profiled);
                const bool sameBasin =
                    std::any_of(searchedOnScreen.begin(), searchedOnScreen.end(),
                                [onScreen](double figure) { return std::fabs(figure - onScreen) <= ScreenedGain; });
                searchedOnScreen.push_back(onScreen);
                if (sameBasin || !SetParams(ends[i].data()))
                    continue;
            }
            if (!judge.WorthSearching(*this, best, [this](TData& on) { SearchAll(on); }))
                continue;
            SearchAll(sample);
            if (KeepEndIfBetterExactly(*this, sample, best, bestFigure))
                judge.BestChanged();
        } catch (TNumError) {
        }
    }
    SetParams(best.data());
}

// From the log-logistic's log moments with the location each of StartRanges (LongTailStartRanges on
// a long right tail, and NearStartRanges where the usual search ran off towards k = 0) below the
// minimum, the shapes and scale are searched with the location held there, then all four. On a
// sample over StartScreeningSize values each is searched on that many order statistics first, and
// on the whole sample, from its end there, only where it beats the present parameters' own search
// on them by more than ScreenedGain, or, on a right-skewed sample, ended in another basin within
// reach of the best (OtherBasinReach). The ends are compared by TakeIfBetterExactly, with the
// distances from the location taken exactly: far out on a ridge the rounded distances of the
// searches can score a lower point higher.
void TDistBurr::TryStartsBelow(TData& sample)
{
    std::vector<double> present(ParamCount);
    Params.ReadValues(present.data());
    std::vector<double> best = present;
    double bestFigure = ExactFigure(*this, sample);
    const bool screened = sample.ScreensOn(StartScreeningSize);
    TData screen = sample.ScreeningSample(StartScreeningSize);
    double presentOnScreen = NAN;
    const bool skewed = MedianNearMinimum(sample, SkewedShare);
    TThinnedJudge judge(sample);
    const double range = sample.Max() - sample.Min();
    std::vector<double> starts(std::begin(StartRanges), std::end(StartRanges));
    if (HasLongRightTail(sample))
        starts.insert(starts.begin(), LongTailStartRanges);
    if (present[ShapeKIndex] < NearStartK)
        starts.insert(starts.begin(), NearStartRanges);
    for (const double ranges : starts) {
        try {
            TData& searched = screened ? screen : sample;
            const double start[] = {1.0, Alpha, Beta, sample.Min() - ranges * range};
            if (!SetParams(start) || !StartAtLogLogistic(searched))
                continue;
            SearchShapesAndScale(searched);
            SearchAll(searched);
            if (screened) {
                std::vector<double> ended(ParamCount);
                Params.ReadValues(ended.data());
                const double endedOnScreen = NegLogLik(searched);
                if (std::isnan(presentOnScreen)) {
                    SetParams(present.data());
                    SearchAll(searched);
                    presentOnScreen = NegLogLik(searched);
                }
                const bool beats = endedOnScreen < presentOnScreen - ScreenedGain;
                const bool otherBasin = skewed && endedOnScreen > presentOnScreen + ScreenedGain;
                const double reach = OtherBasinReach * static_cast<double>(sample.Values.size()) /
                                     static_cast<double>(searched.Values.size());
                if (!SetParams(ended.data()) ||
                    !(beats || (otherBasin && ExactFigure(*this, sample) < bestFigure + reach)) ||
                    !judge.WorthSearching(*this, best, [this](TData& on) { SearchAll(on); }))
                    continue;
                SearchAll(sample);
            }
            if (KeepEndIfBetterExactly(*this, sample, best, bestFigure))
                judge.BestChanged();
        } catch (TNumError) {
        }
    }
    SetParams(best.data());
}

void TDistBurr::SearchShapesAndScale(TData& sample)
{
    const double steps[] = {StartStep * K, StartStep * Alpha, StartStep * Beta};
    const int shapesAndScale[] = {0, 1, 2};
    FitMLESubset(sample, steps, shapesAndScale, 3);
}

void TDistBurr::SearchAll(TData& sample)
{
    const double steps[] = {StartStep * K, StartStep * Alpha, StartStep * Beta, StartStep * sample.GetStat(scMin)};
    FitMLE(sample, steps);
}

// As k runs off with beta·k^(-1/alpha) = s held, (1 + (x'/beta)^alpha)^-k tends to the Weibull's
// survival exp(-(x'/s)^alpha) with the same location.
void TDistBurr::TryBothBasins(TData& sample)
{
    TDistWeibull weibull;
    const bool locationFixed = IsParamFixed(LocationIndex);
    TryOtherBasin(*this, sample, weibull, RidgeScalePower, [this, locationFixed](TData& searched) {
        if (locationFixed)
            SearchShapesAndScale(searched);
        else
            SearchAll(searched);
    });
}

// As k falls to 0 with alpha k = c held and beta just below the smallest x' = m, the survival
// function (1 + (x'/beta)^alpha)^-k tends to the Pareto's (m/x')^c above m: with the location fixed
// a search can end in the inner basin where the supremum lies along that ridge, whose limit has its
// maximum in closed form, c = W / sum w ln(x'/m), where the log-likelihood is W (ln c - 1) - sum w ln x'.
// That is the supremum along the ridge: only where it beats the present fit is the Burr placed far
// out on the ridge, and kept where it scores better.
void TDistBurr::TryParetoLimit(const TData& sample)
{
    if (IsParamFixed(ShapeKIndex) || IsParamFixed(ShapeIndex) || IsParamFixed(ScaleIndex))
        return;
    const double bottom = sample.Min() - Lower;
    if (!(bottom > 0.0) || !std::isfinite(sample.Max() - Lower))
        return;
    try {
        const TDistanceSums sums = DistanceSums(sample, Lower, true);
        const double power = sums.Weight / (sums.Logarithms - sums.Weight * std::log(bottom));
        const double alpha = power / ParetoLimitK;
        if (!std::isfinite(alpha) || !(alpha > 0.0))
            return;
        const double limitNegLogLik = sums.Logarithms - sums.Weight * (std::log(power) - 1.0);
        if (!(limitNegLogLik < ScoreCurrent(sample)))
            return;
        const double values[] = {ParetoLimitK, alpha, bottom * std::exp(-ParetoLimitGap / alpha), Lower};
        TakeIfBetter(*this, sample, values);
    } catch (TNumError) {
    }
}

// Towards the family's Weibull limit k and the scale run out together by orders of magnitude; on
// heavy tails alpha, the scale and the location's distance below the sample grow together.
bool TDistBurr::SearchesLogOf(int i) const
{
    return i <= 3;
}

double TDistBurr::Penalty(const TData& sample) const
{
    double sum = TooSmallTerm(K) + TooSmallTerm(Alpha) + TooSmallTerm(Beta);
    if (LowerState == bsFree)
        sum += AboveTerm(Lower, sample.GetStat(scMin));
    return sum * NumBig;
}

double TDistBurr::SumNegLogLik(const TData& sample, bool exactDistances) const
{
    const TBurrTypeLogDensity logDensity(std::log(Alpha) + std::log(K) - std::log(Beta), Alpha, K, Beta, Alpha - 1.0,
                                         -std::fma(Alpha, K, 1.0));
    if (!ParamsValid() || !logDensity.Finite())
        return TDistBase::NegLogLik(sample);
    return SumLocatedNegLogDensities(*this, sample, Lower, exactDistances, logDensity);
}
