#include "distributions/families/LimitStart.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "numerics/NumError.h"
#include "distributions/MleSearch.h"
#include "distributions/families/DistLogLogistic.h"

namespace {

// Ends of searches of a thinned sample in one basin differ there by the searches' tolerance, far
// below this many log-likelihood units; being a difference of log-likelihoods it is the same in
// every unit.
constexpr double ThinnedGain = 1e-6;

constexpr int LimitShapeIndex = 0;
constexpr int LimitScaleIndex = 1;
constexpr int LimitLocationIndex = 2;

// Relative start step of the shape and scale search of a limit family with a fixed location.
constexpr double LimitStartStep = 0.2;

// Parameters of the families with a ridge in k.
constexpr int RidgeKIndex = 0;
constexpr int RidgeShapeIndex = 1;
constexpr int RidgeScaleIndex = 2;
constexpr int RidgeLocationIndex = 3;
// A k beyond which a search has run out along the ridge, and the k at which the limit family's fit
// is placed on it, where the family is its limit to every digit the likelihood carries.
constexpr double RidgeK = 1e3;
constexpr double LimitK = 1e9;
// The other basin is screened on at most this many evenly spaced order statistics.
constexpr std::size_t BasinScreeningSize = 300;
// A free location more than this many sample ranges below the minimum has run out along a ridge
// on which alpha and the scale grow and the location falls without bound: towards a limit in which
// only differences of the values count (of the logistic kind, or as k falls too the exponential).
// The log-logistic started from there needs alpha in the hundreds and beyond to give the sample a
// shape, and a search from it stays on that ridge.
constexpr double FarBelowRanges = 10.0;

// The limit family's fit (shape, scale, location) as the family's parameters far out on the ridge.
std::vector<double> OnRidge(const TDistBase& limit, double scalePower)
{
    const double alpha = *limit.Params[LimitShapeIndex].Value;
    return {LimitK, alpha, *limit.Params[LimitScaleIndex].Value * std::pow(LimitK, scalePower / alpha),
            *limit.Params[LimitLocationIndex].Value};
}

// dist's negative log-likelihood on sample at values; +infinity where they fail. Leaves the
// parameters at values.
double ScoreAt(TDistBase& dist, const TData& sample, const std::vector<double>& values)
{
    try {
        if (dist.SetParams(values.data())) {
            const double nll = dist.ScoreCurrent(sample);
            return std::isnan(nll) ? INFINITY : nll;
        }
    } catch (const TNumError&) {
    }
    return INFINITY;
}

// search on sample from start; the parameters where it ends, empty where it fails or, where
// innerOnly, runs out along the ridge.
std::vector<double> InnerSearch(TDistBase& dist, TData& sample, const std::vector<double>& start,
                                const std::function<void(TData&)>& search, bool innerOnly = true)
{
    try {
        if (!dist.SetParams(start.data()))
            return {};
        search(sample);
    } catch (const TNumError&) {
        return {};
    }
    std::vector<double> ended(dist.ParamCount);
    dist.Params.ReadValues(ended.data());
    return innerOnly && ended[RidgeKIndex] > RidgeK ? std::vector<double>() : ended;
}

// A sample on which the other basin is screened, with the present parameters' score on it and,
// once asked for, the score of their own search on it; the share of the iteration budget that the
// search from the other basin takes there.
struct TScreen {
    TScreen(TDistBase& dist, TData sample, const std::vector<double>& present, double searchShare)
        : Sample(std::move(sample)), PresentScore(ScoreAt(dist, Sample, present)), SearchShare(searchShare)
    {
    }
    TData Sample;
    double PresentScore;
    double SearchShare;
    double PresentSearched = NAN;
};

// The log-logistic (k = 1) fitted by its own estimate with the location held, as the family's
// parameters; empty where that fails.
std::vector<double> LogLogisticStart(TData& sample, double location)
{
    TDistLogLogistic start;
    start.Prepare();
    start.SetDefaults();
    start.SetParamFixed(LimitLocationIndex, true);
    start.Lower = location;
    start.Fit(sample);
    if (!start.FitOk)
        return {};
    return {1.0, start.Alpha, start.Beta, start.Lower};
}

bool RanFarBelow(const TDistBase& dist, const TData& sample, double location)
{
    return !dist.IsParamFixed(RidgeLocationIndex) &&
           sample.Min() - location > FarBelowRanges * (sample.Max() - sample.Min());
}

// Where the likelihood has no bound, a search can follow it until the density of a sample end
// leaves the doubles while the log-densities still sum finitely: such a point is no fit whose
// density can be shown.
bool DensityFiniteAtEnds(const TDistBase& dist, const TData& sample)
{
    for (const double x : {sample.Min(), sample.Max()}) {
        const double density = dist.Pdf(x);
        if (!std::isfinite(density))
            return false;
    }
    return true;
}

}  // namespace

