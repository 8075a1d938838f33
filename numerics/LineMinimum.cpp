#include "numerics/LineMinimum.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/NumError.h"
#include "numerics/Progress.h"

namespace {

constexpr int BrentIterations = 100;
constexpr double RelativeTolerance = 1e-12;
// Times the bracket may move by a step where f's basin lies beyond the rough scan's.
constexpr int BracketMoves = 8;
// From a start in the basin, the Newton-type steps reach the bottom in a handful; a start that needs
// more lies where their model does not hold, and the derivative-free search is the better tool.
constexpr int NewtonSteps = 20;
constexpr int StepHalvings = 30;
// (sqrt(5) - 1)/2: each golden section keeps this share of the bracket.
constexpr double GoldenShare = 0.6180339887498949;
// The last step, not evaluated, is below the square root of the tolerance: the steps square the
// distance to the bottom, so the end lies within the tolerance of it where f'' changes by less
// than twice its size over a unit of x.
// A sum over a sample carries rounding of about this relative size; a step whose value stays within
// it is judged by its slope.
constexpr double ValueRounding = 1e-13;

// f at x, after a poll of the progress of the running computation: one evaluation of a profile may
// be a pass over a whole sample.
template <class TFunction>
auto Polled(const TFunction& f, double x)
{
    PollProgress(EvaluationWork);
    return f(x);
}

}  // namespace

