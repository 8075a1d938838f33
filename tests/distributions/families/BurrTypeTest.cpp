// Log-logistic, Frechet, Burr and Dagum families through the distribution interface.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "tests/distributions/TestFamilies.h"
#include "distributions/families/DistBurr.h"
#include "distributions/families/DistDagum.h"
#include "distributions/families/DistLogLogistic.h"
#include "tests/distributions/families/FamilyIds.h"

namespace {

// A family by catalogue id with the parameters of a fixture row (columns p1.. in class order).
std::unique_ptr<TDistBase> WithParams(const FixtureTable& table, const std::vector<double>& row)
{
    auto dist = CreateDistById(static_cast<int>(row[table.Column("id")]));
    EXPECT_NE(dist, nullptr);
    std::vector<double> params;
    for (int i = 0; i < dist->ParamCount; ++i)
        params.push_back(row[table.Column("p" + std::to_string(i + 1))]);
    EXPECT_TRUE(dist->SetParams(params.data()));
    return dist;
}

TData FamilySample(int id, double prepend = std::nan(""))
{
    const FixtureTable table = LoadFixture("burr_type_sample.csv");
    std::vector<double> values;
    if (!std::isnan(prepend))
        values.push_back(prepend);
    for (const std::vector<double>& row : table.rows)
        if (row[0] == id)
            values.push_back(row[1]);
    return PreparedSample(values);
}

double Nll(TDistBase& dist, const TData& sample)
{
    return dist.NegLogLik(sample);
}

// The fixture's values (column x) in other units: each times scale.
TData ScaledSample(const FixtureTable& table, double scale)
{
    std::vector<double> values;
    for (const std::vector<double>& row : table.rows)
        values.push_back(scale * row[table.Column("x")]);
    return PreparedSample(values);
}

// Fits family `id` (its location held at 0 where locationFixed) to the fixture's values in their
// own units, times 1e-6 and times 2^20; each fit's log-likelihood, mapped back, reaches the
// supremum to within `below` and not past it, and `check` looks at the fitted distribution.
template <class TCheck>
void ExpectSupremumInEveryUnit(const FixtureTable& table, double supremum, int id, bool locationFixed, double below,
                               const TCheck& check)
{
    for (const double scale : {1.0, 1e-6, 0x1p20}) {
        TData sample = ScaledSample(table, scale);
        auto dist = CreateDistById(id);
        dist->SetParamFixed(dist->ParamCount - 1, locationFixed);
        dist->Fit(sample);
        SCOPED_TRACE("scaled by " + std::to_string(scale));
        ASSERT_TRUE(dist->FitOk);
        const double expected = supremum - static_cast<double>(sample.Values.size()) * std::log(scale);
        const double logLik = -Nll(*dist, sample);
        EXPECT_LE(logLik, expected + 1e-12 * std::fabs(expected));
        EXPECT_GT(logLik, expected - below);
        check(*dist, sample);
    }
}

TEST(BurrTypeFamilies, DensityDistributionSurvivalAndQuantile)
{
    const FixtureTable table = LoadFixture("burr_type_functions.csv");
    for (const std::vector<double>& row : table.rows) {
        auto dist = WithParams(table, row);
        const double x = row[table.Column("x")];
        SCOPED_TRACE(std::string(dist->Name.Data()) + std::string(" at ") + std::to_string(x));
        EXPECT_LT(RelativeError(dist->Pdf(x), row[table.Column("pdf")]), 5e-13);
        EXPECT_LT(RelativeError(dist->Cdf(x), row[table.Column("cdf")]), 5e-13);
        const double surv = row[table.Column("surv")];
        EXPECT_NEAR(dist->Surv(x), surv, 1e-13 * surv + 3e-16);
    }
    const FixtureTable quantiles = LoadFixture("burr_type_quantiles.csv");
    for (const std::vector<double>& row : quantiles.rows) {
        auto dist = WithParams(quantiles, row);
        const double p = row[quantiles.Column("prob")];
        SCOPED_TRACE(std::string(dist->Name.Data()) + std::string(" at p = ") + std::to_string(p));
        EXPECT_LT(RelativeError(dist->Inv(p), row[quantiles.Column("inv")]), 1e-13);
    }
}

TEST(BurrTypeFamilies, StatisticsAndTheirExistence)
{
    const FixtureTable table = LoadFixture("burr_type_stats.csv");
    const std::pair<int, const char*> codes[] = {
        {scMean, "mean"}, {scVar, "var"}, {scSkew, "skew"}, {scKurt, "kurt"}, {scMode, "mode"}};
    for (const std::vector<double>& row : table.rows) {
        auto dist = WithParams(table, row);
        for (const auto& [code, column] : codes) {
            SCOPED_TRACE(std::string(dist->Name.Data()) + std::string(" ") + column + " of row with p1 = " +
                         std::to_string(row[1]));
            const double ref = row[table.Column(column)];
            if (std::isnan(ref)) {
                EXPECT_THROW(dist->GetStat(code), int);
            } else {
                EXPECT_LT(RelativeError(dist->GetStat(code), ref), 1e-11);
            }
        }
    }
    auto logLogistic = CreateDistById(LogLogisticId);
    const double ll[] = {1.0, 2.0, 3.0};
    logLogistic->SetParams(ll);
    EXPECT_EQ(logLogistic->GetStat(scMin), 3.0);
    try {
        logLogistic->GetStat(scMean);
        ADD_FAILURE() << "the mean of alpha = 1 exists";
    } catch (int code) {
        EXPECT_EQ(code, neUndefined);
    }
}

TEST(BurrTypeFamilies, DensityAndHazardAtTheLocation)
{
    struct Case {
        int id;
        std::vector<double> params;
        double atLocation;  // nan: plus infinity
    };
    const Case cases[] = {
        {LogLogisticId, {1.0, 2.0, 3.0}, 0.5},
        {LogLogisticId, {3.0, 2.0, 3.0}, 0.0},
        {LogLogisticId, {0.5, 2.0, 3.0}, std::nan("")},
        {DagumId, {0.5, 2.0, 4.0, 3.0}, 0.25},
        {DagumId, {0.4, 2.0, 4.0, 3.0}, std::nan("")},
        {DagumId, {1.0, 2.0, 4.0, 3.0}, 0.0},
        {BurrId, {3.0, 1.0, 2.0, 3.0}, 1.5},
        {BurrId, {3.0, 0.9, 2.0, 3.0}, std::nan("")},
        {BurrId, {3.0, 1.1, 2.0, 3.0}, 0.0},
        {FrechetId, {0.5, 2.0, 3.0}, 0.0},
    };
    for (const Case& c : cases) {
        auto dist = CreateDistById(c.id);
        ASSERT_TRUE(dist->SetParams(c.params.data()));
        SCOPED_TRACE(std::string(dist->Name.Data()) + std::string(" shape ") + std::to_string(c.params[0]));
        EXPECT_EQ(dist->Cdf(3.0), 0.0);
        EXPECT_THROW(dist->Cdf(2.999), int);
        if (std::isnan(c.atLocation)) {
            EXPECT_THROW(dist->Pdf(3.0), int);
            EXPECT_THROW(dist->CalcHaz(3.0, 0.0, 1.0), int);
        } else {
            EXPECT_EQ(dist->Pdf(3.0), c.atLocation);
            EXPECT_EQ(dist->Haz(3.0), c.atLocation);
        }
    }
    auto logLogistic = CreateDistById(LogLogisticId);
    const double unitShape[] = {1.0, 2.0, 3.0};
    logLogistic->SetParams(unitShape);
    EXPECT_EQ(logLogistic->GetStat(scMode), 3.0);
}

TEST(BurrTypeFamilies, GraphRanges)
{
    struct Case {
        int id;
        std::vector<double> params;
        double lo;
        double hi;
    };
    // Burr with k = 3: the alpha = 1 upper end is 2 + 2·10/3; the alpha = 4 one is the mode plus
    // five standard deviations of Burr(3, 4, 2, 2).
    const double burrSd = 2.0 * std::sqrt(std::tgamma(1.5) * std::tgamma(2.5) / 2.0 -
                                          std::pow(std::tgamma(1.25) * std::tgamma(2.75) / 2.0, 2.0));
    const double burrMode = 2.0 + 2.0 * std::pow(3.0 / 13.0, 0.25);
    const double scaleEnd = 2.0 + 20.0 / 3.0;
    const double modeEnd = burrMode + 5.0 * burrSd;
    const Case cases[] = {
        {LogLogisticId, {3.0, 1.0, 0.0}, 0.0, 11.0 / 3.0},
        {LogLogisticId, {1.5, 2.0, 1.0}, 1.0, 1.0 + 2.0 * (1.0 + 32.0 / 1.5 - 12.0)},
        {LogLogisticId, {8.0, 2.0, 1.0}, 1.0, 5.0},
        {FrechetId, {0.7, 2.0, 1.0}, 1.0, 19.0},
        {FrechetId, {4.0, 2.0, 1.0}, 1.0 + 2.0 * 0.2, 1.0 + 2.0 * 3.0},
        {DagumId, {8.0, 2.0, 0.5, 1.0}, 1.0, 1.0 + 3.0 * std::sqrt(8.0)},
        {BurrId, {3.0, 0.5, 2.0, 1.0}, 1.0, 1.0 + 2.0 * 10.0 / 3.0},
        {BurrId, {3.0, 2.5, 2.0, 2.0}, 2.0, 0.5 * (scaleEnd + modeEnd)},
        {BurrId, {3.0, 4.0, 2.0, 2.0}, std::fmax(2.0, burrMode - 5.0 * burrSd), modeEnd},
        {BurrId, {0.3, 5.0, 2.0, 0.0}, 0.0, 2.0 * std::pow(4.0 / 2.5, 0.2) + 40.0 * 2.0 / 5.0},
    };
    for (const Case& c : cases) {
        auto dist = CreateDistById(c.id);
        ASSERT_TRUE(dist->SetParams(c.params.data()));
        SCOPED_TRACE(std::string(dist->Name.Data()) + std::string(" shape ") + std::to_string(c.params[1]));
        double lo = 0.0;
        double hi = 0.0;
        dist->GetGraphRange(lo, hi);
        EXPECT_NEAR(lo, c.lo, 1e-12 * std::fabs(c.lo) + 1e-14);
        EXPECT_NEAR(hi, c.hi, 1e-12 * std::fabs(c.hi));
    }

    // Dagum with alpha > 3 spans standard deviations around the mode, by the probability below it.
    TDistDagum dagum;
    const double params[] = {1.0, 4.0, 1.0, 0.0};
    dagum.SetParams(params);
    const double mode = dagum.GetStat(scMode);
    const double sd = dagum.GetStat(scStdev);
    const double fm = dagum.Cdf(mode);
    ASSERT_GT(fm, 0.3);
    ASSERT_LE(fm, 0.4);
    const double f = (fm - 0.3) / 0.1;
    double lo = 0.0;
    double hi = 0.0;
    dagum.GetGraphRange(lo, hi);
    EXPECT_NEAR(lo, std::fmax(0.0, mode - (2.5 + f) * sd), 1e-12);
    EXPECT_NEAR(hi, mode + (6.0 - 0.5 * f) * sd, 1e-12);
}

TEST(BurrTypeFamilies, FitsWithTheLocationFixedAndFree)
{
    const FixtureTable table = LoadFixture("burr_type_fits.csv");
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const int kind = static_cast<int>(row[table.Column("free")]);
        auto dist = CreateDistById(id);
        TData sample = FamilySample(id, kind == 2 ? 0.0 : std::nan(""));
        const bool free = kind == 1;
        const int location = dist->ParamCount - 1;
        dist->SetParamFixed(location, !free);
        dist->Fit(sample);
        SCOPED_TRACE(std::string(dist->Name.Data()) + std::string(free ? " free" : " fixed") + " kind " + std::to_string(kind));
        ASSERT_TRUE(dist->FitOk);
        if (!free) {
            EXPECT_EQ(dist->Lower, 0.0);
        }
        const bool regression = !free && (id == LogLogisticId || id == FrechetId);
        if (regression) {
            for (int i = 0; i < 2; ++i)
                EXPECT_LT(RelativeError(*dist->Params[i].Value, row[table.Column("p" + std::to_string(i + 1))]),
                          1e-11);
            continue;
        }
        const double refNll = row[table.Column("nll")];
        if (id == DagumId && free) {
            // The sample's likelihood grows without bound as the location nears its minimum;
            // the search must stay below it and beat the fixed location.
            EXPECT_LT(dist->Lower, sample.Min());
            EXPECT_LT(Nll(*dist, sample), 106.27);
            continue;
        }
        // The minimiser stops within its accuracy of the best likelihood.
        EXPECT_LT(Nll(*dist, sample), refNll + 1e-3 * std::fabs(refNll));
        EXPECT_GT(Nll(*dist, sample), refNll - 1e-9 * std::fabs(refNll));
        // The Dagum sample fixes its large k only loosely.
        for (int i = id == DagumId ? 1 : 0; i < dist->ParamCount; ++i)
            EXPECT_LT(RelativeError(*dist->Params[i].Value, row[table.Column("p" + std::to_string(i + 1))]), 0.1)
                << "parameter " << i;
    }
}

