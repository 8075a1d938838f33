#include "numerics/families/GammaFamily.h"

#include "numerics/GammaBeta.h"
#include "numerics/GammaInternal.h"
#include "numerics/GammaKernels.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/MomentStats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

// Largest integral shape drawn as a product of uniforms; above it the rejection method runs.
constexpr double ProductShapeLimit = 11.0;

// e^x for statistics: overflow is the infinity error.
double StatExp(double x)
{
    return FiniteStat(std::exp(x));
}

// ln(e^x - 1) for x > 0, also where e^x overflows.
double LnExpm1(double x)
{
    return x > 1.0 ? x + std::log1p(-std::exp(-x)) : std::log(std::expm1(x));
}

// x^y for x > 0, failing where SafePow fails (a result outside the normal range); SafePow's
// exp(y ln x) would lose digits in proportion to |y ln x|.
double Power(double x, double y)
{
    if (!(x > 0.0) || std::isinf(x))
        return SafePow(x, y);
    const double exponent = y * std::log(x);
    if (exponent >= ExpOverflowLimit || exponent <= ExpUnderflowLimit)
        throw neError;
    return std::pow(x, y);
}

// e^x for random variates: a draw below the normal range is the tiny number it is (the variates
// of extreme shapes reach it with probabilities far above the generator's resolution), while
// overflow stays a failure.
double DrawExp(double x)
{
    if (std::isnan(x) || x >= ExpOverflowLimit)
        throw neError;
    return std::exp(x);
}

// A uniform number in (0, 1): a word of 0 is drawn again, since the draws take its logarithm.
double PositiveUniform()
{
    double u = RandomUniform();
    while (u == 0.0)
        u = RandomUniform();
    return u;
}

// ---- Moments from finite differences of log-gamma ----
//
// The standardized moments of the families below depend on the logarithms c_n of the ratios
// E[W^n]/E[W]^n of a positive variable W. When W is nearly constant these ratios are close to 1,
// and the textbook sums (m3 - 3 m1 m2 + 2 m1^3 ...) cancel all their digits. With
// D(t) = ln E[W^t], the second, third and fourth forward differences x, y, z of D at 0 (unit
// steps) carry the information without cancellation: c2 = x, c3 = 3x + y, c4 = 6x + 4y + z.
struct TMomentDifferences {
    double x;
    double y;
    double z;
};

// From this x = ln(m2/m1^2) on, the plain sums of the central moments lose at most two digits;
// below it the rearrangements keep every term's sign.
constexpr double NearlyConstant = 0.1;

double StandardizedSkewness(const TMomentDifferences& d)
{
    if (d.x >= NearlyConstant) {
        // (e^c3 - 3 e^x + 2)/E^1.5 with e^c3 taken out, so that only the result can overflow.
        const double c3 = 3.0 * d.x + d.y;
        return FiniteStat(std::exp(c3 - 1.5 * LnExpm1(d.x)) *
                          (1.0 - 3.0 * std::exp(d.x - c3) + 2.0 * std::exp(-c3)));
    }
    // mu3/m1^3 = E^2 (E + 3) + q^3 F with E = e^x - 1, q = e^x, F = e^y - 1; divided by E^1.5.
    const double e = std::expm1(d.x);
    const double q = std::exp(d.x);
    const double qe = q / e;
    return FiniteStat(std::sqrt(e) * (e + 3.0) +
                      qe * std::sqrt(qe) * q * std::sqrt(q) * std::expm1(d.y));
}

// The excess kurtosis: near constant, where the kurtosis lies near 3, the excess is formed without
// that 3, whose difference would keep only its absolute digits.
double StandardizedExcessKurtosis(const TMomentDifferences& d)
{
    if (d.x >= NearlyConstant) {
        const double c3 = 3.0 * d.x + d.y;
        const double c4 = 6.0 * d.x + 4.0 * d.y + d.z;
        return FiniteStat(
                   std::exp(c4 - 2.0 * LnExpm1(d.x)) *
                   (1.0 - 4.0 * std::exp(c3 - c4) + 6.0 * std::exp(d.x - c4) - 3.0 * std::exp(-c4))) -
               3.0;
    }
    // mu4/m1^4 = E^2 (q^4 + 2q^3 + 3q^2 - 3) + q^6 [F^2 (p^2 + 2p + 3) + p^4 (e^z - 1)]
    //            + 4 F q^3 (e^3x - 1),   p = e^y; divided by E^2, and less 3, where
    //            q^4 + 2q^3 + 3q^2 - 6 = E (q^3 + 3q^2 + 6q + 6).
    const double e = std::expm1(d.x);
    const double q = std::exp(d.x);
    const double f = std::expm1(d.y);
    const double p = std::exp(d.y);
    const double qe2 = (q / e) * (q / e);
    const double q2 = q * q;
    const double lognormalExcess = e * (((q + 3.0) * q + 6.0) * q + 6.0);
    const double skewPart =
        qe2 * q2 * q2 * (f * f * (p * p + 2.0 * p + 3.0) + p * p * p * p * std::expm1(d.z));
    const double crossPart = 4.0 * f * qe2 * q * std::expm1(3.0 * d.x);
    return FiniteStat(lognormalExcess + skewPart + crossPart);
}

