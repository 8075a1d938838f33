#include "numerics/families/InvGaussianRice.h"

#include "numerics/Bessel.h"
#include "numerics/MarcumQ.h"
#include "numerics/Normal.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/NormalBased.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr long double TwoPi = 6.283185307179586476925286766559005768L;
constexpr double SqrtHalfPi = 1.2533141373155002512;     // sqrt(pi/2)
constexpr double InvSqrtTwoPi = 0.39894228040143267794;  // 1/sqrt(2 pi)

// A density computed in long double, returned as a double: below the normal range it is the
// subnormal number or 0 that it rounds to, since a density that underflows inside the support is
// still a density; only overflow and an undefined value fail.
double DensityValue(long double density)
{
    if (!(density >= 0.0L && density <= DBL_MAX))
        throw neError;
    return static_cast<double>(density);
}

// ---------------------------------------------------------------------------------------------
// Mills ratio R(t) = Phi(-t)/phi(t) and the difference R(u) - R(u + h), on which both tails of
// the inverse Gaussian distribution rest without overflow or cancellation.

// Below this argument R comes from the complementary error function (exp(t^2/2) is still
// accurate), from it on from Laplace's continued fraction, whose depth grows as t falls.
constexpr double MillsFractionStart = 1.5;

double MillsRatio(double t)
{
    // Extreme parameters upstream can form 0 * inf; the depth of the fraction would then come
    // from converting NaN to an integer.
    if (std::isnan(t))
        throw neError;
    if (t < MillsFractionStart)
        return SqrtHalfPi * std::erfc(t / std::sqrt(2.0)) * std::exp(0.5 * t * t);
    const int depth = 30 + static_cast<int>(450.0 / (t * t));
    double tail = 0.0;
    for (int n = depth; n >= 1; --n)
        tail = n / (t + tail);
    return 1.0 / (t + tail);
}

// Terms of the Taylor series of R about u that MillsDifference may need; it is used only where
// R(u + h) is above three quarters of R(u), so that h is small against the scale on which R
// changes and the terms fall at least geometrically.
constexpr int MillsSeriesTerms = 60;

// M_n(u) = integral over s > 0 of s^n exp(-u s - s^2/2), n = 0 ... MillsSeriesTerms: M_0 = R(u)
// and the n-th derivative of R is (-1)^n M_n. The recurrence M_(n+1) = n M_(n-1) - u M_n is
// stable upwards only for small u; otherwise the ratios M_n/M_(n-1) = n/(u + M_(n+1)/M_n) are
// taken downwards from an index deep enough that the start no longer shows (Miller's method).
void MillsMoments(double u, double (&moments)[MillsSeriesTerms + 1])
{
    if (u < 0.5) {
        moments[0] = MillsRatio(u);
        moments[1] = 1.0 - u * moments[0];
        for (int n = 1; n < MillsSeriesTerms; ++n)
            moments[n + 1] = n * moments[n - 1] - u * moments[n];
        return;
    }
    const double root = std::sqrt(static_cast<double>(MillsSeriesTerms)) + 20.0 / u;
    const int start = static_cast<int>(root * root) + 10;
    double ratios[MillsSeriesTerms + 1] = {};
    double ratio = 0.0;
    for (int n = start; n >= 1; --n) {
        ratio = n / (u + ratio);
        if (n <= MillsSeriesTerms)
            ratios[n] = ratio;
    }
    moments[0] = 1.0 / (u + ratios[1]);
    for (int n = 1; n <= MillsSeriesTerms; ++n)
        moments[n] = ratios[n] * moments[n - 1];
}

