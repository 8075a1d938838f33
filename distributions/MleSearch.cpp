#include "distributions/MleSearch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "distributions/DistBase.h"
#include "distributions/ScopedValue.h"
#include "numerics/LinearSolve.h"
#include "numerics/NelderMead.h"
#include "numerics/NumError.h"

namespace {

// Families start a search 0.2 times a parameter's value away from it. A parameter whose own
// step comes out as 0 takes that fraction of its value, or at value 0 of the sample's spread
// (bounds, which move away from the data) or of 1 (shapes and logarithmic locations).
constexpr double RelativeStartStep = 0.2;

// The least relative gain of the negative log-likelihood for which a search restarts once more.
constexpr double RestartGain = 1e-9;

// A parameter searched by its logarithm that ends more than this factor from its start has run
// off towards a limit of the family.
constexpr double RunOffRatio = 1e6;

// At most this many rounds of the search along a crawl by the median (Search), which also follows
// a search that took a parameter this factor from its start.
constexpr int ContinuationRounds = 3;
constexpr double FarRatio = 1e3;
// The median moves with the location (and upper end) where it moves by their shift to within this
// share of it: the other parameters are no positions in data units (a mode is one).
constexpr double ShiftAgreement = 1e-6;

// A search that ends on its iteration limit finishes with Newton steps on the negative
// log-likelihood, with differences of this share of each coordinate's first step, while they gain
// and their evaluations stay within this share of the simplex's iteration budget, or what this many
// steps take where that is more (a search cut short is still far from its end). Where the
// Hessian is not positive definite the step is damped towards the gradient (Levenberg and
// Marquardt) by a factor that starts here and grows tenfold up to the last; a step is halved at
// most this many times until it gains, and a full step that gains is doubled while that gains
// too, as a ridge that flattens towards a limit of the family asks for longer steps than its
// curvature suggests.
constexpr double NewtonDifference = 5e-4;
constexpr double EndDifferenceShare = 0.25;
constexpr double FinishBudgetShare = 1.0;
constexpr int LeastNewtonSteps = 8;
constexpr double FirstDamping = 1e-3;
constexpr double DampingGrowth = 10.0;
constexpr double MaxDamping = 1e6;
constexpr int NewtonHalvings = 30;
constexpr int Stretches = 6;
// The steps end where the gain that the local quadratic promises, or that a full step made, is
// below this share of the value.
constexpr double FinishGain = 1e-12;

// Relative first step of the parameters searched again while such ends are held: they start
// next to their optimum.
constexpr double HeldEndsStep = 0.02;

// An end farther from the sample than this many times its spread leaves x - end rounded to a
// sixteenth of the spread: the values no longer differ in it, and the likelihood there is that of
// rounded values, which can exceed every true one.
constexpr double FarthestEndSpreads = 0x1p48;

// The share of the spread by which an end held against the sample is moved off it to see whether
// the likelihood falls towards the sample there.
constexpr double ReleaseGap = 1e-3;

// How a likelihood search moves a parameter: by its value, its logarithm, or the logarithm of its
// distance below the sample minimum (a location) or above the sample maximum (an upper bound).
constexpr char slLinear = 0;
constexpr char slLog = 1;
constexpr char slLogGap = 2;
constexpr char slLogGapAbove = 3;
constexpr char slMedian = 4;
constexpr char slLogWidth = 5;

// Objective value of a trial point outside the admissible region.
constexpr double Inadmissible = std::numeric_limits<double>::infinity();

// The coordinate of the search for a parameter value, and the value of a coordinate.
double SearchCoordinate(char mode, double value, const TData& sample)
{
    switch (mode) {
    case slLog: return std::log(value);
    case slLogGap: return std::log(sample.Min() - value);
    case slLogGapAbove: return std::log(value - sample.Max());
    default: return value;
    }
}

bool AllLinear(const std::vector<char>& modes)
{
    return std::all_of(modes.begin(), modes.end(), [](char mode) { return mode == slLinear; });
}

double ParameterValue(char mode, double coordinate, const TData& sample)
{
    switch (mode) {
    case slLog: return std::exp(coordinate);
    case slLogGap: return sample.Min() - std::exp(coordinate);
    case slLogGapAbove: return sample.Max() + std::exp(coordinate);
    default: return coordinate;
    }
}

}  // namespace

TMleSearch::TMleSearch(TDistBase& dist) : Dist(dist), Enclosing(dist.ActiveSearch)
{
    if (Enclosing) {
        OnThinnedSample = Enclosing->OnThinnedSample;
        BudgetShare = Enclosing->BudgetShare;
        WholeSearchesShort = Enclosing->WholeSearchesShort;
    }
    Dist.ActiveSearch = this;
}

TMleSearch::~TMleSearch()
{
    Dist.ActiveSearch = Enclosing;
}

double TMleSearch::LastNll() const
{
    return LastAdmissibleNll;
}

void TMleSearch::KeepWholeSearchesShort()
{
    WholeSearchesShort = true;
}

void TMleSearch::ShareBudget(double share)
{
    BudgetShare = share;
}

