// The phased, Wakeby and generalized families through the distribution interface, against the
// reference tables of make_gen_families.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "numerics/Progress.h"
#include "distributions/families/DistPhasedBiWeib.h"
#include "distributions/families/PhasedSearch.h"

namespace {

std::unique_ptr<TDistBase> Make(int id, const FixtureTable& table, const std::vector<double>& row)
{
    auto dist = CreateDistById(id);
    std::vector<double> values;
    for (int i = 0; i < dist->ParamCount; ++i)
        values.push_back(row[table.Column("p" + std::to_string(i + 1))]);
    EXPECT_TRUE(dist->SetParams(values.data())) << "id " << id;
    return dist;
}

constexpr int GenParetoId = 22;
constexpr int WakebyId = 16;

TData Sample()
{
    const FixtureTable table = LoadFixture("gen_sample.csv");
    std::vector<double> x;
    for (const auto& row : table.rows)
        x.push_back(row[0]);
    TData data;
    data.SetData(dtContinuous, wtPlain, static_cast<int>(x.size()), x.data(), nullptr);
    data.SortAndGroup();
    data.CalcStats();
    return data;
}

int Thrown(const std::function<void()>& f)
{
    try {
        f();
    } catch (TNumError e) {
        return e;
    }
    return -1;
}

}  // namespace

TEST(GeneralizedFamilies, FunctionsMatchReference)
{
    const FixtureTable table = LoadFixture("gen_functions.csv");
    for (const auto& row : table.rows) {
        auto dist = Make(static_cast<int>(row[0]), table, row);
        const double x = row[table.Column("x")];
        const double surv = row[table.Column("surv")];
        SCOPED_TRACE(testing::Message() << "id " << row[0] << " x " << x);
        EXPECT_LT(RelativeError(dist->Pdf(x), row[table.Column("pdf")]), 1e-12);
        EXPECT_LT(RelativeError(dist->Cdf(x), row[table.Column("cdf")]), 1e-12);
        // Families without a survival kernel form 1 - F: their error is F's, absolute.
        EXPECT_LT(std::fabs(dist->Surv(x) - surv), 1e-15 + 1e-12 * surv);
        if (surv > 1e-3) {
            EXPECT_LT(RelativeError(dist->Haz(x), row[table.Column("pdf")] / surv), 1e-11);
            // -ln S from the rounded S of the table would carry its rounding where S is near 1.
            const double cumHaz = surv > 0.5 ? -std::log1p(-row[table.Column("cdf")]) : -std::log(surv);
            EXPECT_LT(RelativeError(dist->CumHaz(x), cumHaz), 1e-11);
        }
    }
}

TEST(GeneralizedFamilies, QuantilesMatchReference)
{
    const FixtureTable table = LoadFixture("gen_quantiles.csv");
    for (const auto& row : table.rows) {
        auto dist = Make(static_cast<int>(row[0]), table, row);
        const double p = row[table.Column("p")];
        EXPECT_LT(RelativeError(dist->Inv(p), row[table.Column("x")]), 1e-12) << "id " << row[0] << " p " << p;
    }
}

TEST(GeneralizedFamilies, ExtremeValueStatisticsMatchReference)
{
    const FixtureTable table = LoadFixture("gen_stats.csv");
    for (const auto& row : table.rows) {
        auto dist = Make(23, table, row);
        const double k = row[1];
        EXPECT_LT(RelativeError(dist->GetStat(static_cast<int>(row[4])), row[5]), 1e-12)
            << "k " << k << " code " << row[4];
    }
}

