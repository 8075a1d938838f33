/*
 * Builds the gallery's two HTML panes and draws the thumbnails that those panes show.
 * GalleryEntries goes through catalogue ids 1..DistCount, marks each family continuous (1) or
 * discrete (2) from its catalogue group, keeps the ones ThumbMatches accepts and sorts them.
 * BuildFilterHtml and BuildListHtml turn group codes and family ids into table cells whose image
 * is named "img_<key>" and whose link target is "<key>|", so a single key names both the picture
 * and the clicked item. DrawThumb draws a grey frame, a density curve or bars, then flood-fills
 * the area under the curve and the blank interior.
 */
#include "viewer/DistGallery.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "distributions/DistCatalogue.h"
#include "fitting/Dist.h"
#include "forms/ChartView.h"
#include "numerics/NumError.h"
#include "numerics/StatCodes.h"
#include "services/ReportHtml.h"

namespace {

// Cells with no border, padding or spacing, centred, so the thumbnails sit close together.
std::string TableAttributes()
{
    return HtmlBorderAttr(0) + HtmlCellPaddingAttr(0) + HtmlCellSpacingAttr(0) + std::string(HtmlAlignCenter);
}

const THtmlFont& GalleryFont()
{
    // Built once on first use and shared by every gallery cell.
    static const THtmlFont font(HtmlFaceAttr("Verdana") + HtmlSizeAttr(1));
    return font;
}

// Key 1003 gives the image "img_1003" and the link "1003|"; the bar ends the number that the
// window reads back from a click.
std::string ThumbLink(int key)
{
    return HtmlLink(HtmlImage("img_" + std::to_string(key), HtmlBorderAttr(0) + HtmlStyleAttr("margin-top: 14px;")),
                    std::to_string(key) + "|");
}

// Fills the 4-connected area around the seed: with a border colour, every pixel up to it;
// without, every pixel of the seed's colour.
void FloodFill(QImage& image, QPoint seed, QRgb fill, bool toBorder, QRgb border)
{
    // A seed outside the image fills nothing.
    if (!image.rect().contains(seed))
        return;
    const QRgb target = image.pixel(seed);
    // A seed already in the fill colour, or on the border, leaves the image unchanged.
    if (target == fill || (toBorder && target == border))
        return;
    // An explicit stack instead of recursion, so a large area does not deepen the call stack.
    std::vector<QPoint> stack{seed};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (!image.rect().contains(p))
            continue;
        const QRgb c = image.pixel(p);
        // A pixel is skipped if it is already filled, if it is on the border (border mode) or if
        // it differs from the seed's colour (colour mode); it is painted before its neighbours are
        // pushed, so each pixel is filled at most once.
        if (c == fill || (toBorder ? c == border : c != target))
            continue;
        image.setPixel(p, fill);
        stack.insert(stack.end(), {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()), QPoint(p.x(), p.y() + 1),
                                   QPoint(p.x(), p.y() - 1)});
    }
}

}  // namespace

// Codes 1001..1005 each map to one fixed family id; any other code gives 0.
int GroupThumbFamily(int group)
{
    static constexpr int Families[5] = {8, 4, 1, 16, 36};
    return group >= 1001 && group <= 1005 ? Families[group - 1001] : 0;
}

// Groups 1001..1004 match catalogue groups 1..4 and 1005 matches discrete types; kind 0 also
// accepts families that cannot be fitted. Example: group 1002 with kind 1 accepts a fittable
// family of catalogue group 2.
bool ThumbMatches(const TDistThumbElem& elem, int kind, int group)
{
    const bool fittable = IsDistFittable(elem.Id);
    if (group >= 1001 && group <= 1004)
        return elem.Group == group - 1000 && (kind == 0 || fittable);
    if (group == ggDiscrete)
        return elem.Type == 2 && (kind == 0 || fittable);
    if (group == ggAll) {
        if (kind == 0)
            return true;
        return fittable && elem.Type == kind;
    }
    return false;
}

