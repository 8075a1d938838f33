// The error function and the complementary error function, plain or scaled by e^(x^2).
#include "numerics/GammaInternal.h"
#include "numerics/GammaKernels.h"
#include "numerics/NumError.h"

#include <cmath>
#include <numbers>

using namespace GammaDetail;

namespace {

// From here on erfc(x) nears the end of the normal range, and the scaled form comes from its
// asymptotic series, whose terms fall below 1e-17 of the sum within nine steps.
constexpr double AsymptoticFrom = 26.0;

// e^(x^2) erfc(x) ~ 1/(x sqrt(pi)) sum (-1)^k (2k - 1)!! / (2 x^2)^k for large x.
double ScaledErfcAsymptotic(double x)
{
    const double step = 0.5 / (x * x);
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; std::fabs(term) > 1e-17 * sum; ++k) {
        term *= -(2 * k - 1) * step;
        sum += term;
    }
    return sum * std::numbers::inv_sqrtpi / x;
}

}  // namespace

double Erf(double x)
{
    if (std::isnan(x))
        throw neError;
    return std::erf(x);
}

double ErfC1(int ind, double x)
{
    if (std::isnan(x))
        throw neError;
    if (ind == 0)
        return std::erfc(x);
    if (x >= AsymptoticFrom)
        return ScaledErfcAsymptotic(x);
    // x^2 enters exp exactly as two words, since e^(x^2) magnifies its rounding by x^2.
    return FiniteOrFail(std::erfc(x) * ExpDoubleDouble(TwoProduct(x, x)));
}
