/*
 * Fills a plot with a chart's title, background, axis pens and series. DrawChart first removes the
 * graphs and any title row from an earlier drawing, then builds the title, colours and pens from
 * the chart's settings. It passes each active series to AddSeries, which sets up one graph's pen,
 * markers and points. Axes are rescaled only after every graph holds its data, so they fit all of
 * them.
 */
#include "services/qt/ChartView.h"

#include <cmath>
#include <limits>

#include <qcustomplot.h>

#include "fitting/Chart.h"

namespace {

QCPScatterStyle::ScatterShape ShapeOf(int style)
{
    switch (style) {
    case psRectangle:
        return QCPScatterStyle::ssSquare;
    case psCircle:
        return QCPScatterStyle::ssCircle;
    case psDiamond:
        return QCPScatterStyle::ssDiamond;
    default:
        return QCPScatterStyle::ssNone;
    }
}

QPen PenOf(const TChartPen& pen)
{
    return pen.Visible ? QPen(ColorFromWindows(pen.Color), pen.Width) : QPen(Qt::NoPen);
}

void AddSeries(const TLineSeries& series, QCustomPlot& plot)
{
    QCPGraph* graph = plot.addGraph();
    graph->setName(QString::fromStdString(series.Title));
    QPen pen = PenOf(series.LinePen);
    // A visible line is drawn in the series colour, not the pen's own colour. A hidden pen stays
    // NoPen.
    if (series.LinePen.Visible)
        pen.setColor(ColorFromWindows(series.SeriesColor));
    graph->setPen(pen);
    if (series.Pointer.Visible) {
        const QColor fill = ColorFromWindows(series.SeriesColor);
        // The marker size is twice HorizSize, so a HorizSize of 3 gives a marker of size 6.
        graph->setScatterStyle(QCPScatterStyle(ShapeOf(series.Pointer.Style), ColorFromWindows(series.Pointer.PenColor),
                                               fill, 2.0 * series.Pointer.HorizSize));
        if (!series.LinePen.Visible)
            graph->setLineStyle(QCPGraph::lsNone);
    }
    QVector<double> xs;
    QVector<double> ys;
    xs.reserve(series.Count());
    ys.reserve(series.Count());
    for (int i = 0; i < series.Count(); ++i) {
        const TChartPoint& point = series.Point(i);
        xs.push_back(point.X);
        // A null point becomes NaN, which leaves a gap in the line at that x value.
        ys.push_back(point.Null ? std::numeric_limits<double>::quiet_NaN() : point.Y * series.YMultiplier);
    }
    // The final true tells the graph that the x values are already sorted.
    graph->setData(xs, ys, true);
}

}  // namespace

QColor ColorFromWindows(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void DrawChart(const TChart& chart, QCustomPlot& plot)
{
    plot.clearGraphs();
    QCPLayoutGrid* layout = plot.plotLayout();
    // A title from an earlier drawing sits in a row of its own above the axes.
    if (layout->rowCount() > 1) {
        // The title is the element in row 0. simplify then drops the row that is left empty, so
        // the axes move back to the top.
        layout->removeAt(0);
        layout->simplify();
    }
    const TChartSettings& settings = chart.Settings;
    if (settings.TitleVisible && !settings.TitleText.empty()) {
        layout->insertRow(0);
        QFont font = plot.font();
        font.setBold(true);
        layout->addElement(0, 0, new QCPTextElement(&plot, QString::fromStdString(settings.TitleText), font));
    }
    plot.setBackground(ColorFromWindows(settings.BackColor));
    plot.xAxis->setBasePen(PenOf(settings.BottomAxisPen));
    plot.yAxis->setBasePen(PenOf(settings.LeftAxisPen));
    for (int i = 0; i < chart.SeriesCount(); ++i)
        if (chart.Series(i).Active)
            AddSeries(chart.Series(i), plot);
    // The legend stays hidden when no series was active, even if the settings ask for it.
    plot.legend->setVisible(settings.LegendVisible && plot.graphCount() > 0);
    plot.rescaleAxes();
}
