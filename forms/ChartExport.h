// Saving a chart as an image file, printing it on one page, and the small drawings of point
// symbols and list items.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QSize>

#include "fitting/Chart.h"
#include "fitting/PointStyle.h"
#include "forms/ChartView.h"

class QPainter;
class QPrinter;
class QRect;
class QTextBrowser;

// Export formats, in the order of the save dialog's chart filter.
enum TChartExportFormat { cfJpeg = 0, cfBmp = 1, cfWmf = 2, cfEmf = 3 };

// The size of an exported chart when the caller has no window to take it from.
inline constexpr QSize ChartExportSize{800, 560};

// The name that the export writes: the format's extension is appended unless the name already
// ends in it (any letter case; "jpeg" counts as JPEG). Empty for an unknown format.
std::string ChartExportFileName(std::string_view fileName, int format);

// Draws the chart with the view at the size and writes it in the format under
// ChartExportFileName; an existing file is replaced only once the new one is complete. False
// when the format is unknown, the size empty, or the file cannot be written.
bool ExportChartImage(const TChart& chart, const TChartView& view, QSize size, int format,
                      const std::string& fileName);

// The chart drawn with the view at the size as metafile bytes (enhanced or Windows), made in a
// temporary file without a name; false when they cannot be made.
bool RenderChartMetafile(const TChart& chart, const TChartView& view, QSize size, bool enhanced, std::string& bytes);

// A chart prepared for printing: white background, black axes, and copies of the source's
// active series, whose drawn values are kept as plain values. The series belong to it.
struct TPrintChart {
    TChart Chart;
    std::vector<std::unique_ptr<TLineSeries>> Series;
    int Width = 0;
    int Height = 0;
};
// The copy for a page of the given width in printer pixels: width a tenth of the page, height
// the width / 1.3.
std::unique_ptr<TPrintChart> CreatePrintChart(const TChart& source, int pageWidth);

// Puts a print title as the first title line and shows the title; an empty one changes nothing.
// A hidden title's old lines are dropped first.
void SetPrintTitle(TChartSettings& settings, const std::string& title);

// Prints the chart drawn with the view on one page of the printer: a frame of three quarters of
// the page's width, the chart inside it with the title (when not empty) as the first line of the
// view's title. False when the print job could not be started or finished.
bool PrintChart(const TChart& chart, const TChartView& view, const std::string& title, QPrinter& printer);
// The same on the program's printer, as the printer set-up left it.
bool PrintChart(const TChart& chart, const TChartView& view, const std::string& title);
QPrinter& ChartPrinter();
bool IsPrinterInstalled();
// The printer set-up dialog for ChartPrinter; true when confirmed.
bool ShowPrinterSetup();
// Prints every page of a result page's document on the program's printer, as the printer set-up
// left it, at the size the page shows on a common screen and without header or footer.
void PrintReportDocument(const QTextBrowser& view);
// Prints every page of a report given as HTML, in the fonts and styles of the page that shows
// such reports, on the program's printer.
void PrintReportHtml(const std::string& html, const QTextBrowser& look);

// The rectangle's outline as one closed line with the painter's pen.
void DrawRectOutline(QPainter& painter, const QRect& rect);
// A point symbol of half-size r at (x, y): rectangle (0), circle (1) or diamond (7); other
// shapes draw nothing.
void DrawPointMarker(QPainter& painter, int shape, int x, int y, int r);
// An owner-drawn list item: the rectangle filled with the painter's brush, the text on one line
// 2 pixels from its left, centred vertically.
void DrawComboItemText(const std::string& text, QPainter& painter, const QRect& rect);
