#include "distributions/families/DistHypersecant.h"

#include <cmath>
#include <numbers>

#include "numerics/SafeMath.h"
#include "numerics/families/MomentStats.h"
#include "numerics/families/Symmetric.h"

namespace {

constexpr int HypersecantColor = 0x800080;
constexpr int ScaleDef = 22;
constexpr int LocationDef = 21;
constexpr double GraphHalfWidth = 3.5;
constexpr double Kurtosis = 5.0;

// pi z / 2, the argument of the family's exponential and secant; z first, as pi (x - mu) overflows
// at scales next to the largest double.
double HalfPiZ(double x, double sigma, double mu)
{
    return 0.5 * std::numbers::pi * ((x - mu) / sigma);
}

// (2/pi) arctan(e^u) for u below ln DBL_MIN: arctan(e^u) = e^u - e^3u/3 + ... is e^u to the last
// digit there, and the factor goes into the exponent so that a subnormal result is rounded once.
double SmallTail(double u)
{
    return DensityExp(u + std::log(2.0 / std::numbers::pi));
}

}  // namespace

TDistHypersecant::TDistHypersecant() : TDistFamily(dsUnbounded)
{
    Color = HypersecantColor;
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LocationDef], Mu);
}

double TDistHypersecant::Cdf(double x) const
{
    const double u = HalfPiZ(x, Sigma, Mu);
    if (u <= ExpUnderflowLimit)
        return SmallTail(u);
    // 1 - (2/pi) e^-u to the last digit once e^u is large: 1 long before e^u overflows.
    if (u >= ExpOverflowLimit)
        return 1.0;
    return 2.0 / std::numbers::pi * SafeArcTan(SafeExp(u));
}

double TDistHypersecant::Surv(double x) const
{
    // 1 - (2/pi) arctan(e^u) is (2/pi) arctan(e^-u), the distribution function mirrored.
    const double u = HalfPiZ(x, Sigma, Mu);
    if (u >= -ExpUnderflowLimit)
        return SmallTail(-u);
    if (u <= ExpUnderflowLimit)
        return 1.0;
    return 2.0 / std::numbers::pi * SafeArcTan(SafeExp(-u));
}

double TDistHypersecant::Pdf(double x) const
{
    const double u = HalfPiZ(x, Sigma, Mu);
    // Halved before the scale divides it: 2 sigma overflows next to the largest double.
    if (std::fabs(u) < HyperbolicOverflowLimit)
        return SafeSech(u) / 2.0 / Sigma;
    // sech u = 2 e^-|u| to the last digit where cosh overflows.
    return DensityExp(-std::fabs(u) - std::log(Sigma));
}

double TDistHypersecant::LogDensity(double x) const
{
    // sech u/(2 sigma) = e^-|u|/((1 + e^-2|u|) sigma).
    const double lnE = -std::fabs(HalfPiZ(x, Sigma, Mu));
    return lnE - std::log1p(std::exp(2.0 * lnE)) - std::log(Sigma);
}

void TDistHypersecant::GetGraphRange(double& lo, double& hi) const
{
    lo = Mu - GraphHalfWidth * Sigma;
    hi = Mu + GraphHalfWidth * Sigma;
}

bool TDistHypersecant::CheckParams(const double* values) const
{
    return CheckParamsHypersecant(values[0]);
}

double TDistHypersecant::InvCore(double p) const
{
    return InvHypersecant(p, Sigma, Mu);
}

double TDistHypersecant::CalcStat(int code) const
{
    switch (code) {
    case scMean:
    case scMode: return Mu;
    case scVar: return FiniteStat(Sigma * Sigma);
    case scSkew: return 0.0;
    case scKurt: return Kurtosis;
    default: throw neNotAvailable;
    }
}

void TDistHypersecant::DefaultParams()
{
    Sigma = 1.0;
    Mu = 0.0;
}

void TDistHypersecant::Estimate(TData& sample)
{
    Sigma = sample.GetStat(scStdev);
    Mu = sample.GetStat(scMean);
}
