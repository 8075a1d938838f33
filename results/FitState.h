// The content of one fit without its window: sample, fitted distributions, ranking, the result
// pages, the sample series and axes of the graphs, and the saved form of a fit item. One class
// whose members are defined by job: FitState.cpp the pipeline, FitPages.cpp the pages,
// FitGraph.cpp the graphs, FitSaved.cpp the saved form.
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
#include "fitting/Chart.h"
#include "fitting/Dist.h"
#include "fitting/GraphStyle.h"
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

// The style sheet that heads every result page and the descriptive-statistics report.
extern const std::string ReportStyleSheet;

// The pointer value that ReplaceDist reads as "added": it names no distribution.
TDist* AddedDistMarkerValue();

// Order values of SetOrderBy besides the TGofTest values.
constexpr int OrderNone = -1;
constexpr int OrderByNameValue = 100;

// Texts of the result pages and the sample legend in the current language; shared by all fits.
struct TFitPageTexts {
    std::string Histogram, Sample, Statistic, Distribution, Rank, Parameters, SummaryHeading, Fixed,
        SampleSize, CriticalValue, PValue, DegreesOfFreedom, Accept, Reject, Yes, No, Top, Hide, HideHint,
        ShowHint, SortHint, Gof, GofSummary, GofDetails, EmptyList, Kolmogorov, Smirnov, Anderson, Darling,
        ChiSquared;
    bool PlainHeadings = false;  // the language's fonts have no bold face
};
extern TFitPageTexts FitPageTexts;
// Re-reads the shared texts from the current language.
void LoadFitPageTexts();

// Default graph, x-axis and y-axis titles by graph type in the current language; the main
// window's language routine fills the ones the shell keeps, these are read from them.
struct TGraphDefaults {
    std::array<std::string, GraphTypeCount> Titles, XTitles, YTitles;
};

// A chart axis as the window draws it.
struct TAxisView {
    double Min = 0.0;
    double Max = 1.0;
    double Increment = 0.0;
    std::string Title;
};

// What the goodness page asks of its view after a link was followed.
struct TLinkResult {
    bool Rebuild = false;      // the goodness page was rebuilt
    std::string ScrollAnchor;  // anchor to show; empty: none
};

class TFitState {
public:
    TFitState();
    ~TFitState();
    TFitState(const TFitState&) = delete;
    TFitState& operator=(const TFitState&) = delete;

    // --- distributions and ranking ---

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
    // The results of every fitted distribution (ComputeDistResults), then ranking and order.
    // With a progress object each distribution is a task of it, and it is finished at the end;
    // with a memo the statistics computed for an equal distribution and sample are taken over.
    void ComputeGoodnessOfFit(TProgress* progress = nullptr, TGoodnessMemo* memo = nullptr);
    // A memo and the number it gave this fit's sample.
    struct TMemoUse {
        TGoodnessMemo* Memo;
        std::size_t Sample;
    };
    // Goodness of fit (or the memo's results), then graph series; a distribution for which either
    // throws, or whose goodness of fit is cancelled through progress (may be null), is not fitted.
    void ComputeDistResults(TDist& dist, TProgress* progress = nullptr, std::optional<TMemoUse> memo = {});
    // Statistics of the enabled tests.
    void ComputeDistGoodness(TDist& dist);
    void RankDistributions();
    void RebuildSortedLists();
    // 0, 1, 2 (TGofTest) or OrderByNameValue; refills the list items, keeping the selection.
    void SetOrderBy(int order);
    // Refills the list items from CurrentOrder; select alone is selected when given, else the
    // selection carried over from PreviousOrder.
    void RefreshDistList(TDist* select);
    // A changed (old null), added (old AddedDistMarkerValue()) or replacing distribution. An added
    // or replacing one is adopted even when its goodness computation throws or is cancelled.
    void ReplaceDist(TDist* newDist, TDist* oldDist, TProgress* progress = nullptr);
    // Removes the selected distributions.
    void DeleteSelected();
    // The first enabled test, in the order KS, AD, CS; OrderByNameValue when none is.
    int FirstEnabledOrder() const;

    // --- list ---

    // Items of the distribution list, in CurrentOrder order, and their selection.
    std::vector<TDist*> ListItems;
    std::vector<bool> Selected;
    int SelectedCount() const;
    // Selected items whose distribution has a valid fit.
    int CountSelectedFitted() const;
    // The one selected item's distribution, or null.
    TDist* SingleSelected() const;

    // --- pages ---

