#include "numerics/families/MomentStats.h"

#include "tests/numerics/families/KernelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double Tolerance = 1e-12;

// Large slopes make the ratios E[Y^n] / E[Y]^n large while the factor stays within the reach of
// its series; mean, variance, skewness and kurtosis must hold there as well as near degeneracy.
TEST(MomentStats, SingleFactorStatisticsMatchTheReference)
{
    const FixtureTable table = LoadFixture("momentstats_factors.csv");
    double worst = 0.0;
    for (const auto& cells : table.rows) {
        const FixtureRow r(table, cells);
        const GammaFactor factor{r("x0"), r("slope"), 1, r("partner")};
        const double value = StatFromGammaFactors(static_cast<int>(r("code")), {factor}, 1.0, 0.0);
        const double error = RelativeError(value, r("value"));
        worst = std::max(worst, error);
        EXPECT_LE(error, Tolerance) << "x0 " << r("x0") << " slope " << r("slope") << " partner " << r("partner")
                                    << " code " << r("code") << ": " << value;
    }
    std::printf("  StatFromGammaFactors worst relative error %.2e over %zu values\n", worst, table.rows.size());
}

}  // namespace
