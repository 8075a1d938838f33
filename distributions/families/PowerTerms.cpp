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

TPlotSums PlotSumsOf(const std::vector<TPlotPoint>& points)
{
    // Below this share of N·Sxx the difference N·Sxx − Sx² keeps fewer than six digits.
    constexpr double CancellingShare = 1e-6;
    double used = 0.0;
    double sx = 0.0;
    double sxx = 0.0;
    double sy = 0.0;
    double sxy = 0.0;
    for (const TPlotPoint& point : points) {
        used += 1.0;
        sx += point.LnX;
        sxx += point.LnX * point.LnX;
        sy += point.Y;
        sxy += point.Y * point.LnX;
    }
    const double e = used * sxx - sx * sx;
    if (!(e < CancellingShare * used * sxx))
        return {e, sxx * sy - sx * sxy, used * sxy - sx * sy};
    // About the means: ln x' less its mean from the points' differences, which keep their digits.
    const double meanY = sy / used;
    const double first = points.front().LnX;
    double shift = 0.0;
    for (const TPlotPoint& point : points)
        shift += point.LnX - first;
    shift /= used;
    double cxx = 0.0;
    double cxy = 0.0;
    for (const TPlotPoint& point : points) {
        const double dx = (point.LnX - first) - shift;
        cxx += dx * dx;
        cxy += dx * (point.Y - meanY);
    }
    // In the sums' own form, each multiplied by N: slope G/E, intercept F/E.
    const double slope = cxy / cxx;
    const double centre = first + shift;
    return {used * cxx, (meanY - slope * centre) * used * cxx, used * cxy, true};
}

void PolishNarrowPlot(TDistBase& dist, TData& sample)
{
    constexpr double StartStep = 0.2;
    const double steps[] = {StartStep * *dist.Params[0].Value, StartStep * *dist.Params[1].Value};
    const int shapeAndScale[] = {0, 1};
    dist.FitMLESubset(sample, steps, shapeAndScale, 2);
}

TPlotSums ProbabilityPlotSums(const TData& sample, double location, TPlotUsable usable, TPlotTransform transform)
{
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if (!sample.WeightsUsable())
        throw neError;
    std::vector<TPlotPoint> points;
    points.reserve(n);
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
        points.push_back({std::log(xp), transform(p)});
    }
    const TPlotSums sums = PlotSumsOf(points);
    if (!std::isfinite(sums.E) || !std::isfinite(sums.F) || !std::isfinite(sums.G))
        throw neError;
    return sums;
}
