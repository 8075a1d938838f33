// Calls whose result lies beyond the largest double, for the tests of every library: each must
// answer them with its own error, never with an infinite number.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "distributions/FunctionKindNames.h"

struct TOverflowCall {
    const char* Family;        // short code
    int Code;                  // TStatCode of the kind
    std::vector<double> Args;  // x or p first where the kind takes one, then the parameters
};

// One of each kind that the add-ins export, and statistics that only the automation and engine
// libraries offer; the engine computes +inf for them, -inf for the quantile.
inline const std::vector<TOverflowCall> OverflowCalls = {
    {"Uniform", scVar, {-1e308, 1}},
    {"Normal", scVar, {1e308, 0.5}},
    {"Rayleigh", scMean, {1e308, 1e308}},
    {"Pareto", fkPdf, {1e-308, 3, 1e-308}},
    {"Rayleigh", fkHaz, {1, 1e-308, 0}},
    {"Exp", fkCumHaz, {1e308, 1e308, 1}},
    {"Normal", fkInv, {1e-308, 1e308, 0.5}},
    {"ChiSqr", fkRand, {1e308, 1e308}},
    {"Rayleigh", scMode, {1e308, 1e308}},
    {"InvGaussian", scKurt, {1e-308, 2, 0.5}},
};

// Whether the add-ins export the kind as a per-family worksheet function.
inline bool SheetExportsKind(int code)
{
    return code != scMode && code != scSkew && code != scKurt;
}

// The function's name in the add-ins (sheet true, "ExpCHaz") or the automation library ("ExpCumHaz").
inline std::string OverflowName(const TOverflowCall& call, bool sheet)
{
    const TFunctionKind* kind = FindFunctionKind(call.Code);
    return std::string(call.Family) + std::string(sheet ? kind->SheetSuffix : kind->Suffix);
}

// The call's point: x or p, 0 for a kind that takes none.
inline double OverflowPoint(const TOverflowCall& call)
{
    return KindTakesPoint(call.Code) ? call.Args.front() : 0.0;
}

// The distribution text of the call's parameters for the engine library ("Uniform(-1e+308; 1)").
inline std::string OverflowDistText(const TOverflowCall& call)
{
    std::string text = std::string(call.Family) + "(";
    for (std::size_t i = KindTakesPoint(call.Code) ? 1 : 0; i < call.Args.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", call.Args[i]);
        text += number;
        text += i + 1 < call.Args.size() ? "; " : ")";
    }
    return text;
}
