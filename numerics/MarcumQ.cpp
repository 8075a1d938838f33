#include "numerics/MarcumQ.h"

#include "numerics/Bessel.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <numbers>

// With z = a·b and ρ = min(a, b)/max(a, b), the Neumann series gives
//   Q       = e^(-(b - a)²/2) · sum_{n >= 0} ρ^n·e^-z·I_n(z)   for b >= a,
//   1 - Q   = e^(-(b - a)²/2) · sum_{n >= 1} ρ^n·e^-z·I_n(z)   for a > b,
// every term positive, so the small one of Q and 1 - Q is found with full relative accuracy.
// For large z the sum needs O(sqrt(z)) terms; there the integral of the Rice density is
// expanded instead (see AsymptoticSum).

namespace {

// Up to this z the Bessel sum is used, beyond it the asymptotic expansion, whose error terms
// fall like (1/z)^6 and (1/b)^16 with the term counts below.
constexpr double SeriesLimit = 1e4;

// For a > b, 1 - Q <= e^-E/2 with E = (a - b)²/2; beyond this E it is below a quarter ulp of 1.
constexpr double NegligibleComplementExponent = 40.0;

// The Bessel ratio recurrence starts where I_n(z)/I_0(z) < e^-75: no term beyond it counts, and
// the error of its starting guess has died out long before the terms that do.
constexpr double RecurrenceStartDecay = 75.0;

// Term counts of the asymptotic expansion: powers of 1/z from Hankel's expansion of I0, and
// powers of 1/b from the expansion of the Rice density about b.
constexpr int HankelTerms = 6;
constexpr int TaylorTerms = 16;

// Below this |b - a| the Mills ratio comes from its power series, above it from Laplace's
// continued fraction; each converges quickly and without cancellation on its side.
constexpr double MillsSeriesLimit = 1.0;
constexpr int MillsMaxTerms = 400;

struct DoubleDouble {
    double hi;
    double lo;
};

// (b - a)²/2 with the rounding errors of the difference and the square kept: Q is
// proportional to e^-E, and one ulp of an E near 700 would be an error of 1e-13 in Q.
DoubleDouble HalfSquaredDifference(double a, double b)
{
    const double d = b - a;
    const double bRound = d - b;
    const double dError = (b - (d - bRound)) + (-a - bRound);
    const double square = d * d;
    const double squareError = std::fma(d, d, -square) + 2.0 * d * dError;
    return {square / 2.0, squareError / 2.0};
}

// min(a, b)/max(a, b) with the rounding error of the quotient kept: the sum over n weighs
// ρ^n with n in the thousands, so a rounded ρ would be an error of thousands of ulps.
DoubleDouble RatioOfSmallerToLarger(double a, double b)
{
    const double num = std::fmin(a, b);
    const double den = std::fmax(a, b);
    const double q = num / den;
    return {q, std::fma(-q, den, num) / den};
}

// First index n at which I_n(z)/I_0(z) has surely fallen below e^-RecurrenceStartDecay, from
// ln(I_n/I_0) ≈ -integral_0^n asinh(t/z) dt.
int RecurrenceStart(double z)
{
    const auto decay = [z](double n) { return n * std::asinh(n / z) - (std::hypot(n, z) - z); };
    int n = 16;
    while (decay(n) < RecurrenceStartDecay)
        n *= 2;
    return n;
}

// sum_{n >= first} ρ^n·e^-z·I_n(z) for first 0 or 1 and ρ <= 1, by Miller's backward
// recurrence for the ratios r_n = I_n/I_(n-1) = 1/(2n/z + r_(n+1)), nested with the sum:
// T_(n-1) = 1 + ρ·r_n·T_n, where T_n is the sum from n divided by I_n.
double BesselSum(double z, DoubleDouble rho, int first)
{
    const int start = RecurrenceStart(z);
    double ratio = z / (start + std::hypot(static_cast<double>(start), z));
    double tail = 1.0;
    double beyondZero = 0.0;
    for (int n = start; n >= 1; --n) {
        ratio = 1.0 / (2.0 * n / z + ratio);
        const double next = ratio * tail;
        beyondZero = rho.hi * next + rho.lo * next;
        tail = 1.0 + beyondZero;
    }
    return BesselI0Scaled(z) * (first == 0 ? tail : beyondZero);
}

// e^(d²/2)·integral_d^inf e^(-t²/2) dt, which is also integral_0^inf e^(-d·s - s²/2) ds.
double MillsRatio(double d)
{
    if (d < MillsSeriesLimit) {
        // sqrt(π/2)·e^(d²/2) - sum_j d^(2j+1)/(2j+1)!!
        double term = d;
        double odd = d;
        for (int j = 1; term > DBL_EPSILON / 8.0 * odd; ++j) {
            term *= d * d / (2.0 * j + 1.0);
            odd += term;
        }
        return std::sqrt(std::numbers::pi / 2.0) * std::exp(d * d / 2.0) - odd;
    }
    // 1/(d + 1/(d + 2/(d + 3/(d + ...)))) by the modified Lentz method.
    constexpr double tiny = 1e-300;
    double f = d;
    double c = d;
    double e = 0.0;
    for (int k = 1; k <= MillsMaxTerms; ++k) {
        e = d + k * e;
        e = e == 0.0 ? tiny : 1.0 / e;
        c = d + k / c;
        const double delta = c * e;
        f *= delta;
        if (std::fabs(delta - 1.0) < DBL_EPSILON / 2.0)
            break;
    }
    return 1.0 / f;
}

// Q·e^E for b >= a, or (1 - Q)·e^E for a > b, when a·b is large. With t = b ± s the Rice density
// t·e^(-(t - a)²/2)·e^(-a·t)·I0(a·t) is e^-E times e^(-D·s - s²/2)·h(±s), D = |b - a|, where
//   h(s) = sqrt(b/(2πa)) · sum_k c_k·z^-k·(1 + s/b)^(1/2 - k)
// by Hankel's expansion (c_k = ((2k - 1)!!)²/(k!·8^k)). Expanding the binomials in s/b and
// integrating term by term leaves the moments M_m = integral_0^inf s^m·e^(-D·s - s²/2) ds,
// which follow M_(m+1) = m·M_(m-1) - D·M_m. The recurrence grows errors like D^m, but they
// meet weights (1/b)^m with D/b below a third wherever this expansion is used.
double AsymptoticSum(double a, double b)
{
    const double d = std::fabs(b - a);
    const double side = b >= a ? 1.0 : -1.0;
    std::array<double, TaylorTerms> moment{};
    moment[0] = MillsRatio(d);
    moment[1] = 1.0 - d * moment[0];
    for (int m = 1; m + 1 < TaylorTerms; ++m)
        moment[m + 1] = m * moment[m - 1] - d * moment[m];

    const double z = a * b;
    double hankel = 1.0;
    double sum = 0.0;
    for (int k = 0; k < HankelTerms; ++k) {
        const double power = 0.5 - k;
        double binomial = 1.0;
        double integral = moment[0];
        for (int m = 1; m < TaylorTerms; ++m) {
            binomial *= (power - m + 1.0) / m * side / b;
            integral += binomial * moment[m];
        }
        sum += hankel * integral;
        const double odd = 2.0 * k + 1.0;
        hankel *= odd * odd / (8.0 * (k + 1.0) * z);
    }
    return std::sqrt(b / (2.0 * std::numbers::pi * a)) * sum;
}

// Q·e^E (b >= a) or (1 - Q)·e^E (a > b).
double ScaledSmallerPart(double a, double b)
{
    const double z = a * b;
    if (z > SeriesLimit)
        return AsymptoticSum(a, b);
    return BesselSum(z, RatioOfSmallerToLarger(a, b), b >= a ? 0 : 1);
}

void RequireArguments(double a, double b)
{
    if (!(a >= 0.0 && b >= 0.0) || std::isinf(a) || std::isinf(b))
        throw neError;
}

}  // namespace

