/*
 * Normal distribution centred at 0 whose one parameter h is a precision with sigma = 1/(sqrt(2)
 * h). Each method reaches the standard normal or normal routines through that relation, and the
 * estimate inverts it from the sample's standard deviation.
 */
#include "distributions/families/DistErrFunc.h"

#include <cmath>
#include <numbers>

#include "numerics/Normal.h"
#include "numerics/families/NormalBased.h"

namespace {

constexpr int ErrFuncColor = 0x0000FF;
constexpr int InverseScaleDef = 17;
// Half-width of the graph in units of 1/h: about 3.5 standard deviations.
constexpr double GraphHalfWidth = 2.475;

}  // namespace

TDistErrFunc::TDistErrFunc() : TDistFamily(dsUnbounded)
{
    Color = ErrFuncColor;
    AddParam(DistParamDefs[InverseScaleDef], H);
}

double TDistErrFunc::Sigma() const
{
    return 1.0 / (std::numbers::sqrt2 * H);
}

double TDistErrFunc::Cdf(double x) const
{
    // x/sigma equals sqrt(2) h x, so the standard normal CDF needs no call to Sigma.
    return CdfStdNormal(std::numbers::sqrt2 * H * x);
}

double TDistErrFunc::Surv(double x) const
{
    // The distribution is symmetric about 0, so the survival is the CDF at -x.
    return CdfStdNormal(-std::numbers::sqrt2 * H * x);
}

double TDistErrFunc::Pdf(double x) const
{
    return PdfNormal(x, Sigma(), 0.0);
}

double TDistErrFunc::LogDensity(double x) const
{
    return LnPdfNormal(x, Sigma(), 0.0);
}

void TDistErrFunc::GetGraphRange(double& lo, double& hi) const
{
    lo = -GraphHalfWidth / H;
    hi = GraphHalfWidth / H;
}

bool TDistErrFunc::CheckParams(const double* values) const
{
    return CheckParamsErrFunc(values[0]);
}

double TDistErrFunc::InvCore(double p) const
{
    return InvErrFunc(p, H);
}

double TDistErrFunc::CalcStat(int code) const
{
    return CalcStatNormal(code, Sigma(), 0.0);
}

void TDistErrFunc::DefaultParams()
{
    H = 1.0;
}

void TDistErrFunc::Estimate(TData& sample)
{
    // Solves sigma = 1/(sqrt(2) h) for h; the mean is not used because the centre stays at 0.
    H = 1.0 / (sample.GetStat(scStdev) * std::numbers::sqrt2);
}
