/*
 * Draws the engine's chart data on a QCustomPlot. DrawChartSeries rebuilds the plot's graphs from
 * the chart's active line series, and SetAxisTicks installs a fixed-step ticker on one axis. Both
 * tick labels and the snapping of near-zero ticks go through the local TAxisTicker, so a caller
 * sets the ticks on an axis before the plot is drawn.
 */
#include "viewer/ChartDraw.h"

#include <cmath>
#include <limits>
#include <qcustomplot.h>

#include "fitting/Chart.h"
#include "services/ReportHtml.h"

namespace {

// Fixed steps with the program's own label texts.
class TAxisTicker final : public QCPAxisTickerFixed {
protected:
    // The locale, format character and precision from the library are ignored, so every label
    // comes from FormatAxisLabel alone.
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override
    {
        (void)locale;
        (void)formatChar;
        (void)precision;
        // A tick computed as a multiple of the step can miss zero by a rounding error.
        if (std::fabs(tick) < 1e-12 * std::max(1.0, std::fabs(tickStep())))
            tick = 0.0;
        return QString::fromStdString(FormatAxisLabel(tick));
    }
};

}  // namespace

// Every existing graph is removed first, so graph indices in the plot follow only the active
// series in chart order, not the chart's own series indices.
void DrawChartSeries(QCustomPlot& plot, const TChart& chart)
{
    plot.clearGraphs();
    // A NaN value makes QCustomPlot break the line at that point, which is how null points become
    // gaps.
    const double gap = std::numeric_limits<double>::quiet_NaN();
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const TLineSeries& series = chart.Series(s);
        if (!series.Active)
            continue;
        QCPGraph* graph = plot.addGraph();
        QVector<double> xs;
        QVector<double> ys;
        xs.reserve(series.Count());
        ys.reserve(series.Count());
        for (int i = 0; i < series.Count(); ++i) {
            const TChartPoint& point = series.Point(i);
            xs.push_back(point.X);
            // Only Y is scaled by the series multiplier; X is passed through as stored.
            ys.push_back(point.Null ? gap : point.Y * series.YMultiplier);
        }
        // The true flag tells the library the keys are already sorted, so it skips sorting and the
        // points are taken in the series' own order.
        graph->setData(xs, ys, true);
        QPen pen(QColorOf(series.SeriesColor));
        pen.setWidth(series.LinePen.Width);
        // A hidden line still gets a graph, so its point markers, if visible, are drawn alone.
        graph->setPen(series.LinePen.Visible ? pen : QPen(Qt::NoPen));
        graph->setName(QString::fromStdString(series.Title));
        if (series.Pointer.Visible)
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QColorOf(series.Pointer.PenColor),
                                                   QColorOf(series.SeriesColor), series.Pointer.HorizSize * 2));
        // A series without a title still draws but gets no legend entry.
        if (series.Title.empty())
            graph->removeFromLegend();
    }
}

// The axis gets a new ticker on each call, replacing whatever ticker it had.
void SetAxisTicks(QCustomPlot& plot, bool bottom, double step)
{
    QCPAxis* axis = bottom ? plot.xAxis : plot.yAxis;
    auto ticker = QSharedPointer<TAxisTicker>::create();
    // Without a positive step, neither the step nor the scale strategy is set here, so the ticker
    // keeps its own defaults.
    if (step > 0.0) {
        ticker->setTickStep(step);
        // With no scale strategy, the library keeps the exact step instead of enlarging it to fit
        // more ticks.
        ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    }
    axis->setTicker(ticker);
}
