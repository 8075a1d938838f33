/*
 * Places a sample in the (beta1, beta2) plane: its moments, whether the point is possible and not
 * normal, and the lognormal kurtosis at its skewness that the two tests compare against.
 */
#include "distributions/families/JohnsonRegion.h"

#include <cmath>

#include "numerics/SafeMath.h"

TJohnsonSampleShape JohnsonSampleShape(const TData& sample)
{
    TJohnsonSampleShape shape{};
    shape.Mean = sample.GetStat(scMean);
    shape.Stdev = sample.GetStat(scStdev);
    shape.RootB1 = sample.GetStat(scSkew);
    shape.B1 = shape.RootB1 * shape.RootB1;
    shape.B2 = sample.GetStat(scKurt) + 3.0;
    // No distribution has beta2 below beta1 + 1, so that edge and the margin above it count as
    // impossible.
    const bool impossible = shape.B2 < 0.0 || shape.B2 <= shape.B1 + 1.0 + JohnsonRegionMargin;
    const bool normal =
        std::fabs(shape.RootB1) <= JohnsonRegionMargin && std::fabs(shape.B2 - 3.0) <= JohnsonRegionMargin;
    shape.Possible = !impossible && !normal;
    // exp(sigma²) of the lognormal whose skewness is sqrt(b1) solves a cubic in closed form.
    const double x = shape.B1 / 2.0 + 1.0;
    const double y = std::fabs(shape.RootB1) * SafeSqrt(shape.B1 / 4.0 + 1.0);
    const double u = std::cbrt(x + y);
    // Zero skewness gives x = 1, y = 0, u = 1 and w = 1, whose kurtosis is 1 + 2 + 3 - 3 = 3.
    const double w = u + 1.0 / u - 1.0;
    shape.W = w;
    shape.LognormalB2 = w * w * w * w + 2.0 * w * w * w + 3.0 * w * w - 3.0;
    return shape;
}

bool IsJohnsonSBShape(const TJohnsonSampleShape& shape)
{
    return shape.Possible && shape.LognormalB2 - shape.B2 > JohnsonRegionMargin;
}

bool IsJohnsonSUShape(const TJohnsonSampleShape& shape)
{
    // A distance of exactly the margin counts here but not for SB, so no sample is both.
    return shape.Possible && shape.B2 - shape.LognormalB2 >= JohnsonRegionMargin;
}
