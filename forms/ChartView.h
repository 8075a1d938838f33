// Draws a chart held as plain data (fitting/Chart.h) into a QCustomPlot: series with their gaps,
// pens, pointers and legend titles, axis ranges, steps, titles and fonts. The windows that show
// graphs, the chart export and printing share it, so a saved or printed graph looks like its window.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QSize>

#include "fitting/Chart.h"
#include "services/Font.h"

class QCPAxis;
class QPoint;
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

// A colour value of the chart data (system colours resolved) as a colour.
QColor QtColor(int color);
// The colour as a chart colour value.
int ChartColor(const QColor& color);
QFont QtFont(const TFontSpec& described);

// The view of a chart that no window shows: its own title in bold, both axes fitted to the drawn
// values of its active series (a single value gets half a unit on either side), steps chosen
// by the plot.
TChartView DefaultChartView(const TChart& chart);

// The view that a window's plot shows now: its title, the axes' ranges (zoom and pan included),
// steps, titles and visibility, and the fonts; so that an export or print looks like the window.
TChartView ShownChartView(const QCustomPlot& plot);

// Sets a new plot up once: white, zoom by rectangle and wheel, legend in a row under the axes.
void PrepareChartPlot(QCustomPlot& plot);
// The Zoom In and Zoom Out commands of a window's graph: both axes shrink about their centres to
// 100 / percent of their span, so a step above 100 brings the graph closer, one below moves it away.
constexpr double ZoomInPercent = 105.0;
constexpr double ZoomOutPercent = 95.0;
void ZoomChartPercent(QCustomPlot& plot, double percent);
// The mouse on a window's graph: a left drag zooms to its rectangle, a right drag pans (moved
// runs after each step), a right click that does not move calls openMenu at the point.
void ConnectChartMouse(QCustomPlot& plot, std::function<void(const QPoint&)> openMenu, std::function<void()> moved);
// Replaces the plot's content by the chart's active series, its background and axis pens, and
// the view.
void DrawChart(QCustomPlot& plot, const TChart& chart, const TChartView& view);
// Replaces the plot's graphs by the chart's active series (null points break a line), leaving
// axes, title and legend as they are; for a window that keeps its own axes.
void DrawChartSeries(QCustomPlot& plot, const TChart& chart, const TChartView& view);
// Ticks every step, labelled as the reports write numbers; with a step that is not positive the
// plot chooses its own. Steps that would crowd the axis are widened to multiples unless exact.
void SetAxisTicks(QCPAxis& axis, double step, bool exact = false);
// Sets up a plot of its own at the size and draws the chart into it, for export and printing.
void DrawChartAt(QCustomPlot& plot, const TChart& chart, const TChartView& view, QSize size);
