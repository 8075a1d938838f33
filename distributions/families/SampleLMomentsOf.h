// The first L-moments of a fitted sample, for the families estimated from them.
#pragma once

#include "distributions/Data.h"

// out[0 .. count-1] = λ1, λ2, τ3, ... of the sorted sample, weighted when the sample is.
void SampleLMomentsOf(const TData& sample, double* out, int count);
