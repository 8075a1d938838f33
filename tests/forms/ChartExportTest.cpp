// Chart export and printing: file names, image and metafile bytes read back by their layouts,
// a print to PDF, the print copy and the small drawings.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPageSize>
#include <QPrinter>
#include <QTextBrowser>

#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <uemf_safe.h>

#include "distributions/Data.h"
#include "fitting/Dist.h"
#include "forms/ChartExport.h"
#include "tests/common/PrintedText.h"
#include "tests/forms/DataModuleTestSupport.h"
#include "tests/services/ServicesTestSupport.h"

namespace {

// gtest takes ownership of the environment and sets it up before the first test. The pointer is
// kept only so that the registration runs at static initialisation.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtLanguageEnvironment);

// Returns the raw bytes of the whole file. A file that cannot be opened gives an empty string,
// which the tests' size assertions then reject.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads a little-endian 32-bit value from bytes at to at+3. The loop starts with the highest byte
// and shifts each lower one in beneath it, so the bytes 01 00 00 00 give 1. b.at throws past the
// end, which makes a short file fail the test.
std::uint32_t U32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
    return v;
}

// Low byte at `at`, high byte at at+1. For example, 2C 01 gives 300.
std::uint16_t U16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                      (static_cast<unsigned char>(b.at(at + 1)) << 8));
}

// Each test gets its own folder and a chart with one visible density series and one inactive
// series.
class ChartExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test, so tests share no files. Anything left from
        // an earlier run is removed, so the is_empty check starts from nothing.
        Folder = std::filesystem::temp_directory_path() /
                 ("qv_chart_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        Chart.Settings.TitleText = "Density";
        Density.Title = "Normal";
        // Here 0x0000FF is red, as the pixel check of the bitmap test and the metafile colour
        // MetaRed rely on.
        Density.SeriesColor = 0x0000FF;
        Density.YMultiplier = 2.0;
        // The points are y = i(20-i)/100 at x = i/2, a parabola from 0 at both ends to 1 at x = 5
        // (i = 10). With YMultiplier 2, its top is drawn at 2.
        for (int i = 0; i <= 20; ++i)
            Density.AddXY(i * 0.5, i * (20 - i) * 0.01);
        // A null point beyond the last x. The view and the print copy must skip it, so Bottom.Max
        // stays 10.
        Density.AddNullXY(10.5, 0);
        // An inactive series. Its point (1,1) must neither widen the axes nor reach the print
        // copy.
        Hidden.Active = false;
        Hidden.AddXY(1, 1);
        Chart.AddSeries(Density);
        Chart.AddSeries(Hidden);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    std::string In(const std::string& name) const { return (Folder / name).string(); }

    std::filesystem::path Folder;
    TChart Chart;
    TLineSeries Density;
    TLineSeries Hidden;
};

