#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "tests/distributions/TestFamilies.h"

namespace {

constexpr int FirstDiscreteId = 33;
constexpr int LastDiscreteId = 40;
constexpr int HypergeomId = 38;

std::string RowText(const std::vector<double>& row)
{
    std::string text;
    for (const double v : row)
        text += std::to_string(v) + " ";
    return text;
}

// The grouped samples of the fit table by sample number.
std::map<int, TData> FitSamples()
{
    const FixtureTable table = LoadFixture("discrete_samples.csv");
    std::map<int, std::pair<std::vector<double>, std::vector<double>>> columns;
    for (const std::vector<double>& row : table.rows) {
        auto& [values, counts] = columns[static_cast<int>(row[0])];
        values.push_back(row[1]);
        counts.push_back(row[2]);
    }
    std::map<int, TData> samples;
    for (const auto& [id, data] : columns)
        samples.emplace(id, PreparedSample(data.first, dtDiscrete, data.second));
    return samples;
}

TEST(DiscreteFamilies, FunctionsMatchReferenceValues)
{
    const FixtureTable table = LoadFixture("discrete_functions.csv");
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> dist = FamilyOfRow(table, row);
        const double x = row[table.Column("x")];
        const double surv = row[table.Column("surv")];
        EXPECT_LT(RelativeError(dist->Pdf(x), row[table.Column("pdf")]), 2e-12) << RowText(row);
        EXPECT_LT(RelativeError(dist->Cdf(x), row[table.Column("cdf")]), 1e-12) << RowText(row);
        EXPECT_LT(RelativeError(dist->Surv(x), surv), 1e-12) << RowText(row);
        const double haz = row[table.Column("haz")];
        if (std::isnan(haz)) {
            EXPECT_THROW(dist->Haz(x), TNumError) << RowText(row);
        } else {
            EXPECT_LT(RelativeError(dist->Haz(x), haz), 2e-12) << RowText(row);
        }
    }
}

TEST(DiscreteFamilies, StatisticsMatchReferenceValues)
{
    const FixtureTable table = LoadFixture("discrete_stats.csv");
    const std::pair<const char*, int> columns[] = {
        {"mean", scMean}, {"var", scVar}, {"skew", scSkew}, {"kurt", scKurt}, {"mode", scMode}};
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> dist = FamilyOfRow(table, row);
        for (const auto& [name, code] : columns) {
            const double expected = row[table.Column(name)];
            if (std::isnan(expected))
                EXPECT_THROW(dist->GetStat(code), TNumError) << name << " " << RowText(row);
            else
                EXPECT_NEAR(dist->GetStat(code), expected,
                            1e-12 * std::max(1.0, std::fabs(expected)))
                    << name << " " << RowText(row);
        }
    }
}

TEST(DiscreteFamilies, QuantileIsTheSmallestCountReachingP)
{
    const FixtureTable table = LoadFixture("discrete_quantiles.csv");
    for (const std::vector<double>& row : table.rows) {
        const std::unique_ptr<TDistBase> dist = FamilyOfRow(table, row);
        EXPECT_EQ(dist->Inv(row[table.Column("p")]), row[table.Column("k")]) << RowText(row);
    }
}

TEST(DiscreteFamilies, QuantileEndsComeFromTheSupport)
{
    for (int id = FirstDiscreteId; id <= LastDiscreteId; ++id) {
        const std::unique_ptr<TDistBase> dist = CreateDistById(id);
        ASSERT_TRUE(dist) << id;
        dist->SetDefaults();
        EXPECT_EQ(dist->Inv(0.0), dist->Lower) << id;
        if (dist->Support == dsDiscreteBounded)
            EXPECT_EQ(dist->Inv(1.0), dist->Upper) << id;
        else
            EXPECT_THROW(dist->Inv(1.0), TNumError) << id;
    }
}

