// Kernels of the gamma-based families: Gamma, Erlang, Chi-Squared, generalized gamma, Pearson 5,
// log-gamma, log-Pearson 3, Nakagami and the error (exponential power) distribution.
#pragma once

#include <cstddef>

// Gamma with shape alpha, scale beta and location gamma; a negative scale mirrors the variable
// about the location (log-Pearson 3).
double CdfGamma(double x, double alpha, double beta, double gamma);
double SurvGamma(double x, double alpha, double beta, double gamma);
double PdfGamma(double x, double alpha, double beta, double gamma);
// ln PdfGamma, also where the density falls below the doubles.
double LnPdfGamma(double x, double alpha, double beta, double gamma);
double InvGamma(double p, double alpha, double beta, double gamma);
// The x at which the gamma variable (x - gamma)/beta has the upper tail q, found from q itself so
// that a small upper tail keeps its digits.
double InvGammaUpper(double q, double alpha, double beta, double gamma);

// D(a) = a ln a - a - ln Gamma(a) for a > 0: ln(y^a e^-y / Gamma(a)) = a (ln(1 + d) - d) + D(a)
// with d = (y - a)/a, a form whose terms stay small for large shapes.
double GammaPeakConstant(double a);

// The shape-only terms of LnGammaKernel for shape a > 0.
struct TGammaKernelTerms {
    double A;
    double LnA;
    double Peak;  // GammaPeakConstant(A)
};
TGammaKernelTerms GammaKernelTerms(double a);

// ln(w[i]^a e^-w[i] / Gamma(a)) to lnKernel[i] for i < count, for finite w[i] >= 0, with
// lnW[i] = ln w[i] given apart so that it holds where w[i] underflows; -inf for w[i] = 0 with
// lnW[i] = -inf.
void LnGammaKernel(const TGammaKernelTerms& terms, const double* w, const double* lnW, double* lnKernel,
                   std::size_t count);

double CdfChiSqr(double x, double nu, double gamma);
double SurvChiSqr(double x, double nu, double gamma);
double PdfChiSqr(double x, double nu, double gamma);
double InvChiSqr(double p, double nu);

// k the power, alpha the gamma shape.
double InvGenGamma(double p, double k, double alpha, double beta, double gamma);
// sigma is the standard deviation for every shape k.
double InvError(double p, double k, double sigma, double mu);
double InvNakagami(double p, double m, double omega);

double CalcStatGamma(int code, double alpha, double beta, double gamma);
double CalcStatGenGamma(int code, double k, double alpha, double beta, double gamma);
double CalcStatNakagami(int code, double m, double omega);
// The exponential of a gamma variable with shape alpha and scale beta.
double CalcStatLogGamma(int code, double alpha, double beta);
// The excess kurtosis of the same kernels, in forms that keep their digits where the kurtosis
// lies near 3 (code scKurt answers 3 plus these).
double ExcessKurtosisGamma(double alpha);
double ExcessKurtosisGenGamma(double k, double alpha);
double ExcessKurtosisNakagami(double m);
double ExcessKurtosisLogGamma(double alpha, double beta);
// The x range over which the log-gamma families are drawn.
void GraphRangeLogGamma(double alpha, double beta, double& lower, double& upper);

double RandGamma(double alpha, double beta, double gamma);
// ln of RandGamma(alpha, 1, 0) from the same uniforms, also where the variate itself underflows;
// the ratios and powers of gamma variates are formed from it.
double LnRandGamma(double alpha);
// Minus the logarithm of a product of n uniforms; the rejection method above 11.
double RandGammaInt(int n);
// Cauchy-proposal rejection for an integral shape a above 11.
double RandGammaLarge(double a);
// Ahrens and Dieter's rejection for a shape 0 < a < 1.
double RandGammaSmall(double a);
double RandChiSqr(double nu, double gamma);
double RandErlang(double m, double beta, double gamma);
double RandPearson5(double alpha, double beta, double gamma);
double RandLogGamma(double alpha, double beta);
double RandLogPearson3(double alpha, double beta, double gamma);
double RandGenGamma(double k, double alpha, double beta, double gamma);
double RandNakagami(double m, double omega);
double RandError(double k, double sigma, double mu);

bool CheckParamsGamma(double alpha, double beta);
bool CheckParamsErlang(double m, double beta);
bool CheckParamsChiSqr(double nu);
bool CheckParamsGenGamma(double k, double alpha, double beta);
bool CheckParamsPearson5(double alpha, double beta);
bool CheckParamsLogGamma(double alpha, double beta);
bool CheckParamsLogPearson3(double alpha, double beta);
bool CheckParamsNakagami(double m, double omega);
bool CheckParamsError(double k, double sigma);
