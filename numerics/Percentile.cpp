/*
 * Answers the p-quantile of an ascending sample: SamplePercentile rejects an empty sample, a null
 * array and a NaN p, then interpolates a plain sample or walks a weighted one in from both ends.
 */
#include "numerics/Percentile.h"

#include <cmath>

namespace {

double PlainPercentile(const double* values, int n, double p)
{
    // Example: n = 4, p = 0.5 gives 1.5, halfway between values[1] and values[2]; positions past
    // either end take the end value.
    double position = p * (n + 1.0) - 1.0;
    if (position <= 0.0)
        position = 0.0;
    else if (position > n - 1)
        position = n - 1;
    const int i = static_cast<int>(std::floor(position));
    const double fraction = position - i;
    // An exact position reads no neighbour, so the last position, n - 1, stays inside the array.
    if (fraction == 0.0)
        return values[i];
    return values[i] + fraction * (values[i + 1] - values[i]);
}

// Walks in from both ends, always adding to the side whose weight, scaled by p : 1 - p, is
// short, until the two sides meet.
double WeightedPercentile(const double* values, const double* weights, int n, double p)
{
    int lo = -1;
    int hi = n;
    double weightBelow = 0.0;
    double weightAbove = 0.0;
    while (lo < hi - 1) {
        const double above = weightAbove * p;
        const double below = weightBelow * (1.0 - p);
        // While the scaled weights tie, both sides take a value.
        if (!(above < below))
            weightBelow += weights[++lo];
        if (!(above > below))
            weightAbove += weights[--hi];
    }
    const double above = weightAbove * p;
    const double below = weightBelow * (1.0 - p);
    if (above < below)
        return values[lo];
    if (above > below)
        return values[hi];
    return (values[lo] + values[hi]) / 2.0;
}

}  // namespace

double SamplePercentile(const double* values, const double* weights, int n, double p)
{
    if (n < 1 || values == nullptr || std::isnan(p))
        throw neError;
    return weights == nullptr ? PlainPercentile(values, n, p) : WeightedPercentile(values, weights, n, p);
}
