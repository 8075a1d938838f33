// The descriptive-statistics report against the sample's reference statistics, and the report's
// saved form.
#include <QImage>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

#include "distributions/Data.h"
#include "services/LangDef.h"
#include "services/ReportHtml.h"
#include "services/Tags.h"
#include "tests/common/Fixture.h"
#include "viewer/DescReport.h"
#include "viewer/Frrestext.h"

namespace {

std::vector<std::vector<double>> LoadSample()
{
    // Empty lines and lines starting with '#' are skipped; each other line becomes a row of
    // numbers, read until the first token that fails to parse.
    std::ifstream in(std::string(QV_FIXTURE_DIR) + "/desc_sample.txt");
    std::vector<std::vector<double>> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream numbers(line);
        // The row is added before reading, so each kept line yields a row even if it holds no
        // numbers.
        lines.emplace_back();
        for (double v; numbers >> v;)
            lines.back().push_back(v);
    }
    return lines;
}

std::string Int32(int value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// The tag block of a result-text item named Stat1 holding the report.
std::string ResTextBlock(const std::string& report)
{
    // Count 2, then entry 1 with length 6 for "Stat1" and its zero byte, then entry 201 whose
    // length counts the report plus its closing zero.
    return Int32(2) + Int32(1) + Int32(6) + std::string("Stat1", 6) + Int32(201) +
           Int32(static_cast<int>(report.size()) + 1) + report + std::string(1, '\0');
}

// Whether any pixel of the widget is pure red.
bool ShowsRed(QWidget& widget)
{
    // RGB32 pixels read back with full alpha, as qRgb builds them; only exact 255,0,0 counts, so
    // blended edges do not.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0))
                return true;
    return false;
}

// The value cells in document order.
std::vector<std::string> ValueCells(const std::string& html)
{
    // Only cells of class "value" without nested tags match; group 1 is the cell text, and the
    // static regex is built once.
    static const std::regex cell("<td +class=\"value\">([^<]*)</td>");
    std::vector<std::string> values;
    for (std::sregex_iterator it(html.begin(), html.end(), cell), end; it != end; ++it)
        values.push_back((*it)[1]);
    return values;
}

}  // namespace

TEST(DescReport, MatchesReferenceStatistics)
{
    const auto lines = LoadSample();
    // The rows are the sample values, the reference statistics and the reference percentiles.
    ASSERT_EQ(lines.size(), 3u);
    TData data;
    ASSERT_EQ(data.SetData(1, 1, static_cast<int>(lines[0].size()), lines[0].data(), nullptr), 0);
    data.SortAndGroup();
    const std::string html = BuildDescReport(data, LoadDescLabels(), "<style></style>", 10);
    // rfind at position 0 tests a prefix: the style text must be followed directly by the body
    // tag.
    EXPECT_EQ(html.rfind("<style></style><body >", 0), 0u) << html.substr(0, 60);
    const auto cells = ValueCells(html);
    // Cell 0 is the count, compared as text; cells 1 to 8 are statistics and 9 to 17 percentiles,
    // while lines[1][0] goes unused.
    ASSERT_EQ(cells.size(), 18u);
    EXPECT_EQ(cells[0], "40");
    for (std::size_t i = 1; i < 9; ++i)
        EXPECT_LT(RelativeError(std::stod(cells[i]), lines[1][i]), 1e-9) << "statistic row " << i;
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_LT(RelativeError(std::stod(cells[9 + i]), lines[2][i]), 1e-9) << "percentile row " << i;
    // English labels, the kurtosis with its prefix, the median inside the 50% label.
    EXPECT_NE(html.find("Excess&nbsp;Kurtosis"), std::string::npos);
    EXPECT_NE(html.find("50%&nbsp;(Median)"), std::string::npos);
    EXPECT_NE(html.find("<b>Descriptive Statistics</b>"), std::string::npos);
}

TEST(DescReport, ZeroMeanAndOtherLanguage)
{
    const double values[] = {-2, -1, 0, 1, 2};
    TData data;
    ASSERT_EQ(data.SetData(1, 1, 5, values, nullptr), 0);
    data.SortAndGroup();
    const auto cells = ValueCells(BuildDescReport(data, LoadDescLabels(), "", 5));
    // For the values -2 to 2, cell 2 shows 0 and cell 5 shows N/A, the zero-mean case the test
    // names.
    EXPECT_EQ(cells[5], "N/A");
    EXPECT_EQ(cells[2], "0");

    const int english = LangDef.GetLanguageIndex();
    // German is set only long enough to load its labels, then the former language returns so later
    // tests still see English.
    LangDef.SetLanguage(LangDef.IndexOfCode("de"));
    const TDescLabels german = LoadDescLabels();
    LangDef.SetLanguage(english);
    EXPECT_EQ(german.Kurtosis.find("Excess"), std::string::npos);
    EXPECT_FALSE(german.Kurtosis.empty());
}

