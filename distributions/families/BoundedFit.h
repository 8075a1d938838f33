// Shared steps of the estimators of the families on an interval [a, b] whose ends are
// parameters: ends placed just outside the sample, and the likelihood search over the shapes
// and the ends that the user left free.
#pragma once

#include <vector>

#include "distributions/DistBase.h"

// Places each end the user left free (lowerIndex, upperIndex: the ends' parameter indexes) just
// outside the sample: min - NumEps below, max + NumEps above, or, with a positive spreadShare,
// that share of the sample's spread outside each extreme that is not 0 (a gap that, unlike
// NumEps, means the same in any units). An end that comes out as exactly 0 starts at -0.1 or 0.1
// instead, so that the relative start step of the search does not vanish.
void PlaceFreeEnds(TDistBase& dist, const TData& sample, int lowerIndex, int upperIndex, double spreadShare = 0.0);

// Maximum-likelihood search over the listed parameters with their steps, followed by the lower
// end (step -0.2|a|) when it is free and the upper end (step 0.2|b|) when it is free.
void SearchWithFreeEnds(TDistBase& dist, const TData& sample, std::vector<int> indexes,
                        std::vector<double> steps, int lowerIndex, int upperIndex);
