#include "forms/ChartExport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>

#include <qcustomplot.h>

#include "forms/ChartView.h"
#include "forms/Metafile.h"
#include "services/FileUtils.h"
#include "services/TextUtils.h"

namespace {

QImage RenderChart(const TChart& chart, const TChartView& view, QSize size)
{
    QCustomPlot plot;
    DrawChartAt(plot, chart, view, size);
    return plot.toPixmap(size.width(), size.height()).toImage();
}

// The view's marks moved from the source's series to their print copies, which hold the
// source's active series in order.
TChartView PrintView(const TChartView& view, const TChart& source, const TPrintChart& copy)
{
    const auto copyOf = [&](const TLineSeries* series) -> const TLineSeries* {
        std::size_t index = 0;
        for (int i = 0; i < source.SeriesCount(); ++i) {
            const TLineSeries& from = source.Series(i);
            if (!from.Active)
                continue;
            if (&from == series)
                return copy.Series[index].get();
            ++index;
        }
        return nullptr;
    };
    TChartView moved = view;
    moved.AreaSeries = copyOf(view.AreaSeries);
    for (const TLineSeries*& series : moved.Dotted)
        series = copyOf(series);
    for (const TLineSeries*& series : moved.NoLegend)
        series = copyOf(series);
    return moved;
}

bool ReadWholeFile(const std::string& name, std::string& bytes)
{
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool WriteEncodedImage(const QImage& image, const char* format, const std::string& fileName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (std::string_view(format) == "jpg")
        writer.setQuality(90);
    if (!writer.write(image))
        return false;
    return WriteFileReplacing(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

bool RenderChartMetafile(const TChart& chart, const TChartView& view, QSize size, bool enhanced, std::string& bytes)
{
    // The library writes a metafile only to a path: that of a temporary file without a name, so
    // that a process killed meanwhile leaves nothing behind.
    const int fd = OpenNamelessTempFile();
    if (fd < 0)
        return false;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const bool written = WriteChartMetafile(chart, view, size, enhanced, path) && ReadWholeFile(path, bytes);
    ::close(fd);
    return written;
}

std::string ChartExportFileName(std::string_view fileName, int format)
{
    static constexpr const char* Extensions[] = {"jpg", "bmp", "wmf", "emf"};
    if (format < cfJpeg || format > cfEmf)
        return {};
    const std::string ext = LowerAscii(ExtractFileExtNoDot(fileName));
    const bool has = ext == Extensions[format] || (format == cfJpeg && ext == "jpeg");
    std::string name(fileName);
    if (!has)
        name += std::string(".") + Extensions[format];
    return name;
}

bool ExportChartImage(const TChart& chart, const TChartView& view, QSize size, int format,
                      const std::string& fileName)
{
    // The callers report a false answer to the user; nothing may escape to them instead.
    try {
        const std::string name = ChartExportFileName(fileName, format);
        if (name.empty() || size.isEmpty())
            return false;
        if (format == cfWmf || format == cfEmf) {
            std::string bytes;
            return RenderChartMetafile(chart, view, size, format == cfEmf, bytes) && WriteFileReplacing(name, bytes);
        }
        const QImage image = RenderChart(chart, view, size);
        return !image.isNull() && WriteEncodedImage(image, format == cfJpeg ? "jpg" : "bmp", name);
    } catch (...) {
        return false;
    }
}

std::unique_ptr<TPrintChart> CreatePrintChart(const TChart& source, int pageWidth)
{
    auto copy = std::make_unique<TPrintChart>();
    copy->Chart.Settings = source.Settings;
    TChartSettings& settings = copy->Chart.Settings;
    settings.BackColor = 0xFFFFFF;
    settings.LeftAxisPen = TChartPen{0, settings.LeftAxisPen.Width, true};
    settings.BottomAxisPen = TChartPen{0, settings.BottomAxisPen.Width, true};
    copy->Width = pageWidth / 10;
    copy->Height = static_cast<int>(copy->Width * 0.7692307692307692);
    for (int i = 0; i < source.SeriesCount(); ++i) {
        const TLineSeries& from = source.Series(i);
        if (!from.Active)
            continue;
        // The multiplier goes into the values, so the copy draws what the screen shows.
        auto series = std::make_unique<TLineSeries>(from);
        series->Clear();
        series->YMultiplier = 1.0;
        for (int j = 0; j < from.Count(); ++j) {
            const TChartPoint& point = from.Point(j);
            if (point.Null)
                series->AddNullXY(point.X, point.Y * from.YMultiplier);
            else
                series->AddXY(point.X, point.Y * from.YMultiplier);
        }
        copy->Chart.AddSeries(*series);
        copy->Series.push_back(std::move(series));
    }
    return copy;
}

void SetPrintTitle(TChartSettings& settings, const std::string& title)
{
    if (title.empty())
        return;
    if (!settings.TitleVisible)
        settings.TitleText.clear();
    settings.TitleVisible = true;
    settings.TitleText = settings.TitleText.empty() ? title : title + "\n" + settings.TitleText;
}

bool PrintChart(const TChart& chart, const TChartView& view, const std::string& title, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int pageWidth = painter.device()->width();
    const std::unique_ptr<TPrintChart> copy = CreatePrintChart(chart, pageWidth);
    const double a = 0.75 * pageWidth;
    const double h = a / 1.25;
    const double m = (pageWidth - a) / 2;
    const QRect area(QPoint(static_cast<int>(m), static_cast<int>(m / 2)),
                     QPoint(static_cast<int>(m + a), static_cast<int>(m / 2 + h)));
    copy->Height = static_cast<int>(copy->Width / 1.25);
    painter.setPen(QPen(Qt::black, 2));
    DrawRectOutline(painter, area);
    // The view holds the title that the chart shows; the print title goes in front of it.
    TChartView printView = PrintView(view, chart, *copy);
    copy->Chart.Settings.TitleText = view.Title;
    SetPrintTitle(copy->Chart.Settings, title);
    printView.Title = copy->Chart.Settings.TitleText;
    if (copy->Width > 0 && copy->Height > 0) {
        QCustomPlot plot;
        DrawChartAt(plot, copy->Chart, printView, QSize(copy->Width, copy->Height));
        // Drawn at the copy's size and scaled to the frame, with at most this many pixels across.
        constexpr double MostPixels = 2400.0;
        const double scale = std::min(static_cast<double>(area.width()), MostPixels) / copy->Width;
        painter.drawPixmap(area, plot.toPixmap(copy->Width, copy->Height, scale));
    }
    return painter.end();
}

namespace {

// Report pages print at the size they show on a screen of this many pixels to the inch, inside a
// blank border of this many inches.
constexpr int ReportDotsPerInch = 96;
constexpr double ReportMarginInches = 2 / 2.54;

void PrintReportPages(const QTextDocument& report, QPrinter& printer)
{
    // The pages are laid out in the pixels of a common screen and the painter scales them to the
    // printer as a whole. Laid out on the printer itself, the pages' font sizes in pixels would be
    // taken as printer dots and their text would print at a small fraction of its size.
    QImage screen(1, 1, QImage::Format_RGB32);
    screen.setDotsPerMeterX(qRound(ReportDotsPerInch / 0.0254));
    screen.setDotsPerMeterY(qRound(ReportDotsPerInch / 0.0254));
    const std::unique_ptr<QTextDocument> document(report.clone());
    document->documentLayout()->setPaintDevice(&screen);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setMargin(ReportMarginInches * ReportDotsPerInch);
    document->rootFrame()->setFrameFormat(frame);
    document->setPageSize(printer.pageRect(QPrinter::Inch).size() * ReportDotsPerInch);
    // No page range: the whole document.
    printer.setFromTo(0, 0);
    document->print(&printer);
}

}  // namespace

QPrinter& ChartPrinter()
{
    // Never freed: a printer outliving the application object must not be destroyed after it.
    static QPrinter* const printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

bool PrintChart(const TChart& chart, const TChartView& view, const std::string& title)
{
    return PrintChart(chart, view, title, ChartPrinter());
}

bool IsPrinterInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool ShowPrinterSetup()
{
    QPageSetupDialog dialog(&ChartPrinter());
    return dialog.exec() == QDialog::Accepted;
}

void PrintReportDocument(const QTextBrowser& view)
{
    PrintReportPages(*view.document(), ChartPrinter());
}

void PrintReportHtml(const std::string& html, const QTextBrowser& look)
{
    QTextDocument document;
    document.setDefaultFont(look.document()->defaultFont());
    document.setDefaultStyleSheet(look.document()->defaultStyleSheet());
    document.setHtml(QString::fromStdString(html));
    PrintReportPages(document, ChartPrinter());
}

void DrawRectOutline(QPainter& painter, const QRect& rect)
{
    const QPoint points[] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft(), rect.topLeft()};
    painter.drawPolyline(points, 5);
}

void DrawPointMarker(QPainter& painter, int shape, int x, int y, int r)
{
    switch (shape) {
    case psRectangle:
        painter.fillRect(QRect(QPoint(x - r, y - r), QPoint(x + r, y + r)), painter.brush());
        break;
    case psCircle:
        painter.drawEllipse(QRect(QPoint(x - r, y - r), QPoint(x + r, y + r)));
        break;
    case psDiamond: {
        const QPoint points[] = {{x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}};
        painter.drawPolygon(points, 4);
        break;
    }
    default:
        break;
    }
}

void DrawComboItemText(const std::string& text, QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, painter.brush());
    painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(text));
}
