// Negative log-likelihood of a sample summed from a family's log-density, for the
// maximum-likelihood searches.
#pragma once

#include <cmath>
#include <cstddef>

#include "Data.h"
#include "NumError.h"

// A value whose density is zero, infinite or cannot be evaluated adds this much. The searches keep
// every value inside the support through their penalties, so such values are either the same at
// every trial point (data outside a fixed support) or mark a degenerate trial point; a finite
// amount keeps the first case's sums comparable.
inline constexpr double LostValueCost = 1000.0;

// What one value adds to the negative log-likelihood, from its log-density (any non-finite
// logarithm marks a density that is zero, infinite or undefined). A finite log-density counts as
// it is, however small the density: a cap would put a step into the objective, and a search whose
// optimum lies beyond it would stop at the step.
inline double NegLogDensityCost(double logDensity)
{
    return std::isfinite(logDensity) ? -logDensity : LostValueCost;
}

// Sum of NegLogDensityCost over the sample, each value weighted by its share of the total
// weight in weighted samples; 0 for an unknown weighting. Throws neError for a weighted sample
// without a positive total weight. logDensity(x) gives ln f(x); families pass a lambda holding
// the constants of the current parameters, so the loop runs without a call per value.
template <class LogDensity>
double SumNegLogDensity(const TData& sample, const LogDensity& logDensity)
{
    const std::size_t n = sample.Values.size();
    double sum = 0.0;
    switch (sample.Weighting) {
    case wtPlain:
        for (std::size_t i = 0; i < n; ++i)
            sum += NegLogDensityCost(logDensity(sample.Values[i]));
        return sum;
    case wtWeighted: {
        const double total = sample.TotalWeight;
        if (sample.Weights.size() != n || !(total > 0.0))
            throw neError;
        for (std::size_t i = 0; i < n; ++i)
            sum += sample.Weights[i] / total * NegLogDensityCost(logDensity(sample.Values[i]));
        return sum;
    }
    default:
        return 0.0;
    }
}