// Differences of ln(a + t h) at t = 0 with unit steps, written so that they keep their relative
// accuracy when h is small against a and do not overflow when it is large.
double LnSecondDifference(double a, double h)
{
    if (h <= a) {
        const double w = h / (a + h);
        return std::log1p(-w * w);
    }
    const double s = a / h;
    return std::log(s) + std::log(s + 2.0) - 2.0 * std::log1p(s);
}

double LnThirdDifference(double a, double h)
{
    // ln[(a + 3h)(a + h)^3 / (a (a + 2h)^3)], numerator minus denominator 2 a h^3 + 3 h^4.
    if (h <= a) {
        const double r = h / a;
        const double c = 1.0 + 2.0 * r;
        return std::log1p(r * r * r * (2.0 + 3.0 * r) / (c * c * c));
    }
    const double s = a / h;
    const double c = s + 2.0;
    return std::log1p((2.0 * s + 3.0) / (s * c * c * c));
}

double LnFourthDifference(double a, double h)
{
    // ln[a (a + 2h)^6 (a + 4h) / ((a + h)^4 (a + 3h)^4)]; the denominator exceeds the numerator
    // by 6a^4h^4 + 48a^3h^5 + 140a^2h^6 + 176ah^7 + 81h^8.
    if (h <= a) {
        const double r = h / a;
        const double c = (1.0 + r) * (1.0 + 3.0 * r);
        const double c2 = c * c;
        const double r2 = r * r;
        return std::log1p(-r2 * r2 * (6.0 + r * (48.0 + r * (140.0 + r * (176.0 + 81.0 * r)))) /
                          (c2 * c2));
    }
    const double s = a / h;
    return std::log(s) + 6.0 * std::log(s + 2.0) + std::log(s + 4.0) - 4.0 * std::log1p(s) -
           4.0 * std::log(s + 3.0);
}

// Stirling's series ln Gamma(z) = (z - 1/2) ln z - z + ln(2 pi)/2 + sum_j c_j z^(1 - 2j),
// c_j = B_2j/(2j (2j - 1)); eight terms leave an error below 1e-19 from StirlingFrom on.
constexpr double StirlingFrom = 16.0;
constexpr int StirlingTerms = 8;
constexpr double StirlingCoefficients[StirlingTerms] = {
    1.0 / 12.0,   -1.0 / 360.0,      1.0 / 1260.0, -1.0 / 1680.0,
    1.0 / 1188.0, -691.0 / 360360.0, 1.0 / 156.0,  -3617.0 / 122400.0};

// n-th forward difference with step h of the series sum at a. The divided difference of z^-m
// over a, a + h, ..., a + nh is (-1)^n w_0 ... w_n H_(m-1)(w_0, ..., w_n), w_i = 1/(a + i h), with
// H_d the complete homogeneous symmetric polynomial of degree d: a sum of positive terms, so the
// difference keeps its digits however small h is.
double StirlingSumDifference(double a, double h, int n)
{
    constexpr int Degrees = 2 * StirlingTerms - 1;
    double complete[Degrees] = {1.0};
    double scaledProduct = 1.0 / a;  // h^n w_0 ... w_n
    double factorial = 1.0;
    for (int i = 0; i <= n; ++i) {
        const double w = 1.0 / (a + i * h);
        for (int d = 1; d < Degrees; ++d)
            complete[d] += w * complete[d - 1];
        if (i > 0) {
            scaledProduct *= h / (a + i * h);
            factorial *= i;
        }
    }
    double sum = 0.0;
    for (int j = 0; j < StirlingTerms; ++j)
        sum += StirlingCoefficients[j] * complete[2 * j];
    return (n % 2 == 0 ? 1.0 : -1.0) * factorial * scaledProduct * sum;
}

struct TLnGammaSteps {
    double d1;  // D(1)
    TMomentDifferences higher;
};

// D(t) = ln Gamma(alpha + t h) - ln Gamma(alpha): D(1) and the differences of order 2 to 4.
// Small alpha is shifted up by the recurrence; Stirling's series is differenced term by term.
TLnGammaSteps LnGammaSteps(double alpha, double h)
{
    TLnGammaSteps s{0.0, {0.0, 0.0, 0.0}};
    double a = alpha;
    for (int i = 1; a < StirlingFrom; ++i) {
        // ln Gamma(a + t h) = ln Gamma(a + 1 + t h) - ln(a + t h)
        s.d1 -= std::log1p(h / a);
        s.higher.x -= LnSecondDifference(a, h);
        s.higher.y -= LnThirdDifference(a, h);
        s.higher.z -= LnFourthDifference(a, h);
        a = alpha + i;
    }
    // (a + t h - 1/2) ln(a + t h): (a - 1/2) times the differences of ln(a + t h), plus those of
    // t h ln(a + t h); then -(a + t h) and the series.
    const double m = a - 0.5;
    const double r = h / a;
    const double w2 = h / (a + 2.0 * h);
    const double w3 = h / (a + 3.0 * h);
    s.d1 += m * std::log1p(r) + h * std::log(a + h) - h + StirlingSumDifference(a, h, 1);
    s.higher.x += m * LnSecondDifference(a, h) + 2.0 * h * std::log1p(h / (a + h)) +
                  StirlingSumDifference(a, h, 2);
    s.higher.y += m * LnThirdDifference(a, h) + 3.0 * h * std::log1p(-w2 * w2) +
                  StirlingSumDifference(a, h, 3);
    s.higher.z += m * LnFourthDifference(a, h) +
                  4.0 * h * std::log1p(w3 * w3 * w3 * (2.0 + 5.0 * r) / (1.0 + r)) +
                  StirlingSumDifference(a, h, 4);
    return s;
}

