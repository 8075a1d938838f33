#include "fitting/GoodnessOfFit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "numerics/Kolmogorov.h"
#include "numerics/NumError.h"
#include "numerics/Progress.h"

namespace {

// Classes of the chi-squared test are merged until each holds at least this many observations.
constexpr double MinClassCount = 5.0;
// Values of one step of the progress object, which is polled for a cancel after each: a poll may
// call out to a host and a step repaints a window, while this many evaluations of even the
// slowest family take well under a second.
constexpr std::size_t ProgressStepValues = 32768;

// Sum that carries the rounding error of every addition along (Neumaier's improvement of Kahan
// summation). The Anderson-Darling sums grow with the square of the sample size while the
// statistic is a difference of order one, so plain summation would lose digits at large n.
class TCompensatedSum {
public:
    void Add(double x)
    {
        const double t = sum + x;
        if (std::fabs(sum) >= std::fabs(x))
            compensation += (sum - t) + x;
        else
            compensation += (x - t) + sum;
        sum = t;
    }
    double Value() const { return sum + compensation; }

private:
    double sum = 0.0;
    double compensation = 0.0;
};

// A distribution-function value as a probability: NaN fails, rounding beyond [0, 1] is clipped.
double Probability(double p)
{
    if (std::isnan(p))
        throw neError;
    return std::clamp(p, 0.0, 1.0);
}

bool IsDiscrete(const TDistBase& dist)
{
    return dist.DistType == dtDiscrete;
}

// The whole number below x, where a discrete distribution function takes its value just left of
// x.
double WholeBelow(double x)
{
    return std::ceil(x) - 1.0;
}

// P(X < x): the distribution function itself for a continuous distribution.
double CdfBelow(const TDistBase& dist, double x)
{
    if (!IsDiscrete(dist))
        return Probability(dist.Cdf(x));
    const double below = WholeBelow(x);
    if (!dist.InDomain(below))
        return below < dist.Lower ? 0.0 : 1.0;
    return Probability(dist.Cdf(below));
}

// P(X >= x).
double SurvFrom(const TDistBase& dist, double x)
{
    if (!IsDiscrete(dist))
        return Probability(dist.Surv(x));
    const double below = WholeBelow(x);
    if (!dist.InDomain(below))
        return below < dist.Lower ? 1.0 : 0.0;
    return Probability(dist.Surv(below));
}

struct TEdfStatistics {
    std::optional<double> D;
    std::optional<double> A2;
};

// One ascending pass over the sample for the Kolmogorov-Smirnov and Anderson-Darling statistics.
//
// D is the largest distance between the empirical and the model distribution function; for a
// discrete model the model's value just left of each sample value counts too, since both
// functions step there. A value outside the support is a misfit, not a value to drop: the model
// gives it 0 below the support and 1 above it (the support is an interval, so values outside it
// come before every value inside it or after them all).
//
// A² is computed on the positions whose model probability lies strictly between 0 and 1 (a
// fitted bound at the sample minimum, a distribution function that reaches 1 at the maximum, the
// top of a bounded discrete support): with m such positions and u_k, s_k the distribution and
// survival functions at the k-th of them,
//   A² = -m - (1/m) Σ_k [(2k + 1) ln u_k + (2m - 2k - 1) ln s_k],
// the statistic of the sample without the left-out positions. Since m is known only at the end,
// the sum is kept as A + 2m·B - C with A = Σ (2k + 1) ln u_k, B = Σ ln s_k, C = Σ (2k + 1) ln s_k.
// The positions of a discrete sample are those of the sample expanded by its counts; a group of
// c equal positions from k0 on weighs Σ (2k + 1) = c (2 k0 + c). Any value outside the support
// makes A² infinite.
//
// The pass is a task of the distribution's progress object, one step per ProgressStepValues
// values; a cancel seen at a poll ends it without results.
TEdfStatistics EdfStatistics(const TDistBase& dist, const TData& sample, bool wantAD)
{
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if (n == 0 || !sample.WeightsUsable())
        return {};
    TProgress* progress = dist.Progress;
    const auto steps = static_cast<int>((n + ProgressStepValues - 1) / ProgressStepValues);
    if (progress != nullptr)
        progress->Start(steps, nullptr, nullptr);
    const bool expandByCounts = weighted && sample.DataType == dtDiscrete;
    const bool discreteModel = IsDiscrete(dist);

    double d = 0.0;
    bool counted = false;
    bool seenInside = false;
    bool outside = false;
    double running = 0.0;
    double positions = 0.0;
    bool pastMedian = false;
    TCompensatedSum sumLnF;
    TCompensatedSum sumLnS;
    TCompensatedSum sumWeightedLnS;

    for (std::size_t i = 0; i < n; ++i) {
        if (progress != nullptr && i % ProgressStepValues == 0 && i > 0) {
            progress->Step(static_cast<int>(i / ProgressStepValues));
            if (progress->IsCanceled())
                return {};
        }
        const double x = sample.Values[i];
        double pPrev = 0.0;
        double p = 0.0;
        if (weighted) {
            pPrev = running / sample.TotalWeight;
            running += sample.Weights[i];
            p = running / sample.TotalWeight;
        } else {
            pPrev = static_cast<double>(i) / static_cast<double>(n);
            p = EmpiricalCdf(static_cast<double>(i), static_cast<double>(n));
        }

        if (!dist.InDomain(x)) {
            outside = true;
            const double f = seenInside ? 1.0 : 0.0;
            d = std::max({d, std::fabs(p - f), std::fabs(f - pPrev)});
            counted = true;
            continue;
        }
        seenInside = true;
        double f = 0.0;
        double fLeft = 0.0;
        std::optional<double> survival;
        if (pastMedian) {
            try {
                survival = Probability(dist.Surv(x));
                f = 1.0 - *survival;
            } catch (TNumError) {
            }
        }
        if (!survival) {
            try {
                f = Probability(dist.Cdf(x));
                fLeft = discreteModel ? CdfBelow(dist, x) : f;
            } catch (TNumError) {
                continue;
            }
        }
        if (!discreteModel)
            fLeft = f;
        d = std::max({d, std::fabs(p - f), std::fabs(fLeft - pPrev)});
        counted = true;

        if (!wantAD || outside)
            continue;
        // Up to the median 1 - F keeps every digit of the survival, which is at least 1/2 there;
        // above it the model's own survival function does. The sample ascends, so past the
        // median the survival alone is evaluated and gives F as 1 - S, as exact there as the
        // distribution function itself.
        double s = 0.0;
        if (survival) {
            s = *survival;
        } else {
            try {
                s = f <= 0.5 ? 1.0 - f : Probability(dist.Surv(x));
            } catch (TNumError) {
                continue;
            }
            pastMedian = f > 0.5 && !discreteModel;
        }
        if (!(f > 0.0 && s > 0.0))
            continue;
        const double c = expandByCounts ? sample.Weights[i] : 1.0;
        const double weight = c * (2.0 * positions + c);
        const double lnS = std::log(s);
        sumLnF.Add(weight * std::log(f));
        sumLnS.Add(c * lnS);
        sumWeightedLnS.Add(weight * lnS);
        positions += c;
    }

    if (progress != nullptr)
        progress->Step(steps);
    TEdfStatistics result;
    if (counted)
        result.D = d;
    if (wantAD) {
        if (outside) {
            result.A2 = std::numeric_limits<double>::infinity();
        } else if (positions > 0.0) {
            const double m = positions;
            const double s = -(sumLnF.Value() + 2.0 * m * sumLnS.Value() - sumWeightedLnS.Value());
            const double a2 = s / m - m;
            if (s > 0.0 && std::isfinite(a2))
                result.A2 = a2;
        }
    }
    return result;
}

struct TChiSquared {
    double Statistic;
    int Classes;
};

struct TMergedClass {
    double Lower;
    double Observed;
    // The observations as the merging counts them: whole numbers, fractions dropped.
    double Whole;
};

// Lower edges of the k classes: equal model probability between the model's values at the
// sample's ends, or equal width over the sample's range.
std::vector<double> ClassEdges(const TDistBase& dist, const TData& sample, int k, bool equiprobable)
{
    const double lo = sample.Min();
    const double hi = sample.Max();
    std::vector<double> edges(k);
    edges[0] = lo;
    if (equiprobable) {
        const double f0 = dist.Cdf(lo);
        const double h = (dist.Cdf(hi) - f0) / k;
        for (int j = 1; j < k; ++j)
            edges[j] = dist.Inv(f0 + j * h);
    } else {
        const double width = (hi - lo) / k;
        if (!(width > 0.0) || !std::isfinite(width))
            throw neError;
        for (int j = 1; j < k; ++j)
            edges[j] = lo + j * width;
    }
    return edges;
}

// Adjacent classes are merged from the first on until each holds at least MinClassCount
// observations; a short last class joins the one before it.
std::vector<TMergedClass> MergeClasses(const std::vector<double>& edges, const std::vector<double>& counts)
{
    std::vector<TMergedClass> merged;
    const std::size_t k = edges.size();
    TMergedClass current{0.0, 0.0, 0.0};
    bool open = false;
    for (std::size_t j = 0; j < k; ++j) {
        if (!open) {
            current = {edges[j], 0.0, 0.0};
            open = true;
        }
        current.Whole = std::trunc(current.Whole + counts[j]);
        current.Observed += counts[j];
        if (current.Whole >= MinClassCount || j + 1 == k) {
            merged.push_back(current);
            open = false;
        }
    }
    if (merged.size() >= 2 && merged.back().Whole < MinClassCount) {
        merged[merged.size() - 2].Observed += merged.back().Observed;
        merged.pop_back();
    }
    return merged;
}

// Observed classes take the values in [e_j, e_j+1), the last one every value from its edge on,
// and the model probability of each class covers exactly the same values: P(e_j <= X < e_j+1),
// with the outer classes reaching to the ends of the support.
std::optional<TChiSquared> ChiSquared(const TDistBase& dist, const TData& sample, bool equiprobable)
{
    try {
        if (!dist.InDomain(sample.Min()) || !dist.InDomain(sample.Max()))
            return std::nullopt;
        const int k = SturgesClassCount(sample.Count);
        std::vector<double> edges = ClassEdges(dist, sample, k, equiprobable);
        std::vector<double> counts;
        sample.Histogram(k, edges, counts);
        const std::vector<TMergedClass> merged = MergeClasses(edges, counts);
        const std::size_t classes = merged.size();
        if (classes < 2)
            return std::nullopt;

        double total = 0.0;
        for (const TMergedClass& c : merged)
            total += c.Observed;
        std::vector<double> below(classes);
        for (std::size_t j = 1; j < classes; ++j)
            below[j] = CdfBelow(dist, merged[j].Lower);

        double chi = 0.0;
        for (std::size_t j = 0; j < classes; ++j) {
            double p = 0.0;
            if (j == 0)
                p = below[1];
            else if (j + 1 == classes)
                p = SurvFrom(dist, merged[j].Lower);
            else
                p = below[j + 1] - below[j];
            const double expected = total * p;
            if (!(expected > 0.0) || !std::isfinite(expected))
                return std::nullopt;
            const double diff = merged[j].Observed - expected;
            chi += diff * diff / expected;
        }
        if (!std::isfinite(chi))
            return std::nullopt;
        return TChiSquared{chi, static_cast<int>(classes)};
    } catch (TNumError) {
        return std::nullopt;
    }
}

bool IsFitted(const TDist* dist)
{
    return dist->Distribution().FitOk;
}

bool HasUsableStat(const TDist* dist, TGofTest test)
{
    return dist->StatValid[test] && !std::isnan(dist->Stat[test]);
}

}  // namespace

