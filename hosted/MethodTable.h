// The methods of IQuorvaneXL, generated from one table of families and function kinds: their
// order, names, parameters and help texts, shared by the library and by the clients that call
// through the table of functions.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace QuorvaneXL {

// Function kinds in their order within a family.
enum TKind : int { kPdf, kCdf, kSurv, kHaz, kCumHaz, kInv, kRand, kMode, kMean, kVar, kStdev, kSkew, kKurt, KindCount };

inline constexpr std::string_view KindNames[KindCount] = {"Pdf",  "Cdf",  "Surv", "Haz",   "CumHaz", "Inv", "Rand",
                                                          "Mode", "Mean", "Var",  "Stdev", "Skew",   "Kurt"};
inline constexpr std::string_view KindPhrases[KindCount] = {
    "Probability density function of the",
    "Cumulative distribution function of the",
    "Survival function of the",
    "Hazard function of the",
    "Cumulative hazard function of the",
    "Inverse cumulative distribution function of the",
    "Random numbers from the",
    "Mode of the",
    "Mean of the",
    "Variance of the",
    "Standard deviation of the",
    "Skewness of the",
    "Kurtosis of the",
};

// Whether a kind takes x (or p) before the family's parameters.
constexpr bool TakesPoint(TKind kind)
{
    return kind <= kInv;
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
};

constexpr TParam Gamma0 = Opt("gamma", 0.0);
constexpr TParam A0 = Opt("a", 0.0);
constexpr TParam B1 = Opt("b", 1.0);

