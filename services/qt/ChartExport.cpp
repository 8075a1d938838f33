#include "services/qt/ChartExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <qcustomplot.h>
#include <uemf.h>
#include <uwmf.h>

#include "services/FileUtils.h"
#include "services/TextUtils.h"
#include "services/qt/ChartView.h"

namespace {

// Metafiles describe their size for a reference screen of this resolution.
constexpr double ReferenceDpi = 96.0;
constexpr int ReferencePixelsPerMetre = 3780;

QImage RenderChart(const TChart& chart, QSize size)
{
    QCustomPlot plot;
    plot.resize(size);
    DrawChart(chart, plot);
    return plot.toPixmap(size.width(), size.height()).toImage();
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

// The library writes a metafile only to a named file: it goes to a new file beside the target,
// which then replaces the target whole.
bool WriteThroughTempFile(const std::string& fileName, const std::function<bool(const std::string&)>& write)
{
    std::string temp = fileName + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    std::error_code error;
    if (!write(temp)) {
        std::filesystem::remove(temp, error);
        return false;
    }
    std::filesystem::rename(temp, fileName, error);
    if (error) {
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}

// The image as the pixel rows of a 24-bit device-independent bitmap, bottom row first.
struct TDib {
    explicit TDib(const QImage& source)
    {
        const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
        Width = image.width();
        Height = image.height();
        PU_RGBQUAD table = nullptr;
        int tableSize = 0;
        Ok = RGBA_to_DIB(&Pixels, &Size, &table, &tableSize, reinterpret_cast<const char*>(image.constBits()), Width,
                         Height, static_cast<int>(image.bytesPerLine()), U_BCBM_COLOR24, U_CT_NO,
                         U_ROW_ORDER_INVERT) == 0 &&
             Pixels != nullptr;
        std::free(table);
        if (Ok)
            Info = bitmapinfo_set(bitmapinfoheader_set(Width, Height, 1, U_BCBM_COLOR24, U_BI_RGB, Size,
                                                       ReferencePixelsPerMetre, ReferencePixelsPerMetre, 0, 0),
                                  nullptr);
        Ok = Ok && Info != nullptr;
    }
    ~TDib()
    {
        std::free(Pixels);
        std::free(Info);
    }
    TDib(const TDib&) = delete;
    TDib& operator=(const TDib&) = delete;

    bool Ok = false;
    int Width = 0;
    int Height = 0;
    char* Pixels = nullptr;
    uint32_t Size = 0;
    PU_BITMAPINFO Info = nullptr;
};

bool WriteEmf(const QImage& image, const std::string& path)
{
    const TDib dib(image);
    if (!dib.Ok)
        return false;
    EMFTRACK* track = nullptr;
    EMFHANDLES* handles = nullptr;
    if (emf_start(path.c_str(), 1 << 20, 1 << 18, &track) != 0)
        return false;
    bool ok = emf_htable_create(128, 128, &handles) == 0;
    const auto append = [&](char* record) {
        ok = ok && record != nullptr && emf_append(reinterpret_cast<PU_ENHMETARECORD>(record), track, U_REC_FREE) == 0;
    };
    const double pixelsPerMm = ReferenceDpi / 25.4;
    const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(dib.Width - 1, dib.Height - 1));
    const U_RECTL frame = rectl_set(pointl_set(0, 0),
                                    pointl_set(static_cast<int32_t>(std::lround((dib.Width - 1) * 100 / pixelsPerMm)),
                                               static_cast<int32_t>(std::lround((dib.Height - 1) * 100 / pixelsPerMm))));
    // The reference device: an A4 page across at the reference resolution.
    const U_SIZEL deviceMm = sizel_set(297, 210);
    const U_SIZEL devicePixels = sizel_set(static_cast<int32_t>(std::lround(297 * pixelsPerMm)),
                                           static_cast<int32_t>(std::lround(210 * pixelsPerMm)));
    if (ok)
        append(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, devicePixels, deviceMm, 0));
    if (ok)
        append(U_EMRSETMAPMODE_set(U_MM_TEXT));
    if (ok)
        append(U_EMRSTRETCHDIBITS_set(bounds, pointl_set(0, 0), pointl_set(dib.Width, dib.Height), pointl_set(0, 0),
                                      pointl_set(dib.Width, dib.Height), U_DIB_RGB_COLORS, U_SRCCOPY, dib.Info,
                                      dib.Size, dib.Pixels));
    if (ok)
        append(U_EMREOF_set(0, nullptr, track));
    // Writes the buffer and closes the file; nonzero when either fails.
    ok = ok && emf_finish(track, handles) == 0;
    emf_free(&track);
    if (handles)
        emf_htable_free(&handles);
    return ok;
}

// The library counts the placeable header in the size of the metafile that follows it; the
// format counts the metafile alone, and readers that check the size need it so.
bool CountWmfWithoutPlaceable(const std::string& path)
{
    constexpr std::uintmax_t PlaceableBytes = 22;
    constexpr long SizeField = PlaceableBytes + 6;
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error || bytes <= PlaceableBytes)
        return false;
    const std::uintmax_t words = (bytes - PlaceableBytes) / 2;
    const unsigned char field[4] = {static_cast<unsigned char>(words), static_cast<unsigned char>(words >> 8),
                                    static_cast<unsigned char>(words >> 16), static_cast<unsigned char>(words >> 24)};
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file)
        return false;
    const bool written = std::fseek(file, SizeField, SEEK_SET) == 0 && std::fwrite(field, 1, 4, file) == 4;
    return std::fclose(file) == 0 && written;
}

