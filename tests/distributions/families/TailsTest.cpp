#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/TestFamilies.h"
#include "numerics/StatCodes.h"
#include "numerics/NumError.h"

namespace {

std::string Text(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}


// Down to survival probabilities near 1e-300, where 1 - F would have no digit left.
TEST(Tails, SurvivalKeepsItsDigitsInTheUpperTail)
{
    const FixtureTable table = LoadFixture("tails.csv");
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        const double x = row[table.Column("x")];
        SCOPED_TRACE(dist->Name.Data() + std::string(" x=") + std::to_string(x));
        EXPECT_LT(RelativeError(dist->Surv(x), row[table.Column("surv")]), 1e-12);
    }
}

// Quantiles of p from 1e-300 to 1 - 1e-10: below the median the fatigue-life closed form must not
// cancel, and the inverse Gaussian's Newton iteration must stop at its root rather than at the
// width of a bracket.
TEST(Tails, QuantilesKeepTheirDigitsInBothTails)
{
    const FixtureTable table = LoadFixture("tail_quantiles.csv");
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        const double p = row[table.Column("p")];
        SCOPED_TRACE(dist->Name.Data() + std::string(" p=") + std::to_string(p));
        EXPECT_LT(RelativeError(dist->Inv(p), row[table.Column("x")]), 1e-14);
    }
}

// Student's t with many degrees of freedom, F and Pearson 6 next to 0 and far out, with second
// shapes up to 1e13 against first shapes in the thousands, Pearson 5 and log-Pearson 3 (beta < 0):
// every function where one tail is small or a beta argument lies next to 0 or 1.
TEST(Tails, BetaAndGammaRatioFamiliesKeepTheirDigits)
{
    const FixtureTable table = LoadFixture("ratio_tails.csv");
    const std::pair<const char*, double (TDistBase::*)(double) const> functions[] = {
        {"pdf", &TDistBase::Pdf}, {"cdf", &TDistBase::Cdf}, {"surv", &TDistBase::Surv}};
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        const double x = row[table.Column("x")];
        for (const auto& [name, function] : functions) {
            SCOPED_TRACE(dist->Name.Data() + std::string(" ") + name + " x=" + Text(x));
            try {
                EXPECT_LT(RelativeError(((*dist).*function)(x), row[table.Column(name)]), 1e-12);
            }
            catch (TNumError error) {
                ADD_FAILURE() << "failed with " << error;
            }
        }
    }
}

// Down to p = 1e-300: the Pearson 5 and log-Pearson 3 (beta < 0) quantiles rest on the upper
// tail of their gamma variable, which 1 - p no longer holds.
TEST(Tails, BetaAndGammaRatioQuantilesHoldInTheSmallTail)
{
    const FixtureTable table = LoadFixture("ratio_tail_quantiles.csv");
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        const double p = row[table.Column("p")];
        SCOPED_TRACE(dist->Name.Data() + std::string(" p=") + Text(p));
        try {
            EXPECT_LT(RelativeError(dist->Inv(p), row[table.Column("inv")]), 1e-12);
        }
        catch (TNumError error) {
            ADD_FAILURE() << "failed with " << error;
        }
    }
}

// Shapes from 0 (the Gumbel values) through the small shapes where the gamma-function
// combinations cancel, to the limits of each moment.
TEST(Tails, GenExtremeMomentsAreContinuousThroughShapeZero)
{
    constexpr int GenExtremeId = 23;
    const FixtureTable table = LoadFixture("gev_moments.csv");
    const std::pair<int, const char*> stats[] = {
        {scMean, "mean"}, {scVar, "var"}, {scSkew, "skew"}, {scKurt, "exkurt"}, {scMode, "mode"}};
    for (const auto& row : table.rows) {
        const double k = row[table.Column("k")];
        auto dist = FamilyWithParams(GenExtremeId, {k, 2.0, 1.0});
        for (const auto& [code, name] : stats) {
            const double ref = row[table.Column(name)];
            if (std::isnan(ref))
                continue;
            SCOPED_TRACE(std::string(name) + " k=" + std::to_string(k));
            // The excess kurtosis passes through 0 near k = -0.17: it is held to the plain kurtosis.
            if (code == scKurt)
                EXPECT_LE(std::fabs(dist->GetStat(code) - ref), 1e-12 * (std::fabs(ref) + 3.0));
            else
                EXPECT_LT(RelativeError(dist->GetStat(code), ref), 1e-12);
        }
    }
}

