#include "numerics/CubicRoot.h"

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Newton steps that polish a root of the closed forms, which carry an absolute error of the
// order of the rounding of a/3 and so lose digits on a root much smaller than a.
constexpr int PolishSteps = 3;

double Polish(double x, double a, double b, double c)
{
    double residual = ((x + a) * x + b) * x + c;
    for (int i = 0; i < PolishSteps && residual != 0.0; ++i) {
        const double slope = (3.0 * x + 2.0 * a) * x + b;
        const double next = x - residual / slope;
        const double nextResidual = ((next + a) * next + b) * next + c;
        // Beside a double root the slope vanishes and a step may leave the root: keep a step
        // only when it brings the cubic closer to zero.
        if (!std::isfinite(next) || !(std::fabs(nextResidual) < std::fabs(residual)))
            break;
        x = next;
        residual = nextResidual;
    }
    return x;
}

}  // namespace

double CubicMaxRoot(double a, double b, double c)
{
    // The cubic in t = x + a/3 is t³ - 3q·t + 2r.
    const double q = (a * a - 3.0 * b) / 9.0;
    const double r = (2.0 * SafePow(a, 3.0) - 9.0 * a * b + 27.0 * c) / 54.0;
    const double q3 = q * q * q;
    const double r2 = r * r;
    if (!std::isfinite(q3) || !std::isfinite(r2))
        throw neError;
    const double shift = a / 3.0;

    // Three real roots, two of them equal when r² = q³: Cardano's form would then give only
    // the simple root, which is the smaller one when r > 0.
    if (q > 0.0 && r2 <= q3) {
        // At a double root rounding may carry the quotient just beyond ±1.
        const double theta = SafeArcCos(std::clamp(r / SafeSqrt(q3), -1.0, 1.0));
        const double m = -2.0 * SafeSqrt(q);
        double largest = -INFINITY;
        for (int i = 0; i < 3; ++i)
            largest = std::max(largest, m * std::cos((theta + 2.0 * std::numbers::pi * i) / 3.0) - shift);
        return Polish(largest, a, b, c);
    }

    const double big = -Sign(r) * SafePow(std::fabs(r) + SafeSqrt(r2 - q3), 1.0 / 3.0);
    const double small = big != 0.0 ? q / big : 0.0;
    return Polish(big + small - shift, a, b, c);
}
