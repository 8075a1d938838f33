#include "distributions/families/DistGenLogistic.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "distributions/families/GenShape.h"
#include "numerics/SafeMath.h"
#include "distributions/families/SampleLMomentsOf.h"
#include "numerics/families/ExtremeValue.h"

namespace {

constexpr int CurveColor = 0x00E000E0;  // RGB(224, 0, 224)

constexpr int gloLogistic = 4;

// Below this L-skewness the estimate is the logistic one: π g / sin(π g) would lose its digits.
constexpr double LogisticSkewness = 1e-6;
// Shapes within this of 0 draw the symmetric range.
constexpr double GraphSymmetricShape = 0.1;
constexpr double GraphScales = 7.0;

}  // namespace

TDistGenLogistic::TDistGenLogistic() : TDistFamily(CurveColor, gloLogistic) {}

double TDistGenLogistic::Cdf(double x) const
{
    if (CaseCode == gloLogistic)
        return CdfLogistic(x, Sigma, Mu);
    // 1/(1 + t) from ln t, so that it stays a number where t leaves the doubles.
    if (Base(x) > 0.0)
        return CdfLogistic(-LnReducedPower(x), 1.0, 0.0);
    return K > 0.0 ? 0.0 : 1.0;
}

double TDistGenLogistic::Pdf(double x) const
{
    if (CaseCode == gloLogistic)
        return PdfLogistic(x, Sigma, Mu);
    const double h = Base(x);
    if (AtEndPoint(x)) {
        const double size = std::fabs(K);
        if (size > 1.0)
            throw nePlusInf;
        return size < 1.0 ? 0.0 : 1.0 / Sigma;
    }
    if (!(h > 0.0))
        throw neError;
    const double lnH = LnBase(x);
    const double lnt = LnReducedPower(x, lnH);
    const double scaledBase = Sigma * h;
    // Where t leaves the doubles, t/(1 + t)^2 is e^-|ln t| to the last digit; where the base leaves
    // them with the scale, its logarithm joins the exponent.
    if (!(std::fabs(lnt) < -ExpUnderflowLimit) || !std::isnormal(scaledBase))
        return DensityExp(-std::fabs(lnt) - 2.0 * std::log1p(std::exp(-std::fabs(lnt))) - std::log(Sigma) - lnH);
    const double t = std::exp(lnt);
    // t/(1 + t)^2 written so that a huge t does not overflow its square.
    const double share = 1.0 / (1.0 + t);
    return FiniteOrFail(t * share * share / scaledBase);
}

double TDistGenLogistic::LogDensity(double x) const
{
    if (CaseCode == gloLogistic)
        return LnPdfLogistic(x, Sigma, Mu);
    // The end point and beyond keep the density's own answers.
    if (!(Base(x) > 0.0))
        return TDistBase::LogDensity(x);
    // t/(1 + t)^2 = e^-|ln t|/(1 + e^-|ln t|)^2.
    const double lnH = LnBase(x);
    const double lnE = -std::fabs(LnReducedPower(x, lnH));
    return lnE - 2.0 * std::log1p(std::exp(lnE)) - std::log(Sigma) - lnH;
}

double TDistGenLogistic::Surv(double x) const
{
    if (CaseCode == gloLogistic)
        return SurvLogistic(x, Sigma, Mu);
    // t/(1 + t) from ln t, as the distribution function.
    if (Base(x) > 0.0)
        return CdfLogistic(LnReducedPower(x), 1.0, 0.0);
    return K > 0.0 ? 1.0 : 0.0;
}

double TDistGenLogistic::CalcHaz(double x, double, double) const
{
    if (CaseCode == gloLogistic)
        return HazLogistic(x, Sigma, Mu);
    const double h = Base(x);
    if (AtEndPoint(x)) {
        if (K < 0.0 || K > 1.0)
            throw nePlusInf;
        return K < 1.0 ? 0.0 : 1.0 / Sigma;
    }
    if (!(h > 0.0))
        throw neError;
    // 1/((1 + t) σ h) with ln(1 + t) from ln t, which stays finite where t overflows.
    const double lnT = LnReducedPower(x);
    const double lnOnePlusT = lnT > 0.0 ? lnT + std::log1p(std::exp(-lnT)) : std::log1p(std::exp(lnT));
    return DensityExp(-lnOnePlusT - std::log(Sigma) - LnBase(x));
}

double TDistGenLogistic::CalcCumHaz(double x, double) const
{
    if (CaseCode == gloLogistic)
        return CumHazLogistic(x, Sigma, Mu);
    const double h = Base(x);
    if (AtEndPoint(x)) {
        if (K >= 0.0)
            return 0.0;
        throw nePlusInf;
    }
    if (h < 0.0)
        throw neError;
    // ln(1 + 1/t) with t the reduced power; from ln t where t is small, so that it stays finite
    // where t underflows.
    const double lnT = LnReducedPower(x);
    if (lnT >= 0.0)
        return std::log1p(std::exp(-lnT));
    return std::log1p(std::exp(lnT)) - lnT;
}

void TDistGenLogistic::GetGraphRange(double& lo, double& hi) const
{
    if (std::fabs(K) < GraphSymmetricShape) {
        lo = Mu - GraphScales * Sigma;
        hi = Mu + GraphScales * Sigma;
    } else if (K > 0.0) {
        lo = Mu - Sigma / K;
        hi = Mu + GraphScales * Sigma;
    } else {
        lo = Mu - GraphScales * Sigma;
        hi = Mu - Sigma / K;
    }
}

bool TDistGenLogistic::CheckParams(const double* values) const
{
    return CheckParamsGenLogistic(values[0], values[1]);
}

double TDistGenLogistic::InvCore(double p) const
{
    if (CaseCode == gloLogistic)
        return InvLogistic(p, Sigma, Mu);
    if (p == 0.0)
        return CalcStat(scMin);
    if (p == 1.0)
        return CalcStat(scMax);
    return Mu + Sigma * ShapeQuantile(K, (1.0 - p) / p);
}

double TDistGenLogistic::CalcStat(int code) const
{
    if (CaseCode == gloLogistic)
        return CalcStatLogistic(code, Sigma, Mu);
    switch (code) {
    case scMin:
    case scMax:
        return SupportEnd(code);
    default:
        throw neNotAvailable;
    }
}

void TDistGenLogistic::Estimate(TData& sample)
{
    double lm[3];
    SampleLMomentsOf(sample, lm, 3);
    const double l1 = lm[0], l2 = lm[1], t3 = lm[2];
    if (!(l2 > 0.0) || !(std::fabs(t3) < 1.0))
        throw neError;
    // Hosking's estimator; his shape g has the opposite sign.
    const double g = -t3;
    if (std::fabs(g) >= LogisticSkewness) {
        const double e = std::numbers::pi * g / std::sin(std::numbers::pi * g);
        Sigma = l2 / e;
        Mu = l1 - (1.0 - e) * Sigma / g;
        K = -g;
    } else {
        K = 0.0;
        Mu = l1;
        Sigma = l2;
    }
}