// The families in method order; FirstIndex is each family's first method.
inline constexpr TFamily Families[] = {
    {"Bernoulli", 40, "Bernoulli", 1, DiscreteKinds, 1, {{{"p"}}}},
    {"Beta", 8, "Beta", 11, AllKinds, 4, {{{"alpha1"}, {"alpha2"}, A0, B1}}},
    {"Binomial", 36, "Binomial", 24, DiscreteKinds, 2, {{{"n"}, {"p"}}}},
    {"Burr", 43, "Burr", 34, AllKinds, 4, {{{"k"}, {"alpha"}, {"beta"}, Gamma0}}},
    {"Cauchy", 27, "Cauchy", 47, AllKinds & ~(Statistics & ~KindBit(kMode)), 2, {{{"sigma"}, {"mu"}}}},
    {"ChiSqr", 10, "Chi-Squared", 55, AllKinds, 2, {{{"nu"}, Gamma0}}},
    {"DUniform", 37, "Discrete Uniform", 68, DiscreteKinds & ~KindBit(kMode), 2, {{A0, B1}}},
    {"Dagum", 44, "Dagum", 77, AllKinds, 4, {{{"k"}, {"alpha"}, {"beta"}, Gamma0}}},
    {"Erlang", 18, "Erlang", 90, AllKinds, 3, {{{"m"}, {"beta"}, Gamma0}}},
    {"Error", 45, "Error", 103, AllKinds, 3, {{{"k"}, {"sigma"}, {"mu"}}}},
    {"ErrFunc", 26, "Error Function", 116, AllKinds, 1, {{{"h"}}}},
    {"Exp", 1, "Exponential", 129, AllKinds, 2, {{{"lambda"}, Gamma0}}},
    {"F", 42, "F", 142, AllKinds, 2, {{{"nu1"}, {"nu2"}}}},
    {"FatigueLife", 41, "Fatigue Life", 155, AllKinds & ~(KindBit(kSkew) | KindBit(kKurt)), 3,
     {{{"alpha"}, {"beta"}, Gamma0}}},
    {"Frechet", 32, "Frechet", 166, AllKinds, 3, {{{"alpha"}, {"beta"}, Gamma0}}},
    {"Gamma", 2, "Gamma", 179, AllKinds, 3, {{{"alpha"}, {"beta"}, Gamma0}}},
    {"GenExtreme", 23, "Generalized Extreme Value", 192, AllKinds, 3, {{{"k"}, {"sigma"}, {"mu"}}}},
    {"GenGamma", 46, "Generalized Gamma", 205, AllKinds, 4, {{{"k"}, {"alpha"}, {"beta"}, Gamma0}}},
    {"GenLogistic", 25, "Generalized Logistic", 218, AllKinds & ~Statistics, 3, {{{"k"}, {"sigma"}, {"mu"}}}},
    {"GenPareto", 22, "Generalized Pareto", 225, AllKinds, 3, {{{"k"}, {"sigma"}, {"mu"}}}},
    {"Geometric", 34, "Geometric", 238, DiscreteKinds, 1, {{{"p"}}}},
    {"GumbelMax", 13, "Gumbel Max", 248, AllKinds, 2, {{{"sigma"}, {"mu"}}}},
    {"GumbelMin", 14, "Gumbel Min", 261, AllKinds, 2, {{{"sigma"}, {"mu"}}}},
    {"Hypergeom", 38, "Hypergeometric", 274, DiscreteKinds, 3, {{{"n"}, {"m"}, {"NN"}}}},
    {"Hypersecant", 47, "Hyperbolic Secant", 284, AllKinds, 2, {{{"sigma"}, {"mu"}}}},
    {"InvGaussian", 19, "Inverse Gaussian", 297, AllKinds, 3, {{{"lambda"}, {"mu"}, Gamma0}}},
    {"JohnsonSB", 30, "Johnson SB", 310, AllKinds & ~Statistics, 4, {{{"gamma"}, {"delta"}, {"lambda"}, {"xi"}}}},
    {"JohnsonSU", 31, "Johnson SU", 317, AllKinds & ~KindBit(kMode), 4, {{{"gamma"}, {"delta"}, {"lambda"}, {"xi"}}}},
    {"Kumaraswamy", 48, "Kumaraswamy", 329, AllKinds, 4, {{{"alpha1"}, {"alpha2"}, A0, B1}}},
    {"Laplace", 15, "Laplace", 342, AllKinds, 2, {{{"lambda"}, {"mu"}}}},
    {"Levy", 49, "Levy", 355, AllKinds & ~(Statistics & ~KindBit(kMode)), 2, {{{"sigma"}, Gamma0}}},
    {"Logarithmic", 39, "Logarithmic", 363, DiscreteKinds, 1, {{{"theta"}}}},
    {"Logistic", 17, "Logistic", 373, AllKinds, 2, {{{"sigma"}, {"mu"}}}},
    {"LogGamma", 50, "Log-Gamma", 386, AllKinds, 2, {{{"alpha"}, {"beta"}}}},
    {"LogLogistic", 29, "Log-Logistic", 399, AllKinds, 3, {{{"alpha"}, {"beta"}, Gamma0}}},
    {"LogPearson3", 51, "Log-Pearson 3", 412, AllKinds, 3, {{{"alpha"}, {"beta"}, {"gamma"}}}},
    {"Lognormal", 3, "Lognormal", 425, AllKinds, 3, {{{"sigma"}, {"mu"}, Gamma0}}},
    {"Nakagami", 52, "Nakagami", 438, AllKinds, 2, {{{"m"}, {"Omega"}}}},
    {"NegBinomial", 35, "Negative Binomial", 451, DiscreteKinds, 2, {{{"n"}, {"p"}}}},
    {"Normal", 4, "Normal", 461, AllKinds, 2, {{{"sigma"}, {"mu"}}}},
    {"Pareto", 20, "Pareto (first kind)", 474, AllKinds, 2, {{{"alpha"}, {"beta"}}}},
    {"Pareto2", 53, "Pareto (second kind)", 487, AllKinds, 2, {{{"alpha"}, {"beta"}}}},
    {"Pearson5", 54, "Pearson Type 5", 500, AllKinds, 3, {{{"alpha"}, {"beta"}, Gamma0}}},
    {"Pearson6", 55, "Pearson Type 6", 513, AllKinds, 4, {{{"alpha1"}, {"alpha2"}, {"beta"}, Gamma0}}},
    {"Pert", 24, "Pert", 526, AllKinds, 3, {{{"m"}, A0, B1}}},
    {"PhasedBiExp", 6, "Phased Bi-Exponential", 539, AllKinds & ~Statistics, 4,
     {{{"lambda1"}, {"gamma1"}, {"lambda2"}, {"gamma2"}}}},
    {"PhasedBiWeib", 7, "Phased Bi-Weibull", 546, AllKinds & ~Statistics, 6,
     {{{"alpha1"}, {"beta1"}, {"gamma1"}, {"alpha2"}, {"beta2"}, {"gamma2"}}}},
    {"Poisson", 33, "Poisson", 553, DiscreteKinds, 1, {{{"lambda"}}}},
    {"PowerFunc", 28, "Power Function", 563, AllKinds, 3, {{{"alpha"}, A0, B1}}},
    {"Rayleigh", 11, "Rayleigh", 576, AllKinds, 2, {{{"sigma"}, Gamma0}}},
    {"Reciprocal", 56, "Reciprocal", 589, AllKinds, 2, {{{"a"}, {"b"}}}},
    {"Rice", 57, "Rice", 602, AllKinds & ~(KindBit(kMode) | KindBit(kSkew) | KindBit(kKurt)), 2, {{{"nu"}, {"sigma"}}}},
    {"Student", 12, "Student's t", 612, AllKinds, 1, {{{"nu"}}}},
    {"Triangular", 21, "Triangular", 625, AllKinds, 3, {{{"m"}, A0, B1}}},
    {"Uniform", 9, "Uniform", 638, AllKinds & ~KindBit(kMode), 2, {{A0, B1}}},
    {"Wakeby", 16, "Wakeby", 650, AllKinds & ~Statistics, 5, {{{"alpha"}, {"beta"}, {"gamma"}, {"delta"}, {"xi"}}}},
    {"Weibull", 5, "Weibull", 657, AllKinds, 3, {{{"alpha"}, {"beta"}, Gamma0}}},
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
static_assert(MethodIndex("BetaCdf") + FirstMethodEntry == 19);
static_assert(MethodIndex("DUniformRand") + FirstMethodEntry == 78);
static_assert(MethodIndex("WeibullKurt") + FirstMethodEntry == 676);

}  // namespace QuorvaneXL