TEST(DiscreteFamilies, EstimatesMatchTheClosedForms)
{
    const std::map<int, TData> samples = FitSamples();
    const FixtureTable table = LoadFixture("discrete_fits.csv");
    for (const std::vector<double>& row : table.rows) {
        std::unique_ptr<TDistBase> dist = CreateDistById(static_cast<int>(row[table.Column("id")]));
        ASSERT_TRUE(dist);
        double fixed[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < dist->ParamCount; ++i) {
            fixed[i] = row[table.Column("f" + std::to_string(i + 1))];
            dist->SetParamFixed(i, !std::isnan(fixed[i]));
        }
        ASSERT_EQ(dist->SetFixedParams(fixed), 0) << RowText(row);
        // A copied sample carries no statistics.
        TData sample = samples.at(static_cast<int>(row[table.Column("sample")]));
        sample.CalcStats();
        dist->Fit(sample);

        EXPECT_EQ(dist->FitOk, row[table.Column("fit_ok")] == 1.0) << RowText(row);
        EXPECT_EQ(dist->LowerOk, row[table.Column("lower_ok")] == 1.0) << RowText(row);
        EXPECT_EQ(dist->UpperOk, row[table.Column("upper_ok")] == 1.0) << RowText(row);
        for (int i = 0; i < dist->ParamCount; ++i) {
            const double expected = dist->FitOk || dist->IsParamFixed(i)
                                        ? row[table.Column("e" + std::to_string(i + 1))]
                                        : 0.0;
            EXPECT_LT(RelativeError(*dist->Params[i].Value, expected), 1e-13)
                << i << " " << RowText(row);
        }
    }
}

TEST(DiscreteFamilies, SampleOutsideTheFixedSupportFails)
{
    struct TCase {
        int id;
        std::vector<double> values;
        bool lowerOk;
        bool upperOk;
    };
    const TCase cases[] = {
        {33, {-1, 0, 1, 1, 2, 2, 2, 3}, false, true},  // Poisson
        {34, {-2, 0, 1, 3}, false, true},              // Geometric
        {39, {0, 1, 1, 2, 5}, false, true},            // Logarithmic
        {40, {0, 0, 1, 2}, true, false},               // Bernoulli
        {40, {-1, 0, 1, 1}, false, true},              // Bernoulli
    };
    for (const TCase& c : cases) {
        std::unique_ptr<TDistBase> dist = CreateDistById(c.id);
        TData sample = PreparedSample(c.values, dtDiscrete);
        dist->Fit(sample);
        EXPECT_FALSE(dist->FitOk) << c.id;
        EXPECT_EQ(dist->LowerOk, c.lowerOk) << c.id;
        EXPECT_EQ(dist->UpperOk, c.upperOk) << c.id;
        EXPECT_EQ(*dist->Params[0].Value, 0.0) << c.id;
    }
}

TEST(DiscreteFamilies, LogarithmicBisectionFindsTheMeanEquationRoot)
{
    std::unique_ptr<TDistBase> logarithmic = CreateDistByCode("Logarithmic");
    TData ones = PreparedSample({1, 2}, dtDiscrete, {1.0, 1.0});
    logarithmic->Fit(ones);
    EXPECT_TRUE(logarithmic->FitOk);
    EXPECT_NEAR(logarithmic->GetStat(scMean), 1.5, 1e-13);
}

TEST(DiscreteFamilies, FixedCountsBelowOneAreRefused)
{
    // The default counts stay in place.
    for (const auto& [code, count] : {std::pair{"NegBinomial", 10.0}, std::pair{"Binomial", 25.0}}) {
        std::unique_ptr<TDistBase> dist = CreateDistByCode(code);
        dist->SetDefaults();
        dist->SetParamFixed(0, true);
        double values[] = {0.5, 0.3};
        EXPECT_EQ(dist->SetFixedParams(values), 2) << code;
        EXPECT_EQ(*dist->Params[0].Value, count) << code;
    }
    std::unique_ptr<TDistBase> hyper = CreateDistById(HypergeomId);
    hyper->SetDefaults();
    for (int i = 0; i < 3; ++i)
        hyper->SetParamFixed(i, true);
    // Fixing the population size freed the tagged count.
    EXPECT_FALSE(hyper->IsParamFixed(1));
    EXPECT_TRUE(hyper->IsParamFixed(2));
    double sizes[] = {20, 0.9, 0.5};
    EXPECT_EQ(hyper->SetFixedParams(sizes), 4);
    hyper->SetParamFixed(1, true);
    EXPECT_FALSE(hyper->IsParamFixed(2));
    EXPECT_EQ(hyper->SetFixedParams(sizes), 3);
    sizes[0] = 0.0;
    EXPECT_EQ(hyper->SetFixedParams(sizes), 2);
    EXPECT_EQ(hyper->Params[0].Value[0], 20.0);
}