// Below the location (2) the exponential and generalized Pareto formulas would still give a
// positive density: the generalized Pareto of shapes 0, 1/4 and -1/2, and the Wakeby's
// exponential and Pareto special cases.
TEST(GeneralizedFamilies, ParetoTypesAreZeroBelowTheirLocation)
{
    struct TCase {
        int Id;
        std::vector<double> Params;
    };
    const TCase cases[] = {
        {GenParetoId, {0.0, 1.0, 2.0}},       {GenParetoId, {0.25, 1.0, 2.0}},
        {GenParetoId, {-0.5, 1.0, 2.0}},      {WakebyId, {1.0, 0.0, 0.0, 0.0, 2.0}},
        {WakebyId, {1.0, 0.5, 0.0, 0.0, 2.0}}, {WakebyId, {0.0, 0.0, 1.0, 0.25, 2.0}},
    };
    for (const TCase& c : cases) {
        auto dist = CreateDistById(c.Id);
        ASSERT_TRUE(dist->SetParams(c.Params.data())) << c.Id << " " << c.Params[0];
        EXPECT_EQ(dist->Pdf(1.5), 0.0) << c.Id << " " << c.Params[0];
        EXPECT_EQ(dist->Cdf(1.5), 0.0) << c.Id << " " << c.Params[0];
        EXPECT_EQ(dist->Surv(1.5), 1.0) << c.Id << " " << c.Params[0];
        EXPECT_EQ(dist->Haz(1.5), 0.0) << c.Id << " " << c.Params[0];
        EXPECT_EQ(dist->CumHaz(1.5), 0.0) << c.Id << " " << c.Params[0];
    }
}

TEST(GeneralizedFamilies, StatisticFailures)
{
    struct Case {
        int id;
        std::vector<double> params;
        int code;
        int error;
    };
    const std::vector<Case> cases = {
        {23, {0.5, 1, 0}, scVar, neUndefined},    {23, {0.3, 1, 0}, scKurt, neUndefined},
        {23, {0.5, 1, 0}, scMax, nePlusInf},      {23, {-0.5, 1, 0}, scMin, neMinusInf},
        {23, {-1.5, 1, 0}, scMode, neUndefined},  {25, {0.5, 1, 0}, scMean, neNotAvailable},
        {25, {-0.5, 1, 0}, scMin, neMinusInf},    {16, {10, 5, 1, 0.5, 0}, scMax, nePlusInf},
        {16, {10, 5, 1, 0.5, 0}, scMean, neNotAvailable}, {6, {1, 0, 2, 2}, scMean, neNotAvailable},
        {7, {2, 1, 0, 1.5, 1, 1}, scVar, neNotAvailable},
    };
    for (const auto& c : cases) {
        auto dist = CreateDistById(c.id);
        ASSERT_TRUE(dist->SetParams(c.params.data()));
        EXPECT_EQ(Thrown([&] { dist->GetStat(c.code); }), c.error) << "id " << c.id << " code " << c.code;
    }
    auto wakeby = CreateDistById(16);
    const double bounded[] = {2, 3, 0.5, -0.3, 1};
    ASSERT_TRUE(wakeby->SetParams(bounded));
    EXPECT_DOUBLE_EQ(wakeby->Inv(1.0), 1.0 + 2.0 / 3.0 + 0.5 / 0.3);
    wakeby->SetDefaults();
    EXPECT_EQ(Thrown([&] { wakeby->Inv(1.0); }), nePlusInf);
}

TEST(GeneralizedFamilies, ShapeZeroGivesTheClassicalLimits)
{
    auto pareto = CreateDistById(22);
    const double exponential[] = {0, 2, 1};
    ASSERT_TRUE(pareto->SetParams(exponential));
    EXPECT_DOUBLE_EQ(pareto->Cdf(3.0), -std::expm1(-1.0));
    EXPECT_DOUBLE_EQ(pareto->Haz(3.0), 0.5);
    const double uniform[] = {-1, 2, 1};
    ASSERT_TRUE(pareto->SetParams(uniform));
    EXPECT_TRUE(pareto->InDomain(3.0));
    EXPECT_FALSE(pareto->InDomain(3.0001));
    EXPECT_DOUBLE_EQ(pareto->GetStat(scMax), 3.0);

    // The extreme-value skewness runs through the Gumbel value across shape 0.
    auto gev = CreateDistById(23);
    for (const double k : {-1e-3, 0.0, 1e-3}) {
        const double params[] = {k, 1, 0};
        ASSERT_TRUE(gev->SetParams(params));
        EXPECT_NEAR(gev->GetStat(scSkew), 1.1395470994046486, 0.01) << k;
    }
}

