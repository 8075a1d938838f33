// The maximum-likelihood search of a distribution's parameters (a simplex search by values or by
// logarithms, its Newton finish, its checks, continuations and restarts) with the working state of
// one fit.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "distributions/Data.h"
#include "distributions/ScoreMemo.h"

class TDistBase;

// Above this many values a likelihood search finds its way on ThinnedSize evenly spaced order
// statistics of the sample first, and the search on the whole sample starts from there with first
// steps of ThinnedRefineStep of each value (of the spread for an end), the sampling error of the
// thinned maximum, and RefineBudgetShare of the iteration budget: it starts next to the maximum,
// and where it is still under way at the end, Newton steps finish it.
inline constexpr std::size_t ThinningThreshold = 40000;
inline constexpr std::size_t ThinnedSize = 10000;
inline constexpr double ThinnedRefineStep = 0.02;
inline constexpr double RefineBudgetShare = 0.25;

// Whether a likelihood search of sample finds its way on its thinned sample first.
inline bool ThinsFirst(const TData& sample)
{
    return sample.Weighting == wtPlain && sample.Values.size() > ThinningThreshold;
}

// A free end closer to the sample than this share of its spread lies against it.
inline constexpr double EndReach = 1e-9;

class TMleSearch {
public:
    // A search of dist's parameters, which it moves; the distribution's entry points
    // (TDistBase::FitMLESubset, SearchHoldingEnds) make one for each call. A search made while
    // another runs on the same distribution (from one of the family's hooks) is on that one's
    // stage: the same thinned sample or not, and the same share of the iteration budget.
    explicit TMleSearch(TDistBase& dist);
    ~TMleSearch();
    TMleSearch(const TMleSearch&) = delete;
    TMleSearch& operator=(const TMleSearch&) = delete;

    // TDistBase::FitMLESubset.
    void FitSubset(const TData& sample, const double* steps, const int* indexes, int count);
    // TDistBase::SearchHoldingEnds.
    void SearchHoldingEnds(const TData& sample, const int* indexes, int count);
    // Negative log-likelihood of the last admissible trial point of the last simplex search; 0
    // before its first.
    double LastNll() const;
    // Makes the searches made on the distribution while this one is its running search end, on a
    // sample they thin, after the short search of the whole sample that follows the thinned one:
    // a further start is judged by where that brings it before a full search is spent on it.
    void KeepWholeSearchesShort();
    // Gives the searches made on the distribution while this one is its running search share of
    // the iteration budget and the coarse finish of a search that only finds a start: they judge
    // a further start rather than end a fit.
    void ShareBudget(double share);

private:
    // A continuation by logarithms that a search by values left for after the one by the median.
    struct TPendingLogs {
        bool Due = false;
        // Whether the search by values ended at a maximum (ReachedMaximum).
        bool AtMaximum = false;
    };