void TMleSearch::FitSubset(const TData& sample, const double* steps, const int* indexes, int count)
{
    if (count < 0 || !std::all_of(indexes, indexes + count, [this](int i) { return Dist.IsParamIndex(i); }))
        throw neError;
    // On a large sample most of a search's iterations find the way to the maximum, and each one
    // costs a pass over every value: the way is found on evenly spaced order statistics of the
    // sample, whose likelihood has its maximum within the sampling error of the sample's own, and
    // the search on the whole sample starts from there with steps of that size.
    if (ThinsFirst(sample)) {
        const TData thinned = sample.EvenOrderStatistics(ThinnedSize);
        const std::vector<double> start = CurrentValues();
        try {
            const TScopedValue<bool> stage(OnThinnedSample, true);
            Search(thinned, steps, indexes, count);
        } catch (TNumError) {
            Dist.Params.StoreValues(start.data());
        }
        const double spread = sample.Max() - sample.Min();
        const TScopedValue<double> share(BudgetShare, RefineBudgetShare);
        std::vector<double> nearSteps(count);
        for (int k = 0; k < count; ++k) {
            const int i = indexes[k];
            const double size = Dist.IsLocation(i) || Dist.IsUpperBound(i) ? spread : std::fabs(*Dist.Params[i].Value);
            nearSteps[k] = std::copysign(ThinnedRefineStep * size, steps[k]);
        }
        // An end that the thinned search brought against the sample is the sample's own value there
        // (the thinned sample keeps both); the search of the others while it is held refines them.
        const double reach = EndReach * spread;
        const bool endAgainst = std::any_of(indexes, indexes + count, [&](int i) {
            return (Dist.IsLocation(i) && sample.Min() - *Dist.Params[i].Value <= reach) ||
                   (Dist.IsUpperBound(i) && *Dist.Params[i].Value - sample.Max() <= reach);
        });
        if (!endAgainst) {
            Search(sample, nearSteps.data(), indexes, count);
            // Where that search is still under way at the end of its share, the thinned maximum may
            // lie further off than its sampling error (the ends and the mode of a bounded family
            // move together along a ridge, where the Newton finish's quadratic sees no further
            // gain): the search goes on from where it ended with the whole budget, so that the fit
            // ends no lower than a search of the whole sample alone would. A restart at the edge of
            // the admissible region that used up the share unmoved found the edge's maximum.
            // Where its coarse Newton finish settled (an undamped step promised less than the
            // gain it stops on) and no shape or scale ran out along a ridge, the whole budget
            // gains no more than rounding (a Dagum on a million values: 4e-11 of the value, in
            // 330 evaluations); on a ridge the quadratic can promise nothing where the search
            // still gains (a Burr on 400,000 values: 0.44 units).
            const bool settled = CoarseFinishSettled && !RanFar(start, indexes, count);
            if (LastSearchCrawled && !LastRestartStalled && !WholeSearchesShort && !settled) {
                const TScopedValue<double> whole(BudgetShare, 1.0);
                Search(sample, nearSteps.data(), indexes, count);
            }
        }
    } else {
        Search(sample, steps, indexes, count);
    }
    SearchHoldingEnds(sample, indexes, count);
}

void TMleSearch::SearchHoldingEnds(const TData& sample, const int* indexes, int count)
{
    const double spread = sample.Max() - sample.Min();
    if (!(spread > 0.0) || !std::isfinite(spread))
        return;
    const double reach = EndReach * spread;
    std::vector<int> others(indexes, indexes + count);
    std::vector<int> held;
    // The others start next to their optimum; on a large sample a search there is as short as the
    // one that follows a thinned search.
    const bool large = sample.Values.size() > ThinningThreshold;
    const TScopedValue<double> share(BudgetShare, large ? RefineBudgetShare : BudgetShare);
    // Searching the others again may bring a further end against the sample; it is held in turn.
    for (;;) {
        std::vector<int> next;
        std::vector<double> steps;
        for (const int i : others) {
            double& value = *Dist.Params[i].Value;
            const bool lower = Dist.IsLocation(i) && sample.Min() - value <= reach;
            const bool upper = Dist.IsUpperBound(i) && value - sample.Max() <= reach;
            if (!lower && !upper) {
                next.push_back(i);
                steps.push_back(HeldEndsStep * value);
                continue;
            }
            held.push_back(i);
            // Where the likelihood rises towards the sample value without bound, the best point
            // the search can represent is the adjacent number; next to 0 that is a subnormal
            // distance, which the densities do not resolve. In a fit's frame the adjacent number
            // is the data's own: a frame about the sample's middle resolves distances from its
            // ends far finer, and the other parameters found for such a distance would not fit
            // the one the end keeps once carried back. An end the search put nearer than that goes
            // there in any case.
            const double edge = lower ? sample.Min() : sample.Max();
            if (!std::isnormal(edge))
                continue;
            const double found = value;
            const double before = Memo.Score(Dist, sample);
            value = Dist.BesideSampleValue(edge, lower);
            const bool nearer = lower ? found > value && found < edge : found < value && found > edge;
            const bool gains = Memo.Score(Dist, sample) < before;
            if (!nearer && !gains) {
                value = found;
                Memo.Score(Dist, sample);
            }
        }
        if (next.size() == others.size() || next.empty())
            break;
        others = next;
        Search(sample, steps.data(), others.data(), static_cast<int>(others.size()));
    }
    if (!held.empty())
        ReleaseHeldEnds(sample, indexes, count, held);
}

