// Inverse of the incomplete gamma ratio: x with P(a, x) = p and Q(a, x) = q.
#include "numerics/GammaKernels.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Epsilon = 2.220446049250313e-16;
// Status codes of GamInv.
constexpr int ShapeNotPositive = -2;
constexpr int NoRepresentableSolution = -3;
constexpr int ProbabilitiesInvalid = -4;
constexpr int NoConvergence = -6;
constexpr int IterationFailed = -7;
constexpr int StepLimit = 20;
// p + q may miss 1 by the rounding of q = 1 - p; more than this is a caller's error.
constexpr double SumTolerance = 3.0 * Epsilon;
// Halley's method triples the correct digits per step, so once a step is this small the value it
// leads to is exact to rounding.
constexpr double StepTolerance = 1e-11;
// A probability computed to within this many units of its last place equals the target.
constexpr double ResidualTolerance = 4.0 * Epsilon;
// The small-x start value is trusted for x below this fraction of a + 1, the large-x one above
// this multiple of a + 1.
constexpr double SmallXLimit = 0.5;
constexpr double LargeXFactor = 2.0;
// From this shape on, even p or q = 1e-308 leaves the root between a/2 and 2a, where only the
// Wilson-Hilferty start value holds.
constexpr double TailFormShapeLimit = 1e4;
// Fixed-point steps that refine a start value.
constexpr int StartSteps = 4;
// When the Halley factor 1 - g g'' / (2 g'^2) is off 1 by more than this factor, the iterate is far
// from the root and a plain Newton step is taken.
constexpr double HalleyFactorLimit = 2.0;
// A single step changes x by at most this factor's logarithm; the root is then bracketed.
constexpr double MaxLogStep = 2.0;

// z >= 0 with (1/2) erfc(z / sqrt 2) = s for 0 < s <= 0.5: Newton's method on the logarithm, which
// is concave and decreasing in z, started right of the root at sqrt(-2 ln s) and so converging
// from above. Only a start value needs it, so six digits suffice.
double NormalDeviate(double s)
{
    const double lnS = std::log(s);
    double z = std::sqrt(-2.0 * lnS);
    for (int step = 0; step < 50; ++step) {
        const double scaled = ErfC1(1, z * std::numbers::sqrt2 / 2.0);
        const double f = std::log(0.5 * scaled) - 0.5 * z * z - lnS;
        const double slope = -std::sqrt(2.0 / std::numbers::pi) / scaled;
        const double dz = -f / slope;
        z += dz;
        if (std::fabs(dz) <= 1e-6 * (1.0 + z))
            break;
    }
    return z;
}

// A point inside the bracket (lo, hi) of the root, halfway on a logarithmic scale; a step of
// MaxLogStep from the known end while the other is still open.
double Between(double lo, double hi)
{
    if (lo == 0.0)
        return hi * std::exp(-MaxLogStep);
    if (std::isinf(hi))
        return lo * std::exp(MaxLogStep);
    return std::sqrt(lo) * std::sqrt(hi);
}

// a (1 - 1/(9a) + z / (3 sqrt a))^3, the Wilson-Hilferty approximation to the quantile at the
// normal deviate z; 0 where the cube's base is negative.
double WilsonHilferty(double a, double z)
{
    const double base = 1.0 - 1.0 / (9.0 * a) + z / (3.0 * std::sqrt(a));
    return base > 0.0 ? a * base * base * base : 0.0;
}

// Start value: for small x, P ~ x^a e^-x / Gamma(a + 1) / (1 - x / (a + 1)); for large x,
// Q ~ x^(a-1) e^-x / Gamma(a) (1 + (a - 1)/x); in between the Wilson-Hilferty cube of a normal
// deviate. Each form is refined by a few fixed-point steps and used only where it holds.
double StartValue(double a, double p, double q)
{
    const bool lowerSide = p <= q;
    if (a >= TailFormShapeLimit)
        return WilsonHilferty(a, lowerSide ? -NormalDeviate(p) : NormalDeviate(q));
    const double lnScaledP = std::log(p) + GamLn(a + 1.0);
    const double small = std::exp(lnScaledP / a);
    if (lowerSide) {
        double x = small;
        for (int step = 0; step < StartSteps && x < SmallXLimit * (a + 1.0); ++step)
            x = std::exp((lnScaledP + x + std::log1p(-x / (a + 1.0))) / a);
        if (x < SmallXLimit * (a + 1.0))
            return x;
    } else {
        const double c = -std::log(q) - GamLn(a);
        double x = 1.0 + a;
        for (int step = 0; step < StartSteps; ++step)
            x = std::fmax(1.0 + a, c + (a - 1.0) * std::log(x) + std::log1p((a - 1.0) / x));
        if (x > LargeXFactor * (1.0 + a))
            return x;
    }
    const double x = WilsonHilferty(a, lowerSide ? -NormalDeviate(p) : NormalDeviate(q));
    return x > 0.0 ? x : small;
}

}  // namespace

