// The beta, uniform, triangular, Pert, power function, Kumaraswamy and reciprocal families
// through the distribution interface, against reference values of an independent implementation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "tests/distributions/TestFamilies.h"
#include "distributions/families/BoundedFit.h"
#include "distributions/families/DistKumaraswamy.h"
#include "distributions/families/DistPert.h"
#include "tests/distributions/families/FamilyIds.h"

namespace {

constexpr int UniformId = 9;
constexpr double MaxDouble = std::numeric_limits<double>::max();

// The family of a fixture row with its parameters p1 .. p4.
std::unique_ptr<TDistBase> FromRow(const FixtureTable& table, const std::vector<double>& row)
{
    const int id = static_cast<int>(row[table.Column("id")]);
    const std::vector<double> values = {row[table.Column("p1")], row[table.Column("p2")], row[table.Column("p3")],
                                        row[table.Column("p4")]};
    return FamilyWithParams(id, values);
}

TData BoundedSample()
{
    const FixtureTable table = LoadFixture("bounded_sample.csv");
    std::vector<double> values;
    for (const std::vector<double>& row : table.rows)
        values.push_back(row[0]);
    return PreparedSample(values);
}

// The failure code that f throws, or -1 when it answers.
int ThrownError(const std::function<double()>& f)
{
    try {
        f();
    } catch (TNumError error) {
        return error;
    }
    return -1;
}

// The survival of most of these families is 1 - F, which keeps its absolute digits only: the
// survival, the hazard and the cumulative hazard are allowed an error of a few units of 1 in the
// survival on top of their relative tolerance.
TEST(BoundedFamilies, FunctionsAgreeWithTheReference)
{
    const FixtureTable table = LoadFixture("bounded_functions.csv");
    constexpr double relative = 1e-13;
    constexpr double survivalUnit = 4e-16;
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> dist = FromRow(table, row);
        const double x = row[table.Column("x")];
        const double surv = row[table.Column("surv")];
        const std::string where = "id " + std::to_string(dist->Id) + " x " + std::to_string(x);
        const double pdf = row[table.Column("pdf")];
        EXPECT_NEAR(dist->Pdf(x), pdf, relative * pdf) << where;
        EXPECT_NEAR(dist->Cdf(x), row[table.Column("cdf")], relative * row[table.Column("cdf")] + survivalUnit)
            << where;
        EXPECT_NEAR(dist->Surv(x), surv, relative * surv + survivalUnit) << where;
        const double haz = row[table.Column("haz")];
        EXPECT_NEAR(dist->Haz(x), haz, haz * (relative + survivalUnit / surv)) << where;
        const double cumHaz = row[table.Column("cumhaz")];
        EXPECT_NEAR(dist->CumHaz(x), cumHaz, relative * cumHaz + survivalUnit / surv) << where;
    }
}

// With a large second shape the survival and the density raise 1 - z^alpha1 to the power
// alpha2: they keep the digits of the distribution function only when that power is taken on the
// logarithm of 1 - z^alpha1, not on its rounded value.
TEST(BoundedFamilies, KumaraswamyKeepsItsDigitsForALargeSecondShape)
{
    const FixtureTable table = LoadFixture("kumaraswamy_large_shape.csv");
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> dist = FamilyWithParams(
            KumaraswamyId, {row[table.Column("alpha1")], row[table.Column("alpha2")], row[table.Column("a")],
                            row[table.Column("b")]});
        const double x = row[table.Column("x")];
        SCOPED_TRACE("alpha2 " + std::to_string(row[table.Column("alpha2")]) + " x " + std::to_string(x));
        EXPECT_LT(RelativeError(dist->Surv(x), row[table.Column("surv")]), 1e-13);
        EXPECT_LT(RelativeError(dist->Pdf(x), row[table.Column("pdf")]), 1e-13);
        EXPECT_LT(RelativeError(dist->Cdf(x), row[table.Column("cdf")]), 1e-13);
    }
}

// Just above the lower end the reciprocal distribution function is small and keeps its relative
// digits; an interval much narrower than its lower end keeps them too.
TEST(BoundedFamilies, ReciprocalJustAboveTheLowerEnd)
{
    const FixtureTable table = LoadFixture("reciprocal_lower.csv");
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> dist = FamilyWithParams(ReciprocalId, {row[0], row[1]});
        const double x = row[table.Column("x")];
        EXPECT_LT(RelativeError(dist->Cdf(x), row[table.Column("cdf")]), 1e-15) << "a " << row[0] << " x " << x;
    }
}

