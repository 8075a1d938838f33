// The p-quantile of a sorted sample, plain or weighted.
#pragma once

#include "numerics/NumError.h"

// p-quantile of the n values sorted ascending. A plain sample (weights null) interpolates
// linearly at position p (n + 1) - 1, held within the sample; a weighted sample takes the
// value at which the weight below and the weight above stand in the ratio p : 1 - p, or the
// midpoint of the two values between which they balance exactly. Throws neError for n < 1 or
// a NaN p.
double SamplePercentile(const double* values, const double* weights, int n, double p);