// R(u) - R(u + h) for h > 0 and u > -1.
double MillsDifference(double u, double h)
{
    const double near = MillsRatio(u);
    const double far = MillsRatio(u + h);
    if (far <= 0.75 * near)
        return near - far;  // at most two bits lost
    double moments[MillsSeriesTerms + 1];
    MillsMoments(u, moments);
    double sum = 0.0;
    double power = 1.0;  // h^n/n!
    for (int n = 1; n <= MillsSeriesTerms; ++n) {
        power *= h / n;
        const double term = moments[n] * power;
        sum += n % 2 == 1 ? term : -term;
        if (term <= 1e-17 * sum)
            break;
    }
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Inverse Gaussian. With r = sqrt(lambda/y), u = r (y/mu - 1) and v = r (y/mu + 1) = u + 2r,
// exp(2 lambda/mu) phi(v) = phi(u), so
//   F(y) = Phi(u) + exp(2 lambda/mu) Phi(-v) = Phi(u) + phi(u) R(v),
//   1 - F(y) = phi(u) (R(u) - R(v)),
// and phi(u) carries the whole exponential scale of both tails.

// lambda (y - mu)^2/(2 mu^2 y) = u^2/2, in long double: exp(-u^2/2) keeps its last digits
// even where the exponent is several hundred.
long double InvGaussianExponent(double y, double lambda, double mu)
{
    const long double d = static_cast<long double>(y) - mu;
    return lambda * d * d / (2.0L * mu * mu * y);
}

// Beyond this exponent phi(u) lies below every double.
constexpr long double NegligibleExponent = 760.0L;

struct TTails {
    double cdf;
    double surv;
};

// Both tails at y > 0.
TTails InvGaussianTails(double y, double lambda, double mu)
{
    // The exponent of an infinite y is inf/inf; the whole distribution lies below it.
    if (std::isinf(y))
        return {1.0, 0.0};
    const long double exponent = InvGaussianExponent(y, lambda, mu);
    const bool below = y < mu;
    if (exponent > NegligibleExponent)
        return below ? TTails{0.0, 1.0} : TTails{1.0, 0.0};
    const double phi = static_cast<double>(std::exp(-exponent) * InvSqrtTwoPi);
    const double r = std::sqrt(lambda / y);
    const double u = r * ((y - mu) / mu);
    const double h = 2.0 * r;
    if (below) {
        const double cdf = phi * (MillsRatio(-u) + MillsRatio(u + h));
        // Below u = -1 the distribution function is under one half and its complement exact.
        return {cdf, u <= -1.0 ? 1.0 - cdf : phi * MillsDifference(u, h)};
    }
    const double surv = phi * MillsDifference(u, h);
    return {1.0 - surv, surv};
}

long double InvGaussianDensity(double y, double lambda, double mu)
{
    return std::sqrt(lambda / (TwoPi * y)) / y * std::exp(-InvGaussianExponent(y, lambda, mu));
}

// y = x - gamma; 0 when y = 0, and y < 0 (or NaN) fails as the square root of the formula does.
double InvGaussianVariable(double x, double gamma)
{
    const double y = x - gamma;
    if (!(y >= 0.0))
        throw neError;
    return y;
}

// ---------------------------------------------------------------------------------------------
// Rice. With a = nu/sigma and b = x/sigma the distribution function is 1 - Q1(a, b), and
// 1 - Q1(a, b) = P(Y > X) for independent Poisson variables Y with mean b^2/2 and X with mean
// a^2/2 (the noncentral chi-squared distribution with two degrees of freedom as a Poisson
// mixture). Below the median the lower tail is summed from that form, above it Marcum's
// function gives the upper tail.

// Below a + 1 the lower tail stays under about 0.84 and from there on the upper tail under
// about 0.61 (both at their limits for large and for zero a), so the complement of either
// loses at most three bits.
constexpr double RiceUpperTailStart = 1.0;
// For b >= a, Q1(a, b) <= exp(-(b - a)^2/2); beyond a + 9 that is below half a unit in the
// last place of 1, where Marcum's function itself may already have left the doubles.
constexpr double RiceUpperTailNegligible = 9.0;

// ln Gamma(n + 1) - (n + 1/2) ln n + n - ln(2 pi)/2 for whole n >= 1 (Stirling's series from
// n = 16 on, exact factorials below).
long double StirlingError(long double n)
{
    constexpr int SeriesStart = 16;
    if (n < SeriesStart) {
        long double factorial = 1.0L;
        for (int i = 2; i <= static_cast<int>(n); ++i)
            factorial *= i;
        return std::log(factorial) - (n + 0.5L) * std::log(n) + n - 0.5L * std::log(TwoPi);
    }
    // B_2k/(2k (2k - 1)) for k = 1 ... 7.
    constexpr long double S1 = 1.0L / 12.0L;
    constexpr long double S2 = 1.0L / 360.0L;
    constexpr long double S3 = 1.0L / 1260.0L;
    constexpr long double S4 = 1.0L / 1680.0L;
    constexpr long double S5 = 1.0L / 1188.0L;
    constexpr long double S6 = 691.0L / 360360.0L;
    constexpr long double S7 = 1.0L / 156.0L;
    const long double w = 1.0L / (n * n);
    return (S1 - (S2 - (S3 - (S4 - (S5 - (S6 - S7 * w) * w) * w) * w) * w) * w) / n;
}

// k ln(k/m) + m - k >= 0, by its series in (k - m)/(k + m) where the two terms nearly cancel.
long double PoissonDeviance(long double k, long double m)
{
    if (std::fabs(k - m) < 0.1L * (k + m)) {
        const long double v = (k - m) / (k + m);
        const long double v2 = v * v;
        long double sum = (k - m) * v;
        long double power = 2.0L * k * v;
        for (int j = 1;; ++j) {
            power *= v2;
            const long double next = sum + power / (2 * j + 1);
            if (next == sum)
                return sum;
            sum = next;
        }
    }
    return k * std::log(k / m) + m - k;
}

// P(X = k) for a Poisson variable with mean m > 0, in the saddle-point form that keeps its
// relative accuracy for every k (Loader).
long double PoissonProbability(long double k, long double m)
{
    if (k == 0.0L)
        return std::exp(-m);
    return std::exp(-StirlingError(k) - PoissonDeviance(k, m)) / std::sqrt(TwoPi * k);
}

// P(X <= k) for a Poisson variable with mean m > 0: the lower tail summed downwards from k, or
// one minus the upper tail summed upwards.
long double PoissonCdf(long double k, long double m)
{
    constexpr long double Negligible = 1e-21L;
    long double term = PoissonProbability(k, m);
    if (k < m) {
        long double sum = term;
        for (long double i = k; i > 0.0L && term > Negligible * sum; i -= 1.0L) {
            term *= i / m;
            sum += term;
        }
        return sum;
    }
    long double sum = 0.0L;
    for (long double i = k + 1.0L;; i += 1.0L) {
        term *= m / i;
        sum += term;
        if (term <= Negligible * sum)
            return 1.0L - sum;
    }
}

// Beyond this a·b the window of the Poisson sum below (about 20 sqrt(a·b/2) terms) gives way to
// the expansion for large a·b inside Marcum's function, which takes a fixed number of terms.
constexpr double RicePoissonLimit = 1e4;

// 1 - Q1(a, b) = sum over j >= 1 of P(Y = j) P(X <= j - 1), taken upwards, where both factors
// follow from their predecessors without cancellation, over a window of ten standard
// deviations and more around the largest term (near sqrt(a^2 b^2/4) when b < a, else b^2/2).
double RiceLowerTail(double a, double b)
{
    if (a * b > RicePoissonLimit) {
        try {
            return MarcumQComplement(a, b);
        } catch (TNumError) {
            return 0.0;  // below the smallest normal double
        }
    }
    const long double meanY = 0.5L * b * b;
    const long double meanX = 0.5L * a * a;
    if (meanX == 0.0L)
        return -std::expm1(-static_cast<double>(meanY));
    const long double centre = meanY < meanX ? std::sqrt(meanX * meanY) : meanY;
    const long double halfWidth = 10.0L * std::sqrt(centre) + 20.0L;
    const long double first = std::max(1.0L, std::floor(centre - halfWidth));
    const long double last = centre + halfWidth;
    long double probabilityY = PoissonProbability(first, meanY);
    long double probabilityX = PoissonProbability(first - 1.0L, meanX);
    long double cdfX = PoissonCdf(first - 1.0L, meanX);
    long double sum = 0.0L;
    for (long double j = first; j <= last; j += 1.0L) {
        sum += probabilityY * cdfX;
        probabilityY *= meanY / (j + 1.0L);
        probabilityX *= meanX / j;
        cdfX += probabilityX;
    }
    return static_cast<double>(sum);
}

// Q1(a, b) for b >= a + 1, and 0 where it falls below the smallest normal double (there
// Marcum's function fails rather than return a value that has lost its digits).
double RiceUpperTail(double a, double b)
{
    try {
        return MarcumQ(a, b);
    } catch (TNumError) {
        return 0.0;
    }
}

void RequireRiceParams(double nu, double sigma)
{
    if (!CheckParamsRice(nu, sigma))
        throw neError;
}

// The standardized point x/sigma, or -1 for x <= 0 (outside the support); a NaN fails.
double RiceVariable(double x, double sigma)
{
    if (std::isnan(x))
        throw neError;
    return x > 0.0 ? x / sigma : -1.0;
}

// nu/sigma, which must be finite for the tails to be formed (an infinite x/sigma lies beyond
// every tail).
double RiceDistance(double nu, double sigma)
{
    const double a = nu / sigma;
    if (std::isinf(a))
        throw neError;
    return a;
}

void RequireInvGaussianParams(double lambda, double mu)
{
    if (!CheckParamsInvGaussian(lambda, mu))
        throw neError;
}

}  // namespace