// Near its Weibull limit z^alpha1 lies below the rounding of 1 while alpha2 z^alpha1 is of order
// 1: the density, distribution function and survival keep it (make_kumaraswamy_limit.py).
TEST(BoundedFamilies, KumaraswamyNearItsWeibullLimit)
{
    constexpr int KumaraswamyId = 48;
    const FixtureTable table = LoadFixture("kumaraswamy_limit.csv");
    for (const auto& row : table.rows) {
        auto dist = FamilyWithParams(KumaraswamyId, {row[0], row[1], row[2], row[3]});
        const double x = row[table.Column("x")];
        SCOPED_TRACE("alpha2 " + std::to_string(row[1]) + " x " + std::to_string(x));
        EXPECT_LT(RelativeError(dist->Pdf(x), row[table.Column("pdf")]), 1e-9);
        EXPECT_LT(RelativeError(dist->Cdf(x), row[table.Column("cdf")]), 1e-9);
        EXPECT_LT(RelativeError(dist->Surv(x), row[table.Column("surv")]), 1e-9);
    }
}

TEST(BoundedFamilies, QuantilesAgreeWithTheReference)
{
    const FixtureTable table = LoadFixture("bounded_quantiles.csv");
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> dist = FromRow(table, row);
        const double p = row[table.Column("p")];
        const double x = row[table.Column("x")];
        // Relative to the interval's scale: a quantile near an end at 0 has no relative digits.
        const double scale = std::max({std::fabs(x), std::fabs(dist->Lower), std::fabs(dist->Upper)});
        EXPECT_NEAR(dist->Inv(p), x, 1e-13 * scale) << "id " << dist->Id << " p " << p;
    }
}

TEST(BoundedFamilies, StatisticsAgreeWithTheReference)
{
    const FixtureTable table = LoadFixture("bounded_stats.csv");
    const int codes[] = {scMean, scVar, scSkew, scKurt};
    const char* names[] = {"mean", "var", "skew", "exkurt"};
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> dist = FromRow(table, row);
        for (int k = 0; k < 4; ++k) {
            const double ref = row[table.Column(names[k])];
            // Skewness and excess kurtosis are differences of moments of order 1: absolute digits.
            const double tolerance = codes[k] == scSkew || codes[k] == scKurt ? 1e-12 * (std::fabs(ref) + 3.0)
                                                                               : 1e-12 * std::fabs(ref);
            EXPECT_NEAR(dist->GetStat(codes[k]), ref, tolerance) << "id " << dist->Id << " " << names[k];
        }
    }
}

// Maximum-likelihood estimates end within the minimiser's tolerance of the optimum: the
// parameters to a few digits, the likelihood to many more.
constexpr double BoundedSearchParamTolerance = 2e-3;
constexpr double BoundedSearchNllTolerance = 1e-7;

int LowerIndexOf(const TDistBase& dist)
{
    return dist.ParamCount - 2;
}

// The fixed-end rows were fitted with both ends fixed at the row's a and b; the free rows give the
// closed-form uniform estimate and the reciprocal likelihood's supremum at the sample extremes.
TEST(BoundedFamilies, EstimatesAgreeWithTheReference)
{
    const FixtureTable table = LoadFixture("bounded_estimates.csv");
    TData sample = BoundedSample();
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> ref = FromRow(table, row);
        const int id = ref->Id;
        const bool fixed = row[table.Column("fixed")] != 0.0;
        const std::unique_ptr<TDistBase> dist = CreateDistById(id);
        dist->SetDefaults();
        if (fixed) {
            dist->Lower = ref->Lower;
            dist->Upper = ref->Upper;
            dist->SetParamFixed(LowerIndexOf(*dist), true);
            dist->SetParamFixed(LowerIndexOf(*dist) + 1, true);
        }
        dist->Fit(sample);
        // The uniform's moment ends fall inside this sample's range: they move out to it.
        ASSERT_TRUE(dist->FitOk) << "id " << id;
        const double tolerance = fixed || id == ReciprocalId ? BoundedSearchParamTolerance : 1e-13;
        for (int i = 0; i < dist->ParamCount; ++i) {
            const double expected = *ref->Params[i].Value;
            EXPECT_NEAR(*dist->Params[i].Value, expected, tolerance * std::fabs(expected))
                << "id " << id << " parameter " << i;
        }
        const double nll = row[table.Column("nll")];
        EXPECT_NEAR(dist->NegLogLik(sample), nll, BoundedSearchNllTolerance * nll) << "id " << id;
    }
}

