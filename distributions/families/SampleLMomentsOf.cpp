#include "distributions/families/SampleLMomentsOf.h"

#include "numerics/LMoments.h"
#include "numerics/NumError.h"

void SampleLMomentsOf(const TData& sample, double* out, int count)
{
    const int n = static_cast<int>(sample.Values.size());
    const bool weighted = sample.Weighting == wtWeighted;
    if (n < count || (weighted && static_cast<int>(sample.Weights.size()) != n))
        throw neError;
    SampleLMoments(sample.Values.data(), weighted ? sample.Weights.data() : nullptr, n, out, count);
}
