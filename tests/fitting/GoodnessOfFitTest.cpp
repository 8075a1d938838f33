/*
 * Checks the goodness-of-fit statistics that TDist::CalcGoodnessOfFit computes and the two orders
 * used to rank fitted distributions. Each test wraps a family from GofTestFamilies.h in a TDist,
 * runs CalcGoodnessOfFit on a prepared sample, and reads back Stat, StatValid and CsDof. The
 * reference test takes its model, parameters, sample file and expected statistics from fixture
 * rows and runs each case under both class schemes. The ranking test builds distributions that
 * differ only in title, fit state and Anderson-Darling statistic, then checks DistLessByAD for
 * order axioms before sorting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/distributions/TestFamilies.h"
#include "fitting/Dist.h"
#include "tests/common/Fixture.h"
#include "tests/fitting/GofTestFamilies.h"
#include "fitting/GoodnessOfFit.h"
#include "tests/common/NonFinite.h"

namespace {

// One flag per test, all set, so every statistic is computed.
constexpr std::array<bool, GofTestCount> AllTests{true, true, true};
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// The model of a row of gof_cases.csv.
std::unique_ptr<TDistBase> ReferenceModel(int model, double p1, double p2)
{
    // Model codes from the fixture: 1 to 4 pick a family, and any other code falls to the
    // binomial. The Poisson takes only p1, as its rate.
    switch (model) {
    case 1: return MakeFamily<TGofNormal>(p1, p2);
    case 2: return MakeFamily<TGofUniform>(p1, p2);
    case 3: return MakeFamily<TTestExp>(p1, p2);
    case 4: return MakeFamily<TGofPoisson>(p1);
    default: return MakeFamily<TGofBinomial>(p1, p2);
    }
}

// Column 0 holds the values and column 1 the weights, read only for weighted cases. An unweighted
// case passes an empty weight vector.
TData ReferenceSample(int id, bool discrete, bool weighted)
{
    const FixtureTable table = LoadFixture("gof_sample_" + std::to_string(id) + ".csv");
    std::vector<double> values;
    std::vector<double> weights;
    for (const std::vector<double>& row : table.rows) {
        values.push_back(row[0]);
        if (weighted)
            weights.push_back(row[1]);
    }
    return PreparedSample(values, discrete ? dtDiscrete : dtContinuous, weights);
}

// A missing statistic is NaN in the fixtures: flagged missing and held as 0.
void ExpectStatistic(const TDist& dist, TGofTest test, double reference, double tolerance, const std::string& where)
{
    // NaN in a fixture marks a statistic that must be absent: its flag is false and its value is
    // held at exactly 0.
    if (std::isnan(reference)) {
        EXPECT_FALSE(dist.StatValid[test]) << where;
        EXPECT_EQ(dist.Stat[test], 0.0) << where;
    } else if (std::isinf(reference)) {
        // An infinite reference is compared exactly, since a relative error against infinity is
        // meaningless.
        EXPECT_TRUE(dist.StatValid[test]) << where;
        EXPECT_EQ(dist.Stat[test], reference) << where;
    } else {
        EXPECT_TRUE(dist.StatValid[test]) << where;
        EXPECT_LE(RelativeError(dist.Stat[test], reference), tolerance)
            << where << ": " << dist.Stat[test] << " against " << reference;
    }
}

// A fitted distribution with a title, fit state and one statistic, for the orders.
std::unique_ptr<TDist> Ranked(const char* title, bool fitted, bool valid, double stat)
{
    // The family plays no part in either order. Only the title, FitOk and the Anderson-Darling
    // slot are read by DistLessByAD and DistLessByName.
    auto dist = std::make_unique<TDist>(MakeFamily<TGofUniform>(0.0, 1.0));
    dist->Title = title;
    dist->Distribution().FitOk = fitted;
    dist->StatValid[gofAD] = valid;
    dist->Stat[gofAD] = stat;
    return dist;
}

std::vector<std::string> Titles(const std::vector<TDist*>& list)
{
    std::vector<std::string> titles;
    for (const TDist* dist : list)
        titles.push_back(dist->Title);
    return titles;
}

}  // namespace

// Normal, uniform (both ends at fitted bounds), exponential (ties at the location, and a value
// below it), Poisson, binomial (values at the top of the support) and weighted samples against
// scipy.
TEST(GoodnessOfFit, StatisticsMatchScipy)
{
    const FixtureTable cases = LoadFixture("gof_cases.csv");
    for (const std::vector<double>& row : cases.rows) {
        const int id = static_cast<int>(row[cases.Column("case")]);
        const bool discrete = row[cases.Column("discrete")] != 0.0;
        const TData sample = ReferenceSample(id, discrete, row[cases.Column("weighted")] != 0.0);
        TDist dist(ReferenceModel(static_cast<int>(row[cases.Column("model")]), row[cases.Column("p1")],
                                  row[cases.Column("p2")]));
        // The same TDist is retested under each scheme, so the second call must overwrite what the
        // first left behind.
        for (const bool equiprobable : {true, false}) {
            const std::string where = "case " + std::to_string(id) + (equiprobable ? " equiprobable" : " equal width");
            dist.CalcGoodnessOfFit(sample, AllTests, equiprobable);
            ExpectStatistic(dist, gofKS, row[cases.Column("ks")], 1e-13, where);
            ExpectStatistic(dist, gofAD, row[cases.Column("ad")], 1e-12, where);
            const std::string suffix = equiprobable ? "_equi" : "_width";
            const double dof = row[cases.Column("dof" + suffix)];
            ExpectStatistic(dist, gofCS, row[cases.Column("cs" + suffix)], 1e-12, where);
            // A NaN degrees-of-freedom entry means no chi-squared test ran, which
            // CalcGoodnessOfFit reports as CsDof 0.
            EXPECT_EQ(dist.CsDof, std::isnan(dof) ? 0.0 : dof) << where;
        }
    }
}

// Equal-width classes: counts 1, 2, 3, 6, 8 merge into three classes; 7, 1, 1, 3 into two;
// 7, 1, 1, 2 leave a short last class that joins the first, and one class is no test.
TEST(GoodnessOfFit, ChiSquaredMergesSmallClasses)
{
    struct TCase {
        std::vector<double> Values;
        bool Valid;
        double Dof;
    };
    const TCase cases[] = {
        {{0, 2, 3, 4, 4.5, 5, 6, 6.2, 6.4, 6.6, 6.8, 7, 8, 8.2, 8.4, 8.6, 8.8, 9, 9.5, 10}, true, 2},
        {{0, 0.5, 1, 1.2, 1.5, 2, 2.2, 3, 6, 8, 9, 10}, true, 1},
        {{0, 0.5, 1, 1.2, 1.5, 2, 2.2, 3, 6, 8, 10}, false, 0},
    };
    // Bounds of -1 and 11 place every case's values, from 0 to 10, inside the support, so only the
    // class counts decide the merging.
    TDist dist(MakeFamily<TGofUniform>(-1.0, 11.0));
    for (const TCase& c : cases) {
        // false selects equal-width classes, not equiprobable ones.
        dist.CalcGoodnessOfFit(PreparedSample(c.Values), AllTests, false);
        EXPECT_EQ(dist.StatValid[gofCS], c.Valid) << c.Values.size();
        EXPECT_EQ(dist.CsDof, c.Dof) << c.Values.size();
        if (!c.Valid) {
            EXPECT_EQ(dist.Stat[gofCS], 0.0);
        }
    }
}

// Every flag goes with its statistic: a test that is not run again reads as missing, and
// Kolmogorov-Smirnov comes with Anderson-Darling.
TEST(GoodnessOfFit, ARetestResetsTheTestsItLeavesOut)
{
    const TData sample = ReferenceSample(1, false, false);
    TDist dist(MakeFamily<TGofNormal>(0.1, 1.05));
    dist.CalcGoodnessOfFit(sample, AllTests, true);
    ASSERT_TRUE(dist.StatValid[gofCS]);

    // Only the second flag is set, yet Kolmogorov-Smirnov comes back valid alongside
    // Anderson-Darling. Chi-squared, left out, must lose its flag, its value and its degrees of
    // freedom.
    dist.CalcGoodnessOfFit(sample, {false, true, false}, true);
    EXPECT_TRUE(dist.StatValid[gofKS]);
    EXPECT_GT(dist.Stat[gofKS], 0.0);
    EXPECT_TRUE(dist.StatValid[gofAD]);
    EXPECT_FALSE(dist.StatValid[gofCS]);
    EXPECT_EQ(dist.Stat[gofCS], 0.0);
    EXPECT_EQ(dist.CsDof, 0.0);

    // With no test requested, every flag is cleared and every stored statistic is zeroed.
    dist.CalcGoodnessOfFit(sample, {false, false, false}, true);
    EXPECT_EQ(dist.StatValid, (std::array<bool, GofTestCount>{false, false, false}));
    EXPECT_EQ(dist.Stat, (std::array<double, GofTestCount>{0.0, 0.0, 0.0}));
}

// Fitted first; usable statistics ascending with infinity last among them; a missing or NaN
// statistic after them, by name; unfitted distributions last, by name.
TEST(GoodnessOfFit, RankingIsAStrictWeakOrderingWithNaN)
{
    std::vector<std::unique_ptr<TDist>> owned;
    owned.push_back(Ranked("nan b", true, true, Nan));
    owned.push_back(Ranked("unfitted", false, true, 0.1));
    owned.push_back(Ranked("inf", true, true, Inf));
    owned.push_back(Ranked("missing", true, false, 0.0));
    owned.push_back(Ranked("two", true, true, 2.0));
    owned.push_back(Ranked("Unfitted", false, false, 0.0));
    owned.push_back(Ranked("nan a", true, true, Nan));
    owned.push_back(Ranked("half", true, true, 0.5));

    std::vector<TDist*> list;
    for (const auto& dist : owned)
        list.push_back(dist.get());
    // Over all 8 × 8 × 8 triples, checks irreflexivity, asymmetry and transitivity of the order
    // and of its equivalence. std::sort requires these, and NaN statistics would break them under
    // plain comparison.
    for (const TDist* a : list) {
        EXPECT_FALSE(DistLessByAD(a, a)) << a->Title;
        for (const TDist* b : list) {
            EXPECT_FALSE(DistLessByAD(a, b) && DistLessByAD(b, a)) << a->Title << " " << b->Title;
            for (const TDist* c : list) {
                const auto equivalent = [](const TDist* x, const TDist* y) {
                    return !DistLessByAD(x, y) && !DistLessByAD(y, x);
                };
                if (DistLessByAD(a, b) && DistLessByAD(b, c)) {
                    EXPECT_TRUE(DistLessByAD(a, c)) << a->Title << " " << b->Title << " " << c->Title;
                }
                if (equivalent(a, b) && equivalent(b, c)) {
                    EXPECT_TRUE(equivalent(a, c)) << a->Title << " " << b->Title << " " << c->Title;
                }
            }
        }
    }

    // 0.5 < 2 < infinity come first; then the missing statistic and the two NaNs by title; then
    // the two unfitted, whatever their statistics.
    std::sort(list.begin(), list.end(), DistLessByAD);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"half", "two", "inf", "missing", "nan a", "nan b",
                                                      "Unfitted", "unfitted"}));
    // By title alone, except that unfitted distributions still come last. Their two titles differ
    // only in case, and the capital sorts first.
    std::sort(list.begin(), list.end(), DistLessByName);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"half", "inf", "missing", "nan a", "nan b", "two",
                                                      "Unfitted", "unfitted"}));
}