// With free ends the searches move the ends onto the sample, which no fit with the ends fixed
// further out can beat: each free fit keeps the sample inside its ends and scores at least as
// well as the reference fit with the ends fixed at [0.5, 6.5].
TEST(BoundedFamilies, FreeEndsKeepTheSampleInsideAndImproveOnFixedEnds)
{
    const FixtureTable table = LoadFixture("bounded_estimates.csv");
    TData sample = BoundedSample();
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> ref = FromRow(table, row);
        if (row[table.Column("fixed")] == 0.0 || ref->Id == ReciprocalId)
            continue;
        const std::unique_ptr<TDistBase> dist = CreateDistById(ref->Id);
        dist->Fit(sample);
        ASSERT_TRUE(dist->FitOk) << "id " << ref->Id;
        EXPECT_LE(dist->Lower, sample.Min()) << "id " << ref->Id;
        EXPECT_GE(dist->Upper, sample.Max()) << "id " << ref->Id;
        EXPECT_LT(dist->NegLogLik(sample), row[table.Column("nll")]) << "id " << ref->Id;
    }
}

TEST(BoundedFamilies, SamplesTheEstimatorsCannotTakeFailTheFit)
{
    struct Case {
        int id;
        std::vector<double> values;
    };
    const Case cases[] = {
        {BetaId, {-2.0, -1.0, 0.5, 1.0, 1.5}},        // mean exactly 0
        {PowerFuncId, {-2.0, -1.0, 0.5, 1.0, 1.5}},   // mean exactly 0
        {ReciprocalId, {0.0, 1.0, 2.0, 3.0, 4.0}},    // a value not above 0
        {ReciprocalId, {-1.0, 1.0, 2.0, 3.0, 4.0}},
    };
    for (const Case& c : cases) {
        TData sample = PreparedSample(c.values);
        const std::unique_ptr<TDistBase> dist = CreateDistById(c.id);
        dist->SetDefaults();
        dist->Fit(sample);
        EXPECT_FALSE(dist->FitOk) << "id " << c.id;
        for (int i = 0; i < dist->ParamCount; ++i)
            EXPECT_EQ(*dist->Params[i].Value, 0.0) << "id " << c.id << " parameter " << i;
    }
}

// Gamma samples put the Kumaraswamy's maximum out at its Weibull limit, where a point of the ridge
// falls short of the limit by the slope of the likelihood in 1/alpha2 over alpha2: the fit, placed
// as far out as that slope asks, scores the Weibull's own maximum (with the location free) to
// within the rounding of the likelihood, at 1,000 values through the search on the whole sample
// and at 10,000 through the one on its thinned order statistics.
TEST(BoundedFamilies, KumaraswamyRunningOutToItsWeibullLimitScoresAsTheWeibull)
{
    constexpr int WeibullId = 5;
    constexpr int WeibullLocationIndex = 2;
    for (const int n : {1000, 10000}) {
        std::mt19937_64 engine(20240611);
        std::vector<double> values(n);
        for (double& x : values) {
            double product = 1.0;
            for (int k = 0; k < 3; ++k)
                product *= (static_cast<double>(engine() >> 11) + 0.5) * 0x1.0p-53;
            x = -std::log(product);
        }
        TData sample = PreparedSample(values);
        const std::unique_ptr<TDistBase> weibull = CreateDistById(WeibullId);
        weibull->SetDefaults();
        weibull->SetParamFixed(WeibullLocationIndex, false);
        weibull->Fit(sample);
        const std::unique_ptr<TDistBase> kumaraswamy = CreateDistById(KumaraswamyId);
        kumaraswamy->SetDefaults();
        kumaraswamy->Fit(sample);
        ASSERT_TRUE(weibull->FitOk && kumaraswamy->FitOk) << "n " << n;
        const double weibullNll = weibull->NegLogLik(sample);
        EXPECT_LE(kumaraswamy->NegLogLik(sample), weibullNll + 1e-13 * std::fabs(weibullNll)) << "n " << n;
    }
}

// 5,000 values of 50 minus lognormal values of sigma 3 (Box and Muller from a fixed seed): a long
// left tail, whose maximum lies out along the ridge on which the first shape runs off with the
// lower end. From free ends 1e-13 of the spread outside the sample alone, the search drew the upper
// end off the maximum with the first shape near 450 and stopped 81 units short of that ridge; the
// floor is where the search from ends 1e-14 outside it (in the data's units) ended. The copies
// scaled by 1e-9 and 1e6, fitted in units of their own, reach it too.
TEST(BoundedFamilies, KumaraswamyFollowsTheRidgeOfALongLeftTail)
{
    constexpr double Floor = -14668.3222678175;
    std::mt19937_64 engine(14);
    const auto uniform = [&] { return (static_cast<double>(engine() >> 11) + 0.5) * 0x1p-53; };
    std::vector<double> values(5000);
    for (double& x : values) {
        const double r = std::sqrt(-2.0 * std::log(uniform()));
        x = 50.0 - std::exp(3.0 * r * std::cos(2.0 * std::numbers::pi * uniform()));
    }
    // The upper end lies beside the maximum, where the pole of the density makes the figure turn
    // on the maximum's last place: the moved copies keep its binade.
    const std::pair<double, double> copies[] = {{1.0, 0.0}, {1e-9, 0.0}, {1e6, 0.0}, {1.0, -10.0}, {0x1p10, 0x1p12}};
    for (const auto& [scale, shift] : copies) {
        std::vector<double> moved(values);
        for (double& x : moved)
            x = x * scale + shift;
        TData sample = PreparedSample(moved);
        const std::unique_ptr<TDistBase> dist = CreateDistById(KumaraswamyId);
        dist->SetDefaults();
        dist->Fit(sample);
        ASSERT_TRUE(dist->FitOk) << "scale " << scale << " shift " << shift;
        const double logLik = -dist->NegLogLik(sample) + static_cast<double>(values.size()) * std::log(scale);
        EXPECT_GE(logLik, Floor) << "scale " << scale << " shift " << shift;
    }
}