double MarcumQ(double a, double b)
{
    RequireArguments(a, b);
    if (b == 0.0)
        return 1.0;
    const DoubleDouble exponent = HalfSquaredDifference(a, b);
    if (a > b) {
        if (exponent.hi > NegligibleComplementExponent)
            return 1.0;
        return 1.0 - std::exp(-exponent.hi) * (1.0 - exponent.lo) * ScaledSmallerPart(a, b);
    }
    // Q <= e^-E: the exponential fails exactly where Q must underflow.
    const double factor = SafeExp(-exponent.hi) * (1.0 - exponent.lo);
    const double q = a == 0.0 ? factor : factor * ScaledSmallerPart(a, b);
    if (q < DBL_MIN)
        throw neError;
    return q;
}

double MarcumQComplement(double a, double b)
{
    RequireArguments(a, b);
    if (b == 0.0)
        return 0.0;
    if (b >= a) {
        try {
            return 1.0 - MarcumQ(a, b);
        } catch (TNumError) {
            return 1.0;  // Q below the smallest normal double
        }
    }
    const DoubleDouble exponent = HalfSquaredDifference(a, b);
    const double p = SafeExp(-exponent.hi) * (1.0 - exponent.lo) * ScaledSmallerPart(a, b);
    if (p < DBL_MIN)
        throw neError;
    return p;
}
