// Draws a chart of plain chart data into a plot widget; the windows that show graphs and the
// chart export share it.
#pragma once

#include <QColor>

class QCustomPlot;
class TChart;

// A platform colour value 0x00BBGGRR as a colour.
QColor ColorFromWindows(int value);

// Replaces what the plot shows by the chart: title, legend, background, axis pens and every
// active series (null points break the line; drawn y values are the stored ones times the
// series' multiplier), with both axes fitted to the data.
void DrawChart(const TChart& chart, QCustomPlot& plot);
