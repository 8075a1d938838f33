#include "distributions/families/GammaShaped.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "distributions/LogLikelihood.h"
#include "numerics/GammaKernels.h"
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

// ln f = (k - 1) ln y - y + const changes by (k - 1) ln(1 + r) - y r where y moves by the relative
// r = dy/y: ((k - 1) - y) r to first order, less (k - 1)(r - ln(1 + r)). From the double
// y = xp/scale to the exact (xp + rest)/scale, dy takes in the quotient's rounding and the
// distance's (rest, DistanceRest): a large shape k multiplies both, of a relative 1e-16, by about
// its square root. The second-order part, about k r^2/2, counts only for shapes beyond some 1e30,
// whose spread no distance resolves: there it decides how far below its peak the density lies.
double DistanceTerm(double shape, double scale, double y, double xp, double rest)
{
    // dy/y first: (k - 1)/y can overflow where dy is 0 or tiny.
    const double relative = (std::fma(-y, scale, xp) + rest) / scale / y;
    if (!std::isfinite(relative))
        return 0.0;
    const double term = ((shape - 1.0) - y) * relative - (shape - 1.0) * RLog1(relative);
    return std::isfinite(term) ? term : 0.0;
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

double GammaExactDistanceTerm(double shape, double scale, double xp, double rest)
{
    const double y = xp / scale;
    if (!InsideSupport(y) || !std::isnormal(y))
        return 0.0;
    return DistanceTerm(shape, scale, y, xp, rest);
}

double GammaShapedNegLogLik(const TDistBase& dist, const TData& sample, double shape, double scale,
                            bool exactDistances)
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
        if (exactDistances)
            for (std::size_t i = 0; i < count; ++i) {
                const double xp = x[i] - location;
                if (InsideSupport(y[i]) && std::isnormal(y[i]))
                    lnf[i] += DistanceTerm(shape, scale, y[i], xp, DistanceRest(x[i], location, xp));
            }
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
