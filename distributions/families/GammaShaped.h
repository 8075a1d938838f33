// Evaluation and estimation shared by the gamma and Erlang families: a shape, a scale and the
// location in the Lower field, with shape 1 the exponential case.
#pragma once

#include "distributions/DistBase.h"

// CaseCode of the exponential case, shape 1.
constexpr int GammaExponentialCase = 1;

int GammaCaseCode(double shape);

// 1/scale in the exponential case, the quotient of density and survival otherwise.
double GammaShapedHaz(const TDistBase& dist, double scale, double x, double pdf, double surv);

double GammaShapedCumHaz(const TDistBase& dist, double shape, double scale, double x, double surv);

// Graph range of the exponential case, and about the mode for a shape of 1 or more.
void GammaShapedGraphRange(const TDistBase& dist, double shape, double scale, double& lo, double& hi);

// Moment estimates of shape and scale, taking the location as 0.
void GammaMomentEstimate(const TData& sample, double& shape, double& scale);

// ln f at the exact distance xp + rest from the location, less ln f at xp, the distance as
// rounded, for a gamma density with the given shape and scale: 0 outside the support and where
// xp/scale is no normal number.
double GammaExactDistanceTerm(double shape, double scale, double xp, double rest);

// Negative log-likelihood of the sample under a gamma density with the given shape and scale
// and dist's location, for parameters that have passed dist.ParamsValid(): with the distances
// x - location as rounded, or with their rounding errors taken in (GammaExactDistanceTerm).
double GammaShapedNegLogLik(const TDistBase& dist, const TData& sample, double shape, double scale,
                            bool exactDistances = false);

// Maximum-likelihood search over shape, scale and location from their current values.
void FitGammaShaped(TDistBase& dist, const TData& sample, double shape, double scale);