    // The search of FitSubset without the second look at the ends: by the logarithms of the
    // parameters that the family searches so, checked against the search by values where it runs
    // off.
    void Search(const TData& sample, const double* steps, const int* indexes, int count);
    // That search without the continuation along a crawl; where pending is given and a location is
    // free, a continuation by logarithms is left in it instead of run.
    void SearchFrom(const TData& sample, const double* steps, const int* indexes, int count,
                    TPendingLogs* pending = nullptr);
    // Whether a free end of the running search lies so far from the sample that the sample's
    // values no longer differ in their distances from it.
    bool EndBeyondSampleDigits() const;
    // The whole search again from the held ends moved off the sample, kept where it gains.
    void ReleaseHeldEnds(const TData& sample, const int* indexes, int count, const std::vector<int>& held);
    // The continuation of a search from start along a crawl by the median; whether it gained.
    bool FollowRidge(const TData& sample, const std::vector<double>& start, const int* indexes, int count);
    // The continuation by logarithms, from where it stands, of a search by values that ended
    // crawling.
    void ContinueByLogs(const TData& sample, const double* steps, const int* indexes, int count,
                        const TPendingLogs& pending);
    // One search with each parameter moved as logScaled says, restarted from its best point while
    // that gains; answers the best negative log-likelihood, the parameters left there.
    // Its Newton finish runs only where the simplex ends below finishBelow.
    double SearchIn(const TData& sample, const double* steps, const int* indexes, int count,
                    const std::vector<char>& logScaled,
                    double finishBelow = std::numeric_limits<double>::infinity());
    // Damped Newton steps on the negative log-likelihood from the point where the running search
    // stands (value), in its coordinates, while they gain and within the given number of
    // evaluations; answers the value where they end, the parameters left there.
    double NewtonFinish(const TData& sample, const std::vector<double>& firstSteps, double value,
                        int evaluations);
    // From an inadmissible start of the running search, the first admissible point that a search
    // down the family's penalty meets; throws neError when it meets none.
    std::vector<double> WayIn(const std::vector<double>& start, const std::vector<double>& steps);
    // The running search's objective: applies the point to the parameters and scores it; +infinity
    // for a point outside the admissible region.
    static double Objective(void* self, const double* point);
    // The coordinate of the running search for free parameter k where it stands.
    double CoordinateOf(int k, const TData& sample);
    // Whether a free shape or scale lies orders of magnitude from its value in start (the
    // parameters in the family's order), as along a ridge towards a limit family.
    bool RanFar(const std::vector<double>& start, const int* indexes, int count) const;
    // Whether moving the location (and the upper end with it) moves the median by as much, at the
    // current parameters.
    bool ShiftsMedian(const TData& sample);
    // With the location at MedianOrigin (and the upper end that width above it where width is
    // positive), how far the location must move for the median to lie at median; NaN where the
    // parameters fail or the quantile cannot be found.
    double ShiftToMedian(double median, double width);
    // Whether the distribution function evaluates at the sample's minimum and maximum.
    bool EvaluatesAtSampleEnds(const TData& sample) const;
    std::vector<double> CurrentValues() const;
    double NonZeroStep(int i, double step, const TData& sample) const;

    TDistBase& Dist;
    // Every point this search has scored, on the sample it searches.
    TScoreMemo Memo;
    // The search that was running on the distribution when this one was made; it runs again when
    // this one ends.
    TMleSearch* const Enclosing;
    // Whether the running search is the one on the thinned sample of a large one (FitSubset).
    bool OnThinnedSample = false;
    // Share of the options' iteration budget that the running searches may use.
    double BudgetShare = 1.0;
    // Whether a search of a sample it thins ends after its short search of the whole sample.
    bool WholeSearchesShort = false;
    // Set while ReleaseHeldEnds searches again, which holds no end twice.
    bool ReleasingEnds = false;
    // The running simplex search (SearchIn): its sample and its free parameters. It moves free
    // parameter k by its value, its logarithm, or the logarithm of its distance below the sample
    // minimum or above the maximum (SearchesLogOf, ContinuesByLogsOf).
    const TData* FitData = nullptr;
    const int* FreeIndex = nullptr;
    int FreeCount = 0;
    std::vector<char> FreeLog;
    // Which ends of the support the running search moves, and the sample's extremes and spread
    // that EndBeyondSampleDigits measures them against.
    struct TFreeEnds {
        bool Lower = false;
        bool Upper = false;
        double Minimum = 0.0;
        double Maximum = 0.0;
        double Farthest = 0.0;
    };
    TFreeEnds FreeEnds;
    TFreeEnds FreeEndsOf(const TData& sample, const int* indexes, int count) const;
    // Negative log-likelihood of the last admissible trial point.
    double LastAdmissibleNll = 0.0;
    // Whether the running search has met a point outside the admissible region since it started.
    bool MetEdge = false;
    // Whether the last search (SearchIn) ended on its iteration limit, still under way.
    bool LastSearchCrawled = false;
    // Whether the last search's Newton finish ended at a maximum: an undamped step (the Hessian
    // positive definite) promised no gain worth taking. Never on a large sample, whose finish
    // stops on a coarser gain and whose thinned search only finds the start of the whole one.
    bool ReachedMaximum = false;
    // Whether the last search's Newton finish on a large sample stopped where an undamped step
    // promised less than its coarse gain.
    bool CoarseFinishSettled = false;
    // Whether the last search's last restart at the edge of the admissible region ended without a
    // gain worth another.
    bool LastRestartStalled = false;
    // The location at which a search by the median finds the median for every point.
    double MedianOrigin = 0.0;
};
