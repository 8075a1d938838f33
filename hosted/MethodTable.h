// The methods of IQuorvaneXL, generated from one table of the interface's families and their
// kinds: their order, names, parameters and help texts, shared by the library and by the clients
// that call through the table of functions. Catalogue ids, parameter counts and the kinds' names
// and descriptions come from the family and function-kind tables of distributions/.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "distributions/FamilyFacts.h"
#include "distributions/FunctionKindNames.h"

namespace QuorvaneXL {

// Function kinds in their order within a family.
enum TKind : int { kPdf, kCdf, kSurv, kHaz, kCumHaz, kInv, kRand, kMode, kMean, kVar, kStdev, kSkew, kKurt, KindCount };

// The TStatCode of each kind.
inline constexpr int KindCodes[KindCount] = {fkPdf, fkCdf, fkSurv, fkHaz, fkCumHaz, fkInv, fkRand,
                                             scMode, scMean, scVar, scStdev, scSkew, scKurt};

constexpr std::array<std::string_view, KindCount> MakeKindNames()
{
    std::array<std::string_view, KindCount> names{};
    for (int kind = 0; kind < KindCount; ++kind)
        names[static_cast<std::size_t>(kind)] = FindFunctionKind(KindCodes[kind])->Suffix;
    return names;
}

// Suffix of each kind's method names ("CumHaz").
inline constexpr std::array<std::string_view, KindCount> KindNames = MakeKindNames();

// English head of the kind's help strings, ending in a space ("Mean of the ").
constexpr std::string_view KindDescription(TKind kind)
{
    return FindFunctionKind(KindCodes[kind])->Description;
}

// Whether a kind takes x (or p) before the family's parameters.
constexpr bool TakesPoint(TKind kind)
{
    return KindTakesPoint(KindCodes[kind]);
}

constexpr unsigned KindBit(TKind kind)
{
    return 1u << kind;
}
constexpr unsigned AllKinds = (1u << KindCount) - 1;
constexpr unsigned Statistics =
    KindBit(kMode) | KindBit(kMean) | KindBit(kVar) | KindBit(kStdev) | KindBit(kSkew) | KindBit(kKurt);
constexpr unsigned DiscreteKinds = AllKinds & ~(KindBit(kHaz) | KindBit(kCumHaz) | KindBit(kInv));

struct TParam {
    std::string_view Name;
    bool Optional = false;
    double Default = 0.0;
};

constexpr TParam Opt(std::string_view name, double value)
{
    return {name, true, value};
}

constexpr int MaxParams = 6;

struct TFamily {
    std::string_view Code;
    // Catalogue id of the family; the help context of its methods is 1000 plus it.
    int CatalogueId;
    std::string_view HelpName;
    int FirstIndex;
    unsigned Kinds;
    int ParamCount;
    std::array<TParam, MaxParams> Params;

