// The gamma function, its logarithm and the logarithm of the beta function, with the pieces
// that keep them accurate near their zeros and for large arguments.
#include "numerics/GammaInternal.h"
#include "numerics/GammaKernels.h"
#include "numerics/NumError.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

using namespace GammaDetail;

namespace {

// Taylor coefficients of 1/Gamma(1 + t) and of 1/Gamma(2 + t) at t = 0 from the first power on,
// truncated where the next term stays below 1e-20 for |t| <= 0.5 (numerics/GammaCoefficients.py).
constexpr double ReciprocalGammaNear1[] = {
    0.5772156649015329, -0.6558780715202539, -0.04200263503409524,
    0.16653861138229148, -0.04219773455554433, -0.009621971527876973,
    0.0072189432466631, -0.0011651675918590652, -0.00021524167411495098,
    0.0001280502823881162, -2.013485478078824e-05, -1.2504934821426706e-06,
    1.133027231981696e-06, -2.056338416977607e-07, 6.116095104481416e-09,
    5.002007644469223e-09, -1.18127457048702e-09, 1.0434267116911005e-10,
    7.782263439905071e-12, -3.696805618642206e-12, 5.100370287454476e-13,
};
constexpr double ReciprocalGammaNear2[] = {
    -0.42278433509846713, -0.23309373642178674, 0.1910911013876915,
    -0.024552490005400017, -0.01764524455014432, 0.008023273022267347,
    -0.000804329775604247, -0.0003608378162548181, 0.00014559614213986716,
    -1.7545859751750962e-05, -2.5889950290372764e-06, 1.3385015468946058e-06,
    -2.0547431491290985e-07, -1.5952678485086793e-10, 6.275621889332284e-09,
    -1.2736142448630608e-09, 9.233967437604067e-11, 1.2002996793069383e-11,
    -4.220733353164313e-12, 5.239277345221073e-13,
};

// B_2k / (2k (2k - 1)), k = 1..10: the Stirling series of ln Gamma. At x = 8 the first omitted
// term is 2e-19, so the series is used from there on.
constexpr double StirlingCoefficients[] = {
    1.0 / 12.0,        -1.0 / 360.0,     1.0 / 1260.0,  -1.0 / 1680.0,     1.0 / 1188.0,
    -691.0 / 360360.0, 1.0 / 156.0,      -3617.0 / 122400.0, 43867.0 / 244188.0,
    -174611.0 / 125400.0,
};
constexpr double StirlingFrom = 8.0;

// Below this the gamma function is reduced by its recurrence, above it Stirling's series applies.
constexpr double GammaReductionLimit = 10.0;
// Xgamm gives up at this magnitude, as its callers expect.
constexpr double GammaArgumentLimit = 1000.0;
// Above this exponent the Stirling form is assembled in two halves so that an intermediate
// overflow does not hide a representable result.
constexpr double HalfOverflowExponent = 700.0;

template <std::size_t N>
double PolynomialTimesT(const double (&coefficients)[N], double t)
{
    double sum = coefficients[N - 1];
    for (std::size_t k = N - 1; k-- > 0;)
        sum = sum * t + coefficients[k];
    return sum * t;
}

// Gamma(a) for 0 < a < GammaReductionLimit.
double GammaSmall(double a)
{
    if (a < 1.0)
        return 1.0 / (a * (1.0 + Gam1(a)));
    // Gamma(a) = Gamma(1 + t) (a - 1)(a - 2)...(t + 1); every factor a - k is exact.
    const int n = a > 2.0 ? static_cast<int>(std::ceil(a - 2.0)) : 0;
    double product = 1.0;
    for (int k = 1; k <= n; ++k)
        product *= a - k;
    return product / (1.0 + Gam1(a - 1.0 - n));
}

// Gamma(a) for a >= GammaReductionLimit by Stirling's series with an exact exponent; infinite when
// the result overflows.
double GammaLarge(double a)
{
    const DoubleDouble exponent = Add(Multiply(LogDoubleDouble(a), a - 0.5), {-a, 0.0});
    const double scale = std::sqrt(2.0 * std::numbers::pi) * std::exp(exponent.lo + StirlingRemainder(a));
    if (exponent.hi < HalfOverflowExponent)
        return scale * std::exp(exponent.hi);
    const double half = std::exp(0.5 * exponent.hi);
    return half * scale * half;
}

}  // namespace

namespace GammaDetail {

double StirlingRemainder(double x)
{
    const double t = 1.0 / (x * x);
    double sum = 0.0;
    for (std::size_t k = std::size(StirlingCoefficients); k-- > 0;)
        sum = sum * t + StirlingCoefficients[k];
    return sum / x;
}

double StirlingRemainderDrop(double a, double b)
{
    // Term by term, b^-m - (a + b)^-m = b^-m q (1 + h + ... + h^(m-1)) with h = b / (a + b) and
    // q = a / (a + b) = 1 - h, which carries the smallness of a without cancellation.
    const double q = a / (a + b);
    const double h = b / (a + b);
    const double h2 = h * h;
    const double inverseB2 = 1.0 / (b * b);
    double partial = 1.0;   // 1 + h + ... + h^(m-1) for m = 2k - 1
    double power = h;       // h^m
    double weight = 1.0 / b;  // b^-m
    double sum = 0.0;
    for (double coefficient : StirlingCoefficients) {
        sum += coefficient * weight * partial;
        partial += power * (1.0 + h);
        power *= h2;
        weight *= inverseB2;
    }
    return q * sum;
}

}  // namespace GammaDetail

