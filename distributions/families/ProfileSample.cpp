/*
 * Turns a sample into distances from an anchor with weights that sum to 1, in two ways:
 * ProfileSampleOf copies every value or evenly spaced ones, and TProfileView keeps pointers into
 * the sample plus its weight total. ForEachBlock then scales each block as it reads it. Both
 * accept only plain or weighted samples through SampleWeights, and both stay empty when the total
 * weight is not positive.
 */
#include "distributions/families/ProfileSample.h"

namespace {

// The weights of a plain or weighted sample with one weight per value; null for a plain one.
// Answers false for any other weighting.
bool SampleWeights(const TData& sample, const double*& weights)
{
    const bool weighted = sample.Weighting == wtWeighted;
    if ((!weighted && sample.Weighting != wtPlain) || !sample.WeightsMatchValues())
        return false;
    weights = weighted ? sample.Weights.data() : nullptr;
    return true;
}

}  // namespace

TProfileSample ProfileSampleOf(const TData& sample, double anchor, double scale, std::size_t count)
{
    const std::size_t n = sample.Values.size();
    const double* weights = nullptr;
    if (n == 0 || count == 0 || !SampleWeights(sample, weights))
        return {};
    const std::size_t taken = count < n ? count : n;
    TProfileSample profile;
    profile.D.resize(taken);
    profile.W.resize(taken);
    double total = 0.0;
    for (std::size_t j = 0; j < taken; ++j) {
        // With n = 5 and count = 3, j = 0, 1, 2 picks i = 0, 2, 4, so the first and last values
        // are always taken. When taken is 1 only the first value is taken, which avoids dividing
        // by zero.
        const std::size_t i = taken == n ? j : (taken == 1 ? 0 : j * (n - 1) / (taken - 1));
        profile.D[j] = (sample.Values[i] - anchor) / scale;
        profile.W[j] = weights == nullptr ? 1.0 : weights[i];
        total += profile.W[j];
    }
    // A zero total, or a NaN from a weight, gives an empty profile instead of dividing by it.
    if (!(total > 0.0))
        return {};
    for (double& w : profile.W)
        w /= total;
    return profile;
}

TProfileView::TProfileView(const TData& sample, double anchor, double scale) : anchor(anchor), scale(scale)
{
    const std::size_t n = sample.Values.size();
    if (n == 0 || !SampleWeights(sample, weights))
        return;
    double total = static_cast<double>(n);
    if (weights != nullptr) {
        total = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            total += weights[i];
    }
    if (!(total > 0.0))
        return;
    values = sample.Values.data();
    count = n;
    totalWeight = total;
}