TEST_F(ChartExportTest, FileNamesGetTheFormatsExtension)
{
    struct TCase {
        const char* Name;
        int Format;
        const char* Written;
    };
    // An extension of another format is kept and the right one appended ("g.emf" becomes
    // "g.emf.wmf"). A matching extension keeps its case. A dot in a folder name does not count.
    // The unknown formats 4 and -1 give an empty name.
    const TCase cases[] = {
        {"graph", cfJpeg, "graph.jpg"},     {"g.jpeg", cfJpeg, "g.jpeg"},     {"g.JPG", cfJpeg, "g.JPG"},
        {"g.emf", cfWmf, "g.emf.wmf"},      {"g.Bmp", cfBmp, "g.Bmp"},         {"g.wmf", cfEmf, "g.wmf.emf"},
        {"dir.x/g", cfEmf, "dir.x/g.emf"},  {"g", 4, ""},                      {"g", -1, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChartExportFileName(c.Name, c.Format), c.Written) << c.Name << ' ' << c.Format;
}

// A chart that no window shows is drawn with its own title and axes fitted to what it draws.
TEST_F(ChartExportTest, DefaultViewFitsTheDrawnValues)
{
    const TChartView view = DefaultChartView(Chart);
    EXPECT_EQ(view.Title, "Density");
    EXPECT_TRUE(view.Fonts[0].Style.Bold);
    // The null point at 10.5 and the hidden series are left out; y values are multiplied.
    EXPECT_EQ(view.Bottom.Min, 0.0);
    EXPECT_EQ(view.Bottom.Max, 10.0);
    EXPECT_EQ(view.Left.Min, 0.0);
    EXPECT_DOUBLE_EQ(view.Left.Max, 2.0);
    EXPECT_EQ(view.Left.Increment, 0.0);

    // A single point gives each axis a zero-width range, which is widened by 0.5 on either side: x
    // 3 becomes 2.5..3.5 and y -2 becomes -2.5..-1.5.
    TChart single;
    TLineSeries point;
    point.AddXY(3, -2);
    single.AddSeries(point);
    const TChartView around = DefaultChartView(single);
    EXPECT_EQ(around.Bottom.Min, 2.5);
    EXPECT_EQ(around.Bottom.Max, 3.5);
    EXPECT_EQ(around.Left.Min, -2.5);
    EXPECT_EQ(around.Left.Max, -1.5);

    // With no series, the test asks only that both ranges be non-empty, not for particular bounds.
    TChart empty;
    const TChartView plain = DefaultChartView(empty);
    EXPECT_LT(plain.Bottom.Min, plain.Bottom.Max);
    EXPECT_LT(plain.Left.Min, plain.Left.Max);
}

TEST_F(ChartExportTest, JpegAndBitmapDecodeAtTheChartsSize)
{
    // The name has no extension, so ".jpg" is appended, and the reader opens graph.jpg.
    ASSERT_TRUE(ExportChartImage(Chart, DefaultChartView(Chart), {320, 200}, cfJpeg, In("graph")));
    QImageReader jpeg(QString::fromStdString(In("graph.jpg")));
    EXPECT_EQ(jpeg.format(), "jpeg");
    EXPECT_EQ(jpeg.size(), QSize(320, 200));
    ASSERT_TRUE(ExportChartImage(Chart, DefaultChartView(Chart), {320, 200}, cfBmp, In("graph.bmp")));
    const std::string bmp = ReadBytes(In("graph.bmp"));
    // A bitmap's file and info headers together take 54 bytes, so a longer file also holds pixels.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Offset 2 of the bitmap file header holds the size of the whole file.
    EXPECT_EQ(U32(bmp, 2), bmp.size());
    const QImage image(QString::fromStdString(In("graph.bmp")));
    EXPECT_EQ(image.size(), QSize(320, 200));
    // The density is drawn in red somewhere.
    bool red = false;
    // The scan stops at the first pixel that is exactly pure red.
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = image.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
}

// Colour values of the metafile formats: red, green, blue, zero.
constexpr std::uint32_t MetaRed = 0x000000FF;

TEST_F(ChartExportTest, EnhancedMetafileRecords)
{
    ASSERT_TRUE(ExportChartImage(Chart, DefaultChartView(Chart), {300, 180}, cfEmf, In("graph")));
    const std::string emf = ReadBytes(In("graph.emf"));
    // More than the 88 bytes of the basic header record, so at least one record follows it.
    ASSERT_GT(emf.size(), 88u);
    EXPECT_EQ(U32(emf, 0), 1u);            // header record
    EXPECT_EQ(U32(emf, 16), 299u);         // bounds right
    EXPECT_EQ(U32(emf, 20), 179u);         // bounds bottom
    EXPECT_EQ(U32(emf, 40), 0x464D4520u);  // " EMF"
    EXPECT_EQ(U32(emf, 48), emf.size());   // whole length
    std::vector<std::uint32_t> types;
    std::vector<std::size_t> starts;
    // Walks the records by the size field at offset 4. Each size must be at least 8 bytes (type
    // and size), a multiple of 4 and end inside the file; a size of 0 would otherwise never
    // advance the walk.
    for (std::size_t at = 0; at < emf.size();) {
        const std::uint32_t size = U32(emf, at + 4);
        ASSERT_TRUE(size >= 8 && size % 4 == 0 && at + size <= emf.size()) << at;
        // The metafile library's own record check is applied to every record as well.
        EXPECT_TRUE(U_emf_record_safe(emf.data() + at)) << "record at " << at;
        types.push_back(U32(emf, at));
        starts.push_back(at);
        at += size;
    }
    // The record count in the header (offset 52) must equal the number of records walked.
    EXPECT_EQ(U32(emf, 52), types.size());
    ASSERT_GE(types.size(), 4u);
    // header, map mode, fill mode ... end
    EXPECT_EQ(std::vector<std::uint32_t>(types.begin(), types.begin() + 3), (std::vector<std::uint32_t>{1, 17, 19}));
    EXPECT_EQ(types.back(), 14u);
    constexpr std::uint32_t Polyline = 4, PolyPolygon = 8, SelectObject = 37, CreatePen = 38, DeleteObject = 40,
                            CreateBrush = 39;
    // Every pen and brush made is deleted again.
    EXPECT_EQ(std::count(types.begin(), types.end(), CreatePen) + std::count(types.begin(), types.end(), CreateBrush),
              std::count(types.begin(), types.end(), DeleteObject));
    // Texts arrive as filled outlines.
    EXPECT_GT(std::count(types.begin(), types.end(), PolyPolygon), 0);
    // The density: a red pen, then lines through its points inside the picture.
    std::size_t longest = 0;
    // The bound leaves room for the select, a drawing and the closing record after a pen.
    for (std::size_t i = 0; i + 3 < types.size(); ++i) {
        // In a CreatePen record, the colour sits at offset 24, after type, size, handle, style and
        // the x and y of the width.
        if (types[i] != CreatePen || U32(emf, starts[i] + 24) != MetaRed)
            continue;
        // The red pen must be selected right after it is created.
        ASSERT_EQ(types[i + 1], SelectObject);
        // Polylines are counted up to the next DeleteObject, which is taken as the end of that
        // pen's use.
        for (std::size_t j = i + 2; j < types.size() && types[j] != DeleteObject; ++j) {
            if (types[j] != Polyline)
                continue;
            // A Polyline record holds a 16-byte bounds box from offset 8, the point count at 24
            // and 8-byte x,y pairs from 28.
            const std::size_t count = U32(emf, starts[j] + 24);
            longest = std::max(longest, count);
            for (std::size_t k = 0; k < count; ++k) {
                const auto x = static_cast<std::int32_t>(U32(emf, starts[j] + 28 + 8 * k));
                const auto y = static_cast<std::int32_t>(U32(emf, starts[j] + 32 + 8 * k));
                // Points are in the device units of the 300 by 180 picture.
                EXPECT_TRUE(x >= 0 && x < 300 && y >= 0 && y < 180) << x << ',' << y;
            }
        }
    }
    // At least one polyline must carry 15 or more of the density's 21 drawn points.
    EXPECT_GE(longest, 15u);

    // A new export gets the permissions of any new file, not those of a private temporary one.
    std::ofstream(In("plain.txt")) << "x";
    EXPECT_EQ(std::filesystem::status(In("graph.emf")).permissions(),
              std::filesystem::status(In("plain.txt")).permissions());
}

TEST_F(ChartExportTest, WindowsMetafileRecords)
{
    // The upper-case extension ".WMF" matches and is kept as given.
    ASSERT_TRUE(ExportChartImage(Chart, DefaultChartView(Chart), {300, 180}, cfWmf, In("graph.WMF")));
    const std::string wmf = ReadBytes(In("graph.WMF"));
    // 40 bytes are the 22-byte placeable header plus the 18-byte standard header.
    ASSERT_GT(wmf.size(), 40u);
    // Placeable header: key, bounding box in units of the stated resolution, checksum.
    EXPECT_EQ(U32(wmf, 0), 0x9AC6CDD7u);
    // The bounding box holds four 16-bit words from offset 6: left, top, right, bottom. Right is
    // at 10, bottom at 12 and the units per inch at 14.
    EXPECT_EQ(U16(wmf, 10), 300u);
    EXPECT_EQ(U16(wmf, 12), 180u);
    EXPECT_EQ(U16(wmf, 14), 96u);
    // The checksum is the XOR of the ten 16-bit words in bytes 0 to 19.
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 10; ++i)
        sum ^= U16(wmf, 2 * i);
    EXPECT_EQ(U16(wmf, 20), sum);
    // Standard header: on disk, 9 words, version 3, size of the metafile after the placeable
    // header in words.
    EXPECT_EQ(U16(wmf, 22), 1u);
    EXPECT_EQ(U16(wmf, 24), 9u);
    EXPECT_EQ(U16(wmf, 26), 0x0300u);
    // Offset 28 holds the size in 16-bit words. Twice that value must equal the bytes after the
    // 22-byte placeable header.
    EXPECT_EQ(2 * U32(wmf, 28), wmf.size() - 22);
    std::vector<std::uint16_t> functions;
    std::vector<std::size_t> starts;
    // Records start after both headers. Each record's size at offset 0 counts 16-bit words and its
    // function sits at offset 4, so 6 bytes is the least a record can have.
    for (std::size_t at = 22 + 18; at < wmf.size();) {
        const std::size_t size = 2 * static_cast<std::size_t>(U32(wmf, at));
        ASSERT_TRUE(size >= 6 && at + size <= wmf.size()) << at;
        functions.push_back(U16(wmf, at + 4));
        starts.push_back(at);
        at += size;
    }
    ASSERT_GE(functions.size(), 4u);
    // window origin, window extent, fill mode ... end
    EXPECT_EQ(std::vector<std::uint16_t>(functions.begin(), functions.begin() + 3),
              (std::vector<std::uint16_t>{0x020B, 0x020C, 0x0106}));
    EXPECT_EQ(functions.back(), 0x0000);
    constexpr std::uint16_t CreatePen = 0x02FA, CreateBrush = 0x02FC, DeleteObject = 0x01F0, Polyline = 0x0325,
                            PolyPolygon = 0x0538;
    const auto count = [&](std::uint16_t f) { return std::count(functions.begin(), functions.end(), f); };
    // As in the enhanced format, pens and brushes created must balance those deleted.
    EXPECT_EQ(count(CreatePen) + count(CreateBrush), count(DeleteObject));
    EXPECT_GT(count(PolyPolygon), 0);
    EXPECT_GT(count(Polyline), 0);
    // The density: a red pen, then lines through its points inside the picture.
    std::size_t longest = 0;
    for (std::size_t i = 0; i < functions.size(); ++i) {
        // In a WMF CreatePen record, the style is at 6, the width point at 8 and 10, and the
        // colour at 12.
        if (functions[i] != CreatePen || U32(wmf, starts[i] + 12) != MetaRed)
            continue;
        for (std::size_t j = i + 1; j < functions.size() && functions[j] != DeleteObject; ++j) {
            if (functions[j] != Polyline)
                continue;
            // A Polyline record holds the point count at offset 6, then 16-bit x,y pairs from 8.
            const std::size_t points = U16(wmf, starts[j] + 6);
            longest = std::max(longest, points);
            for (std::size_t k = 0; k < points; ++k) {
                const auto x = static_cast<std::int16_t>(U16(wmf, starts[j] + 8 + 4 * k));
                const auto y = static_cast<std::int16_t>(U16(wmf, starts[j] + 10 + 4 * k));
                EXPECT_TRUE(x >= 0 && x < 300 && y >= 0 && y < 180) << x << ',' << y;
            }
        }
    }
    EXPECT_GE(longest, 15u);
}

