#include "distributions/families/PhasedSearch.h"

#include <algorithm>
#include <cmath>

#include "numerics/NumError.h"

namespace {

// The computed distribution functions may fall short of being nondecreasing by a few units in the
// last place of values no larger than 1; a stretch of points is passed over only when its bound
// stays below the largest distance found by more than this.
constexpr double MonotonyTolerance = 1e-12;

}  // namespace

std::vector<int> CoarseToFineOrder(int count)
{
    std::vector<int> order;
    order.reserve(std::max(count, 0));
    int stride = 1;
    while (stride < count / 2)
        stride *= 2;
    for (int k = 0; k < count; k += stride)
        order.push_back(k);
    for (; stride > 1; stride /= 2)
        for (int k = stride / 2; k < count; k += stride)
            order.push_back(k);
    return order;
}

TBreakSearch::TBreakSearch(const TData& sample, TProgress* progress) : sample(sample), progress(progress)
{
    const int n = static_cast<int>(sample.Values.size());
    if (!sample.WeightsMatchValues())
        throw neError;
    probabilities.resize(n);
    double p = 0.0;
    for (int i = 0; i < n; ++i) {
        PollProgress();
        p = NextEmpiricalProbability(sample, i, p);
        probabilities[i] = p;
    }
    if (progress != nullptr)
        progress->Start(n - 3, "", "");
}

void TBreakSearch::Step(int i)
{
    if (progress == nullptr)
        return;
    progress->Step(i + 1);
    if (progress->IsCanceled())
        throw TCancelRequest();
}

// The largest distance is found by bisection rather than at every point: between two points of
// the same phase the distribution function and the empirical probability both rise, so their
// values at the ends bound every distance in between. Only stretches whose bound exceeds the
// largest distance found so far are split. Being a maximum, the result does not depend on the
// order of the points, and a candidate is dropped as soon as any point reaches the best distance.
bool TBreakSearch::Accepts(double breakPoint, int rank, const std::function<double(double)>& cdf)
{
    const std::vector<double>& x = sample.Values;
    const int n = static_cast<int>(x.size());
    double largest = 0.0;
    int largestAt = 0;
    bool dropped = false;
    // The distribution function at point j, taking its distance into account.
    auto visit = [&](int j) {
        PollProgress();
        const double f = cdf(x[j]);
        const double distance = std::fabs(f - probabilities[j]);
        if (distance > largest) {
            largest = distance;
            largestAt = j;
        }
        dropped = haveBest && (largest > bestDeviation || (largest == bestDeviation && rank > bestRank));
        return f;
    };
    auto bound = [&](const TSpan& s) {
        return std::max(s.cdfHi - probabilities[s.lo], probabilities[s.hi] - s.cdfLo) + MonotonyTolerance;
    };
    // The lowest point first: where the distribution function fails at all, it fails there.
    if (n > 0)
        visit(0);
    if (!dropped && witness > 0 && witness < n)
        visit(witness);

    pending.clear();
    const int lastOfFirstPhase = static_cast<int>(std::upper_bound(x.begin(), x.end(), breakPoint) - x.begin()) - 1;
    for (const auto& [lo, hi] : {std::pair{0, lastOfFirstPhase}, std::pair{lastOfFirstPhase + 1, n - 1}}) {
        if (dropped || lo > hi)
            continue;
        const double cdfLo = visit(lo);
        const double cdfHi = visit(hi);
        if (hi - lo > 1)
            pending.push_back({lo, hi, cdfLo, cdfHi});
    }
    while (!dropped && !pending.empty()) {
        const TSpan s = pending.back();
        pending.pop_back();
        if (bound(s) <= largest)
            continue;
        const int mid = s.lo + (s.hi - s.lo) / 2;
        const double cdfMid = visit(mid);
        const TSpan lower{s.lo, mid, s.cdfLo, cdfMid};
        const TSpan upper{mid, s.hi, cdfMid, s.cdfHi};
        // The stretch with the higher bound is split next, so that large distances turn up early.
        const bool lowerFirst = bound(lower) >= bound(upper);
        for (const TSpan& half : {lowerFirst ? upper : lower, lowerFirst ? lower : upper})
            if (half.hi - half.lo > 1)
                pending.push_back(half);
    }
    witness = largestAt;
    if (dropped)
        return false;
    haveBest = true;
    bestDeviation = largest;
    bestRank = rank;
    return true;
}