// ---- Gamma distribution ----

// Lower and upper tail of the standard gamma distribution at y; below the support they are 0
// and 1.
void GammaTails(double y, double alpha, double& lower, double& upper)
{
    if (std::isnan(y))
        throw neError;
    if (y <= 0.0) {
        lower = 0.0;
        upper = 1.0;
        return;
    }
    GRatio(alpha, y, &lower, &upper);
    // GRatio's in-band error value: a shape outside the domain.
    if (lower == 2.0)
        throw neError;
}

// ln y of the gamma variable y = (x - gamma)/beta: where the quotient falls below the normal range
// (a subnormal distance, or a wide scale) it has lost digits, or underflowed to 0, and its
// logarithm comes from the parts.
double LnGammaVariable(double distance, double beta, double y)
{
    return y >= DBL_MIN ? std::log(y) : std::log(std::fabs(distance)) - std::log(std::fabs(beta));
}

// Whether x lies inside the support while its gamma variable falls below the normal range.
bool GammaVariableBelowNormal(double distance, double beta, double y)
{
    return std::fabs(y) < DBL_MIN && distance != 0.0 && (distance > 0.0) == (beta > 0.0);
}

// Both tails at x, from the gamma variable (x - gamma)/beta. Below the normal range the lower tail
// is y^alpha/Gamma(alpha + 1) (1 + O(y)), exact there to the last digit.
void GammaTailsAt(double x, double alpha, double beta, double gamma, double& lower, double& upper)
{
    const double distance = x - gamma;
    const double y = distance / beta;
    if (!GammaVariableBelowNormal(distance, beta, y)) {
        GammaTails(y, alpha, lower, upper);
        return;
    }
    if (!(alpha > 0.0))
        throw neError;
    const double lnLower = alpha * LnGammaVariable(distance, beta, y) - LnGamma(alpha + 1.0);
    lower = DensityExp(lnLower);
    upper = -std::expm1(lnLower);
}

// GamInv's status for a root below the smallest normal double.
constexpr int RootBelowNormalRange = -3;

// The quantile y of the standard gamma distribution, raised to a power and times a scale of either
// sign, from both tails (p + q = 1, each given to its own relative accuracy, so that either tail can
// be far out). Where y falls below the normal range its logarithm comes from the leading term of
// the lower tail, P(alpha, y) = y^alpha/Gamma(alpha + 1) (1 + O(y)), exact there to the last digit,
// so that a power of y that is a normal number is still found; where the power leaves the normal
// range, a scale at the other end of the doubles may bring the product back. The product may
// overflow: callers guard what they return.
double ScaledStdInvGammaPower(double p, double q, double alpha, double power, double scale)
{
    if (p <= 0.0)
        return 0.0;
    if (q <= 0.0)
        throw nePlusInf;
    double x = 0.0;
    const int status = GamInv(alpha, &x, 0.0, p, q);
    if (status == RootBelowNormalRange && p <= q)
        return ScaledExp(scale, power * (std::log(p) + LnGamma(alpha + 1.0)) / alpha);
    if (status < 0)
        throw neError;
    return power == 1.0 ? scale * x : ScaledPower(scale, x, power);
}