TEST(DiscreteFamilies, HypergeometricNeedsSizeAndOneOtherCountFixed)
{
    TData sample = PreparedSample({8, 9, 10, 11, 12}, dtDiscrete, {3, 6, 8, 5, 2});
    std::unique_ptr<TDistBase> hyper = CreateDistById(HypergeomId);
    hyper->SetDefaults();
    hyper->Fit(sample);
    EXPECT_FALSE(hyper->FitOk);
    EXPECT_TRUE(hyper->LowerOk && hyper->UpperOk);

    hyper = CreateDistById(HypergeomId);
    const double one[] = {1, 1, 1};
    ASSERT_TRUE(hyper->SetParams(one));
    EXPECT_THROW(hyper->GetStat(scVar), TNumError);
    try {
        hyper->GetStat(scVar);
    } catch (TNumError e) {
        EXPECT_EQ(e, neUndefined);
    }
}

// The counts are stored floored: values that floor to 0 leave no population to draw from and
// are refused, as the stored counts would be. The edges that remain, the whole population drawn
// or every item tagged, are point masses with exact statistics.
TEST(DiscreteFamilies, HypergeometricRefusesCountsBelowOneAndKeepsItsPointMasses)
{
    std::unique_ptr<TDistBase> hyper = CreateDistById(HypergeomId);
    hyper->SetDefaults();
    const double refused[][3] = {{0, 0, 0}, {0.5, 0.5, 0.5}, {0.9, 3, 5}, {3, 0.9, 5}};
    for (const auto& counts : refused)
        EXPECT_FALSE(hyper->SetParams(counts)) << counts[0] << " " << counts[1] << " " << counts[2];
    EXPECT_EQ(hyper->GetStat(scMean), 10.0);

    struct TPointMass {
        double Counts[3];
        double At;
    };
    const TPointMass pointMasses[] = {{{10, 4, 10}, 4}, {{3, 10, 10}, 3}, {{7, 7, 7}, 7}};
    for (const auto& [counts, at] : pointMasses) {
        SCOPED_TRACE(std::to_string(counts[0]) + " " + std::to_string(counts[1]) + " " + std::to_string(counts[2]));
        ASSERT_TRUE(hyper->SetParams(counts));
        EXPECT_EQ(hyper->GetStat(scMean), at);
        EXPECT_EQ(hyper->GetStat(scVar), 0.0);
        EXPECT_EQ(hyper->GetStat(scMode), at);
        EXPECT_EQ(hyper->Pdf(at), 1.0);
        EXPECT_EQ(hyper->Cdf(at - 1.0), 0.0);
        EXPECT_EQ(hyper->Cdf(at), 1.0);
        EXPECT_EQ(hyper->Inv(0.5), at);
    }
}

