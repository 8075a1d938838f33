// The one table of the function kinds: the codes that name a function of a distribution, with
// the name parts and the description that the add-ins, the engine library and the automation
// methods give it.
#pragma once

#include <string_view>

#include "numerics/StatCodes.h"

struct TFunctionKind {
    // TStatCode of the kind.
    int Code;
    // English suffix that function names are built from ("Mean", "CumHaz", ...).
    std::string_view Suffix;
    // The suffix in the names of the add-ins' per-family worksheet functions ("CHaz").
    std::string_view SheetSuffix;
    // English head of a function's description, to be followed by the family ("Mean of the ");
    // empty for the kinds that no registration describes.
    std::string_view Description;
    // Key of the kind's text in the language files' "Stats" section; empty where Description is.
    std::string_view StatsKey;
};

inline constexpr TFunctionKind FunctionKinds[] = {
    {scMin, "Min", "Min", "", ""},
    {scMax, "Max", "Max", "", ""},
    {scMean, "Mean", "Mean", "Mean of the ", "MEAN"},
    {scVar, "Var", "Var", "Variance of the ", "VARIANCE"},
    {scStdev, "Stdev", "Stdev", "Standard deviation of the ", "STDEV2"},
    {scSkew, "Skew", "Skew", "Skewness of the ", "SKEWNESS"},
    {scKurt, "Kurt", "Kurt", "Kurtosis of the ", "KURTOSIS"},
    {scCVar, "CVar", "CVar", "", ""},
    {scMode, "Mode", "Mode", "Mode of the ", "MODE"},
    {fkPdf, "Pdf", "Pdf", "Probability density function of the ", "PDF"},
    {fkCdf, "Cdf", "Cdf", "Cumulative distribution function of the ", "CDF"},
    {fkSurv, "Surv", "Surv", "Survival function of the ", "SURV"},
    {fkHaz, "Haz", "Haz", "Hazard function of the ", "HAZ"},
    {fkCumHaz, "CumHaz", "CHaz", "Cumulative hazard function of the ", "CHAZ"},
    {fkInv, "Inv", "Inv", "Inverse cumulative distribution function of the ", "ICDF"},
    {fkRand, "Rand", "Rand", "Random numbers from the ", "RAND_NUMS"},
    {fkFit, "Fit", "Fit", "", ""},
};

// The kind of a code; nullptr for codes that name no function (range, standard error, median,
// sample size) and for unknown codes.
constexpr const TFunctionKind* FindFunctionKind(int code)
{
    for (const TFunctionKind& kind : FunctionKinds)
        if (kind.Code == code)
            return &kind;
    return nullptr;
}

// Whether functions of the kind take x (or p) before the family's parameters.
constexpr bool KindTakesPoint(int code)
{
    return code >= fkPdf && code <= fkInv;
}

// English suffix that function names are built from ("Mean", "Pdf", ...); the empty text for
// codes that name no function (range, standard error, median, sample size) and for unknown codes.
const char* FunctionKindSuffix(int code);