// The free-location search can run off far below the sample, along the ridge on which alpha and
// the scale grow; the inner maximum beside the minimum is then found from the Weibull limit's
// location, in whatever units the values come. On a right-skewed series of two hundred values
// rounded like real data, the search from k = alpha = beta = 1 had ended in the inner basin in the
// data's units and in a second basin (k 0.13, alpha 123, the location two ranges below), 2.12
// units higher, in others. The copies x -> a x + b are those on which the maximum was missed.
TEST(BurrTypeFamilies, FreeLocationFitReachesTheMaximumInAnyUnits)
{
    struct TUnitsCase {
        const char* Sample;
        const char* Fit;
        std::vector<std::pair<double, double>> Moves;
    };
    const TUnitsCase cases[] = {
        {"burr_units_sample.csv",
         "burr_units_fit.csv",
         {{1.0, 0.0}, {0x1p2, 0.0}, {0x1p4, 0.0}, {0x1p12, 0.0}, {0x1p16, 0.0}}},
        {"burr_skewed_sample.csv",
         "burr_skewed_fit.csv",
         {{1.0, 0.0}, {1e-6, 0.0}, {3e8, 0.0}, {0x1p-30, 0.0}, {1.0, -3e7}}},
    };
    for (const TUnitsCase& c : cases) {
        const FixtureTable best = LoadFixture(c.Fit);
        const double bestLogLik = best.rows[0][best.Column("loglik")];
        const FixtureTable table = LoadFixture(c.Sample);
        for (const auto& [a, b] : c.Moves) {
            std::vector<double> values;
            for (const std::vector<double>& row : table.rows)
                values.push_back(a * row[0] + b);
            TData sample = PreparedSample(values);
            auto burr = CreateDistById(BurrId);
            burr->SetParamFixed(3, false);
            burr->Fit(sample);
            SCOPED_TRACE(std::string(c.Sample) + " a " + std::to_string(a) + " b " + std::to_string(b));
            ASSERT_TRUE(burr->FitOk);
            const double expected = bestLogLik - static_cast<double>(values.size()) * std::log(a);
            EXPECT_NEAR(-Nll(*burr, sample), expected, 1e-9 * std::fabs(expected));
        }
    }
}