    void BuildSummaryHtml(std::string& out, bool forExport) const;
    // Leaves out untouched when no test is enabled.
    void BuildGoodnessHtml(std::string& out, bool forExport) const;
    void BuildDetailsHtml(std::string& out, bool forExport, TDist& dist) const;
    // Link of the goodness page: changes order or details; url as the page wrote it.
    TLinkResult GoodnessHotSpotClick(std::string_view url);
    // Status-bar text of a link of the goodness page.
    static std::string GoodnessHotSpotHint(std::string_view url);

    // --- graphs ---

    const TGraphStyle& GraphStyle() const { return Style; }
    // Takes the style whole and gives the sample series and the chart its looks; the
    // distributions' series take it when they are next styled or built.
    void SetGraphStyle(const TGraphStyle& style);
    // The series style of the graph style.
    void ApplyStyleSettings(TDist& dist) const;
    // The series style, then the distribution's series of every graph type, scaled to the
    // histogram.
    void ComputeGraphSeries(TDist& dist) const;
    // The settings that the series are built with.
    void PrepareGraphSeries(TDist& dist) const;
    bool GraphTypeAvailable(int type) const;
    int GetDataType() const;
    int GetHistogramBinCount() const;
    // Rebuilds the sample series when needed and updates visibility, ranges and titles.
    void RefreshGraph();
    void BuildSampleSeries(int bins);
    void BuildDiscreteSampleSeries();
    void BuildDifferenceBaseline();
    // Visibility of all series and, unless zoomed, the axes and titles; chartHeight in pixels (0
    // when unknown).
    void UpdateGraph(int chartHeight = 0);
    void UpdateAxisIncrements();

    // --- saved form ---

    // Appends tags 101..133.
    void WriteTags(TTags& tags) const;
    // Reads a counted tag list; tags it does not know go to commonTag (the item's reader).
    // Every length and value is checked; a block cut short or malformed throws TTagBlockError
    // (an std::out_of_range), a refused value or an invalid sample std::runtime_error, leaving the
    // state partly read.
    void ReadTagList(std::string_view buffer, int& position, int fileMajorVersion,
                     const std::function<void(std::int32_t, std::string_view, int&)>& commonTag);
    // After ReadTagList: statistics of the sample and of the goodness tests, no fitting; progress
    // and memo as for ComputeGoodnessOfFit.
    void FinishLoading(const TTestOptions& tests, TProgress* progress = nullptr, TGoodnessMemo* memo = nullptr);

    // --- data ---

    TPtrVect<TDist> Dists{true};
    std::array<TPtrVect<TDist>, GofTestCount> SortedByTest{TPtrVect<TDist>(false), TPtrVect<TDist>(false),
                                                           TPtrVect<TDist>(false)};
    TPtrVect<TDist>* CurrentOrder = nullptr;
    TPtrVect<TDist>* PreviousOrder = nullptr;
    TPtrVect<TDist>* GoodnessOrder = &Dists;
    std::unique_ptr<TData> Data;

    int OrderBy = OrderNone;
    int DetailsId = 0;
    int FittedCount = 0;
    int TestCount = 0;
    std::array<bool, GofTestCount> TestEnabled{};
    bool CsEqualProb = true;

    int GraphType = -1;
    int LastBinCount = 0;
    double PdfScale = 1.0;
    double DataMin = 0.0;
    double DataMax = 0.0;
    double DensityMax = 0.0;
    bool Zoomed = false;
    TGraphDefaults Defaults;

    // Window state that the item saves.
    int ActivePage = 0;  // 0 graphs, 1 summary, 2 goodness
    bool ListCollapsed = false;
    int ListWidth = 128;

    // The chart as plain data: the sample series and every distribution's series.
    TChart Chart;
    TLineSeries gDensity, gCumulVert, gCumul, gPP, gDif, gSurv, gSurvVert, gDensityDisc, gQQ;
    TAxisView LeftAxis, BottomAxis;
    std::string ChartTitle;

private:
    // The histogram and sample looks and the chart parts of the style onto the sample series and
    // the chart.
    void ShowStyle();
    void AddFitted(TDist* dist);
    void ReadTag(std::int32_t id, std::string_view buffer, int& position, int fileMajorVersion,
                 const std::function<void(std::int32_t, std::string_view, int&)>& commonTag);
    std::string TestHeading(int test) const;
    std::string Bold(std::string_view text) const;

    // The sample as read from a file, validated when the block ends.
    struct TLoadedSample {
        bool Present = false;
        int Type = dtContinuous;
        bool Weighted = false;
        std::vector<double> Values, Weights;
    } Loaded;
    bool GraphTypeRead = false;
    TGraphStyle Style;
};