double PdfInvGaussian(double x, double lambda, double mu, double gamma)
{
    RequireInvGaussianParams(lambda, mu);
    const double y = InvGaussianVariable(x, gamma);
    if (y == 0.0)
        return 0.0;
    return DensityValue(InvGaussianDensity(y, lambda, mu));
}

double LnPdfInvGaussian(double x, double lambda, double mu, double gamma)
{
    RequireInvGaussianParams(lambda, mu);
    const double y = InvGaussianVariable(x, gamma);
    if (y == 0.0)
        return std::log(PdfInvGaussian(x, lambda, mu, gamma));
    return static_cast<double>(0.5L * std::log(lambda / (TwoPi * y)) - std::log(static_cast<long double>(y)) -
                               InvGaussianExponent(y, lambda, mu));
}

double CdfInvGaussian(double x, double lambda, double mu, double gamma)
{
    RequireInvGaussianParams(lambda, mu);
    const double y = InvGaussianVariable(x, gamma);
    return y == 0.0 ? 0.0 : InvGaussianTails(y, lambda, mu).cdf;
}

double SurvInvGaussian(double x, double lambda, double mu, double gamma)
{
    RequireInvGaussianParams(lambda, mu);
    const double y = InvGaussianVariable(x, gamma);
    return y == 0.0 ? 1.0 : InvGaussianTails(y, lambda, mu).surv;
}

