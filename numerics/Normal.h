// The standard normal distribution function and quantile, and the normal density.
#pragma once

#include "numerics/NumError.h"

// Phi(z) to double precision over the whole line, relative accuracy in both tails; throws
// neError for a NaN argument.
double CdfStdNormal(double z);
// Density of the normal distribution N(mu, sigma^2) at x, subnormal or 0 where it falls that low;
// throws neError for sigma <= 0 or an x that is not finite.
double PdfNormal(double x, double sigma, double mu);
// ln PdfNormal, also where the density falls below the doubles; throws neError as PdfNormal does
// for sigma <= 0 or an x that is not finite.
double LnPdfNormal(double x, double sigma, double mu);
// ln sqrt(2 pi): ln of the normal density at u standard deviations is -u^2/2 - LnSqrt2Pi - ln sigma.
constexpr double LnSqrt2Pi = 0.91893853320467274178;
// Phi^-1(p); throws neError for p outside (0, 1).
double InvStdNormal(double p);
