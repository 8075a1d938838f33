/*
 * Exports a chart as a Windows metafile in two stages. RecordChart paints the chart through
 * QCustomPlot onto TShapeDevice, whose TShapeRecorder engine turns each path, polygon and pixmap
 * it receives into TMetaShape fills, strokes and images in device pixels, already cut to the
 * painter's clip. WriteEmf or WriteWmf then replays that list through TEmfWriter or TWmfWriter,
 * which create, select and delete a pen or brush for each shape. Both writers keep a sticky Ok
 * flag: after one failed record, later calls only free their records and Finish reports failure.
 */
#include "forms/Metafile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>

#include <qcustomplot.h>
#include <uemf.h>
#include <uwmf.h>

#include "forms/ChartView.h"

namespace {

constexpr double ReferenceDpi = 96.0;
// 96 dots per inch expressed per metre, 96 / 0.0254 ≈ 3779.5 rounded, for the bitmap headers.
constexpr int ReferencePixelsPerMetre = 3780;

// One drawing step: polygons filled with a brush, lines drawn with a pen, or an image.
struct TMetaShape {
    // Kind decides which fields count: Polygons, Color and PenWidth for Fill and Stroke, Picture
    // and Target for Image.
    enum TKind { Fill, Stroke, Image } Kind = Fill;
    std::vector<QPolygon> Polygons;
    QColor Color;
    // In device pixels and at least 1, as set by Add; only strokes use it.
    int PenWidth = 1;
    QImage Picture;
    QRect Target;
};

// The painter's clip in device pixels as rectangles that do not overlap; Active is false when
// nothing clips.
struct TDeviceClip {
    bool Active = false;
    std::vector<QRectF> Rects;
};

// Whether the closed outline is an upright rectangle: four corners of its bounds, each side
// along an axis.
bool IsUprightRectangle(QPolygonF outline)
{
    // A closed outline repeats its first point at the end; that copy is dropped so only the four
    // corners are checked.
    if (outline.size() == 5 && outline.first() == outline.last())
        outline.removeLast();
    if (outline.size() != 4)
        return false;
    const QRectF bounds = outline.boundingRect();
    for (qsizetype i = 0; i < 4; ++i) {
        const QPointF& p = outline[i];
        const QPointF& next = outline[(i + 1) % 4];
        // Each point must be a corner of the bounds and share x or y with the next point. For
        // example, the diamond (0,1), (1,0), (2,1), (1,2) fails at once because (0,1) is not a
        // corner.
        const bool corner = (p.x() == bounds.left() || p.x() == bounds.right()) &&
                            (p.y() == bounds.top() || p.y() == bounds.bottom());
        if (!corner || (p.x() != next.x() && p.y() != next.y()))
            return false;
    }
    return true;
}

// Sutherland-Hodgman: the polygon cut against each side of the rectangle in turn; what is left
// of a concave polygon may run along the sides, which fills nothing.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& rect)
{
    // Each side as the coordinate it bounds (0 x, 1 y), its value and whether inside is above it.
    const struct {
        int Axis;
        double Limit;
        bool Above;
    } sides[] = {{0, rect.left(), true}, {0, rect.right(), false}, {1, rect.top(), true}, {1, rect.bottom(), false}};
    QPolygonF result = polygon;
    for (const auto& side : sides) {
        // Once every point has been cut away, the later sides have nothing left to cut.
        if (result.isEmpty())
            break;
        const auto at = [&](const QPointF& p) { return side.Axis == 0 ? p.x() : p.y(); };
        const auto inside = [&](const QPointF& p) { return side.Above ? at(p) >= side.Limit : at(p) <= side.Limit; };
        const auto crossing = [&](const QPointF& a, const QPointF& b) {
            // Called only when exactly one end is inside, so the two ends differ on this axis and
            // the divisor is not zero. For example, a = (0,5), b = (10,5) against a left limit of
            // 2 gives t = 0.2 and the point (2,5).
            const double t = (side.Limit - at(a)) / (at(b) - at(a));
            const QPointF p = a + (b - a) * t;
            // The clipped coordinate is set to the limit exactly rather than taken from the
            // interpolation, so rounding cannot leave it just outside.
            return side.Axis == 0 ? QPointF(side.Limit, p.y()) : QPointF(p.x(), side.Limit);
        };
        // The previous pass's output becomes this pass's input, and result starts empty.
        const QPolygonF input = std::exchange(result, QPolygonF());
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QPointF& current = input[i];
            // For i = 0 the previous point wraps to the last one, so the closing edge is cut as
            // well.
            const QPointF& previous = input[(i + input.size() - 1) % input.size()];
            // Inside to inside keeps the point; outside to inside adds the entry point and then
            // the point; inside to outside adds only the exit point; outside to outside adds
            // nothing.
            if (inside(current)) {
                if (!inside(previous))
                    result.append(crossing(previous, current));
                result.append(current);
            } else if (inside(previous)) {
                result.append(crossing(previous, current));
            }
        }
    }
    return result;
}

