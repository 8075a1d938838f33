// Kernels of the inverse Gaussian and Rice families: density, distribution function, survival,
// quantile, random variate and parameter checks.
#pragma once

// y = x - gamma; y = 0 gives 0 and y < 0 throws neError. Densities (of both families) throw
// neError where they fall below the smallest normal double, like the guarded exponential.
double PdfInvGaussian(double x, double lambda, double mu, double gamma);
// ln PdfInvGaussian, also where the density falls below the doubles; fails as PdfInvGaussian does.
double LnPdfInvGaussian(double x, double lambda, double mu, double gamma);
double CdfInvGaussian(double x, double lambda, double mu, double gamma);
double SurvInvGaussian(double x, double lambda, double mu, double gamma);
// Newton iteration on the logarithm of x, kept inside a bracket of the root; throws neError
// when it does not settle.
double InvInvGaussian(double p, double lambda, double mu, double gamma);

// x below 0 lies outside the support; the survival function is 0 where it falls below the
// smallest normal double.
double PdfRice(double x, double nu, double sigma);
double CdfRice(double x, double nu, double sigma);
double SurvRice(double x, double nu, double sigma);
// Bracketing and bisection.
double InvRice(double p, double nu, double sigma);
double RandRice(double nu, double sigma);

bool CheckParamsInvGaussian(double lambda, double mu);
bool CheckParamsRice(double nu, double sigma);