// ---- Large-shape series of a power of a gamma variable ----
//
// For W = G^h, G gamma with shape a, the skewness is sqrt(e) sum_j S_j(h) e^j and the excess
// kurtosis e sum_j K_j(h) e^j, e = 1/a, from the asymptotic expansion of ln Gamma
// (GammaPowerSeries.py). Their leading terms 3h - 1 and 2 (1 - 2h)(1 - 4h) vanish at the powers
// k = 1/h = 3, 2 and 4 (k = 2 is the Nakagami), where the moment differences cancel to the next
// order and lose one digit to every tenfold of the shape; the leading terms are formed from k, so
// that they vanish there exactly. From this shape on, at powers k >= 1, nine terms hold both
// statistics to 4e-16; below it, or at smaller powers, whose leading terms stay away from 0, the
// moment differences serve.
constexpr double ShapeSeriesFrom = 100.0;
constexpr double ShapeSeriesSmallestPower = 1.0;
// Rows j = 1 ... 8 of the polynomials in h, lowest degree first.
constexpr int ShapeSeriesTerms = 8;
constexpr int ShapeSeriesDegrees = 19;
constexpr double ShapeSeriesSkewness[ShapeSeriesTerms][ShapeSeriesDegrees] = {
    {-0.25, 2.25, -3.75, 1.75},
    {0.03125, 1.28125, -5.9375, 8.8125,
     -5.09375, 0.90625},
    {0.1171875, -0.0234375, -4.8828125, 17.0390625,
     -23.2109375, 14.6171875, -4.0234375, 0.3671875},
    {0.03577473958333333, -0.8372721354166667, -0.2897135416666667, 17.137369791666668,
     -50.1939453125, 64.2005859375, -42.104817708333336, 14.129557291666666,
     -2.1972981770833333, 0.11975911458333334},
    {-0.0938232421875, -0.38807779947916665, 4.2044677734375, 2.056990559895833,
     -57.726904296875, 149.60476888020833, -182.159423828125, 121.92296549479167,
     -45.8179443359375, 9.270939127604167, -0.9063720703125, 0.03241373697916667},
    {-0.0836556732339203, 0.9050993904234871, 2.5452440049913196, -18.254823811848958,
     -9.668043687608506, 189.69380798339844, -448.6356488586103, 524.7612713526165,
     -354.70706142849394, 143.2566701253255, -34.027916802300346, 4.505511474609375,
     -0.29791755474433695, 0.007463485475570437},
    {0.11673447947022776, 1.0192647177075582, -5.798312414260137, -13.278415962501809,
     73.23094134860568, 38.63241619533963, -613.1441452793343, 1350.1401770092193,
     -1526.8148559691415, 1036.0102537084508, -439.3545019361708, 116.26040505303277,
     -18.654945716656073, 1.7144075060647632, -0.08091451251317584, 0.0014917726869936342},
    {0.20308978734193026, -1.4486360758574552, -7.745542026701427, 30.961445844741096,
     60.74819781540563, -279.66912958791016, -140.98439440550627, 1958.6971672613154,
     -4072.1611962295715, 4473.309171496951, -3035.9640105888325, 1332.5447353534598,
     -380.91937911068953, 69.87101870410658, -7.95498594556536, 0.5308388331579783,
     -0.018654295880958516, 0.0002631700354278403},
};
constexpr double ShapeSeriesExcess[ShapeSeriesTerms][ShapeSeriesDegrees] = {
    {1.0, -14.0, 48.0, -58.0,
     23.0},
    {-0.16666666666666666, -9.0, 72.0, -192.0,
     228.5, -123.0, 23.666666666666668},
    {-0.75, 1.5, 56.833333333333336, -334.0,
     772.0, -902.5, 556.5, -169.0,
     19.416666666666668},
    {-0.24166666666666667, 9.016666666666667, -7.7, -305.8333333333333,
     1476.5666666666666, -3099.7, 3564.3166666666666, -2369.1666666666665,
     893.675, -174.31666666666666, 13.383333333333333},
    {0.8125, 3.308333333333333, -70.04722222222222, 32.083333333333336,
     1508.5777777777778, -6349.116666666667, 12421.844444444445, -14070.333333333334,
     9794.684722222222, -4202.858333333334, 1068.1472222222221, -145.08333333333334,
     7.980555555555555},
    {0.7406415343915344, -12.637896825396826, -30.2218253968254, 446.60833333333335,
     -122.48611111111111, -7055.066666666667, 26825.908994708996, -49707.48253968254,
     55533.67490079365, -39842.59583333333, 18615.727777777778, -5571.308333333333,
     1016.4607804232804, -101.51706349206349, 4.19484126984127},
    {-1.2931712962962962, -12.4057208994709, 121.13515211640211, 220.33194444444445,
     -2547.4450396825396, 465.1666666666667, 31848.859259259258, -112024.43161375662,
     198737.06025132275, -219227.56458333333, 160517.84494047618, -79622.77083333333,
     26643.128703703704, -5861.023082010582, 802.7400132275133, -61.30277777777778,
     1.969890873015873},
    {-2.2111711860670193, 25.319255952380953, 130.1707782186949, -927.1346891534391,
     -1387.8294775132274, 13546.048373015872, -1896.1509700176366, -140263.19087301588,
     464040.0051565256, -794271.6793716932, 865878.9835152116, -642867.5435515873,
     333138.8617151675, -120860.32067460318, 30296.366148589066, -5088.9576058201055,
     540.9691914682539, -32.540863095238095, 0.8351135361552028},
};

bool InShapeSeries(double k, double alpha)
{
    return alpha >= ShapeSeriesFrom && k >= ShapeSeriesSmallestPower;
}

// leading + sum_j c_j(1/k) alpha^-j over the rows of a table.
double ShapeSeriesSum(const double (&table)[ShapeSeriesTerms][ShapeSeriesDegrees], double k,
                      double alpha, double leading)
{
    const double h = 1.0 / k;
    const double e = 1.0 / alpha;
    double sum = 0.0;
    for (int j = ShapeSeriesTerms - 1; j >= 0; --j) {
        double c = 0.0;
        for (int d = ShapeSeriesDegrees - 1; d >= 0; --d)
            c = c * h + table[j][d];
        sum = (sum + c) * e;
    }
    return leading + sum;
}

