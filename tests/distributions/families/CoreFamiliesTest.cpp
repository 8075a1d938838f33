// The exponential, gamma, lognormal, normal and Weibull families through the distribution
// interface, against reference values of an independent implementation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "tests/distributions/TestFamilies.h"
#include "distributions/families/DistLognormal.h"
#include "distributions/families/DistWeibull.h"
#include "tests/distributions/families/FamilyIds.h"

namespace {

// Absolute error allowed to a density below the normal range: a subnormal number holds fewer
// digits the smaller it is, and a density computed through its logarithm keeps only those.
constexpr double SubnormalTolerance = 1e-6 * DBL_MIN;

// Catalogue ids handed to CreateDistById. LocationIndex, the hazard rule of the function test and
// the factory cases branch on them, so they must match the factory's numbering.
constexpr int ExpId = 1;
constexpr int LognormalId = 3;
constexpr int NormalId = 4;
constexpr int WeibullId = 5;

// Position of the location in each family's parameter list; -1 for none.
int LocationIndex(int id)
{
    // The exponential's parameters are rate then location. The normal has no fixable parameter,
    // and every other family here keeps its location third. FactoryCreatesEachFamily checks this
    // against CanFixParam.
    switch (id) {
    case ExpId: return 1;
    case NormalId: return -1;
    default: return 2;
    }
}

// A family by catalogue id with the parameters p1, p2[, p3] of a fixture row.
std::unique_ptr<TDistBase> WithParams(int id, const std::vector<double>& row, const FixtureTable& table)
{
    // A null family or refused parameters throw neError, which gtest reports as a failure of the
    // whole test rather than of one row.
    std::unique_ptr<TDistBase> dist = CreateDistById(id);
    if (!dist)
        throw neError;
    // All three columns are read for every family, so each fixture passed here carries p1, p2 and
    // p3, and a two-parameter family is handed a third value as well.
    const double values[] = {row[table.Column("p1")], row[table.Column("p2")], row[table.Column("p3")]};
    if (!dist->SetParams(values))
        throw neError;
    return dist;
}

// Reloads the fixture on each call, so every estimate row fits a freshly prepared sample. The w
// column is always read but used only when weighted is set, and the sample is then typed
// continuous.
TData SampleOf(const std::string& name, bool weighted)
{
    const FixtureTable table = LoadFixture(name);
    std::vector<double> values;
    std::vector<double> weights;
    for (const std::vector<double>& row : table.rows) {
        values.push_back(row[table.Column("x")]);
        weights.push_back(row[table.Column("w")]);
    }
    return weighted ? PreparedSample(values, dtContinuous, weights) : PreparedSample(values);
}

// The failure code that f throws, or -1 when it answers.
double Thrown(const std::function<double()>& f)
{
    // Only TNumError is caught. Its code comes back as a double so EXPECT_EQ can compare it with
    // the enum values, and -1 marks a normal return.
    try {
        f();
    } catch (TNumError error) {
        return error;
    }
    return -1;
}

// Where the survival leaves the doubles, or falls below NumEps where the hazard is a ratio, the
// functions fail with neError instead of answering a value without digits; a density below the
// normal range is the subnormal number or 0 that it is. The exponential and Weibull hazards are
// formulas of their own.
TEST(CoreFamilies, FunctionsAgreeWithTheReference)
{
    const FixtureTable table = LoadFixture("core_functions.csv");
    const char* names[] = {"pdf", "cdf", "surv", "haz", "cumhaz"};
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const std::unique_ptr<TDistBase> dist = WithParams(id, row, table);
        const double x = row[table.Column("x")];
        // A reference density below DBL_MIN is subnormal. For such a row the density and the
        // hazard are checked with an absolute bound instead of a relative one.
        const bool densityGone = row[table.Column("pdf")] < DBL_MIN;
        const double surv = row[table.Column("surv")];
        // The exponential and Weibull hazards are exempt from the NumEps rule below.
        const bool hazardByRatio = id != ExpId && id != WeibullId;
        // Indexed like names: only the hazard and the cumulative hazard can be expected to fail. A
        // gamma row whose survival is under NumEps but above DBL_MIN expects neError from Haz and
        // a value from CumHaz.
        const bool fails[] = {false, false, false, hazardByRatio && surv < NumEps, surv < DBL_MIN};
        const std::function<double()> functions[] = {
            [&] { return dist->Pdf(x); }, [&] { return dist->Cdf(x); }, [&] { return dist->Surv(x); },
            [&] { return dist->Haz(x); }, [&] { return dist->CumHaz(x); }};
        for (int k = 0; k < 5; ++k) {
            if (fails[k]) {
                EXPECT_EQ(Thrown(functions[k]), neError) << "id " << id << " x " << x << " " << names[k];
                continue;
            }
            try {
                const double value = functions[k]();
                const double reference = row[table.Column(names[k])];
                // k is 0 for the density and 3 for the hazard.
                if (densityGone && (k == 0 || k == 3))
                    EXPECT_LE(std::fabs(value - reference), SubnormalTolerance)
                        << "id " << id << " x " << x << " " << names[k];
                else
                    EXPECT_LT(RelativeError(value, reference), 2e-13) << "id " << id << " x " << x << " " << names[k];
            } catch (TNumError error) {
                // An unexpected throw is recorded, and the loop moves on to the next function of
                // the same row.
                ADD_FAILURE() << "id " << id << " x " << x << " " << names[k] << " threw " << error;
            }
        }
    }
}

