/*
 * Tests the power-law family kernels: quantile and statistic kernels against reference tables,
 * their values or failure codes at the ends of the probability range and at the edges of each
 * statistic's definition, and the parameter checks. The reference tests pair each kernel with the
 * family number of its rows and go through ExpectKernelMatches. That helper skips other families'
 * rows and reference cells written as NaN, and the kernels read their parameters from the columns
 * a1 to a4.
 */
#include "numerics/families/PowerLaw.h"

#include "tests/numerics/families/KernelChecks.h"
#include "numerics/NumError.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double PowerLawTolerance = 1e-12;
// Family numbers as they appear in the fixtures' 'family' column; a kernel listed with the wrong
// number is checked against another family's rows.
constexpr int Rayleigh = 11, Pareto = 20, PowerFunc = 28, LogLogistic = 29, Frechet = 32, Burr = 43, Dagum = 44,
              Kumaraswamy = 48, Pareto2 = 53, Reciprocal = 56;

TEST(PowerLawKernels, QuantilesMatchTheReference)
{
    const FixtureTable table = LoadFixture("powerlaw_quantiles.csv");
    // Every quantile kernel takes the probability p first and then its parameters in column order
    // a1, a2 and so on, so a kernel with fewer parameters ignores the later columns.
    const std::vector<KernelColumn> kernels = {
        {"InvPareto", Pareto, "x", [](const FixtureRow& r) { return InvPareto(r("p"), r("a1"), r("a2")); }},
        {"InvPareto2", Pareto2, "x", [](const FixtureRow& r) { return InvPareto2(r("p"), r("a1"), r("a2")); }},
        {"InvPowerFunc", PowerFunc, "x",
         [](const FixtureRow& r) { return InvPowerFunc(r("p"), r("a1"), r("a2"), r("a3")); }},
        {"InvKumaraswamy", Kumaraswamy, "x",
         [](const FixtureRow& r) { return InvKumaraswamy(r("p"), r("a1"), r("a2"), r("a3"), r("a4")); }},
        {"InvReciprocal", Reciprocal, "x", [](const FixtureRow& r) { return InvReciprocal(r("p"), r("a1"), r("a2")); }},
        {"InvDagum", Dagum, "x", [](const FixtureRow& r) { return InvDagum(r("p"), r("a1"), r("a2"), r("a3"), r("a4")); }},
        {"InvBurr", Burr, "x", [](const FixtureRow& r) { return InvBurr(r("p"), r("a1"), r("a2"), r("a3"), r("a4")); }},
        {"InvLogLogistic", LogLogistic, "x",
         [](const FixtureRow& r) { return InvLogLogistic(r("p"), r("a1"), r("a2"), r("a3")); }},
        {"InvFrechet", Frechet, "x", [](const FixtureRow& r) { return InvFrechet(r("p"), r("a1"), r("a2"), r("a3")); }},
        {"InvRayleigh", Rayleigh, "x", [](const FixtureRow& r) { return InvRayleigh(r("p"), r("a1"), r("a2")); }},
    };
    for (const auto& k : kernels)
        ExpectKernelMatches(table, k, PowerLawTolerance);
}

TEST(PowerLawKernels, StatisticsMatchTheReference)
{
    const FixtureTable table = LoadFixture("powerlaw_stats.csv");
    using StatKernel = double (*)(int, double, double, double, double);
    // Adapts a statistic kernel, taking the statistic code and four parameters, into a RowKernel;
    // the code column is stored as a double and cast to int.
    const auto stat = [](StatKernel kernel) {
        return [kernel](const FixtureRow& r) {
            return kernel(static_cast<int>(r("code")), r("a1"), r("a2"), r("a3"), r("a4"));
        };
    };
    // The three statistic kernels share one table, and each picks its rows by family number.
    const std::vector<KernelColumn> kernels = {
        {"CalcStatBurr", Burr, "value", stat(CalcStatBurr)},
        {"CalcStatDagum", Dagum, "value", stat(CalcStatDagum)},
        {"CalcStatKumaraswamy", Kumaraswamy, "value", stat(CalcStatKumaraswamy)},
    };
    for (const auto& k : kernels)
        ExpectKernelMatches(table, k, PowerLawTolerance);
}

