// Kernels of the generalized Pareto, generalized extreme value, logistic, generalized logistic,
// Gumbel and Wakeby families: density, distribution, survival, hazard, quantile, statistics
// and parameter checks.
#pragma once

#include <vector>

// Generalized Pareto with location mu, scale sigma and shape k. A negative shape ends the
// support at mu - sigma/k; within NumEps of that end the kernels answer the end's values.
// Shape 0 gives the exponential limit.
double CdfGenPareto(double x, double mu, double sigma, double k);
double SurvGenPareto(double x, double mu, double sigma, double k);
double PdfGenPareto(double x, double mu, double sigma, double k);
// ln PdfGenPareto, also where the density falls below the doubles.
double LnPdfGenPareto(double x, double mu, double sigma, double k);
double HazGenPareto(double x, double mu, double sigma, double k);
double CumHazGenPareto(double x, double mu, double sigma, double k);
// p = 1 gives the upper end for k < 0 and throws nePlusInf otherwise.
double InvGenPareto(double p, double mu, double sigma, double k);
double CalcStatGenPareto(int code, double mu, double sigma, double k);
bool CheckParamsGenPareto(double k, double sigma);

bool CheckParamsGenExtreme(double k, double sigma);

// Logistic with scale sigma and location mu.
double CdfLogistic(double x, double sigma, double mu);
double SurvLogistic(double x, double sigma, double mu);
double PdfLogistic(double x, double sigma, double mu);
// ln PdfLogistic, also where the density falls below the doubles.
double LnPdfLogistic(double x, double sigma, double mu);
double HazLogistic(double x, double sigma, double mu);
double CumHazLogistic(double x, double sigma, double mu);
double InvLogistic(double p, double sigma, double mu);
double CalcStatLogistic(int code, double sigma, double mu);
bool CheckParamsLogistic(double sigma);

bool CheckParamsGenLogistic(double k, double sigma);

// Gumbel of maxima and of minima with scale sigma and location mu.
double PdfGumbelMax(double x, double sigma, double mu);
// ln PdfGumbelMax, also where the density falls below the doubles; -infinity where e^-z overflows.
// The Gumbel of minima has the log-density LnPdfGumbelMax(-x, sigma, -mu).
double LnPdfGumbelMax(double x, double sigma, double mu);
double CdfGumbelMax(double x, double sigma, double mu);
double SurvGumbelMax(double x, double sigma, double mu);
double InvGumbelMax(double p, double sigma, double mu);
double CalcStatGumbelMax(int code, double sigma, double mu);

// The Gumbel of maxima's maximum-likelihood scale and location for values with weights (empty:
// each 1), from the scale's profile equation sigma = mean - sum w x e^(-x/sigma) / sum w e^(-x/sigma),
// whose left side less its right rises in sigma, solved by safeguarded Newton steps. False where
// the values have no spread or the weights no positive sum.
struct TGumbelFit {
    double Sigma;
    double Mu;
};
bool GumbelMaxLikelihoodFit(const std::vector<double>& values, const std::vector<double>& weights, TGumbelFit& fit);
bool CheckParamsGumbelMax(double sigma);

double InvGumbelMin(double p, double sigma, double mu);
bool CheckParamsGumbelMin(double sigma);

// Wakeby; its location is free and not passed.
bool CheckParamsWakeby(double alpha, double beta, double gamma, double delta);