// Near the ends of the support, deep in the upper tail and at extreme shapes, where the plain
// closed forms cancel: every function to 1e-12 and every statistic to 1e-10 of the reference.
TEST(Tails, FunctionsAndStatisticsKeepTheirDigitsWhereTheClosedFormsCancel)
{
    constexpr int StatOffset = 100;
    const FixtureTable table = LoadFixture("edge_accuracy.csv");
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        const int what = static_cast<int>(row[table.Column("what")]);
        const double x = row[table.Column("x")];
        double value = 0.0;
        switch (what) {
        case 1: value = dist->Pdf(x); break;
        case 2: value = dist->Cdf(x); break;
        case 3: value = dist->Surv(x); break;
        case 4: value = dist->Inv(x); break;
        case 5: value = dist->Haz(x); break;
        case 6: value = dist->CumHaz(x); break;
        default: value = dist->GetStat(what - StatOffset); break;
        }
        SCOPED_TRACE(dist->Name.Data() + std::string(" what=") + std::to_string(what) + " x=" + std::to_string(x));
        EXPECT_LT(RelativeError(value, row[table.Column("ref")]), what > StatOffset ? 1e-10 : 1e-12);
    }
}

// Poisson, binomial, negative binomial and hypergeometric probabilities and the Nakagami density
// at counts and shapes up to 1e12, where the logarithm of the probability is a difference of terms
// near 1e13 (for the hypergeometric, three logarithms of binomial coefficients of size N).
TEST(Tails, LargeCountDensitiesKeepTheirDigits)
{
    const FixtureTable table = LoadFixture("large_count_densities.csv");
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        const double x = row[table.Column("x")];
        SCOPED_TRACE(dist->Name.Data() + std::string(" x=") + std::to_string(x));
        EXPECT_LT(RelativeError(dist->Pdf(x), row[table.Column("pdf")]), 1e-12);
    }
}

// Just above the Wakeby location, at data scales down to 1e-12: no window around xi may stand
// in for the distribution function there.
TEST(Tails, WakebyNearItsLocation)
{
    const FixtureTable table = LoadFixture("wakeby_near_location.csv");
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        const double x = row[table.Column("x")];
        SCOPED_TRACE(dist->Name.Data() + std::string(" x=") + std::to_string(x));
        EXPECT_LT(RelativeError(dist->Cdf(x), row[table.Column("cdf")]), 1e-12);
        EXPECT_LT(RelativeError(dist->Surv(x), row[table.Column("surv")]), 1e-12);
    }
}

// Student's t beyond |x| = 1e150 sqrt(nu), where x²/nu overflows: the far tail is still there
// on either side.
TEST(Tails, StudentFarTails)
{
    const FixtureTable table = LoadFixture("student_far_tails.csv");
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        const double x = row[table.Column("x")];
        SCOPED_TRACE(dist->Name.Data() + std::string(" x=") + std::to_string(x));
        const double tail = x < 0.0 ? dist->Cdf(x) : dist->Surv(x);
        EXPECT_LT(RelativeError(tail, row[table.Column("tail")]), 1e-12);
    }
}

