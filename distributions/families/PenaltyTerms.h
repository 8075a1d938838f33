// The terms of the families' penalties (TDistBase::Penalty): each is 0 inside the region that the
// likelihood searches admit and grows with the distance outside it, so that a search that starts
// outside finds its way in.
#pragma once

#include <cfloat>

#include "numerics/NumError.h"

// The charge of a point at distance d outside a limit: d², but never below the smallest normal
// double, since a distance below 1e-154 squares to a subnormal number or 0 and a point outside by
// that little would pass as admitted.
inline double OutsideCharge(double d)
{
    const double square = d * d;
    return square < DBL_MIN ? DBL_MIN : square;
}

// A shape or scale that must stay positive: value² + 1 below NumEps.
inline double TooSmallTerm(double value)
{
    return value < NumEps ? value * value + 1.0 : 0.0;
}

// A value below least (above most), such as an upper end below the sample maximum (a lower end
// above the minimum): its squared distance from that limit.
inline double BelowTerm(double value, double least)
{
    return value < least ? OutsideCharge(value - least) : 0.0;
}

inline double AboveTerm(double value, double most)
{
    return value > most ? OutsideCharge(value - most) : 0.0;
}

// The same plus 1, for limits that the search must not come near from outside either.
inline double BelowWallTerm(double value, double least)
{
    return value < least ? (value - least) * (value - least) + 1.0 : 0.0;
}

inline double AboveWallTerm(double value, double most)
{
    return value > most ? (value - most) * (value - most) + 1.0 : 0.0;
}

// A lower end at or above the upper one: weight·(lower − upper)² + 1.
inline double CrossedEndsTerm(double lower, double upper, double weight)
{
    return lower >= upper ? weight * (lower - upper) * (lower - upper) + 1.0 : 0.0;
}
