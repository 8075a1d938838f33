/*
 * Models X on [1, ∞) whose logarithm is gamma with shape Alpha, scale Beta and location 0. Each
 * function maps x to ln x and hands it to the gamma kernels, so ln 1 = 0 is the kernel's origin.
 * The density gains the factor 1/x of the change of variable, which appears in its logarithm as −
 * ln x. Parameters come from the moments of the logarithms, and the shape-1 case takes over when a
 * value sits on the start of the support.
 */
#include "distributions/families/DistLogGamma.h"

#include <cmath>
#include <limits>

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/GammaFamily.h"
#include "distributions/families/DiscreteSupport.h"
#include "distributions/families/GammaRelatedTerms.h"

namespace {

constexpr int ShapeDef = 26;
constexpr int ScaleDef = 27;
constexpr int CurveColor = 0xFF0000;  // RGB(0, 0, 255)
constexpr double SupportStart = 1.0;

}  // namespace

TDistLogGamma::TDistLogGamma() : TDistFamily(dsFamily)
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    Color = CurveColor;
}

double TDistLogGamma::Cdf(double x) const
{
    return x <= SupportStart ? 0.0 : CdfGamma(std::log(x), Alpha, Beta, 0.0);
}

double TDistLogGamma::Surv(double x) const
{
    return x <= SupportStart ? 1.0 : SurvGamma(std::log(x), Alpha, Beta, 0.0);
}

double TDistLogGamma::Pdf(double x) const
{
    if (x < SupportStart)
        return 0.0;
    return PdfGamma(std::log(x), Alpha, Beta, 0.0) / x;
}

double TDistLogGamma::LogDensity(double x) const
{
    if (!(x > SupportStart))
        return TDistBase::LogDensity(x);
    return LnPdfGamma(std::log(x), Alpha, Beta, 0.0) - std::log(x);
}

double TDistLogGamma::CalcHaz(double x, double pdf, double surv) const
{
    // The gamma density at 0 has a pole for a shape below 1, so the hazard at the start of the
    // support is infinite.
    if (x == SupportStart && Alpha < 1.0)
        throw nePlusInf;
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistLogGamma::Rand()
{
    return RandLogGamma(Alpha, Beta);
}

bool TDistLogGamma::InDomain(double x) const
{
    return x >= SupportStart;
}

void TDistLogGamma::GetGraphRange(double& lo, double& hi) const
{
    GraphRangeLogGamma(Alpha, Beta, lo, hi);
}

void TDistLogGamma::SplitRange(double a, double b, int& count, double points[3]) const
{
    // Only the part of [a, b] that lies on the support is kept, as one segment; when they do not
    // meet, count is left as it was.
    if (IntersectInterval(a, b, SupportStart, std::numeric_limits<double>::infinity(), points[0], points[1]))
        count = 2;
}

bool TDistLogGamma::CheckParams(const double* values) const
{
    return CheckParamsLogGamma(values[0], values[1]);
}

double TDistLogGamma::InvCore(double p) const
{
    // This is the gamma quantile of ln X carried back through the exponential, which keeps the
    // order because the transform is increasing.
    return SafeExp(InvGamma(p, Alpha, Beta, 0.0));
}

double TDistLogGamma::CalcStat(int code) const
{
    switch (code) {
    case scMin:
        return SupportStart;
    case scMax:
        throw nePlusInf;
    case scMean:
    case scVar:
    case scSkew:
    case scKurt:
    case scMode:
        return CalcStatLogGamma(code, Alpha, Beta);
    default:
        throw neNotAvailable;
    }
}

double TDistLogGamma::ExcessKurtosis() const
{
    return ExcessKurtosisLogGamma(Alpha, Beta);
}

void TDistLogGamma::DefaultParams()
{
    Alpha = 2.0;
    Beta = 1.0;
}

void TDistLogGamma::Estimate(TData& sample)
{
    RequireMinimumAtLeast(*this, sample, SupportStart);
    const TData logs = TransformedSample(sample, [](double x) { return std::log(x); });
    const double mean = logs.GetStat(scMean);
    const double variance = logs.GetStat(scVar);
    // ln X has mean alpha·beta and variance alpha·beta², so a mean of 2 and a variance of 1, for
    // example, give alpha = 4 and beta = 0.5.
    Alpha = CheckedRatio(mean * mean, variance);
    Beta = CheckedRatio(variance, mean);
    // At x = 1 the density is 0 for a shape above 1: a value there is held only by shapes up to 1,
    // of which the shape 1 (ln x exponential) has a finite density there. Its scale, by the
    // likelihood and the mean alike, is the mean of ln x.
    if (Alpha > 1.0 && sample.GetStat(scMin) == SupportStart) {
        Alpha = 1.0;
        Beta = mean;
    }
}
