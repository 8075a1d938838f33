#include "distributions/families/DistPoisson.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "numerics/GammaBeta.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/Discrete.h"
#include "distributions/families/DiscreteSupport.h"
#include "numerics/families/GammaFamily.h"
#include "numerics/families/KernelGuards.h"

namespace {

constexpr int DefEventRate = 48;
// Graphs reach this many standard deviations either side of the mean.
constexpr double GraphHalfWidth = 3.5;

}  // namespace

TDistPoisson::TDistPoisson() : TDistFamily(dsDiscreteLowerBounded)
{
    AddParam(DistParamDefs[DefEventRate], Lambda);
    Color = RgbColor(0, 0, 255);
}

// P(X <= k) = Q(k + 1, lambda) and P(X > k) = P(k + 1, lambda): each tail is the incomplete gamma
// ratio that keeps its digits.
double TDistPoisson::Cdf(double x) const
{
    const double k = WholePart(x);
    if (k < 0.0)
        return 0.0;
    return SurvGamma(Lambda, k + 1.0, 1.0, 0.0);
}

double TDistPoisson::Surv(double x) const
{
    const double k = WholePart(x);
    if (k < 0.0)
        return 1.0;
    return CdfGamma(Lambda, k + 1.0, 1.0, 0.0);
}

double TDistPoisson::Pdf(double x) const
{
    const double k = WholePart(x);
    if (k < 0.0)
        return 0.0;
    // lambda^k e^-lambda / k! is the gamma density of shape k + 1 at lambda.
    return ProbabilityKeepingDigits(LnProbability(k), [&] { return PdfGamma(Lambda, k + 1.0, 1.0, 0.0); });
}

double TDistPoisson::LnProbability(double k) const
{
    return k * SafeLn(Lambda) - Lambda - LnGamma(k + 1.0);
}

double TDistPoisson::LogDensity(double x) const
{
    const std::optional<double> lnProbability =
        DiscreteLogProbability(Pdf(x), WholePart(x), 0.0, HUGE_VAL, [this](double k) { return LnProbability(k); });
    return lnProbability ? *lnProbability : TDistBase::LogDensity(x);
}

double TDistPoisson::Rand()
{
    return RandPoisson(Lambda);
}

bool TDistPoisson::CheckParams(const double* values) const
{
    return CheckParamsPoisson(values[0]);
}

void TDistPoisson::ParamsChanged()
{
    ClearCdfCache();
}

double TDistPoisson::InvCore(double p) const
{
    return DiscreteQuantile(*this, p);
}

double TDistPoisson::CalcStat(int code) const
{
    switch (code) {
    case scMean:
    case scVar:
        return Lambda;
    case scSkew:
        return FiniteOrFail(1.0 / SafeSqrt(Lambda));
    case scKurt:
        return 3.0 + ExcessKurtosis();
    case scMode:
        // A whole rate has two modes, lambda - 1 and lambda; their midpoint is reported.
        return std::floor(Lambda) == Lambda ? Lambda - 0.5 : std::floor(Lambda);
    default:
        return TDistBase::CalcStat(code);
    }
}

double TDistPoisson::ExcessKurtosis() const
{
    return FiniteOrFail(1.0 / Lambda);
}

void TDistPoisson::DefaultParams()
{
    Lambda = 10.0;
}

void TDistPoisson::Estimate(TData& sample)
{
    RequireMinimumAtLeast(*this, sample, 0.0);
    Lambda = sample.GetStat(scMean);
    RequireSampleInFittedSupport(*this, sample);
}

void TDistPoisson::GetGraphRange(double& lo, double& hi) const
{
    const double a = GraphHalfWidth * SafeSqrt(Lambda);
    lo = std::max(0.0, std::floor(Lambda - a));
    hi = std::ceil(Lambda + a);
}
