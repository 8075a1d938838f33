#include "distributions/families/DistDUniform.h"

#include <cmath>

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/Discrete.h"
#include "numerics/families/KernelGuards.h"
#include "distributions/families/DiscreteSupport.h"

namespace {

constexpr int DefLowerBound = 46;
constexpr int DefUpperBound = 47;

}  // namespace

TDistDUniform::TDistDUniform() : TDistFamily(dsDiscreteBounded)
{
    AddParam(DistParamDefs[DefLowerBound], Lower);
    AddParam(DistParamDefs[DefUpperBound], Upper);
    Color = RgbColor(224, 0, 224);
}

// Callers test InDomain: outside [a, b] the line runs on beyond 0 and 1.
double TDistDUniform::Cdf(double x) const
{
    return (WholePart(x) - Lower + 1.0) / (Upper - Lower + 1.0);
}

// Its own closed form: 1 - Cdf would keep only the absolute digits of a small upper tail.
double TDistDUniform::Surv(double x) const
{
    return (Upper - WholePart(x)) / (Upper - Lower + 1.0);
}

double TDistDUniform::Pdf(double) const
{
    return 1.0 / (Upper - Lower + 1.0);
}

double TDistDUniform::Rand()
{
    return RandDUniform(Lower, Upper);
}

bool TDistDUniform::CheckParams(const double* values) const
{
    return CheckParamsDUniform(values[0], values[1]);
}

void TDistDUniform::ParamsChanged()
{
    ClearCdfCache();
}

double TDistDUniform::InvCore(double p) const
{
    return DiscreteQuantile(*this, p);
}

double TDistDUniform::CalcStat(int code) const
{
    const double width = Upper - Lower;
    switch (code) {
    case scMean:
        return (Lower + Upper) / 2.0;
    case scVar:
        return width * (width + 2.0) / 12.0;
    case scSkew:
        return 0.0;
    case scKurt: {
        const double m2 = (width + 1.0) * (width + 1.0);
        return FiniteOrFail(1.8 * (m2 - 7.0 / 3.0) / (m2 - 1.0));
    }
    default:
        return TDistBase::CalcStat(code);
    }
}

void TDistDUniform::DefaultParams()
{
    Lower = 1.0;
    Upper = 10.0;
}

// Moments: the variance ((b - a + 1)^2 - 1) / 12 gives the half width h = (b - a) / 2.
void TDistDUniform::Estimate(TData& sample)
{
    const double mean = sample.GetStat(scMean);
    const double h = (SafeSqrt(12.0 * sample.GetStat(scVar) + 1.0) - 1.0) / 2.0;
    Lower = RoundHalfUp(mean - h);
    Upper = RoundHalfUp(mean + h);
    // The moments' ends often leave out the smallest or largest value (a sample's variance falls
    // short of its ends' at random), though every member whose ends reach past the sample holds
    // it. The fit is then the best of those, the narrowest: the sample's own extremes.
    const double smallest = sample.GetStat(scMin);
    const double largest = sample.GetStat(scMax);
    if (!(Lower <= smallest && Upper >= largest)) {
        Lower = std::floor(smallest);
        Upper = std::ceil(largest);
    }
    RequireSampleInFittedSupport(*this, sample);
}