// Far out in the tails, where a square, an exponential, a power or a product of the plain formula
// leaves the normal doubles, or a probability's logarithm is a difference of terms near 1e7; and at
// scales from 1e-30 to 1e-150, where the standardised kernel lies below the normal doubles before
// its division by the scale, and the log-density where the density is 0 in doubles; next to the
// finite end of the shape-k families, within units in the last place of it; and families carried
// to scales from 1e-300 to 1e300, their quantiles too; and where the standardised variable or a
// factor leaves the doubles at scales from 1e-310 to 1e308 or at subnormal points, with the
// log-densities of discrete probabilities that underflow: each value to 7e-13, a subnormal one to
// within two units of its spacing, and a value that rounds to 0 as 0 rather than a failure.
TEST(Tails, FunctionsFarOutKeepTheirDigits)
{
    constexpr double Relative = 7e-13;
    constexpr double SubnormalUnits = 2.0;
    for (const char* name : {"far_tail_functions.csv", "small_scale_functions.csv", "wide_scale_functions.csv"}) {
        const FixtureTable table = LoadFixture(name);
        for (const auto& row : table.rows) {
            auto dist = FamilyOfRow(table, row);
            const int what = static_cast<int>(row[table.Column("what")]);
            const double x = row[table.Column("x")];
            const double reference = row[table.Column("ref")];
            SCOPED_TRACE(dist->Name.Data() + std::string(" what=") + std::to_string(what) + " x=" + Text(x));
            constexpr int Quantile = 5;
            // Every point lies in the support, which the hosts test before they ask for a value.
            if (what != Quantile) {
                EXPECT_TRUE(dist->InDomain(x));
            }
            double value = 0.0;
            try {
                value = what == 1   ? dist->Pdf(x)
                        : what == 2 ? dist->Cdf(x)
                        : what == 3 ? dist->Surv(x)
                        : what == 4 ? dist->LogPdf(x)
                                    : dist->Inv(x);
            }
            catch (TNumError error) {
                ADD_FAILURE() << "failed with " << error;
                continue;
            }
            EXPECT_LE(std::fabs(value - reference), Relative * std::fabs(reference) + SubnormalUnits * DBL_TRUE_MIN);
        }
    }
}

// Every family, at a point of its support where the density lies below the smallest normal double:
// the density is that subnormal number, never a failure. The central point of each row's
// parameters shows that they mean what the family means.
TEST(Tails, DensitiesBelowTheNormalRangeAreNumbers)
{
    // A density computed through its logarithm near -720 keeps about 13 digits of it; a subnormal
    // result of that size holds 11.
    constexpr double FarTailRelative = 1e-9;
    constexpr double CentralRelative = 1e-12;
    const FixtureTable table = LoadFixture("far_tail_densities.csv");
    std::vector<int> families;
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        const double x = row[table.Column("x")];
        const double reference = row[table.Column("pdf")];
        SCOPED_TRACE(dist->Name.Data() + std::string(" x=") + Text(x));
        families.push_back(dist->Id);
        double pdf = 0.0;
        ASSERT_NO_THROW(pdf = dist->Pdf(x));
        if (row[table.Column("tail")] != 0.0) {
            EXPECT_LT(reference, DBL_MIN);
            EXPECT_LE(std::fabs(pdf - reference), FarTailRelative * reference + DBL_TRUE_MIN);
        } else {
            EXPECT_LT(RelativeError(pdf, reference), CentralRelative);
        }
    }
    std::sort(families.begin(), families.end());
    EXPECT_EQ(std::unique(families.begin(), families.end()) - families.begin(), DistCount);
}

// Far below the centre (pi z/2 under -708.4, where e^(pi z/2) leaves the normal range) the
// hypersecant's survival is 1: the hazard is the density there and the cumulative hazard the
// distribution function.
TEST(Tails, HypersecantHazardsWhereTheSurvivalIsOne)
{
    auto dist = CreateDistByCode("Hypersecant");
    std::vector<double> params = {2.5, 3.0};
    ASSERT_TRUE(dist->SetParams(params.data()));
    for (const double x : {-1144.0, -1200.0, -1e300}) {
        SCOPED_TRACE(Text(x));
        try {
            EXPECT_EQ(dist->Haz(x), dist->Pdf(x));
            EXPECT_EQ(dist->CumHaz(x), dist->Cdf(x));
        } catch (TNumError error) {
            ADD_FAILURE() << "failed with " << error;
        }
    }
}

}  // namespace
