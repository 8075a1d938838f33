// Negative log-likelihood of a sample summed from a family's log-density, for the
// maximum-likelihood searches.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "distributions/Data.h"
#include "numerics/NumError.h"
#include "numerics/Progress.h"
#include "numerics/VectorMath.h"

// A value whose density is zero, infinite or cannot be evaluated adds this much. The searches keep
// every value inside the support through their penalties, so such values are either the same at
// every trial point (data outside a fixed support) or mark a degenerate trial point; a finite
// amount keeps the first case's sums comparable. A density below the smallest double is not zero
// here: the families' log-densities give its logarithm.
inline constexpr double LostValueCost = 1000.0;

// What one value adds to the negative log-likelihood, from its log-density (any non-finite
// logarithm marks a density that is zero, infinite or undefined). A finite log-density counts as
// it is, however small the density: a cap would put a step into the objective, and a search whose
// optimum lies beyond it would stop at the step.
inline double NegLogDensityCost(double logDensity)
{
    return std::isfinite(logDensity) ? -logDensity : LostValueCost;
}

// Values per block of SumNegLogDensityByBlock: the scratch arrays of a block stay in the
// first-level cache.
inline constexpr std::size_t LikelihoodBlock = 256;

// TwoRunSplit's answer where the points are not in two runs.
inline constexpr std::size_t NotTwoRuns = static_cast<std::size_t>(-1);

// Where the points of a block for which inFirst holds all come before the others, as a split by
// value does on a sorted sample, the number of them (so that each of two array functions runs
// over its own run, not over every point); NotTwoRuns otherwise.
template <class TPredicate>
std::size_t TwoRunSplit(const double* values, std::size_t count, const TPredicate& inFirst)
{
    // Only a flag in the loop, so that it runs as vector code.
    double broken = 0.0;
    for (std::size_t i = 1; i < count; ++i)
        broken = inFirst(values[i]) & !inFirst(values[i - 1]) ? 1.0 : broken;
    if (broken != 0.0)
        return NotTwoRuns;
    return static_cast<std::size_t>(std::partition_point(values, values + count, inFirst) - values);
}

namespace LikelihoodDetail {

// SumNegLogDensityByBlock as the baseline build compiles it.
template <class BlockLogDensity>
inline double SumBlocks(const TData& sample, const BlockLogDensity& logDensities)
{
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if (!weighted && sample.Weighting != wtPlain)
        return 0.0;
    if (!sample.WeightsUsable())
        throw neError;
    const double total = sample.TotalWeight;
    double lnf[LikelihoodBlock];
    double sum = 0.0;
    for (std::size_t start = 0; start < n; start += LikelihoodBlock) {
        const std::size_t count = std::min(LikelihoodBlock, n - start);
        PollProgress(count);
        logDensities(sample.Values.data() + start, lnf, count);
        if (weighted) {
            for (std::size_t i = 0; i < count; ++i)
                sum += sample.Weights[start + i] / total * NegLogDensityCost(lnf[i]);
        } else {
            for (std::size_t i = 0; i < count; ++i)
                sum += NegLogDensityCost(lnf[i]);
        }
    }
    return sum;
}

#ifdef QV_VECTOR_MATH
// SumBlocks with every loop of the family's block form compiled for 256-bit vector units: four
// values per instruction where the baseline build takes two. Only the width changes (no fused
// multiply-add, no reordered sums), so both give the same bits. The loops are unrolled as well:
// at four values an iteration, a loop's counting and branching are a third of its instructions.
template <class BlockLogDensity>
__attribute__((target("avx2"), flatten, optimize("unroll-loops"))) double
SumBlocksWide(const TData& sample, const BlockLogDensity& logDensities)
{
    return SumBlocks(sample, logDensities);
}
#endif

}  // namespace LikelihoodDetail

// Sum of NegLogDensityCost over the sample, each value weighted by its share of the total weight
// in weighted samples; 0 for an unknown weighting. Throws neError for a weighted sample without a
// positive total weight. The log-densities come a block at a time, so that a family can pass each
// step's arguments through the array functions of VectorMath.h: logDensities(x, lnf, count)
// writes ln f(x[i]) to lnf[i] for i < count <= LikelihoodBlock. Every block is work for the
// fit's progress watch, which ends the sum with TCancelRequest after a cancel. The sums are most
// of a fit's time: on processors with 256-bit vector units they run SumBlocksWide.
template <class BlockLogDensity>
double SumNegLogDensityByBlock(const TData& sample, const BlockLogDensity& logDensities)
{
#ifdef QV_VECTOR_MATH
    if (HaveWideVectors())
        return LikelihoodDetail::SumBlocksWide(sample, logDensities);
#endif
    return LikelihoodDetail::SumBlocks(sample, logDensities);
}

