// Result guards and accurate building blocks shared by the family kernels.
#pragma once

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"

#include <cfloat>
#include <cmath>

// ln(1 - p) without the cancellation of forming 1 - p first; fails like the guarded logarithm
// where 1 - p is not positive.
inline double LnComplement(double p)
{
    if (!(p < 1.0))
        throw neError;
    return std::log1p(-p);
}

// ln(x/y) for positive x and y. Close to y the quotient would round before the logarithm and
// take the relative digits of a small result with it; there x - y is exact and log1p keeps them.
// The difference of logarithms serves where the quotient leaves the normal range.
inline double LnRatio(double x, double y)
{
    if (x >= 0.5 * y && x <= 2.0 * y)
        return std::log1p((x - y) / y);
    const double ratio = x / y;
    if (std::isnormal(ratio))
        return SafeLn(ratio);
    return SafeLn(x) - SafeLn(y);
}

// ln(x/y) for positive x and y: the logarithm of the rounded quotient where that is a normal number,
// the difference of the logarithms where the quotient leaves the normal range (a subnormal or 0 by
// underflow, which has lost digits, or an overflow).
inline double LnQuotient(double x, double y)
{
    const double ratio = x / y;
    return std::isnormal(ratio) ? std::log(ratio) : std::log(x) - std::log(y);
}

// (x/y)^a. The quotient is rounded before the power, and the power multiplies its relative
// error by a; the exact remainder of the division puts that error back. A quotient that is
// subnormal, or 0 by underflow, has lost digits that no first-order correction restores: the
// difference of logarithms serves there. The library power is used as it is (no failure of its own): callers guard the values
// they return.
inline double PowOfRatio(double x, double y, double a)
{
    const double q = x / y;
    if (x > 0.0 && y > 0.0 && q < DBL_MIN)
        return std::exp(a * (std::log(x) - std::log(y)));
    const double power = std::pow(q, a);
    const double remainder = std::fma(-q, y, x);
    if (remainder == 0.0 || power == 0.0 || !std::isfinite(power))
        return power;
    return power + power * (a * (remainder / x));
}

// scale e^y for a scale of either sign: where e^y alone leaves the normal range (a quantile far in
// a tail) while a scale at the other end of the doubles brings the product back, the logarithms
// join. The result may overflow or underflow: callers guard the values they return.
inline double ScaledExp(double scale, double y)
{
    const double power = std::exp(y);
    if (power >= DBL_MIN && power <= DBL_MAX)
        return scale * power;
    return std::copysign(std::exp(std::log(std::fabs(scale)) + y), scale);
}

// scale t^e for t >= 0, in the same way.
inline double ScaledPower(double scale, double t, double e)
{
    const double power = std::pow(t, e);
    if (power >= DBL_MIN && power <= DBL_MAX)
        return scale * power;
    return std::copysign(std::exp(std::log(std::fabs(scale)) + e * std::log(t)), scale);
}

// Parameter checks: a value that is not a finite number is never valid.
inline bool IsPositive(double value)
{
    return value > 0.0 && value < INFINITY;
}

// Finite ends with a < b.
inline bool IsInterval(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b) && a < b;
}