// A large sample is searched on its order statistics first, a weighted one never: with unit
// weights the search runs on the whole sample from the ends, and the screened fit must end no
// lower. On the Weibull values the screen's search runs out towards the Weibull limit, whose slope
// there says it is no maximum of the whole sample, which lies inside, 0.037 units above the limit:
// a search carried on from out on that ridge ended at the limit. On the Kumaraswamy values the
// search on the whole sample goes on from where the screen's ended. The copies scaled by 1e-6 and
// 1e9, fitted in units of their own, end at the same figure.
TEST(BoundedFamilies, KumaraswamyScreenedFitEndsNoLowerThanTheWholeSampleSearch)
{
    struct TCase {
        const char* name;
        double (*value)(double u);
    };
    const TCase cases[] = {
        {"Weibull, location 1, scale 2.5, shape 1.7",
         [](double u) { return 1.0 + 2.5 * std::pow(-std::log(u), 1.0 / 1.7); }},
        {"Kumaraswamy (2, 5) on [3, 7]",
         [](double u) { return 3.0 + 4.0 * std::pow(-std::expm1(std::log(u) / 5.0), 1.0 / 2.0); }},
    };
    constexpr int n = 10000;
    // The two searches stop at different points within the search's own tolerance.
    constexpr double SearchTolerance = 1e-10;
    for (const TCase& c : cases) {
        std::mt19937_64 engine(1);
        std::vector<double> values(n);
        for (double& x : values)
            x = c.value((static_cast<double>(engine() >> 11) + 0.5) * 0x1.0p-53);
        double unitLogLik = 0.0;
        for (const double scale : {1.0, 1e-6, 1e9}) {
            std::vector<double> scaled(values);
            for (double& x : scaled)
                x *= scale;
            TData sample = PreparedSample(scaled);
            TData weighted = PreparedSample(scaled, dtContinuous, std::vector<double>(n, 1.0));
            const std::unique_ptr<TDistBase> screened = CreateDistById(KumaraswamyId);
            screened->SetDefaults();
            screened->Fit(sample);
            const std::unique_ptr<TDistBase> whole = CreateDistById(KumaraswamyId);
            whole->SetDefaults();
            whole->Fit(weighted);
            ASSERT_TRUE(screened->FitOk && whole->FitOk) << c.name << ", scale " << scale;
            const double screenedNll = screened->NegLogLik(sample);
            const double wholeNll = whole->NegLogLik(sample);
            EXPECT_LE(screenedNll, wholeNll + SearchTolerance * std::fabs(wholeNll)) << c.name << ", scale " << scale;
            const double logLik = -screenedNll + n * std::log(scale);
            if (scale == 1.0)
                unitLogLik = logLik;
            EXPECT_NEAR(logLik, unitLogLik, 1e-9 * std::fabs(unitLogLik)) << c.name << ", scale " << scale;
        }
    }
}

// The limit as alpha1 and the lower end run off together, and the Kumaraswamy placed far out on
// that ridge, whose likelihood sums and log-density take ln z from b - x (make_kumaraswamy_limit.py).
TEST(BoundedFamilies, KumaraswamyLowerLimitAgreesWithTheReference)
{
    const TData sample = PreparedSample({-850.25, -31.5, -2.75, 3.125, 6.5, 8.875, 9.4375, 9.96875});
    const FixtureTable table = LoadFixture("kumaraswamy_lower_limit.csv");
    for (const auto& row : table.rows) {
        const double upper = row[table.Column("upper")];
        const double shape = row[table.Column("shape")];
        SCOPED_TRACE("upper " + std::to_string(upper) + " shape " + std::to_string(shape));
        EXPECT_LT(RelativeError(KumaraswamyLowerLimitLogLik(sample, upper, row[table.Column("scale")], shape),
                                row[table.Column("limit")]),
                  1e-13);
        const auto dist =
            FamilyWithParams(KumaraswamyId, {row[table.Column("alpha1")], shape, row[table.Column("lower")], upper});
        const double expected = row[table.Column("kumaraswamy")];
        EXPECT_LT(RelativeError(-dist->NegLogLik(sample), expected), 1e-12);
        double sum = 0.0;
        for (const double x : sample.Values)
            sum += dist->LogPdf(x);
        EXPECT_LT(RelativeError(sum, expected), 1e-12);
    }
}