// The pass over the sample reports to the distribution's progress object, when it has one; after
// a cancel the statistics not yet computed stay missing, and the caller learns of the cancel
// from that object.
void TDist::CalcGoodnessOfFit(const TData& sample, const std::array<bool, GofTestCount>& tests, bool equiprobable)
{
    // A test not run this time shows as missing.
    ClearStatistics();
    Distribution().ClearCdfCache();
    // Values outside the support would still give a distance; parameters that fail the check
    // give no statistic at all. Having passed it here, the model is evaluated directly.
    if (!Distribution().ParamsValid())
        return;

    TProgress* progress = Distribution().Progress;
    if (tests[gofKS] || tests[gofAD]) {
        const TEdfStatistics edf = EdfStatistics(Distribution(), sample, tests[gofAD]);
        if (edf.D) {
            Stat[gofKS] = *edf.D;
            StatValid[gofKS] = true;
        }
        if (edf.A2) {
            Stat[gofAD] = *edf.A2;
            StatValid[gofAD] = true;
        }
    }
    if (progress != nullptr && progress->IsCanceled())
        return;
    if (tests[gofCS]) {
        if (const std::optional<TChiSquared> chi = ChiSquared(Distribution(), sample, equiprobable)) {
            Stat[gofCS] = chi->Statistic;
            CsDof = chi->Classes - 1;
            StatValid[gofCS] = true;
        }
    }
}