TEST(CoreFamilies, QuantilesAgreeWithTheReference)
{
    const FixtureTable table = LoadFixture("core_quantiles.csv");
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const std::unique_ptr<TDistBase> dist = WithParams(id, row, table);
        const double p = row[table.Column("p")];
        // Each row gives a family, its parameters and p. Inv(p) must reach the reference x to
        // within 1e-13 relative.
        EXPECT_LT(RelativeError(dist->Inv(p), row[table.Column("x")]), 1e-13) << "id " << id << " p " << p;
    }
}

TEST(CoreFamilies, StatisticsAgreeWithTheReference)
{
    const FixtureTable table = LoadFixture("core_stats.csv");
    // Codes and column names pair up by index.
    const int codes[] = {scMean, scVar, scSkew, scKurt, scMode};
    const char* names[] = {"mean", "var", "skew", "exkurt", "mode"};
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const std::unique_ptr<TDistBase> dist = WithParams(id, row, table);
        for (int k = 0; k < 5; ++k) {
            // For the kurtosis, a reference of 0.5 allows 1e-13 · 3.5 / 0.5 = 7e-13. A reference
            // of exactly 0 takes 3e-13 instead of dividing by zero.
            const double ref = row[table.Column(names[k])];
            // The excess kurtosis is the plain one minus 3, which cannot keep more digits than
            // the 3 it cancels against.
            const double tolerance = codes[k] != scKurt ? 1e-13
                                    : ref == 0.0 ? 3e-13
                                                 : 1e-13 * (std::fabs(ref) + 3.0) / std::fabs(ref);
            EXPECT_LT(RelativeError(dist->GetStat(codes[k]), ref), tolerance) << "id " << id << " " << names[k];
        }
    }
}

// Maximum-likelihood estimates end within the minimiser's tolerance of the optimum: the
// parameters to a few digits, the likelihood to many more.
constexpr double SearchParamTolerance = 2e-3;
constexpr double SearchNllTolerance = 1e-7;
// Estimates given by a formula rather than a search must match to nearly full precision.
constexpr double ClosedFormTolerance = 1e-13;

TEST(CoreFamilies, EstimatesAgreeWithTheReference)
{
    const FixtureTable table = LoadFixture("core_estimates.csv");
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const bool fixed = row[table.Column("fixed")] != 0.0;
        const bool weighted = row[table.Column("weighted")] != 0.0;
        const double refNll = row[table.Column("nll")];
        // A NaN in the nll column marks a closed-form estimate. Its parameters are held to
        // ClosedFormTolerance and its likelihood is not compared.
        const bool search = !std::isnan(refNll);
        TData sample = SampleOf("core_sample.csv", weighted);
        std::unique_ptr<TDistBase> dist = CreateDistById(id);
        // Only families with a location take the fixed flag from the row. The normal always fits
        // all its parameters.
        if (LocationIndex(id) >= 0)
            dist->SetParamFixed(LocationIndex(id), fixed);
        dist->Fit(sample);
        // ASSERT stops the whole test at the first failed fit, so later rows go unchecked.
        ASSERT_TRUE(dist->FitOk) << "id " << id;
        const char* columns[] = {"p1", "p2", "p3"};
        // Parameters are compared with p1, p2 and p3 in order. ParamCount is two or three for
        // these families, matching the three column names.
        for (int i = 0; i < dist->ParamCount; ++i)
            EXPECT_LT(RelativeError(*dist->Params[i].Value, row[table.Column(columns[i])]),
                      search ? SearchParamTolerance : ClosedFormTolerance)
                << "id " << id << " fixed " << fixed << " weighted " << weighted << " parameter " << i;
        if (search) {
            // NegLogLik is evaluated on the same sample object the fit used.
            EXPECT_LT(RelativeError(dist->NegLogLik(sample), refNll), SearchNllTolerance) << "id " << id;
        }
    }
}