TEST(BoundedFamilies, FixedEndsKeepTheirValues)
{
    TData sample = BoundedSample();
    for (const int id : {BetaId, TriangularId, PertId, PowerFuncId, KumaraswamyId, ReciprocalId}) {
        const std::unique_ptr<TDistBase> dist = CreateDistById(id);
        dist->SetDefaults();
        const int lower = LowerIndexOf(*dist);
        dist->Lower = 0.25;
        dist->SetParamFixed(lower, true);
        dist->Fit(sample);
        EXPECT_TRUE(dist->FitOk) << "id " << id;
        EXPECT_EQ(dist->Lower, 0.25) << "id " << id;
        EXPECT_GE(dist->Upper, sample.Max()) << "id " << id;
    }
}

TEST(BoundedFamilies, FreeEndsStartJustOutsideTheSample)
{
    constexpr int BetaLower = 2;
    constexpr int BetaUpper = 3;
    const auto ends = [&](const TData& sample, bool lowerFixed) {
        auto dist = CreateDistById(BetaId);
        dist->Lower = -5.0;
        dist->Upper = 5.0;
        dist->SetParamFixed(BetaLower, lowerFixed);
        PlaceFreeEnds(*dist, sample, BetaLower, BetaUpper);
        return std::pair{dist->Lower, dist->Upper};
    };
    // A minimum of exactly NumEps would start the lower end at 0, which has no relative step.
    EXPECT_EQ(ends(PreparedSample({NumEps, 0.5, 0.7, 0.9, 1.0}), false).first, -0.1);
    EXPECT_EQ(ends(PreparedSample({-1.0, -0.7, -0.5, -0.2, -NumEps}), false).second, 0.1);
    const TData plain = PreparedSample({2.0, 3.0, 4.0, 5.0, 6.0});
    EXPECT_EQ(ends(plain, false), std::pair(2.0 - NumEps, 6.0 + NumEps));
    // A fixed end stays where the user put it.
    EXPECT_EQ(ends(plain, true), std::pair(-5.0, 6.0 + NumEps));
}

TEST(BoundedFamilies, PenaltiesMeasureHowFarATrialPointIsOutside)
{
    const TData sample = PreparedSample({1.0, 2.0, 3.0, 4.0, 5.0});
    struct Case {
        int id;
        std::vector<double> values;
        double penalty;
    };
    const Case cases[] = {
        {BetaId, {2.0, 3.0, 1.5, 6.0}, 2.0 * 0.25},
        {BetaId, {2.0, 3.0, 0.0, 4.0}, 2.0 * 1.0},
        {BetaId, {-1.0, 3.0, 0.0, 6.0}, 1.0 + 1.0},
        {TriangularId, {7.0, 0.0, 6.0}, 1.0},
        {PertId, {3.0, 2.0, 6.0}, 2.0 * 1.0},
        {PowerFuncId, {0.0, 0.0, 6.0}, 1.0},
        {KumaraswamyId, {1.0, 1.0, 6.0, 5.0}, 2.0 * 25.0 + 4.0 * 1.0 + 1.0},
        {ReciprocalId, {1.5, 4.5}, 0.25 + 0.25},
        {ReciprocalId, {0.0, 6.0}, 1.0},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TDistBase> dist = CreateDistById(c.id);
        for (int i = 0; i < static_cast<int>(c.values.size()); ++i)
            *dist->Params[i].Value = c.values[i];
        dist->ParamsChanged();
        EXPECT_DOUBLE_EQ(dist->Penalty(sample), c.penalty * NumBig) << "id " << c.id;
    }
    const std::unique_ptr<TDistBase> inside = FamilyWithParams(BetaId, {2.0, 3.0, 0.0, 6.0});
    EXPECT_EQ(inside->Penalty(sample), 0.0);
}