// SumNegLogDensityByBlock with the log-density of one value at a time: logDensity(x) gives ln f(x).
template <class LogDensity>
double SumNegLogDensity(const TData& sample, const LogDensity& logDensity)
{
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = logDensity(x[i]);
    });
}

// The rounding error of distance = x - location: x - location is exactly distance + the answer
// (Knuth's two-sum of x and -location). Far from the sample a location leaves the distances
// rounded to units of the location's last place, which a large shape multiplies.
inline double DistanceRest(double x, double location, double distance)
{
    const double locationPart = distance - x;
    return (x - (distance - locationPart)) - (location + locationPart);
}

// Up to this shape the rounding of the distances x - location moves each log-density by less than
// about 1e-12 (the shape times their relative error): the likelihood sums take them as rounded,
// which spares them the exact distance's extra work on every value. Beyond it a family whose
// log-density multiplies ln(x - location) by its shape takes each distance with its rest.
inline constexpr double ExactDistanceShape = 1e3;

// Log-densities of a family bounded below by `location` at count <= LikelihoodBlock points: those
// above the location through logDensity(x - location, lnf, count), a block form written for
// distances from it, and the rest through the family's own density (dist.LogPdf), which knows the
// edge's special cases. A block form that takes logDensity(distance, rest, lnf, count) also gets
// each distance's rounding error (DistanceRest), for families whose shape can grow so large that
// it matters.
template <class TDistClass, class TLogDensity>
void LocatedLogDensities(const TDistClass& dist, double location, const TLogDensity& logDensity, const double* x,
                         double* lnf, std::size_t count)
{
    // The points on or below the location only raise a flag, and each distance is chosen by its own
    // sign (x > location exactly where x - location > 0, as the difference of two doubles is 0 only
    // where they are equal), so that the loop runs as vector code; the second pass runs only where
    // the flag is up.
    constexpr bool withRest = std::is_invocable_v<TLogDensity, const double*, const double*, double*, std::size_t>;
    double xp[LikelihoodBlock];
    double rest[withRest ? LikelihoodBlock : 1];
    double atOrBelow = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double distance = x[i] - location;
        xp[i] = distance > 0.0 ? distance : 1.0;
        if constexpr (withRest)
            rest[i] = distance > 0.0 ? DistanceRest(x[i], location, distance) : 0.0;
        atOrBelow = distance > 0.0 ? atOrBelow : 1.0;
    }
    if constexpr (withRest)
        logDensity(xp, rest, lnf, count);
    else
        logDensity(xp, lnf, count);
    if (atOrBelow == 0.0)
        return;
    for (std::size_t i = 0; i < count; ++i)
        if (!(x[i] > location))
            lnf[i] = dist.LogPdf(x[i]);
}

// The negative log-likelihood of a family bounded below by `location` from two block forms for
// distances from it (LocatedLogDensities): rounded(distance, lnf, count), which takes them as
// rounded, or, where exactDistances, exact(distance, rest, lnf, count), which takes in their
// rounding errors.
template <class TDistClass, class TRounded, class TExact>
double SumLocatedNegLogDensities(const TDistClass& dist, const TData& sample, double location, bool exactDistances,
                                 const TRounded& rounded, const TExact& exact)
{
    if (exactDistances)
        return SumNegLogDensityByBlock(sample, [&, location](const double* x, double* lnf, std::size_t count) {
            LocatedLogDensities(dist, location, exact, x, lnf, count);
        });
    return SumNegLogDensityByBlock(sample, [&, location](const double* x, double* lnf, std::size_t count) {
        LocatedLogDensities(dist, location, rounded, x, lnf, count);
    });
}

// SumLocatedNegLogDensities from one block form that has both: form(distance, lnf, count) and
// form.Exact(distance, rest, lnf, count).
template <class TDistClass, class TForm>
double SumLocatedNegLogDensities(const TDistClass& dist, const TData& sample, double location, bool exactDistances,
                                 const TForm& form)
{
    const auto exact = [&](const double* xp, const double* rest, double* lnf, std::size_t count) {
        form.Exact(xp, rest, lnf, count);
    };
    return SumLocatedNegLogDensities(dist, sample, location, exactDistances, form, exact);
}
