// Kernels of the exponential, phased bi-exponential, Weibull and phased bi-Weibull families:
// density, distribution, survival, hazard, quantile, statistics, variates and parameter checks.
#pragma once

// Exponential with rate lambda, x measured from the location.
double CdfExp(double x, double lambda);
double SurvExp(double x, double lambda);
double PdfExp(double x, double lambda);
// p = 0 gives gamma; p = 1 throws nePlusInf.
double InvExp(double p, double lambda, double gamma);
double CalcStatExp(int code, double lambda, double gamma);
double RandExp(double lambda, double gamma);
bool CheckParamsExp(double lambda);

// Rate lambda1 up to the break tau, lambda2 beyond it; x and tau measured from the location.
double CdfPhasedBiExp(double x, double tau, double lambda1, double lambda2);
double SurvPhasedBiExp(double x, double tau, double lambda1, double lambda2);
double PdfPhasedBiExp(double x, double tau, double lambda1, double lambda2);
bool CheckParamsPhasedBiExp(double lambda1, double gamma1, double lambda2, double gamma2);

// Weibull with shape alpha and scale beta, x measured from the location.
double CdfWeibull(double x, double alpha, double beta);
double SurvWeibull(double x, double alpha, double beta);
// At x = 0 a shape below 1 throws neError.
double PdfWeibull(double x, double alpha, double beta);
// ln PdfWeibull for x > 0, also where the density falls below the doubles.
double LnPdfWeibull(double x, double alpha, double beta);
double HazWeibull(double x, double alpha, double beta);
double CumHazWeibull(double x, double alpha, double beta);
double InvWeibull(double p, double alpha, double beta, double gamma);
// A negative shape gives the moments of the Frechet family with shape -alpha.
double CalcStatWeibull(int code, double alpha, double beta, double gamma);
bool CheckParamsWeibull(double alpha, double beta);

// Weibull (alpha1, beta1) up to the break tau, Weibull (alpha2, beta2) beyond it; both phases
// and tau measured from the location.
double CdfPhasedBiWeib(double x, double tau, double alpha1, double beta1, double alpha2, double beta2);
double SurvPhasedBiWeib(double x, double tau, double alpha1, double beta1, double alpha2, double beta2);
double PdfPhasedBiWeib(double x, double tau, double alpha1, double beta1, double alpha2, double beta2);
// beta2 is derived from the others when the parameters are set, so only its being a number is
// checked.
bool CheckParamsPhasedBiWeib(double alpha1, double beta1, double gamma1, double alpha2, double beta2,
                             double gamma2);
