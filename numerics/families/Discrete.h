// Random variates and parameter checks of the discrete families: Bernoulli, Binomial, discrete
// uniform, Geometric, Poisson, negative binomial, Logarithmic and hypergeometric; the
// hypergeometric log-probability.
#pragma once

double RandBernoulli(double p);
// Counts the successes of trunc(n) trials; above 1000 trials inverts the distribution function
// with a single uniform.
double RandBinomial(double n, double p);
double RandDUniform(double a, double b);
// Failures before the first success, from 0.
double RandGeometric(double p);
// Counting of exponential waiting times up to lambda 1000, a rounded normal variate above.
double RandPoisson(double lambda);
// A Poisson variate whose mean is gamma distributed; a geometric variate for n = 1.
double RandNegBinomial(double n, double p);
double RandLogarithmic(double p);
// n draws from a population of N items of which m are successes.
double RandHypergeom(double n, double m, double N);
// Sequential selection while the shorter of the drawn and the remaining items are at most 1000;
// beyond, inversion from the mode, or a rounded normal variate for a variance beyond 1e8.
double RandHypergeomInt(long long draws, long long successes, long long failures);

// ln P(X = k) for n draws from N items of which m are tagged, at a whole k of the support: to
// within a few units of 1e-15 where the three logarithms of binomial coefficients of size N
// would cancel.
double LnHypergeomProbability(double k, double n, double m, double N);

bool CheckParamsBernoulli(double p);
bool CheckParamsBinomial(double n, double p);
bool CheckParamsDUniform(double a, double b);
bool CheckParamsGeometric(double p);
bool CheckParamsPoisson(double lambda);
bool CheckParamsNegBinomial(double n, double p);
bool CheckParamsLogarithmic(double p);
bool CheckParamsHypergeom(double n, double m, double N);
