// Machine constants and the guarded elementary functions of the gamma and beta kernels.
#include "numerics/GammaInternal.h"
#include "numerics/GammaKernels.h"
#include "numerics/NumError.h"
#include "numerics/VectorMath.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace GammaDetail;

namespace {

// The integer constants of an IEEE machine: integer base, digits and largest integer; floating
// base; single precision digits, smallest and largest exponent; the same for double precision.
constexpr int MachineIntegers[] = {2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};

// ln 2 split into its nearest double and the remainder, and what that remainder leaves: k ln 2
// for the exponent k of e^x near the ends of the doubles must hold 1e-33 of e^x.
constexpr double LnTwoHigh = 0.6931471805599453;
constexpr double LnTwoLow = 2.3190468138462996e-17;
constexpr double LnTwoLowest = 5.707708438416212e-34;

// 1/3, 1/5, ..., 1/33: enough terms of atanh for |z| <= 0.25 to fall below 1e-20.
constexpr std::array<double, 16> OddReciprocals = [] {
    std::array<double, 16> table{};
    for (int j = 0; j < 16; ++j)
        table[j] = 1.0 / (2 * j + 3);
    return table;
}();

// sum_{j >= from} z2^(j - from) / (2j + 3), for a double or a vector of them (passed by
// reference, as vectors wider than the baseline's registers have no calling convention there).
template <typename T>
[[gnu::always_inline]] inline void OddPowerSum(const T& z2, std::size_t from, T& sum)
{
    sum = z2 * 0.0;
    for (std::size_t j = OddReciprocals.size(); j-- > from;)
        sum = sum * z2 + OddReciprocals[j];
}

double OddPowerSum(double z2, std::size_t from)
{
    double sum = 0.0;
    OddPowerSum(z2, from, sum);
    return sum;
}

// x - ln(1 + x) from the series in z = x / (2 + x), for RLog1SeriesLow <= x <= RLog1SeriesHigh:
// ln(1 + x) = 2 atanh(z) and x - 2z = x z, so both parts are positive for x < 0 and the leading
// one dominates for x > 0. The same operations in the same order for a double and for the lanes
// of RLog1Block, so that both round alike.
template <typename T>
[[gnu::always_inline]] inline void RLog1Series(const T& x, T& result)
{
    const T z = x / (2.0 + x);
    const T z2 = z * z;
    T sum;
    OddPowerSum(z2, 0, sum);
    result = x * z - 2.0 * z * z2 * sum;
}

double RLog1Series(double x)
{
    double result = 0.0;
    RLog1Series(x, result);
    return result;
}

bool InRLog1Series(double x) { return x >= RLog1SeriesLow && x <= RLog1SeriesHigh; }

#ifdef QV_VECTOR_MATH

using TLanes = double __attribute__((vector_size(32)));
constexpr std::size_t LaneCount = sizeof(TLanes) / sizeof(double);

// RLog1Series of every value in lanes; values outside its range give placeholders.
__attribute__((target("avx2"))) void RLog1SeriesInLanes(const double* x, double* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + LaneCount <= count; i += LaneCount) {
        TLanes v;
        std::memcpy(&v, x + i, sizeof v);
        const TLanes zero = {};
        v = (v >= RLog1SeriesLow && v <= RLog1SeriesHigh) ? v : zero;
        TLanes result;
        RLog1Series(v, result);
        std::memcpy(out + i, &result, sizeof result);
    }
    for (; i < count; ++i)
        out[i] = InRLog1Series(x[i]) ? RLog1Series(x[i]) : 0.0;
}

#endif

}  // namespace

int IpmPar(int i)
{
    if (i < 1 || i > 10)
        throw neError;
    return MachineIntegers[i - 1];
}

double SpmPar(int i)
{
    const int digits = IpmPar(8);
    switch (i) {
    case 1:
        return std::ldexp(1.0, 1 - digits);
    case 2:
        return std::ldexp(1.0, IpmPar(9) - 1);
    case 3:
        return std::ldexp(1.0 - std::ldexp(1.0, -digits), IpmPar(10));
    default:
        throw neError;
    }
}

double ExpArg(int l)
{
    const int m = l == 0 ? IpmPar(10) : IpmPar(9) - 1;
    return 0.99999 * (m * LnTwoHigh);
}

double AlnRel(double a)
{
    RequireNumber(a);
    if (a <= -1.0)
        throw neError;
    return std::log1p(a);
}