bool WriteWmf(const QImage& image, const std::string& path)
{
    // Coordinates of the old format are 16-bit.
    if (image.width() > 0x7FFF || image.height() > 0x7FFF)
        return false;
    const TDib dib(image);
    if (!dib.Ok)
        return false;
    WMFTRACK* track = nullptr;
    WMFHANDLES* handles = nullptr;
    if (wmf_start(path.c_str(), 1 << 20, 1 << 18, &track) != 0)
        return false;
    bool ok = wmf_htable_create(128, 128, &handles) == 0;
    const auto append = [&](char* record) {
        ok = ok && record != nullptr && wmf_append(reinterpret_cast<U_METARECORD*>(record), track, U_REC_FREE) == 0;
    };
    U_PAIRF* inches = U_PAIRF_set(static_cast<float>(dib.Width / ReferenceDpi), static_cast<float>(dib.Height / ReferenceDpi));
    char* header = inches ? U_WMRHEADER_set(inches, static_cast<unsigned int>(ReferenceDpi)) : nullptr;
    std::free(inches);
    ok = ok && header != nullptr && wmf_header_append(reinterpret_cast<U_METARECORD*>(header), track, U_REC_FREE) == 0;
    const U_POINT16 origin = point16_set(0, 0);
    const U_POINT16 extent = point16_set(static_cast<int16_t>(dib.Width), static_cast<int16_t>(dib.Height));
    if (ok)
        append(U_WMRSETWINDOWORG_set(origin));
    if (ok)
        append(U_WMRSETWINDOWEXT_set(extent));
    if (ok)
        append(U_WMRSTRETCHDIB_set(origin, extent, origin, extent, U_DIB_RGB_COLORS, U_SRCCOPY, dib.Info, dib.Size,
                                   dib.Pixels));
    if (ok)
        append(U_WMREOF_set());
    ok = ok && wmf_finish(track) == 0;
    wmf_free(&track);
    if (handles)
        wmf_htable_free(&handles);
    return ok && CountWmfWithoutPlaceable(path);
}

}  // namespace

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

bool ExportChartImage(const TChart& chart, QSize size, int format, const std::string& fileName)
{
    const std::string name = ChartExportFileName(fileName, format);
    if (name.empty() || size.isEmpty())
        return false;
    const QImage image = RenderChart(chart, size);
    if (image.isNull())
        return false;
    switch (format) {
    case cfJpeg:
        return WriteEncodedImage(image, "jpg", name);
    case cfBmp:
        return WriteEncodedImage(image, "bmp", name);
    case cfWmf:
        return WriteThroughTempFile(name, [&](const std::string& path) { return WriteWmf(image, path); });
    default:
        return WriteThroughTempFile(name, [&](const std::string& path) { return WriteEmf(image, path); });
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

bool PrintChart(const TChart& chart, const std::string& title, QPrinter& printer)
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
    TChartSettings& settings = copy->Chart.Settings;
    if (!title.empty()) {
        if (!settings.TitleVisible)
            settings.TitleText.clear();
        settings.TitleVisible = true;
        settings.TitleText = settings.TitleText.empty() ? title : title + "\n" + settings.TitleText;
    }
    if (copy->Width > 0 && copy->Height > 0) {
        QCustomPlot plot;
        plot.resize(copy->Width, copy->Height);
        DrawChart(copy->Chart, plot);
        // Drawn at the copy's size and scaled to the frame, with at most this many pixels across.
        constexpr double MostPixels = 2400.0;
        const double scale = std::min(static_cast<double>(area.width()), MostPixels) / copy->Width;
        painter.drawPixmap(area, plot.toPixmap(copy->Width, copy->Height, scale));
    }
    return painter.end();
}

QPrinter& ChartPrinter()
{
    // Never freed: a printer outliving the application object must not be destroyed after it.
    static QPrinter* const printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

bool PrintChart(const TChart& chart, const std::string& title)
{
    return PrintChart(chart, title, ChartPrinter());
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
