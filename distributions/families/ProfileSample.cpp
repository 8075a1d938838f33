#include "distributions/families/ProfileSample.h"

TProfileSample ProfileSampleOf(const TData& sample, double anchor, double scale, std::size_t count)
{
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if (n == 0 || count == 0 || (!weighted && sample.Weighting != wtPlain) ||
        (weighted && sample.Weights.size() != n))
        return {};
    const std::size_t taken = count < n ? count : n;
    TProfileSample profile;
    profile.D.resize(taken);
    profile.W.resize(taken);
    double total = 0.0;
    for (std::size_t j = 0; j < taken; ++j) {
        const std::size_t i = taken == n ? j : (taken == 1 ? 0 : j * (n - 1) / (taken - 1));
        profile.D[j] = (sample.Values[i] - anchor) / scale;
        profile.W[j] = weighted ? sample.Weights[i] : 1.0;
        total += profile.W[j];
    }
    if (!(total > 0.0))
        return {};
    for (double& w : profile.W)
        w /= total;
    return profile;
}