// A search can press an end against the sample from outside the admissible region, where the
// family's density at that end is 0 (a shape there above 1) and the likelihood falls towards it:
// held there, the value at the end costs tens of units. Where moving the end off the sample by a
// small share of the spread gains, the whole search goes on from there once, and the better end is
// kept. Where the likelihood rises towards the sample value, the move loses and nothing is searched.
void TMleSearch::ReleaseHeldEnds(const TData& sample, const int* indexes, int count, const std::vector<int>& held)
{
    if (ReleasingEnds || (Dist.Progress && Dist.Progress->IsCanceled()))
        return;
    const TScopedValue<bool> releasing(ReleasingEnds, true);
    const double spread = sample.Max() - sample.Min();
    const std::vector<double> heldEnd = CurrentValues();
    const double atHeld = Dist.ScoreCurrent(sample);
    for (const int i : held) {
        const bool lower = Dist.IsLocation(i);
        *Dist.Params[i].Value = lower ? sample.Min() - ReleaseGap * spread : sample.Max() + ReleaseGap * spread;
    }
    if (!(Dist.ScoreCurrent(sample) < atHeld)) {
        Dist.Params.StoreValues(heldEnd.data());
        Dist.ScoreCurrent(sample);
        return;
    }
    std::vector<double> steps(count);
    for (int k = 0; k < count; ++k) {
        const int i = indexes[k];
        const bool end = Dist.IsLocation(i) || Dist.IsUpperBound(i);
        steps[k] = RelativeStartStep * (end ? spread : *Dist.Params[i].Value);
    }
    try {
        Search(sample, steps.data(), indexes, count);
        SearchHoldingEnds(sample, indexes, count);
    } catch (TNumError) {
    }
    if (Dist.ScoreCurrent(sample) < atHeld && EvaluatesAtSampleEnds(sample))
        return;
    Dist.Params.StoreValues(heldEnd.data());
    Dist.ScoreCurrent(sample);
}

void TMleSearch::Search(const TData& sample, const double* steps, const int* indexes, int count)
{
    const std::vector<double> start = CurrentValues();
    TPendingLogs pending;
    SearchFrom(sample, steps, indexes, count, &pending);
    // A continuation by the median that ran into the edge of the admissible region (a shape at its
    // bound) may have stopped there short of the best along the ridge, where the one by
    // logarithms, which moves the ends by their distances from the sample, still reaches further.
    const bool gained = FollowRidge(sample, start, indexes, count);
    if (pending.Due && (!gained || MetEdge))
        ContinueByLogs(sample, steps, indexes, count, pending);
}

bool TMleSearch::RanFar(const std::vector<double>& start, const int* indexes, int count) const
{
    return std::any_of(indexes, indexes + count, [&](int i) {
        const double ratio = *Dist.Params[i].Value / start[i];
        return !Dist.IsLocation(i) && !Dist.IsUpperBound(i) && ratio > 0.0 &&
               !(std::fabs(std::log(ratio)) < std::log(FarRatio));
    });
}

bool TMleSearch::FollowRidge(const TData& sample, const std::vector<double>& start, const int* indexes, int count)
{
    // A search with a free location that is still under way at its limit, or that took a shape or
    // scale orders of magnitude from its start, is mostly crawling along the ridge towards a limit
    // family (the normal, the Gumbel, the Weibull): the location, the scale and a shape run off
    // together while the distribution's middle and spread stay put. Searched by the median in place
    // of the location (and the logarithm of the width in place of a free upper end) and by the
    // logarithms of the positive parameters, that ridge runs straight; the search goes on so from
    // where it ended, and keeps that end where it gains. A fixed upper end, or a mode, would not
    // move with the location, so the median would not either. A search with a share of the budget
    // starts next to the maximum that such a continuation on the thinned sample found.
    const int* location = std::find_if(indexes, indexes + count, [this](int i) { return Dist.IsLocation(i); });
    const bool ranFar = RanFar(start, indexes, count);
    // Where the Newton finish of a crawl ended at a maximum, there is no crawl left to follow.
    const bool crawling = LastSearchCrawled && !ReachedMaximum;
    if (!(crawling || ranFar) || location == indexes + count || BudgetShare < 1.0 ||
        (Dist.Progress && Dist.Progress->IsCanceled()))
        return false;
    const bool hasUpper = Dist.HasUpperBound();
    if (hasUpper && std::none_of(indexes, indexes + count, [this](int i) { return Dist.IsUpperBound(i); }))
        return false;
    std::vector<char> modes(count, slLinear);
    for (int k = 0; k < count; ++k) {
        const int i = indexes[k];
        if (Dist.IsLocation(i))
            modes[k] = slMedian;
        else if (Dist.IsUpperBound(i))
            modes[k] = slLogWidth;
        else if (Dist.Params[i].Def->ValueType == pvReal && *Dist.Params[i].Value > 0.0)
            modes[k] = slLog;
    }
    // An end that came to lie against the sample is no ridge towards a limit family; the search
    // holding it there (SearchHoldingEnds) finishes such a fit.
    const double reach = EndReach * (sample.Max() - sample.Min());
    if ((hasUpper && !(Dist.Upper - sample.Max() > reach)) || !(sample.Min() - Dist.Lower > reach))
        return false;
    if (!ShiftsMedian(sample))
        return false;
    // The first steps are relative to where the search stands, which may be orders of magnitude
    // from its start; the median's is of the size of a sampling error.
    const double spread = sample.Max() - sample.Min();
    std::vector<double> nearSteps(count);
    for (int k = 0; k < count; ++k) {
        const int i = indexes[k];
        if (Dist.IsLocation(i))
            nearSteps[k] = ThinnedRefineStep * spread;
        else if (Dist.IsUpperBound(i))
            nearSteps[k] = RelativeStartStep * (Dist.Upper - Dist.Lower);
        else
            nearSteps[k] = RelativeStartStep * *Dist.Params[i].Value;
    }
    // Each round keeps its end only where it gains, and another follows while it still crawls.
    // On a thinned sample its end only starts the search on the whole sample.
    const int rounds = OnThinnedSample ? 1 : ContinuationRounds;
    bool gained = false;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<double> crawled = CurrentValues();
        const double before = Memo.Score(Dist, sample);
        if (!(before < Inadmissible))
            return false;
        double after = Inadmissible;
        MedianOrigin = *Dist.Params[*location].Value;
        try {
            after = SearchIn(sample, nearSteps.data(), indexes, count, modes);
        } catch (TNumError) {
        }
        if (!(after < before && EvaluatesAtSampleEnds(sample))) {
            Dist.Params.StoreValues(crawled.data());
            Memo.Score(Dist, sample);
            return gained;
        }
        gained = true;
        const bool stillCrawling = LastSearchCrawled && !ReachedMaximum;
        if (!stillCrawling || !(after < before - RestartGain * (1.0 + std::fabs(before))))
            return true;
    }
    return gained;
}

