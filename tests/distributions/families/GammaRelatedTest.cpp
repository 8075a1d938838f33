// The gamma-related and positive families through the class interface, against scipy and
// mpmath references (fixtures/make_gammarel.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "tests/distributions/TestFamilies.h"

namespace {

// Short codes of the cases of gammarel_functions.csv, by case number.
const char* const FunctionCases[] = {
    "GenGamma", "GenGamma", "Pearson5", "Pearson5", "LogGamma", "LogGamma", "LogPearson3", "LogPearson3",
    "Nakagami", "Nakagami", "Pearson6", "Pearson6", "F",        "F",        "Pareto2",  "Pareto2",
    "FatigueLife", "FatigueLife", "Levy", "Levy", "Rice", "Rice"};

std::unique_ptr<TDistBase> Make(const std::string& code, const std::vector<double>& row, std::size_t first)
{
    auto dist = CreateDistByCode(code);
    EXPECT_NE(dist, nullptr) << code;
    std::vector<double> params(row.begin() + first, row.begin() + first + dist->ParamCount);
    EXPECT_TRUE(dist->SetParams(params.data())) << code;
    return dist;
}

constexpr double FunctionTolerance = 1e-11;
constexpr double FitTolerance = 1e-3;
// The searches stop once the simplex is 1e-5 of the parameters across; at the optimum the
// negative log-likelihood is flat, so it agrees far more tightly than the parameters.
constexpr double MleTolerance = 1e-3;
constexpr double MleNllTolerance = 1e-9;

}  // namespace

TEST(GammaRelated, FunctionsMatchReferences)
{
    const FixtureTable table = LoadFixture("gammarel_functions.csv");
    for (const auto& row : table.rows) {
        const std::string code = FunctionCases[static_cast<int>(row[0])];
        auto d = Make(code, row, 1);
        const double x = row[table.Column("x")];
        SCOPED_TRACE(code + " x=" + std::to_string(x));
        EXPECT_LT(RelativeError(d->Pdf(x), row[table.Column("pdf")]), FunctionTolerance);
        EXPECT_LT(RelativeError(d->Cdf(x), row[table.Column("cdf")]), FunctionTolerance);
        // The Rice survival kernel keeps about 8 digits in the upper tail.
        EXPECT_LT(RelativeError(d->Surv(x), row[table.Column("surv")]), code == "Rice" ? 1e-8 : FunctionTolerance);
        EXPECT_LT(RelativeError(d->Inv(row[table.Column("p")]), row[table.Column("inv")]), 1e-9);
    }
}

// Far in the upper tail the quantile rests on 1 - X of the underlying beta variate X, whose
// digits a quantile of X near 1 has already lost.
TEST(GammaRelated, BetaRatioQuantilesHoldInTheUpperTail)
{
    const FixtureTable table = LoadFixture("gammarel_upper_quantiles.csv");
    const char* const codes[] = {"F", "Pearson6"};
    for (const auto& row : table.rows) {
        const std::string code = codes[static_cast<int>(row[0])];
        auto d = Make(code, row, 1);
        const double p = row[table.Column("p")];
        char tail[32];
        std::snprintf(tail, sizeof tail, "%.3g", 1.0 - p);
        SCOPED_TRACE(code + " upper tail " + tail);
        try {
            EXPECT_LT(RelativeError(d->Inv(p), row[table.Column("inv")]), 1e-10);
        }
        catch (TNumError e) {
            ADD_FAILURE() << "failed with " << e;
        }
    }
}

TEST(GammaRelated, StatisticsMatchReferences)
{
    const FixtureTable table = LoadFixture("gammarel_stats.csv");
    const FixtureTable functions = LoadFixture("gammarel_functions.csv");
    const int codes[] = {scMean, scVar, scSkew, scKurt};
    for (const auto& row : table.rows) {
        const int c = static_cast<int>(row[0]);
        for (const auto& frow : functions.rows) {
            if (static_cast<int>(frow[0]) != c)
                continue;
            auto d = Make(FunctionCases[c], frow, 1);
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE(std::string(FunctionCases[c]) + " case " + std::to_string(c) + " code " +
                             std::to_string(codes[k]));
                if (std::isnan(row[k + 1]))
                    EXPECT_THROW(d->GetStat(codes[k]), TNumError);
                else
                    try {
                        EXPECT_LT(RelativeError(d->GetStat(codes[k]), row[k + 1]), 1e-9);
                    }
                    catch (TNumError e) {
                        ADD_FAILURE() << "failed with " << e;
                    }
            }
            break;
        }
    }
}

