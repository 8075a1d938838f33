#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "distributions/DistBase.h"
#include "results/FitPages.h"
#include "results/FitState.h"
#include "services/ReportHtml.h"
#include "tests/common/CancelFrom.h"
#include "tests/results/ResultsTestSupport.h"

namespace {

// A fitted distribution with a title that fixes its name order.
TDist* Fitted(const char* title, double ks)
{
    auto* dist = new TDist(std::string_view("Normal"));
    double params[] = {5.0, 2.0};
    EXPECT_TRUE(dist->SetParams(params));
    dist->Fitted() = true;
    dist->SetTitle(title);
    dist->Stat[gofKS] = ks;
    dist->StatValid[gofKS] = !std::isnan(ks);
    return dist;
}

void Fill(TFitState& state, std::initializer_list<TDist*> dists)
{
    for (TDist* dist : dists)
        state.Dists.Add(dist);
    state.RebuildSortedLists();
    state.Tests.Enabled = {true, false, false};
    state.Tests.Count = 1;
    state.RankDistributions();
}

std::vector<std::string> ListNames(const TFitState& state)
{
    std::vector<std::string> names;
    for (const TDist* dist : state.List.Items)
        names.push_back(dist->GetDisplayName(false));
    return names;
}

}  // namespace

TEST(FitStateBounds, UnknownLowerBoundFitsLocationFamiliesTwiceAndFixedOnce)
{
    TFitState state;
    state.CreateFitDistributions({"Exponential", "Normal"}, {bmUnknown, bmUnknown, 0.0, 1.0});
    ASSERT_EQ(state.Dists.Size(), 3u);
    EXPECT_EQ(state.Dists[0]->Distribution().LowerState, bsFixed);
    EXPECT_EQ(state.Dists[0]->Distribution().Lower, 0.0);
    EXPECT_EQ(state.Dists[1]->Distribution().LowerState, bsFree);
    state.SetData(MakeSample());
    state.FitAllDistributions(nullptr, nullptr);
    EXPECT_EQ(state.Dists[0]->GetDisplayName(false), "Exponential");
    EXPECT_EQ(state.Dists[1]->GetDisplayName(false), "Exponential (2P)");

    TFitState fixed;
    fixed.CreateFitDistributions({"Exponential"}, {bmFixed, bmUnknown, 0.5, 1.0});
    ASSERT_EQ(fixed.Dists.Size(), 1u);
    EXPECT_EQ(fixed.Dists[0]->Distribution().LowerState, bsFixed);
    EXPECT_EQ(fixed.Dists[0]->Distribution().Lower, 0.5);
}

TEST(FitStateBounds, OpenAndUnknownModesReachTheDriverAsEstimated)
{
    for (const int mode : {bmOpen, bmEstimate}) {
        TFitState state;
        state.CreateFitDistributions({"Exponential", "Beta"}, {mode, mode, 7.0, 9.0});
        for (TDist* dist : state.Dists) {
            EXPECT_EQ(dist->Distribution().LowerState, bsFree) << mode;
            EXPECT_EQ(dist->Distribution().UpperState, bsFree) << mode;
            // No location is left behind from the fixed value of another mode.
            EXPECT_EQ(dist->Distribution().Lower, 0.0) << mode;
        }
        state.SetData(MakeSample());
        state.FitAllDistributions(nullptr, nullptr);
        for (TDist* dist : state.Dists)
            EXPECT_TRUE(dist->Fitted()) << dist->GetName() << " mode " << mode << " " << dist->GetNoFitText();
    }
}

TEST(FitStateRanking, TiesRankByNameWhateverOrderTheyCameIn)
{
    for (const bool reversed : {false, true}) {
        TFitState state;
        TDist* first = Fitted("Alpha", 0.2);
        TDist* second = Fitted("Beta", 0.2);
        TDist* best = Fitted("Gamma", 0.1);
        if (reversed)
            Fill(state, {best, second, first});
        else
            Fill(state, {first, second, best});
        EXPECT_EQ(best->Rank[gofKS], 1) << reversed;
        EXPECT_EQ(first->Rank[gofKS], 2) << reversed;
        EXPECT_EQ(second->Rank[gofKS], 3) << reversed;
    }
}