void TMleSearch::SearchFrom(const TData& sample, const double* steps, const int* indexes, int count,
                           TPendingLogs* pending)
{
    std::vector<char> logScaled(count);
    std::vector<double> start(count);
    for (int k = 0; k < count; ++k) {
        const double value = *Dist.Params[indexes[k]].Value;
        const double gap = sample.Min() - value;
        start[k] = value;
        logScaled[k] = slLinear;
        if (Dist.SearchesLogOf(indexes[k]) && Dist.IsLocation(indexes[k]) && gap > 0.0 && std::isfinite(gap))
            logScaled[k] = slLogGap;
        else if (Dist.SearchesLogOf(indexes[k]) && !Dist.IsLocation(indexes[k]) && value > 0.0)
            logScaled[k] = slLog;
    }
    if (AllLinear(logScaled)) {
        SearchIn(sample, steps, indexes, count, logScaled);
        // The search on a whole large sample starts where such a continuation on its thinned
        // sample ended.
        if (!LastSearchCrawled || BudgetShare < 1.0)
            return;
        const TPendingLogs due{true, ReachedMaximum};
        // Where a location is free, the continuation by the median, which runs straight along the
        // ridges towards the limit families, comes first (Search), and this one after it only
        // where that gains nothing or stops against the edge.
        if (pending && std::any_of(indexes, indexes + count, [this](int i) { return Dist.IsLocation(i); })) {
            *pending = due;
            return;
        }
        ContinueByLogs(sample, steps, indexes, count, due);
        return;
    }
    // A search by logarithms can run off along a ridge towards a limit of the family where the
    // maximum is interior, to parameters whose functions no longer evaluate. Where it ends that
    // far from its start, or where the distribution function fails at the sample's ends, the
    // search by values from the same start decides, and the better of the two ends is kept.
    double byLogs = Inadmissible;
    bool logsFailed = false;
    try {
        byLogs = SearchIn(sample, steps, indexes, count, logScaled);
    } catch (TNumError) {
        logsFailed = true;
    }
    const double minimum = sample.Min();
    bool ranOff = false;
    for (int k = 0; k < count && !logsFailed; ++k) {
        const double value = *Dist.Params[indexes[k]].Value;
        const double from = logScaled[k] == slLogGap ? minimum - start[k] : start[k];
        const double to = logScaled[k] == slLogGap ? minimum - value : value;
        if (logScaled[k] != slLinear && !(std::fabs(std::log(to / from)) < std::log(RunOffRatio)))
            ranOff = true;
    }
    const bool logsUsable = !logsFailed && EvaluatesAtSampleEnds(sample);
    const TRunOffCheck check = Dist.RunOffCheck();
    if (logsUsable && (!ranOff || check == rcByFamily))
        return;
    const std::vector<double> logEnd = CurrentValues();
    for (int k = 0; k < count; ++k)
        *Dist.Params[indexes[k]].Value = start[k];
    // The search by values checks the one by logarithms: its Newton finish runs only where its
    // simplex already ends higher, so that the point kept is never below the end of a search by
    // values alone.
    // Where the whole sample of a large one is searched from its thinned maximum, or where the
    // family asks for it, the check gets a share of the budget first and the rest only where it
    // already ends higher than the search by logarithms there: where that search ran out along a
    // ridge towards a limit family, the check would otherwise cost a whole search on every value.
    const bool checkShort = logsUsable && (ThinsFirst(sample) || check == rcShortSearchFirst) &&
                            !OnThinnedSample && BudgetShare == 1.0;
    double byValues = Inadmissible;
    try {
        const std::vector<char> byValue(count, slLinear);
        {
            const TScopedValue<double> share(BudgetShare, checkShort ? RefineBudgetShare : BudgetShare);
            byValues = SearchIn(sample, steps, indexes, count, byValue, logsUsable ? byLogs : Inadmissible);
        }
        if (checkShort && byValues < byLogs && LastSearchCrawled)
            byValues = SearchIn(sample, steps, indexes, count, byValue, byLogs);
    } catch (TNumError) {
        if (logsFailed)
            throw;
    }
    const bool valuesUsable = byValues < Inadmissible && EvaluatesAtSampleEnds(sample);
    if (valuesUsable && (!logsUsable || byValues <= byLogs))
        return;
    if (logsFailed)
        throw neError;
    Dist.Params.StoreValues(logEnd.data());
    Memo.Score(Dist, sample);
}