// Liang-Barsky: the part of the segment a-b inside the rectangle, as the parameters t0 <= t1
// of a + t (b - a); false when no part is inside.
bool ClipSegment(const QPointF& a, const QPointF& b, const QRectF& rect, double& t0, double& t1)
{
    const QPointF d = b - a;
    // For the left, right, top and bottom sides in turn, p is the segment's rate of approach and q
    // is the start point's distance inside.
    const double p[] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    t0 = 0.0;
    t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this side lies wholly outside when its start is outside (q < 0);
        // otherwise this side cannot cut it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this side, which can raise t0; a positive p
        // means it leaves, which can lower t1. For example, a = (-5,0), b = (5,0) in x 0..10 gives
        // t0 = 0.5 from the left side and t1 = 1 from the right, keeping (0,0) to (5,0).
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// The pieces of an open line inside the rectangle; a line that leaves and comes back becomes
// two pieces.
QList<QPolygonF> ClipPolyline(const QPolygonF& line, const QRectF& rect)
{
    QList<QPolygonF> pieces;
    QPolygonF piece;
    // Pieces of fewer than two points draw nothing and are dropped.
    const auto close = [&] {
        if (piece.size() >= 2)
            pieces.append(piece);
        piece.clear();
    };
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF& a = line[i];
        const QPointF& b = line[i + 1];
        double t0 = 0.0;
        double t1 = 1.0;
        if (!ClipSegment(a, b, rect, t0, t1)) {
            close();
            continue;
        }
        // A new piece starts when the segment enters from outside or nothing is open; otherwise
        // its start is the previous segment's end, which is already in the piece.
        if (t0 > 0.0 || piece.isEmpty()) {
            close();
            piece.append(a + (b - a) * t0);
        }
        piece.append(a + (b - a) * t1);
        // A segment cut short at its end has left the rectangle, so its piece ends there.
        if (t1 < 1.0)
            close();
    }
    // Keeps the piece still open after the last segment.
    close();
    return pieces;
}

// An image cut to the rectangle, its pixels cut in proportion; Target empty when nothing is left.
TMetaShape ClipImage(const TMetaShape& image, const QRectF& rect)
{
    TMetaShape part = image;
    // The intersection is rounded to whole pixels; it is empty when the image lies outside the
    // rectangle.
    const QRect kept = (QRectF(image.Target) & rect).toRect();
    part.Target = kept;
    // A fully kept image needs no copy of its pixels.
    if (kept.isEmpty() || kept == image.Target)
        return part;
    // Source pixels per device pixel. For example, a 100-pixel picture drawn 50 pixels wide gives
    // sx = 2, so keeping its left 25 pixels copies source columns 0 to 49.
    const double sx = image.Picture.width() / static_cast<double>(image.Target.width());
    const double sy = image.Picture.height() / static_cast<double>(image.Target.height());
    const QRectF source((kept.left() - image.Target.left()) * sx, (kept.top() - image.Target.top()) * sy,
                        kept.width() * sx, kept.height() * sy);
    // The source rectangle is rounded outwards, so a part may keep up to one extra source pixel at
    // an edge.
    part.Picture = image.Picture.copy(source.toAlignedRect());
    // A failed copy empties Target, which tells the caller to drop the part.
    if (part.Picture.isNull())
        part.Target = QRect();
    return part;
}

