#include "distributions/FunctionKindNames.h"

const char* FunctionKindSuffix(int code)
{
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
