// The power function family: shape alpha on [a, b], the beta family with second shape 1; moment
// start, then maximum likelihood over the shape and the free ends.
#pragma once

#include <cmath>
#include <cstddef>

#include "distributions/DistFamily.h"
#include "distributions/LogLikelihood.h"
#include "numerics/VectorMath.h"

class TDistPowerFunc : public TDistFamily<TDistPowerFunc> {
public:
    double Alpha = 0.0;

    TDistPowerFunc();

    double Cdf(double x) const override;
    double Surv(double x) const override;
    // At a: 0 for alpha > 1, 1/(b - a) for alpha = 1; nePlusInf for alpha < 1.
    double Pdf(double x) const override;
    double NegLogLik(const TData& sample) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    bool CheckParams(const double* values) const override;
    void DefaultParams() override;
    // Throws neError for a sample mean of exactly 0.
    void Estimate(TData& sample) override;
    double Penalty(const TData& sample) const override;

protected:
    double LogDensity(double x) const override;
};

// ln of the largest double: a log-density above it belongs to a density that overflows, which the
// likelihood counts as lost, as the density itself would be.
inline constexpr double LnLargestDensity = 709.782712893384;

// Arguments gathered from some of the points of a likelihood block, so that an array function
// runs once over just those points, and its results put back in place.
struct TGatheredBlock {
    double Values[LikelihoodBlock];
    std::size_t At[LikelihoodBlock];
    std::size_t Count = 0;

    void Add(std::size_t at, double argument)
    {
        At[Count] = at;
        Values[Count++] = argument;
    }
    void ScatterTo(double* block) const
    {
        for (std::size_t k = 0; k < Count; ++k)
            block[At[k]] = Values[k];
    }
};

// ln z for z = (x - a)/(b - a) at count <= LikelihoodBlock points: from the distance to a below
// the middle, from the distance to b above it, where ln z is small and 1 - z keeps the digits
// that z has lost. A point outside (a, b] gets 0, for the caller to replace. Inline, so that the
// likelihood sums' wide build compiles its loops too.
inline void LnOfPositions(const double* x, double a, double b, double* lnz, std::size_t count)
{
    const double width = b - a;
    const double middle = 0.5 * width;
    const std::size_t belowMiddle = TwoRunSplit(x, count, [a, middle](double value) { return value - a < middle; });
    if (belowMiddle != NotTwoRuns) {
        for (std::size_t i = 0; i < belowMiddle; ++i)
            lnz[i] = x[i] > a ? (x[i] - a) / width : 1.0;
        for (std::size_t i = belowMiddle; i < count; ++i)
            lnz[i] = x[i] <= b ? -(b - x[i]) / width : 0.0;
        LogInPlace(lnz, belowMiddle);
        Log1pInPlace(lnz + belowMiddle, count - belowMiddle);
        return;
    }
    TGatheredBlock nearUpper;
    for (std::size_t i = 0; i < count; ++i) {
        lnz[i] = 1.0;
        if (!(x[i] > a && x[i] <= b))
            continue;
        const double below = x[i] - a;
        if (below < middle)
            lnz[i] = below / width;
        else
            nearUpper.Add(i, -(b - x[i]) / width);
    }
    LogInPlace(lnz, count);
    Log1pInPlace(nearUpper.Values, nearUpper.Count);
    nearUpper.ScatterTo(lnz);
}

// Hazard and cumulative hazard of a family whose density at a is infinite for a first shape
// below 1, and whose hazard is infinite at b.
double HazardWithPoleAtEnds(const TDistBase& dist, double shape, double x, double pdf, double surv);
double CumHazardWithPoleAtEnds(const TDistBase& dist, double shape, double x, double surv);
