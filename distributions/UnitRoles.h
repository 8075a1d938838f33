// How each continuous family's parameters follow a change of the data's units, x -> a x + b
// (a > 0): the one table that the fits to standardised samples and their tests read.
#pragma once

#include <span>

// A parameter's role under x -> a x + b.
enum TUnitRole : char {
    urShape,        // unchanged
    urPosition,     // a location, an end, a mode or a break point: a p + b
    urScale,        // a p
    urRate,         // p / a
    urLogPosition,  // the location of ln x: p + ln a
    urSquareScale,  // a^2 p
};

// The roles of family id's parameters in parameter order; empty where the family is not closed
// under a change of scale (no scale parameter) or has no estimator that follows one.
std::span<const TUnitRole> UnitRolesOf(int id);

// Whether the family follows a move x -> x + b: it has a position (a log-location then belongs to
// x less that position, which moves with it).
bool FollowsMoves(std::span<const TUnitRole> roles);

// The value of a parameter in the role after x -> a x + b.
double InNewUnits(TUnitRole role, double value, double a, double b);
// The inverse: the value before x -> a x + b of one that is value after it.
double InOldUnits(TUnitRole role, double value, double a, double b);