void TMleSearch::ContinueByLogs(const TData& sample, const double* steps, const int* indexes, int count,
                               const TPendingLogs& pending)
{
    // Where its Newton finish ended at a maximum, the continuation by the logarithms of the
    // shapes alone would only find that maximum again; one with run-off ends moved by their
    // distances still can reach further, as the finish's differences there are too short.
    const bool atMaximum = pending.AtMaximum;
    // A search by values still under way at its limit may be crawling along a ridge on which
    // the parameters that the family names grow by orders of magnitude: it goes on by their
    // logarithms from where it stands, once with the ends by their values and once with the ends
    // that have run off from the sample by the logarithms of their distances beyond it, and
    // keeps the best of the three points. The first steps of the second continuation are the
    // usual share of each value or distance: the steps the search by values started with are
    // orders of magnitude smaller than the values it ran off to.
    const std::vector<double> valuesEnd = CurrentValues();
    std::vector<double> bestEnd = valuesEnd;
    double best = Memo.Score(Dist, sample);
    std::vector<char> shapesOnly;
    const double spread = sample.Max() - sample.Min();
    for (const bool withEnds : {false, true}) {
        std::vector<char> continued(count, slLinear);
        std::vector<double> continuedSteps(steps, steps + count);
        for (int k = 0; k < count; ++k) {
            const int i = indexes[k];
            const double value = valuesEnd[i];
            const double below = sample.Min() - value;
            const double above = value - sample.Max();
            if (!Dist.ContinuesByLogsOf(i))
                continue;
            if (Dist.IsLocation(i) && withEnds && below > spread && std::isfinite(below)) {
                continued[k] = slLogGap;
                continuedSteps[k] = -RelativeStartStep * below;
            } else if (Dist.IsUpperBound(i) && withEnds && above > spread && std::isfinite(above)) {
                continued[k] = slLogGapAbove;
                continuedSteps[k] = RelativeStartStep * above;
            } else if (!Dist.IsLocation(i) && !Dist.IsUpperBound(i) && value > 0.0) {
                continued[k] = slLog;
                if (withEnds)
                    continuedSteps[k] = std::copysign(RelativeStartStep * value, steps[k]);
            }
        }
        if (!withEnds)
            shapesOnly = continued;
        if (AllLinear(continued) || (withEnds && continued == shapesOnly) || (!withEnds && atMaximum))
            continue;
        Dist.Params.StoreValues(valuesEnd.data());
        double byLogs = Inadmissible;
        try {
            byLogs = SearchIn(sample, continuedSteps.data(), indexes, count, continued);
        } catch (TNumError) {
        }
        if (byLogs < best && EvaluatesAtSampleEnds(sample)) {
            best = byLogs;
            bestEnd = CurrentValues();
        }
    }
    Dist.Params.StoreValues(bestEnd.data());
    Memo.Score(Dist, sample);
}

bool TMleSearch::EvaluatesAtSampleEnds(const TData& sample) const
{
    try {
        return std::isfinite(Dist.Cdf(sample.Min())) && std::isfinite(Dist.Cdf(sample.Max()));
    } catch (TNumError) {
        return false;
    }
}

