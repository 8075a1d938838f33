/*
 * Implements the guarded elementary functions: each rejects a NaN argument, throws neError at the
 * constant limits of SafeMath.h or on a non-finite result, and otherwise returns the library
 * value. The density variants let underflow through, and SafePow sends integral exponents to
 * IntPower and the rest through the inlined ln and exp guards.
 */
#include "numerics/SafeMath.h"

#include <cfloat>
#include <cmath>

namespace {

// The bodies of SafeLn and SafeExp, inlined into SafePow, which the break searches call for every
// candidate.
[[gnu::always_inline]] inline double GuardedLn(double x)
{
    RequireNumber(x);
    if (x <= 0.0 || std::isinf(x))
        throw neError;
    return std::log(x);
}

[[gnu::always_inline]] inline double GuardedExp(double x)
{
    RequireNumber(x);
    // Both ends fail: unlike DensityExp, a result near or below the underflow limit is an error,
    // not a small number.
    if (x >= ExpOverflowLimit || x <= ExpUnderflowLimit)
        throw neError;
    return std::exp(x);
}

}  // namespace

double SafeLn(double x)
{
    return GuardedLn(x);
}

double SafeLog2(double x)
{
    return SafeLn(x) / SafeLn(2.0);
}

double SafeSqrt(double x)
{
    RequireNumber(x);
    if (x < 0.0 || std::isinf(x))
        throw neError;
    return std::sqrt(x);
}

double SafeExp(double x)
{
    return GuardedExp(x);
}

double DensityExp(double x)
{
    RequireNumber(x);
    if (x >= ExpOverflowLimit)
        throw neError;
    return std::exp(x);
}

double DensityExpScaled(double x, double factor, double scale)
{
    RequireNumber(x);
    // The kernel times its factor must itself stay a normal number before the scale divides it.
    if (x > ExpUnderflowLimit && x < ExpOverflowLimit) {
        // Example: x = -750 skips this branch; the form below adds ln factor - ln scale, so with
        // InvSqrt2Pi and a scale of 1e-20 the exponent becomes about -704.9, a normal density.
        const double scaled = std::exp(x) * factor;
        if (scaled >= DBL_MIN && scaled <= DBL_MAX)
            return FiniteOrFail(scaled / scale);
    }
    return DensityExp(x + std::log(factor) - std::log(scale));
}

double SafeTan(double x)
{
    RequireNumber(x);
    if (std::fabs(x) >= TrigPrecisionLimit)
        throw neError;
    return std::tan(x);
}

double SafeArcTan(double x)
{
    RequireNumber(x);
    return std::atan(x);
}

double SafeArcCos(double x)
{
    RequireNumber(x);
    if (std::fabs(x) > 1.0)
        throw neError;
    return std::acos(x);
}

double SafeCsc(double x)
{
    RequireNumber(x);
    if (std::fabs(x) >= TrigPrecisionLimit)
        throw neError;
    const double s = std::sin(x);
    if (s == 0.0)
        throw neError;
    return FiniteOrFail(1.0 / s);
}

double SafeSinh(double x)
{
    RequireNumber(x);
    if (std::fabs(x) >= HyperbolicOverflowLimit)
        throw neError;
    return std::sinh(x);
}

double SafeCosh(double x)
{
    RequireNumber(x);
    if (std::fabs(x) >= HyperbolicOverflowLimit)
        throw neError;
    return std::cosh(x);
}

double SafeSech(double x)
{
    return 1.0 / SafeCosh(x);
}

double IntPower(double x, int n)
{
    // Widen before negating: -INT_MIN does not fit an int.
    long long m = n < 0 ? -static_cast<long long>(n) : n;
    double product = 1.0;
    while (m > 0) {
        // Example n = 5: product takes x, m becomes 4, two squarings make x its fourth power, and
        // the last multiply gives x^5.
        while (m % 2 == 0) {
            x *= x;
            m /= 2;
        }
        m -= 1;
        product *= x;
    }
    // A negative n whose power underflows to 0 fails rather than dividing by zero; n = 0 reaches
    // the reciprocal of 1.
    if (n > 0)
        return FiniteOrFail(product);
    if (product == 0.0)
        throw neError;
    return FiniteOrFail(1.0 / product);
}

double SafePow(double x, double y)
{
    RequireNumber(x);
    RequireNumber(y);
    constexpr double MaxIntExponent = 2147483647.0;
    if (y == 0.0)
        return 1.0;
    if (x == 0.0 && y > 0.0)
        return 0.0;
    // This is the only way a negative base gets a result; a zero base with negative y skips both
    // branches and reaches the throw.
    if (y > 0.0 && std::floor(y) == y && y <= MaxIntExponent)
        return IntPower(x, static_cast<int>(y));
    if (x > 0.0)
        return GuardedExp(y * GuardedLn(x));
    throw neError;
}

double Sign(double x)
{
    if (x > 0.0)
        return 1.0;
    if (x < 0.0)
        return -1.0;
    return 0.0;
}

double RoundHalfUp(double x)
{
    const double f = std::floor(x);
    return x - f >= 0.5 ? f + 1.0 : f;
}

double Ceil(double x)
{
    return std::ceil(x);
}

double Floor(double x)
{
    return std::floor(x);
}