TEST(PowerLawKernels, Ends)
{
    // Pareto's p = 1 throws nePlusInf, while the other unbounded ends below throw neError. A
    // finite end returns the bound itself: the lower end 3 of InvPareto(0, 2, 3), the interval
    // [-1, 2] of InvPowerFunc, [1, 4] of InvKumaraswamy, 8 for InvReciprocal and the location 5
    // for InvLogLogistic; InvPareto2 at 0 gives 0.
    ExpectSpecialCases({
        Throws("InvPareto at 1", [] { return InvPareto(1, 2, 1); }, nePlusInf),
        Gives("InvPareto at 0", [] { return InvPareto(0, 2, 3); }, 3),
        Throws("InvPareto2 at 1", [] { return InvPareto2(1, 2, 1); }, nePlusInf),
        Gives("InvPareto2 at 0", [] { return InvPareto2(0, 2, 3); }, 0),
        Gives("InvPowerFunc at 0", [] { return InvPowerFunc(0, 0.5, -1, 2); }, -1),
        Gives("InvPowerFunc at 1", [] { return InvPowerFunc(1, 0.5, -1, 2); }, 2),
        Gives("InvKumaraswamy at 0", [] { return InvKumaraswamy(0, 2, 3, 1, 4); }, 1),
        Gives("InvKumaraswamy at 1", [] { return InvKumaraswamy(1, 2, 3, 1, 4); }, 4),
        Gives("InvReciprocal at 1", [] { return InvReciprocal(1, 2, 8); }, 8),
        Throws("InvRayleigh at 1", [] { return InvRayleigh(1, 1, 0); }, neError),
        Throws("InvBurr at 1", [] { return InvBurr(1, 2, 3, 1, 0); }, neError),
        Throws("InvDagum at 0", [] { return InvDagum(0, 2, 3, 1, 0); }, neError),
        Throws("InvDagum at 1", [] { return InvDagum(1, 2, 3, 1, 0); }, neError),
        Throws("InvFrechet at 0", [] { return InvFrechet(0, 2, 1, 0); }, neError),
        Throws("InvFrechet at 1", [] { return InvFrechet(1, 2, 1, 0); }, neError),
        Throws("InvLogLogistic at 1", [] { return InvLogLogistic(1, 2, 1, 0); }, neError),
        Gives("InvLogLogistic at 0", [] { return InvLogLogistic(0, 2, 1, 5); }, 5),
    });
}

// The undefined moments sit exactly on the boundary: for Burr, the product of the first two
// arguments equals the order (0.5 times 2 is 1 for the mean, 1 times 2 is 2 for the variance); for
// Dagum, the second argument does (4 for code 9, 1 for code 3). Dagum's mean with alpha 1.001,
// just past its boundary, overflows to nePlusInf at scale 1e306. The modes of 7 are the location,
// the last argument, and codes 1 and 2 give neNotAvailable.
TEST(PowerLawKernels, StatisticCodes)
{
    // Kumaraswamy's mode is undefined when both shapes are below 1 or both equal 1. With the first
    // shape at most 1 and the second at least 1 it is the lower end a = 3, and with the first at
    // least 1 and the second at most 1 it is the upper end b = 5.
    ExpectSpecialCases({
        Throws("Burr variance with alpha k = 2", [] { return CalcStatBurr(6, 1, 2, 1, 0); }, neUndefined),
        Throws("Burr mean with alpha k = 1", [] { return CalcStatBurr(3, 0.5, 2, 1, 0); }, neUndefined),
        Gives("Burr mode with alpha 1", [] { return CalcStatBurr(13, 2, 1, 1, 7); }, 7),
        Throws("Burr minimum", [] { return CalcStatBurr(1, 2, 3, 1, 0); }, neNotAvailable),
        Throws("Dagum kurtosis with alpha 4", [] { return CalcStatDagum(9, 3, 4, 1, 0); }, neUndefined),
        Throws("Dagum mean with alpha 1", [] { return CalcStatDagum(3, 3, 1, 1, 0); }, neUndefined),
        Gives("Dagum mode with alpha k = 1", [] { return CalcStatDagum(13, 0.5, 2, 1, 7); }, 7),
        Throws("Dagum maximum", [] { return CalcStatDagum(2, 2, 3, 1, 0); }, neNotAvailable),
        Throws("Dagum mean overflows", [] { return CalcStatDagum(3, 1, 1.001, 1e306, 0); }, nePlusInf),
        Throws("Kumaraswamy mode of shapes below 1", [] { return CalcStatKumaraswamy(13, 0.5, 0.5, 0, 1); }, neUndefined),
        Throws("Kumaraswamy mode of shapes 1", [] { return CalcStatKumaraswamy(13, 1, 1, 0, 1); }, neUndefined),
        Gives("Kumaraswamy mode at a, shapes 0.5 and 1", [] { return CalcStatKumaraswamy(13, 0.5, 1, 3, 5); }, 3),
        Gives("Kumaraswamy mode at a, first shape 1", [] { return CalcStatKumaraswamy(13, 1, 2, 3, 5); }, 3),
        Gives("Kumaraswamy mode at a, first shape below 1", [] { return CalcStatKumaraswamy(13, 0.5, 2, 3, 5); }, 3),
        Gives("Kumaraswamy mode at b, second shape below 1", [] { return CalcStatKumaraswamy(13, 1, 0.5, 3, 5); }, 5),
        Gives("Kumaraswamy mode at b, second shape 1", [] { return CalcStatKumaraswamy(13, 2, 1, 3, 5); }, 5),
        Throws("Kumaraswamy minimum", [] { return CalcStatKumaraswamy(1, 2, 2, 0, 1); }, neNotAvailable),
    });
}