double BrentMinimum(const TLineFunction& f, double a, double b, double tolerance)
{
    if (!(std::isfinite(a) && std::isfinite(b) && a < b))
        throw neError;
    const double golden = 0.5 * (3.0 - std::sqrt(5.0));
    double x = a + golden * (b - a);
    double w = x;
    double v = x;
    double fx = Polled(f, x);
    double fw = fx;
    double fv = fx;
    double d = 0.0;
    double e = 0.0;
    for (int iteration = 0; iteration < BrentIterations; ++iteration) {
        const double middle = 0.5 * (a + b);
        const double tol1 = tolerance + RelativeTolerance * std::fabs(x);
        const double tol2 = 2.0 * tol1;
        if (std::fabs(x - middle) <= tol2 - 0.5 * (b - a))
            break;
        bool goldenStep = true;
        if (std::fabs(e) > tol1) {
            // The parabola through x, w and v; its vertex is x + p/q.
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double previous = e;
            e = d;
            if (std::fabs(p) < std::fabs(0.5 * q * previous) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = x < middle ? tol1 : -tol1;
                goldenStep = false;
            }
        }
        if (goldenStep) {
            e = x < middle ? b - x : a - x;
            d = golden * e;
        }
        const double u = std::fabs(d) >= tol1 ? x + d : x + (d > 0.0 ? tol1 : -tol1);
        const double fu = Polled(f, u);
        if (fu <= fx) {
            (u < x ? b : a) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            (u < x ? a : b) = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    return x;
}

std::optional<int> ScannedBasin(const TLineFunction& f, int from, int to)
{
    if (to - from < 2)
        return std::nullopt;
    std::vector<double> scan;
    for (int i = from; i <= to; ++i)
        scan.push_back(Polled(f, i));
    int best = -1;
    for (int i = 1; i + 1 < static_cast<int>(scan.size()); ++i)
        if (std::isfinite(scan[i]) && scan[i] < scan[i - 1] && scan[i] <= scan[i + 1] &&
            (best < 0 || scan[i] < scan[best]))
            best = i;
    if (best < 0)
        return std::nullopt;
    return from + best;
}

std::optional<double> ScannedMinimum(const TLineFunction& rough, const TLineFunction& f, int from, int to,
                                     double tolerance)
{
    const std::optional<int> basin = ScannedBasin(rough, from, to);
    if (!basin)
        return std::nullopt;
    int middle = *basin;
    double low = Polled(f, middle - 1);
    double centre = Polled(f, middle);
    double high = Polled(f, middle + 1);
    for (int move = 0; move < BracketMoves && !(centre <= low && centre <= high); ++move) {
        const bool down = low < centre;
        middle += down ? -1 : 1;
        if (middle - 1 < from || middle + 1 > to)
            return std::nullopt;
        if (down) {
            high = centre;
            centre = low;
            low = Polled(f, middle - 1);
        } else {
            low = centre;
            centre = high;
            high = Polled(f, middle + 1);
        }
    }
    if (!(centre <= low && centre <= high) || !std::isfinite(centre))
        return std::nullopt;
    return BrentMinimum(f, middle - 1.0, middle + 1.0, tolerance);
}

double GoldenSectionMinimum(const TLineFunction& f, double left, double right, double tolerance, double& value)
{
    if (!(std::isfinite(left) && std::isfinite(right) && left <= right) || !(tolerance > 0.0))
        throw neError;
    double inner1 = right - GoldenShare * (right - left);
    double inner2 = left + GoldenShare * (right - left);
    double value1 = Polled(f, inner1);
    double value2 = Polled(f, inner2);
    while (right - left > tolerance) {
        if (value1 <= value2) {
            right = inner2;
            inner2 = inner1;
            value2 = value1;
            inner1 = right - GoldenShare * (right - left);
            value1 = Polled(f, inner1);
        } else {
            left = inner1;
            inner1 = inner2;
            value1 = value2;
            inner2 = left + GoldenShare * (right - left);
            value2 = Polled(f, inner2);
        }
    }
    value = value1 <= value2 ? value1 : value2;
    return value1 <= value2 ? inner1 : inner2;
}

double GridGoldenMinimum(const TLineFunction& f, double from, double to, double step, double tolerance)
{
    if (!(std::isfinite(from) && std::isfinite(to) && from <= to) || !(step > 0.0) || !(tolerance > 0.0))
        throw neError;
    double best = from;
    double bestValue = Polled(f, from);
    for (double x = from + step; x <= to; x += step) {
        const double value = Polled(f, x);
        if (value < bestValue) {
            best = x;
            bestValue = value;
        }
    }
    double sectionValue = 0.0;
    const double sectioned =
        GoldenSectionMinimum(f, std::max(from, best - step), std::min(to, best + step), tolerance, sectionValue);
    return sectionValue < bestValue ? sectioned : best;
}

std::optional<double> NewtonMinimum(const TSmoothLineFunction& f, double x, double maxStep, double tolerance)
{
    if (!std::isfinite(x) || !(maxStep > 0.0) || !(tolerance > 0.0))
        throw neError;
    const double lastStep = std::sqrt(tolerance);
    TLinePoint at = Polled(f, x);
    for (int iteration = 0; iteration < NewtonSteps; ++iteration) {
        if (!std::isfinite(at.Value) || !std::isfinite(at.Slope) || !(at.Curvature > 0.0) ||
            !std::isfinite(at.Curvature))
            return std::nullopt;
        // The model's slope a + b e^x vanishes e^step = 1 - f'/f'' from here; where that is not
        // positive the model has no bottom ahead and the step is the longest allowed.
        const double ratio = at.Slope / at.Curvature;
        double step = ratio < 1.0 ? std::log1p(-ratio) : -maxStep;
        step = std::fmax(-maxStep, std::fmin(maxStep, step));
        if (std::fabs(step) <= lastStep + RelativeTolerance * std::fabs(x))
            return x + step;
        const double allowance = ValueRounding * (1.0 + std::fabs(at.Value));
        bool accepted = false;
        for (int halving = 0; halving < StepHalvings && !accepted; ++halving) {
            const TLinePoint next = Polled(f, x + step);
            accepted = next.Value < at.Value ||
                       (next.Value <= at.Value + allowance && std::fabs(next.Slope) < std::fabs(at.Slope));
            if (accepted) {
                x += step;
                at = next;
            }
            step *= 0.5;
        }
        if (!accepted)
            return std::nullopt;
    }
    return std::nullopt;
}

double ConvexMinimumBound(std::vector<std::pair<double, double>> points, double lower, double upper)
{
    for (const auto& point : points)
        if (!std::isfinite(point.second))
            return -INFINITY;
    std::sort(points.begin(), points.end());
    const int count = static_cast<int>(points.size());
    struct TLine {
        double Slope;
        double Intercept;
        double At(double x) const { return Slope * x + Intercept; }
    };
    // The line through points j and j + 1; flat at minus infinity where there is no such pair.
    const auto through = [&](int j) {
        if (j < 0 || j + 1 >= count)
            return TLine{0.0, -INFINITY};
        const auto& [x0, y0] = points[j];
        const auto& [x1, y1] = points[j + 1];
        const double slope = (y1 - y0) / (x1 - x0);
        return TLine{slope, y0 - slope * x0};
    };
    double bound = INFINITY;
    // Interval k runs from point k - 1 (or lower) to point k (or upper), between the pair that ends at
    // its left point and the pair that starts at its right one.
    for (int k = 0; k <= count; ++k) {
        const double left = k == 0 ? lower : points[k - 1].first;
        const double right = k == count ? upper : points[k].first;
        const TLine below = through(k - 2);
        const TLine above = through(k);
        const auto higher = [&](double x) { return std::max(below.At(x), above.At(x)); };
        double least = std::min(higher(left), higher(right));
        if (std::isfinite(below.Intercept) && std::isfinite(above.Intercept) && below.Slope != above.Slope) {
            const double crossing = (above.Intercept - below.Intercept) / (below.Slope - above.Slope);
            if (crossing > left && crossing < right)
                least = std::min(least, higher(crossing));
        }
        bound = std::min(bound, least);
    }
    return bound;
}