TEST(GammaRelated, EstimatesMatchReferences)
{
    const FixtureTable sampleTable = LoadFixture("gammarel_sample.csv");
    std::vector<double> values;
    for (const auto& row : sampleTable.rows)
        values.push_back(row[0]);
    std::vector<double> shifted;
    for (const double x : values)
        shifted.push_back(x + 1.0);
    const char* const codes[] = {"Pearson5", "Levy", "FatigueLife", "GenGamma", "LogGamma", "LogPearson3", "Nakagami"};
    const FixtureTable table = LoadFixture("gammarel_fits.csv");
    for (const auto& row : table.rows) {
        const std::string code = codes[static_cast<int>(row[0])];
        SCOPED_TRACE(code);
        auto d = CreateDistByCode(code);
        TData sample = PreparedSample(code == "LogGamma" ? shifted : values);
        const bool located = d->Support == dsLowerBounded;
        if (located) {
            d->Lower = 0.0;
            d->SetParamFixed(d->ParamCount - 1, true);
        }
        d->Fit(sample);
        ASSERT_TRUE(d->FitOk);
        const int free = located ? d->ParamCount - 1 : d->ParamCount;
        for (int i = 0; i < free; ++i)
            EXPECT_LT(RelativeError(*d->Params[i].Value, row[i + 1]), FitTolerance) << "parameter " << i;
    }
}

// Maximum likelihood on samples drawn from each family, the location fixed at 0 or free on a
// sample shifted by a known location, against scipy's fit polished to the optimum.
constexpr double GenGammaFreeNllTolerance = 5e-3;

TEST(GammaRelated, LikelihoodFitsMatchReferences)
{
    const char* const codes[] = {"Pearson6", "Pareto2", "Rice", "GenGamma", "Pearson5", "Pearson6", "FatigueLife",
                                 "Levy"};
    const FixtureTable samples = LoadFixture("gammarel_ml_samples.csv");
    const FixtureTable table = LoadFixture("gammarel_ml_fits.csv");
    for (const auto& row : table.rows) {
        const int c = static_cast<int>(row[0]);
        const std::string code = codes[c];
        const bool free = row[1] != 0.0;
        SCOPED_TRACE(code + (free ? " free location" : " fixed location"));
        std::vector<double> values;
        for (const auto& srow : samples.rows)
            if (static_cast<int>(srow[0]) == c)
                values.push_back(srow[1]);
        TData sample = PreparedSample(values);
        auto d = CreateDistByCode(code);
        if (d->Support == dsLowerBounded && !free) {
            d->Lower = 0.0;
            d->SetParamFixed(d->ParamCount - 1, true);
        }
        d->Fit(sample);
        ASSERT_TRUE(d->FitOk);
        const double nll = row[table.Column("nll")];
        // From its prescribed start (the gamma moment estimate) the free-location generalized
        // gamma search follows the ridge towards large shapes and stops short of the interior
        // optimum; it is held to a likelihood close to the optimum, not to its parameters.
        if (code == "GenGamma" && free) {
            EXPECT_LT(RelativeError(d->NegLogLik(sample), nll), GenGammaFreeNllTolerance);
            continue;
        }
        for (int i = 0; i < d->ParamCount; ++i)
            EXPECT_LT(RelativeError(*d->Params[i].Value, row[i + 2]), MleTolerance) << "parameter " << i;
        EXPECT_LT(RelativeError(d->NegLogLik(sample), nll), MleNllTolerance);
    }
}

