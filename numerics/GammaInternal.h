// Helpers of the gamma kernels: the Stirling remainder of ln Gamma and a small double-double
// arithmetic that carries large exponents exactly up to the final exp (the lognormal takes its
// logarithm in two words too, where a tiny sigma multiplies the rounding of ln x, and the
// log-Pearson 3 its end e^gamma).
#pragma once

#include <cmath>

namespace GammaDetail {

// 0.5 ln(2 pi).
constexpr double HalfLnTwoPi = 0.9189385332046728;

// An unevaluated sum hi + lo with |lo| <= ulp(hi) / 2, good to about 106 bits.
struct DoubleDouble {
    double hi;
    double lo;
};

inline DoubleDouble TwoSum(double a, double b)
{
    const double s = a + b;
    const double bVirtual = s - a;
    return {s, (a - (s - bVirtual)) + (b - bVirtual)};
}

inline DoubleDouble TwoProduct(double a, double b)
{
    const double p = a * b;
    return {p, std::fma(a, b, -p)};
}

inline DoubleDouble Normalize(double hi, double lo)
{
    const double s = hi + lo;
    return {s, lo - (s - hi)};
}

inline DoubleDouble Add(DoubleDouble x, DoubleDouble y)
{
    const DoubleDouble s = TwoSum(x.hi, y.hi);
    return Normalize(s.hi, s.lo + (x.lo + y.lo));
}

inline DoubleDouble Negate(DoubleDouble x)
{
    return {-x.hi, -x.lo};
}

inline DoubleDouble Multiply(DoubleDouble x, double y)
{
    const DoubleDouble p = TwoProduct(x.hi, y);
    return Normalize(p.hi, p.lo + x.lo * y);
}

inline DoubleDouble Multiply(DoubleDouble x, DoubleDouble y)
{
    const DoubleDouble p = TwoProduct(x.hi, y.hi);
    return Normalize(p.hi, p.lo + (x.hi * y.lo + x.lo * y.hi));
}

inline DoubleDouble Divide(DoubleDouble x, DoubleDouble y)
{
    const double q = x.hi / y.hi;
    const DoubleDouble remainder = Add(x, Negate(Multiply(y, q)));
    return Normalize(q, remainder.hi / y.hi);
}

// Inside this range of x the cancellation in x - ln(1 + x) is avoided through a series in
// z = x / (2 + x), |z| <= 0.25; outside it costs less than a bit.
constexpr double RLog1SeriesLow = -0.39;
constexpr double RLog1SeriesHigh = 0.57;

// 2 (z^3/3 + z^5/5 + ...), the tail of 2 atanh(z) after its first term, for |z| <= 0.25, with
// its leading term in two words.
DoubleDouble AtanhTailDoubleDouble(DoubleDouble z);
// x - ln(1 + x) as two words for RLog1SeriesLow <= x <= RLog1SeriesHigh.
DoubleDouble RLog1DoubleDouble(DoubleDouble x);

// ln x for finite x > 0, with an absolute error below 1e-18 plus 1e-30 relative.
DoubleDouble LogDoubleDouble(double x);

// 2^exponent (mantissa.hi + mantissa.lo) with the mantissa between 0.7 and 1.42: both words stay
// normal numbers, however far outside the doubles' range the value lies.
struct ScaledDoubleDouble {
    DoubleDouble mantissa;
    int exponent;
};

// Largest |x| for ExpInTwoWords: beyond every x whose e^x is a double, subnormal ones included.
constexpr double ExpTwoWordsRange = 1000.0;

// e^x in two words scaled by a power of 2, good to about 1e-31 relative, for |x| <=
// ExpTwoWordsRange (else neError).
ScaledDoubleDouble ExpInTwoWords(double x);

// e^(x.hi + x.lo); the low part may hold any small correction, not only rounding residue.
inline double ExpDoubleDouble(DoubleDouble x)
{
    // Beyond the range of exp the low part, as large as half a unit of a huge high part, must not
    // meet the zero or infinity of the high part.
    constexpr double ExpRange = 1000.0;
    if (std::fabs(x.hi) > ExpRange)
        return std::exp(x.hi);
    return std::exp(x.hi) * std::exp(x.lo);
}

// del(x) = ln Gamma(x) - (x - 0.5) ln x + x - 0.5 ln(2 pi) for x >= 8.
double StirlingRemainder(double x);
// del(b) - del(a + b) for a > 0, b >= 8, without cancellation when a is small against b.
double StirlingRemainderDrop(double a, double b);

// a (d - ln(1 + d)) with d = (x - a) / a, for a > 0 and finite x > 0: minus the exponent of
// e^-x x^a against its peak e^-a a^a, in two words good to about 1e-17 relative.
DoubleDouble PeakDistance(double a, double x);

// Uniform asymptotic expansion of P(a, x) and Q(a, x) for a >= 20 and eta^2 / 2 =
// x/a - 1 - ln(x/a) <= 1/2.
void UniformExpansion(double a, double x, double* p, double* q);

}  // namespace GammaDetail
