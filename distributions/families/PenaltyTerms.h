// The terms of the families' penalties (TDistBase::Penalty): each is 0 inside the region that the
// likelihood searches admit and grows with the distance outside it, so that a search that starts
// outside finds its way in.
#pragma once

#include "numerics/NumError.h"

// A shape or scale that must stay positive: value² + 1 below NumEps.
inline double TooSmallTerm(double value)
{
    return value < NumEps ? value * value + 1.0 : 0.0;
}

// A value below least (above most), such as an upper end below the sample maximum (a lower end
// above the minimum): its squared distance from that limit.
inline double BelowTerm(double value, double least)
{
    return value < least ? (value - least) * (value - least) : 0.0;
}

inline double AboveTerm(double value, double most)
{
    return value > most ? (value - most) * (value - most) : 0.0;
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
