#include "numerics/families/MomentStats.h"

#include "numerics/GammaBeta.h"
#include "numerics/NumError.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// Beyond this argument expl overflows; the ratios of raw moments are then rescaled before they
// are combined.
const long double LargestExpArgument = std::log(std::numeric_limits<long double>::max()) - 1.0L;

// From this argument on ln Gamma(x + c) - ln Gamma(x) is taken from the logarithm of the beta
// function, whose large-argument form keeps the difference without forming either term.
constexpr double LargeGammaArgument = 8.0;

// The series of a factor is used while the largest step slope * order stays within this share of
// the distance x0 to the nearest pole of ln Gamma(x0 + t); its term of order j is then below
// 2^-j, and SeriesTerms terms reach below the long double epsilon.
constexpr double SeriesReach = 0.5;
constexpr int SeriesTerms = 70;

// The moments are taken from the series of exp(f(n)), f(n) = ln(E[Y^n] / E[Y]^n), only while
// f(order) stays below this bound: beyond it SeriesTerms terms of the exponential's series no
// longer reach the long double epsilon (at f(4) near 6 they leave 2e-2). Above it the shape is far
// enough from degeneracy that the finite differences of the ratios lose at most two digits of
// long double.
constexpr long double NearDegenerateRatio = 1.0L;

// Hurwitz zeta(s, x) for s = 2 ... SeriesTerms and x > 0, by Euler-Maclaurin summation: the first
// DirectTerms terms directly, the tail from its integral and the Bernoulli corrections B2 ... B16.
// The remainder lies below 1e-21 relative for every s. With a positive drop, zeta(s, x) -
// zeta(s, x + drop) instead, each power u^-e of the sum taken together with its partner
// (u + drop)^-e, so that a small drop does not cancel the two sums to its own size.
std::array<long double, SeriesTerms + 1> HurwitzZeta(long double x, long double drop = 0.0L)
{
    constexpr int DirectTerms = 16;
    constexpr std::array<long double, 8> Bernoulli = {1.0L / 6,  -1.0L / 30,     1.0L / 42, -1.0L / 30,
                                                      5.0L / 66, -691.0L / 2730, 7.0L / 6,  -3617.0L / 510};
    // u^-e - (u + drop)^-e = u^-e times this.
    const auto kept = [drop](long double u, long double e) {
        return drop == 0.0L ? 1.0L : -std::expm1(-e * std::log1p(drop / u));
    };
    std::array<long double, SeriesTerms + 1> zeta{};
    for (int n = 0; n < DirectTerms; ++n) {
        const long double inverse = 1.0L / (x + n);
        long double power = inverse;
        for (int s = 2; s <= SeriesTerms; ++s) {
            power *= inverse;
            zeta[s] += power * kept(x + n, s);
        }
    }
    const long double y = x + DirectTerms;
    long double power = 1.0L / y;  // y^(1 - s), advanced with s
    for (int s = 2; s <= SeriesTerms; ++s) {
        const long double tailStart = power;
        power /= y;
        zeta[s] += tailStart / (s - 1) * kept(y, s - 1) + power / 2 * kept(y, s);
        // Term j: B_2j / (2j)! * s (s + 1) ... (s + 2j - 2) * y^(-s - 2j + 1).
        long double rising = s;
        long double factorial = 2.0L;
        long double correction = power / y;
        for (std::size_t j = 1; j <= Bernoulli.size(); ++j) {
            zeta[s] += Bernoulli[j - 1] / factorial * rising * correction * kept(y, s + 2.0L * j - 1);
            rising *= (s + 2 * j - 1) * static_cast<long double>(s + 2 * j);
            factorial *= (2 * j + 1) * static_cast<long double>(2 * j + 2);
            correction /= y * y;
        }
    }
    return zeta;
}

// ln Gamma(x + c) - ln Gamma(x) for x > 0 and x + c > 0.
double LnGammaRatio(double x, double c)
{
    if (c < 0.0)
        return -LnGammaRatio(x + c, -c);
    if (x >= LargeGammaArgument)
        return LnGamma(c) - LnBeta(c, x);
    return LnGamma(x + c) - LnGamma(x);
}

using SeriesCoefficients = std::array<long double, SeriesTerms + 1>;

bool InSeriesReach(long double x0, double slope, int order)
{
    return std::fabs(order * slope) <= SeriesReach * x0;
}

// Adds sign * (L(slope n) - n L(slope)) to f(n) = ln(E[Y^n] / E[Y]^n) = sum_j b[j] (n^j - n), as its
// share of b[j], j >= 2: L(t) = ln Gamma(x0 + t) - ln Gamma(x0) = psi(x0) t + sum_j (-1)^j zeta(j, x0)
// t^j / j, whose linear term cancels.
// With a positive drop, the series of L at x0 less that at x0 + drop.
void AddGammaSeries(long double x0, double slope, int sign, SeriesCoefficients& b, long double drop = 0.0L)
{
    const auto zeta = HurwitzZeta(x0, drop);
    long double slopePower = slope;
    for (int j = 2; j <= SeriesTerms; ++j) {
        slopePower *= slope;
        b[j] += sign * (j % 2 == 0 ? zeta[j] : -zeta[j]) / j * slopePower;
    }
}