// A paint engine that keeps what a painter draws as shapes in device pixels, cut to the
// painter's clip as the screen cuts them (a metafile reader need not honour clip records);
// text arrives as filled glyph outlines.
class TShapeRecorder final : public QPaintEngine {
public:
    // Claiming every feature keeps the painter handing its paths, brushes and transforms to this
    // engine rather than emulating them.
    TShapeRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Nothing is set up or flushed, and the painter's state is read at each draw call through
    // state, so updateState has nothing to keep.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    // Text and the other primitives that this class does not override reach here or drawPolygon
    // through QPaintEngine's default implementations.
    void drawPath(const QPainterPath& path) override
    {
        const QTransform transform = state->transform();
        // One path can give both a fill and a stroke; the fill is added first, so the outline lies
        // on top of it.
        if (Visible(state->brush().color()) && state->brush().style() != Qt::NoBrush)
            Add(TMetaShape::Fill, path.toFillPolygons(transform), state->brush().color());
        if (Visible(state->pen().color()) && state->pen().style() != Qt::NoPen)
            Add(TMetaShape::Stroke, path.toSubpathPolygons(transform), state->pen().color());
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        // The points are mapped to device pixels at once, so the clipping and the stored shapes
        // share one coordinate space.
        QPolygonF polygon = state->transform().map(QPolygonF(QList<QPointF>(points, points + count)));
        // Polyline mode is an open line and is never filled.
        if (mode != PolylineMode && Visible(state->brush().color()) && state->brush().style() != Qt::NoBrush)
            Add(TMetaShape::Fill, {polygon}, state->brush().color());
        if (Visible(state->pen().color()) && state->pen().style() != Qt::NoPen) {
            // A closed polygon's outline goes back to its first point. For example, a triangle of
            // three points becomes a stroke of four.
            if (mode != PolylineMode && !polygon.isEmpty())
                polygon.append(polygon.first());
            Add(TMetaShape::Stroke, {polygon}, state->pen().color());
        }
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        TMetaShape shape;
        shape.Kind = TMetaShape::Image;
        // Only the part of the pixmap named by source is kept; target is mapped to device pixels
        // and rounded outwards.
        shape.Picture = pixmap.copy(source.toAlignedRect()).toImage();
        shape.Target = state->transform().mapRect(target).toAlignedRect();
        if (shape.Picture.isNull() || shape.Target.isEmpty())
            return;
        const TDeviceClip clip = Clip();
        if (!clip.Active) {
            Shapes.push_back(std::move(shape));
            return;
        }
        // Under a clip, the image is split into one part for each clip rectangle that overlaps it.
        for (const QRectF& rect : clip.Rects)
            if (TMetaShape part = ClipImage(shape, rect); !part.Target.isEmpty())
                Shapes.push_back(std::move(part));
    }

    // In drawing order, so later shapes paint over earlier ones when written.
    std::vector<TMetaShape> Shapes;

private:
    // Only fully transparent colours are skipped; partial alpha is kept here but lost in ColorRef.
    static bool Visible(const QColor& colour) { return colour.alpha() > 0; }

    TDeviceClip Clip() const
    {
        TDeviceClip clip;
        const QPainter* p = painter();
        // Without a painter or without clipping, Active stays false and Rects stays empty.
        if (!p || !p->hasClipping())
            return clip;
        clip.Active = true;
        // The clip path is in logical coordinates and is mapped to device pixels like the shapes.
        const QPainterPath path = state->transform().map(p->clipPath());
        const QPolygonF outline = path.toFillPolygon();
        // A single upright rectangle is kept as one exact rectangle rather than as the integer
        // rectangles of the clip region.
        if (IsUprightRectangle(outline)) {
            clip.Rects.push_back(outline.boundingRect());
            return clip;
        }
        // Any other clip is taken from the region, whose rectangles are whole pixels and do not
        // overlap.
        for (const QRect& rect : state->transform().map(p->clipRegion()))
            clip.Rects.push_back(QRectF(rect));
        return clip;
    }

