#include "distributions/families/GammaShaped.h"

#include <algorithm>
#include <cmath>

#include "distributions/LogLikelihood.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/GammaFamily.h"

namespace {

// The search starts 20% of each parameter away from the moment estimate; the shape's first step
// goes down.
constexpr double ShapeStartStep = -0.2;
constexpr double ScaleStartStep = 0.2;
constexpr double LocationStartStep = 0.2;

// Graph ends in scales beyond the location (exponential case), or in standard deviations beyond
// the mode, with a quarter of that span added on the right.
constexpr double ExponentialGraphSpan = 6.0;
constexpr double ModeGraphSpan = 3.5;
constexpr double RightMargin = 0.25;

// Whether the distance from the location in scales, y, lies inside the support, where the
// written-out log-density holds.
bool InsideSupport(double y)
{
    return y > 0.0 && !std::isinf(y);
}

}  // namespace

int GammaCaseCode(double shape)
{
    return shape == 1.0 ? GammaExponentialCase : 0;
}

double GammaShapedHaz(const TDistBase& dist, double scale, double x, double pdf, double surv)
{
    if (dist.CaseCode == GammaExponentialCase)
        return 1.0 / scale;
    return dist.TDistBase::CalcHaz(x, pdf, surv);
}

double GammaShapedCumHaz(const TDistBase& dist, double shape, double scale, double x, double surv)
{
    if (dist.CaseCode == GammaExponentialCase)
        return (x - dist.Lower) / scale;
    // Near the location -ln(surv) cancels; the lower tail keeps the digits there.
    if (surv > 0.5)
        return -std::log1p(-CdfGamma(x, shape, scale, dist.Lower));
    return dist.TDistBase::CalcCumHaz(x, surv);
}

void GammaShapedGraphRange(const TDistBase& dist, double shape, double scale, double& lo, double& hi)
{
    lo = dist.Lower;
    if (dist.CaseCode == GammaExponentialCase) {
        hi = dist.Lower + ExponentialGraphSpan * scale;
        return;
    }
    const double mode = dist.Lower + scale * (shape - 1.0);
    const double end = mode + ModeGraphSpan * scale * SafeSqrt(shape);
    lo = std::max(dist.Lower, 2.0 * mode - end);
    hi = end + RightMargin * (end - mode);
}

double GammaShapedNegLogLik(const TDistBase& dist, const TData& sample, double shape, double scale)
{
    const TGammaKernelTerms terms = GammaKernelTerms(shape);
    const double lnScale = std::log(scale);
    const double location = dist.Lower;
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        double y[LikelihoodBlock];
        double lnY[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i) {
            y[i] = (x[i] - location) / scale;
            lnY[i] = InsideSupport(y[i]) ? y[i] : 1.0;
        }
        LogInPlace(lnY, count);
        LnGammaKernel(terms, y, lnY, lnf, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = lnf[i] - lnY[i] - lnScale;
        // At the location the density has its special cases; below it, it is zero.
        for (std::size_t i = 0; i < count; ++i)
            if (!InsideSupport(y[i]))
                lnf[i] = dist.LogPdf(x[i]);
    });
}

void GammaMomentEstimate(const TData& sample, double& shape, double& scale)
{
    const double mean = sample.GetStat(scMean);
    const double var = sample.GetStat(scVar);
    shape = mean * mean / var;
    scale = var / mean;
}

void FitGammaShaped(TDistBase& dist, const TData& sample, double shape, double scale)
{
    const double steps[] = {ShapeStartStep * shape, ScaleStartStep * scale, LocationStartStep * sample.GetStat(scMin)};
    dist.FitMLE(sample, steps);
}
