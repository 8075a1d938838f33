/*
 * Derives from a support kind the distribution type, whether a value lies in the support, and the
 * support's minimum or maximum, throwing an infinity error or neNotAvailable where it has no
 * finite one.
 */
#include "distributions/SupportKinds.h"

#include "numerics/NumError.h"

int DistTypeOfSupport(int kind)
{
    return kind == dsDiscreteBounded || kind == dsDiscreteLowerBounded ? dtDiscrete : dtContinuous;
}

bool SupportContains(int kind, double lower, double upper, double x)
{
    switch (kind) {
    case dsBounded:
    case dsDiscreteBounded:
        return lower <= x && x <= upper;
    case dsLowerBounded:
    case dsLowerUnclipped:
    case dsDiscreteLowerBounded:
        // Upper is not read here: with Lower 2, x = 1.5 lies outside and 7 inside.
        return x >= lower;
    default:
        return true;
    }
}

double SupportBoundStat(int kind, int code, double lower, double upper)
{
    if (code != scMin && code != scMax)
        throw neNotAvailable;
    switch (kind) {
    case dsBounded:
    case dsDiscreteBounded:
        return code == scMin ? lower : upper;
    case dsLowerBounded:
    case dsLowerUnclipped:
    case dsDiscreteLowerBounded:
        if (code == scMin)
            return lower;
        throw nePlusInf;
    case dsUnbounded:
        // The infinite end is the one asked for: neMinusInf for scMin, nePlusInf for scMax.
        throw code == scMin ? neMinusInf : nePlusInf;
    default:
        throw neNotAvailable;
    }
}
