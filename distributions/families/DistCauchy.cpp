#include "distributions/families/DistCauchy.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/SafeMath.h"
#include "numerics/NumError.h"
#include "numerics/VectorMath.h"
#include "numerics/families/Symmetric.h"
#include "distributions/families/PenaltyTerms.h"

namespace {

constexpr int CauchyColor = 0x0000FF;
constexpr int ScaleDef = 22;
constexpr int LocationDef = 21;
// Half-width of the graph in scales: the tails are too heavy for a range in quantiles.
constexpr double GraphHalfWidth = 6.5;
// Beyond this |z| the density's 1 + z² is z² to the last digit, and soon overflows.
constexpr double FarTail = 1e150;
constexpr double RelativeStartStep = 0.2;

}  // namespace

TDistCauchy::TDistCauchy() : TDistFamily(dsUnbounded)
{
    Color = CauchyColor;
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LocationDef], Mu);
}

double TDistCauchy::Cdf(double x) const
{
    const double z = (x - Mu) / Sigma;
    // Below z = -1, 1/2 + arctan(z)/pi cancels; arctan(-1/z)/pi is the same value without it, with
    // -1/z formed as sigma/(mu - x), which stays a number where z overflows at a tiny scale.
    if (z < -1.0)
        return SafeArcTan(Sigma / (Mu - x)) / std::numbers::pi;
    return 0.5 + SafeArcTan(z) / std::numbers::pi;
}

double TDistCauchy::Surv(double x) const
{
    const double z = (x - Mu) / Sigma;
    // The mirror image of the distribution function: arctan(1/z)/pi above z = 1.
    if (z > 1.0)
        return SafeArcTan(Sigma / (x - Mu)) / std::numbers::pi;
    return 0.5 - SafeArcTan(z) / std::numbers::pi;
}

double TDistCauchy::Pdf(double x) const
{
    const double z = (x - Mu) / Sigma;
    if (std::isnan(z))
        throw neError;
    // The density at the centre first: pi sigma (1 + z²) overflows at a wide scale. Far out 1 + z²
    // is z² and overflows itself: there the density is divided by z twice.
    const double atCentre = std::numbers::inv_pi / Sigma;
    if (std::isfinite(atCentre) && std::isfinite(z))
        return std::fabs(z) >= FarTail ? atCentre / z / z : atCentre / (1.0 + z * z);
    // A subnormal scale: 1/sigma, and far out z, overflow. Near the centre the scale divides last;
    // far out the density is sigma/(pi d^2), from sigma/d while that keeps its digits, else from
    // its logarithm.
    if (std::fabs(z) < FarTail)
        return FiniteOrFail(std::numbers::inv_pi / (1.0 + z * z) / Sigma);
    const double distance = x - Mu;
    const double ratio = Sigma / distance;
    if (std::fabs(ratio) >= DBL_MIN)
        return FiniteOrFail(ratio / distance * std::numbers::inv_pi);
    return DensityExp(std::log(Sigma) - 2.0 * std::log(std::fabs(distance)) - std::log(std::numbers::pi));
}

double TDistCauchy::LogDensity(double x) const
{
    const double z = (x - Mu) / Sigma;
    if (std::isnan(z))
        throw neError;
    // Far out 1 + z^2 is z^2, whose square would overflow; z itself overflows at a subnormal
    // scale, where ln |z| comes from the distance and the scale, as does ln(pi sigma).
    const double lnOnePlusZ2 =
        std::fabs(z) < FarTail ? std::log1p(z * z)
        : std::isfinite(z)     ? 2.0 * std::log(std::fabs(z))
                               : 2.0 * (std::log(std::fabs(x - Mu)) - std::log(Sigma));
    const double piSigma = std::numbers::pi * Sigma;
    const double lnPiSigma = piSigma >= DBL_MIN ? std::log(piSigma) : std::log(std::numbers::pi) + std::log(Sigma);
    return -lnPiSigma - lnOnePlusZ2;
}

void TDistCauchy::GetGraphRange(double& lo, double& hi) const
{
    lo = Mu - GraphHalfWidth * Sigma;
    hi = Mu + GraphHalfWidth * Sigma;
}

bool TDistCauchy::CheckParams(const double* values) const
{
    return CheckParamsCauchy(values[0]);
}

double TDistCauchy::InvCore(double p) const
{
    return InvCauchy(p, Sigma, Mu);
}

double TDistCauchy::CalcStat(int code) const
{
    if (code == scMode)
        return Mu;
    throw neNotAvailable;
}

void TDistCauchy::DefaultParams()
{
    Sigma = 1.0;
    Mu = 0.0;
}

void TDistCauchy::Estimate(TData& sample)
{
    const double median = sample.GetStat(scMedian);
    Mu = median;
    Sigma = 0.5 * (sample.Percentile(0.75) - sample.Percentile(0.25));
    const double steps[] = {RelativeStartStep * Sigma, RelativeStartStep * median};
    FitMLE(sample, steps);
}

// ln f = -ln(pi sigma) - ln(1 + z^2); where z^2 overflows, 1/z^2 is below every double and
// ln(1 + z^2) is 2 ln|z|.
double TDistCauchy::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const double lnPiSigma = std::log(std::numbers::pi) + std::log(Sigma);
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const double z = (x[i] - Mu) / Sigma;
            lnf[i] = z * z;
        }
        Log1pInPlace(lnf, count);
        for (std::size_t i = 0; i < count; ++i) {
            if (std::isfinite(lnf[i])) {
                lnf[i] = -lnPiSigma - lnf[i];
            } else {
                const double z = (x[i] - Mu) / Sigma;
                lnf[i] = -lnPiSigma - 2.0 * std::log(std::fabs(z));
            }
        }
    });
}

double TDistCauchy::Penalty(const TData&) const
{
    return TooSmallTerm(Sigma) * NumBig;
}
