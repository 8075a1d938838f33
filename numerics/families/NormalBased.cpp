#include "numerics/families/NormalBased.h"

#include "numerics/MersenneTwister.h"
#include "numerics/Normal.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/StatCodes.h"
#include "numerics/families/ExpWeibull.h"
#include "numerics/families/Symmetric.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double NormalKurtosis = 3.0;

constexpr double Pi = std::numbers::pi;
constexpr double HalfPi = Pi / 2.0;
constexpr double TwoOverPi = 2.0 / Pi;

// The Levy distribution is the stable law of index 1/2 and skewness 1.
constexpr double LevyIndex = 0.5;
constexpr double LevySkewness = 1.0;

bool IsPositive(double x)
{
    return std::isfinite(x) && x > 0.0;
}

// 1/(1 + exp(-t)) without overflow: for t < 0 the exponential can only underflow, which is
// the right limit.
double Logistic(double t)
{
    if (t >= 0.0)
        return 1.0 / (1.0 + std::exp(-t));
    const double e = std::exp(t);
    return e / (1.0 + e);
}

}  // namespace

double InvErrFunc(double p, double h)
{
    return InvStdNormal(p) / (std::sqrt(2.0) * h);
}

double InvLevy(double p, double sigma, double gamma)
{
    // The normal quantile of 1 - p/2 is minus that of p/2, and only its square counts; p/2
    // keeps the digits of a small p that 1 - p/2 would round away.
    const double z = InvStdNormal(p / 2.0);
    if (z == 0.0)
        throw neError;  // p = 1: the quantile is infinite
    return sigma / (z * z) + gamma;
}

double CalcStatNormal(int code, double sigma, double mu)
{
    switch (code) {
    case scMean:
    case scMode:
        return mu;
    case scVar:
        return sigma * sigma;
    case scSkew:
        return 0.0;
    case scKurt:
        return NormalKurtosis;
    default:
        throw neNotAvailable;
    }
}

double RandNormal(double sigma, double mu)
{
    double u2 = 0.0;
    double s = 0.0;
    do {
        const double u1 = 2.0 * RandomUniform() - 1.0;
        u2 = 2.0 * RandomUniform() - 1.0;
        s = u1 * u1 + u2 * u2;
    } while (s > 1.0 || s == 0.0);
    return mu + sigma * u2 * SafeSqrt(-2.0 * SafeLn(s) / s);
}

double RandLognormal(double sigma, double mu, double gamma)
{
    return SafeExp(sigma * RandNormal(1.0, 0.0) + mu) + gamma;
}

double RandFatigueLife(double alpha, double beta, double gamma)
{
    const double d = alpha * RandNormal(1.0, 0.0);
    // (d + sqrt(d^2 + 4))/2, written for negative d as 2/(sqrt(d^2 + 4) - d) so that the two
    // terms never cancel.
    const double root = std::hypot(d, 2.0);
    const double half = d >= 0.0 ? (d + root) / 2.0 : 2.0 / (root - d);
    return beta * half * half + gamma;
}

double RandJohnsonSB(double gamma, double delta, double lambda, double xi)
{
    return xi + lambda * Logistic((RandNormal(1.0, 0.0) - gamma) / delta);
}

double RandJohnsonSU(double gamma, double delta, double lambda, double xi)
{
    // (e - 1/e)/2 with e = exp(t) is sinh(t), which keeps its digits for small t.
    return xi + lambda * SafeSinh((RandNormal(1.0, 0.0) - gamma) / delta);
}

double RandLevy(double sigma, double mu)
{
    return RandStable(LevyIndex, LevySkewness, sigma, mu);
}

double RandStable(double alpha, double beta, double sigma, double mu)
{
    if (alpha == 1.0 && beta == 0.0)
        return RandCauchy(sigma, mu);
    if (alpha == 2.0)
        return RandNormal(sigma * std::sqrt(2.0), mu);
    const double u = RandomUniform();
    double w = RandExp(1.0, 0.0);
    while (w == 0.0)
        w = RandExp(1.0, 0.0);
    const double v = (u - 0.5) * Pi;
    if (alpha != 1.0) {
        const double t = beta * SafeTan(alpha * HalfPi);
        const double b = SafeArcTan(t) / alpha;
        const double s = SafePow(1.0 + t * t, 1.0 / (2.0 * alpha));
        const double x = s * std::sin(alpha * (v + b)) / SafePow(std::cos(v), 1.0 / alpha) *
                         SafePow(std::cos(v - alpha * (v + b)) / w, (1.0 - alpha) / alpha);
        return mu + sigma * x;
    }
    const double shifted = HalfPi + beta * v;
    const double x =
        TwoOverPi * (shifted * SafeTan(v) - beta * SafeLn(HalfPi * w * std::cos(v) / shifted));
    return mu + sigma * x + TwoOverPi * beta * sigma * SafeLn(sigma);
}

bool CheckParamsNormal(double sigma)
{
    return IsPositive(sigma);
}

bool CheckParamsLognormal(double sigma)
{
    return IsPositive(sigma);
}

bool CheckParamsErrFunc(double h)
{
    return IsPositive(h);
}

bool CheckParamsLevy(double sigma)
{
    return IsPositive(sigma);
}

bool CheckParamsFatigueLife(double alpha, double beta)
{
    return IsPositive(alpha) && IsPositive(beta);
}

bool CheckParamsJohnsonSB(double gamma, double delta, double lambda)
{
    return std::isfinite(gamma) && IsPositive(delta) && IsPositive(lambda);
}

bool CheckParamsJohnsonSU(double gamma, double delta, double lambda)
{
    return std::isfinite(gamma) && IsPositive(delta) && IsPositive(lambda);
}