int GamInv(double a, double* x, double x0, double p, double q)
{
    *x = 0.0;
    if (!(a > 0.0) || std::isinf(a))
        return ShapeNotPositive;
    if (!(p >= 0.0 && p <= 1.0 && q >= 0.0 && q <= 1.0) || std::fabs((p + q) - 1.0) > SumTolerance)
        return ProbabilitiesInvalid;
    if (p == 0.0)
        return 0;
    if (q == 0.0) {
        *x = SpmPar(3);
        return 0;
    }
    if (a == 1.0) {
        *x = p <= q ? -std::log1p(-p) : -std::log(q);
        return 0;
    }
    // A root below the smallest normal double cannot be found to any relative accuracy.
    const double smallest = SpmPar(2);
    double pSmallest = 0.0;
    double qSmallest = 0.0;
    GRatio(a, smallest, &pSmallest, &qSmallest);
    if (pSmallest == 2.0)
        return IterationFailed;
    if (p <= q ? pSmallest >= p : qSmallest <= q)
        return NoRepresentableSolution;
    double value = std::fmax(smallest, x0 > 0.0 ? x0 : StartValue(a, p, q));

    // Halley's method on g(u) = ln(ratio) - ln(target) in u = ln x, with the smaller of the two
    // ratios: in the tails ln P and ln Q are nearly linear in ln x and in x respectively, and both
    // are smooth in u. With w = d ln(ratio)/du = +-RComp/ratio, g'' / g' = a - x - w.
    const bool lowerSide = p <= q;
    const double target = lowerSide ? p : q;
    double lo = 0.0;  // the root lies in (lo, hi)
    double hi = std::numeric_limits<double>::infinity();
    for (int step = 1; step <= StepLimit; ++step) {
        double pValue = 0.0;
        double qValue = 0.0;
        GRatio(a, value, &pValue, &qValue);
        if (pValue == 2.0)
            return IterationFailed;
        const double ratio = lowerSide ? pValue : qValue;
        const double r = RComp(a, value);
        if (ratio == 0.0 || r == 0.0) {
            // The ratio or its slope underflows: the root is beyond value, and only bisection can
            // continue.
            if (lowerSide == (ratio == 0.0))
                lo = value;
            else
                hi = value;
            value = Between(lo, hi);
            continue;
        }
        // Near the root the difference keeps the digits that the quotient would round away.
        const double quotient = ratio / target;
        const double g = quotient > 0.5 && quotient < 2.0 ? std::log1p((ratio - target) / target)
                                                         : std::log(ratio) - std::log(target);
        if (g == 0.0) {
            *x = value;
            return step;
        }
        if ((g > 0.0) == lowerSide)
            hi = value;
        else
            lo = value;
        const double w = (lowerSide ? r : -r) / ratio;
        const double t = g / w;
        // Far from the root the Halley factor strays from 1; Newton's step serves there.
        const double halley = 1.0 - 0.5 * t * (a - value - w);
        const double du = halley >= 1.0 / HalleyFactorLimit && halley <= HalleyFactorLimit ? -t / halley : -t;
        double next = value * std::exp(std::fmax(-MaxLogStep, std::fmin(MaxLogStep, du)));
        if (next < lo || next > hi)
            next = Between(lo, hi);
        const bool converged = std::fabs(du) <= StepTolerance || std::fabs(g) <= ResidualTolerance;
        value = next;
        if (converged) {
            *x = value;
            return step;
        }
    }
    *x = value;
    return NoConvergence;
}
