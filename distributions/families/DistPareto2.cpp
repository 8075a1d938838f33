#include "distributions/families/DistPareto2.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>

#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/PowerLaw.h"
#include "numerics/families/MomentStats.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/PowerTerms.h"

namespace {

constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int CurveColor = 0x0000FF;  // RGB(255, 0, 0)
// Below this u, ln(1 + u) = u − u²/2 errs by less than u³/3, under a quarter of a unit in the last
// place. A sample with an exponential-like tail draws the search towards alpha, beta → ∞, where
// every x/beta of a block lies below it and the two terms cost far less than the array log1p.
constexpr double TwoTermLog1pBound = 0x1p-29;

}  // namespace

TDistPareto2::TDistPareto2() : TDistFamily(dsFamily)
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    Color = CurveColor;
}

// 1 − (beta/(beta + x))^alpha, formed from ln(1 + x/beta) so that small x keep their digits.
double TDistPareto2::Cdf(double x) const
{
    return x <= 0.0 ? 0.0 : -std::expm1(-Alpha * std::log1p(x / Beta));
}

// (beta/(beta + x))^alpha itself, so that the far tail keeps its digits.
double TDistPareto2::Surv(double x) const
{
    return x <= 0.0 ? 1.0 : std::exp(-Alpha * std::log1p(x / Beta));
}

double TDistPareto2::Pdf(double x) const
{
    if (x < 0.0)
        return 0.0;
    const double lnTail = -(Alpha + 1.0) * std::log1p(x / Beta);
    const double scale = Alpha / Beta;
    if (std::isnormal(scale))
        return DensityExpScaled(lnTail, scale, 1.0);
    // alpha/beta under- or overflows (a subnormal scale, a huge shape); the product is formed
    // from the logarithms, so that an overflowing factor never meets a vanishing one.
    return std::exp(LogDensity(x));
}

double TDistPareto2::LogDensity(double x) const
{
    if (x < 0.0)
        return TDistBase::LogDensity(x);
    return LnProductQuotient(Alpha, 1.0, Beta) - (Alpha + 1.0) * std::log1p(x / Beta);
}

// Below the support the hazard and the cumulative hazard are 0, as the density is.
double TDistPareto2::CalcHaz(double x, double, double) const
{
    return x < 0.0 ? 0.0 : Alpha / (x + Beta);
}

double TDistPareto2::CalcCumHaz(double x, double) const
{
    return x <= 0.0 ? 0.0 : Alpha * std::log1p(x / Beta);
}

bool TDistPareto2::InDomain(double x) const
{
    return x >= 0.0;
}

void TDistPareto2::GetGraphRange(double& lo, double& hi) const
{
    lo = 0.0;
    hi = Alpha >= 0.5 ? 10.0 * Beta / Alpha : 25.0 * Beta;
}

void TDistPareto2::SplitRange(double a, double b, int& count, double points[3]) const
{
    if (IntersectInterval(a, b, 0.0, std::numeric_limits<double>::infinity(), points[0], points[1]))
        count = 2;
}

bool TDistPareto2::CheckParams(const double* values) const
{
    return CheckParamsPareto2(values[0], values[1]);
}

double TDistPareto2::InvCore(double p) const
{
    return InvPareto2(p, Alpha, Beta);
}

double TDistPareto2::CalcStat(int code) const
{
    const double a = Alpha;
    switch (code) {
    case scMin:
    case scMode:
        return 0.0;
    case scMax:
        throw nePlusInf;
    case scMean:
        if (a <= 1.0)
            throw neUndefined;
        return Beta / (a - 1.0);
    // The moments are written as products of quotients of like size, so that neither a huge
    // shape nor a huge or subnormal scale overflows a partial product.
    case scVar: {
        if (a <= 2.0)
            throw neUndefined;
        const double m = Beta / (a - 1.0);
        return FiniteStat(m * m * (a / (a - 2.0)));
    }
    case scSkew:
        if (a <= 3.0)
            throw neUndefined;
        return 2.0 * ((a + 1.0) / (a - 3.0)) * std::sqrt((a - 2.0) / a);
    case scKurt:
        if (a <= 4.0)
            throw neUndefined;
        // 3 (a - 2)(3a^2 + a + 2)/(a (a - 3)(a - 4)).
        return 3.0 * ((a - 2.0) / (a - 3.0)) * ((3.0 + (1.0 + 2.0 / a) / a) * (a / (a - 4.0)));
    default:
        throw neNotAvailable;
    }
}

void TDistPareto2::DefaultParams()
{
    Alpha = 2.0;
    Beta = 1.0;
}

void TDistPareto2::Estimate(TData& sample)
{
    if (sample.GetStat(scMin) < 0.0)
        throw neError;
    Alpha = 1.0;
    Beta = 1.0;
    const double mean = sample.GetStat(scMean);
    const double ratio = sample.GetStat(scVar) / (mean * mean);
    if (mean > 0.0 && ratio > 1.0 && std::isfinite(ratio)) {
        Alpha = 2.0 * ratio / (ratio - 1.0);
        Beta = (Alpha - 1.0) * mean;
    }
    const double steps[] = {0.2 * Alpha, 0.2 * Beta};
    FitMLE(sample, steps);
}

double TDistPareto2::Penalty(const TData&) const
{
    return (TooSmallTerm(Alpha) + TooSmallTerm(Beta)) * NumBig;
}

// ln f = ln(alpha/beta) − (alpha + 1)·ln(1 + x/beta); where x/beta overflows, ln(1 + x/beta) is
// ln x − ln beta to the last digit and the density can still be representable.
double TDistPareto2::NegLogLik(const TData& sample) const
{
    const double lnBeta = std::log(Beta);
    const double lnC = std::log(Alpha) - lnBeta;
    if (!ParamsValid() || !std::isfinite(lnC))
        return TDistBase::NegLogLik(sample);
    const double power = Alpha + 1.0;
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        double u[LikelihoodBlock];
        double ln1pU[LikelihoodBlock];
        double largest = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            u[i] = x[i] / Beta;
            ln1pU[i] = x[i] >= 0.0 && u[i] <= DBL_MAX ? u[i] : 0.0;
            largest = std::max(largest, ln1pU[i]);
        }
        if (largest < TwoTermLog1pBound) {
            for (std::size_t i = 0; i < count; ++i)
                ln1pU[i] -= 0.5 * ln1pU[i] * ln1pU[i];
        } else {
            Log1pInPlace(ln1pU, count);
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!(x[i] >= 0.0))
                lnf[i] = LogPdf(x[i]);
            else if (u[i] <= DBL_MAX)
                lnf[i] = lnC - power * ln1pU[i];
            else
                lnf[i] = lnC - power * (std::log(x[i]) - lnBeta);
        }
    });
}