// Values at or below 0 take no part in the Weibull plot and the logarithmic moments: the
// regression counts only the points it uses, and the weights are those of the values kept.
TEST(CoreFamilies, NonPositiveValuesAreLeftOutOfTheFixedLocationEstimates)
{
    const FixtureTable table = LoadFixture("core_skipped.csv");
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const bool weighted = row[table.Column("weighted")] != 0.0;
        TData sample = SampleOf("core_skipped_sample.csv", weighted);
        double first = 0.0;
        double second = 0.0;
        // Calls the family classes directly rather than Fit: the Weibull's InitialEstimate and the
        // lognormal's EstimateFixedLoc. Any id other than WeibullId is treated as lognormal. p1
        // holds Alpha or Sigma and p2 holds Beta or Mu, the factory's parameter order.
        if (id == WeibullId) {
            TDistWeibull dist;
            dist.InitialEstimate(sample);
            first = dist.Alpha;
            second = dist.Beta;
        } else {
            TDistLognormal dist;
            dist.EstimateFixedLoc(sample);
            first = dist.Sigma;
            second = dist.Mu;
        }
        EXPECT_LT(RelativeError(first, row[table.Column("p1")]), 1e-13) << "id " << id << " weighted " << weighted;
        EXPECT_LT(RelativeError(second, row[table.Column("p2")]), 1e-13) << "id " << id << " weighted " << weighted;
    }
}

TEST(CoreFamilies, ClosedFormsOnTheFirstFiveIntegers)
{
    // For 1 to 5 the mean is 3 and the squared deviations sum to 10.
    TData sample = PreparedSample({1, 2, 3, 4, 5});
    const std::unique_ptr<TDistBase> exp = CreateDistById(ExpId);
    exp->Fit(sample);
    // With a free location, the exponential's Lower lands NumEps below the smallest value 1. The
    // rate is the reciprocal of the mean's distance from it, just over 0.5.
    EXPECT_EQ(exp->Lower, 1.0 - NumEps);
    EXPECT_EQ(*exp->Params[0].Value, 1.0 / (3.0 - (1.0 - NumEps)));
    // With the location fixed and Lower reset to 0, the rate is 1 over the mean, 1/3.
    exp->SetParamFixed(1, true);
    exp->Lower = 0.0;
    exp->Fit(sample);
    EXPECT_DOUBLE_EQ(*exp->Params[0].Value, 1.0 / 3.0);

    const std::unique_ptr<TDistBase> normal = CreateDistById(NormalId);
    normal->Fit(sample);
    // The standard deviation divides by n - 1: sqrt(10 / 4).
    EXPECT_DOUBLE_EQ(*normal->Params[0].Value, std::sqrt(2.5));
    EXPECT_DOUBLE_EQ(*normal->Params[1].Value, 3.0);

    const std::unique_ptr<TDistBase> gamma = CreateDistById(GammaId);
    gamma->SetParamFixed(2, true);
    gamma->Fit(sample);
    // These are the moment estimates with variance 2.5: shape 3² / 2.5 = 3.6 and scale 2.5 / 3.
    // Lower stays 0.
    EXPECT_DOUBLE_EQ(*gamma->Params[0].Value, 3.6);
    EXPECT_DOUBLE_EQ(*gamma->Params[1].Value, 2.5 / 3.0);
    EXPECT_EQ(gamma->Lower, 0.0);
}