// What a metafile paints, read back from its records: the points of each line (with the pen in
// force) and of each filled polygon set (with the brush in force), and the colour.
struct TPaintedShape {
    std::uint32_t Color = 0;
    std::vector<QPoint> Points;
};

// Replays the records in order, keeping the selected pen and brush. Each polyline drawn with a
// visible pen, and each polygon set filled with a visible brush, becomes a shape with that colour.
// Objects are looked up by the handle given at their creation, so a handle created again replaces
// the old entry.
std::vector<TPaintedShape> EmfShapes(const std::string& emf)
{
    constexpr std::uint32_t Polyline = 4, PolyPolygon = 8, SelectObject = 37, CreatePen = 38, CreateBrush = 39,
                            NullBrush = 0x80000005, NullPen = 0x80000008;
    struct TObject {
        bool Pen;
        std::uint32_t Color;
    };
    std::map<std::uint32_t, TObject> objects;
    // The pen and brush in force; a null one draws nothing.
    struct TInForce {
        bool Drawn = false;
        std::uint32_t Color = 0;
    };
    TInForce pen, brush;
    std::vector<TPaintedShape> shapes;
    const auto points = [&](std::size_t at, std::size_t count, std::uint32_t color) {
        TPaintedShape shape{color, {}};
        for (std::size_t k = 0; k < count; ++k)
            shape.Points.emplace_back(static_cast<std::int32_t>(U32(emf, at + 8 * k)),
                                      static_cast<std::int32_t>(U32(emf, at + 4 + 8 * k)));
        shapes.push_back(shape);
    };
    // The walk stops at a record that claims fewer than 8 bytes, rather than looping on it.
    for (std::size_t at = 0; at + 8 <= emf.size() && U32(emf, at + 4) >= 8; at += U32(emf, at + 4)) {
        switch (U32(emf, at)) {
        case CreatePen:
            objects[U32(emf, at + 8)] = {true, U32(emf, at + 24)};
            break;
        case CreateBrush:
            // In a CreateBrush record, the handle is at 8, the style at 12 and the colour at 16.
            objects[U32(emf, at + 8)] = {false, U32(emf, at + 16)};
            break;
        case SelectObject:
            // The null stock objects clear the pen or the brush. A handle that was never created
            // leaves the selection as it was.
            if (const std::uint32_t handle = U32(emf, at + 8); handle == NullPen)
                pen = {};
            else if (handle == NullBrush)
                brush = {};
            else if (const auto found = objects.find(handle); found != objects.end())
                (found->second.Pen ? pen : brush) = {true, found->second.Color};
            break;
        case Polyline:
            if (pen.Drawn)
                points(at + 28, U32(emf, at + 24), pen.Color);
            break;
        case PolyPolygon:
            if (brush.Drawn)
                points(at + 32 + 4 * std::size_t{U32(emf, at + 24)}, U32(emf, at + 28), brush.Color);
            break;
        }
    }
    return shapes;
}

