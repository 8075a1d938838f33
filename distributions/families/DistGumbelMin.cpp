#include "distributions/families/DistGumbelMin.h"

#include <cmath>
#include <numbers>

#include "numerics/families/KernelGuards.h"
#include "numerics/SafeMath.h"
#include "numerics/families/ExtremeValue.h"

namespace {

constexpr int ScaleDef = 22;
constexpr int LocationDef = 21;
constexpr int CurveColor = 0xA00000;  // navy

// Skewness -12 sqrt(6) zeta(3)/pi³ and kurtosis 27/5: those of the Gumbel of maxima, mirrored.
constexpr double Zeta3 = 1.2020569031595942;
const double Skewness = -12.0 * std::sqrt(6.0) * Zeta3 / (std::numbers::pi * std::numbers::pi * std::numbers::pi);
constexpr double Kurtosis = 5.4;

// The graph spans this many scales below and above the location; the left tail is the long one.
constexpr double GraphScalesBelow = 7.0;
constexpr double GraphScalesAbove = 2.5;

}  // namespace

TDistGumbelMin::TDistGumbelMin() : TDistFamily(dsUnbounded)
{
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LocationDef], Mu);
    Color = CurveColor;
}

double TDistGumbelMin::Cdf(double x) const
{
    return FiniteOrFail(-std::expm1(-std::exp((x - Mu) / Sigma)));
}

double TDistGumbelMin::Surv(double x) const
{
    return FiniteOrFail(std::exp(-std::exp((x - Mu) / Sigma)));
}

double TDistGumbelMin::Pdf(double x) const
{
    const double z = (x - Mu) / Sigma;
    return FiniteOrFail(DensityExpScaled(z - std::exp(z), 1.0, Sigma));
}

double TDistGumbelMin::LogDensity(double x) const
{
    return LnPdfGumbelMax(-x, Sigma, -Mu);
}

double TDistGumbelMin::CalcCumHaz(double x, double) const
{
    // -ln(exp(-exp(z))) is exp(z) exactly; the survival handed in has lost the digits of its
    // upper tail to the subtraction from 1.
    return FiniteOrFail(std::exp((x - Mu) / Sigma));
}

void TDistGumbelMin::GetGraphRange(double& lo, double& hi) const
{
    lo = Mu - GraphScalesBelow * Sigma;
    hi = Mu + GraphScalesAbove * Sigma;
}

bool TDistGumbelMin::CheckParams(const double* values) const
{
    return CheckParamsGumbelMin(values[0]);
}

double TDistGumbelMin::InvCore(double p) const
{
    return InvGumbelMin(p, Sigma, Mu);
}

double TDistGumbelMin::CalcStat(int code) const
{
    switch (code) {
    case scMean: return Mu - std::numbers::egamma * Sigma;
    case scVar: return FiniteOrFail(std::numbers::pi * Sigma * std::numbers::pi * Sigma / 6.0);
    case scSkew: return Skewness;
    case scKurt: return Kurtosis;
    case scMode: return Mu;
    default: throw neNotAvailable;
    }
}

void TDistGumbelMin::DefaultParams()
{
    Sigma = 1.0;
    Mu = 0.0;
}

void TDistGumbelMin::Estimate(TData& sample)
{
    Sigma = SafeSqrt(6.0 * sample.GetStat(scVar)) / std::numbers::pi;
    Mu = sample.GetStat(scMean) + std::numbers::egamma * Sigma;
}
