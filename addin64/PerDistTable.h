// The 517 per-distribution worksheet functions of the 64-bit add-in: one row per family in the
// automation interface's order, expanded into the exports and into the table of their order.
#pragma once

#include <array>
#include <string_view>

#include "hosted/MethodTable.h"

// X(family code, parameter count, parameter count + 1, kind set). Kind sets: Ten (all kinds),
// Seven (continuous without statistics), Disc (discrete).
#define QV_XL64_FAMILIES(X)          \
    X(Bernoulli, 1, 2, Disc)         \
    X(Beta, 4, 5, Ten)               \
    X(Binomial, 2, 3, Disc)          \
    X(Burr, 4, 5, Ten)               \
    X(Cauchy, 2, 3, Seven)           \
    X(ChiSqr, 2, 3, Ten)             \
    X(DUniform, 2, 3, Disc)          \
    X(Dagum, 4, 5, Ten)              \
    X(Erlang, 3, 4, Ten)             \
    X(Error, 3, 4, Ten)              \
    X(ErrFunc, 1, 2, Ten)            \
    X(Exp, 2, 3, Ten)                \
    X(F, 2, 3, Ten)                  \
    X(FatigueLife, 3, 4, Ten)        \
    X(Frechet, 3, 4, Ten)            \
    X(Gamma, 3, 4, Ten)              \
    X(GenExtreme, 3, 4, Ten)         \
    X(GenGamma, 4, 5, Ten)           \
    X(GenLogistic, 3, 4, Seven)      \
    X(GenPareto, 3, 4, Ten)          \
    X(Geometric, 1, 2, Disc)         \
    X(GumbelMax, 2, 3, Ten)          \
    X(GumbelMin, 2, 3, Ten)          \
    X(Hypergeom, 3, 4, Disc)         \
    X(Hypersecant, 2, 3, Ten)        \
    X(InvGaussian, 3, 4, Ten)        \
    X(JohnsonSB, 4, 5, Seven)        \
    X(JohnsonSU, 4, 5, Ten)          \
    X(Kumaraswamy, 4, 5, Ten)        \
    X(Laplace, 2, 3, Ten)            \
    X(Levy, 2, 3, Seven)             \
    X(Logarithmic, 1, 2, Disc)       \
    X(Logistic, 2, 3, Ten)           \
    X(LogGamma, 2, 3, Ten)           \
    X(LogLogistic, 3, 4, Ten)        \
    X(LogPearson3, 3, 4, Ten)        \
    X(Lognormal, 3, 4, Ten)          \
    X(Nakagami, 2, 3, Ten)           \
    X(NegBinomial, 2, 3, Disc)       \
    X(Normal, 2, 3, Ten)             \
    X(Pareto, 2, 3, Ten)             \
    X(Pareto2, 2, 3, Ten)            \
    X(Pearson5, 3, 4, Ten)           \
    X(Pearson6, 4, 5, Ten)           \
    X(Pert, 3, 4, Ten)               \
    X(PhasedBiExp, 4, 5, Seven)      \
    X(PhasedBiWeib, 6, 7, Seven)     \
    X(Poisson, 1, 2, Disc)           \
    X(PowerFunc, 3, 4, Ten)          \
    X(Rayleigh, 2, 3, Ten)           \
    X(Reciprocal, 2, 3, Ten)         \
    X(Rice, 2, 3, Ten)               \
    X(Student, 1, 2, Ten)            \
    X(Triangular, 3, 4, Ten)         \
    X(Uniform, 2, 3, Ten)            \
    X(Wakeby, 5, 6, Seven)           \
    X(Weibull, 3, 4, Ten)

// F(family code, export name, method kind, argument count) for each kind of a family, in export
// order. The worksheet suffix CHaz calls the method of kind CumHaz.
#define QV_XL64_KINDS_Ten(F, c, n, n1)                                                                   \
    F(c, c##Pdf, kPdf, n1) F(c, c##Cdf, kCdf, n1) F(c, c##Surv, kSurv, n1) F(c, c##Haz, kHaz, n1)          \
    F(c, c##CHaz, kCumHaz, n1) F(c, c##Inv, kInv, n1) F(c, c##Rand, kRand, n) F(c, c##Mean, kMean, n)      \
    F(c, c##Var, kVar, n) F(c, c##Stdev, kStdev, n)
#define QV_XL64_KINDS_Seven(F, c, n, n1)                                                                 \
    F(c, c##Pdf, kPdf, n1) F(c, c##Cdf, kCdf, n1) F(c, c##Surv, kSurv, n1) F(c, c##Haz, kHaz, n1)          \
    F(c, c##CHaz, kCumHaz, n1) F(c, c##Inv, kInv, n1) F(c, c##Rand, kRand, n)
#define QV_XL64_KINDS_Disc(F, c, n, n1)                                                                  \
    F(c, c##Pdf, kPdf, n1) F(c, c##Cdf, kCdf, n1) F(c, c##Mean, kMean, n) F(c, c##Var, kVar, n)            \
    F(c, c##Stdev, kStdev, n) F(c, c##Rand, kRand, n)

namespace QuorvaneXL64 {

// Index of the automation method of a family's kind; -1 when the family has no such method.
constexpr int MethodFor(std::string_view family, QuorvaneXL::TKind kind)
{
    for (const QuorvaneXL::TFamily& f : QuorvaneXL::Families) {
        if (f.Code != family)
            continue;
        if (((f.Kinds >> kind) & 1u) == 0)
            return -1;
        int index = f.FirstIndex;
        for (int k = 0; k < kind; ++k)
            index += static_cast<int>((f.Kinds >> k) & 1u);
        return index;
    }
    return -1;
}

struct TPerDistExport {
    std::string_view Name;
    // Index of the automation method it calls.
    int Method;
    int Arguments;
};

#define QV_XL64_EXPORT_ROW(code, name, kind, n) TPerDistExport{#name, MethodFor(#code, QuorvaneXL::kind), n},
#define QV_XL64_FAMILY_ROWS(code, n, n1, kinds) QV_XL64_KINDS_##kinds(QV_XL64_EXPORT_ROW, code, n, n1)
inline constexpr TPerDistExport PerDistExportRows[] = {QV_XL64_FAMILIES(QV_XL64_FAMILY_ROWS)};
#undef QV_XL64_FAMILY_ROWS
#undef QV_XL64_EXPORT_ROW

constexpr int PerDistExportCount = static_cast<int>(std::size(PerDistExportRows));
// Export ordinals: the server-backed functions take 16 to 29, the per-distribution ones follow.
constexpr int FirstPerDistOrdinal = 30;

// Every row calls a method that exists and takes as many numbers as the export.
constexpr bool RowsAgreeWithMethods()
{
    for (const TPerDistExport& row : PerDistExportRows) {
        if (row.Method < 1)
            return false;
        if (QuorvaneXL::InputCount(QuorvaneXL::Methods[static_cast<std::size_t>(row.Method)]) != row.Arguments)
            return false;
    }
    return true;
}

static_assert(PerDistExportCount == 517);
static_assert(MethodFor("Beta", QuorvaneXL::kCumHaz) == QuorvaneXL::MethodIndex("BetaCumHaz"));
static_assert(MethodFor("Weibull", QuorvaneXL::kStdev) == QuorvaneXL::MethodIndex("WeibullStdev"));
static_assert(RowsAgreeWithMethods());

}  // namespace QuorvaneXL64