double SkewnessGenGamma(double k, double alpha)
{
    if (!InShapeSeries(k, alpha))
        return StandardizedSkewness(LnGammaSteps(alpha, 1.0 / k).higher);
    return std::sqrt(1.0 / alpha) * ShapeSeriesSum(ShapeSeriesSkewness, k, alpha, (3.0 - k) / k);
}

// The kernels of the moment families share the shape order of the generalized gamma: the
// variable is gamma + beta G^(1/k) with G a standard gamma variable of shape alpha.
double GenGammaMoment(int code, double k, double alpha, double beta, double gamma)
{
    const TLnGammaSteps steps = LnGammaSteps(alpha, 1.0 / k);
    switch (code) {
    case scMean:
        return FiniteStat(gamma + StatExp(std::log(beta) + steps.d1));
    case scVar:
        return StatExp(2.0 * (std::log(beta) + steps.d1) + LnExpm1(steps.higher.x));
    case scSkew:
        return SkewnessGenGamma(k, alpha);
    case scKurt:
        return 3.0 + ExcessKurtosisGenGamma(k, alpha);
    default:
        throw neNotAvailable;
    }
}

}  // namespace

// ---- Gamma, Chi-Squared ----

namespace {

// From this shape on D(a) comes from the Stirling remainder, and ln(1 + d) - d near the peak from
// its series: below it a ln a, ln Gamma(a) and a d are small enough to cancel harmlessly.
constexpr double PeakFormShape = 8.0;

bool NearPeak(double d) { return d >= GammaDetail::RLog1SeriesLow && d <= GammaDetail::RLog1SeriesHigh; }

}  // namespace

double GammaPeakConstant(double a)
{
    if (a >= PeakFormShape)
        return 0.5 * std::log(a / (2.0 * std::numbers::pi)) - GammaDetail::StirlingRemainder(a);
    return a * std::log(a) - a - LnGamma(a);
}

TGammaKernelTerms GammaKernelTerms(double a)
{
    return {a, std::log(a), GammaPeakConstant(a)};
}

void LnGammaKernel(const TGammaKernelTerms& terms, const double* w, const double* lnW, double* lnKernel,
                   std::size_t count)
{
    const double a = terms.A;
    for (std::size_t i = 0; i < count; ++i) {
        const double d = (w[i] - a) / a;
        lnKernel[i] = a * (lnW[i] - terms.LnA - d) + terms.Peak;
    }
    if (a < PeakFormShape)
        return;
    // Near the peak ln(1 + d) - d cancels to about -d^2/2 while a d grows with the shape.
    for (std::size_t from = 0; from < count; from += DevianceChunk) {
        const std::size_t n = std::min(DevianceChunk, count - from);
        double d[DevianceChunk];
        double args[DevianceChunk];
        double phi[DevianceChunk];
        for (std::size_t i = 0; i < n; ++i) {
            d[i] = (w[from + i] - a) / a;
            args[i] = NearPeak(d[i]) ? d[i] : 0.0;
        }
        RLog1Block(args, phi, n);
        for (std::size_t i = 0; i < n; ++i)
            if (NearPeak(d[i]))
                lnKernel[from + i] = terms.Peak - a * phi[i];
    }
}

double CdfGamma(double x, double alpha, double beta, double gamma)
{
    double lower = 0.0;
    double upper = 0.0;
    GammaTailsAt(x, alpha, beta, gamma, lower, upper);
    return lower;
}

double SurvGamma(double x, double alpha, double beta, double gamma)
{
    double lower = 0.0;
    double upper = 0.0;
    GammaTailsAt(x, alpha, beta, gamma, lower, upper);
    return upper;
}

double PdfGamma(double x, double alpha, double beta, double gamma)
{
    const double scale = std::fabs(beta);
    const double distance = x - gamma;
    const double y = distance / beta;
    if (GammaVariableBelowNormal(distance, beta, y))
        return DensityExp((alpha - 1.0) * LnGammaVariable(distance, beta, y) - y - LnGamma(alpha) - std::log(scale));
    if (y == 0.0) {
        if (alpha < 1.0)
            throw nePlusInf;
        if (alpha > 1.0)
            return 0.0;
        return 1.0 / scale;
    }
    if (!(y > 0.0) || std::isinf(y))
        throw neError;
    // e^-y y^alpha/Gamma(alpha) keeps its digits for large shapes, where the logarithmic form
    // cancels; where it leaves the normal range (tiny y, or far from a large shape's peak) the
    // kernel's logarithm, which keeps them too, takes over.
    const double r = RComp(alpha, y);
    if (r >= DBL_MIN)
        return r / y / scale;
    return DensityExp(LnPdfGamma(x, alpha, beta, gamma));
}