// Values and failures at the ends of the interval, and the minimum and maximum that the support
// gives where the family has none.
TEST(BoundedFamilies, EndsOfTheInterval)
{
    struct Case {
        const char* name;
        int id;
        std::vector<double> values;
        std::function<double(TDistBase&)> f;
        double expected;  // the value, or the failure code when fails is set
        bool fails;
    };
    const Case cases[] = {
        {"uniform Inv(0) is the minimum of the support", UniformId, {-1.0, 3.0}, [](TDistBase& d) { return d.Inv(0.0); }, -1.0, false},
        {"uniform Inv(1) is the maximum of the support", UniformId, {-1.0, 3.0}, [](TDistBase& d) { return d.Inv(1.0); }, 3.0, false},
        {"uniform has no mode", UniformId, {-1.0, 3.0}, [](TDistBase& d) { return d.GetStat(scMode); }, neNotAvailable, true},
        {"uniform hazard at b", UniformId, {-1.0, 3.0}, [](TDistBase& d) { return d.Haz(3.0); }, nePlusInf, true},
        {"uniform cumulative hazard", UniformId, {-1.0, 3.0}, [](TDistBase& d) { return d.CumHaz(2.0); }, std::log(4.0), false},
        {"uniform cumulative hazard below a", UniformId, {-1.0, 3.0}, [](TDistBase& d) { return d.CumHaz(-5.0); }, 0.0, false},
        {"uniform hazard", UniformId, {-1.0, 3.0}, [](TDistBase& d) { return d.Haz(1.0); }, 0.5, false},
        {"beta minimum", BetaId, {2.0, 3.0, 1.0, 6.0}, [](TDistBase& d) { return d.GetStat(scMin); }, 1.0, false},
        {"beta mode", BetaId, {2.0, 3.0, 1.0, 6.0}, [](TDistBase& d) { return d.GetStat(scMode); }, 1.0 + 5.0 / 3.0, false},
        {"beta hazard at b", BetaId, {2.0, 3.0, 1.0, 6.0}, [](TDistBase& d) { return d.Haz(6.0); }, nePlusInf, true},
        {"beta density at a, alpha1 < 1", BetaId, {0.5, 3.0, 1.0, 6.0}, [](TDistBase& d) { return d.Pdf(1.0); }, nePlusInf, true},
        {"beta cumulative hazard at a, alpha1 < 1", BetaId, {0.5, 3.0, 1.0, 6.0}, [](TDistBase& d) { return d.CumHaz(1.0); }, 0.0, false},
        {"triangular with the mode at a: F(a)", TriangularId, {1.0, 1.0, 6.0}, [](TDistBase& d) { return d.Cdf(1.0); }, 0.0, false},
        {"triangular with the mode at a: f(a)", TriangularId, {1.0, 1.0, 6.0}, [](TDistBase& d) { return d.Pdf(1.0); }, 0.4, false},
        {"triangular with the mode at b: F(b)", TriangularId, {6.0, 1.0, 6.0}, [](TDistBase& d) { return d.Cdf(6.0); }, 1.0, false},
        {"triangular outside", TriangularId, {2.0, 1.0, 6.0}, [](TDistBase& d) { return d.Cdf(0.5); }, neError, true},
        {"triangular density outside", TriangularId, {2.0, 1.0, 6.0}, [](TDistBase& d) { return d.Pdf(6.5); }, neError, true},
        {"triangular mode", TriangularId, {2.0, 1.0, 6.0}, [](TDistBase& d) { return d.GetStat(scMode); }, 2.0, false},
        // Ends near both ends of the doubles: their distance, or the sum of two widths, overflows.
        {"triangular over all the doubles: F(m)", TriangularId, {0.0, -MaxDouble, MaxDouble}, [](TDistBase& d) { return d.Cdf(0.0); }, 0.5, false},
        {"triangular over all the doubles: S(b/2)", TriangularId, {0.0, -MaxDouble, MaxDouble}, [](TDistBase& d) { return d.Surv(0.5 * MaxDouble); }, 0.125, false},
        {"triangular up to the largest double: F just past m", TriangularId, {0.75, 1e-100, MaxDouble}, [](TDistBase& d) { return d.Cdf(0.75000000000000011); }, 0.0, false},
        {"triangular from the lowest double: S just below m", TriangularId, {-1e20, -MaxDouble, 1.0}, [](TDistBase& d) { return d.Surv(-1e20); }, 0.0, false},
        {"triangular cumulative hazard at b", TriangularId, {2.0, 1.0, 6.0}, [](TDistBase& d) { return d.CumHaz(6.0); }, nePlusInf, true},
        {"Pert mode", PertId, {2.0, 1.0, 6.0}, [](TDistBase& d) { return d.GetStat(scMode); }, 2.0, false},
        {"power function alpha 1 density at a", PowerFuncId, {1.0, 1.0, 5.0}, [](TDistBase& d) { return d.Pdf(1.0); }, 0.25, false},
        {"power function alpha 1 cumulative hazard at a", PowerFuncId, {1.0, 1.0, 5.0}, [](TDistBase& d) { return d.CumHaz(1.0); }, 0.0, false},
        {"power function default density at a", PowerFuncId, {1.5, 0.0, 1.0}, [](TDistBase& d) { return d.Pdf(0.0); }, 0.0, false},
        {"power function default hazard at b", PowerFuncId, {1.5, 0.0, 1.0}, [](TDistBase& d) { return d.Haz(1.0); }, nePlusInf, true},
        {"power function alpha < 1 density at a", PowerFuncId, {0.5, 0.0, 1.0}, [](TDistBase& d) { return d.Pdf(0.0); }, nePlusInf, true},
        {"power function alpha < 1 cumulative hazard at a", PowerFuncId, {0.5, 0.0, 1.0}, [](TDistBase& d) { return d.CumHaz(0.0); }, 0.0, false},
        {"power function maximum", PowerFuncId, {1.5, 0.0, 1.0}, [](TDistBase& d) { return d.Inv(1.0); }, 1.0, false},
        {"Kumaraswamy density at a, alpha1 < 1", KumaraswamyId, {0.5, 2.0, 0.0, 1.0}, [](TDistBase& d) { return d.Pdf(0.0); }, nePlusInf, true},
        {"Kumaraswamy density at b, alpha2 < 1", KumaraswamyId, {2.0, 0.5, 0.0, 1.0}, [](TDistBase& d) { return d.Pdf(1.0); }, nePlusInf, true},
        {"Kumaraswamy density at b, alpha2 = 1", KumaraswamyId, {2.0, 1.0, 0.0, 1.0}, [](TDistBase& d) { return d.Pdf(1.0); }, 2.0, false},
        {"Kumaraswamy mode", KumaraswamyId, {2.0, 3.0, 1.0, 6.0}, [](TDistBase& d) { return d.GetStat(scMode); }, 1.0 + std::sqrt(5.0), false},
        {"Kumaraswamy hazard at b", KumaraswamyId, {2.0, 3.0, 1.0, 6.0}, [](TDistBase& d) { return d.Haz(6.0); }, nePlusInf, true},
        {"reciprocal default mean", ReciprocalId, {1.0, 5.0}, [](TDistBase& d) { return d.GetStat(scMean); }, 4.0 / std::log(5.0), false},
        {"reciprocal default mode", ReciprocalId, {1.0, 5.0}, [](TDistBase& d) { return d.GetStat(scMode); }, 1.0, false},
        {"reciprocal maximum", ReciprocalId, {1.0, 5.0}, [](TDistBase& d) { return d.GetStat(scMax); }, 5.0, false},
        {"reciprocal hazard at b", ReciprocalId, {1.0, 5.0}, [](TDistBase& d) { return d.Haz(5.0); }, nePlusInf, true},
        {"reciprocal cumulative hazard at b", ReciprocalId, {1.0, 5.0}, [](TDistBase& d) { return d.CumHaz(5.0); }, nePlusInf, true},
        {"reciprocal median", ReciprocalId, {1.0, 5.0}, [](TDistBase& d) { return d.GetStat(scMedian); }, neNotAvailable, true},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TDistBase> dist = FamilyWithParams(c.id, c.values);
        if (c.fails) {
            EXPECT_EQ(ThrownError([&] { return c.f(*dist); }), static_cast<int>(c.expected)) << c.name;
            continue;
        }
        try {
            EXPECT_NEAR(c.f(*dist), c.expected, 1e-15 * (std::fabs(c.expected) + 1.0)) << c.name;
        } catch (TNumError error) {
            ADD_FAILURE() << c.name << " threw " << error;
        }
    }
}

