/*
 * Implements the Rice family on [0, ∞) with parameters Nu and Sigma. The distribution function,
 * survival, density, inverse and random draws go to the Rice kernels. The log-density and the
 * negative log-likelihood are built here from the scaled Bessel function I0. Estimate sets a start
 * from the sample mean, then FitMLE searches over both parameters. Mean and variance both come
 * from the Laguerre function of order one half.
 */
#include "distributions/families/DistRice.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "numerics/Bessel.h"
#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "distributions/families/PenaltyTerms.h"
#include "numerics/families/InvGaussianRice.h"
#include "numerics/families/MomentStats.h"

namespace {

constexpr int DistanceDef = 25;
constexpr int ScaleDef = 30;
constexpr int CurveColor = 0x000000;  // RGB(0, 0, 0)
constexpr double LaguerreOrder = 0.5;

// ln f = ln(x·e^-t·I0(t)) - 2 ln sigma - (x - nu)^2/(2 sigma^2) at x > 0 with t = x nu/sigma^2
// finite: the scaled Bessel function carries the growth of I0 that the Gaussian factor cancels.
double LnRiceDensity(double x, double t, double nu, double sigma, double twoLnSigma)
{
    const double scaledBessel = BesselI0Scaled(t);
    const double product = x * scaledBessel;
    // When x times the scaled Bessel value falls below the smallest normal double, the product has
    // lost digits, so its logarithm is taken as the sum of the two separate logarithms.
    const double lnProduct = product >= DBL_MIN ? std::log(product) : std::log(x) + std::log(scaledBessel);
    const double d = (x - nu) / sigma;
    return lnProduct - twoLnSigma - 0.5 * d * d;
}

}  // namespace

TDistRice::TDistRice() : TDistFamily(dsFamily)
{
    AddParam(DistParamDefs[DistanceDef], Nu);
    AddParam(DistParamDefs[ScaleDef], Sigma);
    Color = CurveColor;
}

double TDistRice::Cdf(double x) const
{
    return x <= 0.0 ? 0.0 : CdfRice(x, Nu, Sigma);
}

double TDistRice::Surv(double x) const
{
    return x <= 0.0 ? 1.0 : SurvRice(x, Nu, Sigma);
}

double TDistRice::Pdf(double x) const
{
    return x < 0.0 ? 0.0 : PdfRice(x, Nu, Sigma);
}

double TDistRice::Rand()
{
    return RandRice(Nu, Sigma);
}

bool TDistRice::InDomain(double x) const
{
    return x >= 0.0;
}

void TDistRice::GetGraphRange(double& lo, double& hi) const
{
    hi = Nu + 4.0 * Sigma;
    // The low end mirrors hi about the mean and is clamped at 0, so lo is 0 whenever the mean is
    // at most hi/2.
    lo = std::fmax(0.0, 2.0 * GetStat(scMean) - hi);
}

void TDistRice::SplitRange(double a, double b, int& count, double points[3]) const
{
    // Count is set to 2 only when IntersectInterval reports an overlap with the support [0, ∞);
    // otherwise count keeps the caller's value.
    if (IntersectInterval(a, b, 0.0, std::numeric_limits<double>::infinity(), points[0], points[1]))
        count = 2;
}

bool TDistRice::CheckParams(const double* values) const
{
    return CheckParamsRice(values[0], values[1]);
}

double TDistRice::InvCore(double p) const
{
    return InvRice(p, Nu, Sigma);
}

double TDistRice::CalcStat(int code) const
{
    switch (code) {
    case scMin:
        return 0.0;
    case scMax:
        throw nePlusInf;
    case scMean:
    case scVar: {
        // The same Laguerre value L = L_{1/2}(-nu²/(2 sigma²)) serves both the mean and the
        // variance.
        const double l = LaguerreHalf(LaguerreOrder, -Nu * Nu / (2.0 * Sigma * Sigma));
        if (code == scMean)
            return FiniteStat(Sigma * std::sqrt(std::numbers::pi / 2.0) * l);
        // sigma^2 (2 + (nu/sigma)^2 - pi/2 L^2): the squares of a huge sigma would overflow
        // to inf - inf.
        const double a = Nu / Sigma;
        return FiniteStat(Sigma * Sigma * (2.0 + a * a - std::numbers::pi / 2.0 * l * l));
    }
    default:
        throw neNotAvailable;
    }
}

void TDistRice::DefaultParams()
{
    Nu = 1.0;
    Sigma = 1.0;
}

void TDistRice::Estimate(TData& sample)
{
    // A negative sample value lies outside the support, so no fit is attempted.
    if (sample.GetStat(scMin) < 0.0)
        throw neError;
    Nu = sample.GetStat(scMean);
    // The scale starts where a Rayleigh sample (nu = 0) with this mean would put it,
    // mean·sqrt(2/pi); the steps that follow are a fifth of each start.
    Sigma = std::sqrt(2.0 / std::numbers::pi) * Nu;
    const double steps[] = {0.2 * Nu, 0.2 * Sigma};
    FitMLE(sample, steps);
}

// The log-density of LnRiceDensity, with what depends on the parameters alone computed once.
double TDistRice::NegLogLik(const TData& sample) const
{
    const double nuOverSigma2 = Nu / Sigma / Sigma;
    // If nu/sigma² overflows, t cannot be formed point by point, so the whole sum falls back to
    // the base likelihood.
    if (!ParamsValid() || !std::isfinite(nuOverSigma2))
        return TDistBase::NegLogLik(sample);
    const double twoLnSigma = 2.0 * std::log(Sigma);
    return SumNegLogDensity(sample, [&](double x) {
        const double t = x * nuOverSigma2;
        // x at or below 0, or an x whose t overflows, leaves the value to LogPdf rather than the
        // closed form.
        if (!(x > 0.0) || !std::isfinite(t))
            return LogPdf(x);
        return LnRiceDensity(x, t, Nu, Sigma, twoLnSigma);
    });
}

double TDistRice::LogDensity(double x) const
{
    double t = x * (Nu / Sigma / Sigma);
    // At a subnormal scale nu/sigma² overflows where x nu/sigma² need not.
    if (!std::isfinite(t))
        t = (x / Sigma) * (Nu / Sigma);
    // This covers x at or below 0, and a t that overflows even in the split form above.
    if (!(x > 0.0) || !std::isfinite(t))
        return TDistBase::LogDensity(x);
    return LnRiceDensity(x, t, Nu, Sigma, 2.0 * std::log(Sigma));
}

double TDistRice::Penalty(const TData&) const
{
    return (BelowTerm(Nu, 0.0) + TooSmallTerm(Sigma)) * NumBig;
}
