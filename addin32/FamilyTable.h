// The one table of the worksheet functions: every catalogue family with its parameter count and
// whether it has the statistics functions. The exports and the registration are built from it.
#pragma once

// X(short code, catalogue id, parameter count, statistics functions 1/0), by catalogue id.
#define QV_XLL_FAMILIES(X)        \
    X(Exp, 1, 2, 1)               \
    X(Gamma, 2, 3, 1)             \
    X(Lognormal, 3, 3, 1)         \
    X(Normal, 4, 2, 1)            \
    X(Weibull, 5, 3, 1)           \
    X(PhasedBiExp, 6, 4, 0)       \
    X(PhasedBiWeib, 7, 6, 0)      \
    X(Beta, 8, 4, 1)              \
    X(Uniform, 9, 2, 1)           \
    X(ChiSqr, 10, 2, 1)           \
    X(Rayleigh, 11, 2, 1)         \
    X(Student, 12, 1, 1)          \
    X(GumbelMax, 13, 2, 1)        \
    X(GumbelMin, 14, 2, 1)        \
    X(Laplace, 15, 2, 1)          \
    X(Wakeby, 16, 5, 0)           \
    X(Logistic, 17, 2, 1)         \
    X(Erlang, 18, 3, 1)           \
    X(InvGaussian, 19, 3, 1)      \
    X(Pareto, 20, 2, 1)           \
    X(Triangular, 21, 3, 1)       \
    X(GenPareto, 22, 3, 1)        \
    X(GenExtreme, 23, 3, 1)       \
    X(Pert, 24, 3, 1)             \
    X(GenLogistic, 25, 3, 1)      \
    X(ErrFunc, 26, 1, 1)          \
    X(Cauchy, 27, 2, 1)           \
    X(PowerFunc, 28, 3, 1)        \
    X(LogLogistic, 29, 3, 1)      \
    X(JohnsonSB, 30, 4, 1)        \
    X(JohnsonSU, 31, 4, 1)        \
    X(Frechet, 32, 3, 1)          \
    X(Poisson, 33, 1, 1)          \
    X(Geometric, 34, 1, 1)        \
    X(NegBinomial, 35, 2, 1)      \
    X(Binomial, 36, 2, 1)         \
    X(DUniform, 37, 2, 1)         \
    X(Hypergeom, 38, 3, 1)        \
    X(Logarithmic, 39, 1, 1)      \
    X(Bernoulli, 40, 1, 1)        \
    X(FatigueLife, 41, 3, 1)      \
    X(F, 42, 2, 1)                \
    X(Burr, 43, 4, 1)             \
    X(Dagum, 44, 4, 1)            \
    X(Error, 45, 3, 1)            \
    X(GenGamma, 46, 4, 1)         \
    X(Hypersecant, 47, 2, 1)      \
    X(Kumaraswamy, 48, 4, 1)      \
    X(Levy, 49, 2, 1)             \
    X(LogGamma, 50, 2, 1)         \
    X(LogPearson3, 51, 3, 1)      \
    X(Nakagami, 52, 2, 1)         \
    X(Pareto2, 53, 2, 1)          \
    X(Pearson5, 54, 3, 1)         \
    X(Pearson6, 55, 4, 1)         \
    X(Reciprocal, 56, 2, 1)       \
    X(Rice, 57, 2, 1)

// The function kinds of the table, each with its TStatCode.
enum TWsKind : int { wkPdf, wkCdf, wkSurv, wkHaz, wkCHaz, wkInv, wkRand, wkMean, wkVar, wkStdev };
constexpr int WsKindCount = 10;

struct TWsFamily {
    const char* Code;
    int Id;
    int ParamCount;
    bool HasStats;
};

#define QV_XLL_FAMILY_ROW(code, id, n, stats) TWsFamily{#code, id, n, stats != 0},
inline constexpr TWsFamily WsFamilies[] = {QV_XLL_FAMILIES(QV_XLL_FAMILY_ROW)};
#undef QV_XLL_FAMILY_ROW
