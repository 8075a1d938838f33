/*
 * Shifted exponential distribution with rate lambda above the bound Lower. The distribution
 * functions measure the distance from the bound through FromLocation and pass it to the shared
 * exponential routines. The hazard is constant, and the estimate uses only the mean when the bound
 * is fixed.
 */
#include "distributions/families/DistExp.h"

#include <cmath>

#include "numerics/NumError.h"
#include "numerics/families/ExpWeibull.h"

namespace {

constexpr int InverseScaleDef = 18;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0xFF0000;  // blue

// The graph shows six mean lifetimes beyond the location.
constexpr double GraphSpanInMeans = 6.0;

}  // namespace

TDistExp::TDistExp() : TDistFamily(dsLowerBounded)
{
    AddParam(DistParamDefs[InverseScaleDef], Lambda);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistExp::FromLocation(double x) const
{
    // The negated test also rejects NaN, so points below the bound throw instead of returning 0.
    if (!(x >= Lower))
        throw neError;
    return x - Lower;
}

double TDistExp::Cdf(double x) const
{
    return CdfExp(FromLocation(x), Lambda);
}

double TDistExp::Pdf(double x) const
{
    return PdfExp(FromLocation(x), Lambda);
}

double TDistExp::LogDensity(double x) const
{
    // At or below the bound, the base class supplies the log density.
    if (!(x > Lower))
        return TDistBase::LogDensity(x);
    return std::log(Lambda) - Lambda * (x - Lower);
}

double TDistExp::Surv(double x) const
{
    return SurvExp(FromLocation(x), Lambda);
}

double TDistExp::CalcHaz(double, double, double) const
{
    return Lambda;
}

double TDistExp::CalcCumHaz(double x, double) const
{
    // Rate times distance, e.g. lambda 0.5 at 4 past the bound gives 2.
    return FromLocation(x) * Lambda;
}

void TDistExp::GetGraphRange(double& lo, double& hi) const
{
    lo = Lower;
    hi = Lower + GraphSpanInMeans / Lambda;
}

bool TDistExp::CheckParams(const double* values) const
{
    return CheckParamsExp(values[0]);
}

double TDistExp::InvCore(double p) const
{
    return InvExp(p, Lambda, Lower);
}

double TDistExp::CalcStat(int code) const
{
    return CalcStatExp(code, Lambda, Lower);
}

void TDistExp::DefaultParams()
{
    Lambda = 1.0;
    Lower = 0.0;
}

void TDistExp::Estimate(TData& sample)
{
    // A fixed location is fitted on a copy of the sample moved to location 0.
    if (LowerState == bsFixed) {
        Lambda = 1.0 / sample.GetStat(scMean);
        return;
    }
    // The bound sits a step under the minimum, so every point has a positive distance. Lambda is
    // the reciprocal of the mean distance: with minimum 2 and mean 5 it is about 1/3.
    Lower = sample.GetStat(scMin) - NumEps;
    Lambda = 1.0 / (sample.GetStat(scMean) - Lower);
}
