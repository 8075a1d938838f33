/*
 * Keeps computed results so that an equal distribution against an equal sample is computed only
 * once. SampleNumber turns a sample into its index in Samples. That index, together with the
 * distribution's id, bounds and parameters, forms the key that both result lists are searched by.
 * The recall functions take the first entry whose key and settings match. The remember functions
 * append without looking for an equal entry, so a caller recalls first and remembers only after
 * computing.
 */
#include "results/GoodnessMemo.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Bit for bit, so that a zero of either sign or a NaN never passes for another value.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    // The four-iterator form also returns false when the lengths differ, so a shorter vector never
    // matches the prefix of a longer one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](double x, double y) {
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    });
}

}  // namespace

// Linear search where the first equal sample wins: after samples A and B, a second A gives 0 and
// Samples keeps two entries.
std::size_t TGoodnessMemo::SampleNumber(const TData& sample)
{
    for (std::size_t i = 0; i < Samples.size(); ++i) {
        const TSample& seen = Samples[i];
        if (seen.DataType == sample.DataType && seen.Weighting == sample.Weighting &&
            SameBits(seen.Values, sample.Values) && SameBits(seen.Weights, sample.Weights))
            return i;
    }
    // The vectors are copied into the entry, so the sample passed in need not outlive the memo.
    Samples.push_back({sample.DataType, sample.Weighting, sample.Values, sample.Weights});
    return Samples.size() - 1;
}

// The values that decide a distribution function: the two bound fields and every parameter.
TGoodnessMemo::TDistKey TGoodnessMemo::KeyOf(std::size_t sample, const TDist& dist)
{
    const TDistBase& base = dist.Distribution();
    // Bounds go first, so Values holds Lower, then Upper, then the parameters in order.
    TDistKey key{sample, base.Id, {base.Lower, base.Upper}};
    for (const TDistParam& param : base.Params)
        key.Values.push_back(*param.Value);
    return key;
}

bool TGoodnessMemo::SameDist(const TDistKey& a, const TDistKey& b)
{
    return a.Sample == b.Sample && a.Id == b.Id && SameBits(a.Values, b.Values);
}

TGoodnessMemo::TSeriesSettings TGoodnessMemo::SettingsOf(const TDist& dist)
{
    return {dist.SeriesStyle, dist.DiscreteStyle, dist.ClipEnds};
}

bool TGoodnessMemo::TSeriesSettings::SamePoints(const TSeriesSettings& other) const
{
    return !SeriesPointsDiffer(Style, other.Style) && DiscreteStyle == other.DiscreteStyle &&
           ClipEnds == other.ClipEnds;
}

bool TGoodnessMemo::RecallGoodness(std::size_t sample, const std::array<bool, GofTestCount>& tests,
                                   bool equiprobable, TDist& dist) const
{
    const TDistKey key = KeyOf(sample, dist);
    // Tests and equiprobable must match exactly, so statistics computed with a different set of
    // tests are never reused.
    for (const TGoodness& entry : Goodness)
        if (entry.Tests == tests && entry.Equiprobable == equiprobable && SameDist(entry.Dist, key)) {
            dist.Stat = entry.Stat;
            dist.StatValid = entry.StatValid;
            dist.CsDof = entry.CsDof;
            return true;
        }
    return false;
}

void TGoodnessMemo::RememberGoodness(std::size_t sample, const std::array<bool, GofTestCount>& tests,
                                     bool equiprobable, const TDist& dist)
{
    Goodness.push_back({KeyOf(sample, dist), tests, equiprobable, dist.Stat, dist.StatValid, dist.CsDof});
}

bool TGoodnessMemo::RecallSeries(std::size_t sample, TDist& dist) const
{
    const TDistKey key = KeyOf(sample, dist);
    const TSeriesSettings settings = SettingsOf(dist);
    for (const TSeries& entry : Series)
        if (entry.Settings.SamePoints(settings) && SameDist(entry.Dist, key)) {
            for (int t = 0; t < GraphTypeCount; ++t)
                dist.Series[t]->SharePoints(entry.Points[t]);
            dist.HasData = entry.HasData;
            dist.YMin = entry.YMin;
            dist.YMax = entry.YMax;
            return true;
        }
    return false;
}

void TGoodnessMemo::RememberSeries(std::size_t sample, const TDist& dist)
{
    // emplace_back returns the new entry, whose Points are then filled for each graph type.
    TSeries& entry = Series.emplace_back(KeyOf(sample, dist), SettingsOf(dist), dist.HasData, dist.YMin, dist.YMax);
    for (int t = 0; t < GraphTypeCount; ++t)
        entry.Points[t].SharePoints(*dist.Series[t]);
}
