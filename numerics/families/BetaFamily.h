// Kernels of the beta-based families: Beta, Pert, Pearson 6, F and Student's t.
#pragma once

#include <cstddef>

// Beta with shapes alpha1, alpha2 on the interval [a, b].
double CdfBeta(double x, double alpha1, double alpha2, double a, double b);
double SurvBeta(double x, double alpha1, double alpha2, double a, double b);
double PdfBeta(double x, double alpha1, double alpha2, double a, double b);
// ln PdfBeta, also where the density falls below the doubles; fails as PdfBeta does.
double LnPdfBeta(double x, double alpha1, double alpha2, double a, double b);
double InvBeta(double p, double alpha1, double alpha2, double a, double b);
// The beta-prime variable z = t/u >= 0 of the ratio families (F, Pearson 6, Student's t squared),
// t beta with shapes alpha1, alpha2: t = z/(1 + z) and u = 1/(1 + z) are each formed from z, so
// that neither is a difference from 1 where z is near 0 or large.
double CdfBetaOdds(double z, double alpha1, double alpha2);
double SurvBetaOdds(double z, double alpha1, double alpha2);
// Quantile of z at probability p: t/u from the beta quantile t and its complement u = 1 - t,
// whichever of the two lies below 1/2 solved for and the other formed from it, so that the ratio
// keeps its digits where t is close to 1 (a large first shape); neError for p outside [0, 1) and
// where the ratio overflows.
double InvBetaOdds(double p, double alpha1, double alpha2);
// ln of the density of z, t^(alpha1 - 1) u^(alpha2 + 1)/B(alpha1, alpha2), for 0 < z < inf (else
// neError); it holds where the density itself leaves the range of doubles.
double LnPdfBetaOdds(double z, double alpha1, double alpha2);
// Quantile of Student's t with nu degrees of freedom (nu need not be integral).
double InvStudent(double p, double nu);

double CalcStatBeta(int code, double alpha1, double alpha2, double a, double b);
// The excess kurtosis of the beta shapes, in a form that keeps its digits where the kurtosis lies
// near 3 (CalcStatBeta's scKurt answers 3 plus it).
double ExcessKurtosisBeta(double alpha1, double alpha2);

double RandF(double nu1, double nu2);
double RandStudent(double nu);
double RandBeta(double alpha1, double alpha2, double a, double b);
double RandPearson6(double alpha1, double alpha2, double beta, double gamma);

bool CheckParamsBeta(double alpha1, double alpha2, double a, double b);
// m the mode of [a, b].
bool CheckParamsPert(double m, double a, double b);
bool CheckParamsPearson6(double alpha1, double alpha2, double beta);
bool CheckParamsF(double nu1, double nu2);
bool CheckParamsStudent(double nu);

// ln of the standard beta density t^(alpha1 - 1) u^(alpha2 - 1)/B(alpha1, alpha2) at points 0 < t = 1 - u
// for fixed shapes, for sums over many points: what depends on the shapes alone is computed once.
class TLnStdBetaDensity {
public:
    // Throws neError unless both shapes are positive and finite.
    TLnStdBetaDensity(double alpha1, double alpha2);

    // lnf[i] at count points from ln t[i], ln u[i] and d[i] = t·alpha2 − u·alpha1 (the distance
    // from the centre alpha1/(alpha1 + alpha2), scaled by the shapes' sum), each as accurate as the
    // caller has it; d matters only for large shapes.
    void operator()(const double* lnT, const double* lnU, const double* d, double* lnf, std::size_t count) const;

private:
    double Alpha1;
    double Alpha2;
    bool Centred;
    // -ln B(alpha1, alpha2) for the plain form; the centred form's Stirling terms otherwise.
    double Constant = 0.0;
    // ln((alpha1 + alpha2)/alpha1) and ln((alpha1 + alpha2)/alpha2), for the centred form.
    double LnSumOver1 = 0.0;
    double LnSumOver2 = 0.0;
};
