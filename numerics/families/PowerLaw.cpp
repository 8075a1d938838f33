#include "numerics/families/PowerLaw.h"

#include "numerics/SafeMath.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/MomentStats.h"

#include <cmath>

namespace {

// scale (e^y - 1)^e, also where e^y overflows but the power does not, and where the power leaves
// the normal range but the product does not; e^y - 1 keeps its digits for small y.
double ScaledPowOfExpm1(double scale, double y, double e)
{
    const double base = std::expm1(y);
    if (std::isfinite(base))
        return ScaledPower(scale, base, e);
    // e^y - 1 equals e^y to every digit there.
    return ScaledExp(scale, e * y);
}

}  // namespace

double InvPareto(double p, double alpha, double beta)
{
    if (p == 1.0)
        throw nePlusInf;
    return FiniteOrFail(ScaledExp(beta, -LnComplement(p) / alpha));
}

bool CheckParamsPareto(double alpha, double beta)
{
    return IsPositive(alpha) && IsPositive(beta);
}

double InvPareto2(double p, double alpha, double beta)
{
    if (p == 1.0)
        throw nePlusInf;
    // Where e^y - 1 overflows it is e^y to every digit.
    const double y = -LnComplement(p) / alpha;
    const double power = std::expm1(y);
    return FiniteOrFail(std::isfinite(power) ? beta * power : ScaledExp(beta, y));
}

bool CheckParamsPareto2(double alpha, double beta)
{
    return IsPositive(alpha) && IsPositive(beta);
}

double InvPowerFunc(double p, double alpha, double a, double b)
{
    return FiniteOrFail(a + ScaledPower(b - a, p, 1.0 / alpha));
}

bool CheckParamsPowerFunc(double alpha, double a, double b)
{
    return IsPositive(alpha) && IsInterval(a, b);
}

double InvKumaraswamy(double p, double alpha1, double alpha2, double a, double b)
{
    // 1 - (1 - p)^(1/alpha2), kept accurate for small p.
    const double inner = -std::expm1(std::log1p(-p) / alpha2);
    return FiniteOrFail(a + ScaledPower(b - a, inner, 1.0 / alpha1));
}

double CalcStatKumaraswamy(int code, double alpha1, double alpha2, double a, double b)
{
    const double width = b - a;
    if (code == scMode) {
        if (alpha1 > 1.0 && alpha2 > 1.0)
            return FiniteStat(a + width * std::pow((alpha1 - 1.0) / (alpha1 * alpha2 - 1.0), 1.0 / alpha1));
        if ((alpha1 < 1.0 && alpha2 >= 1.0) || (alpha1 == 1.0 && alpha2 > 1.0))
            return a;
        if ((alpha1 >= 1.0 && alpha2 < 1.0) || (alpha1 > 1.0 && alpha2 == 1.0))
            return b;
        throw neUndefined;
    }
    const int order = MomentOrder(code);
    if (order == 0)
        throw neNotAvailable;
    // E[Y^n] = alpha2 B(1 + n/alpha1, alpha2) = B(1 + n/alpha1, alpha2) / B(1, alpha2) on the standard
    // interval.
    return StatFromGammaFactors(code, {{1.0, 1.0 / alpha1, 1, alpha2}}, width, a);
}

bool CheckParamsKumaraswamy(double alpha1, double alpha2, double a, double b)
{
    return IsPositive(alpha1) && IsPositive(alpha2) && IsInterval(a, b);
}

double InvReciprocal(double p, double a, double b)
{
    // exp(ln a + (ln b - ln a) p) = a (b/a)^p; the logarithm of the quotient keeps its digits
    // when b is close to a, the difference of logarithms serves where the quotient overflows.
    const double ratio = b / a;
    const double lnSpan = std::isfinite(ratio) ? std::log(ratio) : std::log(b) - std::log(a);
    return FiniteOrFail(a * std::exp(p * lnSpan));
}

bool CheckParamsReciprocal(double a, double b)
{
    return IsPositive(a) && IsInterval(a, b);
}

double InvDagum(double p, double k, double alpha, double beta, double gamma)
{
    // (p^(-1/k) - 1)^(-1/alpha).
    return FiniteOrFail(ScaledPowOfExpm1(beta, -SafeLn(p) / k, -1.0 / alpha) + gamma);
}

double CalcStatDagum(int code, double k, double alpha, double beta, double gamma)
{
    if (code == scMode) {
        if (alpha * k > 1.0)
            return FiniteStat(gamma + beta * std::pow((alpha * k - 1.0) / (alpha + 1.0), 1.0 / alpha));
        return gamma;
    }
    const int order = MomentOrder(code);
    if (order == 0)
        throw neNotAvailable;
    if (!(alpha > order))
        throw neUndefined;
    // E[Y^n] = Gamma(k + n/alpha) Gamma(1 - n/alpha) / Gamma(k).
    return StatFromGammaFactors(code, {{1.0, -1.0 / alpha, 1}, {k, 1.0 / alpha, 1}}, beta, gamma);
}

bool CheckParamsDagum(double k, double alpha, double beta)
{
    return IsPositive(k) && IsPositive(alpha) && IsPositive(beta);
}

double InvBurr(double p, double k, double alpha, double beta, double gamma)
{
    // ((1 - p)^(-1/k) - 1)^(1/alpha).
    return FiniteOrFail(ScaledPowOfExpm1(beta, -LnComplement(p) / k, 1.0 / alpha) + gamma);
}

double CalcStatBurr(int code, double k, double alpha, double beta, double gamma)
{
    if (code == scMode) {
        if (alpha > 1.0)
            return FiniteStat(gamma + beta * std::pow((alpha - 1.0) / (alpha * k + 1.0), 1.0 / alpha));
        return gamma;
    }
    const int order = MomentOrder(code);
    if (order == 0)
        throw neNotAvailable;
    if (!(alpha * k > order))
        throw neUndefined;
    // E[Y^n] = Gamma(1 + n/alpha) Gamma(k - n/alpha) / Gamma(k).
    return StatFromGammaFactors(code, {{1.0, 1.0 / alpha, 1}, {k, -1.0 / alpha, 1}}, beta, gamma);
}

bool CheckParamsBurr(double k, double alpha, double beta)
{
    return IsPositive(k) && IsPositive(alpha) && IsPositive(beta);
}

double InvLogLogistic(double p, double alpha, double beta, double gamma)
{
    // (1/p - 1)^(-1/alpha) as (p/(1 - p))^(1/alpha): 1/p - 1 cancels for p near 1.
    return FiniteOrFail(ScaledPower(beta, p / (1.0 - p), 1.0 / alpha) + gamma);
}

bool CheckParamsLogLogistic(double alpha, double beta)
{
    return IsPositive(alpha) && IsPositive(beta);
}

double InvFrechet(double p, double alpha, double beta, double gamma)
{
    return FiniteOrFail(ScaledPower(beta, -SafeLn(p), -1.0 / alpha) + gamma);
}

bool CheckParamsFrechet(double alpha, double beta)
{
    return IsPositive(alpha) && IsPositive(beta);
}

double InvRayleigh(double p, double sigma, double gamma)
{
    return FiniteOrFail(sigma * std::sqrt(-2.0 * LnComplement(p)) + gamma);
}

bool CheckParamsRayleigh(double sigma)
{
    return IsPositive(sigma);
}
