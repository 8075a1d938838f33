// The look of a fit's graphs as the graph options choose it: one value that the options, the fit,
// each distribution's series and the export take whole, and the rule for when a change of it
// needs the series built again.
#pragma once

#include <array>
#include <string>

#include "fitting/Chart.h"
#include "services/Font.h"

// Graph types, in the order of the series, the graph options and the graph-data export. Types
// gtPDF to gtCHaz are curves of the distribution; gtPP to gtDif are drawn from the sample.
enum TGraphType : int {
    gtPDF = 0,  // density, or probability mass for discrete distributions
    gtCDF = 1,
    gtSurv = 2,
    gtHaz = 3,
    gtCHaz = 4,
    gtPP = 5,
    gtQQ = 6,
    gtDif = 7,  // empirical minus model probability
};
constexpr int GraphTypeCount = 8;

// Font records of the chart: title, axis titles, axis labels, legend.
enum TChartFontElem : int { cfTitle = 0, cfAxisTitles = 1, cfAxisLabels = 2, cfLegend = 3 };

// The looks of a fit that no graph options have styled yet.
constexpr int UnstyledHistColor = 16768477;
constexpr int UnstyledSampleColor = 8388672;

// How each distribution's series are sampled and drawn.
struct TSeriesStyle {
    int LineWidth = 2;
    // Points of a curve over the whole range.
    int LineQuality = 500;
    // Pointer style and size of the P-P, Q-Q and difference series; size 0 joins their points
    // by a line instead.
    int PointStyle = psCircle;
    int PointSize = 2;
    // Most points of the sample series before a large sample is thinned; 0 means all.
    int MaxPoints = 500;

    bool operator==(const TSeriesStyle&) const = default;
};

// Whether the sample graphs mark each point, which leaves their points unjoined.
constexpr bool MarksPoints(const TSeriesStyle& style)
{
    return style.PointSize != 0;
}

// True when series built with one style hold other points than series built with the other: the
// curves' resolution, the thinning of the sample graphs, or marked against joined points. Line
// widths and pointer shapes and sizes only draw the same points differently.
bool SeriesPointsDiffer(const TSeriesStyle& a, const TSeriesStyle& b);

// Every graph type's title at the default text of the language.
inline std::array<std::string, GraphTypeCount> DefaultTitles()
{
    std::array<std::string, GraphTypeCount> titles;
    titles.fill(DefaultTitleMarker);
    return titles;
}

// Everything the graph options set of a fit's graphs but the graph type shown.
struct TGraphStyle {
    TSeriesStyle Series;
    // Histogram classes: by the sample's size, or BinCount of them.
    bool BinsAuto = true;
    int BinCount = 10;
    // 0: the histogram has no border.
    int HistBorderWidth = 1;
    int HistColor = UnstyledHistColor;
    int SampleLineWidth = 1;
    int SampleColor = UnstyledSampleColor;
    // Titles; DefaultTitleMarker stands for the default text of the current language.
    std::string HistTitle = DefaultTitleMarker;
    std::string SampleTitle = DefaultTitleMarker;
    std::array<std::string, GraphTypeCount> GraphTitle = DefaultTitles();
    std::array<std::string, GraphTypeCount> XAxisTitle = DefaultTitles();
    std::array<std::string, GraphTypeCount> YAxisTitle = DefaultTitles();
    bool TitleVisible = true;
    bool XAxisVisible = true;
    bool YAxisVisible = true;
    bool LegendVisible = true;
    // By TChartFontElem.
    std::array<TFontSpec, 4> Fonts{TFontSpec{"Verdana", 10, 0, {true, false, false, false}},
                                   TFontSpec{"Verdana", 10, 0, {true, false, false, false}},
                                   TFontSpec{"Verdana", 9, 0, {}}, TFontSpec{"Arial", 9, 0, {}}};

    bool operator==(const TGraphStyle&) const = default;
};
