// The 517 per-distribution worksheet functions of the 64-bit add-in: the family table's rows
// expanded into the exports and into the table of their order, which is the automation
// interface's.
#pragma once

#include <array>
#include <string_view>

#include "distributions/FamilyFacts.h"
#include "hosted/MethodTable.h"

// F(family code, export name, method kind, parameter count, 1 where x or p comes first) for each
// kind a family of a worksheet set (QV_FAMILY_FACTS) exports, in export order. The worksheet
// suffix CHaz calls the method of kind CumHaz.
#define QV_XL64_KINDS_Full(F, c, n)                                                                       \
    F(c, c##Pdf, kPdf, n, 1) F(c, c##Cdf, kCdf, n, 1) F(c, c##Surv, kSurv, n, 1) F(c, c##Haz, kHaz, n, 1)  \
    F(c, c##CHaz, kCumHaz, n, 1) F(c, c##Inv, kInv, n, 1) F(c, c##Rand, kRand, n, 0)                      \
    F(c, c##Mean, kMean, n, 0) F(c, c##Var, kVar, n, 0) F(c, c##Stdev, kStdev, n, 0)
#define QV_XL64_KINDS_FewStats(F, c, n)                                                                   \
    F(c, c##Pdf, kPdf, n, 1) F(c, c##Cdf, kCdf, n, 1) F(c, c##Surv, kSurv, n, 1) F(c, c##Haz, kHaz, n, 1)  \
    F(c, c##CHaz, kCumHaz, n, 1) F(c, c##Inv, kInv, n, 1) F(c, c##Rand, kRand, n, 0)
#define QV_XL64_KINDS_NoStats(F, c, n) QV_XL64_KINDS_FewStats(F, c, n)
#define QV_XL64_KINDS_Discrete(F, c, n)                                                                   \
    F(c, c##Pdf, kPdf, n, 1) F(c, c##Cdf, kCdf, n, 1) F(c, c##Mean, kMean, n, 0) F(c, c##Var, kVar, n, 0)  \
    F(c, c##Stdev, kStdev, n, 0) F(c, c##Rand, kRand, n, 0)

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

#define QV_XL64_EXPORT_ROW(code, name, kind, n, point) \
    TPerDistExport{#name, MethodFor(#code, QuorvaneXL::kind), (n) + (point)},
#define QV_XL64_FAMILY_ROWS(id, code, n, sheet, ...) QV_XL64_KINDS_##sheet(QV_XL64_EXPORT_ROW, code, n)
inline constexpr TPerDistExport CatalogueOrderRows[] = {QV_FAMILY_FACTS(QV_XL64_FAMILY_ROWS)};
#undef QV_XL64_FAMILY_ROWS
#undef QV_XL64_EXPORT_ROW

// The rows with the families in the automation interface's order, each family's rows kept in
// export order.
constexpr std::array<TPerDistExport, std::size(CatalogueOrderRows)> InMethodOrder()
{
    std::array<TPerDistExport, std::size(CatalogueOrderRows)> rows{};
    auto family = [](const TPerDistExport& row) {
        return row.Method < 1 ? -1 : QuorvaneXL::Methods[static_cast<std::size_t>(row.Method)].Family;
    };
    std::size_t count = 0;
    for (const TPerDistExport& row : CatalogueOrderRows) {
        std::size_t at = count++;
        for (; at > 0 && family(rows[at - 1]) > family(row); --at)
            rows[at] = rows[at - 1];
        rows[at] = row;
    }
    return rows;
}

inline constexpr std::array<TPerDistExport, std::size(CatalogueOrderRows)> PerDistExportRows = InMethodOrder();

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