// On right-skewed series of a few hundred values (lognormal of sigma 1.17, 1.08 and 1.38, and long
// tails from 0.004 to 59 and to 96 like crime-rate series) the maximum lies towards k -> 0 with
// alpha in the tens or hundreds, a location just below the sample; the search from
// k = alpha = beta = 1 had reached it in some units and stopped 0.8 to 5.3 units short in others;
// on two more long tails the fits times 1e-3 ended on the minimum's spike, 0.25 and 0.39 units below
// it. Each series, in its own units, times 1e3 and times 1e-3, reaches scipy's maximum (from the
// fourth on the interior one, off the minimum's spike), the figures mapped back the same.
TEST(BurrTypeFamilies, FreeLocationFitOfLongRightTailsReachesTheMaximumInEveryUnit)
{
    const FixtureTable best = LoadFixture("long_tails_burr.csv");
    for (const std::vector<double>& fit : best.rows) {
        const double series = fit[best.Column("series")];
        const double maximum = fit[best.Column("loglik")];
        for (const double scale : {1.0, 1e3, 1e-3}) {
            const std::vector<double> values = LongTailValues(series, scale);
            TData sample = PreparedSample(values);
            auto burr = CreateDistById(BurrId);
            burr->SetParamFixed(3, false);
            burr->Fit(sample);
            SCOPED_TRACE("series " + std::to_string(series) + " times " + std::to_string(scale));
            ASSERT_TRUE(burr->FitOk);
            const double mapped = -Nll(*burr, sample) + static_cast<double>(values.size()) * std::log(scale);
            EXPECT_NEAR(mapped, maximum, 1e-4);
        }
    }
}

