#include "distributions/DistCatalogue.h"

namespace {

constexpr int FDistId = 42;  // its estimator always fails

bool IsCatalogueId(int id)
{
    return id >= 1 && id <= DistCount;
}

}  // namespace

#define QV_CATALOGUE_ROW(id, code, params, sheet, name, group, helpKey) {name, group, helpKey, #code, params},
const TDistInfo DistInfoTable[DistCount + 1] = {{"", 0, "", "", 0}, QV_FAMILY_FACTS(QV_CATALOGUE_ROW)};
#undef QV_CATALOGUE_ROW

// Columns: symbol, meaning, Greek, optional, subscript, value type, save tag.
const TDistParamDef DistParamDefs[DistParamDefCount] = {
    {"a", 3, true, false, -1, pvReal, 105},    // 0 shape
    {"a", 4, true, false, 1, pvReal, 116},     // 1 first shape
    {"a", 5, true, false, 2, pvReal, 117},     // 2 second shape
    {"b", 6, true, false, -1, pvReal, 104},    // 3 scale
    {"b", 7, true, false, 1, pvReal, 118},     // 4 first scale of the phased bi-Weibull
    // The phased bi-Weibull's second scale follows from its other parameters, so the editor may
    // leave it empty; no other family uses this descriptor.
    {"b", 8, true, true, 2, pvReal, 119},      // 5
    {"g", 0, true, false, -1, pvReal, 0},      // 6 location of the lower-bounded families
    {"g", 1, true, false, 1, pvReal, 0},       // 7 location of the phased families
    {"g", 2, true, false, 2, pvReal, 115},     // 8 break point of the phased families
    {"a", 13, false, false, -1, pvReal, 0},    // 9 lower bound
    {"b", 14, false, false, -1, pvReal, 0},    // 10 upper bound
    {"k", 3, false, false, -1, pvReal, 123},   // 11 shape k
    {"n", 15, true, false, -1, pvInteger, 108},  // 12 degrees of freedom
    {"n", 16, true, false, 1, pvInteger, 129},   // 13 first degrees of freedom
    {"n", 17, true, false, 2, pvInteger, 130},   // 14 second degrees of freedom
    {"m", 3, false, false, -1, pvInteger, 110},  // 15 Erlang shape
    {"m", 12, false, false, -1, pvReal, 109},  // 16 mode
    {"h", 9, false, false, -1, pvReal, 125},   // 17 inverse scale of the error function
    {"l", 9, true, false, -1, pvReal, 101},    // 18 inverse scale
    {"l", 10, true, false, 1, pvReal, 113},    // 19 first inverse scale
    {"l", 11, true, false, 2, pvReal, 114},    // 20 second inverse scale
    {"m", 0, true, false, -1, pvReal, 102},    // 21 location
    {"s", 6, true, false, -1, pvReal, 103},    // 22 scale
    {"x", 0, true, false, -1, pvReal, 120},    // 23 location xi
    {"m", -1, true, false, -1, pvReal, 102},   // 24 inverse Gaussian mean
    {"n", -1, true, false, -1, pvReal, 108},   // 25 Rice nu
    {"a", -1, true, false, -1, pvReal, 105},   // 26
    {"b", -1, true, false, -1, pvReal, 104},   // 27
    {"g", -1, true, false, -1, pvReal, 121},   // 28
    {"d", -1, true, false, -1, pvReal, 122},   // 29
    {"s", -1, true, false, -1, pvReal, 103},   // 30 Rice sigma
    {"l", -1, true, false, -1, pvReal, 101},   // 31 inverse Gaussian lambda
    {"q", -1, true, false, -1, pvReal, 124},   // 32
    {"a", -1, false, false, -1, pvReal, 111},  // 33
    {"p", -1, false, false, -1, pvReal, 106},  // 34
    {"m", -1, false, false, -1, pvReal, 110},  // 35 Nakagami m
    {"s", -1, false, false, -1, pvReal, 132},  // 36
    {"x", -1, false, false, 0, pvReal, 115},   // 37
    {"W", -1, true, false, -1, pvReal, 131},   // 38 Nakagami omega
    {"a", 4, true, false, 1, pvReal, 106},     // 39 Beta first shape
    {"a", 5, true, false, 2, pvReal, 107},     // 40 Beta second shape
    {"l", 6, true, false, -1, pvReal, 101},    // 41 Johnson scale
    {"g", 3, true, false, -1, pvReal, 121},    // 42 Johnson shape gamma
    {"d", 3, true, false, -1, pvReal, 122},    // 43 Johnson shape delta
    {"s", 18, true, false, -1, pvReal, 103},   // 44 lognormal sigma
    {"m", 19, true, false, -1, pvReal, 102},   // 45 lognormal mu
    {"a", 13, false, false, -1, pvInteger, 0},   // 46 lower bound of the discrete uniform
    {"b", 14, false, false, -1, pvInteger, 0},   // 47 upper bound of the discrete uniform
    {"l", 20, true, false, -1, pvReal, 101},   // 48 event rate
    {"n", 21, false, false, -1, pvInteger, 126},  // 49 number of trials
    {"n", 22, false, false, -1, pvInteger, 126},  // 50 number of successes
    {"p", 23, false, false, -1, pvReal, 106},     // 51 success probability
    {"n", 24, false, false, -1, pvInteger, 126},  // 52 sample size
    {"m", 25, false, false, -1, pvInteger, 110},  // 53 number of tagged items
    {"N", 26, false, false, -1, pvInteger, 128},  // 54 population size
    {"q", 3, true, false, -1, pvReal, 124},       // 55 logarithmic theta
};

TStr GetDistName(int id)
{
    return TStr(IsCatalogueId(id) ? DistInfoTable[id].DisplayName : "");
}

std::string DistHelpPage(int id)
{
    if (id < 1 || id > DistCount)
        return {};
    return std::string("/html/analyses/distributions/") + DistInfoTable[id].HelpKey + ".html";
}

TStr GetDistAbbrevName(int id)
{
    switch (id) {
    case 6: return TStr("Phased Bi-Exp.");
    case 38: return TStr("Hypergeom.");
    default: return GetDistName(id);
    }
}

bool IsDistFittable(int id)
{
    return IsCatalogueId(id) && id != FDistId;
}
