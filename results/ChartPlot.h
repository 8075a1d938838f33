// Draws a chart held as plain data (fitting/Chart.h) into a QCustomPlot: series with their gaps,
// pens, pointers and legend titles, axis ranges, steps, titles and fonts. Any window that shows
// an engine chart can use it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "fitting/Chart.h"
#include "services/Font.h"

class QCustomPlot;
class QFont;

struct TChartAxisView {
    double Min = 0.0;
    double Max = 1.0;
    double Increment = 0.0;  // 0: the plot chooses its steps
    std::string Title;
    bool Visible = true;
};

// How a chart is drawn beyond its series.
struct TChartView {
    std::string Title;
    TChartAxisView Left, Bottom;
    // Title, axis titles, axis labels, legend.
    std::array<TFontSpec, 4> Fonts;
    // A series drawn as a filled area down to 0 (a histogram); null for none.
    const TLineSeries* AreaSeries = nullptr;
    // Series drawn dotted, and series left out of the legend.
    std::vector<const TLineSeries*> Dotted;
    std::vector<const TLineSeries*> NoLegend;
};

QFont QtFont(const TFontSpec& spec);
// Sets a new plot up once: white, zoom by rectangle, pan, legend in a row under the axes.
void PrepareChartPlot(QCustomPlot& plot);
// Replaces the plot's content by the chart's active series and the view.
void DrawChart(QCustomPlot& plot, const TChart& chart, const TChartView& view);
