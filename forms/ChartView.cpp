/*
 * Turns a TChart and a TChartView into a QCustomPlot drawing, and reads a drawn plot back into a
 * view. DrawChartAt sizes a plot, PrepareChartPlot adds the legend row under the axes, and
 * DrawChart rebuilds the title row, both axes and one graph per active series from the chart's
 * settings and the view. DefaultChartView derives axis ranges from the series' finite points,
 * while ShownChartView reads ranges, tick steps, titles and fonts from the plot as it stands.
 * ConnectChartMouse adds left-button rectangle zoom, right-button panning and a right-click menu.
 * Colours travel as integers with red in the low byte.
 */
#include "forms/ChartView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <qcustomplot.h>

#include "services/Colors.h"
#include "services/NumberTexts.h"

namespace {

// Tick labels as the reports write numbers.
class TAxisLabelTicker : public QCPAxisTickerFixed {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        // Ticks within 1e-15 times the step (at least 1) of zero print as 0, so a tick of 2.8e-17
        // left by adding steps of 0.1 reads "0".
        return QString::fromStdString(FormatAxisLabel(std::fabs(tick) < 1e-15 * std::max(1.0, tickStep()) ? 0.0 : tick));
    }
};

// Ticks placed by the library, labelled in the same number format.
class TAutoLabelTicker : public QCPAxisTicker {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        return QString::fromStdString(FormatAxisLabel(tick));
    }
};

QPen PenOf(const TChartPen& pen)
{
    // A hidden pen becomes Qt::NoPen, so its width is ignored.
    return pen.Visible ? QPen(QtColor(pen.Color), pen.Width) : QPen(Qt::NoPen);
}

void SetupAxis(QCPAxis& axis, const TChartAxisView& view, const TChartPen& pen, const TChartView& chart)
{
    axis.setVisible(view.Visible);
    axis.setBasePen(PenOf(pen));
    axis.setRange(view.Min, view.Max);
    axis.setLabel(QString::fromStdString(view.Title));
    axis.setLabelFont(QtFont(chart.Fonts[1]));
    axis.setLabelColor(QtColor(chart.Fonts[1].Color));
    axis.setTickLabelFont(QtFont(chart.Fonts[2]));
    axis.setTickLabelColor(QtColor(chart.Fonts[2].Color));
    // A zero increment or one giving over 1000 ticks falls back to automatic ticks: 0 to 10 with
    // increment 0.001 would make 10000.
    const double span = view.Max - view.Min;
    SetAxisTicks(axis, span > 0.0 && span / view.Increment <= 1000.0 ? view.Increment : 0.0);
}

// Circle and diamond have their own symbols; rectangle and every other style draw a square.
QCPScatterStyle::ScatterShape Shape(int style)
{
    switch (style) {
    case psCircle:
        return QCPScatterStyle::ssDisc;
    case psDiamond:
        return QCPScatterStyle::ssDiamond;
    default:
        return QCPScatterStyle::ssSquare;
    }
}

// The least and greatest of the values, widened around a single value.
void FitAxis(TChartAxisView& axis, double least, double greatest)
{
    // Happens when no finite point was found and the bounds are still infinite; the axis keeps its
    // defaults.
    if (least > greatest)
        return;
    // A single value is widened by 0.5 each way: all points at x = 3 give 2.5 to 3.5.
    if (least == greatest) {
        least -= 0.5;
        greatest += 0.5;
    }
    axis.Min = least;
    axis.Max = greatest;
}

// The row under the axes that holds the legend. The legend keeps the size its entries need,
// centred, with as many entries to a line (at most four) as the plot's width has room for, and a
// pixel to spare on the right, where its border is drawn just outside its rectangle. A hidden
// legend takes no room: the layout would otherwise keep its lines empty under the axes.
class TLegendRow final : public QCPLayoutGrid {
public:
    explicit TLegendRow(QCPLegend& legend) : Legend(legend)
    {
        // An empty element on the left, the legend, and a 1-pixel element on the right that leaves
        // room for the border.
        auto* right = new QCPLayoutElement(legend.parentPlot());
        right->setMinimumSize(1, 0);
        addElement(0, 0, new QCPLayoutElement(legend.parentPlot()));
        addElement(0, 1, &legend);
        addElement(0, 2, right);
        // Minimum and maximum sizes count the legend's margins.
        Legend.setSizeConstraintRect(QCPLayoutElement::scrOuterRect);
    }