    void Add(TMetaShape::TKind kind, const QList<QPolygonF>& polygons, const QColor& colour)
    {
        TMetaShape shape;
        shape.Kind = kind;
        shape.Color = colour;
        if (kind == TMetaShape::Stroke) {
            const QTransform& t = state->transform();
            // The square root of the determinant is the transform's mean scale. For example,
            // scaling both axes by 2 gives a determinant of 4, a scale of 2, and a 1.5-pixel pen
            // becomes 3.
            const double scale = std::sqrt(std::abs(t.determinant()));
            const QPen& pen = state->pen();
            // Cosmetic pens are already in device pixels and do not scale.
            const double width = pen.isCosmetic() ? pen.widthF() : pen.widthF() * scale;
            // Widths round to whole pixels with a floor of 1, so a zero-width pen becomes 1.
            shape.PenWidth = std::max(1, static_cast<int>(std::lround(width)));
        }
        const auto keep = [&shape](const QPolygonF& polygon) {
            // Polygons are rounded to integer pixels; those left with fewer than two points,
            // including those emptied by clipping, are dropped.
            if (polygon.size() >= 2)
                shape.Polygons.push_back(polygon.toPolygon());
        };
        const TDeviceClip clip = Clip();
        for (const QPolygonF& polygon : polygons) {
            // Without a clip, Rects is empty, so the polygon is kept once and the loop below does
            // nothing.
            if (!clip.Active)
                keep(polygon);
            // One clipped copy for each clip rectangle; the rectangles do not overlap, so no area
            // is painted twice.
            for (const QRectF& rect : clip.Rects) {
                if (kind == TMetaShape::Fill)
                    keep(ClipPolygon(polygon, rect));
                else
                    for (const QPolygonF& piece : ClipPolyline(polygon, rect))
                        keep(piece);
            }
        }
        if (!shape.Polygons.empty())
            Shapes.push_back(std::move(shape));
    }
};

class TShapeDevice final : public QPaintDevice {
public:
    explicit TShapeDevice(QSize size) : Size(size) {}
    // The recorder is mutable because paintEngine is const.
    QPaintEngine* paintEngine() const override { return &Recorder; }
    std::vector<TMetaShape>& Shapes() { return Recorder.Shapes; }

protected:
    // Reports a 96-dpi screen, so millimetres are pixels times 25.4 / 96; for example, 960 pixels
    // give 254 mm.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return Size.width();
        case PdmHeight:
            return Size.height();
        case PdmWidthMM:
            return static_cast<int>(std::lround(Size.width() * 25.4 / ReferenceDpi));
        case PdmHeightMM:
            return static_cast<int>(std::lround(Size.height() * 25.4 / ReferenceDpi));
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return static_cast<int>(ReferenceDpi);
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize Size;
    mutable TShapeRecorder Recorder;
};

std::vector<TMetaShape> RecordChart(const TChart& chart, const TChartView& view, QSize size)
{
    QCustomPlot plot;
    DrawChartAt(plot, chart, view, size);
    TShapeDevice device(size);
    {
        QCPPainter painter(&device);
        // Drawn as primitives, without the plot's cached label pixmaps.
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        plot.toPainter(&painter, size.width(), size.height());
    }
    // Moves the recorded shapes out of the device rather than copying them.
    return std::move(device.Shapes());
}