double TMleSearch::SearchIn(const TData& sample, const double* steps, const int* indexes, int count,
                           const std::vector<char>& logScaled, double finishBelow)
{
    std::vector<double> point(count);
    std::vector<double> firstSteps(count);
    for (int k = 0; k < count; ++k) {
        const double value = *Dist.Params[indexes[k]].Value;
        const double step = NonZeroStep(indexes[k], steps[k], sample);
        const double gap = sample.Min() - value;
        // The same relative move, as a step of the logarithm; a step down of the location and a step
        // up of the upper bound widen their gaps.
        if (logScaled[k] == slLog) {
            point[k] = std::log(value);
            firstSteps[k] = std::copysign(std::log1p(std::fabs(step / value)), step);
        } else if (logScaled[k] == slLogGap) {
            point[k] = std::log(gap);
            firstSteps[k] = -std::copysign(std::log1p(std::fabs(step / gap)), step);
        } else if (logScaled[k] == slLogGapAbove) {
            const double gapAbove = value - sample.Max();
            point[k] = std::log(gapAbove);
            firstSteps[k] = std::copysign(std::log1p(std::fabs(step / gapAbove)), step);
        } else if (logScaled[k] == slLogWidth) {
            firstSteps[k] = std::copysign(std::log1p(std::fabs(step / (Dist.Upper - Dist.Lower))), step);
        } else {
            point[k] = value;
            firstSteps[k] = step;
        }
    }

    TNelderMead minimiser;
    minimiser.Objective = Objective;
    minimiser.UserData = this;
    minimiser.Progress = Dist.Progress;
    const TMleSettings settings = MleSettings.Get();
    minimiser.Tolerance = settings.Accuracy;
    const int budget = IterationBudget(settings, BudgetShare, count);
    minimiser.IterationLimit = budget;

    LastAdmissibleNll = 0.0;
    FitData = &sample;
    FreeIndex = indexes;
    FreeCount = count;
    FreeEnds = FreeEndsOf(sample, indexes, count);
    FreeLog = logScaled;
    for (int k = 0; k < count; ++k)
        if (logScaled[k] == slMedian || logScaled[k] == slLogWidth)
            point[k] = CoordinateOf(k, sample);
    MetEdge = false;
    if (!(Objective(this, point.data()) < Inadmissible))
        point = WayIn(point, firstSteps);
    minimiser.Minimize(count, point.data(), firstSteps.data());
    if (!(minimiser.Minimum < Inadmissible))
        throw neError;
    // A simplex that runs into the edge of the admissible region contracts against it and can
    // collapse there before it reaches the optimum along the edge. A fresh simplex around the best
    // point finds out; such a search restarts while that still gains, within the one iteration
    // budget. Searches that never met the edge end as they are: restarting them costs a fifth of
    // the fit time and almost never gains.
    int used = minimiser.Iterations;
    double best = minimiser.Minimum;
    std::vector<double> freshSteps(count);
    LastRestartStalled = false;
    while (MetEdge && used < budget && !(Dist.Progress && Dist.Progress->IsCanceled())) {
        MetEdge = false;
        for (int k = 0; k < count; ++k) {
            const double value = *Dist.Params[indexes[k]].Value;
            point[k] = CoordinateOf(k, sample);
            freshSteps[k] = value != 0.0 && logScaled[k] == slLinear
                                ? std::copysign(RelativeStartStep * value, firstSteps[k])
                                : firstSteps[k];
        }
        minimiser.IterationLimit = budget - used;
        minimiser.Minimize(count, point.data(), freshSteps.data());
        used += minimiser.Iterations;
        const bool gained = minimiser.Minimum < best - RestartGain * (1.0 + std::fabs(best));
        best = std::min(best, minimiser.Minimum);
        LastRestartStalled = !gained;
        if (!gained)
            break;
    }
    // A search that ends on its iteration limit is mostly crawling along a curved ridge next to the
    // maximum, where the simplex needs many iterations and Newton's method a few steps.
    LastSearchCrawled = !minimiser.Converged && used >= budget && !(Dist.Progress && Dist.Progress->IsCanceled());
    ReachedMaximum = false;
    if (LastSearchCrawled && best < finishBelow)
        best = NewtonFinish(sample, firstSteps, best, static_cast<int>(FinishBudgetShare * budget));
    return best;
}

