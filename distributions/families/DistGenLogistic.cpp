#include "distributions/families/DistGenLogistic.h"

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
    if (Base(x) > NumEps) {
        // Far below the centre for k > 0, t = e^lnT overflows while F = 1/(1 + t) is a subnormal
        // number, 1/t = (1 + k z)^(1/k) once 1 + 1/t has rounded to 1. There 1 + k z is a
        // difference near 0, which a fused multiply-add rounds once.
        if (LnReducedPower(x) >= ExpOverflowLimit)
            return std::exp(std::log(std::fma(K, (x - Mu) / Sigma, 1.0)) / K);
        return 1.0 / (1.0 + ShapeReducedPower(K, (x - Mu) / Sigma));
    }
    return K > 0.0 ? 0.0 : 1.0;
}

double TDistGenLogistic::Pdf(double x) const
{
    if (CaseCode == gloLogistic)
        return PdfLogistic(x, Sigma, Mu);
    const double h = Base(x);
    if (std::fabs(h) < NumEps) {
        const double size = std::fabs(K);
        if (size > 1.0)
            throw nePlusInf;
        return size < 1.0 ? 0.0 : 1.0 / Sigma;
    }
    if (h <= 0.0)
        throw neError;
    const double lnt = ShapeReducedLogPower(K, (x - Mu) / Sigma);
    // Where t leaves the doubles, t/(1 + t)^2 is e^-|ln t| to the last digit.
    if (!(std::fabs(lnt) < -ExpUnderflowLimit))
        return DensityExp(-std::fabs(lnt) - std::log(Sigma * h));
    const double t = std::exp(lnt);
    // t/(1 + t)^2 written so that a huge t does not overflow its square.
    const double share = 1.0 / (1.0 + t);
    return t * share * share / (Sigma * h);
}

double TDistGenLogistic::LogDensity(double x) const
{
    if (CaseCode == gloLogistic)
        return LnPdfLogistic(x, Sigma, Mu);
    const double h = Base(x);
    // The end point and beyond keep the density's own answers.
    if (!(h >= NumEps))
        return TDistBase::LogDensity(x);
    // t/(1 + t)^2 = e^-|ln t|/(1 + e^-|ln t|)^2.
    const double lnE = -std::fabs(ShapeReducedLogPower(K, (x - Mu) / Sigma));
    return lnE - 2.0 * std::log1p(std::exp(lnE)) - std::log(Sigma * h);
}

double TDistGenLogistic::Surv(double x) const
{
    if (CaseCode == gloLogistic)
        return SurvLogistic(x, Sigma, Mu);
    if (Base(x) > NumEps) {
        const double t = ShapeReducedPower(K, (x - Mu) / Sigma);
        return t / (1.0 + t);
    }
    return K > 0.0 ? 1.0 : 0.0;
}

double TDistGenLogistic::CalcHaz(double x, double, double) const
{
    if (CaseCode == gloLogistic)
        return HazLogistic(x, Sigma, Mu);
    const double h = Base(x);
    if (std::fabs(h) < NumEps) {
        if (K < 0.0 || K > 1.0)
            throw nePlusInf;
        return K < 1.0 ? 0.0 : 1.0 / Sigma;
    }
    if (h <= 0.0)
        throw neError;
    return 1.0 / ((1.0 + ShapeReducedPower(K, (x - Mu) / Sigma)) * Sigma * h);
}

double TDistGenLogistic::CalcCumHaz(double x, double) const
{
    if (CaseCode == gloLogistic)
        return CumHazLogistic(x, Sigma, Mu);
    const double h = Base(x);
    if (std::fabs(h) < NumEps) {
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
