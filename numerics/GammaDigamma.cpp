// Digamma, the logarithmic derivative of the gamma function.
#include "numerics/GammaBeta.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// The positive zero of digamma as the sum of a double and its remainder.
constexpr double DigammaZeroHigh = 1.4616321449683622;
constexpr double DigammaZeroLow = 9.549995429965697e-17;
// Within this distance of the zero the Taylor series below is used, so that the result keeps
// its relative accuracy as it passes through zero.
constexpr double NearZeroRadius = 0.25;
// Taylor coefficients of digamma at its positive zero from the first power on; the next term
// stays below 1e-20 for |t| <= 0.25 (numerics/GammaCoefficients.py).
constexpr double DigammaNearZero[] = {
    0.9676722454476212, -0.4427631689835921, 0.258499760955651,
    -0.16394270544240652, 0.10782405069126237, -0.07219956125645471,
    0.04880428816414311, -0.03316112647484736, 0.022597648232218104,
    -0.01542476590494896, 0.010538791616612175, -0.007204534386356869,
    0.004926781395729853, -0.003369801655439328, 0.002305126326734928,
    -0.0015769367714301972, 0.0010788252019162967, -0.0007380709389960052,
    0.000504953265834602, -0.0003454680251063077, 0.00023635601564027053,
    -0.00016170622091974803, 0.0001106337276874741, -7.569179582195066e-05,
    5.178575795222081e-05,
};

// From here on the asymptotic series below is used; its first omitted term is 3e-19 at 10.
constexpr double AsymptoticFrom = 10.0;
// B_2k / 2k, k = 1..9: psi(x) ~ ln x - 1/(2x) - sum B_2k / (2k x^2k).
constexpr double AsymptoticCoefficients[] = {
    1.0 / 12.0, -1.0 / 120.0, 1.0 / 252.0, -1.0 / 240.0, 1.0 / 132.0,
    -691.0 / 32760.0, 1.0 / 12.0, -3617.0 / 8160.0, 43867.0 / 14364.0,
};
// Beyond 2^52 every double is an integer, so a negative argument there is a pole.
constexpr double IntegerFrom = 4503599627370496.0;

double DigammaPositive(double x)
{
    const double t = (x - DigammaZeroHigh) - DigammaZeroLow;
    if (std::fabs(t) <= NearZeroRadius) {
        double sum = DigammaNearZero[std::size(DigammaNearZero) - 1];
        for (std::size_t k = std::size(DigammaNearZero) - 1; k-- > 0;)
            sum = sum * t + DigammaNearZero[k];
        return sum * t;
    }
    double shift = 0.0;
    while (x < AsymptoticFrom) {
        shift += 1.0 / x;
        x += 1.0;
    }
    const double inverseX2 = 1.0 / (x * x);
    double series = 0.0;
    for (std::size_t k = std::size(AsymptoticCoefficients); k-- > 0;)
        series = series * inverseX2 + AsymptoticCoefficients[k];
    return ((std::log(x) - 0.5 / x) - series * inverseX2) - shift;
}

}  // namespace

double Psi(double x)
{
    if (std::isnan(x) || x == 0.0)
        return 0.0;
    double result = 0.0;
    if (x > 0.0) {
        result = DigammaPositive(x);
    } else {
        // Reflection psi(x) = psi(1 - x) - pi / tan(pi x); tan has period 1, so its argument is the
        // exact distance to the nearest integer.
        if (-x >= IntegerFrom)
            return 0.0;
        const double r = x - std::nearbyint(x);
        if (r == 0.0)
            return 0.0;
        result = DigammaPositive(1.0 - x) - std::numbers::pi / std::tan(std::numbers::pi * r);
    }
    return std::isfinite(result) ? result : 0.0;
}