// An image as the pixel rows of a 24-bit device-independent bitmap, bottom row first.
struct TDib {
    explicit TDib(const QImage& source)
    {
        // One known 8-bit RGBA layout is passed to RGBA_to_DIB whatever the source format is.
        const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
        Width = image.width();
        Height = image.height();
        PU_RGBQUAD table = nullptr;
        int tableSize = 0;
        // The rows are written bottom first, as the bitmap format stores them; the colour table
        // goes unused at 24 bits and is freed at once.
        Ok = RGBA_to_DIB(&Pixels, &Size, &table, &tableSize, reinterpret_cast<const char*>(image.constBits()), Width,
                         Height, static_cast<int>(image.bytesPerLine()), U_BCBM_COLOR24, U_CT_NO,
                         U_ROW_ORDER_INVERT) == 0 &&
             Pixels != nullptr;
        std::free(table);
        if (Ok)
            Info = bitmapinfo_set(bitmapinfoheader_set(Width, Height, 1, U_BCBM_COLOR24, U_BI_RGB, Size,
                                                       ReferencePixelsPerMetre, ReferencePixelsPerMetre, 0, 0),
                                  nullptr);
        // Ok holds only when both the pixels and the header were made.
        Ok = Ok && Info != nullptr;
    }
    // Both pointers start as null, so this also runs after a failed conversion.
    ~TDib()
    {
        std::free(Pixels);
        std::free(Info);
    }
    // Copying is deleted because the object owns the malloc'd pixels and header.
    TDib(const TDib&) = delete;
    TDib& operator=(const TDib&) = delete;

    bool Ok = false;
    int Width = 0;
    int Height = 0;
    char* Pixels = nullptr;
    uint32_t Size = 0;
    PU_BITMAPINFO Info = nullptr;
};

// The alpha channel is dropped, since only red, green and blue are passed.
U_COLORREF ColorRef(const QColor& colour)
{
    return U_RGB(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                 static_cast<uint8_t>(colour.blue()));
}

// The union of the polygons' boxes, with QRect's inclusive right and bottom edges.
U_RECTL BoundsOf(const std::vector<QPolygon>& polygons)
{
    QRect bounds;
    for (const QPolygon& polygon : polygons)
        bounds |= polygon.boundingRect();
    return rectl_set(pointl_set(bounds.left(), bounds.top()), pointl_set(bounds.right(), bounds.bottom()));
}

// Appends records to an enhanced metafile; every failure sticks.
class TEmfWriter {
public:
    explicit TEmfWriter(const std::string& path)
    {
        // The arguments set the initial sizes and growth steps of the record buffer and the handle
        // table.
        Ok = emf_start(path.c_str(), 1 << 20, 1 << 18, &Track) == 0 && emf_htable_create(128, 128, &Handles) == 0;
    }
    ~TEmfWriter()
    {
        if (Track)
            emf_free(&Track);
        if (Handles)
            emf_htable_free(&Handles);
    }
    TEmfWriter(const TEmfWriter&) = delete;
    TEmfWriter& operator=(const TEmfWriter&) = delete;

