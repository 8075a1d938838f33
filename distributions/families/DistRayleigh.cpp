#include "distributions/families/DistRayleigh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/PowerLaw.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/PowerTerms.h"

namespace {

constexpr int ScaleDef = 22;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0xE000E0;  // magenta

// Mean sigma·sqrt(pi/2), variance sigma²·(4 - pi)/2, skewness 2(pi - 3)sqrt(pi)/(4 - pi)^1.5 and
// kurtosis (32 - 3 pi²)/(4 - pi)².
const double MeanFactor = std::sqrt(std::numbers::pi / 2.0);
constexpr double VarianceFactor = 0.42920367320510344;
const double Skewness = 2.0 * (std::numbers::pi - 3.0) * std::sqrt(std::numbers::pi) /
                        std::pow(4.0 - std::numbers::pi, 1.5);
constexpr double Kurtosis = 3.2450893006876393;
// The scale whose mean is the sample mean: sigma = mean·sqrt(2/pi).
const double ScaleOfMean = std::sqrt(2.0 / std::numbers::pi);

constexpr double StartStep = 0.2;
// The graph spans four scales beyond the location.
constexpr double GraphSpan = 4.0;

}  // namespace

TDistRayleigh::TDistRayleigh()
{
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistRayleigh::Cdf(double x) const
{
    if (x <= Lower)
        return 0.0;
    const double z = (x - Lower) / Sigma;
    return -std::expm1(-0.5 * z * z);
}

double TDistRayleigh::Surv(double x) const
{
    if (x <= Lower)
        return 1.0;
    const double z = (x - Lower) / Sigma;
    return std::exp(-0.5 * z * z);
}

double TDistRayleigh::Pdf(double x) const
{
    if (x <= Lower)
        return 0.0;
    const double z = (x - Lower) / Sigma;
    const double exponent = -0.5 * z * z;
    // At a scale next to the smallest double z/sigma may overflow while the density is a number,
    // and a z below the normal range has lost digits that a narrow scale would divide into it: the
    // logarithmic form serves there, as below the normal range.
    if (exponent > ExpUnderflowLimit && z >= DBL_MIN) {
        const double pdf = z / Sigma * std::exp(exponent);
        if (std::isfinite(pdf))
            return pdf;
    }
    return DensityExp(LogDensity(x));
}

double TDistRayleigh::LogDensity(double x) const
{
    if (x <= Lower)
        return TDistBase::LogDensity(x);
    const double distance = x - Lower;
    const double z = distance / Sigma;
    const double lnZ = z >= DBL_MIN ? std::log(z) : std::log(distance) - std::log(Sigma);
    return lnZ - std::log(Sigma) - 0.5 * z * z;
}

double TDistRayleigh::CalcHaz(double x, double, double) const
{
    if (x <= Lower)
        return 0.0;
    // sigma² leaves the normal range at scales next to the ends of the doubles.
    const double square = Sigma * Sigma;
    return FiniteOrFail(std::isnormal(square) ? (x - Lower) / square : (x - Lower) / Sigma / Sigma);
}

double TDistRayleigh::CalcCumHaz(double x, double) const
{
    if (x <= Lower)
        return 0.0;
    const double z = (x - Lower) / Sigma;
    return 0.5 * z * z;
}

void TDistRayleigh::GetGraphRange(double& lo, double& hi) const
{
    lo = Lower;
    hi = Lower + GraphSpan * Sigma;
}

bool TDistRayleigh::CheckParams(const double* values) const
{
    return CheckParamsRayleigh(values[0]);
}

double TDistRayleigh::InvCore(double p) const
{
    return InvRayleigh(p, Sigma, Lower);
}

double TDistRayleigh::CalcStat(int code) const
{
    switch (code) {
    case scMean: return Lower + Sigma * MeanFactor;
    case scVar: return Sigma * Sigma * VarianceFactor;
    case scSkew: return Skewness;
    case scKurt: return Kurtosis;
    case scMode: return Lower + Sigma;
    default: throw neNotAvailable;
    }
}

void TDistRayleigh::DefaultParams()
{
    Sigma = 1.0;
    Lower = 0.0;
}

double TDistRayleigh::Penalty(const TData& sample) const
{
    return (TooSmallTerm(Sigma) + AboveTerm(Lower, sample.Min())) * NumBig;
}

// ln f = ln y - 2 ln sigma - (y/sigma)^2/2 with y = x - gamma.
double TDistRayleigh::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const double twoLnSigma = 2.0 * std::log(Sigma);
    const auto logDensity = [&](const double* y, double* lnf, std::size_t count) {
        std::copy(y, y + count, lnf);
        LogInPlace(lnf, count);
        for (std::size_t i = 0; i < count; ++i) {
            const double z = y[i] / Sigma;
            lnf[i] = lnf[i] - twoLnSigma - 0.5 * z * z;
        }
    };
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        LocatedLogDensities(*this, Lower, logDensity, x, lnf, count);
    });
}

void TDistRayleigh::EstimateFixedLoc(TData& sample)
{
    Sigma = sample.GetStat(scMean) * ScaleOfMean;
}

void TDistRayleigh::EstimateFreeLoc(TData& sample)
{
    const double steps[] = {StartStep * Sigma, StartStep * sample.GetStat(scMin)};
    FitMLE(sample, steps);
}
