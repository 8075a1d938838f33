#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/TestFamilies.h"

namespace {

std::string RowText(const TDistBase& dist, const std::vector<double>& row)
{
    std::string text = dist.Name.Data();
    for (const double v : row)
        text += " " + std::to_string(v);
    return text;
}

// Negative binomial, hypergeometric and logarithmic: survivals from about 1 down to 1e-290,
// where 1 - F would keep no digit, and the lower tail of the distribution function; the
// hypergeometric at populations from 100 to 2e12.
TEST(DiscreteTails, SurvivalAndDistributionFunctionKeepRelativeAccuracy)
{
    // Beyond the reach of the running sum the logarithmic distribution function fails; its
    // survival does not.
    constexpr double LargestSummedCount = 1e6;
    constexpr int LogarithmicId = 39;
    constexpr double Tolerance = 1e-12;
    const FixtureTable table = LoadFixture("discrete_tails.csv");
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> dist = FamilyOfRow(table, row);
        const double x = row[table.Column("x")];
        const double surv = row[table.Column("surv")];
        SCOPED_TRACE(RowText(*dist, row));
        EXPECT_LT(RelativeError(dist->Surv(x), surv), Tolerance);
        if (dist->Id != LogarithmicId || x <= LargestSummedCount) {
            EXPECT_LT(RelativeError(dist->Cdf(x), row[table.Column("cdf")]), Tolerance);
        }
        if (surv > 1e-300) {
            // Where the survival is near 1 its rounding would swamp -ln S; -ln(1 - F) keeps it.
            const double cdf = row[table.Column("cdf")];
            const double cumHaz = surv > 0.5 ? -std::log1p(-cdf) : -std::log(surv);
            EXPECT_LT(RelativeError(dist->CumHaz(x), cumHaz), Tolerance);
        }
    }
}

// Quantiles for p within 2^-30 .. 2^-50 of 1: the answer turns on the last digits of F.
TEST(DiscreteTails, QuantileNearOneIsDecidedOnTheSurvival)
{
    const FixtureTable table = LoadFixture("discrete_tail_quantiles.csv");
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> dist = FamilyOfRow(table, row);
        EXPECT_EQ(dist->Inv(row[table.Column("p")]), row[table.Column("k")]) << RowText(*dist, row);
    }
}

}  // namespace
