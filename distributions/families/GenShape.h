// Forms of the shape-k families (generalized extreme value, logistic and Pareto) that keep small
// shapes' digits where 1 + k z would round.
#pragma once

#include <cfloat>
#include <cmath>

#include "numerics/NumError.h"

// Whether a product k t of a shape lies below the normal range (a subnormal shape): it has lost
// the digits that its quotient by k would show, and the family's k -> 0 form is exact to the last
// digit there.
inline bool ShapeProductSubnormal(double kt)
{
    return std::fabs(kt) < DBL_MIN;
}

// (w^(-k) - 1)/k for k != 0 and w > 0: the standardized quantile of the generalized extreme value
// and logistic, -ln w where k ln w is subnormal.
inline double ShapeQuantile(double k, double w)
{
    const double lnW = std::log(w);
    const double power = -k * lnW;
    if (ShapeProductSubnormal(power))
        return -lnW;
    return FiniteOrFail(std::expm1(power) / k);
}
