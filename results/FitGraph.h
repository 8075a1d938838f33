// The graph of a fit as plain data: the chart that draws the sample's and the distributions'
// series, the graph type shown, its axes and title. It is built from a read-only view of the fit
// that holds it; building shows, hides and scales the distributions' own series.
#pragma once

#include <array>
#include <string>

#include "distributions/Data.h"
#include "fitting/Chart.h"
#include "fitting/Dist.h"
#include "fitting/GraphStyle.h"

class TFitState;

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

class TFitGraph {
public:
    // The sample series on the chart, inactive, in the looks of an unstyled fit.
    TFitGraph();
    TFitGraph(const TFitGraph&) = delete;
    TFitGraph& operator=(const TFitGraph&) = delete;

    // The histogram and sample looks of the style onto the sample series, and the chart parts
    // it shows onto the chart.
    void ShowStyle(const TGraphStyle& style);
    // Rebuilds the sample series when needed and updates visibility, ranges and titles.
    void Refresh(const TFitState& fit);
    // Visibility of all series and, unless zoomed, the axes and titles; chartHeight in pixels (0
    // when unknown).
    void Update(const TFitState& fit, int chartHeight);

    // TGraphType shown; -1 before the first.
    int Type = -1;
    bool Zoomed = false;
    TGraphDefaults Defaults;
    // The chart as plain data: the sample series and every distribution's series.
    TChart Chart;
    TLineSeries gDensity, gCumulVert, gCumul, gPP, gDif, gSurv, gSurvVert, gDensityDisc, gQQ;
    TAxisView LeftAxis, BottomAxis;
    std::string ChartTitle;
    // The width of a histogram class: the densities are drawn at this scale to match the bars.
    double PdfScale = 1.0;
    // The tallest bar of the sample.
    double DensityMax = 0.0;

private:
    void BuildSampleSeries(const TFitState& fit, int bins);
    void BuildDiscreteSampleSeries(const TData& data);
    void BuildDifferenceBaseline(const TData& data);
    void UpdateAxisIncrements(int dataType);

    // The classes the histogram was last built with.
    int LastBinCount = 0;
};