TEST(DiscreteFamilies, OutsideTheSupportAndBeyondTheSummingLimit)
{
    std::unique_ptr<TDistBase> bernoulli = CreateDistByCode("Bernoulli");
    bernoulli->SetDefaults();
    EXPECT_EQ(bernoulli->Cdf(-3.0), 0.75);
    EXPECT_THROW(bernoulli->Pdf(2.0), TNumError);
    EXPECT_THROW(bernoulli->Cdf(1.5), TNumError);

    for (const char* code : {"NegBinomial", "Logarithmic"}) {
        std::unique_ptr<TDistBase> dist = CreateDistByCode(code);
        dist->SetDefaults();
        EXPECT_EQ(dist->Pdf(-1.0), 0.0) << code;
        EXPECT_EQ(dist->Cdf(-1.0), 0.0) << code;
        EXPECT_EQ(dist->Surv(-1.0), 1.0) << code;
    }
    // The logarithmic distribution function is a running sum with a reach; the negative
    // binomial one is a closed form without.
    std::unique_ptr<TDistBase> logarithmic = CreateDistByCode("Logarithmic");
    logarithmic->SetDefaults();
    EXPECT_THROW(logarithmic->Cdf(2e6), TNumError);
    std::unique_ptr<TDistBase> negBinomial = CreateDistByCode("NegBinomial");
    negBinomial->SetDefaults();
    EXPECT_EQ(negBinomial->Cdf(2e6), 1.0);

    std::unique_ptr<TDistBase> binomial = CreateDistByCode("Binomial");
    const double ten[] = {10, 0.3};
    ASSERT_TRUE(binomial->SetParams(ten));
    EXPECT_EQ(binomial->Upper, 10.0);
    EXPECT_EQ(binomial->GetStat(scMax), 10.0);
    EXPECT_EQ(binomial->Cdf(12.0), 1.0);
    EXPECT_EQ(binomial->Pdf(11.0), 0.0);
}

TEST(DiscreteFamilies, ParameterChangesDropTheRunningSum)
{
    std::unique_ptr<TDistBase> dist = CreateDistByCode("Hypergeom");
    std::unique_ptr<TDistBase> fresh = CreateDistByCode("Hypergeom");
    const double first[] = {10, 20, 50};
    const double second[] = {12, 20, 50};
    ASSERT_TRUE(dist->SetParams(first));
    dist->Cdf(4.0);
    ASSERT_TRUE(dist->SetParams(second));
    ASSERT_TRUE(fresh->SetParams(second));
    EXPECT_EQ(dist->Cdf(5.0), fresh->Cdf(5.0));

    // A fixed count stored between evaluations counts as a change too.
    dist->SetParamFixed(0, true);
    double fixed[] = {9, 20, 50};
    ASSERT_EQ(dist->SetFixedParams(fixed), 0);
    const double third[] = {9, 20, 50};
    ASSERT_TRUE(fresh->SetParams(third));
    EXPECT_EQ(dist->Cdf(6.0), fresh->Cdf(6.0));
}

TEST(DiscreteFamilies, FactoryCreatesEachByNameIdAndCode)
{
    for (int id = FirstDiscreteId; id <= LastDiscreteId; ++id) {
        const std::unique_ptr<TDistBase> byId = CreateDistById(id);
        const std::unique_ptr<TDistBase> byName = CreateDist(DistInfoTable[id].DisplayName);
        const std::unique_ptr<TDistBase> byCode = CreateDistByCode(DistInfoTable[id].ShortCode);
        for (const TDistBase* dist : {byId.get(), byName.get(), byCode.get()}) {
            ASSERT_NE(dist, nullptr) << id;
            EXPECT_EQ(dist->Id, id);
            EXPECT_STREQ(dist->Name.Data(), DistInfoTable[id].DisplayName);
            EXPECT_EQ(dist->DistType, dtDiscrete) << id;
            EXPECT_EQ(dist->Support, DistInfoTable[id].Group) << id;
        }
    }
}

TEST(DiscreteFamilies, NegativeBinomialLargeCountKeepsItsProbability)
{
    // A moment fit of a sample with mean 333 and variance 370 lands at n = 2997, p = 0.9.
    std::unique_ptr<TDistBase> dist = CreateDistByCode("NegBinomial");
    const double params[] = {3000, 0.9};
    ASSERT_TRUE(dist->SetParams(params));
    EXPECT_NEAR(dist->Pdf(333.0), 0.0207327, 1e-7);
    EXPECT_NEAR(dist->Inv(0.5), 333.0, 0.0);
}

}  // namespace