// WMF objects have no handles. Select and delete name a place in the table, and each new object
// takes the lowest free place, so the table must be replayed in record order to know which object
// a place means.
std::vector<TPaintedShape> WmfShapes(const std::string& wmf)
{
    constexpr std::uint16_t SelectObject = 0x012D, DeleteObject = 0x01F0, CreatePen = 0x02FA, CreateBrush = 0x02FC,
                            Polyline = 0x0325, PolyPolygon = 0x0538, NullPenStyle = 5, NullBrushStyle = 1;
    struct TObject {
        bool Pen;
        std::optional<std::uint32_t> Color;  // none: draws nothing
    };
    // A new object takes the lowest free place in the table.
    std::vector<std::optional<TObject>> table;
    const auto create = [&](TObject object) {
        const auto free = std::find(table.begin(), table.end(), std::nullopt);
        if (free == table.end())
            table.emplace_back(object);
        else
            *free = object;
    };
    std::optional<std::uint32_t> pen, brush;
    std::vector<TPaintedShape> shapes;
    const auto points = [&](std::size_t at, std::size_t count, std::uint32_t color) {
        TPaintedShape shape{color, {}};
        for (std::size_t k = 0; k < count; ++k)
            shape.Points.emplace_back(static_cast<std::int16_t>(U16(wmf, at + 4 * k)),
                                      static_cast<std::int16_t>(U16(wmf, at + 2 + 4 * k)));
        shapes.push_back(shape);
    };
    // Sizes count 16-bit words. A record under 3 words (6 bytes) ends the walk.
    for (std::size_t at = 22 + 18; at + 6 <= wmf.size() && U32(wmf, at) >= 3; at += 2 * std::size_t{U32(wmf, at)}) {
        switch (U16(wmf, at + 4)) {
        case CreatePen:
            // A pen with the null style has no colour, so selecting it stops lines from being
            // recorded.
            create({true, U16(wmf, at + 6) == NullPenStyle ? std::nullopt : std::optional(U32(wmf, at + 12))});
            break;
        case CreateBrush:
            // In a CreateBrush record, the style is at 6 and the colour at 8.
            create({false, U16(wmf, at + 6) == NullBrushStyle ? std::nullopt : std::optional(U32(wmf, at + 8))});
            break;
        case SelectObject:
            // Selecting an object with no colour clears the pen or the brush. An index out of
            // range, or of a deleted place, is ignored.
            if (const std::size_t index = U16(wmf, at + 6); index < table.size() && table[index])
                (table[index]->Pen ? pen : brush) = table[index]->Color;
            break;
        // Deleting frees the place for the next created object. The selected pen or brush stays as
        // it was.
        case DeleteObject:
            if (const std::size_t index = U16(wmf, at + 6); index < table.size())
                table[index].reset();
            break;
        case Polyline:
            if (pen)
                points(at + 8, U16(wmf, at + 6), *pen);
            break;
        case PolyPolygon:
            if (brush) {
                const std::size_t polygons = U16(wmf, at + 6);
                std::size_t count = 0;
                for (std::size_t k = 0; k < polygons; ++k)
                    count += U16(wmf, at + 8 + 2 * k);
                // The record holds the polygon count at 6, then one 16-bit point count per
                // polygon, then all points.
                points(at + 8 + 2 * polygons, count, *brush);
            }
            break;
        }
    }
    return shapes;
}

