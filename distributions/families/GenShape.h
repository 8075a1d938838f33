// The standardized quantile of the shape-k families (generalized extreme value and logistic),
// formed from logarithms so that small shapes keep their digits where 1 + k z would round.
#pragma once

#include <cmath>

#include "numerics/NumError.h"

// (w^(-k) - 1)/k for k != 0 and w > 0: the standardized quantile of both families.
inline double ShapeQuantile(double k, double w)
{
    return FiniteOrFail(std::expm1(-k * std::log(w)) / k);
}