// With the location at 0 on eight gamma values above 3 the supremum lies along the ridge towards
// the Pareto limit (k to 0, alpha k held), above the inner maximum that the search from the
// log-logistic ends in (by 0.61 units); the limit's fit placed on the ridge reaches it in any units.
TEST(BurrTypeFamilies, FixedLocationFitReachesTheParetoLimit)
{
    const FixtureTable table = LoadFixture("burr_pareto_limit.csv");
    const double supremum = table.rows[0][table.Column("loglik")];
    ExpectSupremumInEveryUnit(table, supremum, BurrId, true, 1e-9 * std::fabs(supremum),
                              [](const TDistBase& burr, const TData&) {
                                  EXPECT_EQ(burr.Lower, 0.0);
                                  EXPECT_LT(*burr.Params[0].Value, 1e-6);
                              });
}

// With a free location on eight normal values the Frechet's supremum lies along the ridge towards
// the largest-value Gumbel, 0.2 units above the inner point below the minimum where its search ends;
// the limit's fit placed on the ridge reaches it in any units.
TEST(BurrTypeFamilies, FrechetOnFewValuesReachesItsGumbelLimit)
{
    const FixtureTable table = LoadFixture("frechet_gumbel_limit.csv");
    const double supremum = table.rows[0][table.Column("loglik")];
    ExpectSupremumInEveryUnit(table, supremum, FrechetId, false, 1e-9 * std::fabs(supremum),
                              [](const TDistBase& frechet, const TData&) {
                                  EXPECT_GT(*frechet.Params[0].Value, 1e6);
                              });
}