// A fitted normal with its eight graphs and a histogram, as a fit's graph page draws them.
class MetafileClipTest : public ChartExportTest {
protected:
    // These values share their layout with the metafiles' colour references, so they can be
    // compared directly with the colours read back.
    static constexpr int DistColor = 0x0000FF;       // red
    static constexpr int HistogramColor = 0x00C000;  // green
    void SetUp() override
    {
        ChartExportTest::SetUp();
        std::vector<double> values;
        // 40 values near 10, swinging by up to 2 through the sine, with a drift that adds up to 2
        // by the last value.
        for (int i = 1; i <= 40; ++i)
            values.push_back(10.0 + 2.0 * std::sin(i * 1.7) + 0.05 * i);
        ASSERT_EQ(Sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr),
                  sdAccepted);
        // Grouping and statistics run before the fit. BuildSeries then makes the fitted graphs,
        // and AttachToChart puts them on Graphs.
        Sample.SortAndGroup();
        Sample.CalcStats();
        Dist.Fit(Sample);
        ASSERT_TRUE(Dist.Fitted());
        Dist.SetColor(DistColor);
        Dist.BuildSeries(Sample);
        Graphs.Settings.TitleText = "Normal fit";
        Dist.AttachToChart(Graphs);
        Histogram.Title = "Histogram";
        Histogram.SeriesColor = HistogramColor;
        Histogram.LinePen.Visible = false;
        // Six bins one unit wide, from 7.5 to 13.5. Each bin is drawn as two points at its edges,
        // with heights cycling 0.05, 0.09, 0.13.
        for (int bin = 0; bin < 6; ++bin) {
            const double height = 0.05 + 0.04 * (bin % 3);
            Histogram.AddXY(7.5 + bin, height);
            Histogram.AddXY(8.5 + bin, height);
        }
        Graphs.AddSeries(Histogram);
    }
    // Shows only the graph of the given type. The histogram is active only with the density graph.
    void Show(int type)
    {
        Dist.HideSeries();
        Dist.ShowSeries(static_cast<TGraphType>(type));
        Histogram.Active = type == gtPDF;
    }

    TData Sample;
    TDist Dist{"Normal"};
    TChart Graphs;
    TLineSeries Histogram;
};

