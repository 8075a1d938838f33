#include "numerics/families/ExtremeValue.h"

#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/MomentStats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

constexpr double PiSquaredOverThree = 3.289868133696453;
constexpr double PiSquaredOverSix = 1.6449340668482264;
constexpr double LogisticKurtosis = 4.2;
// 12 sqrt(6) zeta(3) / pi^3, rounded once.
constexpr double GumbelMaxSkewness = 1.1395470994046486;
constexpr double GumbelKurtosis = 5.4;

// The generalized Pareto moments of order n exist for shapes below 1/n.
constexpr double GenParetoMeanLimit = 1.0;
constexpr double GenParetoVarianceLimit = 0.5;
constexpr double GenParetoSkewnessLimit = 1.0 / 3.0;
constexpr double GenParetoKurtosisLimit = 0.25;
constexpr double GenParetoModeLimit = -1.0;

// A subnormal scale times 2^SubnormalLift is a normal number.
constexpr int SubnormalLift = DBL_MANT_DIG - 1;

// (sigma + k (x - mu))·2^lift, which vanishes at the upper end of a negative shape. x - mu is split
// exactly into its rounded value and the rounding error (two-sum), and the fused multiply-add
// rounds once, so the result keeps its relative accuracy however close to the end x lies; the
// exact power of 2 lifts a subnormal scale's sum out of the subnormal numbers' fixed spacing.
double GenParetoScaledBase(double x, double mu, double sigma, double k, int lift = 0)
{
    const double difference = x - mu;
    const double xPart = difference + mu;
    const double error = (x - xPart) - (mu + (difference - xPart));
    if (lift == 0)
        return std::fma(k, difference, sigma) + k * error;
    return std::fma(k, std::ldexp(difference, lift), std::ldexp(sigma, lift)) + k * std::ldexp(error, lift);
}

// ln(1 + k z) for |k z| >= 1/2 from the base over sigma. Where that overflows (a positive shape far
// out at a tiny or huge scale, or a huge shape) from k z, or where k z overflows too, 1 is below
// its rounding and the logarithm is that of k (x - mu)/sigma.
double GenParetoLnBase(double x, double mu, double sigma, double k, double kz)
{
    const int lift = sigma < DBL_MIN ? SubnormalLift : 0;
    const double base = GenParetoScaledBase(x, mu, sigma, k, lift) / std::ldexp(sigma, lift);
    // Beyond the upper end the base of the power is negative.
    if (!(base > 0.0))
        throw neError;
    if (base <= DBL_MAX)
        return std::log(base);
    if (kz <= DBL_MAX)
        return std::log1p(kz);
    return std::log(k) + std::log(x - mu) - std::log(sigma);
}

// Where the base vanishes, or the end point mu - sigma/k as rounded where its base is a rounding
// below 0. Points next to the end keep their own values: at a shape far below -1 the survival a
// hair's breadth inside it is far from 0, and at any scale a fixed window would hold the support.
bool AtGenParetoUpperEnd(double x, double mu, double sigma, double k)
{
    if (!(k < 0.0))
        return false;
    const double base = GenParetoScaledBase(x, mu, sigma, k);
    return base == 0.0 || (x == mu - sigma / k && base < 0.0);
}

// ln(1 + k z) and ln(1 + k z)/k; the second tends to z as k goes to 0.
struct GenParetoLogs {
    double lnBase;
    double cumHaz;
};

GenParetoLogs GenParetoLogsAt(double x, double mu, double sigma, double k)
{
    const double z = (x - mu) / sigma;
    const double kz = k * z;
    // Below the normal range (at shape 0, or a subnormal one) k z has lost the digits that the
    // quotient would show, and the quotient is z to the last digit.
    if (std::fabs(kz) < DBL_MIN)
        return {kz, z};
    const double lnBase = std::fabs(kz) < 0.5 ? std::log1p(kz) : GenParetoLnBase(x, mu, sigma, k, kz);
    return {lnBase, lnBase / k};
}

// 1/(1 + exp(-z)) without overflow on either side.
double LogisticOf(double z)
{
    if (z >= 0.0)
        return 1.0 / (1.0 + std::exp(-z));
    const double e = std::exp(z);
    return e / (1.0 + e);
}

