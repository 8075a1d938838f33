/*
 * Implements the Pareto family, whose support starts at the scale Beta, with the distribution
 * function, survival and cumulative hazard all formed from ln(x/beta). The density switches to a
 * logarithmic form where its direct product would leave the normal range. Estimate sets Beta to
 * the sample minimum and Alpha in closed form, summing the logarithms of x/beta a block at a time.
 */
#include "distributions/families/DistPareto.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>

#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "numerics/VectorMath.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/SafeMath.h"
#include "numerics/families/PowerLaw.h"

namespace {

constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
// Beta is the second parameter registered in the constructor, so index 1 marks the scale for
// SupportEndOf.
constexpr int ScaleIndex = 1;
constexpr int CurveColor = 0x369600;  // green

// The graph ends where the density has fallen to this fraction of its value at beta.
constexpr double GraphDensityFraction = 0.001;

}  // namespace

TDistPareto::TDistPareto() : TDistFamily(dsFamily)
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    Color = CurveColor;
}

double TDistPareto::Cdf(double x) const
{
    if (x <= Beta)
        return 0.0;
    // 1 - (beta/x)^alpha from the logarithm, which keeps the digits of a small probability.
    return FiniteOrFail(-std::expm1(-Alpha * LnRatio(x, Beta)));
}

double TDistPareto::Surv(double x) const
{
    if (x <= Beta)
        return 1.0;
    return std::exp(-Alpha * LnRatio(x, Beta));
}

double TDistPareto::Pdf(double x) const
{
    if (x < Beta)
        return 0.0;
    // x/beta overflows far out at a tiny scale, and alpha/x next to a subnormal one.
    const double exponent = -Alpha * LnQuotient(x, Beta);
    // The direct product is used only while the exponential cannot underflow and the result is a
    // normal double; at x = beta it gives alpha/beta.
    if (exponent > ExpUnderflowLimit) {
        const double density = Alpha / x * std::exp(exponent);
        if (density >= DBL_MIN && density <= DBL_MAX)
            return density;
    }
    return DensityExp(std::log(Alpha) - std::log(x) + exponent);
}

double TDistPareto::LogDensity(double x) const
{
    if (!(x > Beta))
        return TDistBase::LogDensity(x);
    return std::log(Alpha) - std::log(x) - Alpha * LnRatio(x, Beta);
}

double TDistPareto::CalcHaz(double x, double, double) const
{
    // At x = beta the hazard is alpha/beta, matching the density there over a survival of 1.
    return x < Beta ? 0.0 : FiniteOrFail(Alpha / x);
}

double TDistPareto::CalcCumHaz(double x, double) const
{
    // This is -ln Surv(x), alpha ln(x/beta), taken without forming the survival.
    return x <= Beta ? 0.0 : Alpha * LnRatio(x, Beta);
}

// The support starts at the scale.
int TDistPareto::SupportEndOf(int i) const
{
    return i == ScaleIndex ? seLower : seNone;
}

bool TDistPareto::InDomain(double x) const
{
    return x >= Beta;
}

void TDistPareto::GetGraphRange(double& lo, double& hi) const
{
    lo = Beta;
    // The density over its value at beta is (beta/x)^(alpha + 1), which falls to the fraction at
    // this x; with alpha 5 and beta 1, hi is about 3.16.
    hi = Beta / SafePow(GraphDensityFraction, 1.0 / (Alpha + 1.0));
}

void TDistPareto::SplitRange(double a, double b, int& count, double points[3]) const
{
    // When [a, b] misses [beta, ∞) the count is left as it was.
    if (IntersectInterval(a, b, Beta, std::numeric_limits<double>::infinity(), points[0], points[1]))
        count = 2;
}

bool TDistPareto::CheckParams(const double* values) const
{
    return CheckParamsPareto(values[0], values[1]);
}

double TDistPareto::InvCore(double p) const
{
    return InvPareto(p, Alpha, Beta);
}

double TDistPareto::CalcStat(int code) const
{
    const double a = Alpha;
    switch (code) {
    case scMin:
    case scMode:
        return Beta;
    case scMax:
        throw nePlusInf;
    case scMean:
        if (a <= 1.0)
            throw neUndefined;
        // With alpha 5 and beta 1 the mean is 1.25 and the variance 5/48, about 0.104.
        return FiniteOrFail(Beta * a / (a - 1.0));
    case scVar:
        if (a <= 2.0)
            throw neUndefined;
        return FiniteOrFail(a * Beta * Beta / ((a - 1.0) * (a - 1.0) * (a - 2.0)));
    case scSkew:
        if (a <= 3.0)
            throw neUndefined;
        return FiniteOrFail(2.0 * (a + 1.0) * SafeSqrt(a - 2.0) / (SafeSqrt(a) * (a - 3.0)));
    case scKurt:
        if (a <= 4.0)
            throw neUndefined;
        return FiniteOrFail(3.0 * (a - 2.0) * (3.0 * a * a + a + 2.0) / (a * (a - 3.0) * (a - 4.0)));
    default:
        // Codes not handled here fail instead of going to the base class.
        throw neNotAvailable;
    }
}

void TDistPareto::DefaultParams()
{
    Alpha = 5.0;
    Beta = 1.0;
}

// The maximum likelihood: beta at the sample minimum, alpha = 1 / mean ln(x/beta), the logarithms
// a block at a time through the vector functions.
void TDistPareto::Estimate(TData& sample)
{
    const double beta = sample.GetStat(scMin);
    // Every logarithm is of x/beta, so the minimum must be positive and finite.
    if (!(beta > 0.0) || !std::isfinite(beta))
        throw neError;
    const bool weighted = sample.Weighting == wtWeighted;
    const std::size_t n = sample.Values.size();
    if (!sample.WeightsMatchValues())
        throw neError;
    double total = 0.0;
    if (weighted) {
        // The total is summed first so that each weight can be divided by it inside the block
        // loop, making the sum a weighted mean.
        for (const double w : sample.Weights)
            total += w;
    }
    double lnRatio[LikelihoodBlock];
    double sum = 0.0;
    for (std::size_t start = 0; start < n; start += LikelihoodBlock) {
        // The last block may be shorter than the buffer.
        const std::size_t count = std::min(LikelihoodBlock, n - start);
        for (std::size_t i = 0; i < count; ++i)
            lnRatio[i] = sample.Values[start + i] / beta;
        LogInPlace(lnRatio, count);
        if (weighted) {
            for (std::size_t i = 0; i < count; ++i)
                sum += sample.Weights[start + i] / total * lnRatio[i];
        } else {
            for (std::size_t i = 0; i < count; ++i)
                sum += lnRatio[i];
        }
    }
    // The unweighted sum is of logarithms, hence n over it; a sample with every value at the
    // minimum makes the sum 0 and the quotient infinite.
    Alpha = FiniteOrFail(weighted ? 1.0 / sum : static_cast<double>(n) / sum);
    // Both parameters are stored only after every check, so a failing fit leaves them as they
    // were.
    Beta = beta;
}
