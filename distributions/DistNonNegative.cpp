#include "distributions/DistNonNegative.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

#include "numerics/NumError.h"

namespace {

// Fraction of a positive sample minimum that the shift takes away, and the factor by which it
// moves a minimum of 0 or below to a positive one.
constexpr double PositiveMinShift = 0.9;
constexpr double NonPositiveMinShift = 1.1;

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
        }
    } catch (TNumError) {
        // A failure of the estimate is no fit; a cancel, and whatever else TDistBase::Fit takes as
        // no fit, pass on to it, the sample restored on the way.
        FitOk = false;
    }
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