// ln(p/(1 - p)); near p = 1/2 the quotient is formed so that its logarithm keeps its digits.
double Logit(double p)
{
    if (p >= 0.25 && p <= 0.75)
        return std::log1p((2.0 * p - 1.0) / (1.0 - p));
    return SafeLn(p) - LnComplement(p);
}

}  // namespace

double CdfGenPareto(double x, double mu, double sigma, double k)
{
    if (AtGenParetoUpperEnd(x, mu, sigma, k))
        return 1.0;
    return FiniteOrFail(-std::expm1(-GenParetoLogsAt(x, mu, sigma, k).cumHaz));
}

double SurvGenPareto(double x, double mu, double sigma, double k)
{
    if (AtGenParetoUpperEnd(x, mu, sigma, k))
        return 0.0;
    return FiniteOrFail(std::exp(-GenParetoLogsAt(x, mu, sigma, k).cumHaz));
}

double PdfGenPareto(double x, double mu, double sigma, double k)
{
    if (AtGenParetoUpperEnd(x, mu, sigma, k)) {
        if (k > -1.0)
            return 0.0;
        if (k == -1.0)
            return 1.0 / sigma;
        throw nePlusInf;
    }
    const GenParetoLogs logs = GenParetoLogsAt(x, mu, sigma, k);
    // A tiny scale divides a kernel that has already left the normal range: the logarithms join.
    return DensityExpScaled(-(logs.cumHaz + logs.lnBase), 1.0, sigma);
}

double LnPdfGenPareto(double x, double mu, double sigma, double k)
{
    if (AtGenParetoUpperEnd(x, mu, sigma, k))
        return std::log(PdfGenPareto(x, mu, sigma, k));
    const GenParetoLogs logs = GenParetoLogsAt(x, mu, sigma, k);
    return -(logs.cumHaz + logs.lnBase) - std::log(sigma);
}

double HazGenPareto(double x, double mu, double sigma, double k)
{
    if (AtGenParetoUpperEnd(x, mu, sigma, k))
        throw nePlusInf;
    const double base = GenParetoScaledBase(x, mu, sigma, k);
    // Where the base overflows, far out at a huge shape, the hazard is below the normal range.
    if (base > DBL_MAX)
        return std::exp(-(GenParetoLogsAt(x, mu, sigma, k).lnBase + std::log(sigma)));
    return FiniteOrFail(1.0 / base);
}

double CumHazGenPareto(double x, double mu, double sigma, double k)
{
    if (AtGenParetoUpperEnd(x, mu, sigma, k))
        throw nePlusInf;
    return FiniteOrFail(GenParetoLogsAt(x, mu, sigma, k).cumHaz);
}

double InvGenPareto(double p, double mu, double sigma, double k)
{
    if (p == 0.0)
        return mu;
    if (p == 1.0) {
        if (k < 0.0)
            return FiniteOrFail(mu - sigma / k);
        throw nePlusInf;
    }
    // ((1 - p)^-k - 1)/k = expm1(k u)/k with u = -ln(1 - p); its limit at k = 0 is u, which it is
    // to the last digit wherever k u lies below the normal range.
    const double u = -LnComplement(p);
    const double ku = k * u;
    const double scaled = std::fabs(ku) < DBL_MIN ? u : std::expm1(ku) / k;
    return FiniteOrFail(mu + sigma * scaled);
}

double CalcStatGenPareto(int code, double mu, double sigma, double k)
{
    switch (code) {
    case scMin:
        return mu;
    case scMax:
        if (k >= 0.0)
            throw nePlusInf;
        return FiniteStat(mu - sigma / k);
    case scMean:
        if (k >= GenParetoMeanLimit)
            throw neUndefined;
        return FiniteStat(mu + sigma / (1.0 - k));
    case scVar: {
        if (k >= GenParetoVarianceLimit)
            throw neUndefined;
        const double spread = sigma / (1.0 - k);
        return FiniteStat(spread * spread / (1.0 - 2.0 * k));
    }
    case scSkew:
        if (k >= GenParetoSkewnessLimit)
            throw neUndefined;
        return FiniteStat(2.0 * (1.0 + k) * std::sqrt(1.0 - 2.0 * k) / (1.0 - 3.0 * k));
    case scKurt:
        if (k >= GenParetoKurtosisLimit)
            throw neUndefined;
        return FiniteStat(3.0 * (1.0 - 2.0 * k) * (3.0 + k + 2.0 * k * k) / ((1.0 - 3.0 * k) * (1.0 - 4.0 * k)));
    case scMode:
        if (k <= GenParetoModeLimit)
            throw neUndefined;
        return mu;
    default:
        throw neNotAvailable;
    }
}