TEST(FitStateRanking, MissingStatisticsSortLastAndTiesGetDistinctRanks)
{
    TFitState state;
    TDist* failed = Fitted("A failed", 0.01);
    failed->Fitted() = false;
    TDist* nan = Fitted("B nan", std::numeric_limits<double>::quiet_NaN());
    TDist* tieX = Fitted("C tie", 0.2);
    TDist* tieY = Fitted("D tie", 0.2);
    TDist* best = Fitted("E best", 0.1);
    Fill(state, {failed, nan, tieX, tieY, best});
    EXPECT_EQ(best->Rank[gofKS], 1);
    EXPECT_EQ(tieX->Rank[gofKS] + tieY->Rank[gofKS], 5);
    EXPECT_EQ(nan->Rank[gofKS], 4);
    EXPECT_EQ(failed->Rank[gofKS], 5);
    // By name, fitted ones first.
    EXPECT_EQ(nan->RankByName, 1);
    EXPECT_EQ(failed->RankByName, 5);
}

TEST(FitStateOrder, ReorderKeepsSelectionAndDeletionClearsIt)
{
    TFitState state;
    TDist* a = Fitted("A", 0.3);
    TDist* b = Fitted("B", 0.1);
    TDist* c = Fitted("C", 0.2);
    Fill(state, {a, b, c});
    state.SetOrderBy(OrderByNameValue);
    EXPECT_EQ(ListNames(state), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(state.List.SelectedCount(), 0);
    state.List.Selected = {false, false, true};
    state.SetOrderBy(gofKS);
    EXPECT_EQ(ListNames(state), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(state.List.SingleSelected(), c);
    // An unknown order changes only the order value.
    state.SetOrderBy(7);
    EXPECT_EQ(ListNames(state), (std::vector<std::string>{"B", "C", "A"}));
    state.SetOrderBy(gofKS);

    state.List.Selected = {true, false, false};
    state.DeleteSelected();
    EXPECT_EQ(ListNames(state), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(state.List.SelectedCount(), 0);
    EXPECT_EQ(state.Ranking.PreviousOrder, nullptr);
    EXPECT_EQ(c->RankByName, 2);
    EXPECT_EQ(c->Rank[gofKS], 1);

    state.List.Selected = {true, true};
    state.DeleteSelected();
    EXPECT_TRUE(state.List.Items.empty());
    std::string summary;
    BuildSummaryHtml(state, summary, false);
    EXPECT_NE(summary.find(FitPageTexts.EmptyList), std::string::npos);
}

TEST(FitStateReplace, AddedReplacedAndEditedDistributions)
{
    TFitState state;
    state.SetData(MakeSample());
    state.CreateFitDistributions({"Normal", "Logistic"}, {});
    state.FitAllDistributions(nullptr, nullptr);
    state.SetGoodnessOptions({});
    state.ComputeGoodnessOfFit();
    ASSERT_EQ(state.List.Items.size(), 2u);

    // An in-place edit of a fitted distribution keeps its details open.
    state.GoodnessPage.DetailsId = 1;
    state.ReplaceDist(state.Dists[0], nullptr);
    EXPECT_EQ(state.GoodnessPage.DetailsId, 1);
    // Of one that did not fit, closes them.
    state.Dists[0]->Fitted() = false;
    state.ReplaceDist(state.Dists[0], nullptr);
    EXPECT_EQ(state.GoodnessPage.DetailsId, 0);

    state.GoodnessPage.DetailsId = 2;
    auto* added = new TDist(std::string_view("Normal"));
    TPtrVect<TDist> one(false);
    one.Add(added);
    state.FitAllDistributions(&one, nullptr);
    state.ReplaceDist(added, AddedDistMarkerValue());
    EXPECT_EQ(state.Dists.Size(), 3u);
    EXPECT_EQ(state.GoodnessPage.DetailsId, 0);
    EXPECT_EQ(state.List.SingleSelected(), added);
    EXPECT_TRUE(added->StatValid[gofKS]);

    // A replacement takes the old one's place; the old one is gone from every list.
    TDist* old = state.Dists[0];
    auto* replacement = new TDist(std::string_view("Normal"));
    replacement->Fitted() = false;
    state.ReplaceDist(replacement, old);
    EXPECT_EQ(state.Dists.Size(), 3u);
    for (const auto& list : state.Ranking.SortedByTest)
        EXPECT_EQ(std::find(list.begin(), list.end(), old), list.end());
    EXPECT_EQ(std::find(state.List.Items.begin(), state.List.Items.end(), old), state.List.Items.end());
}

TEST(FitStateTests, ChiSquaredCountsOnlyForPlainContinuousSamples)
{
    struct Case {
        int type;
        std::array<bool, 3> enabled;
        int count;
        int order;
    };
    const Case cases[] = {
        {dtContinuous, {true, true, true}, 3, gofKS},
        {dtContinuous, {false, false, true}, 1, gofCS},
        {dtDiscrete, {false, false, true}, 0, OrderByNameValue},
        {dtDiscrete, {false, true, true}, 1, gofAD},
        {dtContinuous, {false, false, false}, 0, OrderByNameValue},
    };
    const std::vector<double> counts = {0, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6};
    for (const Case& c : cases) {
        TFitState state;
        state.SetData(MakeSample(c.type, c.type == dtDiscrete ? counts : SampleValues));
        TTestOptions options;
        options.Enabled = c.enabled;
        state.SetGoodnessOptions(options);
        EXPECT_EQ(state.Tests.Count, c.count);
        EXPECT_EQ(state.FirstEnabledOrder(), c.order);
    }
}

TEST(FitStateLinks, OrderAndDetailsLinksOfTheGoodnessPage)
{
    TFitState state;
    TDist* a = Fitted("A", 0.3);
    TDist* b = Fitted("B", 0.1);
    Fill(state, {a, b});
    EXPECT_TRUE(state.GoodnessHotSpotClick("orderBy=KS|Ranks the table.").Rebuild);
    EXPECT_EQ(state.GoodnessPage.Order, &state.Ranking.SortedByTest[gofKS]);
    state.GoodnessHotSpotClick("orderBy=Name|");
    EXPECT_EQ(state.GoodnessPage.Order, &state.Dists);
    TLinkResult shown = state.GoodnessHotSpotClick("#detailsId=2|Shows the details.");
    EXPECT_EQ(state.GoodnessPage.DetailsId, 2);
    EXPECT_EQ(shown.ScrollAnchor, "details");
    // A damaged link shows no details instead of failing.
    state.GoodnessHotSpotClick("#detailsId=x2|");
    EXPECT_EQ(state.GoodnessPage.DetailsId, 0);
    EXPECT_FALSE(state.GoodnessHotSpotClick("plain").Rebuild);
    EXPECT_EQ(state.GoodnessHotSpotClick("#$top|").ScrollAnchor, "top");
    EXPECT_EQ(GoodnessHotSpotHint("orderBy=KS|Ranks the table."), "|Ranks the table.");
}

namespace {

// Cancels while the distribution with the given number (from 1) is fitted; each new
// distribution's start clears the cancel, as the progress window does.
class TCancelAt : public TProgress {
public:
    explicit TCancelAt(int target) : Target(target) {}
    void Init(const char* stage, const char* detail) override
    {
        if (stage != nullptr && detail != nullptr) {
            ++Started;
            Cancel = Started == Target;
        }
    }
    void Done() override { ++DoneCalls; }
    bool Canceled() override { return Cancel; }
    int Target;
    int Started = 0;
    int DoneCalls = 0;
    bool Cancel = false;
};

}  // namespace

TEST(FitStateProgress, CancelStopsOnlyTheDistributionBeingFitted)
{
    TFitState state;
    state.SetData(MakeSample());
    state.CreateFitDistributions({"Normal", "Logistic", "Weibull", "Gumbel Max", "Laplace"}, {bmFixed, bmUnknown, 0.0, 1.0});
    ASSERT_EQ(state.Dists.Size(), 5u);
    TCancelAt progress(3);
    state.FitAllDistributions(nullptr, &progress);
    EXPECT_EQ(progress.Started, 5);
    EXPECT_EQ(progress.DoneCalls, 1);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(state.Dists[i]->Fitted(), i != 2) << state.Dists[i]->GetName();
}

// A right-skewed sample: the fitted densities peak above its tallest bar, and a normal fit's
// quantiles reach below its least value. The density axis is the histogram's: curves above it are
// cut off at the top, so that a steep or J-shaped density does not flatten the bars.
TEST(FitStateGraph, EveryGraphTypeRangeHoldsEveryDrawnCurvePointButTheDensityTops)
{
    std::vector<double> values;
    for (int i = 1; i <= 20; ++i)
        values.push_back(1.0 - 2.0 * std::log(1.0 - (i - 0.5) / 20.0));
    TFitState state;
    state.CreateFitDistributions({"Exponential", "Gamma", "Lognormal", "Normal", "Weibull"}, {});
    state.SetData(MakeSample(dtContinuous, values));
    state.FitAllDistributions(nullptr, nullptr);
    state.SetGoodnessOptions({});
    state.ComputeGoodnessOfFit();
    state.RefreshGraph();
    state.List.Selected.assign(state.List.Items.size(), true);

    const double band = values.back() - values.front();
    int densitiesAbove = 0;
    for (int t = 0; t < GraphTypeCount; ++t) {
        state.Graph.Type = t;
        state.UpdateGraph(400);
        int drawn = 0;
        for (const TDist* dist : state.List.Items) {
            if (!dist->HasData[t])
                continue;
            const TLineSeries& series = *dist->Series[t];
            for (int p = 0; p < series.Count(); ++p) {
                const double x = series.XValue(p);
                const double y = series.YValue(p) * series.YMultiplier;
                // Quantiles that far out are drawn apart, as outliers.
                if (t == gtQQ && (y < values.front() - band || y > values.back() + band))
                    continue;
                ++drawn;
                EXPECT_GE(y, state.Graph.LeftAxis.Min) << dist->GetDisplayName(false) << " type " << t << " x " << x;
                if (t == gtPDF)
                    densitiesAbove += y > state.Graph.LeftAxis.Max;
                else
                    EXPECT_LE(y, state.Graph.LeftAxis.Max) << dist->GetDisplayName(false) << " type " << t << " x " << x;
                EXPECT_GE(x, state.Graph.BottomAxis.Min) << dist->GetDisplayName(false) << " type " << t;
                EXPECT_LE(x, state.Graph.BottomAxis.Max) << dist->GetDisplayName(false) << " type " << t;
            }
        }
        EXPECT_GT(drawn, 0) << "type " << t;
    }

    // The density axis starts three pixels below zero and ends at 1.1 x the tallest bar.
    EXPECT_GT(densitiesAbove, 0);
    state.Graph.Type = gtPDF;
    state.UpdateGraph(400);
    EXPECT_DOUBLE_EQ(state.Graph.LeftAxis.Max, 1.1 * state.Graph.DensityMax);
    EXPECT_DOUBLE_EQ(state.Graph.LeftAxis.Min, -3.0 * state.Graph.LeftAxis.Max / 400);
}

// The summary and the exported report write a free location rounded down, as the distribution
// texts do, so that a copied value does not leave out the sample minimum it was fitted below.
TEST(FitStateSummary, ParameterListRoundsAnEndOfTheSupportOutwards)
{
    TFitState state;
    auto* dist = new TDist(std::string_view("Exponential"));
    double params[] = {0.921043, 0.123456789};
    ASSERT_TRUE(dist->SetParams(params));
    dist->Fitted() = true;
    dist->Stat[gofKS] = 0.1;
    dist->StatValid[gofKS] = true;
    Fill(state, {dist});
    for (const bool forExport : {false, true}) {
        std::string summary;
        BuildSummaryHtml(state, summary, forExport);
        EXPECT_NE(summary.find("=0.12345"), std::string::npos) << forExport;
        EXPECT_EQ(summary.find("=0.12346"), std::string::npos) << forExport;
        EXPECT_NE(summary.find("=0.92104"), std::string::npos) << forExport;
    }
}

namespace {

// Where a simulated click on Cancel lands in the goodness-of-fit step.
enum class TClickAt {
    FirstPollOfPass,  // while the bar moves: read at the pass's first poll
    AfterPass,        // once the bar is full: the tests' tail and the curves run without polls
};

// Behaves as the progress window does: a click waits until the window handles its events (at
// Init with texts and at Update) and is read by Canceled; the texts of the next task withdraw a
// cancel that has been read. Records each distribution's task and what reaches the object after
// the cancel was read.
class TWindowLikeProgress : public TProgress {
public:
    TWindowLikeProgress(std::string clickDuring, TClickAt at) : ClickDuring(std::move(clickDuring)), At(at) {}
    void Init(const char* stage, const char* detail) override
    {
        if (stage == nullptr || detail == nullptr)
            return;
        Tasks.push_back(detail);
        if (Seen)
            Pressed = false;
        HandleEvents();
    }
    void Update(int percent) override
    {
        if (Seen)
            ++UpdatesAfterSeen;
        HandleEvents();
        if (!Clicked && !Tasks.empty() && Tasks.back() == ClickDuring)
            Clicked = At == TClickAt::FirstPollOfPass ? percent > 0 : percent == 100;
        if (Clicked && At == TClickAt::FirstPollOfPass)
            HandleEvents();
    }
    void Done() override { ++DoneCalls; }
    bool Canceled() override
    {
        if (Seen)
            ++QuestionsAfterSeen;
        Seen = Seen || Pressed;
        return Pressed;
    }

    std::vector<std::string> Tasks;
    int UpdatesAfterSeen = 0;
    int QuestionsAfterSeen = 0;
    int DoneCalls = 0;

private:
    void HandleEvents()
    {
        if (Clicked && !Delivered) {
            Delivered = true;
            Pressed = true;
        }
    }
    std::string ClickDuring;
    TClickAt At;
    bool Clicked = false;
    bool Delivered = false;
    bool Pressed = false;
    bool Seen = false;
};

std::unique_ptr<TData> LargeSample()
{
    std::vector<double> values;
    for (int i = 0; i < 70000; ++i)
        values.push_back(3.0 + std::sin(i * 0.37) + 0.00003 * i);
    return MakeSample(dtContinuous, values);
}

void FitFamilies(TFitState& state, std::unique_ptr<TData> sample)
{
    state.SetData(std::move(sample));
    state.CreateFitDistributions({"Normal", "Logistic", "Gumbel Max", "Laplace"}, {bmFixed, bmUnknown, 0.0, 1.0});
    state.FitAllDistributions(nullptr, nullptr);
    state.SetGoodnessOptions({});
}

}  // namespace

// The fitted distributions with their parameters, as the pages name them, in the order of names.
std::vector<std::string> FittedTexts(const TFitState& state)
{
    std::vector<std::string> texts;
    for (const TDist* dist : state.Dists)
        texts.push_back(dist->Distribution().FitOk ? dist->GetDisplayName(true) : dist->GetName() + ": no fit");
    std::sort(texts.begin(), texts.end());
    return texts;
}

// A cancel ends the step in the distribution shown when it was pressed, whether its pass was
// running or its curves were being built: that one loses every statistic, the earlier ones keep
// theirs, the later ones are not tested (no task, no progress) but keep their fit and curves.
TEST(FitStateProgress, GoodnessOfFitCancelEndsTheStepInTheDistributionShown)
{
    LoadFitPageTexts();
    for (const TClickAt at : {TClickAt::FirstPollOfPass, TClickAt::AfterPass})
        for (const std::size_t shown : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
            SCOPED_TRACE(testing::Message() << "click " << static_cast<int>(at) << " during " << shown);
            TFitState state;
            FitFamilies(state, LargeSample());
            std::vector<std::string> names;
            for (TDist* dist : state.Dists) {
                ASSERT_TRUE(dist->Fitted());
                names.push_back(dist->GetName());
            }
            const std::vector<std::string> fitted = FittedTexts(state);
            TWindowLikeProgress progress(names[shown], at);
            state.ComputeGoodnessOfFit(&progress);

            const std::vector<std::string> started(names.begin(), names.begin() + shown + 1);
            EXPECT_EQ(progress.Tasks, started);
            // Once the cancel is read, the step asks nothing more and shows the bar once more.
            EXPECT_EQ(progress.QuestionsAfterSeen, 0);
            EXPECT_LE(progress.UpdatesAfterSeen, 1);
            EXPECT_EQ(progress.DoneCalls, 1);
            EXPECT_EQ(FittedTexts(state), fitted);
            // The step ends by ordering the distributions by name.
            for (const TDist* dist : state.Dists) {
                const auto order = std::find(names.begin(), names.end(), dist->GetName()) - names.begin();
                for (int t = 0; t < GofTestCount; ++t)
                    EXPECT_EQ(dist->StatValid[t], order < static_cast<std::ptrdiff_t>(shown))
                        << dist->GetName() << " test " << t;
                EXPECT_TRUE(dist->HasData[gtPDF]) << dist->GetName();
            }
        }
}

// A cancel that holds, as a host's cancel key does, from the middle of the second distribution's
// pass on: every distribution keeps its parameters, and the unfinished statistics are not handed
// to a later fit of the same sample, which computes them in full.
TEST(FitStateProgress, GoodnessOfFitCancelledKeepsTheParametersAndSharesNothingUnfinished)
{
    TFitState state;
    FitFamilies(state, LargeSample());
    const std::vector<std::string> fitted = FittedTexts(state);
    TGoodnessMemo memo;
    // Each distribution asks five times: at two steps of its pass over 70,000 values, after the
    // distance tests, after all tests and at its end; the sixth question is the first step of the
    // second distribution.
    TCancelFrom progress(6);
    state.ComputeGoodnessOfFit(&progress, &memo);
    EXPECT_EQ(FittedTexts(state), fitted);
    ASSERT_EQ(state.List.Items.size(), 4u);
    EXPECT_TRUE(state.List.Items.front()->StatValid[gofKS]);
    for (std::size_t i = 1; i < state.List.Items.size(); ++i)
        EXPECT_FALSE(state.List.Items[i]->StatValid[gofKS]) << state.List.Items[i]->GetName();
    EXPECT_EQ(state.List.FittedCount, 4);

    TFitState later;
    FitFamilies(later, LargeSample());
    later.ComputeGoodnessOfFit(nullptr, &memo);
    for (const TDist* dist : later.Dists)
        EXPECT_TRUE(dist->StatValid[gofKS] && dist->StatValid[gofAD]) << dist->GetName();
}

TEST(FitStateMemo, FitsOfOneSampleTakeOverEqualResults)
{
    TFitState alone;
    FitFamilies(alone, MakeSample());
    alone.ComputeGoodnessOfFit();

    TGoodnessMemo memo;
    TFitState first;
    TFitState second;
    FitFamilies(first, MakeSample());
    FitFamilies(second, MakeSample());
    first.ComputeGoodnessOfFit(nullptr, &memo);
    // The second fit's own statistics are wiped: what it shows comes from the memo.
    for (TDist* dist : second.Dists)
        dist->Stat.fill(-1.0);
    second.ComputeGoodnessOfFit(nullptr, &memo);
    for (const TFitState* state : {&first, &second})
        for (std::size_t i = 0; i < alone.Dists.Size(); ++i) {
            const TDist& expected = *alone.Dists[i];
            const TDist& got = *state->Dists[i];
            ASSERT_EQ(got.GetName(), expected.GetName());
            EXPECT_EQ(got.Stat, expected.Stat) << got.GetName();
            EXPECT_EQ(got.StatValid, expected.StatValid) << got.GetName();
            EXPECT_EQ(got.CsDof, expected.CsDof) << got.GetName();
            EXPECT_EQ(got.Rank, expected.Rank) << got.GetName();
            for (int t = 0; t < GraphTypeCount; ++t) {
                ASSERT_EQ(got.Series[t]->Count(), expected.Series[t]->Count()) << got.GetName() << " " << t;
                for (int p = 0; p < got.Series[t]->Count(); ++p) {
                    EXPECT_EQ(got.Series[t]->XValue(p), expected.Series[t]->XValue(p));
                    EXPECT_EQ(got.Series[t]->YValue(p), expected.Series[t]->YValue(p));
                    EXPECT_EQ(got.Series[t]->IsNull(p), expected.Series[t]->IsNull(p));
                }
            }
            EXPECT_EQ(got.YMin, expected.YMin);
            EXPECT_EQ(got.YMax, expected.YMax);
            EXPECT_EQ(got.HasData, expected.HasData);
        }

    // Another sample computes afresh.
    TFitState other;
    std::vector<double> values = SampleValues;
    values.back() += 1.0;
    FitFamilies(other, MakeSample(dtContinuous, values));
    other.ComputeGoodnessOfFit(nullptr, &memo);
    EXPECT_NE(other.Dists[0]->Stat[gofKS], alone.Dists[0]->Stat[gofKS]);
}