double TMleSearch::NewtonFinish(const TData& sample, const std::vector<double>& firstSteps, double value,
                               int evaluations)
{
    const int n = FreeCount;
    std::vector<double> x(n);
    for (int k = 0; k < n; ++k)
        x[k] = CoordinateOf(k, sample);
    // On a large sample, a difference that would carry an end searched by its value across the
    // sample (a location next to the minimum) leaves the differences undefined and the finish
    // undone, and the whole budget then follows (FitSubset): it is cut to a share of the end's
    // distance from the sample.
    const bool large = BudgetShare < 1.0 || OnThinnedSample;
    std::vector<double> h(n);
    for (int k = 0; k < n; ++k) {
        h[k] = NewtonDifference * std::fabs(firstSteps[k]);
        const int i = FreeIndex[k];
        if (large && FreeLog[k] == slLinear && (Dist.IsLocation(i) || Dist.IsUpperBound(i))) {
            const double gap = Dist.IsLocation(i) ? sample.Min() - x[k] : x[k] - sample.Max();
            if (gap > 0.0)
                h[k] = std::min(h[k], EndDifferenceShare * gap);
        }
    }
    std::vector<double> gradient(n);
    std::vector<double> downhill(n);
    std::vector<double> hessian(static_cast<std::size_t>(n) * n);
    std::vector<double> damped;
    std::vector<double> trial(n);
    std::vector<double> direction;
    int used = 0;
    ReachedMaximum = false;
    CoarseFinishSettled = false;
    const auto objective = [&](const std::vector<double>& point) {
        ++used;
        return Objective(this, point.data());
    };
    const auto at = [&](int i, double di, int j, double dj) {
        trial = x;
        trial[i] += di;
        trial[j] += dj;
        return objective(trial);
    };
    const int perStep = 2 * n * n + 1;
    // On a large sample, the search of its thinned sample only finds the start of the search on the
    // whole, which starts next to the maximum and whose evaluations are dear: there the steps are
    // not damped, end on the first small gain and take no more evaluations than the least number
    // of steps.
    const int leastEvaluations = LeastNewtonSteps * (perStep + Stretches);
    evaluations = large ? leastEvaluations : std::max(evaluations, leastEvaluations);
    const double leastGain = large ? RestartGain : FinishGain;
    while (used + perStep <= evaluations && !(Dist.Progress && Dist.Progress->IsCanceled())) {
        bool defined = true;
        for (int i = 0; i < n && defined; ++i) {
            const double up = at(i, h[i], i, 0.0);
            const double down = at(i, -h[i], i, 0.0);
            gradient[i] = (up - down) / (2.0 * h[i]);
            hessian[i * n + i] = (up - 2.0 * value + down) / (h[i] * h[i]);
            for (int j = 0; j < i && defined; ++j) {
                const double mixed = (at(i, h[i], j, h[j]) - at(i, h[i], j, -h[j]) - at(i, -h[i], j, h[j]) +
                                      at(i, -h[i], j, -h[j])) /
                                     (4.0 * h[i] * h[j]);
                hessian[i * n + j] = hessian[j * n + i] = mixed;
                defined = std::isfinite(mixed);
            }
            defined = defined && std::isfinite(gradient[i]) && std::isfinite(hessian[i * n + i]);
        }
        if (!defined)
            break;
        // The Newton step, damped towards the gradient (adding a share of each coordinate's own
        // curvature, or of the largest one) only where the Hessian is not positive definite.
        double largest = 0.0;
        for (int k = 0; k < n; ++k)
            largest = std::max(largest, std::fabs(hessian[k * n + k]));
        if (!(largest > 0.0))
            break;
        for (int k = 0; k < n; ++k)
            downhill[k] = -gradient[k];
        bool solved = false;
        const double mostDamping = large ? 0.0 : MaxDamping;
        double damping = 0.0;
        for (; damping <= mostDamping; damping = damping == 0.0 ? FirstDamping : damping * DampingGrowth) {
            damped = hessian;
            for (int k = 0; k < n; ++k)
                damped[k * n + k] +=
                    damping * std::max(std::fabs(hessian[k * n + k]), FirstDamping * largest);
            solved = SolveCholesky(damped, downhill, direction);
            if (solved)
                break;
        }
        if (!solved)
            break;
        double promised = 0.0;
        for (int k = 0; k < n; ++k)
            promised -= 0.5 * gradient[k] * direction[k];
        if (!(promised > leastGain * (1.0 + std::fabs(value)))) {
            const bool undamped = damping == 0.0;
            ReachedMaximum = undamped && !large;
            CoarseFinishSettled = undamped && large;
            // A coarse finish still takes the step it declined where that gains: next to a maximum
            // the quadratic holds to far below the gain it stops on, for one evaluation.
            if (large && undamped && promised > 0.0) {
                for (int k = 0; k < n; ++k)
                    trial[k] = x[k] + direction[k];
                const double found = objective(trial);
                if (found < value) {
                    x = trial;
                    value = found;
                }
            }
            break;
        }
        // Halved until it gains; a full step that gains is stretched while that gains more.
        double found = Inadmissible;
        double length = 1.0;
        for (int halving = 0; halving < NewtonHalvings && used < evaluations; ++halving, length /= 2.0) {
            for (int k = 0; k < n; ++k)
                trial[k] = x[k] + length * direction[k];
            found = objective(trial);
            if (found < value)
                break;
        }
        if (!(found < value))
            break;
        std::vector<double> reached = trial;
        for (int stretch = 0; stretch < Stretches && length >= 1.0 && used < evaluations; ++stretch) {
            for (int k = 0; k < n; ++k)
                trial[k] = x[k] + 2.0 * length * direction[k];
            const double further = objective(trial);
            if (!(further < found))
                break;
            length *= 2.0;
            found = further;
            reached = trial;
        }
        const bool gained = found < value - leastGain * (1.0 + std::fabs(value));
        x = reached;
        value = found;
        // A halved step that gains little only shows where the quadratic fails.
        if (!gained && (length >= 1.0 || large))
            break;
    }
    Objective(this, x.data());
    return value;
}

std::vector<double> TMleSearch::WayIn(const std::vector<double>& start, const std::vector<double>& steps)
{
    struct TWayIn {
        TMleSearch& Running;
        std::vector<double> Found;
    } state{*this, {}};
    // Marks the end of the way in once a point is admissible.
    struct TArrived {};
    const TNelderMeadObjective penaltyOnly = [](void* self, const double* point) {
        TWayIn& wayIn = *static_cast<TWayIn*>(self);
        if (Objective(&wayIn.Running, point) < Inadmissible) {
            wayIn.Found.assign(point, point + wayIn.Running.FreeCount);
            throw TArrived();
        }
        try {
            const double penalty = wayIn.Running.Dist.Penalty(*wayIn.Running.FitData);
            return penalty > 0.0 ? penalty : Inadmissible;
        } catch (TNumError) {
            return Inadmissible;
        }
    };
    TNelderMead minimiser;
    minimiser.Objective = penaltyOnly;
    minimiser.UserData = &state;
    minimiser.Progress = Dist.Progress;
    const TMleSettings settings = MleSettings.Get();
    minimiser.Tolerance = settings.Accuracy;
    minimiser.IterationFactor = settings.IterationFactor;
    try {
        minimiser.Minimize(FreeCount, start.data(), steps.data());
    } catch (TArrived) {
        // Arrived while the first simplex was evaluated.
    }
    if (state.Found.empty())
        throw neError;
    return state.Found;
}

