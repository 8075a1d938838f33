// Penalty terms and sample transforms shared by the gamma-related and positive families.
#pragma once

#include <cmath>

#include "distributions/Data.h"
#include "numerics/NumError.h"

// Keeps a positive parameter of a search away from 0 and below.
inline double TooSmallTerm(double value)
{
    return value < NumEps ? value * value + 1.0 : 0.0;
}

// Pulls a free location back up to the sample minimum when it has passed it.
inline double BelowLocationTerm(const TData& sample, double location)
{
    const double below = location - sample.Min();
    return below > 0.0 ? below * below : 0.0;
}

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
    const double q = numerator / denominator;
    if (!std::isfinite(q))
        throw neError;
    return q;
}