// A partner below x0 cancels the series of its two gamma functions to the partner's size: their
// difference is then formed term by term.
bool IsSmallPartner(const GammaFactor& f)
{
    return f.partner > 0.0 && f.partner < f.x0;
}

// The series of a factor starting at x0 (moved up by shift), its partner included.
void AddFactorSeries(const GammaFactor& f, int shift, SeriesCoefficients& b)
{
    const long double x0 = static_cast<long double>(f.x0) + shift;
    if (IsSmallPartner(f)) {
        AddGammaSeries(x0, f.slope, f.sign, b, f.partner);
        return;
    }
    AddGammaSeries(x0, f.slope, f.sign, b);
    if (f.partner > 0.0)
        AddGammaSeries(x0 + f.partner, f.slope, -f.sign, b);
}

// ln of the factor at step t, in double.
double LnFactor(const GammaFactor& f, double t)
{
    if (f.partner > 0.0)
        return LnBeta(f.x0 + t, f.partner) - LnBeta(f.x0, f.partner);
    return LnGammaRatio(f.x0, t);
}

// f(n) = sum_j b[j] (n^j - n) = ln(E[Y^n] / E[Y]^n) from the coefficients of its series.
long double SeriesRatio(const SeriesCoefficients& b, int n)
{
    long double ratio = 0.0L;
    long double power = n;
    for (int j = 2; j <= SeriesTerms; ++j) {
        power *= n;
        ratio += b[j] * (power - n);
    }
    return ratio;
}

// Shifts of x0 that bring a factor within the reach of its series: beyond them the moments vary
// so strongly that nothing cancels, and differences of logarithms in double serve.
constexpr int MaxShift = 200;

// ln(1 + n s/y) - n ln(1 + s/y): what one step of the recurrence ln Gamma(y + 1) = ln Gamma(y) + ln y
// takes out of L(s n) - n L(s).
long double RecurrenceStep(long double y, int n, double s)
{
    return std::log1p(n * s / y) - n * std::log1p(s / y);
}

// RecurrenceStep(y + drop, n, s) - RecurrenceStep(y, n, s), formed from the logarithms of the
// three quotients that it consists of, each of the drop's size.
long double RecurrenceStepChange(long double y, long double drop, int n, double s)
{
    return std::log1p(drop / (y + n * s)) - n * std::log1p(drop / (y + s)) + (n - 1) * std::log1p(drop / y);
}

// Adds the factor's share of ln(E[Y^n] / E[Y]^n), n = 2 ... order. A factor beyond the reach of
// its series is shifted up by the recurrence of ln Gamma, the logarithms that the shift takes out
// being summed directly.
void AddFactorRatios(const GammaFactor& f, int order, long double* lnRatio)
{
    // The shift is compared as a double: a huge or NaN one must not be turned into an int.
    const double neededShift =
        InSeriesReach(f.x0, f.slope, order) ? 0.0 : std::ceil(order * std::fabs(f.slope) / SeriesReach - f.x0);
    if (!(neededShift <= MaxShift)) {
        const long double first = LnFactor(f, f.slope);
        for (int n = 2; n <= order; ++n)
            lnRatio[n] += f.sign * (LnFactor(f, n * f.slope) - n * first);
        return;
    }
    const int shift = static_cast<int>(neededShift);
    SeriesCoefficients b{};
    AddFactorSeries(f, shift, b);
    const long double x0 = f.x0;
    for (int n = 2; n <= order; ++n) {
        lnRatio[n] += SeriesRatio(b, n);
        for (int i = 0; i < shift; ++i) {
            if (IsSmallPartner(f)) {
                lnRatio[n] += f.sign * RecurrenceStepChange(x0 + i, f.partner, n, f.slope);
                continue;
            }
            lnRatio[n] -= f.sign * RecurrenceStep(x0 + i, n, f.slope);
            if (f.partner > 0.0)
                lnRatio[n] += f.sign * RecurrenceStep(x0 + f.partner + i, n, f.slope);
        }
    }
}

// Central moments mu_r / E[Y]^r for r = 2 ... 4, each divided by exp(r lnScale / 2): the common
// factor keeps heavy tails, whose raw moments overflow, in range; skewness and kurtosis do not
// depend on it.
struct CentralMoments {
    std::array<long double, 5> scaled{};
    long double lnScale = 0.0L;
};

