#include "distributions/DistNonNegative.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

#include "distributions/MleSearch.h"
#include "distributions/families/LimitStart.h"
#include "numerics/NumError.h"

namespace {

// Fraction of a positive sample minimum that the shift takes away, and the factor by which it
// moves a minimum of 0 or below to a positive one.
constexpr double PositiveMinShift = 0.9;
constexpr double NonPositiveMinShift = 1.1;

// A location against the minimum is on the minimum's spike where moving it this share of the
// spread further down scores lower.
constexpr double SpikeTestGap = 1e-3;
// Shares of the spread below the minimum from which the inner maximum beside a spike is sought: on
// a long right tail it can lie within a ten-thousandth of the spread of the minimum, or within a
// hundredth.
constexpr double InnerStartShares[] = {1e-4, 1e-2};
// Relative first step of the parameters in those searches, and of the location's distance.
constexpr double InnerStartStep = 0.2;
// Above this many plain values the parameters other than the location are searched on as many
// evenly spaced order statistics first, and on the whole sample only from an end whose
// log-likelihood there comes within InnerScreenReach units per value that each order statistic
// stands for of the spike's: the order statistics hold the lower tail, where the two differ,
// sparsely.
constexpr std::size_t InnerScreenSize = 100;
constexpr double InnerScreenReach = 0.5;
// Up to this many values a start the order statistics turn away has its held search made again on
// the whole sample, and goes on from there: on long tails of a few hundred values the screen turned
// away, in some units and not in others, a start whose search ends above the spike. The screened
// search stays first: from its end other samples reach a higher maximum than from the whole one's.
constexpr std::size_t InnerWholeHeldLimit = 1000;

// Shifting there and back would leave rounding in the values; the caller gets them back exactly.
class TSampleKeeper {
public:
    explicit TSampleKeeper(TData& sample) : sample(sample), values(sample.Values), stats(sample.Stats) {}
    ~TSampleKeeper()
    {
        sample.Values.swap(values);
        sample.Stats.swap(stats);
    }
    TSampleKeeper(const TSampleKeeper&) = delete;
    TSampleKeeper& operator=(const TSampleKeeper&) = delete;

private:
    TData& sample;
    std::vector<double> values;
    std::map<int, double> stats;
};

}  // namespace

TDistNonNegative::TDistNonNegative() : TDistBase(dsLowerBounded) {}

void TDistNonNegative::Estimate(TData& sample)
{
    if (LowerState == bsFixed) {
        EstimateFixedLoc(sample);
        return;
    }
    try {
        const double min = sample.GetStat(scMin);
        const double shift = min > 0.0 ? PositiveMinShift * min : NonPositiveMinShift * min;
        {
            const TSampleKeeper keeper(sample);
            Lower = 0.0;
            sample.Shift(-shift);
            try {
                InitialEstimate(sample);
                if (!ParamsValid())
                    FitOk = false;
            } catch (TNumError) {
                FitOk = false;
            }
            if (!FitOk)
                return;
            EstimateFreeLoc(sample);
        }
        // The search kept the location below the shifted minimum; moving it back may round it
        // onto the minimum or past it, where the sample would leave the support.
        Lower += shift;
        if (!(Lower < min))
            Lower = std::nextafter(min, -std::numeric_limits<double>::infinity());
        // A location that ended against the minimum is now a different distance from it than
        // the search saw, and the density of the minimum turns with that distance. Estimators
        // that round a searched parameter to a whole number choose it with the others held, and
        // keep that choice.
        const bool whole = std::any_of(Params.begin(), Params.end(),
                                       [](const TDistParam& param) { return param.Def->ValueType != pvReal; });
        if (!whole) {
            std::vector<int> all(Params.size());
            std::iota(all.begin(), all.end(), 0);
            SearchHoldingEnds(sample, all.data(), static_cast<int>(all.size()));
            TryInnerMaximum(sample, all);
        }
    } catch (TNumError) {
        // A failure of the estimate is no fit; a cancel, and whatever else TDistBase::Fit takes as
        // no fit, pass on to it, the sample restored on the way.
        FitOk = false;
    }
}

