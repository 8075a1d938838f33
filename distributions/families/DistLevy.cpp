#include "distributions/families/DistLevy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/Normal.h"
#include "numerics/NumError.h"
#include "numerics/VectorMath.h"
#include "distributions/families/GammaRelatedTerms.h"
#include "numerics/families/NormalBased.h"
#include "distributions/families/PowerTerms.h"

namespace {

constexpr int ScaleDef = 22;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x800080;  // RGB(128, 0, 128)

}  // namespace

TDistLevy::TDistLevy()
{
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LocationDef], Lower, true);
    Color = CurveColor;
}

std::unique_ptr<TDistBase> TDistLevy::Clone() const
{
    auto copy = std::make_unique<TDistLevy>();
    copy->AssignIdentity(*this);
    return copy;
}

double TDistLevy::Cdf(double x) const
{
    const double xp = x - Lower;
    return xp <= 0.0 ? 0.0 : 2.0 * CdfStdNormal(-std::sqrt(Sigma / xp));
}

// 1 − 2·Phi(−s) = erf(s/sqrt(2)), exact in digits where the tail is small (s near 0).
double TDistLevy::Surv(double x) const
{
    const double xp = x - Lower;
    return xp <= 0.0 ? 1.0 : std::erf(std::sqrt(Sigma / (2.0 * xp)));
}

double TDistLevy::Pdf(double x) const
{
    const double xp = x - Lower;
    if (xp <= 0.0)
        return 0.0;
    return std::exp(0.5 * std::log(Sigma / (2.0 * std::numbers::pi)) - 1.5 * std::log(xp) - Sigma / (2.0 * xp));
}

double TDistLevy::Rand()
{
    return RandLevy(Sigma, Lower);
}

void TDistLevy::GetGraphRange(double& lo, double& hi) const
{
    lo = Lower;
    hi = Lower + 12.0 * Sigma;
}

bool TDistLevy::CheckParams(const double* values) const
{
    return CheckParamsLevy(values[0]);
}

double TDistLevy::InvCore(double p) const
{
    return InvLevy(p, Sigma, Lower);
}

double TDistLevy::CalcStat(int code) const
{
    if (code == scMode)
        return Lower + Sigma / 3.0;
    throw neNotAvailable;
}

void TDistLevy::DefaultParams()
{
    Sigma = 1.0;
    Lower = 0.0;
}

double TDistLevy::Penalty(const TData& sample) const
{
    double sum = TooSmallTerm(Sigma);
    if (LowerState == bsFree)
        sum += BelowLocationTerm(sample, Lower);
    return sum * NumBig;
}

// The exponent of the density: ln f = ln(sigma/(2 pi))/2 - 3/2 ln y - sigma/(2 y), y = x - gamma.
double TDistLevy::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const double lnNorm = 0.5 * std::log(Sigma / (2.0 * std::numbers::pi));
    const auto logDensity = [&](const double* y, double* lnf, std::size_t count) {
        std::copy(y, y + count, lnf);
        LogInPlace(lnf, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = lnNorm - 1.5 * lnf[i] - Sigma / (2.0 * y[i]);
    };
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        LocatedLogDensities(*this, Lower, logDensity, x, lnf, count);
    });
}

void TDistLevy::InitialEstimate(TData&)
{
    Sigma = 1.0;
}

void TDistLevy::EstimateFixedLoc(TData& sample)
{
    InitialEstimate(sample);
    const double steps[] = {0.2 * Sigma};
    const int indexes[] = {0};
    FitMLESubset(sample, steps, indexes, 1);
}

void TDistLevy::EstimateFreeLoc(TData& sample)
{
    const double steps[] = {0.2 * Sigma, 0.2 * sample.GetStat(scMin)};
    FitMLE(sample, steps);
}
