// The estimator and the penalty that the triangular and Pert families share: the mode from a
// moment equation, then maximum likelihood over the mode and the free ends.
#pragma once

#include "distributions/DistBase.h"

// Parameter order of both families: mode, lower end, upper end.
constexpr int ModeIndex = 0;
constexpr int ModeLowerIndex = 1;
constexpr int ModeUpperIndex = 2;

// The mode that maximises a family's likelihood for its ends as they are, with the negative
// log-likelihood there in nll; +infinity in nll where a sample value lies on or beyond an end.
using TModeForEnds = double (*)(const TDistBase& dist, const TData& sample, double& nll);

// Places the free ends, sets the mode to modeOfMean(mean, a, b), or where that lies outside [a, b]
// to the best mode for the placed ends, and searches.
// The search can stop at a local maximum of the mode (the triangular likelihood has one at every
// sample value): the best mode for the ends found then replaces it, and the search runs again from
// there while that gains; modes across the sample, screened with their own ends, start a second
// search where one beats the first fit; where the fit's mode ends on the sample's edge, the best
// of them inside the sample starts one more. At each free end, mode and end put on the sample's
// edge with the other end found for them replace the fit where they score better.
void EstimateModeAndEnds(TDistBase& dist, double& mode, TData& sample, double (*modeOfMean)(double, double, double),
                         TModeForEnds modeForEnds);

// Share of each value in the sample's likelihood: 1, or its weight over the total weight.
double LikelihoodShare(const TData& sample, std::size_t i);

// Sample outside [a, b], a not below b, and the mode outside [a, b], times NumBig.
double ModePenalty(double mode, double a, double b, const TData& sample);