TEST(CoreFamilies, DegenerateSamplesFailTheFit)
{
    // The Weibull plot keeps one point: no line through it.
    TData onePoint = PreparedSample({-3, -2, -1, 0.5, 4});
    const std::unique_ptr<TDistBase> weibull = CreateDistById(WeibullId);
    weibull->SetParamFixed(2, true);
    weibull->Fit(onePoint);
    EXPECT_FALSE(weibull->FitOk);
    // The failed fit leaves the first parameter at 0.
    EXPECT_EQ(*weibull->Params[0].Value, 0.0);

    // Every value is at or below 0, so with the location fixed no value enters the logarithmic
    // moments and the lognormal fit fails.
    TData nonPositive = PreparedSample({-4, -3, -2, -1, 0});
    const std::unique_ptr<TDistBase> lognormal = CreateDistById(LognormalId);
    lognormal->SetParamFixed(2, true);
    lognormal->Fit(nonPositive);
    EXPECT_FALSE(lognormal->FitOk);
}

TEST(CoreFamilies, InfiniteDensitiesAndHazardsAtTheLocation)
{
    // Parameters are shape, scale, location, and each call is at the location x = 2. A shape of
    // 0.8 makes density and hazard infinite, so they throw nePlusInf. Shape 2 gives density 0.
    // Shape 1 with scale 4 is the exponential with rate 1/4, exactly 0.25 for both.
    const std::unique_ptr<TDistBase> weibull = CreateDistById(WeibullId);
    const double steep[] = {0.8, 1.0, 2.0};
    ASSERT_TRUE(weibull->SetParams(steep));
    EXPECT_EQ(Thrown([&] { return weibull->Pdf(2.0); }), nePlusInf);
    EXPECT_EQ(Thrown([&] { return weibull->Haz(2.0); }), nePlusInf);
    const double rising[] = {2.0, 1.0, 2.0};
    ASSERT_TRUE(weibull->SetParams(rising));
    EXPECT_EQ(weibull->Pdf(2.0), 0.0);
    const double exponential[] = {1.0, 4.0, 2.0};
    ASSERT_TRUE(weibull->SetParams(exponential));
    EXPECT_EQ(weibull->Pdf(2.0), 0.25);
    EXPECT_EQ(weibull->Haz(2.0), 0.25);

    // The gamma takes the same order. Shape 0.5 makes the hazard at the location infinite. Shape 1
    // with scale 4 is the same exponential, whose cumulative hazard at 6 is (6 - 2) / 4 = 1.
    const std::unique_ptr<TDistBase> gamma = CreateDistById(GammaId);
    const double small[] = {0.5, 1.0, 2.0};
    ASSERT_TRUE(gamma->SetParams(small));
    EXPECT_EQ(Thrown([&] { return gamma->Haz(2.0); }), nePlusInf);
    ASSERT_TRUE(gamma->SetParams(exponential));
    EXPECT_EQ(gamma->Haz(2.0), 0.25);
    EXPECT_EQ(gamma->CumHaz(6.0), 1.0);
}

TEST(CoreFamilies, BelowTheLocationNothingIsEvaluated)
{
    // Lower is raised to 1 after the defaults, so x = 0 lies below the support and each of the
    // three functions refuses it with neError.
    for (const int id : {ExpId, LognormalId, WeibullId}) {
        const std::unique_ptr<TDistBase> dist = CreateDistById(id);
        dist->SetDefaults();
        dist->Lower = 1.0;
        EXPECT_EQ(Thrown([&] { return dist->Cdf(0.0); }), neError) << id;
        EXPECT_EQ(Thrown([&] { return dist->Pdf(0.0); }), neError) << id;
        EXPECT_EQ(Thrown([&] { return dist->CumHaz(0.0); }), neError) << id;
    }
    // With its default location 0, the lognormal answers Cdf and Pdf at that lower end with 0
    // rather than failing.
    const std::unique_ptr<TDistBase> lognormal = CreateDistById(LognormalId);
    lognormal->SetDefaults();
    EXPECT_EQ(lognormal->Cdf(0.0), 0.0);
    EXPECT_EQ(lognormal->Pdf(0.0), 0.0);
}

