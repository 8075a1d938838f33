#include "numerics/Normal.h"

#include "numerics/SafeMath.h"

#include <cmath>
#include <numbers>

namespace {

// 1/sqrt(2) split into the nearest double and the remainder, so that z/sqrt(2) is known
// beyond working precision.
constexpr double InvSqrt2 = std::numbers::sqrt2 / 2.0;
constexpr double InvSqrt2Low = -4.8336466567264565e-17;
constexpr double InvSqrt2Pi = 0.3989422804014327;  // 1/sqrt(2 pi)

// Polynomial with coefficients c[0] + c[1] x + ... + c[7] x^7.
double Poly7(const double (&c)[8], double x)
{
    double r = c[7];
    for (int i = 6; i >= 0; --i)
        r = r * x + c[i];
    return r;
}

// Wichura's PPND16 (Applied Statistics algorithm AS 241, 1988): three rational functions of
// degree 7, each good to about 1 part in 10^16.
// Central region |p - 1/2| <= 0.425, in r = 0.180625 - (p - 1/2)^2.
constexpr double CentralNum[8] = {
    3.3871328727963666080e0, 1.3314166789178437745e+2, 1.9715909503065514427e+3,
    1.3731693765509461125e+4, 4.5921953931549871457e+4, 6.7265770927008700853e+4,
    3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr double CentralDen[8] = {
    1.0, 4.2313330701600911252e+1, 6.8718700749205790830e+2, 5.3941960214247511077e+3,
    2.1213794301586595867e+4, 3.9307895800092710610e+4, 2.8729085735721942674e+4,
    5.2264952788528545610e+3};
// Near tail, r = sqrt(-ln(min(p, 1 - p))) <= 5, in r - 1.6.
constexpr double NearTailNum[8] = {
    1.42343711074968357734e0, 4.63033784615654529590e0, 5.76949722146069140550e0,
    3.64784832476320460504e0, 1.27045825245236838258e0, 2.41780725177450611770e-1,
    2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr double NearTailDen[8] = {
    1.0, 2.05319162663775882187e0, 1.67638483018380384940e0, 6.89767334985100004550e-1,
    1.48103976427480074590e-1, 1.51986665636164571966e-2, 5.47593808499534494600e-4,
    1.05075007164441684324e-9};
// Far tail, r > 5, in r - 5.
constexpr double FarTailNum[8] = {
    6.65790464350110377720e0, 5.46378491116411436990e0, 1.78482653991729133580e0,
    2.96560571828504891230e-1, 2.65321895265761230930e-2, 1.24266094738807843860e-3,
    2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr double FarTailDen[8] = {
    1.0, 5.99832206555887937690e-1, 1.36929880922735805310e-1, 1.48753612908506148525e-2,
    7.86869131145613259100e-4, 1.84631831751005468180e-5, 1.42151175831644588870e-7,
    2.04426310338993978564e-15};

}  // namespace

double CdfStdNormal(double z)
{
    if (std::isnan(z))
        throw neError;
    if (std::isinf(z))
        return z > 0.0 ? 1.0 : 0.0;
    // Phi(z) = erfc(x)/2 with x = -z/sqrt(2). Rounding x alone would cost a relative error of
    // about 2 x^2 eps in the lower tail (1e-13 at z = -30), so the part of x lost to rounding,
    // dx, enters through the first-order term erfc(x + dx) = erfc(x) - 2 dx exp(-x^2)/sqrt(pi).
    const double x = -z * InvSqrt2;
    const double dx = std::fma(-z, InvSqrt2, -x) - z * InvSqrt2Low;
    return 0.5 * std::erfc(x) - dx * std::numbers::inv_sqrtpi * std::exp(-x * x);
}

double PdfNormal(double x, double sigma, double mu)
{
    if (!(sigma > 0.0) || !std::isfinite(x))
        throw neError;
    const double u = (x - mu) / sigma;
    return DensityExpScaled(-0.5 * u * u, InvSqrt2Pi, sigma);
}

double LnPdfNormal(double x, double sigma, double mu)
{
    if (!(sigma > 0.0) || !std::isfinite(x))
        throw neError;
    const double u = (x - mu) / sigma;
    return -0.5 * u * u - LnSqrt2Pi - std::log(sigma);
}

double InvStdNormal(double p)
{
    if (!(p > 0.0 && p < 1.0))
        throw neError;
    constexpr double CentralHalfWidth = 0.425;
    constexpr double CentralShift = 0.180625;  // 0.425^2
    constexpr double NearTailEnd = 5.0;
    constexpr double NearTailShift = 1.6;

    const double q = p - 0.5;
    if (std::fabs(q) <= CentralHalfWidth) {
        const double r = CentralShift - q * q;
        return q * Poly7(CentralNum, r) / Poly7(CentralDen, r);
    }
    // 1 - p is exact for p >= 1/2, so the upper tail loses nothing here.
    const double r = SafeSqrt(-SafeLn(q < 0.0 ? p : 1.0 - p));
    const double x = r <= NearTailEnd
        ? Poly7(NearTailNum, r - NearTailShift) / Poly7(NearTailDen, r - NearTailShift)
        : Poly7(FarTailNum, r - NearTailEnd) / Poly7(FarTailDen, r - NearTailEnd);
    return q < 0.0 ? -x : x;
}