TEST(BoundedFamilies, PertShapesFollowTheMode)
{
    const std::unique_ptr<TDistBase> dist = FamilyWithParams(PertId, {3.5, 1.0, 6.0});
    const auto& pert = static_cast<const TDistPert&>(*dist);
    EXPECT_EQ(pert.Alpha1, 3.0);
    EXPECT_EQ(pert.Alpha2, 3.0);
}

TEST(BoundedFamilies, GraphRanges)
{
    struct Case {
        int id;
        std::vector<double> values;
        double lo;
        double hi;
    };
    // With equal shapes the range is the mode +- 1.57/sqrt(alpha1), clipped to the interval:
    // shapes 6 reach past both ends, shapes 20 do not.
    const double m = 0.5;
    const double half = 1.57 / std::sqrt(20.0);
    const Case cases[] = {
        {KumaraswamyId, {1.0, 10.0, 0.0, 1.0}, 0.0, 0.5},
        {KumaraswamyId, {10.0, 1.0, 0.0, 1.0}, 0.5, 1.0},
        {KumaraswamyId, {0.5, 0.5, 2.0, 3.0}, 2.0, 3.0},
        {BetaId, {20.0, 20.0, 2.0, 4.0}, 2.0 + 2.0 * (m - half), 2.0 + 2.0 * (m + half)},
        {BetaId, {6.0, 6.0, 2.0, 4.0}, 2.0, 4.0},
        {BetaId, {1.5, 2.0, 2.0, 4.0}, 2.0, 4.0},
        // r < 0.1: [m - 2(1 - m), 1] with m = 59/60.
        {BetaId, {60.0, 2.0, 0.0, 1.0}, 59.0 / 60.0 - 2.0 / 60.0, 1.0},
        {UniformId, {-1.0, 3.0}, -1.0, 3.0},
        {ReciprocalId, {1.0, 5.0}, 1.0, 5.0},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TDistBase> dist = FamilyWithParams(c.id, c.values);
        double lo = NAN;
        double hi = NAN;
        dist->GetGraphRange(lo, hi);
        EXPECT_NEAR(lo, c.lo, 1e-15) << "id " << c.id;
        EXPECT_NEAR(hi, c.hi, 1e-15) << "id " << c.id;
    }
    // Kumaraswamy about its mode, with the mode and standard deviation of the family.
    const std::unique_ptr<TDistBase> peaked = FamilyWithParams(KumaraswamyId, {6.0, 3.0, 0.0, 1.0});
    double lo = NAN;
    double hi = NAN;
    peaked->GetGraphRange(lo, hi);
    const double mode = peaked->GetStat(scMode);
    const double sd = peaked->GetStat(scStdev);
    EXPECT_DOUBLE_EQ(lo, std::max(0.0, mode - 6.9 * sd));
    EXPECT_DOUBLE_EQ(hi, std::min(1.0, mode + 2.6 * sd));
}