double InvInvGaussian(double p, double lambda, double mu, double gamma)
{
    RequireInvGaussianParams(lambda, mu);
    constexpr double Tolerance = 1e-12;
    constexpr int StepLimit = 10000;
    // Newton's method on t = ln y for g(t) = ln F(y) - ln p, or ln(1 - p) - ln(1 - F(y)) above
    // the median (1 - p is exact there), both increasing in t with slope y f(y) over the tail.
    // A bracket of the root is kept: a Newton point outside it is replaced by the midpoint or,
    // while one side is still open, by a step of doubling length towards it.
    const bool upper = p > 0.5;
    const double target = upper ? std::log1p(-p) : SafeLn(p);
    // Start from the lognormal distribution of the same mean and variance, except that the
    // logarithmic variance s multiplies the normal quantile (not its square root).
    // mu/lambda overflows for a subnormal lambda; ln(1 + q) is then ln mu - ln lambda.
    const double ratio = mu / lambda;
    const double s = std::isfinite(ratio) ? std::log1p(ratio) : SafeLn(mu) - SafeLn(lambda);
    double t = FiniteOrFail(SafeLn(mu) - s / 2.0 + s * InvStdNormal(p));
    double lo = -INFINITY;
    double hi = INFINITY;
    double widening = 1.0;
    for (int step = 1; step < StepLimit; ++step) {
        const double y = std::exp(t);
        const TTails tails = InvGaussianTails(y, lambda, mu);
        const double tail = upper ? tails.surv : tails.cdf;
        const double g = upper ? target - std::log(tail) : std::log(tail) - target;
        if (g == 0.0)
            return y + gamma;
        (g < 0.0 ? lo : hi) = t;
        const double slope = y * static_cast<double>(InvGaussianDensity(y, lambda, mu)) / tail;
        double next = t - g / slope;
        // A converged Newton step may not leave the end of the bracket that t has just become, so
        // it is taken before the bracket can turn it into a bisection step.
        if (std::fabs(next - t) <= Tolerance)
            return std::exp(next) + gamma;
        if (!(next > lo && next < hi)) {
            if (std::isfinite(lo) && std::isfinite(hi)) {
                next = lo + (hi - lo) / 2.0;
            } else {
                next = g < 0.0 ? t + widening : t - widening;
                widening *= 2.0;
            }
        }
        const double change = next - t;
        t = next;
        if (std::fabs(change) <= Tolerance || hi - lo <= Tolerance)
            return std::exp(t) + gamma;
    }
    throw neError;
}

