// The break-point search that the phased families share: progress and cancel per candidate, and
// the choice of the candidate whose distribution function lies closest to the sample's.
#pragma once

#include <functional>
#include <vector>

#include "distributions/Data.h"
#include "numerics/Progress.h"

class TBreakSearch {
public:
    // Announces the search's n - 3 steps to the progress sink, which may be null.
    TBreakSearch(const TData& sample, TProgress* progress);

    // Reports candidate index i; throws TCancelRequest when the user cancels.
    void Step(int i);
    // Whether the candidate with distribution function cdf lies closer to the sample than every
    // one tried before (the largest distance to the empirical probabilities decides; at equal
    // distances the lower rank wins, so the choice does not depend on the order of the trials).
    // The first candidate always does. The caller stores an accepted one. cdf must be
    // nondecreasing up to rounding on each side of breakPoint (x <= breakPoint and x > breakPoint).
    bool Accepts(double breakPoint, int rank, const std::function<double(double)>& cdf);

private:
    // Sample points from lo to hi whose values lie on one side of the break, with the distribution
    // function at both ends.
    struct TSpan {
        int lo;
        int hi;
        double cdfLo;
        double cdfHi;
    };

    const TData& sample;
    TProgress* progress;
    // Empirical probability of each sorted value: its rank over the count, or the running weight.
    std::vector<double> probabilities;
    bool haveBest = false;
    double bestDeviation = 0.0;
    int bestRank = 0;
    // The point that decided the previous candidate (its largest distance, or the distance that
    // dropped it); neighbouring candidates tend to be decided there too.
    int witness = 0;
    std::vector<TSpan> pending;
};

// The positions 0 .. count - 1 from coarse to fine: every power-of-two stride's new positions in
// turn, largest stride first. Trying candidates in this order finds a close one early, after which
// most others are dropped at their first points.
std::vector<int> CoarseToFineOrder(int count);

// Empirical probability of point i of the sorted sample, continued from that of point i - 1
// (0 before the first): (i + 1)/n for plain data, the running weight otherwise. Inline, as the
// break searches call it for every point.
inline double NextEmpiricalProbability(const TData& sample, int i, double previous)
{
    if (sample.Weighting == wtWeighted)
        return previous + sample.Weights[i];
    return static_cast<double>(i + 1) / static_cast<double>(sample.Values.size());
}
