#include "distributions/families/PowerTerms.h"

#include <cfloat>
#include <cmath>

#include "numerics/Kolmogorov.h"
#include "numerics/NumError.h"

double FromLocation(double x, double location)
{
    if (!(x >= location))
        throw neError;
    return x - location;
}

double LnOnePlusExp(double t)
{
    return t > 0.0 ? t + std::log1p(std::exp(-t)) : std::log1p(std::exp(t));
}

double LnScaledDistance(double y, double rest, double scale, double lnScale)
{
    const double q = y / scale;
    if (q >= DBL_MIN && q <= DBL_MAX)
        return std::log(q) + (std::fma(-q, scale, y) + rest) / y;
    return std::log(y) - lnScale;
}

double LnExactDistanceRatio(double x, double location, double scale)
{
    const double y = x - location;
    return LnScaledDistance(y, DistanceRest(x, location, y), scale, std::log(scale));
}

double LnProductQuotient(double a, double b, double c)
{
    const double q = a * b / c;
    if (std::isnormal(q))
        return std::log(q);
    return std::log(a) + std::log(b) - std::log(c);
}

TPlotSums ProbabilityPlotSums(const TData& sample, double location, TPlotUsable usable, TPlotTransform transform)
{
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if (!sample.WeightsUsable())
        throw neError;
    double used = 0.0;
    double sx = 0.0;
    double sxx = 0.0;
    double sy = 0.0;
    double sxy = 0.0;
    double runningWeight = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        double p = 0.0;
        if (weighted) {
            runningWeight += sample.Weights[i] / sample.TotalWeight;
            p = runningWeight;
        } else {
            p = EmpiricalCdf(static_cast<double>(i), static_cast<double>(n));
        }
        const double xp = sample.Values[i] - location;
        if (!(xp > 0.0) || !usable(p))
            continue;
        const double lx = std::log(xp);
        const double y = transform(p);
        used += 1.0;
        sx += lx;
        sxx += lx * lx;
        sy += y;
        sxy += y * lx;
    }
    const TPlotSums sums{used * sxx - sx * sx, sxx * sy - sx * sxy, used * sxy - sx * sy};
    if (!std::isfinite(sums.E) || !std::isfinite(sums.F) || !std::isfinite(sums.G))
        throw neError;
    return sums;
}
