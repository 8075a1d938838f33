#include "distributions/families/DistGumbelMax.h"

#include <cmath>
#include <numbers>

#include "numerics/SafeMath.h"
#include "numerics/families/ExtremeValue.h"

namespace {

constexpr int ScaleDef = 22;
constexpr int LocationDef = 21;
constexpr int CurveColor = 0xA00000;  // navy

// The graph spans this many scales below and above the location; the right tail is the long one.
constexpr double GraphScalesBelow = 2.5;
constexpr double GraphScalesAbove = 7.0;

}  // namespace

TDistGumbelMax::TDistGumbelMax() : TDistFamily(dsUnbounded)
{
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LocationDef], Mu);
    Color = CurveColor;
}

double TDistGumbelMax::Cdf(double x) const
{
    return CdfGumbelMax(x, Sigma, Mu);
}

double TDistGumbelMax::Pdf(double x) const
{
    return PdfGumbelMax(x, Sigma, Mu);
}

double TDistGumbelMax::LogDensity(double x) const
{
    return LnPdfGumbelMax(x, Sigma, Mu);
}

double TDistGumbelMax::Surv(double x) const
{
    return SurvGumbelMax(x, Sigma, Mu);
}

double TDistGumbelMax::CalcCumHaz(double x, double surv) const
{
    // Far left the survival is 1 - Cdf with Cdf below the rounding of 1: -ln(1 - Cdf) from the
    // distribution function keeps the digits there.
    if (surv > 0.5)
        return -std::log1p(-CdfGumbelMax(x, Sigma, Mu));
    return TDistBase::CalcCumHaz(x, surv);
}

void TDistGumbelMax::GetGraphRange(double& lo, double& hi) const
{
    lo = Mu - GraphScalesBelow * Sigma;
    hi = Mu + GraphScalesAbove * Sigma;
}

bool TDistGumbelMax::CheckParams(const double* values) const
{
    return CheckParamsGumbelMax(values[0]);
}

double TDistGumbelMax::InvCore(double p) const
{
    return InvGumbelMax(p, Sigma, Mu);
}

double TDistGumbelMax::CalcStat(int code) const
{
    return CalcStatGumbelMax(code, Sigma, Mu);
}

void TDistGumbelMax::DefaultParams()
{
    Sigma = 1.0;
    Mu = 0.0;
}

void TDistGumbelMax::Estimate(TData& sample)
{
    Sigma = SafeSqrt(6.0 * sample.GetStat(scVar)) / std::numbers::pi;
    Mu = sample.GetStat(scMean) - std::numbers::egamma * Sigma;
}