void TDist::ClearStatistics()
{
    Stat.fill(0.0);
    StatValid.fill(false);
    CsDof = 0.0;
}

bool DistLessByName(const TDist* a, const TDist* b)
{
    const bool fittedA = IsFitted(a);
    if (fittedA != IsFitted(b))
        return fittedA;
    return a->GetDisplayName(false) < b->GetDisplayName(false);
}

bool DistLessByStat(const TDist* a, const TDist* b, TGofTest test)
{
    const bool fittedA = IsFitted(a);
    if (fittedA != IsFitted(b))
        return fittedA;
    if (!fittedA)
        return DistLessByName(a, b);
    const bool usableA = HasUsableStat(a, test);
    if (usableA != HasUsableStat(b, test))
        return usableA;
    // Equal statistics fall back on the names, so that ties rank alike whatever order the
    // distributions came in: a fit saved and read again lists them as before.
    if (!usableA || a->Stat[test] == b->Stat[test])
        return DistLessByName(a, b);
    return a->Stat[test] < b->Stat[test];
}

bool DistLessByKS(const TDist* a, const TDist* b)
{
    return DistLessByStat(a, b, gofKS);
}

bool DistLessByAD(const TDist* a, const TDist* b)
{
    return DistLessByStat(a, b, gofAD);
}

bool DistLessByCS(const TDist* a, const TDist* b)
{
    return DistLessByStat(a, b, gofCS);
}