std::vector<TDistThumbElem> GalleryEntries(int kind, int group)
{
    std::vector<TDistThumbElem> entries;
    for (int id = 1; id <= DistCount; ++id) {
        const int catalogueGroup = DistInfoTable[id].Group;
        // Catalogue groups 6 and 7 are discrete (type 2), all others continuous (type 1).
        TDistThumbElem elem{id, catalogueGroup, catalogueGroup == 6 || catalogueGroup == 7 ? 2 : 1,
                            GetDistAbbrevName(id).Data()};
        if (ThumbMatches(elem, kind, group))
            entries.push_back(std::move(elem));
    }
    // Sorted by type first, then by std::string comparison of the names.
    std::sort(entries.begin(), entries.end(), [](const TDistThumbElem& a, const TDistThumbElem& b) {
        if (a.Type != b.Type)
            return a.Type < b.Type;
        return a.Name < b.Name;
    });
    return entries;
}

std::string BuildFilterHtml(int kind, const std::string& showAll, const std::vector<std::string>& groupCaptions)
{
    THtmlTable table(TableAttributes());
    // A discrete-only gallery (kind 2) gets no "show all" row.
    if (kind != 2) {
        table.BeginRow(HtmlValignTop);
        table.AddCell(HtmlLink(GalleryFont().Wrap(HtmlSpan(showAll, HtmlStyleAttr("font-size: 12px;"))),
                               std::to_string(ggAll) + "|"),
                      HtmlAlignCenter);
        table.EndRow();
    }
    for (int code = 1001; code <= 1005; ++code) {
        // Kind 0 lists all five groups, kind 1 the continuous groups 1001..1004, kind 2 only 1005.
        if (!(kind == 0 || (kind == 1 && code != ggDiscrete) || (kind == 2 && code == ggDiscrete)))
            continue;
        table.BeginRow(HtmlValignTop);
        // Captions are indexed from code 1001, so groupCaptions must hold five entries.
        const std::string& caption = groupCaptions[static_cast<std::size_t>(code - 1001)];
        table.AddCell(ThumbLink(code) + HtmlBreaks(1) + GalleryFont().Wrap(caption), HtmlAlignCenter);
        table.EndRow();
    }
    return "<style TYPE=\"text/css\">a {text-decoration: none;} a:hover {text-decoration: underline;}</style>" +
           table.GetHtml();
}

std::string BuildListHtml(const std::vector<TDistThumbElem>& entries)
{
    THtmlTable table(TableAttributes());
    // Rounds up to full rows of six. For 13 entries, (13 + 5) / 6 = 3 rows, and the last row gets
    // one cell plus five empty cells. No entries give an empty table.
    const std::size_t rows = (entries.size() + 5) / 6;
    for (std::size_t r = 0; r < rows; ++r) {
        table.BeginRow(HtmlValignTop);
        for (std::size_t c = 0; c < 6; ++c) {
            const std::size_t i = r * 6 + c;
            if (i < entries.size())
                table.AddCell(ThumbLink(entries[i].Id) + HtmlBreaks(1) + GalleryFont().Wrap(entries[i].Name),
                              std::string(HtmlAlignCenter) + HtmlWidthAttr(92, false));
            else
                table.AddCell("", "");
        }
        table.EndRow();
    }
    return table.GetHtml();
}

