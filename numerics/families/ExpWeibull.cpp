#include "numerics/families/ExpWeibull.h"

#include "numerics/MersenneTwister.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/MomentStats.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double ExpSkewness = 2.0;
constexpr double ExpKurtosis = 9.0;

// Cumulative hazard beyond the break: rate lambda1 up to tau, lambda2 from there on. Written as a
// sum of two positive terms rather than lambda2 x + tau (lambda1 - lambda2).
double PhasedBiExpExponent(double x, double tau, double lambda1, double lambda2)
{
    return lambda1 * tau + lambda2 * (x - tau);
}

// The exponential distribution function, inlined where the phased family calls it for every
// sample value.
[[gnu::always_inline]] inline double ExpCdf(double x, double lambda)
{
    return FiniteOrFail(-std::expm1(-lambda * x));
}

}  // namespace

double CdfExp(double x, double lambda)
{
    return ExpCdf(x, lambda);
}

double SurvExp(double x, double lambda)
{
    return FiniteOrFail(std::exp(-lambda * x));
}

// Where the exponential leaves the normal range, the density is formed from its logarithm: a
// subnormal factor times the rate would be rounded twice, and the product could come back into the
// normal range without the digits of that factor.
double PdfExp(double x, double lambda)
{
    const double survival = std::exp(-lambda * x);
    if (survival >= DBL_MIN || std::isnan(survival))
        return FiniteOrFail(lambda * survival);
    return DensityExp(std::log(lambda) - lambda * x);
}

double InvExp(double p, double lambda, double gamma)
{
    if (p == 0.0)
        return gamma;
    if (p == 1.0)
        throw nePlusInf;
    return FiniteOrFail(gamma - LnComplement(p) / lambda);
}

double CalcStatExp(int code, double lambda, double gamma)
{
    switch (code) {
    case scMin:
    case scMode:
        return gamma;
    case scMax:
        throw nePlusInf;
    case scMean:
        return FiniteStat(gamma + 1.0 / lambda);
    case scVar:
        return FiniteStat(1.0 / (lambda * lambda));
    case scSkew:
        return ExpSkewness;
    case scKurt:
        return ExpKurtosis;
    default:
        throw neNotAvailable;
    }
}

double RandExp(double lambda, double gamma)
{
    return InvExp(RandomUniform(), lambda, gamma);
}

bool CheckParamsExp(double lambda)
{
    return IsPositive(lambda);
}

double CdfPhasedBiExp(double x, double tau, double lambda1, double lambda2)
{
    if (x <= tau)
        return ExpCdf(x, lambda1);
    return FiniteOrFail(-std::expm1(-PhasedBiExpExponent(x, tau, lambda1, lambda2)));
}

double SurvPhasedBiExp(double x, double tau, double lambda1, double lambda2)
{
    if (x <= tau)
        return SurvExp(x, lambda1);
    return FiniteOrFail(std::exp(-PhasedBiExpExponent(x, tau, lambda1, lambda2)));
}

double PdfPhasedBiExp(double x, double tau, double lambda1, double lambda2)
{
    if (x <= tau)
        return PdfExp(x, lambda1);
    const double exponent = PhasedBiExpExponent(x, tau, lambda1, lambda2);
    const double survival = std::exp(-exponent);
    if (survival >= DBL_MIN || std::isnan(survival))
        return FiniteOrFail(lambda2 * survival);
    return DensityExp(std::log(lambda2) - exponent);
}

bool CheckParamsPhasedBiExp(double lambda1, double gamma1, double lambda2, double gamma2)
{
    return IsPositive(lambda1) && IsPositive(lambda2) && std::isfinite(gamma1) && std::isfinite(gamma2) && gamma2 > gamma1;
}

double CdfWeibull(double x, double alpha, double beta)
{
    return FiniteOrFail(-std::expm1(-PowOfRatio(x, beta, alpha)));
}

double SurvWeibull(double x, double alpha, double beta)
{
    return FiniteOrFail(std::exp(-PowOfRatio(x, beta, alpha)));
}

