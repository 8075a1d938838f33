/*
 * Throws neError when the sample has fewer than count values or mismatched weights; otherwise
 * passes its values, and its weights only when weighted, to SampleLMoments.
 */
#include "distributions/families/SampleLMomentsOf.h"

#include "numerics/LMoments.h"
#include "numerics/NumError.h"

void SampleLMomentsOf(const TData& sample, double* out, int count)
{
    const int n = static_cast<int>(sample.Values.size());
    if (n < count || !sample.WeightsMatchValues())
        throw neError;
    const bool weighted = sample.Weighting == wtWeighted;
    SampleLMoments(sample.Values.data(), weighted ? sample.Weights.data() : nullptr, n, out, count);
}
