// Kolmogorov-Smirnov distribution, test critical values, Sturges class count and plotting position.
#pragma once

#include "numerics/NumError.h"

// P(D_n < d) for a sample of size n; throws neError for n < 1 or a NaN d.
double KolmogorovCdf(int n, double d);
// P(D_n >= d) = 1 - KolmogorovCdf(n, d), computed directly in the upper tail so that small
// p-values keep their relative precision.
double KolmogorovPValue(int n, double d);
// Two-sided critical value of D_n at significance alpha, which must be exactly 0.01, 0.02,
// 0.05, 0.1 or 0.2; 0 for any other alpha and for n < 1.
double KSCriticalValue(int n, double alpha);
// Critical value of the Anderson-Darling statistic A^2 at significance alpha (n is not used);
// throws neError for alpha <= 0.
double ADCriticalValue(int n, double alpha);
// Sturges' number of classes for n points; throws neError for n < 1.
int SturgesClassCount(int n);
// (i + 1) / n, the empirical cumulative probability of the sorted point at zero-based
// position i; throws neError for n = 0.
double EmpiricalCdf(double i, double n);