double PdfWeibull(double x, double alpha, double beta)
{
    const double cumulativeHazard = PowOfRatio(x, beta, alpha);
    const double survival = std::exp(-cumulativeHazard);
    const double power = PowOfRatio(x, beta, alpha - 1.0);
    // Each factor of the product must be a normal number: a subnormal power next to the location
    // (alpha > 1) has lost digits that a small scale would multiply into a normal density.
    if ((survival >= DBL_MIN && !(power < DBL_MIN)) || std::isnan(survival)) {
        // At a subnormal scale alpha/beta overflows where the density is a number; at x = 0 the
        // power of 0 is infinite for a shape below 1, and that has none.
        const double density = power * survival * (alpha / beta);
        if (density >= DBL_MIN && density <= DBL_MAX)
            return density;
        if (std::isinf(power) || std::isnan(density))
            throw neError;
    }
    // Far in the upper tail the power may overflow where the density is simply 0; at 0 itself the
    // power of a shape above 1 is 0 (a smaller one has failed above).
    if (std::isinf(cumulativeHazard) || x == 0.0)
        return 0.0;
    const double lnPower = alpha == 1.0 ? 0.0 : (alpha - 1.0) * LnRatio(x, beta);
    return DensityExp(LnQuotient(alpha, beta) + lnPower - cumulativeHazard);
}

double HazWeibull(double x, double alpha, double beta)
{
    return FiniteOrFail(PowOfRatio(x, beta, alpha - 1.0) * (alpha / beta));
}

double CumHazWeibull(double x, double alpha, double beta)
{
    return FiniteOrFail(PowOfRatio(x, beta, alpha));
}

double InvWeibull(double p, double alpha, double beta, double gamma)
{
    return FiniteOrFail(ScaledPower(beta, -LnComplement(p), 1.0 / alpha) + gamma);
}

double CalcStatWeibull(int code, double alpha, double beta, double gamma)
{
    const int order = MomentOrder(code);
    if (order == 0 && code != scMode)
        throw neNotAvailable;
    if (alpha == 0.0)
        throw neUndefined;
    if (code == scMode) {
        if (alpha > 0.0 && alpha <= 1.0)
            return gamma;
        return FiniteStat(gamma + beta * std::pow(1.0 - 1.0 / alpha, 1.0 / alpha));
    }
    // With a negative shape (the Frechet family) the moment of order n exists only below -n.
    if (alpha < 0.0 && !(alpha < -order))
        throw neUndefined;
    // E[Y^n] = Gamma(1 + n/alpha).
    return StatFromGammaFactors(code, {{1.0, 1.0 / alpha, 1}}, beta, gamma);
}

bool CheckParamsWeibull(double alpha, double beta)
{
    return IsPositive(alpha) && IsPositive(beta);
}

double CdfPhasedBiWeib(double x, double tau, double alpha1, double beta1, double alpha2, double beta2)
{
    return x <= tau ? CdfWeibull(x, alpha1, beta1) : CdfWeibull(x, alpha2, beta2);
}

double SurvPhasedBiWeib(double x, double tau, double alpha1, double beta1, double alpha2, double beta2)
{
    return x <= tau ? SurvWeibull(x, alpha1, beta1) : SurvWeibull(x, alpha2, beta2);
}

double LnPdfWeibull(double x, double alpha, double beta)
{
    const double lnPower = alpha == 1.0 ? 0.0 : (alpha - 1.0) * (std::log(x) - std::log(beta));
    return LnQuotient(alpha, beta) + lnPower - PowOfRatio(x, beta, alpha);
}

double PdfPhasedBiWeib(double x, double tau, double alpha1, double beta1, double alpha2, double beta2)
{
    return x <= tau ? PdfWeibull(x, alpha1, beta1) : PdfWeibull(x, alpha2, beta2);
}

bool CheckParamsPhasedBiWeib(double alpha1, double beta1, double gamma1, double alpha2, double beta2,
                             double gamma2)
{
    return IsPositive(alpha1) && IsPositive(beta1) && IsPositive(alpha2) && std::isfinite(beta2) && std::isfinite(gamma1) &&
           std::isfinite(gamma2) && gamma2 > gamma1;
}
