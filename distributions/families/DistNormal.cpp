/*
 * Implements the normal family by standardizing x to (x - Mu)/Sigma and handing it to the shared
 * standard normal kernels for the distribution function, survival, quantile and cumulative hazard;
 * density, log density, sampling and statistics go to normal helpers given Sigma and Mu. Estimate
 * sets both parameters from the sample's standard deviation and mean.
 */
#include "distributions/families/DistNormal.h"

#include <cmath>

#include "numerics/Normal.h"
#include "numerics/families/NormalBased.h"

namespace {

constexpr int ScaleDef = 22;
constexpr int LocationDef = 21;
constexpr int CurveColor = 0x0000FF;  // red

// Half-width of the graph in standard deviations.
constexpr double GraphHalfWidth = 3.5;

}  // namespace

TDistNormal::TDistNormal() : TDistFamily(dsUnbounded)
{
    // Sigma is registered before Mu, so CheckParams reads the scale from values[0]; the two orders
    // must agree.
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LocationDef], Mu);
    Color = CurveColor;
}

double TDistNormal::Cdf(double x) const
{
    return CdfStdNormal((x - Mu) / Sigma);
}

double TDistNormal::Pdf(double x) const
{
    return PdfNormal(x, Sigma, Mu);
}

double TDistNormal::LogDensity(double x) const
{
    return LnPdfNormal(x, Sigma, Mu);
}

// The reflected argument keeps the upper tail's digits, which 1 - Cdf loses.
double TDistNormal::Surv(double x) const
{
    return CdfStdNormal((Mu - x) / Sigma);
}

double TDistNormal::CalcCumHaz(double x, double surv) const
{
    // In the lower half -ln(surv) cancels; the lower tail keeps the digits there.
    if (surv > 0.5)
        return -std::log1p(-CdfStdNormal((x - Mu) / Sigma));
    // In the upper half the survival passed in is already small and keeps its own digits.
    return TDistBase::CalcCumHaz(x, surv);
}

double TDistNormal::Rand()
{
    return RandNormal(Sigma, Mu);
}

void TDistNormal::GetGraphRange(double& lo, double& hi) const
{
    lo = Mu - GraphHalfWidth * Sigma;
    // With Mu 0 and Sigma 2 the graph spans -7 to 7.
    hi = Mu + GraphHalfWidth * Sigma;
}

bool TDistNormal::CheckParams(const double* values) const
{
    return CheckParamsNormal(values[0]);
}

double TDistNormal::InvCore(double p) const
{
    // For p = 0.975 the standard quantile is about 1.96, giving Mu + 1.96 Sigma.
    return InvStdNormal(p) * Sigma + Mu;
}

double TDistNormal::CalcStat(int code) const
{
    return CalcStatNormal(code, Sigma, Mu);
}

void TDistNormal::DefaultParams()
{
    Sigma = 1.0;
    Mu = 0.0;
}

void TDistNormal::Estimate(TData& sample)
{
    Sigma = sample.GetStat(scStdev);
    Mu = sample.GetStat(scMean);
}