TEST(BoundedFamilies, TriangularIsDrawnInTwoSegmentsMeetingAtTheMode)
{
    const std::unique_ptr<TDistBase> dist = FamilyWithParams(TriangularId, {2.0, 1.0, 6.0});
    struct Case {
        double a;
        double b;
        int count;
        std::vector<double> points;
    };
    const Case cases[] = {
        {0.0, 8.0, 3, {1.0, 2.0, 6.0}},
        {0.0, 1.5, 2, {1.0, 1.5}},
        {3.0, 8.0, 2, {3.0, 6.0}},
        {-1.0, 1.0, 0, {}},
        {6.0, 7.0, 0, {}},
    };
    for (const Case& c : cases) {
        int count = 0;
        double points[3] = {NAN, NAN, NAN};
        dist->SplitRange(c.a, c.b, count, points);
        ASSERT_EQ(count, c.count) << c.a << " " << c.b;
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(points[k], c.points[k]) << c.a << " " << c.b;
    }
}

TEST(BoundedFamilies, FactoryCreatesEachFamily)
{
    struct Case {
        int id;
        const char* name;
        const char* code;
        int color;
        int paramCount;
        bool endsMayBeFixed;
    };
    const Case cases[] = {
        {BetaId, "Beta", "Beta", 0x669933, 4, true},
        {UniformId, "Uniform", "Uniform", 0x000000, 2, false},
        {TriangularId, "Triangular", "Triangular", 0x0000C0, 3, true},
        {PertId, "Pert", "Pert", 0x008080, 3, true},
        {PowerFuncId, "Power Function", "PowerFunc", 0x996666, 3, true},
        {KumaraswamyId, "Kumaraswamy", "Kumaraswamy", 0xA00000, 4, true},
        {ReciprocalId, "Reciprocal", "Reciprocal", 0x8000FF, 2, true},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TDistBase> byId = CreateDistById(c.id);
        const std::unique_ptr<TDistBase> byName = CreateDist(c.name);
        const std::unique_ptr<TDistBase> byCode = CreateDistByCode(c.code);
        ASSERT_TRUE(byId && byName && byCode) << c.name;
        EXPECT_EQ(byName->Id, c.id);
        EXPECT_EQ(byCode->Id, c.id);
        EXPECT_EQ(byId->Support, dsBounded);
        EXPECT_EQ(byId->Color, c.color) << c.name;
        EXPECT_EQ(byId->ParamCount, c.paramCount) << c.name;
        const int lower = c.paramCount - 2;
        EXPECT_EQ(byId->CanFixParam(lower), c.endsMayBeFixed) << c.name;
        EXPECT_EQ(byId->CanFixParam(lower + 1), c.endsMayBeFixed) << c.name;
        if (lower > 0) {
            EXPECT_FALSE(byId->CanFixParam(0)) << c.name;
        }
        EXPECT_EQ(byId->Params[lower].Value, &byId->Lower) << c.name;
        EXPECT_EQ(byId->Params[lower + 1].Value, &byId->Upper) << c.name;
    }
}

}  // namespace