void TDistNonNegative::TryInnerMaximum(const TData& sample, const std::vector<int>& all)
{
    const double minimum = sample.Min();
    const double spread = sample.Max() - minimum;
    if (!(spread > 0.0) || !std::isfinite(spread) || !(minimum - Lower <= EndReach * spread) ||
        !HasLongRightTail(sample))
        return;
    const auto location = std::find_if(all.begin(), all.end(), [this](int i) { return IsLocation(i); });
    if (location == all.end())
        return;
    std::vector<double> present(Params.size());
    Params.ReadValues(present.data());
    const double atSpike = ScoreCurrent(sample);
    std::vector<double> lowered = present;
    lowered[*location] = minimum - SpikeTestGap * spread;
    const bool spike = SetParams(lowered.data()) && ScoreCurrent(sample) > atSpike;
    SetParams(present.data());
    if (!spike)
        return;
    std::vector<double> best = present;
    double bestFigure = ExactFigure(*this, sample);
    std::vector<int> others;
    for (const int i : all)
        if (!IsLocation(i))
            others.push_back(i);
    const bool screened = sample.ScreensOn(InnerScreenSize);
    const TData screen = sample.ScreeningSample(InnerScreenSize);
    const double reach = screened ? InnerScreenReach * static_cast<double>(sample.Values.size()) /
                                        static_cast<double>(screen.Values.size())
                                  : 0.0;
    TThinnedJudge judge(sample);
    for (const double share : InnerStartShares) {
        try {
            std::vector<double> start = present;
            start[*location] = minimum - share * spread;
            const auto searchHeld = [&](const TData& searched) {
                if (!SetParams(start.data()))
                    return false;
                std::vector<double> heldSteps;
                for (const int i : others)
                    heldSteps.push_back(InnerStartStep * *Params[i].Value);
                FitMLESubset(searched, heldSteps.data(), others.data(), static_cast<int>(others.size()));
                return true;
            };
            if (!searchHeld(screened ? screen : sample))
                continue;
            if (screened && !(ExactFigure(*this, sample) < bestFigure + reach) &&
                (sample.Values.size() > InnerWholeHeldLimit || !searchHeld(sample)))
                continue;
            std::vector<double> steps;
            for (const int i : all)
                steps.push_back(IsLocation(i) ? -InnerStartStep * share * spread : InnerStartStep * *Params[i].Value);
            const auto searchAll = [&](const TData& searched) {
                FitMLESubset(searched, steps.data(), all.data(), static_cast<int>(all.size()));
            };
            if (!judge.WorthSearching(*this, best, searchAll))
                continue;
            searchAll(sample);
            if (KeepEndIfBetterExactly(*this, sample, best, bestFigure))
                judge.BestChanged();
        } catch (TNumError) {
        }
    }
    SetParams(best.data());
}

void TDistNonNegative::InitialEstimate(TData& sample)
{
    EstimateFixedLoc(sample);
}

TDistanceSums DistanceSums(const TData& sample, double location, bool logarithms)
{
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if ((!weighted && sample.Weighting != wtPlain) || !sample.WeightsMatchValues())
        throw neError;
    TDistanceSums sums;
    for (std::size_t i = 0; i < n; ++i) {
        const double y = sample.Values[i] - location;
        if (!(y > 0.0))
            continue;
        const double w = weighted ? sample.Weights[i] : 1.0;
        sums.Weight += w;
        sums.Reciprocals += w / y;
        if (logarithms)
            sums.Logarithms += w * std::log(y);
    }
    return sums;
}

TLogMoments LogMoments(const TData& sample, double location)
{
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if ((!weighted && sample.Weighting != wtPlain) || !sample.WeightsMatchValues())
        throw neError;
    const auto weightAt = [&](std::size_t i) {
        return sample.Values[i] - location > 0.0 ? (weighted ? sample.Weights[i] : 1.0) : 0.0;
    };
    double total = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (weightAt(i) == 0.0)
            continue;
        total += weightAt(i);
        sum += weightAt(i) * std::log(sample.Values[i] - location);
    }
    TLogMoments moments;
    if (!(total > 0.0))
        return moments;
    moments.Mean = sum / total;
    double squares = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (weightAt(i) == 0.0)
            continue;
        const double d = std::log(sample.Values[i] - location) - moments.Mean;
        squares += weightAt(i) * d * d;
    }
    moments.Variance = squares / total;
    return moments;
}

bool MedianNearMinimum(const TData& sample, double share)
{
    try {
        return sample.GetStat(scMedian) - sample.Min() < share * (sample.Max() - sample.Min());
    } catch (TNumError) {
        return false;
    }
}
