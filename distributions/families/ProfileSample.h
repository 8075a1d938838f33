// A sample as distances from an anchor with weights summing to 1, for the profile likelihoods of
// the families that solve part of their fit in closed form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "distributions/Data.h"
#include "distributions/LogLikelihood.h"

struct TProfileSample {
    // (x - anchor)/scale of each value taken.
    std::vector<double> D;
    std::vector<double> W;

    bool Empty() const { return D.empty(); }

    // Calls block(d, w, count) for the values in order, at most LikelihoodBlock at a time.
    template <class TBlock>
    void ForEachBlock(const TBlock& block) const
    {
        for (std::size_t start = 0; start < D.size(); start += LikelihoodBlock)
            block(D.data() + start, W.data() + start, std::min(LikelihoodBlock, D.size() - start));
    }
};

// Order statistics that a scan of a profile likelihood looks at: a basin found there lies next to
// the whole sample's.
inline constexpr std::size_t ProfileScanValues = 10000;

// The sorted sample's values, all of them or at most `count` evenly spaced order statistics (the
// minimum and maximum among them). Empty for a weighting other than plain or weighted, or
// without a positive total weight.
TProfileSample ProfileSampleOf(const TData& sample, double anchor, double scale, std::size_t count);

// The whole sample as a TProfileSample of it would hold it (up to rounding), read in place a block
// at a time: the passes over a large sample need no copy of it. The sample must outlive the view.
class TProfileView {
public:
    TProfileView(const TData& sample, double anchor, double scale);

    // Empty where ProfileSampleOf would be.
    bool Empty() const { return count == 0; }

    // Calls block(d, w, count) for the values in order, at most LikelihoodBlock at a time.
    template <class TBlock>
    void ForEachBlock(const TBlock& block) const
    {
        double d[LikelihoodBlock];
        double w[LikelihoodBlock];
        const double perScale = 1.0 / scale;
        const double perWeight = 1.0 / totalWeight;
        for (std::size_t start = 0; start < count; start += LikelihoodBlock) {
            const std::size_t taken = std::min(LikelihoodBlock, count - start);
            for (std::size_t i = 0; i < taken; ++i)
                d[i] = (values[start + i] - anchor) * perScale;
            if (weights == nullptr)
                std::fill(w, w + taken, perWeight);
            else
                for (std::size_t i = 0; i < taken; ++i)
                    w[i] = weights[start + i] * perWeight;
            block(d, w, taken);
        }
    }

private:
    const double* values = nullptr;
    // Null for a plain sample.
    const double* weights = nullptr;
    std::size_t count = 0;
    double anchor = 0.0;
    double scale = 1.0;
    double totalWeight = 1.0;
};
