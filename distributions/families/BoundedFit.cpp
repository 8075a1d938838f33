#include "distributions/families/BoundedFit.h"

#include <cmath>

#include "numerics/NumError.h"

namespace {

// Replacements of an end that starts at exactly 0.
constexpr double ZeroLowerStart = -0.1;
constexpr double ZeroUpperStart = 0.1;
// Initial step of a free end, as a fraction of its start value, pointing away from the sample.
constexpr double EndStartStep = 0.2;

}  // namespace

void PlaceFreeEnds(TDistBase& dist, const TData& sample, int lowerIndex, int upperIndex, double spreadShare)
{
    const double lowest = sample.GetStat(scMin);
    const double highest = sample.GetStat(scMax);
    // Zeros (often many, recorded at a floor) give a shape below 1 a likelihood that grows without
    // bound as the end nears 0: there is no maximum to carry between units, and the end keeps the
    // fixed start.
    const auto gapBeside = [&](double extreme) {
        return spreadShare > 0.0 && extreme != 0.0 ? spreadShare * (highest - lowest) : NumEps;
    };
    if (!dist.IsParamFixed(lowerIndex)) {
        const double a = lowest - gapBeside(lowest);
        dist.Lower = a == 0.0 ? ZeroLowerStart : a;
    }
    if (!dist.IsParamFixed(upperIndex)) {
        const double b = highest + gapBeside(highest);
        dist.Upper = b == 0.0 ? ZeroUpperStart : b;
    }
}

void SearchWithFreeEnds(TDistBase& dist, const TData& sample, std::vector<int> indexes,
                        std::vector<double> steps, int lowerIndex, int upperIndex)
{
    if (!dist.IsParamFixed(lowerIndex)) {
        indexes.push_back(lowerIndex);
        steps.push_back(-EndStartStep * std::fabs(dist.Lower));
    }
    if (!dist.IsParamFixed(upperIndex)) {
        indexes.push_back(upperIndex);
        steps.push_back(EndStartStep * std::fabs(dist.Upper));
    }
    if (!indexes.empty())
        dist.FitMLESubset(sample, steps.data(), indexes.data(), static_cast<int>(indexes.size()));
}
