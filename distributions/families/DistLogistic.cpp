/*
 * Each evaluation is forwarded to the logistic kernels with the scale Sigma passed before the
 * location Mu. The constructor registers the parameters in that same order, so CheckParams sees
 * the scale as values[0]. Estimate matches the sample mean and variance.
 */
#include "distributions/families/DistLogistic.h"

#include <numbers>

#include "numerics/SafeMath.h"
#include "numerics/families/ExtremeValue.h"

namespace {

constexpr int ScaleDef = 22;
constexpr int LocationDef = 21;
constexpr int CurveColor = 0xC00000;  // dark blue

// The graph spans this many scales on each side of the location.
constexpr double GraphScales = 7.0;

}  // namespace

TDistLogistic::TDistLogistic() : TDistFamily(dsUnbounded)
{
    // Registered first, so the scale is values[0] in CheckParams.
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LocationDef], Mu);
    Color = CurveColor;
}

double TDistLogistic::Cdf(double x) const
{
    return CdfLogistic(x, Sigma, Mu);
}

double TDistLogistic::Pdf(double x) const
{
    return PdfLogistic(x, Sigma, Mu);
}

double TDistLogistic::LogDensity(double x) const
{
    return LnPdfLogistic(x, Sigma, Mu);
}

double TDistLogistic::Surv(double x) const
{
    return SurvLogistic(x, Sigma, Mu);
}

double TDistLogistic::CalcHaz(double x, double, double) const
{
    return HazLogistic(x, Sigma, Mu);
}

double TDistLogistic::CalcCumHaz(double x, double) const
{
    return CumHazLogistic(x, Sigma, Mu);
}

void TDistLogistic::GetGraphRange(double& lo, double& hi) const
{
    lo = Mu - GraphScales * Sigma;
    // The defaults sigma 1 and mu 0 give a graph from -7 to 7.
    hi = Mu + GraphScales * Sigma;
}

bool TDistLogistic::CheckParams(const double* values) const
{
    return CheckParamsLogistic(values[0]);
}

double TDistLogistic::InvCore(double p) const
{
    return InvLogistic(p, Sigma, Mu);
}

double TDistLogistic::CalcStat(int code) const
{
    return CalcStatLogistic(code, Sigma, Mu);
}

void TDistLogistic::DefaultParams()
{
    Sigma = 1.0;
    Mu = 0.0;
}

void TDistLogistic::Estimate(TData& sample)
{
    Mu = sample.GetStat(scMean);
    // The logistic variance is pi^2 sigma^2 / 3, so sigma = sqrt(3 var) / pi; a variance of 3.29
    // gives about 1.0.
    Sigma = SafeSqrt(3.0 * sample.GetStat(scVar)) / std::numbers::pi;
}
