#include "results/GoodnessMemo.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// The values that decide a distribution function: the two bound fields and every parameter.
std::vector<double> DefiningValues(const TDist& dist)
{
    const TDistBase& base = dist.Distribution();
    std::vector<double> values{base.Lower, base.Upper};
    for (const TDistParam& param : base.Params)
        values.push_back(*param.Value);
    return values;
}

// Bit for bit, so that a zero of either sign or a NaN never passes for another value.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](double x, double y) {
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    });
}

}  // namespace

std::size_t TGoodnessMemo::SampleNumber(const TData& sample)
{
    for (std::size_t i = 0; i < Samples.size(); ++i) {
        const TSample& seen = Samples[i];
        if (seen.DataType == sample.DataType && seen.Weighting == sample.Weighting &&
            SameBits(seen.Values, sample.Values) && SameBits(seen.Weights, sample.Weights))
            return i;
    }
    Samples.push_back({sample.DataType, sample.Weighting, sample.Values, sample.Weights});
    return Samples.size() - 1;
}

bool TGoodnessMemo::Recall(std::size_t sample, const std::array<bool, GofTestCount>& tests, bool equiprobable,
                           TDist& dist) const
{
    const int id = dist.Distribution().Id;
    const std::vector<double> values = DefiningValues(dist);
    for (const TEntry& entry : Entries)
        if (entry.Sample == sample && entry.Tests == tests && entry.Equiprobable == equiprobable &&
            entry.Id == id && SameBits(entry.Values, values)) {
            dist.Stat = entry.Stat;
            dist.StatValid = entry.StatValid;
            dist.CsDof = entry.CsDof;
            return true;
        }
    return false;
}

void TGoodnessMemo::Remember(std::size_t sample, const std::array<bool, GofTestCount>& tests, bool equiprobable,
                             const TDist& dist)
{
    Entries.push_back({sample, tests, equiprobable, dist.Distribution().Id, DefiningValues(dist),
                       dist.Stat, dist.StatValid, dist.CsDof});
}
