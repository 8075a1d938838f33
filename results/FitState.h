// The state of one fit without its window, as its pipeline keeps it: the sample, the fitted
// distributions, the tests, the ranking and the list, the graph style and the graph, and the window
// state that the item saves. FitState.cpp is the pipeline; the pages (results/FitPages.h), the
// graph (results/FitGraph.h) and the saved form (FitSaved.cpp) are built from a read-only view of
// it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "distributions/Data.h"
#include "fitting/CancelLatch.h"
#include "fitting/Dist.h"
#include "fitting/GraphStyle.h"
#include "results/FitGraph.h"
#include "results/GoodnessMemo.h"
#include "services/Tags.h"

// Bound modes of the fitting options, one per side.
enum TBoundMode : int { bmUnknown = 1, bmOpen = 2, bmEstimate = 3, bmFixed = 4 };

// What a new fit reads of the fitting options.
struct TBoundOptions {
    int LowerMode = bmUnknown;
    int UpperMode = bmUnknown;
    double LowerValue = 0.0;
    double UpperValue = 1.0;
};

struct TTestOptions {
    std::array<bool, GofTestCount> Enabled{true, true, true};
    bool CsEqualProb = true;
};

// The pointer value that ReplaceDist reads as "added": it names no distribution.
TDist* AddedDistMarkerValue();

// Order values of SetOrderBy besides the TGofTest values.
constexpr int OrderNone = -1;
constexpr int OrderByNameValue = 100;

// The tests a fit computes, by TGofTest.
struct TFitTests {
    std::array<bool, GofTestCount> Enabled{};
    bool CsEqualProb = true;
    // How many are enabled.
    int Count = 0;
};

// The distributions ranked by each test, and the order that the list shows.
struct TFitRanking {
    std::array<TPtrVect<TDist>, GofTestCount> SortedByTest{TPtrVect<TDist>(false), TPtrVect<TDist>(false),
                                                           TPtrVect<TDist>(false)};
    // The list's order (the fit's distributions or one of SortedByTest), and the one before it.
    TPtrVect<TDist>* CurrentOrder = nullptr;
    TPtrVect<TDist>* PreviousOrder = nullptr;
    // 0, 1, 2 (TGofTest) or OrderByNameValue; OrderNone before the first.
    int OrderBy = OrderNone;
};

// The distribution list: its items in the current order and their selection.
struct TDistList {
    std::vector<TDist*> Items;
    std::vector<bool> Selected;
    // Items whose distribution has a valid fit.
    int FittedCount = 0;

    int SelectedCount() const;
    // Selected items whose distribution has a valid fit.
    int CountSelectedFitted() const;
    // The one selected item's distribution, or null.
    TDist* SingleSelected() const;
};

// What the goodness page shows besides the results: the order of its table, and the distribution
// whose details are open, by its rank by name (0: none).
struct TGoodnessPageState {
    const TPtrVect<TDist>* Order = nullptr;
    int DetailsId = 0;
};

// What the goodness page asks of its view after a link was followed.
struct TLinkResult {
    bool Rebuild = false;      // the goodness page was rebuilt
    std::string ScrollAnchor;  // anchor to show; empty: none
};

// The window state that the item saves.
struct TFitWindowState {
    int ActivePage = 0;  // 0 graphs, 1 summary, 2 goodness
    bool ListCollapsed = false;
    int ListWidth = 128;
};

class TFitState {
public:
    TFitState();
    ~TFitState();
    TFitState(const TFitState&) = delete;
    TFitState& operator=(const TFitState&) = delete;

    // --- pipeline ---