bool FitLimitFamily(TDistBase& limit, TData& sample, bool locationFixed, double location, TProgress* progress)
{
    limit.Prepare();
    limit.Progress = progress;
    limit.SetDefaults();
    limit.SetParamFixed(LimitLocationIndex, locationFixed);
    if (locationFixed)
        limit.Lower = location;
    limit.Fit(sample);
    if (!limit.FitOk)
        return false;
    if (!locationFixed)
        return true;
    try {
        const double steps[] = {LimitStartStep * *limit.Params[LimitShapeIndex].Value,
                                LimitStartStep * *limit.Params[LimitScaleIndex].Value};
        const int indexes[] = {LimitShapeIndex, LimitScaleIndex};
        limit.FitMLESubset(sample, steps, indexes, 2);
    } catch (const TNumError&) {
        return false;
    }
    return limit.ParamsValid();
}

namespace {

// The search's own score of the present parameters, or where exactly, ExactFigure.
double FigureOf(TDistBase& dist, const TData& sample, bool exactly)
{
    return exactly ? ExactFigure(dist, sample) : dist.ScoreCurrent(sample);
}

bool TakeIfFigureBetter(TDistBase& dist, const TData& sample, const double* values, bool exactly,
                        double& presentFigure)
{
    std::vector<double> present(dist.ParamCount);
    dist.Params.ReadValues(present.data());
    try {
        if (dist.SetParams(values)) {
            const double figure = FigureOf(dist, sample, exactly);
            if (figure < presentFigure && DensityFiniteAtEnds(dist, sample)) {
                presentFigure = figure;
                return true;
            }
        }
    } catch (const TNumError&) {
    }
    dist.Params.StoreValues(present.data());
    dist.ParamsChanged();
    return false;
}

}  // namespace

double ExactFigure(TDistBase& dist, const TData& sample)
{
    return dist.SearchAdmits(sample) ? dist.NegLogLik(sample) : INFINITY;
}

bool TakeIfBetter(TDistBase& dist, const TData& sample, const double* values)
{
    double presentFigure = dist.ScoreCurrent(sample);
    return TakeIfFigureBetter(dist, sample, values, false, presentFigure);
}

bool TakeIfBetterExactly(TDistBase& dist, const TData& sample, const double* values)
{
    double presentFigure = ExactFigure(dist, sample);
    return TakeIfBetterExactly(dist, sample, values, presentFigure);
}

bool TakeIfBetterExactly(TDistBase& dist, const TData& sample, const double* values, double& presentFigure)
{
    return TakeIfFigureBetter(dist, sample, values, true, presentFigure);
}

bool KeepEndIfBetterExactly(TDistBase& dist, const TData& sample, std::vector<double>& best, double& bestFigure)
{
    std::vector<double> found(dist.ParamCount);
    dist.Params.ReadValues(found.data());
    if (!dist.SetParams(best.data()) || !TakeIfBetterExactly(dist, sample, found.data(), bestFigure))
        return false;
    best = found;
    return true;
}

TThinnedJudge::TThinnedJudge(const TData& sample)
    : Thinned(ThinsFirst(sample) ? sample.EvenOrderStatistics(ThinnedSize) : TData())
{
}

bool TThinnedJudge::WorthSearching(TDistBase& dist, const std::vector<double>& best,
                                   const std::function<void(TData&)>& search)
{
    if (Thinned.Values.empty())
        return true;
    std::vector<double> start(dist.ParamCount);
    dist.Params.ReadValues(start.data());
    search(Thinned);
    const double endedThere = dist.NegLogLik(Thinned);
    if (std::isnan(BestThere)) {
        if (!dist.SetParams(best.data()))
            return false;
        search(Thinned);
        BestThere = dist.NegLogLik(Thinned);
    }
    return dist.SetParams(start.data()) && endedThere < BestThere - ThinnedGain;
}

void TThinnedJudge::BestChanged()
{
    BestThere = NAN;
}

TData MirroredSample(const TData& sample)
{
    TData mirrored(sample);
    std::reverse(mirrored.Values.begin(), mirrored.Values.end());
    for (double& x : mirrored.Values)
        x = -x;
    std::reverse(mirrored.Weights.begin(), mirrored.Weights.end());
    mirrored.CalcStats();
    return mirrored;
}

