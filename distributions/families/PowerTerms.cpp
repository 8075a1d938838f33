#include "distributions/families/PowerTerms.h"

#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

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

namespace {

// Below this variance of ln x' (values that spread over about 1% of their size, plot shapes above
// about 100) a plot's line is taken on to the likelihood's maximum. The variance, unlike the spread
// relative to ln x' itself, is the same in every unit of the data.
constexpr double NarrowLnVariance = 1e-4;

// ln(a/b) for positive a and b, to the digits of a and b themselves: within a factor 2 their
// difference is exact, and otherwise the quotient loses at most its own rounding.
double LnRatio(double a, double b)
{
    if (a >= 0.5 * b && a <= 2.0 * b)
        return std::log1p((a - b) / b);
    const double q = a / b;
    if (std::isnormal(q))
        return std::log(q);
    return std::log(a) - std::log(b);
}

}  // namespace

TPlotSums PlotSumsOf(const std::vector<TPlotPoint>& points, TPlotForm form)
{
    if (points.size() < 2)
        return {0.0, 0.0, 0.0};
    const double used = static_cast<double>(points.size());
    const double reference = points.front().X;
    if (form == pfStart) {
        // Below this share of N·Sxx the difference N·Sxx − Sx² keeps fewer than six digits.
        constexpr double CancellingShare = 1e-6;
        double sx = 0.0;
        double sxx = 0.0;
        double sy = 0.0;
        double sxy = 0.0;
        for (const TPlotPoint& point : points) {
            const double lnX = std::log(point.X);
            sx += lnX;
            sxx += lnX * lnX;
            sy += point.Y;
            sxy += point.Y * lnX;
        }
        const double e = used * sxx - sx * sx;
        if (!(e < CancellingShare * used * sxx))
            return {e, sxx * sy - sx * sxy, used * sxy - sx * sy, e < NarrowLnVariance * used * used};
    }
    // About the means, with ln x' measured from the first point's as ln of the ratio: the line's
    // slope then keeps every digit of the values however far from 1 they lie, and multiplying the
    // sample by a constant moves only ln x' at the first point.
    std::vector<double> lnRatios(points.size());
    double shift = 0.0;
    double meanY = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        lnRatios[i] = LnRatio(points[i].X, reference);
        shift += lnRatios[i];
        meanY += points[i].Y;
    }
    shift /= used;
    meanY /= used;
    double cxx = 0.0;
    double cxy = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = lnRatios[i] - shift;
        cxx += dx * dx;
        cxy += dx * (points[i].Y - meanY);
    }
    // In the sums' own form, each multiplied by N: slope G/E, intercept F/E.
    const double e = used * cxx;
    const double slope = cxy / cxx;
    const double centre = std::log(reference) + shift;
    return {e, (meanY - slope * centre) * e, used * cxy, cxx < NarrowLnVariance * used};
}