TEST(PowerLawKernels, ParameterChecks)
{
    // Each check runs once when the table is built; the loop only compares the stored result with
    // the expected one.
    struct Check {
        const char* name;
        bool valid;
        bool expected;
    };
    // Rejected: a zero or negative shape, scale or k, NaN or infinite values, and an interval
    // whose ends are equal or reversed; Reciprocal also needs its lower end above 0.
    const std::vector<Check> checks = {
        {"Pareto", CheckParamsPareto(5, 1), true},
        {"Pareto shape 0", CheckParamsPareto(0, 1), false},
        {"Pareto scale NaN", CheckParamsPareto(5, NaN), false},
        {"Pareto2", CheckParamsPareto2(2, 1), true},
        {"Pareto2 scale infinite", CheckParamsPareto2(2, Inf), false},
        {"PowerFunc", CheckParamsPowerFunc(1.5, 0, 1), true},
        {"PowerFunc empty interval", CheckParamsPowerFunc(1.5, 1, 1), false},
        {"PowerFunc shape NaN", CheckParamsPowerFunc(NaN, 0, 1), false},
        {"PowerFunc end infinite", CheckParamsPowerFunc(1.5, 0, Inf), false},
        {"Kumaraswamy", CheckParamsKumaraswamy(2, 2, 0, 1), true},
        {"Kumaraswamy second shape 0", CheckParamsKumaraswamy(2, 0, 0, 1), false},
        {"Kumaraswamy reversed interval", CheckParamsKumaraswamy(2, 2, 1, 0), false},
        {"Kumaraswamy end NaN", CheckParamsKumaraswamy(2, 2, NaN, 1), false},
        {"Reciprocal", CheckParamsReciprocal(1, 5), true},
        {"Reciprocal lower end 0", CheckParamsReciprocal(0, 5), false},
        {"Reciprocal empty interval", CheckParamsReciprocal(5, 5), false},
        {"Reciprocal upper end infinite", CheckParamsReciprocal(1, Inf), false},
        {"Dagum", CheckParamsDagum(3, 2, 1), true},
        {"Dagum k 0", CheckParamsDagum(0, 2, 1), false},
        {"Dagum scale NaN", CheckParamsDagum(3, 2, NaN), false},
        {"Burr", CheckParamsBurr(3, 2, 1), true},
        {"Burr shape negative", CheckParamsBurr(3, -2, 1), false},
        {"Burr k infinite", CheckParamsBurr(Inf, 2, 1), false},
        {"LogLogistic", CheckParamsLogLogistic(3, 1), true},
        {"LogLogistic shape NaN", CheckParamsLogLogistic(NaN, 1), false},
        {"Frechet", CheckParamsFrechet(2, 1), true},
        {"Frechet scale 0", CheckParamsFrechet(2, 0), false},
        {"Rayleigh", CheckParamsRayleigh(1), true},
        {"Rayleigh scale NaN", CheckParamsRayleigh(NaN), false},
    };
    for (const auto& c : checks)
        EXPECT_EQ(c.valid, c.expected) << c.name;
}

}  // namespace
