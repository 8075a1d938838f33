// The gallery's family lists, pages and thumbnails, and its choice with and without location.
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include "distributions/DistCatalogue.h"
#include "fitting/Dist.h"
#include "viewer/DistGallery.h"
#include "viewer/Fmdistgal.h"

namespace {

bool Listed(const std::vector<TDistThumbElem>& entries, const std::string& name)
{
    for (const auto& e : entries)
        if (e.Name == name)
            return true;
    return false;
}

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Columns of the image that hold a pixel of the colour.
std::vector<int> ColumnsWith(const QImage& image, QColor color)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == color) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// Clicks the middle of the link that points to href in the pane, as the user would.
bool ClickLink(QTextBrowser* pane, const QString& href)
{
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (part.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(pane->document());
            cursor.setPosition(part.position());
            pane->setTextCursor(cursor);
            pane->ensureCursorVisible();
            const QRect first = pane->cursorRect(cursor);
            cursor.setPosition(part.position() + 1);
            const QRect second = pane->cursorRect(cursor);
            const QPoint middle((first.left() + second.left()) / 2, (first.top() + first.bottom()) / 2);
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, middle);
            return true;
        }
    return false;
}

}  // namespace

TEST(Gallery, EntriesByKindAndGroup)
{
    const auto all = GalleryEntries(0, ggAll);
    EXPECT_EQ(all.size(), 57u);
    EXPECT_TRUE(Listed(all, "F"));
    const auto continuous = GalleryEntries(1, ggAll);
    EXPECT_EQ(continuous.size(), 48u);
    EXPECT_FALSE(Listed(continuous, "F"));
    EXPECT_EQ(GalleryEntries(2, ggDiscrete).size(), 8u);
    EXPECT_EQ(GalleryEntries(1, ggDiscrete).size(), 8u);
    EXPECT_TRUE(GalleryEntries(1, 999).empty());
    // Continuous first, names compared byte by byte.
    std::vector<std::string> names;
    for (const auto& e : all)
        names.push_back(e.Name);
    const auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("Log-Pearson 3"), at("Logistic"));
    EXPECT_LT(at("Log-Gamma"), at("Lognormal"));
    EXPECT_LT(at("Pareto"), at("Pareto 2"));
    EXPECT_LT(at("Weibull"), at("Bernoulli"));
    EXPECT_TRUE(Listed(all, "Hypergeom."));
}

TEST(Gallery, PagesHtml)
{
    const std::vector<std::string> captions = {"B", "U", "N", "A", "D"};
    const std::string any = BuildFilterHtml(0, "Show All", captions);
    EXPECT_NE(any.find("href=\"1000|\""), std::string::npos);
    EXPECT_EQ(Count(any, "<img"), 5);
    const std::string discrete = BuildFilterHtml(2, "Show All", captions);
    EXPECT_EQ(discrete.find("1000|"), std::string::npos);
    EXPECT_EQ(Count(discrete, "<img"), 1);
    EXPECT_EQ(Count(BuildFilterHtml(1, "Show All", captions), "<img"), 4);

    // Eight discrete families make two rows of six cells, the last four empty.
    const std::string list = BuildListHtml(GalleryEntries(2, ggDiscrete));
    EXPECT_EQ(Count(list, "<tr"), 2);
    EXPECT_EQ(Count(list, "<td"), 12);
    EXPECT_EQ(Count(list, "<td ></td>"), 4);
}

TEST(Gallery, Thumbnails)
{
    const QColor window(250, 250, 250);
    const QColor blue(26, 85, 178);
    TDist bernoulli(40);
    bernoulli.SetDefaults();
    const QImage two = DrawThumb(bernoulli, 0xB2551A, 70, 65, window);
    EXPECT_EQ(two.size(), QSize(71, 66));
    // Two bars of pen width 2, six pixels apart and centred.
    const auto bars = ColumnsWith(two, blue);
    ASSERT_FALSE(bars.empty());
    EXPECT_LE(bars.front(), 32);
    EXPECT_GE(bars.back(), 38);
    EXPECT_LE(bars.back() - bars.front(), 7);
    // The background takes the window colour; the frame stays grey.
    EXPECT_EQ(two.pixelColor(2, 2), window);
    EXPECT_EQ(two.pixelColor(0, 0), QColor(96, 96, 96));

    // A continuous family with a finite minimum fills its area from 5 pixels in.
    TDist beta(8);
    beta.SetDefaults();
    const QImage filled = DrawThumb(beta, 0xFFF0E0, 70, 65, window);
    EXPECT_EQ(filled.pixelColor(70 / 3, 63), QColor(224, 240, 255));
    EXPECT_EQ(filled.pixelColor(3, 63), window);
}

TEST(Gallery, ChoiceAndCancel)
{
    TfDistGal gallery;
    // A click on a family closes with it; with kind 0 no location question comes.
    QTimer::singleShot(0, &gallery, [&] { gallery.HotSpotClick(true, "5|"); });
    std::unique_ptr<TDist> weibull(gallery.SelectDist(0));
    ASSERT_TRUE(weibull);
    EXPECT_EQ(weibull->Id(), 5);
    EXPECT_EQ(gallery.Kind, 0);
    // A group click changes the list only; the same kind keeps it next time.
    gallery.HotSpotClick(false, "1003|");
    EXPECT_EQ(gallery.Group, 1003);
    QTimer::singleShot(0, &gallery, [&] { gallery.reject(); });
    EXPECT_EQ(gallery.SelectDist(0), nullptr);
    EXPECT_EQ(gallery.Group, 1003);
    // With continuous families a lower-bounded family asks about its location first.
    QTimer::singleShot(0, &gallery, [&] {
        gallery.HotSpotClick(true, "5|");
        EXPECT_TRUE(gallery.isVisible());
        EXPECT_EQ(gallery.miLocation->text().remove(u'&').toStdString(), "Weibull (alpha, beta, gamma)");
        gallery.miNoLocation->trigger();
    });
    std::unique_ptr<TDist> fixedLocation(gallery.SelectDist(1));
    ASSERT_TRUE(fixedLocation);
    EXPECT_EQ(fixedLocation->Distribution().LowerState, 4);
    EXPECT_EQ(gallery.Group, ggAll);
}

TEST(Gallery, LinksAnswerTheClick)
{
    TfDistGal gallery;
    // A group picked in the filter pane narrows the list; Show All widens it again.
    QTimer::singleShot(0, &gallery, [&] {
        ASSERT_TRUE(ClickLink(gallery.FilterViewer, "1005|"));
        EXPECT_EQ(gallery.Group, 1005);
        EXPECT_TRUE(gallery.ListViewer->toPlainText().contains("Poisson"));
        EXPECT_FALSE(gallery.ListViewer->toPlainText().contains("Weibull"));
        ASSERT_TRUE(ClickLink(gallery.FilterViewer, QString::number(ggAll) + "|"));
        EXPECT_EQ(gallery.Group, ggAll);
        // A thumbnail in the list closes the gallery with its family.
        ASSERT_TRUE(ClickLink(gallery.ListViewer, "5|"));
    });
    QTimer::singleShot(2000, &gallery, [&] { gallery.reject(); });
    std::unique_ptr<TDist> chosen(gallery.SelectDist(0));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Id(), 5);
}
