// Statistics of a family from its raw moments, formed so that a statistic that is itself
// representable survives the cancellation and overflow of the moments it is built from; and the
// guard that turns a statistic that cannot be represented into its failure code.
#pragma once

#include <initializer_list>

#include "numerics/StatCodes.h"

// A statistic that overflows fails with nePlusInf or neMinusInf; one that cannot be computed
// (not a number) fails with neNotAvailable.
double FiniteStat(double value);

// Highest raw moment that a statistic code needs: 1 for scMean, 2 for scVar, 3 for scSkew, 4 for
// scKurt; 0 for every other code.
int MomentOrder(int code);

// One factor of the raw moments E[Y^n]: (Gamma(x0 + slope n) / Gamma(x0))^sign, or with a
// positive partner b, (B(x0 + slope n, b) / B(x0, b))^sign, the quotient of two gamma factors
// whose large logarithms cancel and are therefore not formed apart. sign is +1 or -1.
struct GammaFactor {
    double x0;
    double slope;
    int sign;
    double partner = 0.0;
};

// Mean, variance, skewness or kurtosis (not excess) of shift + scale * Y, where E[Y^n] is the
// product of the factors for every n up to MomentOrder(code) (the caller makes sure they exist).
// Central moments are finite differences of the ratios E[Y^n] / E[Y]^n, whose logarithms are
// summed in long double: for near-degenerate shapes, where those ratios approach 1, each factor
// contributes through the Taylor series of ln Gamma about x0, with coefficients
// (-1)^j zeta(j, x0)/j, so that no two nearly equal logarithms of gamma are subtracted.
double StatFromGammaFactors(int code, std::initializer_list<GammaFactor> factors, double scale, double shift);