    // Each record given here is owned: it is freed on failure or handed over with U_REC_FREE. A
    // null record, from a _set call that failed, marks the writer as failed.
    void Append(char* record)
    {
        if (!Ok || !record) {
            std::free(record);
            Ok = false;
            return;
        }
        Ok = emf_append(reinterpret_cast<PU_ENHMETARECORD>(record), Track, U_REC_FREE) == 0;
    }
    void Shape(const TMetaShape& shape)
    {
        if (shape.Kind == TMetaShape::Image) {
            const TDib dib(shape.Picture);
            const QRect& t = shape.Target;
            // The bitmap is made even after an earlier failure and is freed when this block ends.
            Ok = Ok && dib.Ok;
            if (Ok)
                Append(U_EMRSTRETCHDIBITS_set(rectl_set(pointl_set(t.left(), t.top()), pointl_set(t.right(), t.bottom())),
                                              pointl_set(t.left(), t.top()), pointl_set(t.width(), t.height()),
                                              pointl_set(0, 0), pointl_set(dib.Width, dib.Height), U_DIB_RGB_COLORS,
                                              U_SRCCOPY, dib.Info, dib.Size, dib.Pixels));
            return;
        }
        // Receives the handle slot chosen from Handles for the new pen or brush.
        uint32_t object = 0;
        const bool fill = shape.Kind == TMetaShape::Fill;
        if (fill)
            Append(createbrushindirect_set(&object, Handles, logbrush_set(U_BS_SOLID, ColorRef(shape.Color), 0)));
        else
            Append(createpen_set(&object, Handles,
                                 logpen_set(U_PS_SOLID, point32_set(shape.PenWidth, 0), ColorRef(shape.Color))));
        // The new object is selected, and the stock null tool replaces the other one, so fills
        // have no outline and strokes fill nothing.
        Append(selectobject_set(object, Handles));
        Append(U_EMRSELECTOBJECT_set(fill ? U_NULL_PEN : U_NULL_BRUSH));
        if (fill) {
            std::vector<uint32_t> counts;
            std::vector<U_POINTL> points;
            for (const QPolygon& polygon : shape.Polygons) {
                counts.push_back(static_cast<uint32_t>(polygon.size()));
                for (const QPoint& p : polygon)
                    points.push_back(pointl_set(p.x(), p.y()));
            }
            // All polygons of one fill go in one record, so the winding rule set in WriteEmf
            // applies across them, as with the holes in glyph outlines.
            Append(U_EMRPOLYPOLYGON_set(BoundsOf(shape.Polygons), static_cast<uint32_t>(counts.size()), counts.data(),
                                        static_cast<uint32_t>(points.size()), points.data()));
        } else {
            for (const QPolygon& polygon : shape.Polygons) {
                std::vector<U_POINTL> points;
                for (const QPoint& p : polygon)
                    points.push_back(pointl_set(p.x(), p.y()));
                // Each stroke piece is its own polyline with its own bounds.
                Append(U_EMRPOLYLINE_set(BoundsOf({polygon}), static_cast<uint32_t>(points.size()), points.data()));
            }
        }
        // The object leaves the device context before it is deleted.
        Append(U_EMRSELECTOBJECT_set(fill ? U_NULL_BRUSH : U_NULL_PEN));
        // Deleting the object frees its handle slot for the next shape.
        Append(deleteobject_set(&object, Handles));
    }
    // Writes the file and closes it.
    bool Finish()
    {
        // The end-of-file record must come last; emf_finish then writes the whole buffer.
        Append(U_EMREOF_set(0, nullptr, Track));
        return Ok && emf_finish(Track, Handles) == 0;
    }

    EMFTRACK* Track = nullptr;
    EMFHANDLES* Handles = nullptr;
    bool Ok = false;
};

bool WriteEmf(const std::vector<TMetaShape>& shapes, QSize size, const std::string& path)
{
    TEmfWriter emf(path);
    // 96 / 25.4 ≈ 3.78 pixels per millimetre.
    const double pixelsPerMm = ReferenceDpi / 25.4;
    // Bounds are in inclusive device pixels.
    const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(size.width() - 1, size.height() - 1));
    // The frame is in hundredths of a millimetre. For example, 800 pixels across gives 799 × 25.4
    // / 96 ≈ 211.40 mm, stored as 21140.
    const U_RECTL frame =
        rectl_set(pointl_set(0, 0), pointl_set(static_cast<int32_t>(std::lround((size.width() - 1) * 100 / pixelsPerMm)),
                                               static_cast<int32_t>(std::lround((size.height() - 1) * 100 / pixelsPerMm))));
    // The reference device: an A4 page across at the reference resolution.
    const U_SIZEL deviceMm = sizel_set(297, 210);
    // 297 mm gives about 1122.5, which rounds to 1123 pixels; 210 mm gives 794.
    const U_SIZEL devicePixels = sizel_set(static_cast<int32_t>(std::lround(297 * pixelsPerMm)),
                                           static_cast<int32_t>(std::lround(210 * pixelsPerMm)));
    // The header goes first, before any other record.
    emf.Append(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, devicePixels, deviceMm, 0));
    // In text mapping, one logical unit is one device pixel with y pointing down, matching the
    // recorded coordinates.
    emf.Append(U_EMRSETMAPMODE_set(U_MM_TEXT));
    emf.Append(U_EMRSETPOLYFILLMODE_set(U_WINDING));
    for (const TMetaShape& shape : shapes)
        emf.Shape(shape);
    return emf.Finish();
}

