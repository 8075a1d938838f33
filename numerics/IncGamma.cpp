// The regularized incomplete gamma ratios P(a, x) and Q(a, x) = 1 - P(a, x).
#include "numerics/GammaInternal.h"
#include "numerics/GammaKernels.h"
#include "numerics/NumError.h"

#include <cmath>
#include <numbers>

using namespace GammaDetail;

namespace {

// From this shape on, e^-x x^a / Gamma(a) is formed around its peak with Stirling's series, and
// the uniform expansion covers x near a.
constexpr double LargeShape = 20.0;
// The uniform expansion is used while eta^2 / 2 = x/a - 1 - ln(x/a) stays below this
// (|eta| <= 1); outside, the power series and the continued fraction need few terms.
constexpr double UniformLimit = 0.5;
// x/a - 1 beyond the uniform range on the low side, where it may already round to -1.
constexpr double UniformLowestD = -0.9;
// For a <= 1 the power series serves below this x, the continued fraction from there on.
constexpr double SmallShapeSeriesLimit = 1.1;
// The power series stop once a term changes the sum by less than this.
constexpr double Tolerance = 1e-17;
// Relative step of the continued fraction at which it has converged: one unit in the last place.
constexpr double FractionTolerance = 2.220446049250313e-16;
// The continued fraction is reached only where it converges within about a hundred steps (92 at
// most on a dense grid of a and x); the bound guards against a loop that runs away.
constexpr int FractionStepLimit = 10000;
// Lentz's method replaces a zero denominator by this.
constexpr double Tiny = 1e-300;

// sum_{n >= 0} x^n / ((a + 1)...(a + n)) for x < a: P(a, x) = RComp(a, x) / a * sum.
double LowerSeries(double a, double x)
{
    double term = 1.0;
    double sum = 1.0;
    for (double n = 1.0; term > Tolerance * sum; n += 1.0) {
        term *= x / (a + n);
        sum += term;
    }
    return sum;
}

// Legendre's continued fraction e^x x^-a Gamma(a, x) = 1/(x + 1 - a - 1(1 - a)/(x + 3 - a -
// 2(2 - a)/(x + 5 - a - ...))) by the modified Lentz method; Q(a, x) = RComp(a, x) * result.
double UpperFraction(double a, double x)
{
    double f = x + 1.0 - a;
    if (f == 0.0)
        f = Tiny;
    double c = f;
    double d = 0.0;
    for (int n = 1; n <= FractionStepLimit; ++n) {
        const double an = -n * (n - a);
        const double bn = x + 2.0 * n + 1.0 - a;
        d = bn + an * d;
        if (d == 0.0)
            d = Tiny;
        c = bn + an / c;
        if (c == 0.0)
            c = Tiny;
        d = 1.0 / d;
        const double delta = c * d;
        f *= delta;
        if (std::fabs(delta - 1.0) <= FractionTolerance)
            break;
    }
    return 1.0 / f;
}

}  // namespace

namespace GammaDetail {

DoubleDouble PeakDistance(double a, double x)
{
    const DoubleDouble difference = TwoSum(x, -a);
    const DoubleDouble d = Divide(difference, {a, 0.0});
    if (d.hi >= RLog1SeriesLow && d.hi <= RLog1SeriesHigh)
        return Multiply(RLog1DoubleDouble(d), a);
    // Far from the peak (x - a) - a ln(x/a) cancels little; the logarithms are taken apart so
    // that x/a cannot underflow.
    const DoubleDouble lnRatio = Add(LogDoubleDouble(x), Negate(LogDoubleDouble(a)));
    return Add(difference, Negate(Multiply(lnRatio, a)));
}

}  // namespace GammaDetail

double RComp(double a, double x)
{
    if (!(a > 0.0) || std::isinf(a) || !(x >= 0.0))
        throw neError;
    if (x == 0.0 || std::isinf(x))
        return 0.0;
    if (a < LargeShape) {
        // x^a e^-x with its exponent in two words: a ln x alone may reach some 700.
        const DoubleDouble exponent = Add(Multiply(LogDoubleDouble(x), a), {-x, 0.0});
        const double power = ExpDoubleDouble(exponent);
        if (a < 1.0)
            return power * (a * (1.0 + Gam1(a)));
        return power / Xgamm(a);
    }
    // Gamma(a) = sqrt(2 pi / a) a^a e^-a e^del(a), so the ratio is
    // sqrt(a / (2 pi)) e^(-a (d - ln(1 + d)) - del(a)) with d = (x - a) / a.
    const DoubleDouble exponent = Negate(PeakDistance(a, x));
    return std::sqrt(a / (2.0 * std::numbers::pi)) *
           ExpDoubleDouble({exponent.hi, exponent.lo - StirlingRemainder(a)});
}

void Grat1(double a, double x, double r, double* p, double* q)
{
    if (!(a >= 0.0 && a <= 1.0) || !(x >= 0.0))
        throw neError;
    if (x == 0.0) {
        *p = 0.0;
        *q = 1.0;
        return;
    }
    if (a == 0.0) {
        *p = 1.0;
        *q = 0.0;
        return;
    }
    if (x >= SmallShapeSeriesLimit) {
        *q = r * UpperFraction(a, x);
        *p = 0.5 + (0.5 - *q);
        return;
    }
    // gamma(a, x) = x^a sum (-x)^n / (n! (a + n)), so P = x^a / Gamma(a + 1) (1 - j) with
    // j = -a sum_{n >= 1} (-x)^n / (n! (a + n)). Q follows without forming 1 - P:
    // Q = (1 - x^a) - x^a g + x^a (1 + g) j with g = 1/Gamma(a + 1) - 1.
    double power = 1.0;  // (-x)^n / n!
    double sum = 0.0;
    for (double n = 1.0;; n += 1.0) {
        power *= -x / n;
        const double term = power / (a + n);
        sum += term;
        if (std::fabs(term) <= Tolerance * std::fabs(sum))
            break;
    }
    const double j = -a * sum;
    const double g = Gam1(a);
    const double xa = std::pow(x, a);
    *p = xa * (1.0 + g) * (1.0 - j);
    *q = (-std::expm1(a * std::log(x)) - xa * g) + xa * (1.0 + g) * j;
}

void GRatio(double a, double x, double* p, double* q)
{
    if (!(a >= 0.0) || !(x >= 0.0) || std::isinf(a) || (a == 0.0 && x == 0.0)) {
        *p = 2.0;
        *q = 2.0;
        return;
    }
    if (x == 0.0) {
        *p = 0.0;
        *q = 1.0;
        return;
    }
    if (a == 0.0 || std::isinf(x)) {
        *p = 1.0;
        *q = 0.0;
        return;
    }
    if (a <= 1.0) {
        Grat1(a, x, RComp(a, x), p, q);
        return;
    }
    const double d = (x - a) / a;
    if (a >= LargeShape && d > UniformLowestD && RLog1(d) <= UniformLimit) {
        UniformExpansion(a, x, p, q);
    } else if (x < a) {
        *p = RComp(a, x) / a * LowerSeries(a, x);
        *q = 0.5 + (0.5 - *p);
    } else {
        *q = RComp(a, x) * UpperFraction(a, x);
        *p = 0.5 + (0.5 - *q);
    }
    // Shapes near the largest double overflow the intermediate terms: the result is indeterminate.
    if (!(*p >= 0.0 && *p <= 1.0 && *q >= 0.0 && *q <= 1.0)) {
        *p = 2.0;
        *q = 2.0;
    }
}

double IncGamma(double a, double x)
{
    double p = 0.0;
    double q = 0.0;
    GRatio(a, x, &p, &q);
    return p;
}