// Metafiles are cut to the plot frame as the screen and the JPEG are: neither a zoomed graph nor
// one whose curve rises above its axis range paints outside the frame or over the title.
TEST_F(MetafileClipTest, GraphsStayInsideTheirFrame)
{
    const QSize size(400, 300);
    // Chart colours and the metafiles' colour references share their layout.
    const std::set<std::uint32_t> graphColors = {DistColor, HistogramColor};
    for (int type = 0; type < GraphTypeCount; ++type) {
        Show(type);
        const TChartView whole = DefaultChartView(Graphs);
        // The curve runs above the top of the axis, as a fit's density does where it spikes.
        TChartView cut = whole;
        // The top of the left axis is lowered to 60% of its range. With Left 0..1, Max becomes
        // 0.6, so the curve's upper part lies above the axis.
        cut.Left.Max = whole.Left.Min + 0.6 * (whole.Left.Max - whole.Left.Min);
        // The middle third of both axes, as zooming in shows it.
        TChartView zoomed = whole;
        for (TChartAxisView* axis : {&zoomed.Left, &zoomed.Bottom}) {
            // An axis of 6..15, for example, becomes 9..12.
            const double third = (axis->Max - axis->Min) / 3.0;
            axis->Min += third;
            axis->Max -= third;
        }
        for (const auto& [view, name] : {std::pair{&cut, "cut"}, std::pair{&zoomed, "zoomed"}}) {
            // The same view is drawn on screen to learn the frame and legend rectangles. Rendering
            // to a pixmap lays out the plot before the rectangles are read.
            QCustomPlot plot;
            DrawChartAt(plot, Graphs, *view, size);
            plot.toPixmap(size.width(), size.height());
            // The frame itself is drawn on the edge of the clip; the legend shows the colours too.
            const QRect frame = plot.axisRect()->rect().adjusted(-1, -1, 1, 1);
            const QRect legend = plot.legend->outerRect();
            for (const bool enhanced : {true, false}) {
                const std::string file = In(std::string(name) + (enhanced ? ".emf" : ".wmf"));
                ASSERT_TRUE(ExportChartImage(Graphs, *view, size, enhanced ? cfEmf : cfWmf, file));
                const std::string bytes = ReadBytes(file);
                const std::string which =
                    "graph type " + std::to_string(type) + ' ' + name + (enhanced ? " EMF" : " WMF");
                std::size_t inFrame = 0;
                std::vector<QPoint> outside;
                // Only shapes in graph colours are checked; axes, text and frame drawn in other
                // colours are ignored. Points inside the legend are allowed, since the legend
                // shows those colours too.
                for (const TPaintedShape& shape : enhanced ? EmfShapes(bytes) : WmfShapes(bytes)) {
                    if (!graphColors.contains(shape.Color))
                        continue;
                    for (const QPoint& p : shape.Points) {
                        inFrame += frame.contains(p);
                        if (!frame.contains(p) && !legend.contains(p))
                            outside.push_back(p);
                    }
                }
                // gtest builds the message only when the expectation fails, that is when outside
                // holds a point, so front() is then valid.
                EXPECT_TRUE(outside.empty()) << which << ": " << outside.size() << " points outside the frame "
                                             << frame.left() << ',' << frame.top() << ' ' << frame.right() << ','
                                             << frame.bottom() << ", first " << outside.front().x() << ','
                                             << outside.front().y();
                // A metafile with nothing drawn in the frame would otherwise pass.
                EXPECT_GT(inFrame, 0u) << which;
            }
        }
    }
}

TEST_F(ChartExportTest, FailedWritesAnswerFalseAndLeaveNothing)
{
    // The parent folders do not exist, so every format must fail.
    const std::string missing = In("no/such/folder/graph");
    for (const int format : {cfJpeg, cfBmp, cfWmf, cfEmf})
        EXPECT_FALSE(ExportChartImage(Chart, DefaultChartView(Chart), {100, 80}, format, missing)) << format;
    EXPECT_FALSE(ExportChartImage(Chart, DefaultChartView(Chart), {0, 80}, cfBmp, In("empty")));
    EXPECT_FALSE(ExportChartImage(Chart, DefaultChartView(Chart), {100, 80}, 4, In("unknown")));
    // No failed export may leave a file behind, complete or partial.
    EXPECT_TRUE(std::filesystem::is_empty(Folder));

    // A failed metafile write leaves the old file as it was.
    std::ofstream(In("old.emf")) << "old";
    // The folder becomes read-only while old.emf itself stays writable. The export must then fail
    // and leave the old bytes.
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool written = ExportChartImage(Chart, DefaultChartView(Chart), {100, 80}, cfEmf, In("old.emf"));
    // Write access is given back so that TearDown can remove the folder.
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_all);
    // A process running as root ignores permission bits, so these checks apply only to other
    // users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadBytes(In("old.emf")), "old");
    }
}

