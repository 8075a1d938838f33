// Base of the families whose support starts at a location parameter and whose estimators are
// stated for a location of 0: with the location free they estimate on a sample shifted to 0.
#pragma once

#include <vector>

#include "distributions/DistBase.h"

class TDistNonNegative : public TDistBase {
public:
    TDistNonNegative();

    // With the location fixed, EstimateFixedLoc. With it free, the sample is shifted so that its
    // minimum m becomes 0.1·|m|, InitialEstimate and EstimateFreeLoc run on the shifted sample,
    // and the location is shifted back; where it ends on the minimum's spike, the inner maximum
    // beside it is sought (TryInnerMaximum). The sample is given back exactly as
    // it came; numeric failures on this path only clear FitOk, a cancel passes on to Fit.
    void Estimate(TData& sample) override;

    // Estimates the parameters other than the location, taking the location as 0.
    virtual void EstimateFixedLoc(TData& sample) = 0;
    // Estimates every parameter, the location included, from the values InitialEstimate left.
    virtual void EstimateFreeLoc(TData& sample) = 0;
    // Starting values of EstimateFreeLoc; by default EstimateFixedLoc.
    virtual void InitialEstimate(TData& sample);

private:
    // A location on the number beside the minimum, where the likelihood rises as the location
    // closes in (a density without bound there), is on the minimum's spike: the rise is cut short
    // by the data's digits, and a search can end there below an inner maximum that other starts
    // reach. On a long right tail (HasLongRightTail; elsewhere the spikes held, on the fit
    // benchmark's samples at a cost of 0.5 % of its instructions) the other parameters are
    // searched from the location InnerStartShares of the spread below the minimum with it held,
    // then all of them (all: the indexes of every parameter); the better end by
    // TakeIfBetterExactly is kept, the spike where none beats it.
    void TryInnerMaximum(const TData& sample, const std::vector<int>& all);
};

// Weighted sums over the distances y = x - location of the values above the location, for the
// closed forms of the fixed-location estimates: a value on the location has density 0 whatever the
// other parameters are and takes no part. Throws neError for a weighting other than plain or
// weighted, or weights that do not match the values.
struct TDistanceSums {
    double Weight = 0.0;
    // Sum of w/y; with logarithms asked for, also sum of w ln y.
    double Reciprocals = 0.0;
    double Logarithms = 0.0;
};
TDistanceSums DistanceSums(const TData& sample, double location, bool logarithms);

// Weighted mean and variance of ln y over the distances y = x - location of the values above the
// location, for the starts of the searches; both 0 where no value lies above it. Throws neError as
// DistanceSums does.
struct TLogMoments {
    double Mean = 0.0;
    double Variance = 0.0;
};
TLogMoments LogMoments(const TData& sample, double location);

// Whether the sample's median lies within share of its range of its minimum; false where the
// median is not available.
bool MedianNearMinimum(const TData& sample, double share);
// A long right tail: the median within LongTailShare of the range of the minimum, a range its few
// largest values set. Right-skewed series of a few hundred values whose free-location fits found a
// higher maximum from a start a thousandth of the range below the minimum, or beside the
// minimum's spike, had their medians within 0.005 of the range of the minimum; the fit benchmark's
// heavy Frechet tail above a location lies at 0.02.
inline constexpr double LongTailShare = 0.01;
inline bool HasLongRightTail(const TData& sample)
{
    return MedianNearMinimum(sample, LongTailShare);
}