double TMleSearch::CoordinateOf(int k, const TData& sample)
{
    if (FreeLog[k] == slLogWidth)
        return std::log(Dist.Upper - Dist.Lower);
    if (FreeLog[k] != slMedian)
        return SearchCoordinate(FreeLog[k], *Dist.Params[FreeIndex[k]].Value, sample);
    const double lower = Dist.Lower;
    const double upper = Dist.Upper;
    const double shift = ShiftToMedian(0.0, upper - lower);
    Dist.Lower = lower;
    Dist.Upper = upper;
    Dist.ParamsChanged();
    return lower - MedianOrigin - shift;
}

bool TMleSearch::ShiftsMedian(const TData& sample)
{
    const double lower = Dist.Lower;
    const double upper = Dist.Upper;
    const double delta = ThinnedRefineStep * (sample.Max() - sample.Min());
    double moved = std::numeric_limits<double>::quiet_NaN();
    try {
        const double before = Dist.InvCore(0.5);
        Dist.Lower += delta;
        if (Dist.HasUpperBound())
            Dist.Upper += delta;
        if (Dist.ParamsValid()) {
            Dist.ParamsChanged();
            moved = Dist.InvCore(0.5) - before;
        }
    } catch (TNumError) {
    }
    Dist.Lower = lower;
    Dist.Upper = upper;
    Dist.ParamsChanged();
    return std::fabs(moved - delta) <= ShiftAgreement * delta;
}

double TMleSearch::ShiftToMedian(double median, double width)
{
    Dist.Lower = MedianOrigin;
    if (width > 0.0)
        Dist.Upper = MedianOrigin + width;
    try {
        if (!Dist.ParamsValid())
            return std::numeric_limits<double>::quiet_NaN();
        Dist.ParamsChanged();
        return median - Dist.InvCore(0.5);
    } catch (TNumError) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

bool TMleSearch::EndBeyondSampleDigits() const
{
    return (FreeEnds.Lower && FreeEnds.Minimum - Dist.Lower > FreeEnds.Farthest) ||
           (FreeEnds.Upper && Dist.Upper - FreeEnds.Maximum > FreeEnds.Farthest);
}

// Every point of a search is checked against these: they are read once when it starts.
TMleSearch::TFreeEnds TMleSearch::FreeEndsOf(const TData& sample, const int* indexes, int count) const
{
    TFreeEnds ends;
    ends.Minimum = sample.Min();
    ends.Maximum = sample.Max();
    ends.Farthest = FarthestEndSpreads * (ends.Maximum - ends.Minimum);
    for (int k = 0; k < count; ++k) {
        ends.Lower = ends.Lower || Dist.IsLocation(indexes[k]);
        ends.Upper = ends.Upper || Dist.IsUpperBound(indexes[k]);
    }
    return ends;
}

double TMleSearch::Objective(void* self, const double* point)
{
    TMleSearch& search = *static_cast<TMleSearch*>(self);
    TDistBase& dist = search.Dist;
    int median = -1;
    double width = 0.0;
    for (int k = 0; k < search.FreeCount; ++k) {
        if (search.FreeLog[k] == slMedian)
            median = k;
        else if (search.FreeLog[k] == slLogWidth)
            width = std::exp(point[k]);
        else
            *dist.Params[search.FreeIndex[k]].Value = ParameterValue(search.FreeLog[k], point[k], *search.FitData);
    }
    // The median moves with the location (and a free upper end at its width above it); it is
    // always found at the same location, so that the rounding of the quantile leaves the point's
    // parameters a function of the point alone.
    if (median >= 0) {
        const double shift = search.ShiftToMedian(point[median], width);
        dist.Lower += shift;
        if (width > 0.0)
            dist.Upper += shift;
        if (!std::isfinite(dist.Lower) || !std::isfinite(dist.Upper) ||
            (width > 0.0 && !(dist.Upper > dist.Lower))) {
            search.MetEdge = true;
            return Inadmissible;
        }
    }
    if (search.EndBeyondSampleDigits()) {
        search.MetEdge = true;
        return Inadmissible;
    }
    // A point the family does not admit, or that leaves a sample value outside the support, is
    // undefined to the search, never merely expensive: a finite charge that shrinks with the
    // distance lets the search end a rounding error past the bound.
    const double nll = search.Memo.Score(dist, *search.FitData);
    if (nll == Inadmissible) {
        search.MetEdge = true;
        return Inadmissible;
    }
    search.LastAdmissibleNll = nll;
    return nll;
}

std::vector<double> TMleSearch::CurrentValues() const
{
    std::vector<double> values(Dist.Params.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = *Dist.Params[i].Value;
    return values;
}

double TMleSearch::NonZeroStep(int i, double step, const TData& sample) const
{
    if (step != 0.0)
        return step;
    const double value = *Dist.Params[i].Value;
    if (value != 0.0)
        return RelativeStartStep * std::fabs(value);
    if (Dist.IsLocation(i) || Dist.IsUpperBound(i)) {
        const double spread = sample.Max() - sample.Min();
        if (spread > 0.0 && std::isfinite(spread))
            return (Dist.IsLocation(i) ? -RelativeStartStep : RelativeStartStep) * spread;
    }
    return RelativeStartStep;
}
