// Where a sample lies in the (beta1, beta2) plane of squared skewness and kurtosis, as the two
// Johnson moment fits need it: the SB family covers the region below the lognormal line, the SU
// family the region above it.
#pragma once

#include "distributions/Data.h"

struct TJohnsonSampleShape {
    double Mean;
    double Stdev;
    // Signed skewness sqrt(b1), its square beta1 and the plain kurtosis beta2.
    double RootB1;
    double B1;
    double B2;
    // exp(sigma²) of the lognormal with the sample's skewness, and that lognormal's kurtosis.
    double W;
    double LognormalB2;
    // Neither in the impossible region (nor on its edge) nor at the normal point.
    bool Possible;
};

// Distance from the lognormal line that a sample must keep to count as lying on either side.
constexpr double JohnsonRegionMargin = 1e-4;

TJohnsonSampleShape JohnsonSampleShape(const TData& sample);
bool IsJohnsonSBShape(const TJohnsonSampleShape& shape);
bool IsJohnsonSUShape(const TJohnsonSampleShape& shape);