    // Catalogue id and parameter count come from the family table, by the short code.
    constexpr TFamily(std::string_view code, std::string_view helpName, int firstIndex, unsigned kinds,
                      std::array<TParam, MaxParams> params)
        : Code(code),
          CatalogueId(FamilyIdByCode(code)),
          HelpName(helpName),
          FirstIndex(firstIndex),
          Kinds(kinds),
          ParamCount(FamilyFacts[FamilyIdByCode(code)].ParamCount),
          Params(params)
    {
    }
};

constexpr TParam Gamma0 = Opt("gamma", 0.0);
constexpr TParam A0 = Opt("a", 0.0);
constexpr TParam B1 = Opt("b", 1.0);

// The families in method order; FirstIndex is each family's first method.
inline constexpr TFamily Families[] = {
    {"Bernoulli", "Bernoulli", 1, DiscreteKinds, {{{"p"}}}},
    {"Beta", "Beta", 11, AllKinds, {{{"alpha1"}, {"alpha2"}, A0, B1}}},
    {"Binomial", "Binomial", 24, DiscreteKinds, {{{"n"}, {"p"}}}},
    {"Burr", "Burr", 34, AllKinds, {{{"k"}, {"alpha"}, {"beta"}, Gamma0}}},
    {"Cauchy", "Cauchy", 47, AllKinds & ~(Statistics & ~KindBit(kMode)), {{{"sigma"}, {"mu"}}}},
    {"ChiSqr", "Chi-Squared", 55, AllKinds, {{{"nu"}, Gamma0}}},
    {"DUniform", "Discrete Uniform", 68, DiscreteKinds & ~KindBit(kMode), {{A0, B1}}},
    {"Dagum", "Dagum", 77, AllKinds, {{{"k"}, {"alpha"}, {"beta"}, Gamma0}}},
    {"Erlang", "Erlang", 90, AllKinds, {{{"m"}, {"beta"}, Gamma0}}},
    {"Error", "Error", 103, AllKinds, {{{"k"}, {"sigma"}, {"mu"}}}},
    {"ErrFunc", "Error Function", 116, AllKinds, {{{"h"}}}},
    {"Exp", "Exponential", 129, AllKinds, {{{"lambda"}, Gamma0}}},
    {"F", "F", 142, AllKinds, {{{"nu1"}, {"nu2"}}}},
    {"FatigueLife", "Fatigue Life", 155, AllKinds & ~(KindBit(kSkew) | KindBit(kKurt)),
     {{{"alpha"}, {"beta"}, Gamma0}}},
    {"Frechet", "Frechet", 166, AllKinds, {{{"alpha"}, {"beta"}, Gamma0}}},
    {"Gamma", "Gamma", 179, AllKinds, {{{"alpha"}, {"beta"}, Gamma0}}},
    {"GenExtreme", "Generalized Extreme Value", 192, AllKinds, {{{"k"}, {"sigma"}, {"mu"}}}},
    {"GenGamma", "Generalized Gamma", 205, AllKinds, {{{"k"}, {"alpha"}, {"beta"}, Gamma0}}},
    {"GenLogistic", "Generalized Logistic", 218, AllKinds & ~Statistics, {{{"k"}, {"sigma"}, {"mu"}}}},
    {"GenPareto", "Generalized Pareto", 225, AllKinds, {{{"k"}, {"sigma"}, {"mu"}}}},
    {"Geometric", "Geometric", 238, DiscreteKinds, {{{"p"}}}},
    {"GumbelMax", "Gumbel Max", 248, AllKinds, {{{"sigma"}, {"mu"}}}},
    {"GumbelMin", "Gumbel Min", 261, AllKinds, {{{"sigma"}, {"mu"}}}},
    {"Hypergeom", "Hypergeometric", 274, DiscreteKinds, {{{"n"}, {"m"}, {"NN"}}}},
    {"Hypersecant", "Hyperbolic Secant", 284, AllKinds, {{{"sigma"}, {"mu"}}}},
    {"InvGaussian", "Inverse Gaussian", 297, AllKinds, {{{"lambda"}, {"mu"}, Gamma0}}},
    {"JohnsonSB", "Johnson SB", 310, AllKinds & ~Statistics, {{{"gamma"}, {"delta"}, {"lambda"}, {"xi"}}}},
    {"JohnsonSU", "Johnson SU", 317, AllKinds & ~KindBit(kMode), {{{"gamma"}, {"delta"}, {"lambda"}, {"xi"}}}},
    {"Kumaraswamy", "Kumaraswamy", 329, AllKinds, {{{"alpha1"}, {"alpha2"}, A0, B1}}},
    {"Laplace", "Laplace", 342, AllKinds, {{{"lambda"}, {"mu"}}}},
    {"Levy", "Levy", 355, AllKinds & ~(Statistics & ~KindBit(kMode)), {{{"sigma"}, Gamma0}}},
    {"Logarithmic", "Logarithmic", 363, DiscreteKinds, {{{"theta"}}}},
    {"Logistic", "Logistic", 373, AllKinds, {{{"sigma"}, {"mu"}}}},
    {"LogGamma", "Log-Gamma", 386, AllKinds, {{{"alpha"}, {"beta"}}}},
    {"LogLogistic", "Log-Logistic", 399, AllKinds, {{{"alpha"}, {"beta"}, Gamma0}}},
    {"LogPearson3", "Log-Pearson 3", 412, AllKinds, {{{"alpha"}, {"beta"}, {"gamma"}}}},
    {"Lognormal", "Lognormal", 425, AllKinds, {{{"sigma"}, {"mu"}, Gamma0}}},
    {"Nakagami", "Nakagami", 438, AllKinds, {{{"m"}, {"Omega"}}}},
    {"NegBinomial", "Negative Binomial", 451, DiscreteKinds, {{{"n"}, {"p"}}}},
    {"Normal", "Normal", 461, AllKinds, {{{"sigma"}, {"mu"}}}},
    {"Pareto", "Pareto (first kind)", 474, AllKinds, {{{"alpha"}, {"beta"}}}},
    {"Pareto2", "Pareto (second kind)", 487, AllKinds, {{{"alpha"}, {"beta"}}}},
    {"Pearson5", "Pearson Type 5", 500, AllKinds, {{{"alpha"}, {"beta"}, Gamma0}}},
    {"Pearson6", "Pearson Type 6", 513, AllKinds, {{{"alpha1"}, {"alpha2"}, {"beta"}, Gamma0}}},
    {"Pert", "Pert", 526, AllKinds, {{{"m"}, A0, B1}}},
    {"PhasedBiExp", "Phased Bi-Exponential", 539, AllKinds & ~Statistics,
     {{{"lambda1"}, {"gamma1"}, {"lambda2"}, {"gamma2"}}}},
    {"PhasedBiWeib", "Phased Bi-Weibull", 546, AllKinds & ~Statistics,
     {{{"alpha1"}, {"beta1"}, {"gamma1"}, {"alpha2"}, {"beta2"}, {"gamma2"}}}},
    {"Poisson", "Poisson", 553, DiscreteKinds, {{{"lambda"}}}},
    {"PowerFunc", "Power Function", 563, AllKinds, {{{"alpha"}, A0, B1}}},
    {"Rayleigh", "Rayleigh", 576, AllKinds, {{{"sigma"}, Gamma0}}},
    {"Reciprocal", "Reciprocal", 589, AllKinds, {{{"a"}, {"b"}}}},
    {"Rice", "Rice", 602, AllKinds & ~(KindBit(kMode) | KindBit(kSkew) | KindBit(kKurt)), {{{"nu"}, {"sigma"}}}},
    {"Student", "Student's t", 612, AllKinds, {{{"nu"}}}},
    {"Triangular", "Triangular", 625, AllKinds, {{{"m"}, A0, B1}}},
    {"Uniform", "Uniform", 638, AllKinds & ~KindBit(kMode), {{A0, B1}}},
    {"Wakeby", "Wakeby", 650, AllKinds & ~Statistics, {{{"alpha"}, {"beta"}, {"gamma"}, {"delta"}, {"xi"}}}},
    {"Weibull", "Weibull", 657, AllKinds, {{{"alpha"}, {"beta"}, Gamma0}}},
};
constexpr int FamilyCount = static_cast<int>(std::size(Families));

// One method: index 0 is Randomize (Family -1), every other a family's kind.
struct TMethod {
    int Family = -1;
    TKind Kind = kPdf;
};

constexpr int CountMethods()
{
    int count = 1;
    for (const auto& family : Families)
        for (int kind = 0; kind < KindCount; ++kind)
            count += (family.Kinds >> kind) & 1u;
    return count;
}

constexpr int MethodCount = CountMethods();

constexpr std::array<TMethod, MethodCount> MakeMethods()
{
    std::array<TMethod, MethodCount> methods{};
    int index = 1;
    for (int f = 0; f < FamilyCount; ++f)
        for (int kind = 0; kind < KindCount; ++kind)
            if ((Families[f].Kinds >> kind) & 1u)
                methods[static_cast<std::size_t>(index++)] = {f, static_cast<TKind>(kind)};
    return methods;
}

inline constexpr std::array<TMethod, MethodCount> Methods = MakeMethods();

// Number of input doubles of a distribution method.
constexpr int InputCount(const TMethod& method)
{
    return (TakesPoint(method.Kind) ? 1 : 0) + Families[method.Family].ParamCount;
}

// The interface's functions follow the 3 of IUnknown and the 4 of IDispatch.
constexpr int FirstMethodEntry = 7;
constexpr std::int32_t FirstMemberId = 0x60020000;

constexpr bool NameIs(std::string_view name, const TMethod& method)
{
    if (method.Family < 0)
        return name == "Randomize";
    const std::string_view code = Families[method.Family].Code;
    return name.size() > code.size() && name.substr(0, code.size()) == code &&
           name.substr(code.size()) == KindNames[method.Kind];
}

// Index of a method by its exact name; -1 for none.
constexpr int MethodIndex(std::string_view name)
{
    for (int i = 0; i < MethodCount; ++i)
        if (NameIs(name, Methods[static_cast<std::size_t>(i)]))
            return i;
    return -1;
}

// Every family is in the family table and names as many parameters as the table gives it.
constexpr bool FamiliesAgreeWithTheFamilyTable()
{
    for (const TFamily& family : Families) {
        if (family.CatalogueId == 0)
            return false;
        for (int i = 0; i < MaxParams; ++i)
            if (family.Params[static_cast<std::size_t>(i)].Name.empty() != (i >= family.ParamCount))
                return false;
    }
    return true;
}

constexpr bool FirstIndexesAgree()
{
    for (int i = 1; i < MethodCount; ++i) {
        const TMethod& method = Methods[static_cast<std::size_t>(i)];
        if (Methods[static_cast<std::size_t>(i - 1)].Family != method.Family && Families[method.Family].FirstIndex != i)
            return false;
    }
    return true;
}

static_assert(MethodCount == 670);
static_assert(FirstIndexesAgree());
static_assert(FamiliesAgreeWithTheFamilyTable());
static_assert(MethodIndex("BetaCdf") + FirstMethodEntry == 19);
static_assert(MethodIndex("DUniformRand") + FirstMethodEntry == 78);
static_assert(MethodIndex("WeibullKurt") + FirstMethodEntry == 676);

}  // namespace QuorvaneXL