    void update(UpdatePhase phase) override
    {
        // The legend is fitted before the grid computes its sizes, so the base class sees the new
        // limits.
        if (phase == upPreparation)
            FitLegend();
        QCPLayoutGrid::update(phase);
    }

private:
    static constexpr int MostPerLine = 4;
    static constexpr int BottomGap = 4;
    // The least size that the layout takes as set (0 means "as the contents need").
    static constexpr int Collapsed = 1;

    void FitLegend()
    {
        // A hidden legend is held at 1 by 1, not 0, since 0 would let it grow to its contents.
        if (!Legend.visible()) {
            setMargins(QMargins());
            Legend.setMinimumSize(Collapsed, Collapsed);
            Legend.setMaximumSize(Collapsed, Collapsed);
            return;
        }
        setMargins(QMargins(0, 0, 0, BottomGap));
        Legend.setMinimumSize(0, 0);
        // Width left after the row's margins and the pixel kept for the border.
        const int room = Legend.parentPlot()->viewport().width() - margins().left() - margins().right() - 1;
        Legend.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        int perLine = MostPerLine;
        // Tries 4, 3, 2 and 1 entries per line and keeps the first whose width fits; one per line
        // is kept even when it overflows.
        for (;; --perLine) {
            Legend.setWrap(perLine);
            Legend.setFillOrder(QCPLegend::foColumnsFirst, true);
            if (perLine == 1 || Legend.minimumOuterSizeHint().width() <= room)
                break;
        }
        // Capped at its least size, so the legend does not stretch across the row.
        Legend.setMaximumSize(Legend.minimumOuterSizeHint());
    }

    QCPLegend& Legend;
};

}  // namespace

void SetAxisTicks(QCPAxis& axis, double step, bool exact)
{
    if (step > 0.0) {
        auto ticker = QSharedPointer<TAxisLabelTicker>::create();
        ticker->setTickStep(step);
        // ssNone keeps exactly the given step; ssMultiples lets the library widen it to integer
        // multiples.
        ticker->setScaleStrategy(exact ? QCPAxisTickerFixed::ssNone : QCPAxisTickerFixed::ssMultiples);
        axis.setTicker(ticker);
    } else {
        axis.setTicker(QSharedPointer<TAutoLabelTicker>::create());
    }
}