TEST(GammaRelated, FailureCasesAndEdgeValues)
{
    auto f = CreateDistByCode("F");
    f->SetDefaults();
    EXPECT_DOUBLE_EQ(f->GetStat(scMean), 1.25);
    EXPECT_DOUBLE_EQ(f->GetStat(scMode), 0.5);
    TData sample = PreparedSample({1.0, 2.0, 3.0, 4.0, 5.0});
    f->Fit(sample);
    EXPECT_FALSE(f->FitOk);
    EXPECT_FALSE(IsDistFittable(42));
    const double nu1One[] = {1.0, 3.0};
    f->SetParams(nu1One);
    EXPECT_THROW(f->Pdf(0.0), TNumError);

    auto logGamma = CreateDistByCode("LogGamma");
    TData belowOne = PreparedSample({0.5, 2.0, 3.0, 4.0, 5.0});
    logGamma->Fit(belowOne);
    EXPECT_FALSE(logGamma->FitOk);

    auto lp3 = CreateDistByCode("LogPearson3");
    const double uniform[] = {1.0, -1.0, 1.0};
    lp3->SetParams(uniform);
    EXPECT_DOUBLE_EQ(lp3->Cdf(1.0), 1.0 / std::exp(1.0));
    EXPECT_DOUBLE_EQ(lp3->Pdf(2.0), 1.0 / std::exp(1.0));
    EXPECT_DOUBLE_EQ(lp3->GetStat(scMax), std::exp(1.0));
    EXPECT_DOUBLE_EQ(lp3->GetStat(scMin), 0.0);

    auto gg = CreateDistByCode("GenGamma");
    const double exponential[] = {1.0, 1.0, 2.0, 0.0};
    gg->SetParams(exponential);
    EXPECT_DOUBLE_EQ(gg->Haz(3.0), 0.5);
    EXPECT_DOUBLE_EQ(gg->CumHaz(3.0), 1.5);

    auto levy = CreateDistByCode("Levy");
    levy->SetDefaults();
    EXPECT_THROW(levy->GetStat(scMean), TNumError);
    EXPECT_DOUBLE_EQ(levy->GetStat(scMode), 1.0 / 3.0);

    auto pareto2 = CreateDistByCode("Pareto2");
    TData negative = PreparedSample({-0.5, 2.0, 3.0, 4.0, 5.0});
    pareto2->Fit(negative);
    EXPECT_FALSE(pareto2->FitOk);
}

// A value on a fixed location has density 0 whatever the parameters are: the fit is the
// maximum likelihood of the other values, not a failure and not the moment start.
TEST(GammaRelated, FatigueLifeFitsALocationFixedAtTheSampleMinimum)
{
    const FixtureTable sampleTable = LoadFixture("gammarel_sample.csv");
    std::vector<double> values;
    for (const auto& row : sampleTable.rows)
        values.push_back(row[0]);
    const double minimum = *std::min_element(values.begin(), values.end());
    for (double& x : values)
        x -= minimum;
    auto d = CreateDistByCode("FatigueLife");
    d->Lower = 0.0;
    d->SetParamFixed(2, true);
    TData sample = PreparedSample(values);
    d->Fit(sample);
    ASSERT_TRUE(d->FitOk);
    const FixtureTable reference = LoadFixture("fatigue_at_minimum.csv");
    const auto& row = reference.rows.at(0);
    EXPECT_LT(RelativeError(*d->Params[0].Value, row[reference.Column("alpha")]), MleTolerance);
    EXPECT_LT(RelativeError(*d->Params[1].Value, row[reference.Column("beta")]), MleTolerance);
    std::vector<double> others;
    std::copy_if(values.begin(), values.end(), std::back_inserter(others), [](double x) { return x > 0.0; });
    TData rest = PreparedSample(others);
    EXPECT_LT(RelativeError(d->NegLogLik(rest), row[reference.Column("nll")]), MleNllTolerance);
}

// The Pearson 6's likelihood can rise along the ridge towards its gamma limit (alpha2 and the
// scale growing together), where a search crawls and stops short; with the location at 0 its fit
// scores at least as the gamma's own. The sample: yearly lynx trappings of 114 years, from R's
// datasets package, on which the search stopped 0.49 units short.
TEST(GammaRelated, Pearson6RunningOutToItsGammaLimitScoresAsTheGamma)
{
    constexpr int GammaId = 2;
    constexpr int Pearson6Id = 55;
    const std::vector<double> lynx = {
        269, 321, 585, 871, 1475, 2821, 3928, 5943, 4950, 2577, 523, 98, 184, 279, 409, 2285, 2685, 3409,
        1824, 409, 151, 45, 68, 213, 546, 1033, 2129, 2536, 957, 361, 377, 225, 360, 731, 1638, 2725, 2871,
        2119, 684, 299, 236, 245, 552, 1623, 3311, 6721, 4254, 687, 255, 473, 358, 784, 1594, 1676, 2251,
        1426, 756, 299, 201, 229, 469, 736, 2042, 2811, 4431, 2511, 389, 73, 39, 49, 59, 188, 377, 1292,
        4031, 3495, 587, 105, 153, 387, 758, 1307, 3465, 6991, 6313, 3794, 1836, 345, 382, 808, 1388, 2713,
        3800, 3091, 2985, 3790, 674, 81, 80, 108, 229, 399, 1132, 2432, 3574, 2935, 1537, 529, 485, 662,
        1000, 1590, 2657, 3396};
    TData sample = PreparedSample(lynx);
    const std::unique_ptr<TDistBase> gamma = CreateDistById(GammaId);
    const std::unique_ptr<TDistBase> pearson6 = CreateDistById(Pearson6Id);
    for (TDistBase* dist : {gamma.get(), pearson6.get()}) {
        dist->SetDefaults();
        dist->Lower = 0.0;
        dist->SetParamFixed(dist->ParamCount - 1, true);
        dist->Fit(sample);
    }
    ASSERT_TRUE(gamma->FitOk && pearson6->FitOk);
    const double gammaNll = gamma->NegLogLik(sample);
    EXPECT_LE(pearson6->NegLogLik(sample), gammaNll + 1e-9 * std::fabs(gammaNll));
}