TEST_F(ChartExportTest, MetafilesGoThroughNoNamedTemporaryFile)
{
    // A file named in the temporary folder would stay there if the program were killed while
    // the metafile library writes.
    TScopedTempDir temp;
    // A non-blocking watch records any file created in, or moved into, the temporary folder during
    // both exports. With no events, read returns -1, hence the check for at most 0.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, temp.Path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    EXPECT_TRUE(ExportChartImage(Chart, DefaultChartView(Chart), {300, 180}, cfEmf, In("graph.emf")));
    EXPECT_TRUE(ExportChartImage(Chart, DefaultChartView(Chart), {300, 180}, cfWmf, In("graph.wmf")));
    char events[4096];
    EXPECT_LE(::read(watch, events, sizeof events), 0) << "a file was named in the temporary folder";
    ::close(watch);
    EXPECT_TRUE(temp.IsEmpty());
    // The export itself still succeeded: the first record has type 1, in little-endian order.
    EXPECT_EQ(ReadBytes(In("graph.emf")).substr(0, 4), std::string("\x01\0\0\0", 4));
}

TEST_F(ChartExportTest, PrintsOnePageToPdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(In("print.pdf")));
    ASSERT_TRUE(PrintChart(Chart, DefaultChartView(Chart), "Sample 1", printer));
    const std::string pdf = ReadBytes(In("print.pdf"));
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    int pages = 0;
    // Counts the "/Type /Page" entries but not "/Type /Pages", which is where the first 12
    // characters differ.
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 1);
    // The source chart is left as it was.
    EXPECT_EQ(Chart.Settings.TitleText, "Density");

    // A window's view marks the source's series, hidden ones included; the print follows them.
    TChartView view = DefaultChartView(Chart);
    // The view marks series by pointer into the source chart, the inactive one included.
    view.AreaSeries = &Density;
    view.Dotted = {&Hidden};
    view.NoLegend = {&Density, &Hidden};
    printer.setOutputFileName(QString::fromStdString(In("view.pdf")));
    EXPECT_TRUE(PrintChart(Chart, view, "Sample 1", printer));

    printer.setOutputFileName(QString::fromStdString(In("no/such/folder/print.pdf")));
    // An unwritable output path makes the print answer false. An empty title is accepted.
    EXPECT_FALSE(PrintChart(Chart, DefaultChartView(Chart), "", printer));
}

// A report prints whole, without header or footer, at the size that it shows on a common screen,
// on any paper: text given in pixels as on screen (12 pixels make 9 points), text given in points
// at that size.
TEST_F(ChartExportTest, ReportsPrintTheirTextAtReadingSize)
{
    QTextBrowser look;
    // ChartPrinter hands out one shared printer, so its output name and page size are reset at the
    // end for later tests.
    QPrinter& printer = ChartPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    std::string lines;
    // 150 paragraphs, enough to run onto a second page, as the Page check confirms.
    for (int i = 0; i < 150; ++i)
        lines += "<p>line" + std::to_string(i) + "</p>";
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(paper);
        printer.setPageSize(QPageSize(paper));
        double heights[2] = {};
        for (int unit = 0; unit < 2; ++unit) {
            printer.setOutputFileName(QString::fromStdString(In("report.pdf")));
            // Pass 0 sets 12 pixels and pass 1 sets 10 points.
            PrintReportHtml(std::string("<body style=\"font-size: ") + (unit == 0 ? "12px" : "10pt") + "\">" + lines,
                            look);
            const std::vector<TPrintedWord> words = PrintedWords(In("report.pdf"));
            ASSERT_FALSE(words.empty()) << "pdftotext (poppler-utils) reads the print";
            // No page header or footer.
            EXPECT_EQ(words.size(), 150u);
            EXPECT_EQ(words.back().Text, "line149");
            EXPECT_GT(words.back().Page, 1);
            heights[unit] = MedianWordHeight(words);
        }
        // A word's box is a little higher than its font size.
        EXPECT_GT(heights[1], 10.0);
        EXPECT_LT(heights[1], 13.0);
        // 12 pixels print as 9 points, so against 10 points the ratio of heights is 0.9.
        EXPECT_NEAR(heights[0] / heights[1], 0.9, 0.03);
    }
    printer.setOutputFileName(QString());
    printer.setPageSize(QPageSize(QPageSize::A4));
}

TEST_F(ChartExportTest, PrintCopyKeepsWhatTheScreenDraws)
{
    Chart.Settings.BackColor = 0x00C0C0;
    // With 4960, the copy is 496 wide and 381 high. Its background is white whatever the screen's
    // is.
    const auto copy = CreatePrintChart(Chart, 4960);
    EXPECT_EQ(copy->Width, 496);
    EXPECT_EQ(copy->Height, 381);
    EXPECT_EQ(copy->Chart.Settings.BackColor, 0xFFFFFF);
    EXPECT_EQ(copy->Chart.Settings.TitleText, "Density");
    ASSERT_EQ(copy->Chart.SeriesCount(), 1);  // the hidden series is not printed
    const TLineSeries& printed = copy->Chart.Series(0);
    // The copy applies the multiplier to the values and sets it to 1, so point 10 (y 1) reads 2.
    // The trailing null point stays null.
    EXPECT_EQ(printed.YMultiplier, 1.0);
    ASSERT_EQ(printed.Count(), Density.Count());
    EXPECT_DOUBLE_EQ(printed.YValue(10), 2.0 * Density.YValue(10));
    EXPECT_TRUE(printed.IsNull(printed.Count() - 1));
    EXPECT_EQ(printed.Title, "Normal");
}

