// The standardized quantile of the shape-k families (generalized extreme value and logistic),
// formed from logarithms so that small shapes keep their digits where 1 + k z would round.
#pragma once

#include <cfloat>
#include <cmath>

#include "numerics/NumError.h"

// (w^(-k) - 1)/k for k != 0 and w > 0: the standardized quantile of both families. Where k ln w
// lies below the normal range (a subnormal shape) it has lost the digits that the quotient would
// show, and the quotient is -ln w to the last digit.
inline double ShapeQuantile(double k, double w)
{
    const double lnW = std::log(w);
    const double power = -k * lnW;
    if (std::fabs(power) < DBL_MIN)
        return -lnW;
    return FiniteOrFail(std::expm1(power) / k);
}
