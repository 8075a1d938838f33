// Sample transforms and checked ratios shared by the gamma-related and positive families.
#pragma once

#include <cmath>

#include "distributions/Data.h"
#include "numerics/NumError.h"

// The statistics of a copy of the sample whose every value went through transform; the copy is
// sorted before its statistics are computed.
template <class TTransform>
TData TransformedSample(const TData& sample, TTransform transform)
{
    TData copy(sample);
    for (double& x : copy.Values)
        x = transform(x);
    copy.Sort();
    copy.CalcStats();
    return copy;
}

// Quotient that fails instead of giving an infinity or NaN.
inline double CheckedRatio(double numerator, double denominator)
{
    return FiniteOrFail(numerator / denominator);
}
