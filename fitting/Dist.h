// A fitted distribution as the windows show it: the handle with a title, a colour, one chart
// series per graph type, the graph style and the goodness-of-fit results.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "fitting/Chart.h"
#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "fitting/DistProxy.h"
#include "fitting/GraphStyle.h"
#include "services/Tags.h"

// Goodness-of-fit tests, in the order of the test flags, statistics, ranks and sorted lists.
enum TGofTest : int {
    gofKS = 0,  // Kolmogorov-Smirnov, statistic D
    gofAD = 1,  // Anderson-Darling, statistic A²
    gofCS = 2,  // chi-squared, statistic χ²
};
constexpr int GofTestCount = 3;

// Values of TDist::DiscreteStyle.
constexpr int DiscreteStyleLines = 0;
constexpr int DiscreteStyleBars = 1;

// Entry ids of the saved form of a fitted distribution. Parameters are saved under their
// descriptors' save tags (101 and up), which never meet these.
constexpr int dtagFitOk = 1;
constexpr int dtagLowerOk = 2;
constexpr int dtagUpperOk = 3;
constexpr int dtagLower = 4;
constexpr int dtagUpper = 5;
constexpr int dtagLowerState = 6;
constexpr int dtagUpperState = 7;
constexpr int dtagTitle = 8;
constexpr int dtagColor = 9;
// The support end that a failed fit found the sample beyond (TDistBase::ViolatedBound), which its
// "No fit" reason names. Written only where the fit recorded one: readers that know no such entry
// skip it by its length, and a block without it reads with the reason it always had.
constexpr int dtagViolatedBound = 11;
// Marks the parameter whose save tag it holds as fixed.
constexpr int dtagFixedParam = 10000;

class TDist : public TDistProxy {
public:
    // The handle's constructors of the same kind, then the defaults of a new fitted distribution:
    // reset results, all series inactive, the family's colour.
    explicit TDist(int id);
    explicit TDist(std::string_view displayName);
    explicit TDist(std::unique_ptr<TDistBase> dist);
    ~TDist() override;

    // Custom title; empty means the distribution's name.
    std::string Title;
    // Colour of all eight series.
    int Color = -1;
    std::array<double, GraphTypeCount> YMin{};
    std::array<double, GraphTypeCount> YMax{};
    // The statistics D, A² and χ², by TGofTest.
    std::array<double, GofTestCount> Stat{};
    // Degrees of freedom of the chi-squared test.
    double CsDof = 0.0;
    std::array<bool, GraphTypeCount> HasData{};
    // An end point removed as a spike is drawn again at a clipped height.
    std::array<bool, GraphTypeCount> ClipEnds{};
    // The statistic of that test was computed.
    std::array<bool, GofTestCount> StatValid{};
    // Series titles carry the parameter values.
    bool ShowParams = false;
    int DiscreteStyle = DiscreteStyleLines;
    // 1-based positions in the lists sorted by name and by each test.
    int RankByName = 0;
    std::array<int, GofTestCount> Rank{};
    // The graph style's part that the series are built and drawn with.
    TSeriesStyle SeriesStyle;
    // The chart that draws the series; not owned.
    TChart* Chart = nullptr;
    // One series per graph type; owned.
    std::array<std::unique_ptr<TLineSeries>, GraphTypeCount> Series;

    // Fits, then refreshes what follows from the parameters.
    void Fit(TData& sample) override;
    // Puts the eight series on chart and refreshes their titles.
    virtual void AttachToChart(TChart& chart);
    // Clears statistics, ranks, y ranges and data flags, and resets the distribution's fit flags.
    virtual void ResetResults();
    virtual void HideSeries();
    virtual void ShowSeries(TGraphType type);
    // The parameter editor may leave parameter i empty.
    virtual bool IsParamOptional(int i) const;
    virtual void SetDefaults();
    // Checks and stores a full parameter array; false, changing nothing, when refused.
    virtual bool SetParams(const double* values);
    // The same for the parameter editor's array: after success it holds the values in force
    // (integers floored, derived values filled in), so the editor shows what is in force.
    bool SetParams(double* values);
    // The family's colour and the line style of the current settings.
    virtual void ResetStyle();

    // Colour of every series and of their pointer outlines; nothing when unchanged.
    void SetColor(int color);
    void SetTitle(std::string_view title);
    void UpdateSeriesTitles();
    // The title or the distribution's name; with parameters followed by their values, without
    // them followed by the parameter count when a lower-bounded family shows its location.
    std::string GetDisplayName(bool withParams) const;
    // Pen width of every series, and the pointers of the sample series.
    void ApplyLineStyle();
    // Clears the discrete-function cache and refreshes the series titles.
    void AfterParamsChange();
    // Takes the parameter values of another distribution of the same family; nothing otherwise.
    void CopyParams(const TDist& other);

    // Computes the statistics of the requested tests (flags by TGofTest) against a sorted sample
    // with its statistics; equiprobable chooses chi-squared classes of equal model probability
    // over classes of equal width.
    void CalcGoodnessOfFit(const TData& sample, const std::array<bool, GofTestCount>& tests, bool equiprobable);
    // Every statistic missing, each flag with its statistic, so that none shows an old flag beside
    // a statistic of 0.
    void ClearStatistics();

    // Empties every series and sets each type's y range to the empty range (NumBig, -NumBig).
    void ClearSeries();
    // The curves over the range of a sorted sample, then its P-P, Q-Q and difference graphs.
    void BuildSeries(const TData& sample);
    // The five curves over [lo, hi] clipped to the support; none when the two do not meet.
    void BuildCurves(double lo, double hi);
    // The five curves over count ascending break points of the plotting range; a family with a
    // kink gives three, the pieces between them drawn apart.
    void BuildCurveSeries(int count, const double* points);
    // The P-P, Q-Q and difference graphs of a sorted sample, thinned to SeriesStyle.MaxPoints + 1
    // grid points for a large continuous sample.
    void BuildSampleSeries(const TData& sample);
    // Factor by which the density series is drawn, so that it matches a histogram.
    void SetPdfScale(double factor);

    // Appends the saved form (a nested entry list) to the caller's block.
    void WriteTags(TTags& tags) const;
    // Reads the saved form at position (its entry count) into this freshly constructed object
    // and advances the position past it. Every length is checked against the end of buffer; a
    // malformed block throws std::out_of_range. Fitted parameters that fail the family's check
    // are read as unfitted.
    void ReadTags(std::string_view buffer, int& position);
    // Reads one entry, the position at its length word, and advances past the entry.
    void ReadTag(int id, std::string_view buffer, int& position);

private:
    // The body that every constructor shares.
    void Init();
};

// Copies parameter values by index: real values as they are, integer values floored, others 0.
void CopyParamValues(TDistParams& dest, const TDistParams& source);
// The entries of the parameters that have a save tag, each fixed one followed by its mark.
void WriteParamTags(const TDistParams& params, TTags& tags);
// Reads an entry of a saved parameter, the position at its length word; answers false, the
// position unchanged, for an id that is no parameter's save tag.
bool ReadParamTag(TDistParams& params, int id, std::string_view buffer, int& position);