double PdfRice(double x, double nu, double sigma)
{
    RequireRiceParams(nu, sigma);
    if (RiceVariable(x, sigma) < 0.0)
        return 0.0;
    const long double z = (static_cast<long double>(x) - nu) / sigma;
    const long double scale = static_cast<long double>(x) / sigma / sigma;
    // I0(x nu/sigma^2) exp(-(x^2 + nu^2)/(2 sigma^2)) with the exponential growth of the
    // Bessel function cancelled against the Gaussian factor. Its argument is formed from the
    // extended-range x/sigma^2: at narrow scales x nu underflows in doubles.
    return DensityValue(scale * BesselI0Scaled(static_cast<double>(scale * nu)) * std::exp(-0.5L * z * z));
}

double CdfRice(double x, double nu, double sigma)
{
    RequireRiceParams(nu, sigma);
    const double b = RiceVariable(x, sigma);
    if (b < 0.0)
        return 0.0;
    const double a = RiceDistance(nu, sigma);
    if (b < a + RiceUpperTailStart)
        return RiceLowerTail(a, b);
    return b - a > RiceUpperTailNegligible ? 1.0 : 1.0 - RiceUpperTail(a, b);
}

double SurvRice(double x, double nu, double sigma)
{
    RequireRiceParams(nu, sigma);
    const double b = RiceVariable(x, sigma);
    if (b < 0.0)
        return 1.0;
    const double a = RiceDistance(nu, sigma);
    return b < a + RiceUpperTailStart ? 1.0 - RiceLowerTail(a, b) : RiceUpperTail(a, b);
}

double InvRice(double p, double nu, double sigma)
{
    RequireRiceParams(nu, sigma);
    // Enough halvings or doublings to reach any double from 1.
    constexpr int BracketLimit = 1100;
    constexpr int BisectionLimit = 100;
    constexpr double Tolerance = 1e-12;
    // Where x lies against the quantile, judged in the upper half by the survival function
    // against 1 - p, which is exact there.
    const double q = 1.0 - p;
    const auto above = [&](double x) {
        return p > 0.5 ? SurvRice(x, nu, sigma) < q : CdfRice(x, nu, sigma) > p;
    };
    const auto below = [&](double x) {
        return p > 0.5 ? SurvRice(x, nu, sigma) > q : CdfRice(x, nu, sigma) < p;
    };
    double hi = 1.0;
    for (int i = 0; i < BracketLimit && below(hi); ++i)
        hi *= 2.0;
    double lo = hi;
    for (int i = 0; i < BracketLimit && above(lo); ++i) {
        hi = lo;
        lo /= 2.0;
    }
    for (int round = 0; round < BisectionLimit; ++round) {
        const double mid = (lo + hi) / 2.0;
        if (!(mid > lo && mid < hi))
            break;  // neighbouring doubles
        if (above(mid))
            hi = mid;
        else
            lo = mid;
        // Relative to the smaller of the quantile and the spread sigma: where nu/sigma is
        // large, a tolerance relative to the quantile alone would leave it many sigmas off.
        if (hi - lo <= Tolerance * std::fmin(mid, sigma))
            break;
    }
    // The bracket leaves the last digits to one Newton step, which lands within rounding of the
    // root once the bracket is this narrow; a step that leaves the bracket is not taken.
    const double mid = (lo + hi) / 2.0;
    const double excess = p > 0.5 ? q - SurvRice(mid, nu, sigma) : CdfRice(mid, nu, sigma) - p;
    const double density = PdfRice(mid, nu, sigma);
    if (!(density > 0.0))
        return mid;
    const double polished = mid - excess / density;
    return polished >= lo && polished <= hi ? polished : mid;
}

double RandRice(double nu, double sigma)
{
    const double z1 = RandNormal(1.0, 0.0);
    const double z2 = RandNormal(1.0, 0.0);
    return std::hypot(sigma * z1 + nu, sigma * z2);
}

bool CheckParamsInvGaussian(double lambda, double mu)
{
    return std::isfinite(lambda) && lambda > 0.0 && std::isfinite(mu) && mu > 0.0;
}

bool CheckParamsRice(double nu, double sigma)
{
    return std::isfinite(nu) && nu >= 0.0 && std::isfinite(sigma) && sigma > 0.0;
}
