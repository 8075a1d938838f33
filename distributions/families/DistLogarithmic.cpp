#include "distributions/families/DistLogarithmic.h"

#include <cfloat>
#include <cmath>
#include <iterator>

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/Discrete.h"
#include "numerics/families/KernelGuards.h"
#include "distributions/families/DiscreteSupport.h"

namespace {

constexpr int DefShape = 55;
// The distribution function sums probabilities one count at a time; it refuses to walk further.
constexpr double LargestSummedCount = 1e6;
// The bisection on the mean equation stops once its bracket is this narrow, or after this many
// halvings.
constexpr int MaxBisections = 200;

// Upper end of graphs: for shapes from each threshold on (highest first), the count given.
struct TGraphReach {
    double Theta;
    double Upper;
};
constexpr TGraphReach GraphReaches[] = {{0.99, 50.0}, {0.95, 30.0}, {0.9, 25.0}, {0.8, 15.0},
                                        {0.7, 10.0},  {0.6, 8.0},   {0.5, 7.0},  {0.4, 6.0},
                                        {0.3, 5.0},   {0.2, 4.0}};
constexpr double GraphLeastUpper = 3.0;

// Up to this shape the terms theta^j / j of the upper tail shrink by at least the shape's factor
// each: they fall below the last digit of their sum within about 3700 steps.
constexpr double LargestDirectShape = 0.99;
// A bound on those steps, which the sum never reaches.
constexpr int MaxTailTerms = 10000;
// Above LargestDirectShape the tail from this count on is taken by the Euler-Maclaurin formula;
// with s = -ln(theta) <= 0.01 its correction terms fall like (s + 1 / count)^(2m - 1) and the
// six kept ones leave less than 1e-18 of the sum.
constexpr double EulerMaclaurinStart = 50.0;
// B_2m / (2m)! for m = 1 .. 6.
constexpr double BernoulliOverFactorial[] = {1.0 / 12.0,
                                             -1.0 / 720.0,
                                             1.0 / 30240.0,
                                             -1.0 / 1209600.0,
                                             1.0 / 47900160.0,
                                             -691.0 / 1307674368000.0};
// Below this argument E1 is summed from its power series, above it from its continued fraction;
// both converge within E1MaxTerms terms (the fraction slowest, at the limit, in about 90).
constexpr double E1SeriesLimit = 1.0;
constexpr int E1MaxTerms = 1000;
constexpr double EulerGamma = 0.57721566490153286061;
// The modified Lentz evaluation starts its C sequence at 1 / LentzFloor, in place of infinity.
constexpr double LentzFloor = 1e-300;

// e^x E1(x) for x > 0: the power series -gamma - ln x - sum (-x)^n / (n n!) up to x = 1, above
// it the continued fraction 1 / (x + 1 - 1 / (x + 3 - 4 / (x + 5 - ...))) by the modified
// Lentz method.
double ScaledExpIntegral(double x)
{
    if (!(x > 0.0))
        throw neError;
    if (x <= E1SeriesLimit) {
        double sum = 0.0;
        double term = 1.0;
        for (int n = 1; n <= E1MaxTerms; ++n) {
            term *= -x / n;
            const double next = sum + term / n;
            if (next == sum)
                return std::exp(x) * (-EulerGamma - std::log(x) - sum);
            sum = next;
        }
        throw neError;
    }
    double b = x + 1.0;
    double c = 1.0 / LentzFloor;
    double d = 1.0 / b;
    double h = d;
    for (int n = 1; n <= E1MaxTerms; ++n) {
        const double a = -static_cast<double>(n) * n;
        b += 2.0;
        d = 1.0 / (a * d + b);
        c = b + a / c;
        const double delta = c * d;
        h *= delta;
        if (std::fabs(delta - 1.0) <= DBL_EPSILON)
            return h;
    }
    throw neError;
}

// sum of theta^j / j over j >= from, for 0 < theta < 1 and a whole from >= 1; every term is
// positive, so the sum keeps the relative accuracy of its terms.
double LogarithmicTail(double theta, double from)
{
    if (theta <= LargestDirectShape) {
        double term = std::pow(theta, from) / from;
        double sum = term;
        for (int step = 0; step < MaxTailTerms; ++step) {
            term *= theta * (from + step) / (from + step + 1.0);
            const double next = sum + term;
            if (next == sum)
                return sum;
            sum = next;
        }
        throw neError;
    }
    // The counts below the start of the Euler-Maclaurin formula, one by one.
    double sum = 0.0;
    double j = from;
    for (; j < EulerMaclaurinStart; j += 1.0)
        sum += std::pow(theta, j) / j;
    // f(t) = e^(-s t) / t: integral E1(s j), half the first term, and the odd derivatives
    // f^(n)(j) = (-1)^n e^(-s j) sum_i C(n, i) s^(n - i) i! / j^(i + 1), all scaled by e^(s j).
    const double s = -std::log(theta);
    double scaled = ScaledExpIntegral(s * j) + 0.5 / j;
    for (std::size_t m = 1; m <= std::size(BernoulliOverFactorial); ++m) {
        const int n = static_cast<int>(2 * m - 1);
        double derivative = 0.0;
        double choose = 1.0;
        double factorial = 1.0;
        for (int i = 0; i <= n; ++i) {
            if (i > 0) {
                choose *= static_cast<double>(n - i + 1) / i;
                factorial *= i;
            }
            derivative += choose * std::pow(s, n - i) * factorial / std::pow(j, i + 1);
        }
        scaled += BernoulliOverFactorial[m - 1] * derivative;
    }
    return sum + std::pow(theta, j) * scaled;
}

// The same tail over its first term theta^from / from, for shapes up to LargestDirectShape: a sum
// from 1 whose terms shrink by the shape's factor at least.
double LogarithmicTailOverFirst(double theta, double from)
{
    double term = 1.0;
    double sum = term;
    for (int step = 0; step < MaxTailTerms; ++step) {
        term *= theta * (from + step) / (from + step + 1.0);
        const double next = sum + term;
        if (next == sum)
            return sum;
        sum = next;
    }
    throw neError;
}

}  // namespace

