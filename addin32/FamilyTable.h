// The worksheet functions of the family table: every catalogue family with its parameter count
// and whether it has the statistics functions. The exports and the registration are built from it.
#pragma once

#include "distributions/FamilyFacts.h"
#include "distributions/FunctionKindNames.h"

// The function kinds of the table, in the order the registration and the exports follow.
enum TWsKind : int { wkPdf, wkCdf, wkSurv, wkHaz, wkCHaz, wkInv, wkRand, wkMean, wkVar, wkStdev };
constexpr int WsKindCount = 10;

// The TStatCode of each kind.
inline constexpr int WsKindCodes[WsKindCount] = {fkPdf, fkCdf,  fkSurv, fkHaz,  fkCumHaz,
                                                 fkInv, fkRand, scMean, scVar,  scStdev};

// Whether the families of a worksheet set (QV_FAMILY_FACTS) export the statistics functions.
#define QV_XLL_HAS_STATS_Full 1
#define QV_XLL_HAS_STATS_Discrete 1
#define QV_XLL_HAS_STATS_FewStats 1
#define QV_XLL_HAS_STATS_NoStats 0

struct TWsFamily {
    const char* Code;
    int Id;
    int ParamCount;
    bool HasStats;
};

#define QV_XLL_FAMILY_ROW(id, code, params, sheet, ...) TWsFamily{#code, id, params, QV_XLL_HAS_STATS_##sheet != 0},
inline constexpr TWsFamily WsFamilies[] = {QV_FAMILY_FACTS(QV_XLL_FAMILY_ROW)};
#undef QV_XLL_FAMILY_ROW