double LnPdfGamma(double x, double alpha, double beta, double gamma)
{
    const double distance = x - gamma;
    const double y = distance / beta;
    if (GammaVariableBelowNormal(distance, beta, y))
        return (alpha - 1.0) * LnGammaVariable(distance, beta, y) - y - LnGamma(alpha) - std::log(std::fabs(beta));
    // At the location the density has its special cases.
    if (!(y > 0.0) || std::isinf(y))
        return std::log(PdfGamma(x, alpha, beta, gamma));
    const TGammaKernelTerms terms = GammaKernelTerms(alpha);
    const double lnY = std::log(y);
    double lnKernel = 0.0;
    LnGammaKernel(terms, &y, &lnY, &lnKernel, 1);
    return lnKernel - lnY - std::log(std::fabs(beta));
}

double InvGamma(double p, double alpha, double beta, double gamma)
{
    return ScaledStdInvGammaPower(p, 1.0 - p, alpha, 1.0, beta) + gamma;
}

double InvGammaUpper(double q, double alpha, double beta, double gamma)
{
    return ScaledStdInvGammaPower(1.0 - q, q, alpha, 1.0, beta) + gamma;
}

double CdfChiSqr(double x, double nu, double gamma)
{
    return CdfGamma(x, nu / 2.0, 2.0, gamma);
}

double SurvChiSqr(double x, double nu, double gamma)
{
    return SurvGamma(x, nu / 2.0, 2.0, gamma);
}

double PdfChiSqr(double x, double nu, double gamma)
{
    return PdfGamma(x, nu / 2.0, 2.0, gamma);
}

double InvChiSqr(double p, double nu)
{
    return InvGamma(p, nu / 2.0, 2.0, 0.0);
}

// ---- Quantiles of the transformed gamma families ----

double InvGenGamma(double p, double k, double alpha, double beta, double gamma)
{
    return FiniteOrFail(ScaledStdInvGammaPower(p, 1.0 - p, alpha, 1.0 / k, beta) + gamma);
}

double InvError(double p, double k, double sigma, double mu)
{
    if (p <= 0.0)
        throw neMinusInf;
    if (p >= 1.0)
        throw nePlusInf;
    const double a = SafeExp((LnGamma(3.0 / k) - LnGamma(1.0 / k)) / 2.0);
    // |2p - 1| and its complement, both exact: the quantile of the far tails needs the small
    // complement, not 1 minus a number close to 1.
    const bool upperHalf = p >= 0.5;
    const double central = upperHalf ? 2.0 * p - 1.0 : 1.0 - 2.0 * p;
    const double outer = upperHalf ? 2.0 * (1.0 - p) : 2.0 * p;
    const double z = ScaledStdInvGammaPower(central, outer, 1.0 / k, 1.0 / k, 1.0) / a;
    return upperHalf ? mu + sigma * z : mu - sigma * z;
}

double InvNakagami(double p, double m, double omega)
{
    // sqrt(omega/m y) with y the gamma quantile, taken as sqrt(omega/m) y^(1/2): y itself may lie
    // below the normal range when its root does not.
    return ScaledStdInvGammaPower(p, 1.0 - p, m, 0.5, std::sqrt(omega / m));
}

// ---- Statistics ----

double CalcStatGamma(int code, double alpha, double beta, double gamma)
{
    switch (code) {
    case scMean:
        return FiniteStat(gamma + alpha * beta);
    case scVar:
        return FiniteStat(alpha * beta * beta);
    case scSkew:
        return 2.0 / std::sqrt(alpha);
    case scKurt:
        return 3.0 + ExcessKurtosisGamma(alpha);
    case scMode:
        return alpha > 1.0 ? gamma + beta * (alpha - 1.0) : gamma;
    default:
        throw neNotAvailable;
    }
}

double CalcStatGenGamma(int code, double k, double alpha, double beta, double gamma)
{
    if (code == scMode) {
        if (k * alpha - 1.0 > NumEps)
            return gamma + beta * Power(alpha - 1.0 / k, 1.0 / k);
        return gamma;
    }
    return GenGammaMoment(code, k, alpha, beta, gamma);
}

double CalcStatNakagami(int code, double m, double omega)
{
    switch (code) {
    case scMin:
        return 0.0;
    case scMax:
        throw nePlusInf;
    case scMode:
        return SafeSqrt(omega * (m - 0.5) / m);
    default:
        // The square root of a gamma variable with shape m and scale omega/m.
        return GenGammaMoment(code, 2.0, m, std::sqrt(omega / m), 0.0);
    }
}

namespace {

// ln E[X^t] = -alpha ln(1 - t b) for the exponential of a gamma variable; its differences of order
// 2 to 4 are alpha times the logarithms of (1 - b)^2/(1 - 2b), (1 - 2b)^3/((1 - 3b)(1 - b)^3) and
// (1 - 3b)^4 (1 - b)^4/((1 - 4b)(1 - 2b)^6), each written as log1p of its exact excess over 1.
TMomentDifferences LogGammaDifferences(double alpha, double b)
{
    const double b2 = b * b;
    const double c1 = 1.0 - b;
    const double c2 = 1.0 - 2.0 * b;
    const double c3 = 1.0 - 3.0 * b;
    const double c4 = 1.0 - 4.0 * b;
    const double c2Cubed = c2 * c2 * c2;
    return TMomentDifferences{
        alpha * std::log1p(b2 / c2),
        alpha * std::log1p(b2 * b * (2.0 - 3.0 * b) / (c3 * c1 * c1 * c1)),
        alpha * std::log1p(b2 * b2 * (6.0 + b * (-48.0 + b * (140.0 + b * (-176.0 + 81.0 * b)))) /
                           (c4 * c2Cubed * c2Cubed))};
}

}  // namespace