double RExp(double x)
{
    RequireNumber(x);
    return FiniteOrFail(std::expm1(x));
}

double RLog1(double x)
{
    RequireNumber(x);
    if (x <= -1.0)
        throw neError;
    if (!InRLog1Series(x))
        return FiniteOrFail(x - std::log1p(x));
    return RLog1Series(x);
}

void RLog1Block(const double* x, double* out, std::size_t count)
{
#ifdef QV_VECTOR_MATH
    if (HaveWideVectors()) {
        RLog1SeriesInLanes(x, out, count);
        for (std::size_t i = 0; i < count; ++i)
            if (!InRLog1Series(x[i]))
                out[i] = RLog1(x[i]);
        return;
    }
#endif
    for (std::size_t i = 0; i < count; ++i)
        out[i] = RLog1(x[i]);
}

double RLog(double x)
{
    RequireNumber(x);
    if (x <= 0.0)
        throw neError;
    if (x >= 1.0 + RLog1SeriesLow && x <= 1.0 + RLog1SeriesHigh)
        return RLog1(x - 1.0);  // exact subtraction in this range
    return FiniteOrFail((x - 1.0) - std::log(x));
}

double ESum(int mu, double x)
{
    RequireNumber(x);
    const DoubleDouble w = TwoSum(mu, x);
    return FiniteOrFail(ExpDoubleDouble(w));
}

namespace GammaDetail {

DoubleDouble AtanhTailDoubleDouble(DoubleDouble z)
{
    const DoubleDouble cube = Multiply(Multiply(z, z), z);
    const DoubleDouble leading = Divide(Multiply(cube, 2.0), {3.0, 0.0});
    const double z2 = z.hi * z.hi;
    return Add(leading, {2.0 * cube.hi * z2 * OddPowerSum(z2, 1), 0.0});
}

DoubleDouble RLog1DoubleDouble(DoubleDouble x)
{
    const DoubleDouble z = Divide(x, Add({2.0, 0.0}, x));
    return Add(Multiply(x, z), Negate(AtanhTailDoubleDouble(z)));
}

ScaledDoubleDouble ExpInTwoWords(double x)
{
    // e^x = 2^k e^r with r = x - k ln 2, |r| <= 0.35, formed in two words; e^r - 1 from its Taylor
    // series at r/2^5, whose thirteenth term lies below 1e-33 of the sum, and then five times
    // e^2s - 1 = (e^s - 1)(2 + (e^s - 1)).
    constexpr int Halvings = 5;
    constexpr int TaylorTerms = 13;
    if (!(std::fabs(x) <= ExpTwoWordsRange))
        throw neError;
    const double k = std::nearbyint(x / std::numbers::ln2);
    const DoubleDouble r = Add(Add(Add({x, 0.0}, Negate(TwoProduct(k, LnTwoHigh))), Negate(TwoProduct(k, LnTwoLow))),
                               {-k * LnTwoLowest, 0.0});
    const DoubleDouble s = {std::ldexp(r.hi, -Halvings), std::ldexp(r.lo, -Halvings)};
    DoubleDouble term = s;
    DoubleDouble expm1 = s;
    for (int n = 2; n <= TaylorTerms; ++n) {
        term = Divide(Multiply(term, s), {static_cast<double>(n), 0.0});
        expm1 = Add(expm1, term);
    }
    for (int i = 0; i < Halvings; ++i)
        expm1 = Multiply(expm1, Add({2.0, 0.0}, expm1));
    return {Add({1.0, 0.0}, expm1), static_cast<int>(k)};
}

DoubleDouble LogDoubleDouble(double x)
{
    int exponent = 0;
    double m = std::frexp(x, &exponent);
    if (m < std::numbers::sqrt2 / 2.0) {
        m *= 2.0;
        --exponent;
    }
    // ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.1716; the terms beyond s^3 stay
    // below 1e-4 of the result and need only one word.
    const double numerator = m - 1.0;
    const DoubleDouble denominator = TwoSum(m, 1.0);
    const DoubleDouble s = Divide({numerator, 0.0}, denominator);
    const DoubleDouble lnM = Add({2.0 * s.hi, 2.0 * s.lo}, AtanhTailDoubleDouble(s));
    const DoubleDouble kLnTwo = Add(TwoProduct(exponent, LnTwoHigh), {exponent * LnTwoLow, 0.0});
    return Add(kLnTwo, lnM);
}

}  // namespace GammaDetail