TEST_F(ChartExportTest, PrintTitleComesFirst)
{
    struct TCase {
        bool Visible;
        const char* Old;
        const char* Title;
        const char* Text;
    };
    // A new title goes on its own line above a visible old one. A hidden old title is dropped. An
    // empty new title keeps the old text and its visibility.
    const TCase cases[] = {
        {true, "Density", "Run 4", "Run 4\nDensity"},
        {false, "Density", "Run 4", "Run 4"},
        {true, "", "Run 4", "Run 4"},
        {false, "Density", "", "Density"},
    };
    for (const TCase& c : cases) {
        TChartSettings settings;
        settings.TitleVisible = c.Visible;
        settings.TitleText = c.Old;
        SetPrintTitle(settings, c.Title);
        EXPECT_EQ(settings.TitleText, c.Text) << c.Title;
        // The title is shown if it was visible before or a new title is given.
        EXPECT_EQ(settings.TitleVisible, c.Visible || *c.Title != '\0') << c.Title;
    }
}

TEST_F(ChartExportTest, PointMarkers)
{
    // Counts the black pixels of a marker of radius 3 at (10,10) on white. The painter has no pen,
    // so only the fill is counted.
    const auto painted = [](int markerShape) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        DrawPointMarker(painter, markerShape, 10, 10, 3);
        painter.end();
        int black = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                black += image.pixelColor(x, y) == QColor(Qt::black);
        return black;
    };
    // A square from 7 to 13 on each side is 7 by 7 pixels.
    EXPECT_EQ(painted(psRectangle), 49);  // x - r .. x + r inclusive
    // Marker shape 2 paints nothing.
    EXPECT_EQ(painted(2), 0);
    EXPECT_GT(painted(psCircle), 0);
    EXPECT_GT(painted(psDiamond), 0);
}

}  // namespace

// With the legend, the title and the axes hidden, a fit of many distributions keeps its plot as
// large as the picture: nothing reserves the room of the hidden legend's lines.
TEST(ChartLayout, PlotKeepsThePictureWithEverythingHidden)
{
    // 65 legend entries take most of the height when the legend is shown.
    constexpr int SeriesCount = 65;
    TChart chart;
    std::vector<TLineSeries> series(SeriesCount);
    for (int i = 0; i < SeriesCount; ++i) {
        series[i].Title = "Distribution " + std::to_string(i + 1);
        // The colours cycle through 15 greys from black.
        series[i].SeriesColor = 0x101010 * (i % 15);
        for (int x = 0; x <= 10; ++x)
            series[i].AddXY(x, (x + i) % 7);
        chart.AddSeries(series[i]);
    }
    chart.Settings.TitleText = "Density";
    const QSize size(500, 400);
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden);
        chart.Settings.LegendVisible = !hidden;
        chart.Settings.TitleVisible = !hidden;
        TChartView view = DefaultChartView(chart);
        view.Left.Visible = view.Bottom.Visible = !hidden;
        QCustomPlot plot;
        DrawChartAt(plot, chart, view, size);
        plot.toPixmap(size.width(), size.height());
        // Hidden, the plot must exceed 360 of the 400 pixels. Shown, it must stay under 266.
        if (hidden)
            EXPECT_GT(plot.axisRect()->outerRect().height(), size.height() * 9 / 10);
        else
            EXPECT_LT(plot.axisRect()->outerRect().height(), size.height() * 2 / 3);
    }
    // Shown again on the same plot, the legend takes its lines back.
    QCustomPlot plot;
    // The same plot is drawn three times: first with the legend, then without it, then with it
    // again. The legend must give its room up and then take it back.
    DrawChartAt(plot, chart, DefaultChartView(chart), size);
    chart.Settings.LegendVisible = false;
    DrawChart(plot, chart, DefaultChartView(chart));
    plot.toPixmap(size.width(), size.height());
    const int withoutLegend = plot.axisRect()->outerRect().height();
    chart.Settings.LegendVisible = true;
    DrawChart(plot, chart, DefaultChartView(chart));
    plot.toPixmap(size.width(), size.height());
    // Without the legend the plot is over 320 high. With the legend back, it loses more than 100
    // pixels of that.
    EXPECT_GT(withoutLegend, size.height() * 8 / 10);
    EXPECT_LT(plot.axisRect()->outerRect().height(), withoutLegend - 100);
}