TEST(GeneralizedFamilies, SupportAndGraphRanges)
{
    auto gpd = CreateDistById(22);
    gpd->SetDefaults();
    double lo = 0, hi = 0;
    gpd->GetGraphRange(lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 6.0);
    auto gev = CreateDistById(23);
    gev->SetDefaults();  // k 0.5: bounded below at -2
    int count = 0;
    double points[3] = {};
    gev->SplitRange(-5, 5, count, points);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(points[0], -2.0);
    EXPECT_EQ(points[1], 5.0);
    EXPECT_FALSE(gev->InDomain(-2.5));
    auto wakeby = CreateDistById(16);
    wakeby->SetDefaults();
    wakeby->GetGraphRange(lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_GT(hi, wakeby->Inv(0.5));
    EXPECT_LT(hi, wakeby->Inv(0.95));
}

TEST(GeneralizedFamilies, LMomentEstimatesMatchReference)
{
    TData sample = Sample();
    const FixtureTable table = LoadFixture("gen_fits.csv");
    for (const auto& row : table.rows) {
        const int id = static_cast<int>(row[0]);
        if (id == 0 || id == 6 || id == 7)
            continue;
        auto dist = CreateDistById(id);
        dist->Fit(sample);
        EXPECT_TRUE(dist->FitOk && dist->LowerOk && dist->UpperOk) << id;
        // The generalized Pareto's L-moment location lands above this sample's minimum; the fit is
        // then the likelihood's maximum, whose location is the minimum itself.
        if (id == GenParetoId) {
            EXPECT_EQ(dist->Params[2].Value[0], sample.Min());
            continue;
        }
        for (int i = 0; i < dist->ParamCount; ++i)
            EXPECT_LT(RelativeError(*dist->Params[i].Value, row[1 + i]), 1e-10) << "id " << id << " parameter " << i;
    }
}

// Beyond the order statistics that the profile scan looks at, the fit finishes on the whole
// sample: there the log-likelihood's gradient in the shape and the scale, summed here value by
// value, vanishes. The Weibull quantiles put the L-moment location above the minimum, and the
// profile's bottom where the upper end closes in on the maximum (flat in the profile's variable).
TEST(GeneralizedFamilies, GenParetoLargeSampleFitIsTheWholeSampleMaximum)
{
    constexpr int n = 30000;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = 2.5 * std::pow(-std::log1p(-(i + 0.5) / n), 1.0 / 1.7);
    TData sample;
    sample.SetData(dtContinuous, wtPlain, n, x.data(), nullptr);
    sample.SortAndGroup();
    sample.CalcStats();
    auto dist = CreateDistById(GenParetoId);
    dist->Fit(sample);
    ASSERT_TRUE(dist->FitOk);
    const double k = dist->Params[0].Value[0];
    const double sigma = dist->Params[1].Value[0];
    EXPECT_EQ(dist->Params[2].Value[0], sample.Min());
    ASSERT_LT(k, 0.0);
    double logSum = 0.0;
    double ratioSum = 0.0;
    for (double value : x) {
        const double z = (value - sample.Min()) / sigma;
        logSum += std::log1p(k * z);
        ratioSum += z / (1.0 + k * z);
    }
    // d/d sigma times sigma, and d/dk, of -n ln sigma - (1/k + 1) sum ln(1 + k z), per value.
    EXPECT_NEAR((-n + (1.0 + k) * ratioSum) / n, 0.0, 1e-9);
    EXPECT_NEAR((logSum / (k * k) - (1.0 / k + 1.0) * ratioSum) / n, 0.0, 1e-9);
}

TEST(GeneralizedFamilies, WakebyEstimateReproducesTheSampleLMoments)
{
    TData sample = Sample();
    const FixtureTable table = LoadFixture("gen_fits.csv");
    const std::vector<double>& lm = table.rows[0];
    auto dist = CreateDistById(16);
    // Its lower end lands above this sample's minimum, so a fit fails for the lower end; the
    // estimator is checked on its own.
    dist->Fit(sample);
    EXPECT_FALSE(dist->FitOk);
    EXPECT_FALSE(dist->LowerOk);
    EXPECT_TRUE(dist->UpperOk);
    dist->Estimate(sample);
    const double a = *dist->Params[0].Value, b = *dist->Params[1].Value, g = *dist->Params[2].Value,
                 d = *dist->Params[3].Value, xi = *dist->Params[4].Value;
    // Hosking's L-moments of the Wakeby quantile function, ratio by ratio.
    double alphaTerm = a / (1 + b), gammaTerm = g / (1 - d);
    EXPECT_NEAR(xi + alphaTerm + gammaTerm, lm[1], 1e-9);
    std::vector<double> lambda;
    for (int r = 2; r <= 5; ++r) {
        alphaTerm *= (r - 2 - b) / (r + b);
        gammaTerm *= (r - 2 + d) / (r - d);
        if (r == 2) {
            alphaTerm = a / ((1 + b) * (2 + b));
            gammaTerm = g / ((1 - d) * (2 - d));
        }
        lambda.push_back(alphaTerm + gammaTerm);
    }
    // A sample that no five-parameter Wakeby fits keeps the first three.
    EXPECT_NEAR(lambda[0], lm[2], 1e-9);
    EXPECT_NEAR(lambda[1] / lambda[0], lm[3], 1e-9);
}

TEST(GeneralizedFamilies, BreakPointSearchMatchesReference)
{
    TData sample = Sample();
    const FixtureTable table = LoadFixture("gen_fits.csv");
    for (const auto& row : table.rows) {
        const int id = static_cast<int>(row[0]);
        if (id != 6 && id != 7)
            continue;
        auto dist = CreateDistById(id);
        // The estimator on its own: a fit keeps its values only where the support holds the sample.
        dist->Estimate(sample);
        for (int i = 0; i < dist->ParamCount; ++i)
            EXPECT_LT(RelativeError(*dist->Params[i].Value, row[1 + i]), 1e-10) << "id " << id << " parameter " << i;
        // The generalized Pareto's location lands above this sample's minimum: no fit, for the lower end.
        dist->Fit(sample);
        EXPECT_EQ(dist->FitOk, id != GenParetoId) << id;
        EXPECT_EQ(dist->LowerOk, id != GenParetoId) << id;
        EXPECT_TRUE(dist->UpperOk) << id;
    }
}

// The candidates are exponential distribution functions; the winner must be the closest one, and
// of equally close ones the lowest rank, in whatever order they are tried.
TEST(GeneralizedFamilies, BreakPointChoiceDoesNotDependOnTheOrderOfTrials)
{
    TData sample = Sample();
    const std::vector<double> rates = {0.2, 0.9, 0.5, 0.45, 0.5, 3.0, 0.45, 0.47, 0.47, 1.5, 0.1};
    auto winner = [&](const std::vector<int>& order) {
        TBreakSearch search(sample, nullptr);
        int best = -1;
        for (int k : order) {
            const double rate = rates[k];
            if (search.Accepts(sample.Max(), k, [rate](double v) { return -std::expm1(-rate * v); }))
                best = k;
        }
        return best;
    };
    std::vector<int> sequential(rates.size());
    for (int k = 0; k < static_cast<int>(rates.size()); ++k)
        sequential[k] = k;
    const int expected = winner(sequential);
    EXPECT_EQ(winner({10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), expected);
    EXPECT_EQ(winner({8, 6, 4, 2, 0, 7, 5, 3, 1, 9, 10}), expected);
    // The two candidates at rate 0.45 tie and lie closest to the sample (scipy's kstest ranks
    // 0.45 first of these rates too): the lower rank wins.
    EXPECT_EQ(expected, 3);

    for (const int count : {0, 1, 2, 5, 8, 1000, 1025}) {
        std::vector<int> order = CoarseToFineOrder(count);
        std::sort(order.begin(), order.end());
        std::vector<int> all(count);
        for (int k = 0; k < count; ++k)
            all[k] = k;
        EXPECT_EQ(order, all) << count;
    }
}

TEST(GeneralizedFamilies, BreakPointSearchFailures)
{
    TData sample = Sample();
    class TCancelAtOnce : public TProgress {
        bool Canceled() override { return true; }
    } cancel;
    auto dist = CreateDistById(7);
    dist->Progress = &cancel;
    dist->Fit(sample);
    EXPECT_FALSE(dist->FitOk);
    // The search ends on a cancel as a cancel, not as a numerical failure.
    TBreakSearch search(sample, &cancel);
    EXPECT_THROW(search.Step(0), TCancelRequest);
    TBreakSearch unwatched(sample, nullptr);
    EXPECT_NO_THROW(unwatched.Step(0));

    TData six;
    const double values[] = {0.5, 1, 1.5, 2, 3, 4};
    six.SetData(dtContinuous, wtPlain, 6, values, nullptr);
    six.SortAndGroup();
    six.CalcStats();
    for (const int id : {6, 7}) {
        auto phased = CreateDistById(id);
        phased->Fit(six);
        EXPECT_FALSE(phased->FitOk) << id;
    }
}

TEST(GeneralizedFamilies, PhasedSegmentsAndBreak)
{
    auto biexp = CreateDistById(6);
    biexp->SetDefaults();
    double lo = -1, hi = -1;
    biexp->GetGraphRange(lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 5.0);
    struct Split {
        double a, b;
        int count;
        double p0, p1, p2;
    };
    for (const Split& s : std::vector<Split>{{-1, 1, 3, 0, 1, 1}, {3, 4, 3, 3, 3, 4}, {1, 4, 3, 1, 2, 4}, {-3, 0, 0, 0, 0, 0}}) {
        int count = 0;
        double points[3] = {};
        biexp->SplitRange(s.a, s.b, count, points);
        ASSERT_EQ(count, s.count) << s.a << " " << s.b;
        if (count == 3) {
            EXPECT_EQ(points[0], s.p0);
            EXPECT_EQ(points[1], s.p1);
            EXPECT_EQ(points[2], s.p2);
        }
    }
    // At the break each segment takes its own phase; the quantile of the break's probability is
    // the break itself, from the first phase.
    biexp->Segment = 0;
    EXPECT_DOUBLE_EQ(biexp->Pdf(2.0), std::exp(-2.0));
    EXPECT_DOUBLE_EQ(biexp->Haz(2.0), 1.0);
    biexp->Segment = 1;
    EXPECT_DOUBLE_EQ(biexp->Pdf(2.0), 2.0 * std::exp(-2.0));
    EXPECT_DOUBLE_EQ(biexp->Haz(2.0), 2.0);
    biexp->Segment = -1;
    EXPECT_NEAR(biexp->Inv(-std::expm1(-2.0)), 2.0, 1e-14);
    EXPECT_DOUBLE_EQ(biexp->CumHaz(3.0), 4.0);

    auto biweib = CreateDistById(7);
    double params[] = {2, 1.5, 0.5, 0.8, 99, 2};
    ASSERT_TRUE(biweib->SetParams(params));
    const double tau = 1.5;
    EXPECT_DOUBLE_EQ(*biweib->Params[4].Value, JoiningScale(tau, 2, 1.5, 0.8));
    // The caller's array shows the β2 in force, not the one it offered; a refused array keeps
    // its β2, and a read-only one is accepted as before.
    EXPECT_EQ(params[4], *biweib->Params[4].Value);
    double refused[] = {2, 1.5, 0.5, 0.8, 99, 0.5};
    EXPECT_FALSE(biweib->SetParams(refused));
    EXPECT_EQ(refused[4], 99.0);
    const double readOnly[] = {2, 1.5, 0.5, 0.8, 99, 2};
    EXPECT_TRUE(biweib->SetParams(readOnly));
    // The joined phases meet: the distribution function is continuous at the break.
    EXPECT_NEAR(biweib->Cdf(2.0), biweib->Cdf(std::nextafter(2.0, 3.0)), 1e-15);
    double fractional[] = {0.5, 1, 0, 1.5, 1, 1};
    ASSERT_TRUE(biweib->SetParams(fractional));
    EXPECT_EQ(Thrown([&] { biweib->Pdf(0.0); }), nePlusInf);
}

TEST(GeneralizedFamilies, FactoryCreatesEachFamily)
{
    struct Entry {
        int id;
        const char* name;
        const char* code;
    };
    for (const Entry& e : std::vector<Entry>{{6, "Phased Bi-Exponential", "PhasedBiExp"},
                                             {7, "Phased Bi-Weibull", "PhasedBiWeib"},
                                             {16, "Wakeby", "Wakeby"},
                                             {22, "Gen. Pareto", "GenPareto"},
                                             {23, "Gen. Extreme Value", "GenExtreme"},
                                             {25, "Gen. Logistic", "GenLogistic"}}) {
        std::unique_ptr<TDistBase> made[] = {CreateDistById(e.id), CreateDist(e.name), CreateDistByCode(e.code)};
        for (const auto& dist : made) {
            ASSERT_NE(dist, nullptr) << e.name;
            EXPECT_EQ(dist->Id, e.id);
            EXPECT_EQ(dist->Support, e.id <= 7 ? dsLowerUnclipped : dsFamily);
        }
    }
}