double CalcStatLogGamma(int code, double alpha, double beta)
{
    const double lnMean = -alpha * std::log1p(-beta);
    const auto differences = [alpha, beta] { return LogGammaDifferences(alpha, beta); };
    switch (code) {
    case scMean:
        if (beta >= 1.0)
            throw neUndefined;
        return StatExp(lnMean);
    case scVar:
        if (2.0 * beta >= 1.0)
            throw neUndefined;
        return StatExp(2.0 * lnMean + LnExpm1(differences().x));
    case scSkew:
        if (3.0 * beta >= 1.0)
            throw neUndefined;
        return StandardizedSkewness(differences());
    case scKurt:
        return 3.0 + ExcessKurtosisLogGamma(alpha, beta);
    case scMode:
        return alpha > 1.0 ? SafeExp(beta * (alpha - 1.0) / (beta + 1.0)) : 1.0;
    default:
        throw neNotAvailable;
    }
}

double ExcessKurtosisGamma(double alpha)
{
    return FiniteStat(6.0 / alpha);
}

double ExcessKurtosisGenGamma(double k, double alpha)
{
    if (!InShapeSeries(k, alpha))
        return StandardizedExcessKurtosis(LnGammaSteps(alpha, 1.0 / k).higher);
    const double leading = 2.0 * ((k - 2.0) / k) * ((k - 4.0) / k);
    return ShapeSeriesSum(ShapeSeriesExcess, k, alpha, leading) / alpha;
}

double ExcessKurtosisNakagami(double m)
{
    return ExcessKurtosisGenGamma(2.0, m);
}

double ExcessKurtosisLogGamma(double alpha, double beta)
{
    if (4.0 * beta >= 1.0)
        throw neUndefined;
    return StandardizedExcessKurtosis(LogGammaDifferences(alpha, beta));
}

void GraphRangeLogGamma(double alpha, double beta, double& lower, double& upper)
{
    // Reciprocals of 0.4 - 0.3 and 0.3 - 0.2 as computed in doubles: the interpolation
    // multiplies by them.
    constexpr double InvWidthFrom03 = 9.999999999999996669;
    constexpr double InvWidthFrom02 = 10.00000000000000222;
    lower = 1.0;
    if (beta >= 3.0) {
        upper = SafePow(3.0, alpha) * (3.92 * beta - 3.28);
        return;
    }
    if (beta >= 1.0) {
        upper = SafePow(2.0 + (beta - 1.0) / 2.0, alpha) * (6.0 + 1.2 * (beta - 1.0));
        return;
    }
    if (beta >= 0.5) {
        upper = SafePow(1.75 + 0.5 * (beta - 0.5), alpha) * (4.9 + 2.2 * (beta - 0.5));
        return;
    }
    if (beta < 0.1 && alpha <= 1.0) {
        upper = 10.0 * beta + 1.0;
        return;
    }
    const double mode = CalcStatLogGamma(scMode, alpha, beta);
    const double sd = SafeSqrt(CalcStatLogGamma(scVar, alpha, beta));
    if (beta >= 0.4) {
        upper = mode + sd * 6.4 * SafeExp(-0.43 * alpha);
    }
    else if (beta >= 0.3) {
        const double t = (beta - 0.3) * InvWidthFrom03;
        upper = mode + sd * (5.0 + 1.4 * t) * SafeExp((-0.16 - 0.27 * t) * alpha);
    }
    else if (beta >= 0.2) {
        const double t = (beta - 0.2) * InvWidthFrom02;
        upper = mode + sd * (4.0 + t) * SafeExp(-0.16 * t * alpha);
    }
    else if (beta >= 0.1) {
        upper = mode + 5.5 * sd;
    }
    else {
        upper = mode + 6.0 * sd;
        if (mode - 6.0 * sd >= 1.0)
            lower = mode - 6.0 * sd;
    }
}

// ---- Random variates ----