std::optional<TShapeAndScale> LogLocationScaleMaximum(const TData& sample, double location, double alpha,
                                                     double beta, TStandardLnDensity standard)
{
    // Newton steps end where they no longer gain or move beyond the last digits, or here.
    constexpr int NewtonSteps = 100;
    constexpr int Halvings = 60;
    constexpr double StepDigits = 4.0 * DBL_EPSILON;
    constexpr double SumDigits = 64.0 * DBL_EPSILON;
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if (n < 2 || !sample.WeightsMatchValues() || !(alpha > 0.0) || !(beta > 0.0))
        return std::nullopt;
    // u = ln(x'/x'_0) less its mean: z = a·u + b with a = alpha and b = alpha·ln(x'_0 e^mean/beta),
    // all of which multiplying the sample by a constant leaves as they are.
    const double reference = sample.Values.front() - location;
    if (!(reference > 0.0))
        return std::nullopt;
    std::vector<double> u(n);
    std::vector<double> w(n, 1.0);
    double total = 0.0;
    double mean = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double xp = sample.Values[i] - location;
        if (!(xp > 0.0) || !std::isfinite(xp))
            return std::nullopt;
        u[i] = LnRatio(xp, reference);
        if (weighted)
            w[i] = sample.Weights[i];
        total += w[i];
        mean += w[i] * u[i];
    }
    mean /= total;
    for (double& value : u)
        value -= mean;
    const double lnStart = LnRatio(beta, reference) - mean;
    double a = alpha;
    double b = -alpha * lnStart;
    const auto logLik = [&](double at, double bt) {
        if (!(at > 0.0))
            return -HUGE_VAL;
        double sum = total * std::log(at);
        for (std::size_t i = 0; i < n; ++i)
            sum += w[i] * standard(at * u[i] + bt).LnG;
        return std::isnan(sum) ? -HUGE_VAL : sum;
    };
    double current = logLik(a, b);
    if (!std::isfinite(current))
        return std::nullopt;
    for (int step = 0; step < NewtonSteps; ++step) {
        // The log-likelihood n ln a + sum ln g(a u + b) is concave in (a, b) for a log-concave g.
        double ga = total / a;
        double gb = 0.0;
        double haa = -total / (a * a);
        double hab = 0.0;
        double hbb = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const TStandardTerms terms = standard(a * u[i] + b);
            ga += w[i] * u[i] * terms.H;
            gb += w[i] * terms.H;
            haa += w[i] * u[i] * u[i] * terms.DH;
            hab += w[i] * u[i] * terms.DH;
            hbb += w[i] * terms.DH;
        }
        const double det = haa * hbb - hab * hab;
        if (!(det > 0.0) || !std::isfinite(det))
            break;
        const double da = -(hbb * ga - hab * gb) / det;
        const double db = -(haa * gb - hab * ga) / det;
        if (std::fabs(da) <= StepDigits * a && std::fabs(db) <= StepDigits * (1.0 + std::fabs(b)))
            break;
        // A gain the quadratic model puts below the sum's own rounding cannot be seen by comparing
        // sums: there the step is taken whole, as Newton's steps converge from that close.
        if (0.5 * (ga * da + gb * db) <= SumDigits * (std::fabs(current) + total)) {
            const double next = logLik(a + da, b + db);
            if (!std::isfinite(next))
                break;
            a += da;
            b += db;
            current = next;
            continue;
        }
        double factor = 1.0;
        bool gained = false;
        for (int halving = 0; halving < Halvings && !gained; ++halving, factor *= 0.5) {
            const double next = logLik(a + factor * da, b + factor * db);
            if (next >= current) {
                gained = next > current || factor == 1.0;
                if (gained) {
                    a += factor * da;
                    b += factor * db;
                    current = next;
                }
            }
        }
        if (!gained)
            break;
    }
    const double scale = reference * std::exp(mean - b / a);
    if (!(a > 0.0) || !std::isfinite(a) || !(scale > 0.0) || !std::isfinite(scale))
        return std::nullopt;
    return TShapeAndScale{a, scale};
}

void PolishNarrowPlot(TDistBase& dist, TData& sample, TStandardLnDensity standard)
{
    double& shape = *dist.Params[0].Value;
    double& scale = *dist.Params[1].Value;
    const double plotShape = shape;
    const double plotScale = scale;
    if (const std::optional<TShapeAndScale> maximum =
            LogLocationScaleMaximum(sample, dist.Lower, plotShape, plotScale, standard)) {
        shape = maximum->Shape;
        scale = maximum->Scale;
        if (std::isfinite(dist.ScoreCurrent(sample)))
            return;
        shape = plotShape;
        scale = plotScale;
        dist.ParamsChanged();
    }
    // Where the steps cannot run (a value on the location), the search takes the plot's line on.
    constexpr double StartStep = 0.2;
    const double steps[] = {StartStep * *dist.Params[0].Value, StartStep * *dist.Params[1].Value};
    const int shapeAndScale[] = {0, 1};
    dist.FitMLESubset(sample, steps, shapeAndScale, 2);
}

TPlotSums ProbabilityPlotSums(const TData& sample, double location, TPlotUsable usable, TPlotTransform transform,
                              TPlotForm form)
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
        points.push_back({xp, transform(p)});
    }
    const TPlotSums sums = PlotSumsOf(points, form);
    if (!std::isfinite(sums.E) || !std::isfinite(sums.F) || !std::isfinite(sums.G))
        throw neError;
    return sums;
}
