#include "numerics/families/Symmetric.h"

#include "numerics/MersenneTwister.h"
#include "numerics/SafeMath.h"
#include "numerics/families/KernelGuards.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Beyond these quarters a tangent close to its pole, or a logarithm close to 0, is formed from
// the distance to the nearer end, or to the centre, so that its argument keeps its digits.
constexpr double LowerQuarter = 0.25;
constexpr double UpperQuarter = 0.75;

}  // namespace

double InvCauchy(double p, double sigma, double mu)
{
    double t;
    if (p > 0.0 && p < LowerQuarter)
        t = -1.0 / std::tan(Pi * p);
    else if (p > UpperQuarter && p < 1.0)
        t = 1.0 / std::tan(Pi * (1.0 - p));
    else
        t = std::tan(Pi * (p - 0.5));
    return FiniteOrFail(sigma * t + mu);
}

double RandCauchy(double sigma, double mu)
{
    return InvCauchy(RandomUniform(), sigma, mu);
}

bool CheckParamsCauchy(double sigma)
{
    return IsPositive(sigma);
}

double InvLaplace(double p, double lambda, double mu)
{
    if (p > 0.5) {
        // ln(2(1 - p)); 1 - 2p is exact from the quarter on.
        const double lnTail = p <= UpperQuarter ? std::log1p(1.0 - 2.0 * p) : SafeLn(2.0 * (1.0 - p));
        return FiniteOrFail(mu - lnTail / lambda);
    }
    const double lnTail = p >= LowerQuarter ? std::log1p(2.0 * p - 1.0) : SafeLn(2.0 * p);
    return FiniteOrFail(mu + lnTail / lambda);
}

bool CheckParamsLaplace(double lambda)
{
    return IsPositive(lambda);
}

double InvHypersecant(double p, double sigma, double mu)
{
    // ln tan(pi p/2); about the centre as 2 artanh tan(pi (p - 1/2)/2), towards the upper end
    // as minus the logarithm of the tangent of the distance to it.
    double lnTan;
    if (p < LowerQuarter)
        lnTan = SafeLn(std::tan(0.5 * Pi * p));
    else if (p > UpperQuarter)
        lnTan = -SafeLn(std::tan(0.5 * Pi * (1.0 - p)));
    else
        lnTan = 2.0 * std::atanh(std::tan(0.5 * Pi * (p - 0.5)));
    return FiniteOrFail(2.0 * sigma / Pi * lnTan + mu);
}

bool CheckParamsHypersecant(double sigma)
{
    return IsPositive(sigma);
}

double InvUniform(double p, double a, double b)
{
    return FiniteOrFail(a + (b - a) * p);
}

bool CheckParamsUniform(double a, double b)
{
    return IsInterval(a, b);
}

double InvTriangular(double p, double m, double a, double b)
{
    // Each branch gives its distance c s from its own end; measured from the far end instead,
    // c - c s = ((far side) + (near side) q) / (1 + s) is a sum of positive terms, so a quantile
    // close to the far end (a mode at that end, p or 1 - p small) keeps its digits. The sides enter
    // s as shares of c: c times a side leaves the doubles at wide or narrow scales.
    const double c = b - a;
    const double lowerShare = (m - a) / c;
    if (lowerShare >= p) {
        const double s = SafeSqrt(lowerShare * p);
        if (s <= 0.5)
            return FiniteOrFail(a + c * s);
        return FiniteOrFail(b - ((b - m) + (m - a) * (1.0 - p)) / (1.0 + s));
    }
    const double s = SafeSqrt((1.0 - p) * ((b - m) / c));
    if (s <= 0.5)
        return FiniteOrFail(b - c * s);
    return FiniteOrFail(a + ((m - a) + (b - m) * p) / (1.0 + s));
}

bool CheckParamsTriangular(double m, double a, double b)
{
    return std::isfinite(m) && IsInterval(a, b) && a <= m && m <= b;
}