TEST(CoreFamilies, GraphRanges)
{
    struct Case {
        int id;
        std::vector<double> params;
        double lo, hi;
    };
    // c is ((k - 1) / k)^(1/k) for k = 4, the mode of a Weibull with shape 4 and scale 1. The
    // expected lower end, c - 1.25 ≈ -0.32, is cut to the location 0.
    const double c = std::pow(0.75, 0.25);
    // Parameters follow the factory order. The normal row, with sigma 2 and mean 1, expects ends 1
    // ∓ 7, which is 3.5 standard deviations either side. The exponential row, with rate 0.5 and
    // location 3, runs from the location to 3 + 12.
    const Case cases[] = {
        {GammaId, {0.5, 1.0, 10.0}, 10.0, 13.0},
        {WeibullId, {4.0, 1.0, 0.0}, std::max(0.0, c - 1.25), c + 0.875},
        {WeibullId, {0.7, 2.0, 1.0}, 1.0, 13.0},
        {ExpId, {0.5, 3.0}, 3.0, 15.0},
        {NormalId, {2.0, 1.0}, -6.0, 8.0},
    };
    for (const Case& test : cases) {
        const std::unique_ptr<TDistBase> dist = CreateDistById(test.id);
        ASSERT_TRUE(dist->SetParams(test.params.data()));
        double lo = 0.0;
        double hi = 0.0;
        dist->GetGraphRange(lo, hi);
        EXPECT_DOUBLE_EQ(lo, test.lo) << test.id;
        EXPECT_DOUBLE_EQ(hi, test.hi) << test.id;
    }
}

TEST(CoreFamilies, QuantileEnds)
{
    const std::unique_ptr<TDistBase> exp = CreateDistById(ExpId);
    const double params[] = {2.0, 5.0};
    ASSERT_TRUE(exp->SetParams(params));
    // Rate 2 at location 5: p = 0 gives the location exactly, p = 1 gives the infinite upper end
    // as nePlusInf, and p outside [0, 1] gives neError.
    EXPECT_EQ(exp->Inv(0.0), 5.0);
    EXPECT_EQ(Thrown([&] { return exp->Inv(1.0); }), nePlusInf);
    EXPECT_EQ(Thrown([&] { return exp->Inv(1.5); }), neError);
}

// The factory makes each family by display name, id and short code, with its parameters in
// order (symbol and save tag), its support and its defaults.
TEST(CoreFamilies, FactoryCreatesEachFamily)
{
    struct Case {
        int id;
        const char* name;
        const char* code;
        std::vector<std::string> symbols;
        std::vector<int> tags;
        std::vector<double> defaults;
    };
    const Case cases[] = {
        {ExpId, "Exponential", "Exp", {"l", "g"}, {101, 0}, {1.0, 0.0}},
        {GammaId, "Gamma", "Gamma", {"a", "b", "g"}, {105, 104, 0}, {2.0, 1.0, 0.0}},
        {LognormalId, "Lognormal", "Lognormal", {"s", "m", "g"}, {103, 102, 0}, {1.0, 1.0, 0.0}},
        {NormalId, "Normal", "Normal", {"s", "m"}, {103, 102}, {1.0, 0.0}},
        {WeibullId, "Weibull", "Weibull", {"a", "b", "g"}, {105, 104, 0}, {1.5, 1.0, 0.0}},
    };
    for (const Case& test : cases) {
        // Display name, short code and id must all lead to the same family.
        const std::unique_ptr<TDistBase> byName = CreateDist(test.name);
        const std::unique_ptr<TDistBase> byCode = CreateDistByCode(test.code);
        std::unique_ptr<TDistBase> dist = CreateDistById(test.id);
        ASSERT_TRUE(byName && byCode && dist) << test.name;
        EXPECT_EQ(byName->Id, test.id);
        EXPECT_EQ(byCode->Id, test.id);
        EXPECT_STREQ(dist->Name.Data(), test.name);
        // Only the normal is unbounded; the others are bounded below by their location.
        EXPECT_EQ(dist->Support, test.id == NormalId ? dsUnbounded : dsLowerBounded);
        ASSERT_EQ(dist->ParamCount, static_cast<int>(test.symbols.size())) << test.name;
        // SetDefaults runs before the values are read, since they are compared with the default
        // list.
        dist->SetDefaults();
        for (int i = 0; i < dist->ParamCount; ++i) {
            EXPECT_EQ(dist->Params[i].Def->Symbol, test.symbols[i]) << test.name << " " << i;
            EXPECT_EQ(dist->Params[i].Def->SaveTag, test.tags[i]) << test.name << " " << i;
            EXPECT_EQ(*dist->Params[i].Value, test.defaults[i]) << test.name << " " << i;
            // The location is the only parameter that can be fixed, which ties LocationIndex to
            // the factory. Save tag 0 marks each location here.
            EXPECT_EQ(dist->CanFixParam(i), i == LocationIndex(test.id)) << test.name << " " << i;
        }
    }
}

}  // namespace
