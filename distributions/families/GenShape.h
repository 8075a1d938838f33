// Powers of the shape-k families (generalized extreme value and logistic) formed from
// logarithms, so that small shapes keep their digits where 1 + k z would round.
#pragma once

#include <cmath>

#include "numerics/NumError.h"

// (1 + k z)^(-1/k) for k != 0 and 1 + k z > 0; throws neError when it overflows.
// ln of ShapeReducedPower, defined also where the power itself leaves the doubles.
inline double ShapeReducedLogPower(double k, double z)
{
    const double value = -std::log1p(k * z) / k;
    if (std::isnan(value))
        throw neError;
    return value;
}

inline double ShapeReducedPower(double k, double z)
{
    return FiniteOrFail(std::exp(-std::log1p(k * z) / k));
}

// (w^(-k) - 1)/k for k != 0 and w > 0: the standardized quantile of both families.
inline double ShapeQuantile(double k, double w)
{
    return FiniteOrFail(std::expm1(-k * std::log(w)) / k);
}