void TryOtherBasin(TDistBase& dist, TData& sample, TDistBase& limit, double scalePower,
                   const std::function<void(TData&)>& search)
{
    if (dist.IsParamFixed(RidgeKIndex) || dist.IsParamFixed(RidgeShapeIndex) || dist.IsParamFixed(RidgeScaleIndex))
        return;
    std::vector<double> present(dist.ParamCount);
    dist.Params.ReadValues(present.data());
    const bool locationFixed = dist.IsParamFixed(RidgeLocationIndex);
    const double location = present[RidgeLocationIndex];
    const bool ranOff = present[RidgeKIndex] > RidgeK;
    const bool farBelow = RanFarBelow(dist, sample, location);
    // Each candidate is screened on few order statistics, and on a sample that the searches thin
    // also on the thinned sample, before it is made on the whole: one that wins on a few hundred
    // values by their sampling error would otherwise cost a fit of the whole sample.
    // On the few order statistics the search from the other basin only has to tell whether it
    // ends inside, short of the ridge: a share of the budget tells, where the whole budget would
    // mostly follow a search that runs off along the ridge as the present one did.
    std::vector<TScreen> screens;
    if (sample.ScreensOn(BasinScreeningSize))
        screens.push_back(TScreen(dist, sample.EvenOrderStatistics(BasinScreeningSize), present, RefineBudgetShare));
    const bool large = ThinsFirst(sample);
    if (large)
        screens.push_back(TScreen(dist, sample.EvenOrderStatistics(ThinnedSize), present, 1.0));
    // A fit to a screening sample scores better there than the whole sample's fit does, by the
    // sampling error: a candidate that beats the present parameters there is judged against their
    // own search on it, made once and only then, where that search costs less than making the
    // candidate on the whole sample: always for a search from the other basin, and for the limit
    // family's fit on a sample that the searches thin.
    const auto beatsPresent = [&](TScreen& screen, const std::vector<double>& values, bool searchPresent) {
        const double nll = ScoreAt(dist, screen.Sample, values);
        if (!(nll < screen.PresentScore))
            return false;
        if (!searchPresent)
            return true;
        if (std::isnan(screen.PresentSearched)) {
            const std::vector<double> searched = InnerSearch(dist, screen.Sample, present, search, false);
            screen.PresentSearched =
                searched.empty() ? screen.PresentScore : ScoreAt(dist, screen.Sample, searched);
        }
        return nll < screen.PresentSearched;
    };
    std::vector<double> onRidge;
    bool screened = true;
    for (TScreen& screen : screens)
        screened = screened && FitLimitFamily(limit, screen.Sample, locationFixed, location, dist.Progress) &&
                   beatsPresent(screen, OnRidge(limit, scalePower), large);
    if (screened && FitLimitFamily(limit, sample, locationFixed, location, dist.Progress))
        onRidge = OnRidge(limit, scalePower);
    // A search that stopped short of the ridge's far end (k in the hundreds) where the limit's fit
    // placed on the ridge already scores better was on its way out along it, as one that ran off.
    const bool onItsWayOut =
        !ranOff && !onRidge.empty() && ScoreAt(dist, sample, onRidge) < ScoreAt(dist, sample, present);
    std::vector<double> inner;
    // On a sample too small to screen a search costs little: with a fixed location, where nothing
    // follows that could take another way from here, the other basin is always searched as well.
    // A search that ran far below the sample is searched from the limit's fitted location (just
    // below the sample where the limit's own maximum is inner), not from its own.
    if (ranOff || onItsWayOut || farBelow || (screens.empty() && locationFixed)) {
        const double start = farBelow && !onRidge.empty() ? onRidge[RidgeLocationIndex] : location;
        inner = LogLogisticStart(screens.empty() ? sample : screens.front().Sample, start);
        for (TScreen& screen : screens) {
            if (!inner.empty()) {
                TMleSearch screening(dist);
                screening.ShareBudget(screen.SearchShare);
                inner = InnerSearch(dist, screen.Sample, inner, search);
            }
            // On its way out the search was already beaten by the ridge, which the other basin
            // must beat too.
            if (!inner.empty() && onItsWayOut &&
                !(ScoreAt(dist, screen.Sample, inner) < ScoreAt(dist, screen.Sample, onRidge)))
                inner.clear();
            if (!inner.empty() && !beatsPresent(screen, inner, true))
                inner.clear();
        }
        // On a sample that the searches thin, the short search of the whole sample from there
        // must beat the present fit before the full search is spent on it.
        if (!inner.empty() && large) {
            TMleSearch shortSearches(dist);
            shortSearches.KeepWholeSearchesShort();
            inner = InnerSearch(dist, sample, inner, search);
            if (!inner.empty() && !(ScoreAt(dist, sample, inner) < ScoreAt(dist, sample, present)))
                inner.clear();
        }
        if (!inner.empty())
            inner = InnerSearch(dist, sample, inner, search);
    }
    dist.Params.StoreValues(present.data());
    dist.ParamsChanged();
    // The better of the two is kept; each only where it beats what stands.
    for (const std::vector<double>* candidate : {&inner, &onRidge})
        if (!candidate->empty())
            TakeIfBetter(dist, sample, candidate->data());
}