TDistLogarithmic::TDistLogarithmic() : TDistFamily(dsDiscreteLowerBounded)
{
    AddParam(DistParamDefs[DefShape], Theta);
    Lower = 1.0;
    Color = RgbColor(255, 128, 0);
}

double TDistLogarithmic::Cdf(double x) const
{
    const double k = WholePart(x);
    if (k > LargestSummedCount)
        throw neError;
    return DiscreteCdf(k);
}

// The upper tail is summed as it stands rather than taken from 1 - Cdf, which would keep only
// the digits of the tail that survive the subtraction.
double TDistLogarithmic::Surv(double x) const
{
    const double k = WholePart(x);
    if (k < 1.0)
        return 1.0;
    const double from = k + 1.0;
    const double lnFirst = from * SafeLn(Theta);
    if (lnFirst > ExpUnderflowLimit || Theta > LargestDirectShape)
        return LogarithmicTail(Theta, from) / -std::log1p(-Theta);
    // The first term theta^from has left the normal range while the tail over -ln(1 - theta), about
    // theta for a tiny shape, may not have: it is formed in logarithms and rounded once.
    return ProbabilityFromLog(lnFirst + std::log(LogarithmicTailOverFirst(Theta, from) / (from * -std::log1p(-Theta))));
}

double TDistLogarithmic::Pdf(double x) const
{
    const double k = WholePart(x);
    if (k < 1.0)
        return 0.0;
    const double power = ProbabilityFromLog(k * SafeLn(Theta));
    if (power >= DBL_MIN)
        return power / (-std::log1p(-Theta) * k);
    // theta^k has left the normal range, while its quotient by -ln(1 - theta), about theta for a
    // tiny shape, may not have: the whole quotient is formed in logarithms and rounded once.
    return ProbabilityFromLog(LnProbability(k));
}

double TDistLogarithmic::LnProbability(double k) const
{
    return k * SafeLn(Theta) - std::log(-std::log1p(-Theta) * k);
}

double TDistLogarithmic::LogDensity(double x) const
{
    const std::optional<double> lnProbability =
        DiscreteLogProbability(Pdf(x), WholePart(x), 1.0, HUGE_VAL, [this](double k) { return LnProbability(k); });
    return lnProbability ? *lnProbability : TDistBase::LogDensity(x);
}

double TDistLogarithmic::Rand()
{
    return RandLogarithmic(Theta);
}

bool TDistLogarithmic::CheckParams(const double* values) const
{
    return CheckParamsLogarithmic(values[0]);
}

void TDistLogarithmic::ParamsChanged()
{
    ClearCdfCache();
}

double TDistLogarithmic::InvCore(double p) const
{
    return DiscreteQuantile(*this, p);
}

double TDistLogarithmic::CalcStat(int code) const
{
    const double t = Theta;
    const double b = std::log1p(-t);
    switch (code) {
    case scMean:
        return FiniteOrFail(-t / (b * (1.0 - t)));
    case scVar:
        return FiniteOrFail(-t * (t + b) / ((b * (1.0 - t)) * (b * (1.0 - t))));
    case scSkew:
        return FiniteOrFail(-(2.0 * t * t + 3.0 * t * b + b * b * (t + 1.0)) /
                            (SafeSqrt(-t * (t + b)) * (b + t)));
    case scKurt:
        return FiniteOrFail(-(3.0 * SafePow(t, 3.0) + 6.0 * b * t * t +
                              4.0 * b * b * t * (t + 1.0) +
                              SafePow(b, 3.0) * (t * t + 4.0 * t + 1.0)) /
                            (t * (b + t) * (b + t)));
    case scMode:
        return 1.0;
    default:
        return TDistBase::CalcStat(code);
    }
}

void TDistLogarithmic::DefaultParams()
{
    Theta = 0.8;
}

// Bisection on the mean equation m = -theta / ((1 - theta) ln(1 - theta)), whose right side
// rises with theta, inside a bracket taken from two rational bounds of it.
void TDistLogarithmic::Estimate(TData& sample)
{
    RequireMinimumAtLeast(*this, sample, 1.0);
    const double m = sample.GetStat(scMean);
    double lo =
        FiniteOrFail((9.0 * m - 6.0 - SafeSqrt(9.0 * m * m - 12.0 * m + 12.0)) / (6.0 * m - 2.0));
    if (lo < 0.0)
        lo = 0.0;
    double hi = FiniteOrFail((6.0 * m - 3.0 - SafeSqrt(24.0 * m * m - 24.0 * m + 9.0)) / m);
    if (hi > 1.0)
        hi = 1.0;
    for (int step = 0;; ++step) {
        Theta = (lo + hi) / 2.0;
        if (std::fabs(lo - hi) <= NumEps || step >= MaxBisections)
            break;
        if (m * (Theta - 1.0) * SafeLn(1.0 - Theta) > Theta)
            lo = Theta;
        else
            hi = Theta;
    }
    RequireSampleInFittedSupport(*this, sample);
}

void TDistLogarithmic::GetGraphRange(double& lo, double& hi) const
{
    lo = 1.0;
    hi = GraphLeastUpper;
    for (const TGraphReach& reach : GraphReaches) {
        if (Theta >= reach.Theta) {
            hi = reach.Upper;
            return;
        }
    }
}