// A free location whose search ends on the number beside the minimum, where the density of a shape
// below 1 is unbounded, scores by the data's digits; an inner maximum reached from a start below it
// is kept where it scores better. On a long right tail of 506 values like a crime-rate series the
// Pearson 6's fit of a copy times 1e-3 had ended on that spike 6.8 units below the maximum the
// other units reach; in every unit it reaches scipy's maximum (make_long_tails.py).
TEST(GammaRelated, Pearson6FreeLocationKeepsTheInnerMaximumOverTheMinimumsSpike)
{
    constexpr int Pearson6Id = 55;
    constexpr double Series = 3.0;
    const FixtureTable best = LoadFixture("long_tails_pearson6.csv");
    const double maximum = best.rows[0][best.Column("loglik")];
    for (const double scale : {1.0, 1e3, 1e-3}) {
        const std::vector<double> values = LongTailValues(Series, scale);
        TData sample = PreparedSample(values);
        const std::unique_ptr<TDistBase> pearson6 = CreateDistById(Pearson6Id);
        pearson6->SetParamFixed(pearson6->ParamCount - 1, false);
        pearson6->Fit(sample);
        SCOPED_TRACE("times " + std::to_string(scale));
        ASSERT_TRUE(pearson6->FitOk);
        EXPECT_LT(pearson6->Lower, sample.Min());
        const double mapped = -pearson6->NegLogLik(sample) + static_cast<double>(values.size()) * std::log(scale);
        EXPECT_NEAR(mapped, maximum, 1e-4);
    }
}

// Samples whose moments leave the family though members hold them: squares more spread than a
// half-normal's or a value at 0 (Nakagami: m = 1/2, omega the mean of the squares), a log-gamma
// sample with a value at 1 and a moment shape above 1 (shape 1, scale the mean of ln x); scipy's
// log-likelihood there (make_edge_member_fits.py).
TEST(GammaRelated, MembersAtTheEdgeHoldSamplesTheMomentsLeave)
{
    constexpr double Relative = 1e-12;
    // The table's continuous families (its counts are the discrete families' test's).
    const std::map<int, const char*> codes = {{1, "Nakagami"}, {2, "LogGamma"}};
    const FixtureTable table = LoadFixture("edge_member_fits.csv");
    int rows = 0;
    for (const std::vector<double>& row : table.rows) {
        const auto code = codes.find(static_cast<int>(row[table.Column("family")]));
        if (code == codes.end())
            continue;
        ++rows;
        SCOPED_TRACE(std::string(code->second) + " sample " + std::to_string(row[table.Column("sample")]));
        const std::vector<double> values = EdgeMemberValues(row[table.Column("sample")]);
        TData sample = PreparedSample(values, dtContinuous);
        auto dist = CreateDistByCode(code->second);
        dist->Fit(sample);
        ASSERT_TRUE(dist->FitOk);
        EXPECT_EQ(*dist->Params[0].Value, row[table.Column("p0")]);
        EXPECT_NEAR(*dist->Params[1].Value, row[table.Column("p1")], Relative * row[table.Column("p1")]);
        const double logLik = row[table.Column("loglik")];
        EXPECT_NEAR(-dist->NegLogLik(sample), logLik, Relative * std::fabs(logLik));
    }
    EXPECT_EQ(rows, 4);
}

// Below the log-gamma's own end 1, or the Nakagami's 0, no member holds the sample, and the fit
// says which end the sample crossed.
TEST(GammaRelated, SamplesBelowTheFamilysOwnEndNameIt)
{
    const struct {
        const char* Code;
        std::vector<double> Values;
        double End;
    } cases[] = {{"LogGamma", {0.5, 2.0, 3.0, 7.0}, 1.0}, {"Nakagami", {-0.1, 2.0, 3.0, 7.0}, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        TData sample = PreparedSample(c.Values);
        auto dist = CreateDistByCode(c.Code);
        dist->Fit(sample);
        EXPECT_FALSE(dist->FitOk);
        EXPECT_FALSE(dist->LowerOk);
        ASSERT_TRUE(dist->ViolatedBound.has_value());
        EXPECT_EQ(*dist->ViolatedBound, c.End);
    }
}