// Appends records to a Windows metafile, whose coordinates are 16-bit; every failure sticks.
class TWmfWriter {
public:
    explicit TWmfWriter(const std::string& path)
    {
        Ok = wmf_start(path.c_str(), 1 << 20, 1 << 18, &Track) == 0 && wmf_htable_create(128, 128, &Handles) == 0;
    }
    ~TWmfWriter()
    {
        if (Track)
            wmf_free(&Track);
        if (Handles)
            wmf_htable_free(&Handles);
    }
    TWmfWriter(const TWmfWriter&) = delete;
    TWmfWriter& operator=(const TWmfWriter&) = delete;

    // The header is kept apart from the records through wmf_header_append; ownership follows the
    // same rules as Append.
    void Header(char* record)
    {
        if (!Ok || !record) {
            std::free(record);
            Ok = false;
            return;
        }
        Ok = wmf_header_append(reinterpret_cast<U_METARECORD*>(record), Track, U_REC_FREE) == 0;
    }
    void Append(char* record)
    {
        if (!Ok || !record) {
            std::free(record);
            Ok = false;
            return;
        }
        Ok = wmf_append(reinterpret_cast<U_METARECORD*>(record), Track, U_REC_FREE) == 0;
    }
    // Coordinates are pinned to ±0x7FFF, so points beyond the 16-bit range land on its edge.
    static U_POINT16 Point(const QPoint& p)
    {
        return point16_set(static_cast<int16_t>(std::clamp(p.x(), -0x7FFF, 0x7FFF)),
                           static_cast<int16_t>(std::clamp(p.y(), -0x7FFF, 0x7FFF)));
    }
    void Shape(const TMetaShape& shape)
    {
        if (shape.Kind == TMetaShape::Image) {
            const TDib dib(shape.Picture);
            Ok = Ok && dib.Ok;
            if (Ok)
                Append(U_WMRSTRETCHDIB_set(Point(shape.Target.topLeft()),
                                           Point(QPoint(shape.Target.width(), shape.Target.height())),
                                           point16_set(0, 0), Point(QPoint(dib.Width, dib.Height)), U_DIB_RGB_COLORS,
                                           U_SRCCOPY, dib.Info, dib.Size, dib.Pixels));
            return;
        }
        // The old format has no stock objects by handle: the other tool is an empty one made here.
        const bool fill = shape.Kind == TMetaShape::Fill;
        // Both a pen and a brush are made for every shape: a fill gets a null-style pen, a stroke
        // a null-style brush.
        uint32_t pen = 0;
        uint32_t brush = 0;
        Append(wcreatepenindirect_set(&pen, Handles,
                                      U_PEN_set(fill ? U_PS_NULL : U_PS_SOLID, static_cast<uint16_t>(shape.PenWidth),
                                                ColorRef(shape.Color))));
        Append(wcreatebrushindirect_set(&brush, Handles,
                                        U_WLOGBRUSH_set(fill ? U_BS_SOLID : U_BS_NULL, ColorRef(shape.Color), 0)));
        Append(wselectobject_set(pen, Handles));
        Append(wselectobject_set(brush, Handles));
        if (fill) {
            std::vector<uint16_t> counts;
            std::vector<U_POINT16> points;
            for (const QPolygon& polygon : shape.Polygons) {
                // Counts are capped at 0xFFFF, and only that many points are copied, so each count
                // matches the points taken.
                counts.push_back(static_cast<uint16_t>(std::min<qsizetype>(polygon.size(), 0xFFFF)));
                for (qsizetype i = 0; i < counts.back(); ++i)
                    points.push_back(Point(polygon[i]));
            }
            // Only the first 0xFFFF polygons are listed when there are more.
            Append(U_WMRPOLYPOLYGON_set(static_cast<uint16_t>(std::min<std::size_t>(counts.size(), 0xFFFF)), counts.data(),
                                        points.data()));
        } else {
            for (const QPolygon& polygon : shape.Polygons) {
                std::vector<U_POINT16> points;
                // Long lines are cut to their first 0xFFFF points, the most a count can hold.
                for (qsizetype i = 0; i < std::min<qsizetype>(polygon.size(), 0xFFFF); ++i)
                    points.push_back(Point(polygon[i]));
                Append(U_WMRPOLYLINE_set(static_cast<uint16_t>(points.size()), points.data()));
            }
        }
        Append(wdeleteobject_set(&pen, Handles));
        Append(wdeleteobject_set(&brush, Handles));
    }
    bool Finish()
    {
        // The end record comes last; wmf_finish then writes the buffer.
        Append(U_WMREOF_set());
        return Ok && wmf_finish(Track) == 0;
    }

