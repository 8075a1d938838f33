/*
 * Maps statistic and function-kind codes to their name suffixes, and derives from a support kind
 * the distribution type, whether a value lies in the support, and the support's minimum or
 * maximum.
 */
#include "distributions/StatCodes.h"

#include "numerics/NumError.h"

const char* FunctionKindSuffix(int code)
{
    // An unknown code gets an empty suffix rather than an error.
    switch (code) {
    case scMin: return "Min";
    case scMax: return "Max";
    case scMean: return "Mean";
    case scVar: return "Var";
    case scStdev: return "Stdev";
    case scSkew: return "Skew";
    case scKurt: return "Kurt";
    case scCVar: return "CVar";
    case scMode: return "Mode";
    case fkPdf: return "Pdf";
    case fkCdf: return "Cdf";
    case fkSurv: return "Surv";
    case fkHaz: return "Haz";
    case fkCumHaz: return "CumHaz";
    case fkInv: return "Inv";
    case fkRand: return "Rand";
    case fkFit: return "Fit";
    default: return "";
    }
}

int DistTypeOfSupport(int kind)
{
    return kind == dsDiscreteBounded || kind == dsDiscreteLowerBounded ? dtDiscrete : dtContinuous;
}

bool SupportContains(int kind, double lower, double upper, double x)
{
    // Only the bounded kinds test both ends and the lower-bounded kinds only the lower one;
    // dsUnbounded, dsFamily and unknown kinds accept every x.
    switch (kind) {
    case dsBounded:
    case dsDiscreteBounded:
        return lower <= x && x <= upper;
    case dsLowerBounded:
    case dsLowerUnclipped:
    case dsDiscreteLowerBounded:
        return x >= lower;
    default:
        return true;
    }
}

double SupportBoundStat(int kind, int code, double lower, double upper)
{
    // The code is tested before the kind, so any other code throws neNotAvailable whatever the
    // kind.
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
        // A lower-bounded support has no finite maximum.
        throw nePlusInf;
    case dsUnbounded:
        throw code == scMin ? neMinusInf : nePlusInf;
    default:
        throw neNotAvailable;
    }
}
