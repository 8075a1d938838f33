// The estimator and the penalty that the triangular and Pert families share: the mode from a
// moment equation, then maximum likelihood over the mode and the free ends.
#pragma once

#include "distributions/DistBase.h"

// Parameter order of both families: mode, lower end, upper end.
constexpr int ModeIndex = 0;
constexpr int ModeLowerIndex = 1;
constexpr int ModeUpperIndex = 2;

// Places the free ends, sets the mode to modeOfMean(mean, a, b) clamped to [a, b], and searches.
void EstimateModeAndEnds(TDistBase& dist, double& mode, TData& sample, double (*modeOfMean)(double, double, double));

// Sample outside [a, b], a not below b, and the mode outside [a, b], times NumBig.
double ModePenalty(double mode, double a, double b, const TData& sample);