    WMFTRACK* Track = nullptr;
    WMFHANDLES* Handles = nullptr;
    bool Ok = false;
};

// The library counts the placeable header in the size of the metafile that follows it; the
// format counts the metafile alone, and readers that check the size need it so.
bool CountWmfWithoutPlaceable(const std::string& path)
{
    // The placeable header is 22 bytes, and the size field lies 6 bytes into the standard header
    // that follows it.
    constexpr std::uintmax_t PlaceableBytes = 22;
    constexpr long SizeField = PlaceableBytes + 6;
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error || bytes <= PlaceableBytes)
        return false;
    // The size is counted in 16-bit words. For example, a file of 1022 bytes gives (1022 - 22) / 2
    // = 500.
    const std::uintmax_t words = (bytes - PlaceableBytes) / 2;
    // The field is stored low byte first.
    const unsigned char field[4] = {static_cast<unsigned char>(words), static_cast<unsigned char>(words >> 8),
                                    static_cast<unsigned char>(words >> 16), static_cast<unsigned char>(words >> 24)};
    // Update mode overwrites the four bytes in place without cutting the file short.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file)
        return false;
    const bool written = std::fseek(file, SizeField, SEEK_SET) == 0 && std::fwrite(field, 1, 4, file) == 4;
    // The file is closed even when the write failed.
    return std::fclose(file) == 0 && written;
}

bool WriteWmf(const std::vector<TMetaShape>& shapes, QSize size, const std::string& path)
{
    // Sizes beyond the 16-bit coordinate range are refused before any file is made.
    if (size.width() > 0x7FFF || size.height() > 0x7FFF)
        return false;
    bool ok = false;
    {
        TWmfWriter wmf(path);
        // The picture's size in inches at the reference resolution, for the header.
        U_PAIRF* inches = U_PAIRF_set(static_cast<float>(size.width() / ReferenceDpi),
                                      static_cast<float>(size.height() / ReferenceDpi));
        // A failed allocation becomes a null record, which marks the writer as failed.
        wmf.Header(inches ? U_WMRHEADER_set(inches, static_cast<unsigned int>(ReferenceDpi)) : nullptr);
        std::free(inches);
        wmf.Append(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
        // The window extent equals the size in pixels, so one logical unit is one recorded pixel.
        wmf.Append(U_WMRSETWINDOWEXT_set(point16_set(static_cast<int16_t>(size.width()), static_cast<int16_t>(size.height()))));
        wmf.Append(U_WMRSETPOLYFILLMODE_set(U_WINDING));
        for (const TMetaShape& shape : shapes)
            wmf.Shape(shape);
        ok = wmf.Finish();
    }
    // The size is corrected only in a file that was written without failure.
    return ok && CountWmfWithoutPlaceable(path);
}

}  // namespace

bool WriteChartMetafile(const TChart& chart, const TChartView& view, QSize size, bool enhanced,
                        const std::string& path)
{
    // The chart is recorded once and then written in the format chosen by enhanced.
    const std::vector<TMetaShape> shapes = RecordChart(chart, view, size);
    return enhanced ? WriteEmf(shapes, size, path) : WriteWmf(shapes, size, path);
}
