// The catalogue of the 57 distribution families and the static descriptors of their parameters.
#pragma once

#include <string>

#include "distributions/FamilyFacts.h"
#include "distributions/Str.h"

// One catalogue entry. Windows, reports, saved projects and worksheet functions name a family by
// its display name, its catalogue id or its short code.
struct TDistInfo {
    const char* DisplayName;
    int Group;
    // Names the family's help page (DistHelpPage).
    const char* HelpKey;
    // Stem of worksheet function names and head of distribution texts.
    const char* ShortCode;
    int ParamCount;
};

// Catalogue groups: where the windows list a family. They reuse the support-kind numbers, but a
// family's group and the support kind of its objects need not agree.
constexpr int dgBounded = 1;
constexpr int dgUnbounded = 2;
constexpr int dgNonNegative = 3;
constexpr int dgAdvanced = 4;
constexpr int dgDiscreteBounded = 6;
constexpr int dgDiscreteLowerBounded = 7;

// Entries by catalogue id 1..DistCount, made from QV_FAMILY_FACTS; entry 0 is no family and holds
// empty texts.
extern const TDistInfo DistInfoTable[DistCount + 1];

// Value types of parameters; integer parameters are stored floored.
constexpr int pvReal = 1;
constexpr int pvInteger = 2;

// Static descriptor of a parameter, shared by every family that has a parameter in that role.
struct TDistParamDef {
    // One Latin letter.
    const char* Symbol;
    // Meaning code 0 .. DistParamMeaningCount - 1, whose text the fit texts give; -1 for none.
    int Meaning;
    // Reports show the symbol as the Greek letter that the Symbol typeface gives the letter.
    bool Greek;
    // The parameter editor may leave the parameter empty.
    bool Optional;
    // Number written after the symbol, or -1 for none.
    int Subscript;
    int ValueType;
    // Tag of the value in a saved fitted distribution; 0 for the bound fields, which are saved
    // as the lower and upper bound.
    int SaveTag;
};

constexpr int DistParamDefCount = 56;
// The descriptors in their fixed order; families refer to them by position.
extern const TDistParamDef DistParamDefs[DistParamDefCount];

// Number of parameter meaning codes (TDistParamDef::Meaning); the fit texts give each its text.
constexpr int DistParamMeaningCount = 27;

// Display name of a catalogue id; the empty text outside 1..DistCount.
TStr GetDistName(int id);
// The display name, or a shorter label for narrow places ("Phased Bi-Exp.", "Hypergeom.");
// the empty text outside 1..DistCount.
TStr GetDistAbbrevName(int id);
// The family's help page within the help; the empty text outside 1..DistCount.
std::string DistHelpPage(int id);
// Whether the family has an estimator; only the F distribution has none.
bool IsDistFittable(int id);
