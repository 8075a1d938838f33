// The support kinds of distributions: which values a distribution takes, and the bounds and
// type that follow from its kind.
#pragma once

#include "numerics/StatCodes.h"

// Support kinds of a distribution object. Lower and Upper are the distribution's two bound
// fields; for the lower-bounded kinds Lower is the location parameter.
enum TDistSupport : int {
    dsBounded = 1,               // [Lower, Upper]
    dsUnbounded = 2,             // the real line
    dsLowerBounded = 3,          // x >= Lower, plotting clipped there
    dsFamily = 4,                // decided by the family
    dsLowerUnclipped = 5,        // x >= Lower, plotting not clipped
    dsDiscreteBounded = 6,       // integers in [Lower, Upper]
    dsDiscreteLowerBounded = 7,  // integers >= Lower
};

// Whether a sample or a distribution takes real values or integers only.
constexpr int dtContinuous = 1;
constexpr int dtDiscrete = 2;

// dtDiscrete for the two discrete kinds, dtContinuous for every other value.
int DistTypeOfSupport(int kind);

// Domain test of a support kind. Integrality is not tested, so a discrete kind contains 2.5 when
// its bounds do; kinds decided by the family, and unknown kinds, contain every x.
bool SupportContains(int kind, double lower, double upper, double x);

// Minimum (scMin) or maximum (scMax) of a distribution whose family computes none, taken from
// its support kind: a finite bound is answered, an infinite end throws nePlusInf or neMinusInf,
// and every other code, kind dsFamily and unknown kinds throw neNotAvailable.
double SupportBoundStat(int kind, int code, double lower, double upper);
