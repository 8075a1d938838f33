/*
 * Gives the Laplace family with inverse scale lambda and location mu: the distribution, survival,
 * density and cumulative hazard in closed form, with FiniteOrFail around most results. Estimate
 * fits by moments from the sample's mean and standard deviation, and SplitRange cuts a range at
 * mu, where the density has its kink.
 */
#include "distributions/families/DistLaplace.h"

#include <cmath>
#include <numbers>

#include "numerics/families/KernelGuards.h"
#include "numerics/SafeMath.h"
#include "numerics/families/Symmetric.h"

namespace {

constexpr int InverseScaleDef = 18;
constexpr int LocationDef = 21;
constexpr int CurveColor = 0x8000FF;  // pink

// The cumulative hazard at mu is -ln(1/2) = ln 2.
constexpr double Ln2 = 0.6931471805599453;
constexpr double Kurtosis = 6.0;
// The graph spans this many scales (1/lambda) on each side of the location.
constexpr double GraphScales = 5.5;

}  // namespace

TDistLaplace::TDistLaplace() : TDistFamily(dsUnbounded)
{
    AddParam(DistParamDefs[InverseScaleDef], Lambda);
    AddParam(DistParamDefs[LocationDef], Mu);
    Color = CurveColor;
}

double TDistLaplace::Cdf(double x) const
{
    // e is the mass of the tail beyond |x - mu|; at x = mu it is 1/2, so both branches give 1/2.
    const double e = std::exp(-Lambda * std::fabs(x - Mu)) / 2.0;
    return FiniteOrFail(x > Mu ? 1.0 - e : e);
}

double TDistLaplace::Surv(double x) const
{
    const double e = std::exp(-Lambda * std::fabs(x - Mu)) / 2.0;
    return FiniteOrFail(x > Mu ? e : 1.0 - e);
}

double TDistLaplace::Pdf(double x) const
{
    return FiniteOrFail(DensityExpScaled(-Lambda * std::fabs(x - Mu), Lambda / 2.0, 1.0));
}

double TDistLaplace::LogDensity(double x) const
{
    return std::log(Lambda / 2.0) - Lambda * std::fabs(x - Mu);
}

double TDistLaplace::CalcHaz(double x, double pdf, double surv) const
{
    // Above mu the survival is e^(-lambda(x - mu))/2 and the density is lambda times it, so the
    // hazard stays lambda.
    if (x >= Mu)
        return Lambda;
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistLaplace::CalcCumHaz(double x, double) const
{
    if (x >= Mu)
        return FiniteOrFail(Lambda * (x - Mu) + Ln2);
    // Below the centre the survival is 1 - e with e = exp(-lambda |x - mu|)/2.
    return -std::log1p(-std::exp(Lambda * (x - Mu)) / 2.0);
}

void TDistLaplace::GetGraphRange(double& lo, double& hi) const
{
    lo = Mu - GraphScales / Lambda;
    hi = Mu + GraphScales / Lambda;
}

void TDistLaplace::SplitRange(double a, double b, int& count, double points[3]) const
{
    // With mu strictly inside, the kink at mu becomes an end of both pieces.
    if (a < Mu && Mu < b) {
        points[0] = a;
        points[1] = Mu;
        points[2] = b;
        count = 3;
        return;
    }
    TDistBase::SplitRange(a, b, count, points);
}

bool TDistLaplace::CheckParams(const double* values) const
{
    // values[0] is lambda, the first parameter added in the constructor.
    return CheckParamsLaplace(values[0]);
}

double TDistLaplace::InvCore(double p) const
{
    return InvLaplace(p, Lambda, Mu);
}

double TDistLaplace::CalcStat(int code) const
{
    switch (code) {
    case scMean:
    case scMode:
        return Mu;
    // For example, lambda = 2 gives variance 0.5.
    case scVar: return FiniteOrFail(2.0 / (Lambda * Lambda));
    case scSkew: return 0.0;
    case scKurt: return Kurtosis;
    default: throw neNotAvailable;
    }
}

void TDistLaplace::DefaultParams()
{
    Lambda = 1.0;
    Mu = 0.0;
}

void TDistLaplace::Estimate(TData& sample)
{
    Mu = sample.GetStat(scMean);
    // The variance is 2/lambda², so lambda = sqrt2/sd; an sd of 1 gives lambda ≈ 1.414.
    Lambda = FiniteOrFail(std::numbers::sqrt2 / sample.GetStat(scStdev));
}
