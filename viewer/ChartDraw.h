// Drawing the chart data of the engine (line series with gaps) on a plot of the plotting library.
#pragma once

#include "viewer/QtColor.h"

class QCustomPlot;
class TChart;

// Replaces the plot's graphs by the chart's active series, in chart order; null points break a
// line. Axis ranges are left to the caller.
void DrawChartSeries(QCustomPlot& plot, const TChart& chart);
// Axis ticks every step (none when step is not positive), labelled by FormatAxisLabel.
void SetAxisTicks(QCustomPlot& plot, bool bottom, double step);