namespace {

// A standard gamma variate with its logarithm: for small shapes the variate d^(1/a) of Ahrens and
// Dieter's method falls below the range of doubles in a sizeable share of the draws (half of them
// for a = 0.001), its logarithm never; ratios and powers of variates are formed from it.
struct TGammaDraw {
    double value;
    double log;
};

TGammaDraw GammaSmallDraw(double a)
{
    const double e = std::numbers::e;
    const double split = e / (a + e);
    for (;;) {
        const double c = RandomUniform();
        const double d = PositiveUniform();
        TGammaDraw x{0.0, 0.0};
        double bound = 0.0;
        if (c >= split) {
            x.value = 1.0 - SafeLn(d);
            x.log = std::log(x.value);
            bound = SafePow(x.value, a - 1.0);
        }
        else {
            x.value = std::pow(d, 1.0 / a);
            x.log = SafeLn(d) / a;
            bound = SafeExp(-x.value);
        }
        if (RandomUniform() < bound)
            return x;
    }
}

// An integral shape n: RandGammaInt, whose rejection method also takes the shapes beyond an int.
double RandGammaWhole(double n)
{
    if (std::isnan(n))
        throw neError;
    return n > ProductShapeLimit ? RandGammaLarge(n) : RandGammaInt(static_cast<int>(n));
}

TGammaDraw GammaDraw(double alpha)
{
    const double n = Floor(alpha);
    if (n == 0.0 && alpha != n)
        return GammaSmallDraw(alpha);
    double value = 0.0;
    if (alpha == n) {
        value = RandGammaWhole(n);
    }
    else {
        // The fractional part is drawn first.
        const double fraction = GammaSmallDraw(alpha - n).value;
        value = RandGammaWhole(n) + fraction;
    }
    return {value, std::log(value)};
}

}  // namespace

double RandGammaSmall(double a)
{
    return GammaSmallDraw(a).value;
}

double RandGammaLarge(double a)
{
    const double shape = a - 1.0;
    const double s = SafeSqrt(2.0 * a - 1.0);
    for (;;) {
        const double y = SafeTan(std::numbers::pi * RandomUniform());
        const double x = shape + s * y;
        if (x <= 0.0)
            continue;
        const double e = RandomUniform();
        // (a - 1) ln(x/(a - 1)) - s y written as -(a - 1)(w - ln(1 + w)), w = s y/(a - 1): the
        // two terms of the plain form cancel, to all their digits for shapes near 1e16. Below
        // the exponential's range the acceptance ratio is far below any uniform but 0: the
        // candidate is rejected.
        const double exponent = -shape * RLog1(s * y / shape);
        if (exponent > ExpUnderflowLimit && (1.0 + y * y) * SafeExp(exponent) >= e)
            return x;
    }
}

double RandGammaInt(int n)
{
    if (n > ProductShapeLimit)
        return RandGammaLarge(n);
    double product = 1.0;
    for (int i = 0; i < n; ++i)
        product *= PositiveUniform();
    return -SafeLn(product);
}

double RandGamma(double alpha, double beta, double gamma)
{
    return gamma + beta * GammaDraw(alpha).value;
}

double LnRandGamma(double alpha)
{
    return GammaDraw(alpha).log;
}

double RandChiSqr(double nu, double gamma)
{
    return RandGamma(nu / 2.0, 2.0, gamma);
}

double RandErlang(double m, double beta, double gamma)
{
    return RandGamma(m, beta, gamma);
}

double RandPearson5(double alpha, double beta, double gamma)
{
    // A zero divisor is the division fault that fails the draw.
    return FiniteOrFail(1.0 / RandGamma(alpha, 1.0 / beta, 0.0)) + gamma;
}

double RandLogGamma(double alpha, double beta)
{
    return DrawExp(RandGamma(alpha, beta, 0.0));
}

double RandLogPearson3(double alpha, double beta, double gamma)
{
    return DrawExp(RandGamma(alpha, beta, gamma));
}

double RandGenGamma(double k, double alpha, double beta, double gamma)
{
    return beta * DrawExp(LnRandGamma(alpha) / k) + gamma;
}

double RandNakagami(double m, double omega)
{
    return SafeSqrt(RandGamma(m, omega / m, 0.0));
}

double RandError(double k, double sigma, double mu)
{
    const double a = SafeExp((LnGamma(3.0 / k) - LnGamma(1.0 / k)) / 2.0);
    const double g = std::exp(LnRandGamma(1.0 / k) / k);
    const double sign = RandomUniform() >= 0.5 ? 1.0 : -1.0;
    return mu + sign * sigma * g / a;
}

// ---- Parameter checks ----

bool CheckParamsGamma(double alpha, double beta)
{
    return IsPositive(alpha) && IsPositive(beta);
}

bool CheckParamsErlang(double m, double beta)
{
    return std::isfinite(m) && Floor(m) > 0.0 && IsPositive(beta);
}

bool CheckParamsChiSqr(double nu)
{
    return std::isfinite(nu) && Floor(nu) >= 1.0;
}

bool CheckParamsGenGamma(double k, double alpha, double beta)
{
    return IsPositive(k) && IsPositive(alpha) && IsPositive(beta);
}

bool CheckParamsPearson5(double alpha, double beta)
{
    return IsPositive(alpha) && IsPositive(beta);
}

bool CheckParamsLogGamma(double alpha, double beta)
{
    return IsPositive(alpha) && IsPositive(beta);
}

bool CheckParamsLogPearson3(double alpha, double beta)
{
    return IsPositive(alpha) && std::isfinite(beta) && beta != 0.0;
}

bool CheckParamsNakagami(double m, double omega)
{
    return std::isfinite(m) && m >= 0.5 && IsPositive(omega);
}

bool CheckParamsError(double k, double sigma)
{
    return std::isfinite(k) && k >= 1.0 && IsPositive(sigma);
}