QImage DrawThumb(TDist& dist, int color, int w, int h, QColor background)
{
    // One pixel wider and taller than the frame, which covers 0..w-1 by 0..h-1.
    QImage image(w + 1, h + 1, QImage::Format_RGB32);
    // White first, so the final fill can find the blank interior by its colour.
    image.fill(Qt::white);
    const QColor grey(96, 96, 96);
    const QColor fillColor = QtColor(color);
    {
        QPainter painter(&image);
        painter.setPen(grey);
        // The grey frame is also the border that stops the fill under the curve.
        painter.drawPolyline(QPolygon({QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1),
                                       QPoint(0, 0)}));
        double x0 = 0.0;
        double x1 = 1.0;
        // A range that fails, is not finite or is empty falls back to [0, 1].
        try {
            dist.GetGraphRange(x0, x1);
            if (!std::isfinite(x0) || !std::isfinite(x1) || x0 >= x1)
                throw neError;
        } catch (TNumError) {
            x0 = 0.0;
            x1 = 1.0;
        }
        int left = 0;
        int right = w - 1;
        if (dist.GetDistType() == 1) {
            // A minimum or maximum that can be computed moves the curve 5 pixels in from that
            // side, leaving room for a vertical edge there.
            if (ValueOrNone([&] { return dist.GetStat(scMin); }))
                left = 5;
            if (ValueOrNone([&] { return dist.GetStat(scMax); }))
                right = w - 6;
            // One sample per pixel column plus one. Example: w = 70 with both bounds gives left 5,
            // right 64, n = 60 and 61 samples.
            const int n = right - left + 1;
            std::vector<double> xs(static_cast<std::size_t>(n) + 1);
            std::vector<double> ys(xs.size(), 0.0);
            double ymax = 0.0;
            for (int i = 0; i <= n; ++i) {
                xs[i] = x0 + i * (x1 - x0) / n;
                // A density that fails or is not finite counts as zero.
                ys[i] = ValueOrNone([&] { return dist.Pdf(xs[i]); }).value_or(0.0);
                if (!std::isfinite(ys[i]))
                    ys[i] = 0.0;
                ymax = std::max(ymax, ys[i]);
            }
            // A family whose density cannot be drawn keeps an empty frame.
            if (ymax > 0.0 && std::isfinite(ymax)) {
                // The tallest density lands 0.9·h above the bottom line. With h = 65, py = 65 −
                // 58.5 − 1, which is 5.
                const double sx = (right - left) / (x1 - x0);
                const double sy = 0.9 * h / ymax;
                QPolygon curve;
                for (int i = 0; i <= n; ++i) {
                    const int px = std::clamp(static_cast<int>((xs[i] - x0) * sx + left), 0, w - 1);
                    const int py = static_cast<int>(h - sy * ys[i] - 1);
                    curve << QPoint(px, py);
                }
                painter.drawPolyline(curve);
                // Vertical edges from the bottom line up to both ends of the curve close the area
                // under it.
                painter.drawLine(QPoint(left, h - 1), QPoint(left, curve.first().y()));
                painter.drawLine(QPoint(right, h - 1), QPoint(right, curve.last().y()));
                // The painter must end before the pixels are changed directly; the seed lies just
                // above the bottom frame line.
                painter.end();
                FloodFill(image, QPoint(w / 3, h - 2), fillColor.rgb(), true, grey.rgb());
            }
        } else {
            // Family 40 gets a six-pixel span centred in the frame; every other discrete family
            // spans from 8 to w − 3.
            if (dist.Id() == 40) {
                left = w / 2 - 3;
                right = left + 6;
            } else {
                left = 8;
                right = w - 3;
            }
            // Bars are scaled to the density at the mode, or at the lower bound if the mode fails.
            std::optional<double> peak = ValueOrNone([&] { return dist.Pdf(dist.GetStat(scMode)); });
            if (!peak)
                peak = ValueOrNone([&] { return dist.Pdf(dist.LowerBound()); });
            const double pmax = peak.value_or(0.0);
            if (pmax > 0.0 && std::isfinite(pmax)) {
                const double sx = (x1 - x0) / (right - left);
                const double sy = 0.9 * h / pmax;
                painter.setPen(QPen(fillColor, 2));
                // A 2-pixel bar every 6 pixels, rising from just above the bottom line, until x
                // passes the range's end.
                for (int off = left; off <= right; off += 6) {
                    const double x = (off - left) * sx + x0;
                    if (x > x1)
                        break;
                    const double p = ValueOrNone([&] { return dist.Pdf(x); }).value_or(0.0);
                    painter.drawLine(QPoint(off, h - 2), QPoint(off, static_cast<int>(h - sy * p - 1)));
                }
            }
        }
    }
    // Repaints the white area reachable from inside the top-left corner with the window's
    // background colour, leaving the fill and the lines.
    FloodFill(image, QPoint(2, 2), background.rgb(), false, 0);
    return image;
}
