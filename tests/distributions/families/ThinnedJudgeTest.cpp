// The judge of further starts on samples that the searches thin: a start is searched on the whole
// sample only where its search on the thinned sample ends better there than the best parameters'
// own, which is made once until they change; on smaller samples every start is searched.
#include <gtest/gtest.h>

#include <vector>

#include "distributions/Data.h"
#include "distributions/MleSearch.h"
#include "distributions/families/LimitStart.h"
#include "tests/distributions/TestFamilies.h"
#include "tests/distributions/families/FamilyIds.h"

namespace {

const std::vector<double> Fitted{2.5, 1.5, 3.0};

// Quantiles of the gamma with shape 2.5, scale 1.5 and location 3 at n evenly spaced probabilities.
TData GammaQuantiles(int n)
{
    const auto gamma = FamilyWithParams(GammaId, Fitted);
    std::vector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = gamma->Inv((i + 0.5) / n);
    return PreparedSample(values);
}

// A search that leaves the parameters where they are, counting the samples it was given and
// their sizes.
struct TCountingSearch {
    std::vector<std::size_t> Sizes;
    void operator()(TData& sample) { Sizes.push_back(sample.Values.size()); }
};

}  // namespace

TEST(ThinnedJudge, SearchesEveryStartOfASampleTheSearchesDoNotThin)
{
    const TData sample = GammaQuantiles(static_cast<int>(ThinningThreshold));
    auto dist = FamilyWithParams(GammaId, {5.0, 1.5, 3.0});
    TCountingSearch search;
    TThinnedJudge judge(sample);
    EXPECT_TRUE(judge.WorthSearching(*dist, Fitted, [&search](TData& on) { search(on); }));
    EXPECT_TRUE(search.Sizes.empty());
    EXPECT_EQ(*dist->Params[0].Value, 5.0);
}

TEST(ThinnedJudge, OnALargeSampleSearchesOnlyStartsThatBeatTheBestOnItsThinnedSample)
{
    const TData sample = GammaQuantiles(static_cast<int>(ThinningThreshold) + 1);
    const std::vector<double> start{2.6, 1.5, 3.0};
    auto dist = FamilyWithParams(GammaId, start);
    TCountingSearch search;
    const auto counted = [&search](TData& on) { search(on); };
    TThinnedJudge judge(sample);

    // A start that scores worse than the best, and the best itself: not worth the whole search.
    // The best's own search on the thinned sample is made once.
    EXPECT_FALSE(judge.WorthSearching(*dist, Fitted, counted));
    ASSERT_TRUE(dist->SetParams(Fitted.data()));
    EXPECT_FALSE(judge.WorthSearching(*dist, Fitted, counted));
    EXPECT_EQ(search.Sizes, std::vector<std::size_t>(3, ThinnedSize));

    // Against worse parameters the same start wins, once the judge knows that the best changed;
    // it is left where it started for the whole search.
    const std::vector<double> worse{3.0, 1.5, 3.0};
    judge.BestChanged();
    ASSERT_TRUE(dist->SetParams(start.data()));
    EXPECT_TRUE(judge.WorthSearching(*dist, worse, counted));
    EXPECT_EQ(*dist->Params[0].Value, 2.6);
    EXPECT_EQ(search.Sizes.size(), 5u);
}