TEST(DescReport, SavedReportIsCleanedAndWrittenBack)
{
    TFrameResText item;
    // Item and frame point at each other before ReadTags, which fills item.Name through that link.
    auto* frame = new TfrmResText(nullptr);
    item.Frame = frame;
    frame->Item = &item;
    // Tag block by hand: count 2, the name, then the report with a kept block and a comment.
    const std::string report = "A<!--noexp>B</noexp-->C<!-- gone -->D<!--cut";
    const std::string block = Int32(2) + Int32(1) + Int32(6) + std::string("Stat1", 6) + Int32(201) +
                              Int32(static_cast<int>(report.size()) + 1) + report + std::string(1, '\0');
    int position = 0;
    frame->ReadTags(block, position);
    // ReadTags consumes both entries, up to the block's end.
    EXPECT_EQ(position, static_cast<int>(block.size()));
    EXPECT_EQ(item.Name, "Stat1");
    EXPECT_EQ(frame->Html, "ABCD");

    TTags written;
    frame->WriteTags(written);
    EXPECT_EQ(written.GetCount(), 1);
    // Only the report entry is written back: id 201, length 5 for "ABCD" and its zero byte, then
    // those bytes.
    EXPECT_EQ(written.GetData(), Int32(201) + Int32(5) + std::string("ABCD", 5));
}

TEST(DescReport, SavedReportLoadsNothingFromOutsideTheText)
{
    QTemporaryDir dir;
    QImage red(40, 40, QImage::Format_RGB32);
    // The image and the style sheet both paint pure red; the temporary folder is removed when the
    // test ends.
    red.fill(qRgb(255, 0, 0));
    const std::string image = dir.filePath("red.png").toStdString();
    ASSERT_TRUE(red.save(QString::fromStdString(image)));
    const std::string css = dir.filePath("red.css").toStdString();
    // The unnamed ofstream closes at the end of the statement, so the file is complete before any
    // browser reads it.
    std::ofstream(css) << "p { background-color: #ff0000 }";

    struct TCase {
        const char* Name;
        std::string Html;
    };
    const TCase cases[] = {
        {"img", "<p>x</p><img src=\"" + image + "\" width=40 height=40>"},
        {"img file url", "<img src=\"file://" + image + "\" width=40 height=40>"},
        {"body background", "<body background=\"" + image + "\"><p>x</p></body>"},
        {"style background", "<div style=\"background-image: url(" + image + ")\">xxxxxxxxxxxx</div>"},
        {"style sheet link", "<head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + css + "\"></head><p>xxxxxxxx</p>"},
    };
    // The report shown as a saved one would show it.
    const auto savedShowsRed = [](const std::string& html) {
        TFrameResText item;
        auto* frame = new TfrmResText(nullptr);
        item.Frame = frame;
        frame->Item = &item;
        int position = 0;
        const std::string block = ResTextBlock(html);
        frame->ReadTags(block, position);
        // ShowReport puts the read text on screen, and the resize gives room for the 40-pixel
        // image before the grab.
        frame->ShowReport();
        frame->resize(300, 200);
        return ShowsRed(*frame);
    };
    // A plain browser loads the files, so that each case would paint red if they were loaded.
    const auto loadingBrowserShowsRed = [](const std::string& html) {
        QTextBrowser browser;
        browser.setHtml(QString::fromStdString(html));
        browser.resize(300, 200);
        return ShowsRed(browser);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case is first shown painting red in a plain browser, so a false answer from the
        // saved report means the file went unloaded.
        EXPECT_TRUE(loadingBrowserShowsRed(c.Html));
        EXPECT_FALSE(savedShowsRed(c.Html));
    }
    // The saved report paints what its own text holds.
    EXPECT_TRUE(savedShowsRed("<p style=\"background-color: #ff0000\">xxxxxxxx</p>"));
}

TEST(DescReport, DeeplyNestedSavedReportIsRefused)
{
    // Builds depth openings, an x, then depth closings; an empty close leaves every tag open.
    const auto nested = [](std::string_view open, std::string_view close, int depth) {
        std::string html;
        for (int i = 0; i < depth; ++i)
            html += open;
        html += "x";
        for (int i = 0; i < depth; ++i)
            html += close;
        return html;
    };
    struct TCase {
        const char* Name;
        std::string Html;
        bool Read;
    };
    // Read false means ReadTags must throw. Tables nested seven deep are refused, while 500
    // sibling tables, 40000 closed divs and long runs of p, tr and li are read; in those runs each
    // left-out end tag is closed by the next tag of its kind.
    const TCase cases[] = {
        {"divs", nested("<div>", "</div>", 40000), false},
        {"divs never closed", nested("<div>", "", 40000), false},
        {"tables", nested("<table><tr><td>", "</td></tr></table>", 20000), false},
        {"tables of left-out end tags", nested("<table><tr><td>", "", 20000), false},
        {"a few tables nested", nested("<table><tr><td>", "", 7), false},
        {"tables side by side in a table", "<table><tr><td>" + nested("<table><tr><td>a</td></tr></table>", "", 500) + "</td></tr></table>", true},
        {"paragraphs of left-out end tags", nested("<p>a", "", 20000), true},
        {"table rows of left-out end tags", "<table>" + nested("<tr><td>a<td>b", "", 20000) + "</table>", true},
        {"list items of left-out end tags", "<ul>" + nested("<li>a", "", 20000) + "</ul>", true},
        {"closed divs in a row", nested("<div>a</div>", "", 40000), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameResText item;
        // Each case gets a new frame linked to its item, so it starts from an empty frame.
        auto* frame = new TfrmResText(nullptr);
        item.Frame = frame;
        frame->Item = &item;
        int position = 0;
        const std::string block = ResTextBlock(c.Html);
        if (c.Read)
            EXPECT_NO_THROW(frame->ReadTags(block, position));
        else
            EXPECT_ANY_THROW(frame->ReadTags(block, position));
    }
}