// From the ratios ln(E[Y^n] / E[Y]^n), n = 2 ... order.
CentralMoments CentralFromRatios(const long double* lnRatio, int order)
{
    CentralMoments m;
    const long double r2 = lnRatio[2], r3 = lnRatio[3], r4 = lnRatio[4];
    if (lnRatio[order] < LargestExpArgument) {
        const long double d2 = std::expm1(r2), d3 = std::expm1(r3), d4 = std::expm1(r4);
        m.scaled = {0.0L, 0.0L, d2, d3 - 3.0L * d2, d4 - 4.0L * d3 + 6.0L * d2};
        return m;
    }
    m.lnScale = r2;
    m.scaled[2] = -std::expm1(-r2);
    m.scaled[3] = std::exp(r3 - 1.5L * r2) - 3.0L * std::exp(-0.5L * r2) + 2.0L * std::exp(-1.5L * r2);
    m.scaled[4] = std::exp(r4 - 2.0L * r2) - 4.0L * std::exp(r3 - 2.0L * r2) + 6.0L * std::exp(-r2) -
                  3.0L * std::exp(-2.0L * r2);
    return m;
}

// From the coefficients b[j] of f(n) (b[1] is formed here as the coefficient of n): with
// F(n) = exp(f(n)) = sum_m F_m n^m, the central moment is the r-th forward difference of F at 0,
// r! sum_m F_m S(m, r) with S the Stirling numbers of the second kind. Every term keeps its
// natural order in the shape's distance from degeneracy, so nothing cancels.
CentralMoments CentralFromSeries(SeriesCoefficients b)
{
    b[1] = 0.0L;
    for (int j = 2; j <= SeriesTerms; ++j)
        b[1] -= b[j];
    SeriesCoefficients F{};
    F[0] = 1.0L;
    for (int m = 1; m <= SeriesTerms; ++m) {
        long double sum = 0.0L;
        for (int j = 1; j <= m; ++j)
            sum += j * b[j] * F[m - j];
        F[m] = sum / m;
    }
    std::array<long double, 5> stirling = {1.0L, 0.0L, 0.0L, 0.0L, 0.0L};  // S(m, r) for r = 0 ... 4
    CentralMoments moments;
    for (int m = 1; m <= SeriesTerms; ++m) {
        for (int r = 4; r >= 1; --r)
            stirling[r] = r * stirling[r] + stirling[r - 1];
        stirling[0] = 0.0L;
        for (int r = 2; r <= 4; ++r)
            moments.scaled[r] += F[m] * stirling[r];
    }
    moments.scaled[2] *= 2.0L;
    moments.scaled[3] *= 6.0L;
    moments.scaled[4] *= 24.0L;
    return moments;
}

// The statistic of shift + scale * Y. The mean is formed in long double and the variance from
// its logarithm, so that neither leaves the range before the result itself is rounded.
double StatFromCentral(int code, double lnMean, const CentralMoments& m, double scale, double shift)
{
    const auto& c = m.scaled;
    switch (code) {
    case scMean:
        return FiniteStat(static_cast<double>(shift + scale * std::exp(static_cast<long double>(lnMean))));
    case scVar:
        return FiniteStat(static_cast<double>(
            std::exp(2.0L * (std::log(static_cast<long double>(scale)) + lnMean) + m.lnScale + std::log(c[2]))));
    case scSkew:
        return FiniteStat(static_cast<double>(c[3] / (c[2] * std::sqrt(c[2]))));
    case scKurt:
        return FiniteStat(static_cast<double>(c[4] / (c[2] * c[2])));
    default:
        throw neNotAvailable;
    }
}

}  // namespace

double FiniteStat(double value)
{
    if (std::isnan(value))
        throw neNotAvailable;
    if (value == std::numeric_limits<double>::infinity())
        throw nePlusInf;
    if (value == -std::numeric_limits<double>::infinity())
        throw neMinusInf;
    return value;
}

int MomentOrder(int code)
{
    switch (code) {
    case scMean:
        return 1;
    case scVar:
        return 2;
    case scSkew:
        return 3;
    case scKurt:
        return 4;
    default:
        return 0;
    }
}

double StatFromGammaFactors(int code, std::initializer_list<GammaFactor> factors, double scale, double shift)
{
    const int order = MomentOrder(code);
    double lnMean = 0.0;
    bool allInSeriesReach = true;
    for (const GammaFactor& f : factors) {
        lnMean += f.sign * LnFactor(f, f.slope);
        allInSeriesReach = allInSeriesReach && InSeriesReach(f.x0, f.slope, order);
    }
    if (order < 2)
        return StatFromCentral(code, lnMean, CentralMoments{}, scale, shift);
    if (allInSeriesReach) {
        SeriesCoefficients b{};
        for (const GammaFactor& f : factors)
            AddFactorSeries(f, 0, b);
        if (SeriesRatio(b, order) <= NearDegenerateRatio)
            return StatFromCentral(code, lnMean, CentralFromSeries(b), scale, shift);
    }
    long double lnRatio[5] = {};
    for (const GammaFactor& f : factors)
        AddFactorRatios(f, order, lnRatio);
    return StatFromCentral(code, lnMean, CentralFromRatios(lnRatio, order), scale, shift);
}