double Gam1(double a)
{
    if (!(a >= -0.5 && a <= 1.5))
        throw neError;
    if (a <= 0.5)
        return PolynomialTimesT(ReciprocalGammaNear1, a);
    return PolynomialTimesT(ReciprocalGammaNear2, a - 1.0);
}

double GamLn1(double a)
{
    return -AlnRel(Gam1(a));
}

double GamLn(double a)
{
    if (!(a > 0.0) || std::isinf(a))
        throw neError;
    if (a <= 0.5)
        return GamLn1(a) - std::log(a);
    if (a <= 2.5)
        return GamLn1(a - 1.0);
    if (a < GammaReductionLimit) {
        // ln Gamma(a) = ln Gamma(1 + t) + ln((a - 1)(a - 2)...(t + 1)) with t in (0.5, 1.5].
        const int n = static_cast<int>(std::ceil(a - 2.5));
        double product = 1.0;
        for (int k = 1; k <= n; ++k)
            product *= a - k;
        return GamLn1(a - 1.0 - n) + std::log(product);
    }
    return FiniteOrFail((a - 0.5) * (std::log(a) - 1.0) + (HalfLnTwoPi - 0.5) + StirlingRemainder(a));
}

double Xgamm(double a)
{
    if (std::isnan(a) || a == 0.0 || std::fabs(a) >= GammaArgumentLimit)
        return 0.0;
    double result = 0.0;
    if (a > 0.0) {
        result = a < GammaReductionLimit ? GammaSmall(a) : GammaLarge(a);
    } else {
        // Reflection: Gamma(a) = pi / (sin(pi a) Gamma(1 - a)) with Gamma(1 - a) = -a Gamma(-a),
        // as -a is exact where 1 - a would be rounded; sin(pi a) from the exact distance to the
        // nearest integer n, whose parity gives the sign.
        const double n = std::nearbyint(a);
        const double r = a - n;
        if (r == 0.0)
            return 0.0;
        const double sinPiA = (std::fmod(n, 2.0) == 0.0 ? 1.0 : -1.0) * std::sin(std::numbers::pi * r);
        const double reflected = Xgamm(-a);
        if (reflected == 0.0)
            return 0.0;
        result = -std::numbers::pi / ((a * sinPiA) * reflected);
    }
    return std::isfinite(result) ? result : 0.0;
}

double AlgDiv(double a, double b)
{
    if (!(a > 0.0) || !(b >= StirlingFrom) || std::isinf(a) || std::isinf(b))
        throw neError;
    // ln Gamma(b) - ln Gamma(a + b) = [del(b) - del(a + b)] - (a + b - 0.5) ln(1 + a/b) - a (ln b - 1).
    const double w = StirlingRemainderDrop(a, b);
    const double u = (a + b - 0.5) * AlnRel(a / b);
    const double v = a * (std::log(b) - 1.0);
    return u > v ? (w - v) - u : (w - u) - v;
}

double BCorr(double a0, double b0)
{
    const double a = std::min(a0, b0);
    const double b = std::max(a0, b0);
    if (!(a >= StirlingFrom) || std::isinf(b))
        throw neError;
    return StirlingRemainder(a) + StirlingRemainderDrop(a, b);
}

double GSumLn(double a, double b)
{
    if (!(a >= 1.0 && a <= 2.0 && b >= 1.0 && b <= 2.0))
        throw neError;
    const double x = a + b - 2.0;
    if (x <= 0.25)
        return GamLn1(1.0 + x);
    if (x <= 1.25)
        return GamLn1(x) + AlnRel(x);
    return GamLn1(x - 1.0) + std::log(x * (1.0 + x));
}

double BetaLn(double a0, double b0)
{
    const double a = std::min(a0, b0);
    const double b = std::max(a0, b0);
    if (!(a > 0.0) || std::isinf(b))
        throw neError;
    if (a >= StirlingFrom) {
        // Stirling's series for all three gammas: with h = a/b and c = a/(a + b),
        // ln B = 0.5 ln(2 pi) - 0.5 ln b + corrections + (a - 0.5) ln c - b ln(1 + h).
        const double h = a / b;
        const double c = h / (1.0 + h);
        const double u = -(a - 0.5) * std::log(c);
        const double v = b * AlnRel(h);
        const double w = (HalfLnTwoPi - 0.5 * std::log(b)) + BCorr(a, b);
        return u > v ? (w - v) - u : (w - u) - v;
    }
    if (b >= StirlingFrom)
        return GamLn(a) + AlgDiv(a, b);
    // Both below 8: step the arguments down with B(a, b) = B(a, b - 1) (b - 1) / (a + b - 1)
    // (and the same in a) so that only gammas near their zeros at 1 and 2 remain.
    double factor = 1.0;
    double x = a;
    double y = b;
    while (x >= 2.0) {
        factor *= (x - 1.0) / (x + y - 1.0);
        x -= 1.0;
    }
    while (y >= 2.0) {
        factor *= (y - 1.0) / (x + y - 1.0);
        y -= 1.0;
    }
    double result = 0.0;
    if (x >= 1.0)
        result = GamLn1(x - 1.0) + GamLn1(y - 1.0) - GSumLn(x, y);
    else
        result = GamLn(x) + GamLn(y) - GamLn(x + y);
    return result + std::log(factor);
}

double GammaFn(double x)
{
    return Xgamm(x);
}

double LnGamma(double x)
{
    return GamLn(x);
}

double LnBeta(double a, double b)
{
    return BetaLn(a, b);
}