    // Creates the distributions of the display names with the bound modes applied.
    void CreateFitDistributions(const std::vector<std::string>& names, const TBoundOptions& bounds);
    // Bound states of one distribution added later.
    static void ApplyBoundOptions(TDist& dist, const TBoundOptions& bounds);
    // Takes ownership of a sorted and grouped sample and computes its statistics.
    void SetData(std::unique_ptr<TData> data);
    // Fits list (not owned), or every distribution when null.
    void FitAllDistributions(TPtrVect<TDist>* list, TProgress* progress);
    // The tests to compute: chi-squared only for plain continuous samples.
    void SetGoodnessOptions(const TTestOptions& options);
    // The results of every fitted distribution: goodness of fit, then graph series; a distribution
    // for which either throws is not fitted. Then ranking and order. With a progress object each
    // distribution is a task of it, and it is finished at the end; a cancel leaves the
    // distribution in hand without statistics and the later ones untested, all of them keeping
    // their fit and curves. With a memo the statistics computed for an equal distribution and
    // sample are taken over.
    void ComputeGoodnessOfFit(TProgress* progress = nullptr, TGoodnessMemo* memo = nullptr);
    void RankDistributions();
    void RebuildSortedLists();
    // 0, 1, 2 (TGofTest) or OrderByNameValue; refills the list items, keeping the selection.
    void SetOrderBy(int order);
    // Refills the list items from the current order; select alone is selected when given, else the
    // selection carried over from the previous order.
    void RefreshDistList(TDist* select);
    // A changed (old null), added (old AddedDistMarkerValue()) or replacing distribution. An added
    // or replacing one is adopted even when its goodness computation throws or is cancelled.
    void ReplaceDist(TDist* newDist, TDist* oldDist, TProgress* progress = nullptr);
    // Removes the selected distributions.
    void DeleteSelected();
    // The first enabled test, in the order KS, AD, CS; OrderByNameValue when none is.
    int FirstEnabledOrder() const;
    // Link of the goodness page: changes its order or details; url as the page wrote it.
    TLinkResult GoodnessHotSpotClick(std::string_view url);

    // --- graphs ---

    const TGraphStyle& GraphStyle() const { return Style; }
    // Takes the style whole and gives the graph its looks; the distributions' series take it
    // when they are next styled or built.
    void SetGraphStyle(const TGraphStyle& style);
    // The series style of the graph style.
    void ApplyStyleSettings(TDist& dist) const;
    // The series style, then the distribution's series of every graph type, scaled to the
    // histogram.
    void ComputeGraphSeries(TDist& dist) const;
    bool GraphTypeAvailable(int type) const;
    int GetDataType() const;
    // The graph built again from the fit (TFitGraph::Refresh), or updated (TFitGraph::Update).
    void RefreshGraph();
    void UpdateGraph(int chartHeight = 0);

    // --- saved form ---

    // Reads a counted tag list; tags it does not know go to commonTag (the item's reader).
    // Every length and value is checked; a block cut short or malformed throws TTagBlockError
    // (an std::out_of_range), a refused value or an invalid sample std::runtime_error, leaving the
    // state partly read.
    void ReadTagList(std::string_view buffer, int& position, int fileMajorVersion,
                     const std::function<void(std::int32_t, std::string_view, int&)>& commonTag);
    // After ReadTagList: statistics of the sample and of the goodness tests, no fitting, the
    // sample kept for the fitted distributions' texts; progress and memo as for
    // ComputeGoodnessOfFit.
    void FinishLoading(const TTestOptions& tests, TProgress* progress = nullptr, TGoodnessMemo* memo = nullptr);

    // --- data ---

    TPtrVect<TDist> Dists{true};
    std::unique_ptr<TData> Data;
    TFitTests Tests;
    TFitRanking Ranking;
    TDistList List;
    TGoodnessPageState GoodnessPage{&Dists};
    // Holds the chart that every distribution's series are drawn on.
    TFitGraph Graph;
    TFitWindowState Window;

private:
    // A memo and the number it gave this fit's sample.
    struct TMemoUse {
        TGoodnessMemo* Memo;
        std::size_t Sample;
    };
    // Goodness of fit (or the memo's results), then graph series; a distribution for which either
    // throws is not fitted. A cancel through progress (may be null), now or earlier in the step,
    // leaves it without statistics.
    void ComputeDistResults(TDist& dist, TCancelLatch* progress = nullptr, std::optional<TMemoUse> memo = {});
    // Graph series (or the memo's); a distribution for which they throw is not fitted.
    void BuildDistSeries(TDist& dist, std::optional<TMemoUse> memo);
    // Statistics of the enabled tests.
    void ComputeDistGoodness(TDist& dist);
    // The settings that the series are built with.
    void PrepareGraphSeries(TDist& dist) const;
    void AddFitted(TDist* dist);
    void ReadTag(std::int32_t id, std::string_view buffer, int& position, int fileMajorVersion,
                 const std::function<void(std::int32_t, std::string_view, int&)>& commonTag);

    TGraphStyle Style;
    // The sample as read from a file, validated when the block ends.
    struct TLoadedSample {
        bool Present = false;
        int Type = dtContinuous;
        bool Weighted = false;
        std::vector<double> Values, Weights;
    } Loaded;
    bool GraphTypeRead = false;
};

// Appends the saved form of the fit: tags 101..133.
void WriteFitTags(const TFitState& fit, TTags& tags);