// Far out on the Dagum's ridge towards the mirrored exponential (locations from -7e10 to -1.8e16
// below a long left tail, alpha above 1e17), the distances from the location carry rounding errors
// that alpha k (1e9 to 2e14) multiplies: the likelihood and the densities take them exactly.
TEST(BurrTypeFamilies, DagumLikelihoodFarOutOnTheRidge)
{
    const FixtureTable values = LoadFixture("dagum_left_tail_sample.csv");
    std::vector<double> xs;
    for (const std::vector<double>& row : values.rows)
        xs.push_back(row[values.Column("x")]);
    const TData sample = PreparedSample(xs);
    const FixtureTable table = LoadFixture("dagum_left_tail_loglik.csv");
    for (const std::vector<double>& row : table.rows) {
        auto dagum = CreateDistById(DagumId);
        const double params[] = {row[table.Column("k")], row[table.Column("alpha")], row[table.Column("beta")],
                                 row[table.Column("location")]};
        ASSERT_TRUE(dagum->SetParams(params));
        const double expected = row[table.Column("loglik")];
        SCOPED_TRACE("location " + std::to_string(params[3]));
        EXPECT_NEAR(-Nll(*dagum, sample), expected, 1e-11 * std::fabs(expected));
        double sumOfLogPdf = 0.0;
        for (const double x : xs)
            sumOfLogPdf += dagum->LogPdf(x);
        EXPECT_NEAR(sumOfLogPdf, expected, 1e-11 * std::fabs(expected));
    }
}

