#include "distributions/Data.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "numerics/NumError.h"
#include "numerics/Percentile.h"

namespace {

// Sorts the values with each weight moving with its value. Equal values (0 and -0 among them)
// keep their order, so that sorting a sorted sample changes nothing: a sample saved, read back
// and saved again keeps its bytes.
void SortWithWeights(std::vector<double>& values, std::vector<double>& weights)
{
    if (weights.empty()) {
        std::stable_sort(values.begin(), values.end());
        return;
    }
    std::vector<std::pair<double, double>> pairs(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        pairs[i] = {values[i], weights[i]};
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < values.size(); ++i)
        std::tie(values[i], weights[i]) = pairs[i];
}

}  // namespace

TData::TData(const TData& other)
{
    Assign(other);
}

TData& TData::operator=(const TData& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void TData::Assign(const TData& other)
{
    DataType = other.DataType;
    Weighting = other.Weighting;
    Count = other.Count;
    TotalWeight = other.TotalWeight;
    Values = other.Values;
    Weights = other.Weights;
    Stats.clear();
}

int TData::SetData(int type, int weighting, int count, const double* values, const double* weights)
{
    if ((type != dtContinuous && type != dtDiscrete) || (weighting != wtPlain && weighting != wtWeighted))
        throw neError;
    const bool weighted = weighting == wtWeighted;
    if (count > 0 && (values == nullptr || (weighted && weights == nullptr)))
        throw neError;

    double densitySum = 0.0;
    bool spread = false;
    for (int i = 0; i < count; ++i) {
        const double x = values[i];
        if (!std::isfinite(x))
            return sdNotFinite;
        if (type == dtDiscrete && std::floor(x) != x)
            return sdNotWhole;
        if (weighted) {
            const double w = weights[i];
            if (!std::isfinite(w))
                return sdNotFinite;
            if (type == dtContinuous) {
                if (w < 0.0)
                    return sdNegativeDensity;
                densitySum += w;
            } else if (w <= 0.0 || std::floor(w) != w) {
                return sdBadCount;
            }
        }
        if (x != values[0])
            spread = true;
    }
    if (!spread)
        return sdAllEqual;
    // An overflowing sum leaves no density to normalise by.
    if (type == dtContinuous && weighted && !(densitySum > 0.0 && std::isfinite(densitySum)))
        return sdNoDensity;

    DataType = type;
    Weighting = weighting;
    Count = count;
    Values.assign(values, values + count);
    if (weighted)
        Weights.assign(weights, weights + count);
    else
        Weights.clear();
    if (type == dtContinuous && weighted)
        for (double& w : Weights)
            w /= densitySum;
    return sdAccepted;
}

void TData::SetValues(int n, const double* values)
{
    if (n < 0 || (n > 0 && values == nullptr))
        throw neError;
    Values.assign(values, values + n);
    Count = n;
}

void TData::SetWeights(int n, const double* weights)
{
    if (n < 0 || (n > 0 && weights == nullptr))
        throw neError;
    Weights.assign(weights, weights + n);
    Count = n;
}

void TData::Clear()
{
    Values.clear();
    Weights.clear();
    Count = 0;
}

void TData::RequireConsistent() const
{
    const auto n = static_cast<std::size_t>(Count);
    if (Count < 0 || Values.size() != n || !WeightsMatchValues() || (!Weights.empty() && Weights.size() != n))
        throw neError;
}

void TData::Sort()
{
    RequireConsistent();
    SortWithWeights(Values, Weights);
}

void TData::SortAndGroup()
{
    Sort();
    if (DataType == dtDiscrete) {
        const bool weighted = Weighting == wtWeighted;
        std::vector<double> distinct;
        std::vector<double> counts;
        for (int i = 0; i < Count; ++i) {
            const double weight = weighted ? Weights[i] : 1.0;
            if (distinct.empty() || Values[i] != distinct.back()) {
                distinct.push_back(Values[i]);
                counts.push_back(weight);
            } else {
                counts.back() += weight;
            }
        }
        Values = std::move(distinct);
        Weights = std::move(counts);
        Weighting = wtWeighted;
        Count = static_cast<int>(Values.size());
    }
    if (Weighting == wtWeighted)
        CalcTotalWeight();
}

void TData::CalcTotalWeight()
{
    RequireConsistent();
    if (DataType == dtDiscrete) {
        TotalWeight = 0.0;
        for (const double w : Weights)
            TotalWeight += w;
    } else {
        TotalWeight = 1.0;
    }
}

void TData::CalcStats()
{
    RequireConsistent();
    const bool weighted = Weighting == wtWeighted;
    // Plain samples need n - 3 > 0 for the bias corrections; weighted ones a positive weight.
    if (Count < 1 || (!weighted && Count < 4) || !WeightsUsable())
        throw neError;
    const double n = Count;
    const double totalWeight = TotalWeight;
    // Grouped discrete data count every occurrence, not every distinct value.
    const bool countsOccurrences = weighted && DataType == dtDiscrete;

    std::map<int, double> stats;
    stats[scMin] = Values.front();
    stats[scMax] = Values.back();
    stats[scRange] = Values.back() - Values.front();
    stats[scMedian] = Percentile(0.5);

    // Deviations are taken from the smallest value first: for values far from zero and close
    // together, x - mean would carry the rounding of a mean as large as the values, which the
    // odd moments of a small spread magnify. They are summed in units of a power of two near the
    // range, so that their fourth powers neither overflow nor underflow at any scale the values
    // take; the unit changes no digit of any sum.
    const double origin = Values.front();
    const double range = Values.back() - origin;
    // A subnormal range takes the smallest unit whose inverse is a double.
    const int unitExponent = range > 0.0 && std::isfinite(range) ? std::max(std::ilogb(range), DBL_MIN_EXP - 1) : 0;
    const double perUnit = std::ldexp(1.0, -unitExponent);
    const double norm = weighted ? totalWeight : n;
    double sum = 0.0;
    for (int i = 0; i < Count; ++i) {
        const double d = (Values[i] - origin) * perUnit;
        sum += weighted ? d * Weights[i] : d;
    }
    const double shiftedMean = sum / norm;
    const double mean = origin + std::ldexp(shiftedMean, unitExponent);

    double s2 = 0.0;
    double s3 = 0.0;
    double s4 = 0.0;
    const auto addPowers = [&](int i, double share) {
        const double d = (Values[i] - origin) * perUnit - shiftedMean;
        const double d2 = d * d;
        s2 += d2 * share;
        s3 += d2 * d * share;
        s4 += d2 * d2 * share;
    };
    if (weighted) {
        for (int i = 0; i < Count; ++i)
            addPowers(i, Weights[i] / totalWeight);
    } else {
        for (int i = 0; i < Count; ++i)
            addPowers(i, 1.0);
    }
    const double varianceInUnits = weighted ? s2 : s2 / (n - 1.0);
    const double stdevInUnits = std::sqrt(varianceInUnits);
    const double variance = std::ldexp(varianceInUnits, 2 * unitExponent);
    const double stdev = std::ldexp(stdevInUnits, unitExponent);
    double skewness = 0.0;
    double kurtosis = 0.0;
    if (varianceInUnits > 0.0) {
        if (weighted) {
            skewness = s3 / (stdevInUnits * varianceInUnits);
            kurtosis = s4 / (varianceInUnits * varianceInUnits) - 3.0;
        } else {
            skewness = n * s3 / ((n - 1.0) * (n - 2.0) * stdevInUnits * varianceInUnits);
            kurtosis = s4 * n * (n + 1.0) / (varianceInUnits * varianceInUnits * (n - 1.0) * (n - 2.0) * (n - 3.0)) -
                       3.0 * (n - 1.0) * (n - 1.0) / ((n - 2.0) * (n - 3.0));
        }
    }

    stats[scMean] = mean;
    stats[scVar] = variance;
    stats[scStdev] = stdev;
    stats[scStdErr] = std::ldexp(std::sqrt(varianceInUnits / (countsOccurrences ? totalWeight : n)), unitExponent);
    stats[scSkew] = skewness;
    stats[scKurt] = kurtosis;
    if (std::fabs(mean) > NumEps)
        stats[scCVar] = stdev / mean;
    stats[scCount] = countsOccurrences ? totalWeight : n;

    // Without traps an overflow would pass silently as an infinite or NaN statistic.
    for (const auto& [code, value] : stats)
        FiniteOrFail(value);
    Stats.erase(scCVar);
    for (const auto& [code, value] : stats)
        Stats[code] = value;
}

double TData::GetStat(int code) const
{
    const auto found = Stats.find(code);
    if (found == Stats.end())
        throw neNotAvailable;
    return found->second;
}

void TData::Shift(double c)
{
    for (double& x : Values)
        x += c;
    for (const int code : {scMin, scMax, scMean, scMedian}) {
        const auto found = Stats.find(code);
        if (found != Stats.end())
            found->second += c;
    }
    const auto mean = Stats.find(scMean);
    const auto stdev = Stats.find(scStdev);
    if (mean == Stats.end() || stdev == Stats.end())
        return;
    if (std::fabs(mean->second) > NumEps)
        Stats[scCVar] = stdev->second / mean->second;
    else
        Stats.erase(scCVar);
}

void TData::Scale(double factor)
{
    for (double& x : Values)
        x *= factor;
    for (const int code : {scMin, scMax, scMean, scMedian, scRange, scStdev, scStdErr}) {
        const auto found = Stats.find(code);
        if (found != Stats.end())
            found->second *= factor;
    }
    const auto variance = Stats.find(scVar);
    if (variance == Stats.end())
        return;
    // A variance below the normal doubles (a spread under about 1e-154) keeps only a few digits,
    // and the square of a large factor overflows: the variance then comes from the scaled
    // standard deviation, normal at every spread the values take.
    const double scaled = variance->second * (factor * factor);
    const auto stdev = Stats.find(scStdev);
    if ((std::isnormal(scaled) && std::isnormal(variance->second)) || stdev == Stats.end())
        variance->second = scaled;
    else
        variance->second = stdev->second * stdev->second;
}

void TData::Histogram(int k, std::vector<double>& edges, std::vector<double>& counts) const
{
    RequireConsistent();
    if (k < 1 || Count < 1)
        throw neError;
    const bool weighted = Weighting == wtWeighted;
    std::vector<double> sums(k, 0.0);
    if (edges.empty()) {
        const double lo = Values.front();
        const double width = (Values.back() - lo) / k;
        if (!(width > 0.0) || !std::isfinite(width))
            throw neError;
        std::vector<double> created(k);
        for (int j = 0; j < k; ++j)
            created[j] = lo + j * width;
        for (int i = 0; i < Count; ++i) {
            const double position = (Values[i] - lo) / width;
            if (!(position >= 0.0))
                continue;
            const int j = position >= k - 1 ? k - 1 : static_cast<int>(position);
            sums[j] += weighted ? Weights[i] : 1.0;
        }
        edges = std::move(created);
    } else {
        if (edges.size() != static_cast<std::size_t>(k) ||
            std::any_of(edges.begin(), edges.end(), [](double e) { return std::isnan(e); }) ||
            !std::is_sorted(edges.begin(), edges.end()))
            throw neError;
        // The class of a value is the last edge at or below it: for sorted values it only moves
        // up, and is searched afresh where a value lies below the one before.
        std::size_t j = 0;
        double previous = edges.front();
        for (int i = 0; i < Count; ++i) {
            const double x = Values[i];
            if (!(x >= edges.front()))
                continue;
            if (x < previous)
                j = static_cast<std::size_t>(std::upper_bound(edges.begin(), edges.end(), x) - edges.begin() - 1);
            while (j + 1 < edges.size() && !(x < edges[j + 1]))
                ++j;
            previous = x;
            sums[j] += weighted ? Weights[i] : 1.0;
        }
    }
    counts = std::move(sums);
}

double TData::Min() const
{
    if (Count < 1 || Values.empty())
        throw neError;
    return Values.front();
}

double TData::Max() const
{
    if (Count < 1 || Values.empty())
        throw neError;
    return Values.back();
}

double TData::Percentile(double p) const
{
    RequireConsistent();
    return SamplePercentile(Values.data(), Weighting == wtWeighted ? Weights.data() : nullptr, Count, p);
}

TData TData::EvenOrderStatistics(std::size_t count) const
{
    RequireConsistent();
    const std::size_t n = Values.size();
    if (Weighting != wtPlain || count < 4 || n < 2)
        throw neError;
    std::vector<double> values(count);
    for (std::size_t j = 0; j < count; ++j)
        values[j] = Values[(j * (n - 1) + (count - 1) / 2) / (count - 1)];
    TData thinned;
    thinned.SetData(DataType, wtPlain, static_cast<int>(count), values.data(), nullptr);
    thinned.SortAndGroup();
    thinned.CalcStats();
    return thinned;
}