// Beyond 2^53 neighbouring doubles lie more than 1 apart, and halving such an interval went on
// for ever. The search ends: at a count that is a double it answers, between two it fails.
TEST(DiscreteFamilies, QuantileSearchEndsBeyondTheExactWholeNumbers)
{
    const double a = 18014398509481984.0;  // 2^54, where whole numbers are 4 apart
    const double b = a + 1048576.0;
    const std::unique_ptr<TDistBase> uniform = CreateDist("D. Uniform");
    const double bounds[] = {a, b};
    ASSERT_TRUE(uniform->SetParams(bounds));
    EXPECT_EQ(uniform->Inv(1e-9), a);
    EXPECT_EQ(uniform->Inv(1.0), b);
    EXPECT_THROW(uniform->Inv(0.5), TNumError);

    const std::unique_ptr<TDistBase> binomial = CreateDist("Binomial");
    const double trials[] = {a, 0.5};
    ASSERT_TRUE(binomial->SetParams(trials));
    EXPECT_THROW(binomial->Inv(0.75), TNumError);
}

// Where the moments' ends leave out the largest or smallest value (at -2 and 6, and at -5 and 5,
// here), the discrete uniform's ends are the sample's extremes: the narrowest, most likely ends that
// hold it. Ends that hold the sample stay the moments'.
TEST(DiscreteFamilies, DiscreteUniformEndsReachTheSampleWhereTheMomentsLeaveOutAValue)
{
    const struct {
        std::vector<double> Values;
        double Lower;
        double Upper;
    } cases[] = {
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 10}, 1, 10},
        {{-10, 1, 1, 1, 1, 1, 1, 1, 1, 1}, -10, 1},
        {{3, 3, 3, 3, 7, 7, 7, 7}, 2, 8},
    };
    for (const auto& c : cases) {
        TData sample = PreparedSample(c.Values, dtDiscrete);
        auto uniform = CreateDistByCode("DUniform");
        uniform->Fit(sample);
        ASSERT_TRUE(uniform->FitOk) << c.Values.front();
        EXPECT_EQ(*uniform->Params[0].Value, c.Lower);
        EXPECT_EQ(*uniform->Params[1].Value, c.Upper);
    }
}

// Counts whose moments give no member that holds them, with scipy's best member from the edge up
// (make_edge_member_fits.py): the negative binomial where the variance exceeds the mean plus its
// square (the moment count below 1; the best whole count from 1 up, p = n/(n + mean); the third
// sample's best count is 3), the binomial where the moment count falls below the largest count
// (the best whole count from the largest up, p = mean/n: once above the largest, once the largest).
TEST(DiscreteFamilies, CountFamiliesTakeTheBestWholeCountWhereTheMomentsHoldNoMember)
{
    constexpr double Relative = 1e-12;
    const FixtureTable table = LoadFixture("edge_member_fits.csv");
    const std::map<double, const char*> families = {{0.0, "NegBinomial"}, {3.0, "Binomial"}};
    int rows = 0;
    for (const std::vector<double>& row : table.rows) {
        const auto family = families.find(row[table.Column("family")]);
        if (family == families.end())
            continue;
        ++rows;
        SCOPED_TRACE(RowText(row));
        const std::vector<double> values = EdgeMemberValues(row[table.Column("sample")]);
        TData sample = PreparedSample(values, dtDiscrete);
        auto dist = CreateDistByCode(family->second);
        dist->Fit(sample);
        ASSERT_TRUE(dist->FitOk);
        EXPECT_EQ(*dist->Params[0].Value, row[table.Column("p0")]);
        EXPECT_NEAR(*dist->Params[1].Value, row[table.Column("p1")], Relative * row[table.Column("p1")]);
        // The grouped counts' negative log-likelihood is the mean over the values.
        const double logLik = row[table.Column("loglik")];
        const double n = static_cast<double>(values.size());
        EXPECT_NEAR(-n * dist->NegLogLik(sample), logLik, Relative * std::fabs(logLik));
    }
    EXPECT_EQ(rows, 5);

    // A variance above the mean: the binomial's likelihood rises towards the Poisson's without end,
    // no member is best, and the moments (p below 0) leave no fit.
    TData overdispersed = PreparedSample(EdgeMemberValues(10), dtDiscrete);
    auto binomial = CreateDistByCode("Binomial");
    binomial->Fit(overdispersed);
    EXPECT_FALSE(binomial->FitOk);
}