// With a free location on a long left tail the supremum lies at the end of that ridge, the
// exponential mirrored at the largest value; the search stops far short of it, and the limit's own
// fit, placed where the doubles still put the upper end just above the largest value, comes within
// 1e-4 units of it, in any units (the scaled values rounded: the supremum moves by some 1e-13).
TEST(BurrTypeFamilies, FreeLocationFitNearsTheMirroredExponential)
{
    const FixtureTable table = LoadFixture("dagum_left_tail_sample.csv");
    const double supremum = table.rows[0][table.Column("supremum")];
    ExpectSupremumInEveryUnit(table, supremum, DagumId, false, 1e-4, [](const TDistBase& dagum, const TData& sample) {
        EXPECT_LT(dagum.Lower, sample.Min() - 1e3 * (sample.Max() - sample.Min()));
    });
}

TEST(BurrTypeFamilies, FailedRegressionsAndPenalties)
{
    // A sample whose only positive value before the last one leaves no line to draw.
    for (const int id : {LogLogisticId, FrechetId}) {
        auto dist = CreateDistById(id);
        dist->SetParamFixed(dist->ParamCount - 1, true);
        TData sample = PreparedSample({-3.0, -2.0, -1.0, 0.0, 2.0, 5.0});
        dist->Fit(sample);
        EXPECT_FALSE(dist->FitOk) << dist->Name.Data();
        EXPECT_EQ(dist->Params[0].Value[0], 0.0);
    }
    // Weighted data whose running weight reaches 1 before the last point.
    auto frechet = CreateDistById(FrechetId);
    frechet->SetParamFixed(2, true);
    TData weighted = PreparedSample({1.0, 2.0, 3.0, 4.0, 5.0}, dtContinuous, {0.2, 0.3, 0.5, 0.0, 0.0});
    frechet->Fit(weighted);
    EXPECT_FALSE(frechet->FitOk);

    // Dagum and Burr penalise a location above the sample minimum only while it is free.
    TData sample = FamilySample(BurrId);
    for (const int id : {BurrId, DagumId}) {
        auto dist = CreateDistById(id);
        const double above[] = {2.0, 3.0, 2.0, sample.Min() + 0.5};
        dist->SetParams(above);
        EXPECT_GT(dist->Penalty(sample), 0.0);
        dist->SetParamFixed(3, true);
        EXPECT_EQ(dist->Penalty(sample), 0.0);
        *dist->Params[0].Value = 0.0;
        EXPECT_EQ(dist->Penalty(sample), NumBig);
    }
}

TEST(BurrTypeFamilies, FactoryCreatesEachFamily)
{
    const std::tuple<int, const char*, const char*> families[] = {
        {LogLogisticId, "Log-Logistic", "LogLogistic"},
        {FrechetId, "Frechet", "Frechet"},
        {BurrId, "Burr", "Burr"},
        {DagumId, "Dagum", "Dagum"},
    };
    for (const auto& [id, name, code] : families) {
        std::unique_ptr<TDistBase> created[] = {CreateDist(name), CreateDistById(id), CreateDistByCode(code)};
        for (auto& dist : created) {
            ASSERT_NE(dist, nullptr) << name;
            EXPECT_EQ(dist->Id, id);
            EXPECT_EQ(dist->Support, dsLowerBounded);
            dist->SetDefaults();
            EXPECT_TRUE(dist->ParamsValid());
            EXPECT_TRUE(dist->CanFixParam(dist->ParamCount - 1));
            EXPECT_FALSE(dist->CanFixParam(0));
        }
    }
}

}  // namespace
