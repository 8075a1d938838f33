// The one table of the families: catalogue id, short code, parameter count, the worksheet
// functions the add-ins export, display name, catalogue group and help key. The catalogue, the
// add-ins' exports and registration and the automation methods are all built from it.
#pragma once

#include <string_view>

// X(catalogue id, short code, parameter count, worksheet set, display name, group, help key), by
// catalogue id. The short code is the stem of worksheet function names and the head of
// distribution texts; the help key names the family's help page. The worksheet set says which
// of the family's functions the add-ins export:
//   Full      every kind;
//   Discrete  the 64-bit add-in leaves out the survival, the hazards and the quantile;
//   FewStats  the 64-bit add-in leaves out the statistics, which the automation interface does
//             not offer as a whole for the family;
//   NoStats   neither add-in exports the statistics.
// The group is one of the dg constants of distributions/DistCatalogue.h.
#define QV_FAMILY_FACTS(X)                                                                    \
    X(1, Exp, 2, Full, "Exponential", dgNonNegative, "exponential")                           \
    X(2, Gamma, 3, Full, "Gamma", dgNonNegative, "gamma")                                     \
    X(3, Lognormal, 3, Full, "Lognormal", dgNonNegative, "lognormal")                         \
    X(4, Normal, 2, Full, "Normal", dgUnbounded, "normal")                                    \
    X(5, Weibull, 3, Full, "Weibull", dgNonNegative, "weibull")                               \
    X(6, PhasedBiExp, 4, NoStats, "Phased Bi-Exponential", dgAdvanced, "phased_bi-exp")       \
    X(7, PhasedBiWeib, 6, NoStats, "Phased Bi-Weibull", dgAdvanced, "phased_bi-weib")         \
    X(8, Beta, 4, Full, "Beta", dgBounded, "beta")                                            \
    X(9, Uniform, 2, Full, "Uniform", dgBounded, "uniform")                                   \
    X(10, ChiSqr, 2, Full, "Chi-Squared", dgNonNegative, "chi-squared")                       \
    X(11, Rayleigh, 2, Full, "Rayleigh", dgNonNegative, "rayleigh")                           \
    X(12, Student, 1, Full, "Student's t", dgUnbounded, "student")                            \
    X(13, GumbelMax, 2, Full, "Gumbel Max", dgUnbounded, "gumbel_max")                        \
    X(14, GumbelMin, 2, Full, "Gumbel Min", dgUnbounded, "gumbel_min")                        \
    X(15, Laplace, 2, Full, "Laplace", dgUnbounded, "laplace")                                \
    X(16, Wakeby, 5, NoStats, "Wakeby", dgAdvanced, "wakeby")                                 \
    X(17, Logistic, 2, Full, "Logistic", dgUnbounded, "logistic")                             \
    X(18, Erlang, 3, Full, "Erlang", dgNonNegative, "erlang")                                 \
    X(19, InvGaussian, 3, Full, "Inv. Gaussian", dgNonNegative, "inv_gaussian")               \
    X(20, Pareto, 2, Full, "Pareto", dgNonNegative, "pareto")                                 \
    X(21, Triangular, 3, Full, "Triangular", dgBounded, "triangular")                         \
    X(22, GenPareto, 3, Full, "Gen. Pareto", dgAdvanced, "gen_pareto")                        \
    X(23, GenExtreme, 3, Full, "Gen. Extreme Value", dgAdvanced, "gen_extreme")               \
    X(24, Pert, 3, Full, "Pert", dgBounded, "pert")                                           \
    X(25, GenLogistic, 3, FewStats, "Gen. Logistic", dgAdvanced, "gen_logistic")              \
    X(26, ErrFunc, 1, Full, "Error Function", dgUnbounded, "err_function")                    \
    X(27, Cauchy, 2, FewStats, "Cauchy", dgUnbounded, "cauchy")                               \
    X(28, PowerFunc, 3, Full, "Power Function", dgBounded, "power_func")                      \
    X(29, LogLogistic, 3, Full, "Log-Logistic", dgNonNegative, "log-logistic")                \
    X(30, JohnsonSB, 4, FewStats, "Johnson SB", dgBounded, "johnson_sb")                      \
    X(31, JohnsonSU, 4, Full, "Johnson SU", dgUnbounded, "johnson_su")                        \
    X(32, Frechet, 3, Full, "Frechet", dgNonNegative, "frechet")                              \
    X(33, Poisson, 1, Discrete, "Poisson", dgDiscreteLowerBounded, "poisson")                 \
    X(34, Geometric, 1, Discrete, "Geometric", dgDiscreteLowerBounded, "geometric")           \
    X(35, NegBinomial, 2, Discrete, "Neg. Binomial", dgDiscreteLowerBounded, "neg_binomial")  \
    X(36, Binomial, 2, Discrete, "Binomial", dgDiscreteBounded, "binomial")                   \
    X(37, DUniform, 2, Discrete, "D. Uniform", dgDiscreteBounded, "d_uniform")                \
    X(38, Hypergeom, 3, Discrete, "Hypergeometric", dgDiscreteBounded, "hypergeom")           \
    X(39, Logarithmic, 1, Discrete, "Logarithmic", dgDiscreteLowerBounded, "logarithmic")     \
    X(40, Bernoulli, 1, Discrete, "Bernoulli", dgDiscreteBounded, "bernoulli")                \
    X(41, FatigueLife, 3, Full, "Fatigue Life", dgNonNegative, "fatigue_life")                \
    X(42, F, 2, Full, "F", dgNonNegative, "f-dist")                                           \
    X(43, Burr, 4, Full, "Burr", dgNonNegative, "burr")                                       \
    X(44, Dagum, 4, Full, "Dagum", dgNonNegative, "dagum")                                    \
    X(45, Error, 3, Full, "Error", dgUnbounded, "error")                                      \
    X(46, GenGamma, 4, Full, "Gen. Gamma", dgNonNegative, "gen_gamma")                        \
    X(47, Hypersecant, 2, Full, "Hypersecant", dgUnbounded, "hypersecant")                    \
    X(48, Kumaraswamy, 4, Full, "Kumaraswamy", dgBounded, "kumaraswamy")                      \
    X(49, Levy, 2, FewStats, "Levy", dgNonNegative, "levy")                                   \
    X(50, LogGamma, 2, Full, "Log-Gamma", dgNonNegative, "log-gamma")                         \
    X(51, LogPearson3, 3, Full, "Log-Pearson 3", dgAdvanced, "log-pearson3")                  \
    X(52, Nakagami, 2, Full, "Nakagami", dgNonNegative, "nakagami")                           \
    X(53, Pareto2, 2, Full, "Pareto 2", dgNonNegative, "pareto2")                             \
    X(54, Pearson5, 3, Full, "Pearson 5", dgNonNegative, "pearson5")                          \
    X(55, Pearson6, 4, Full, "Pearson 6", dgNonNegative, "pearson6")                          \
    X(56, Reciprocal, 2, Full, "Reciprocal", dgBounded, "reciprocal")                         \
    X(57, Rice, 2, Full, "Rice", dgNonNegative, "rice")

constexpr int DistCount = 57;

// What compile-time tables need of a family; index 0 is no family.
struct TFamilyFacts {
    int Id;
    std::string_view ShortCode;
    int ParamCount;
};

#define QV_FAMILY_FACTS_ROW(id, code, params, ...) TFamilyFacts{id, #code, params},
inline constexpr TFamilyFacts FamilyFacts[DistCount + 1] = {{0, "", 0}, QV_FAMILY_FACTS(QV_FAMILY_FACTS_ROW)};
#undef QV_FAMILY_FACTS_ROW

// Catalogue id of a short code; 0 for none.
constexpr int FamilyIdByCode(std::string_view code)
{
    for (int id = 1; id <= DistCount; ++id)
        if (FamilyFacts[id].ShortCode == code)
            return id;
    return 0;
}

constexpr bool FactsFollowTheCatalogueIds()
{
    for (int id = 0; id <= DistCount; ++id)
        if (FamilyFacts[id].Id != id)
            return false;
    return true;
}

static_assert(FactsFollowTheCatalogueIds());