QColor QtColor(int color)
{
    // Red sits in the low byte, green next, blue third: 0xFF8000 gives red 0, green 128, blue 255.
    const int rgb = ColorToRgb(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

int ChartColor(const QColor& color)
{
    // The inverse of QtColor for the channels; alpha is dropped.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QFont QtFont(const TFontSpec& described)
{
    // An empty name falls back to Arial, a size of 0 or less to 9 points.
    QFont font(QString::fromStdString(described.Name.empty() ? "Arial" : described.Name));
    font.setPointSize(described.Size > 0 ? described.Size : 9);
    font.setBold(described.Style.Bold);
    font.setItalic(described.Style.Italic);
    font.setUnderline(described.Style.Underline);
    font.setStrikeOut(described.Style.StrikeOut);
    return font;
}

TChartView DefaultChartView(const TChart& chart)
{
    TChartView view;
    view.Title = chart.Settings.TitleText;
    // Fonts[0] is the title's font, bold unless changed.
    view.Fonts[0].Style.Bold = true;
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    double xLeast = Infinity, xGreatest = -Infinity, yLeast = Infinity, yGreatest = -Infinity;
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const TLineSeries& series = chart.Series(s);
        if (!series.Active)
            continue;
        for (int i = 0; i < series.Count(); ++i) {
            const TChartPoint& p = series.Point(i);
            // The multiplier is applied before ranging, so the axes match the drawn values; null
            // or non-finite points are skipped.
            const double y = p.Y * series.YMultiplier;
            if (p.Null || !std::isfinite(p.X) || !std::isfinite(y))
                continue;
            xLeast = std::min(xLeast, p.X);
            xGreatest = std::max(xGreatest, p.X);
            yLeast = std::min(yLeast, y);
            yGreatest = std::max(yGreatest, y);
        }
    }
    FitAxis(view.Bottom, xLeast, xGreatest);
    FitAxis(view.Left, yLeast, yGreatest);
    return view;
}

void ZoomChartPercent(QCustomPlot& plot, double percent)
{
    // Each range is scaled about its centre by 100 / percent: 200 percent halves it, zooming in
    // twice.
    plot.xAxis->scaleRange(100.0 / percent);
    plot.yAxis->scaleRange(100.0 / percent);
}

void PrepareChartPlot(QCustomPlot& plot)
{
    plot.setNoAntialiasingOnDrag(true);
    plot.setInteractions(QCP::iRangeZoom);
    plot.setSelectionRectMode(QCP::srmZoom);
    plot.legend->setVisible(true);
    plot.plotLayout()->addElement(plot.plotLayout()->rowCount(), 0, new TLegendRow(*plot.legend));
    // A near-zero stretch factor leaves almost all height to the axes; the legend row takes only
    // what it asks for.
    plot.plotLayout()->setRowStretchFactor(plot.plotLayout()->rowCount() - 1, 0.001);
}

namespace {

TFontSpec FontSpecOf(const QFont& font, const QColor& color)
{
    TFontSpec described;
    described.Name = font.family().toStdString();
    described.Size = font.pointSize();
    described.Color = ChartColor(color);
    described.Style = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
    return described;
}

TChartAxisView AxisViewOf(const QCPAxis& axis)
{
    // Only a fixed-step ticker has a step; automatic ticks give 0, which SetupAxis reads back as
    // automatic.
    const auto* fixed = dynamic_cast<const QCPAxisTickerFixed*>(axis.ticker().data());
    return {axis.range().lower, axis.range().upper, fixed ? fixed->tickStep() : 0.0, axis.label().toStdString(),
            axis.visible()};
}

}  // namespace

TChartView ShownChartView(const QCustomPlot& plot)
{
    TChartView view;
    // A title exists only as a text element in the first layout slot; a hidden one leaves the
    // view's title empty but still gives its font.
    if (plot.plotLayout()->elementCount() > 0)
        if (const auto* title = qobject_cast<const QCPTextElement*>(plot.plotLayout()->elementAt(0))) {
            if (title->visible())
                view.Title = title->text().toStdString();
            view.Fonts[0] = FontSpecOf(title->font(), title->textColor());
        }
    view.Left = AxisViewOf(*plot.yAxis);
    view.Bottom = AxisViewOf(*plot.xAxis);
    // Axis and tick fonts come from the x axis alone; SetupAxis gives both axes the same ones.
    view.Fonts[1] = FontSpecOf(plot.xAxis->labelFont(), plot.xAxis->labelColor());
    view.Fonts[2] = FontSpecOf(plot.xAxis->tickLabelFont(), plot.xAxis->tickLabelColor());
    view.Fonts[3] = FontSpecOf(plot.legend->font(), plot.legend->textColor());
    return view;
}

void ConnectChartMouse(QCustomPlot& plot, std::function<void(const QPoint&)> openMenu, std::function<void()> moved)
{
    struct TRightDrag {
        QPoint Down, From;
    };
    // Shared by the three handlers: Down is the press point for telling a click from a drag, From
    // the last position for panning step by step.
    auto drag = std::make_shared<TRightDrag>();
    // The plot starts its zoom rectangle for any button right after this signal, so the mode is
    // set per press: a rectangle only for the left button.
    QObject::connect(&plot, &QCustomPlot::mousePress, &plot, [&plot, drag](QMouseEvent* event) {
        plot.setSelectionRectMode(event->button() == Qt::LeftButton ? QCP::srmZoom : QCP::srmNone);
        if (event->button() == Qt::RightButton)
            drag->Down = drag->From = event->pos();
    });
    QObject::connect(&plot, &QCustomPlot::mouseMove, &plot, [&plot, drag, moved](QMouseEvent* event) {
        // Pans only while the right button is held without the left.
        if (!(event->buttons() & Qt::RightButton) || (event->buttons() & Qt::LeftButton))
            return;
        const QPoint to = event->pos();
        // Each axis moves by the coordinate difference between the last and current pixel, so the
        // point under the cursor follows the mouse.
        for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
            const bool horizontal = axis == plot.xAxis;
            const double from = axis->pixelToCoord(horizontal ? drag->From.x() : drag->From.y());
            axis->moveRange(from - axis->pixelToCoord(horizontal ? to.x() : to.y()));
        }
        drag->From = to;
        // A queued replot merges the many move events into fewer redraws.
        plot.replot(QCustomPlot::rpQueuedReplot);
        if (moved)
            moved();
    });
    QObject::connect(&plot, &QCustomPlot::mouseRelease, &plot, [&plot, drag, openMenu](QMouseEvent* event) {
        // The menu opens only when the release is at the exact press point, so a pan never opens
        // it.
        if (event->button() == Qt::RightButton && event->pos() == drag->Down && openMenu)
            openMenu(plot.mapToGlobal(event->pos()));
    });
}

void DrawChartSeries(QCustomPlot& plot, const TChart& chart, const TChartView& view)
{
    plot.clearGraphs();
    // A NaN y makes the library break the line, so null points show as gaps.
    constexpr double Gap = std::numeric_limits<double>::quiet_NaN();
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const TLineSeries& series = chart.Series(s);
        if (!series.Active || series.Count() == 0)
            continue;
        QVector<double> xs, ys;
        xs.reserve(series.Count() + 8);
        ys.reserve(series.Count() + 8);
        for (int i = 0; i < series.Count(); ++i) {
            const TChartPoint& p = series.Point(i);
            xs.push_back(p.X);
            ys.push_back(p.Null ? Gap : p.Y * series.YMultiplier);
        }
        QCPGraph* graph = plot.addGraph();
        // The data is marked as already sorted, so the library keeps the series' own point order.
        graph->setData(xs, ys, true);
        const QColor color = QtColor(series.SeriesColor);
        QPen pen(color);
        pen.setWidth(std::max(series.LinePen.Width, 1));
        if (std::find(view.Dotted.begin(), view.Dotted.end(), &series) != view.Dotted.end())
            pen.setStyle(Qt::DotLine);
        // The area series is filled with its colour, outlined in black when its line is shown,
        // otherwise in its own colour with a width-0 cosmetic pen.
        if (&series == view.AreaSeries) {
            graph->setBrush(QBrush(color));
            pen.setColor(series.LinePen.Visible ? QColor(Qt::black) : color);
            if (!series.LinePen.Visible)
                pen.setWidth(0);
        }
        graph->setPen(pen);
        if (series.Pointer.Visible) {
            // Symbol size is twice the half-size plus 1, at least 3: HorizSize 3 gives 7 pixels.
            const double size = std::max(series.Pointer.HorizSize, 1) * 2.0 + 1.0;
            graph->setScatterStyle(
                QCPScatterStyle(Shape(series.Pointer.Style), QtColor(series.Pointer.PenColor), color, size));
            // With symbols shown, a hidden or zero-width line leaves only the symbols.
            if (series.LinePen.Width <= 0 || !series.LinePen.Visible)
                graph->setLineStyle(QCPGraph::lsNone);
        } else if (!series.LinePen.Visible && &series != view.AreaSeries) {
            // No symbols, no line and no fill: the graph is hidden.
            graph->setVisible(false);
        }
        graph->setName(QString::fromStdString(series.Title));
        // Only titled series that the view does not exclude get a legend entry.
        const bool inLegend = !series.Title.empty() &&
                              std::find(view.NoLegend.begin(), view.NoLegend.end(), &series) == view.NoLegend.end();
        if (!inLegend)
            graph->removeFromLegend();
    }
}