bool CheckParamsGenPareto(double k, double sigma)
{
    return std::isfinite(k) && IsPositive(sigma);
}

bool CheckParamsGenExtreme(double k, double sigma)
{
    return std::isfinite(k) && IsPositive(sigma);
}

double CdfLogistic(double x, double sigma, double mu)
{
    return FiniteOrFail(LogisticOf((x - mu) / sigma));
}

double SurvLogistic(double x, double sigma, double mu)
{
    return FiniteOrFail(LogisticOf((mu - x) / sigma));
}

double PdfLogistic(double x, double sigma, double mu)
{
    // Symmetric about mu: the exponential of minus the distance cannot overflow.
    const double lnE = -std::fabs((x - mu) / sigma);
    const double e = std::exp(lnE);
    return FiniteOrFail(DensityExpScaled(lnE, 1.0, sigma * (1.0 + e) * (1.0 + e)));
}

double LnPdfLogistic(double x, double sigma, double mu)
{
    const double lnE = -std::fabs((x - mu) / sigma);
    return lnE - 2.0 * std::log1p(std::exp(lnE)) - std::log(sigma);
}

double HazLogistic(double x, double sigma, double mu)
{
    return FiniteOrFail(LogisticOf((x - mu) / sigma) / sigma);
}

double CumHazLogistic(double x, double sigma, double mu)
{
    const double z = (x - mu) / sigma;
    if (z > 0.0)
        return FiniteOrFail(z + std::log1p(std::exp(-z)));
    return FiniteOrFail(std::log1p(std::exp(z)));
}

double InvLogistic(double p, double sigma, double mu)
{
    return FiniteOrFail(mu + sigma * Logit(p));
}

double CalcStatLogistic(int code, double sigma, double mu)
{
    switch (code) {
    case scMin:
        throw neMinusInf;
    case scMax:
        throw nePlusInf;
    case scMean:
    case scMode:
        return mu;
    case scVar:
        return FiniteStat(PiSquaredOverThree * sigma * sigma);
    case scSkew:
        return 0.0;
    case scKurt:
        return LogisticKurtosis;
    default:
        throw neNotAvailable;
    }
}

bool CheckParamsLogistic(double sigma)
{
    return IsPositive(sigma);
}

bool CheckParamsGenLogistic(double k, double sigma)
{
    return std::isfinite(k) && IsPositive(sigma);
}

double PdfGumbelMax(double x, double sigma, double mu)
{
    const double z = (x - mu) / sigma;
    return FiniteOrFail(DensityExpScaled(-z - std::exp(-z), 1.0, sigma));
}

double LnPdfGumbelMax(double x, double sigma, double mu)
{
    const double z = (x - mu) / sigma;
    return -z - std::exp(-z) - std::log(sigma);
}

double CdfGumbelMax(double x, double sigma, double mu)
{
    return FiniteOrFail(std::exp(-std::exp(-(x - mu) / sigma)));
}

double SurvGumbelMax(double x, double sigma, double mu)
{
    return FiniteOrFail(-std::expm1(-std::exp(-(x - mu) / sigma)));
}

double InvGumbelMax(double p, double sigma, double mu)
{
    return FiniteOrFail(mu - sigma * SafeLn(-SafeLn(p)));
}

double CalcStatGumbelMax(int code, double sigma, double mu)
{
    switch (code) {
    case scMin:
        throw neMinusInf;
    case scMax:
        throw nePlusInf;
    case scMean:
        return FiniteStat(mu + std::numbers::egamma * sigma);
    case scVar:
        return FiniteStat(PiSquaredOverSix * sigma * sigma);
    case scSkew:
        return GumbelMaxSkewness;
    case scKurt:
        return GumbelKurtosis;
    case scMode:
        return mu;
    default:
        throw neNotAvailable;
    }
}

bool CheckParamsGumbelMax(double sigma)
{
    return IsPositive(sigma);
}

double InvGumbelMin(double p, double sigma, double mu)
{
    return FiniteOrFail(mu + sigma * SafeLn(-LnComplement(p)));
}

bool CheckParamsGumbelMin(double sigma)
{
    return IsPositive(sigma);
}

