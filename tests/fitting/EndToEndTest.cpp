#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fitting/Dist.h"
#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "fitting/FitDriver.h"
#include "tests/fitting/FitTestSupport.h"
#include "tests/common/DefaultFitList.h"
#include "tests/common/Fixture.h"
#include "fitting/GoodnessOfFit.h"

namespace {

constexpr int WeibullFamilyId = 5;
constexpr int PoissonFamilyId = 33;
constexpr std::array<bool, GofTestCount> AllTests{true, true, true};

TData LoadSample(const std::string& name, int type)
{
    const FixtureTable table = LoadFixture(name);
    std::vector<double> values;
    for (const auto& row : table.rows)
        values.push_back(row[table.Column("x")]);
    TData sample;
    EXPECT_EQ(sample.SetData(type, wtPlain, static_cast<int>(values.size()), values.data(), nullptr), sdAccepted);
    sample.SortAndGroup();
    sample.CalcStats();
    return sample;
}

// Fits and tests the list as the results window does, and numbers the ranks by each test.
void FitTestAndRank(std::vector<std::unique_ptr<TDist>>& dists, TData& sample)
{
    TPtrVect<TDistProxy> list(false);
    for (auto& dist : dists)
        list.Add(dist.get());
    FitDistributions(list, sample);
    for (auto& dist : dists)
        dist->CalcGoodnessOfFit(sample, AllTests, true);
    using TLess = bool (*)(const TDist*, const TDist*);
    constexpr std::array<TLess, GofTestCount> Orders{DistLessByKS, DistLessByAD, DistLessByCS};
    for (int test = 0; test < GofTestCount; ++test) {
        std::vector<TDist*> sorted;
        for (auto& dist : dists)
            sorted.push_back(dist.get());
        std::sort(sorted.begin(), sorted.end(), Orders[test]);
        for (std::size_t i = 0; i < sorted.size(); ++i)
            sorted[i]->Rank[test] = static_cast<int>(i) + 1;
    }
}

bool SampleInSupport(const TDist& dist, const TData& sample)
{
    return std::all_of(sample.Values.begin(), sample.Values.end(), [&](double x) { return dist.InDomain(x); });
}

// Every distribution ends fitted with finite statistics, or not fitted with a reason. A fit
// whose support leaves out sample values (moment estimates of the bounds can) is a misfit: its
// A² is infinite and ranks after every finite one, and it has no chi-squared classes.
void ExpectSettled(const std::vector<std::unique_ptr<TDist>>& dists, const TData& sample)
{
    for (const auto& dist : dists) {
        SCOPED_TRACE(dist->GetDisplayName(true));
        if (!dist->Distribution().FitOk) {
            EXPECT_FALSE(dist->GetNoFitText().empty());
            continue;
        }
        EXPECT_TRUE(dist->StatValid[gofKS] && std::isfinite(dist->Stat[gofKS]));
        if (SampleInSupport(*dist, sample)) {
            EXPECT_TRUE(dist->StatValid[gofAD] && std::isfinite(dist->Stat[gofAD]));
            EXPECT_TRUE(dist->StatValid[gofCS] && std::isfinite(dist->Stat[gofCS]));
        } else {
            EXPECT_EQ(dist->Stat[gofAD], HUGE_VAL);
            EXPECT_FALSE(dist->StatValid[gofCS]);
        }
    }
}

// Best rank by a test among the variants of a family.
int BestRank(const std::vector<std::unique_ptr<TDist>>& dists, int id, TGofTest test)
{
    int best = 0;
    for (const auto& dist : dists)
        if (dist->Id() == id && (best == 0 || dist->Rank[test] < best))
            best = dist->Rank[test];
    return best;
}

// The variant that the reference estimates were made for: the location fixed at 0 where the
// family has one, else the only one.
const TDist* ReferenceVariant(const std::vector<std::unique_ptr<TDist>>& dists, int id)
{
    for (const auto& dist : dists)
        if (dist->Id() == id && (dist->GetSupport() != dsLowerBounded || dist->Distribution().LowerState == bsFixed))
            return dist.get();
    return nullptr;
}

void ExpectReferenceEstimates(const std::vector<std::unique_ptr<TDist>>& dists, int type)
{
    const FixtureTable table = LoadFixture("e2e_estimates.csv");
    for (const auto& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const TDist* dist = ReferenceVariant(dists, id);
        if (dist == nullptr || dist->GetDistType() != type)
            continue;
        SCOPED_TRACE(dist->GetName());
        ASSERT_TRUE(dist->Distribution().FitOk);
        const double value = dist->GetParam(static_cast<int>(row[table.Column("param")]));
        EXPECT_LT(RelativeError(value, row[table.Column("value")]), row[table.Column("tolerance")]);
    }
}

// Of about fifty continuous fits, the flexible families with three or more parameters contain
// the Weibull; the sample's own family must still be near the top.
constexpr int ContinuousTopRanks = 10;
constexpr int DiscreteTopRanks = 3;

TEST(EndToEndTest, ContinuousFamiliesFitAWeibullSample)
{
    TScopedLanguage english("en");
    TData sample = LoadSample("e2e_weibull_sample.csv", dtContinuous);
    auto dists = DefaultFitList(dtContinuous);
    ASSERT_NO_THROW(FitTestAndRank(dists, sample));
    ExpectSettled(dists, sample);
    EXPECT_LE(BestRank(dists, WeibullFamilyId, gofKS), ContinuousTopRanks);
    EXPECT_LE(BestRank(dists, WeibullFamilyId, gofAD), ContinuousTopRanks);
    ExpectReferenceEstimates(dists, dtContinuous);
}

TEST(EndToEndTest, DiscreteFamiliesFitAPoissonSample)
{
    TScopedLanguage english("en");
    TData sample = LoadSample("e2e_poisson_sample.csv", dtDiscrete);
    auto dists = DefaultFitList(dtDiscrete);
    ASSERT_NO_THROW(FitTestAndRank(dists, sample));
    ExpectSettled(dists, sample);
    EXPECT_LE(BestRank(dists, PoissonFamilyId, gofKS), DiscreteTopRanks);
    EXPECT_LE(BestRank(dists, PoissonFamilyId, gofAD), DiscreteTopRanks);
    ExpectReferenceEstimates(dists, dtDiscrete);
}

}  // namespace