void DrawChart(QCustomPlot& plot, const TChart& chart, const TChartView& view)
{
    plot.clearGraphs();
    plot.clearPlottables();
    // The old title is removed and the layout simplified so a hidden title leaves no empty row
    // above the axes.
    if (auto* old = qobject_cast<QCPTextElement*>(plot.plotLayout()->element(0, 0))) {
        plot.plotLayout()->remove(old);
        plot.plotLayout()->simplify();
    }
    const TChartSettings& settings = chart.Settings;
    // The shown text comes from the view; the settings only decide whether a title appears.
    if (settings.TitleVisible && !view.Title.empty()) {
        plot.plotLayout()->insertRow(0);
        auto* title = new QCPTextElement(&plot, QString::fromStdString(view.Title), QtFont(view.Fonts[0]));
        title->setTextColor(QtColor(view.Fonts[0].Color));
        plot.plotLayout()->addElement(0, 0, title);
    }
    plot.setBackground(QtColor(settings.BackColor));
    SetupAxis(*plot.xAxis, view.Bottom, settings.BottomAxisPen, view);
    SetupAxis(*plot.yAxis, view.Left, settings.LeftAxisPen, view);

    DrawChartSeries(plot, chart, view);
    // TLegendRow collapses a hidden legend when the layout next updates.
    plot.legend->setVisible(settings.LegendVisible);
    plot.legend->setFont(QtFont(view.Fonts[3]));
    plot.legend->setTextColor(QtColor(view.Fonts[3].Color));
    plot.replot(QCustomPlot::rpQueuedReplot);
}

void DrawChartAt(QCustomPlot& plot, const TChart& chart, const TChartView& view, QSize size)
{
    // Sized before the legend row and contents are set up, so the layout works with the final
    // width.
    plot.resize(size);
    PrepareChartPlot(plot);
    DrawChart(plot, chart, view);
}