bool CheckParamsWakeby(double alpha, double beta, double gamma, double delta)
{
    if (!(std::isfinite(alpha) && std::isfinite(beta) && std::isfinite(gamma) && std::isfinite(delta)))
        return false;
    const bool someScale = alpha != 0.0 || gamma != 0.0;
    const bool tailsAdmissible = beta + delta > 0.0 || (beta == 0.0 && gamma == 0.0 && delta == 0.0);
    const bool betaNeedsAlpha = alpha != 0.0 || beta == 0.0;
    const bool deltaNeedsGamma = gamma != 0.0 || delta == 0.0;
    return someScale && tailsAdmissible && betaNeedsAlpha && deltaNeedsGamma && gamma >= 0.0 && alpha + gamma >= 0.0;
}

bool GumbelMaxLikelihoodFit(const std::vector<double>& values, const std::vector<double>& weights, TGumbelFit& fit)
{
    // Newton steps on the profile equation converge in a handful. The sums carry rounding errors
    // of some n eps of the spread, so that the last steps would wander by about 1e-13 of sigma:
    // a step below StepTolerance ends the search, the step after it being below the rounding.
    constexpr int MaxSteps = 100;
    constexpr double StepTolerance = 1e-10;
    const std::size_t n = values.size();
    const bool weighted = !weights.empty();
    if (n < 2 || (weighted && weights.size() != n))
        return false;
    const auto weightAt = [&](std::size_t i) { return weighted ? weights[i] : 1.0; };
    // The mean is taken of the distances from the first value, which keep the digits of a sample
    // far from 0 that a sum of the values rounds away.
    const double origin = values[0];
    double total = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        total += weightAt(i);
        sum += weightAt(i) * (values[i] - origin);
    }
    if (!(total > 0.0) || !std::isfinite(total))
        return false;
    const double meanDistance = sum / total;
    // Deviations from the mean, and their least: e^(-(t - least)/sigma) <= 1 never overflows.
    std::vector<double> t(n);
    double variance = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        t[i] = (values[i] - origin) - meanDistance;
        variance += weightAt(i) * t[i] * t[i];
    }
    variance /= total;
    const double least = *std::min_element(t.begin(), t.end());
    if (!(variance > 0.0) || !std::isfinite(variance))
        return false;
    // With S_k = sum w t^k e^(-t/sigma): g(sigma) = sigma + S1/S0, g' = 1 + (S2/S0 - (S1/S0)^2)/sigma^2.
    std::vector<double> terms(n);
    const auto profile = [&](double sigma, double& g, double& slope, double& s0) {
        for (std::size_t i = 0; i < n; ++i)
            terms[i] = -(t[i] - least) / sigma;
        ExpInPlace(terms.data(), n);
        double s1 = 0.0;
        double s2 = 0.0;
        s0 = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double e = weightAt(i) * terms[i];
            s0 += e;
            s1 += e * t[i];
            s2 += e * t[i] * t[i];
        }
        const double m1 = s1 / s0;
        g = sigma + m1;
        slope = 1.0 + std::max(s2 / s0 - m1 * m1, 0.0) / (sigma * sigma);
    };
    // g < 0 as sigma -> 0 (S1/S0 tends to the least deviation) and g > 0 from the spread up.
    double low = 0.0;
    double high = std::sqrt(6.0 * variance) / std::numbers::pi;
    double sigma = high;
    double g = 0.0;
    double slope = 1.0;
    double s0 = 0.0;
    profile(sigma, g, slope, s0);
    while (!(g > 0.0)) {
        low = high;
        high *= 2.0;
        profile(high, g, slope, s0);
        if (!std::isfinite(high))
            return false;
    }
    sigma = high;
    for (int step = 0; step < MaxSteps; ++step) {
        if (g > 0.0)
            high = sigma;
        else
            low = sigma;
        double next = sigma - g / slope;
        if (!(next > low && next < high))
            next = low > 0.0 ? 0.5 * (low + high) : 0.5 * high;
        const bool settled = std::fabs(next - sigma) <= StepTolerance * sigma;
        sigma = next;
        profile(sigma, g, slope, s0);
        if (settled)
            break;
    }
    if (!(sigma > 0.0) || !(s0 > 0.0))
        return false;
    fit.Sigma = sigma;
    fit.Mu = origin + (meanDistance + least - sigma * std::log(s0 / total));
    return std::isfinite(fit.Mu);
}
