// A sample as distances from an anchor with weights summing to 1, for the profile likelihoods of
// the families that solve part of their fit in closed form.
#pragma once

#include <cstddef>
#include <vector>

#include "distributions/Data.h"

struct TProfileSample {
    // (x - anchor)/scale of each value taken.
    std::vector<double> D;
    std::vector<double> W;
};

// Order statistics that a scan of a profile likelihood looks at: a basin found there lies next to
// the whole sample's.
inline constexpr std::size_t ProfileScanValues = 10000;

// The sorted sample's values, all of them or at most `count` evenly spaced order statistics (the
// minimum and maximum among them). Empty for a weighting other than plain or weighted, or
// without a positive total weight.
TProfileSample ProfileSampleOf(const TData& sample, double anchor, double scale, std::size_t count);
