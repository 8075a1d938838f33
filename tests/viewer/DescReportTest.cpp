// The descriptive-statistics report against the sample's reference statistics, and the report's
// saved form.
#include <QMdiArea>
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
    std::ifstream in(std::string(QV_FIXTURE_DIR) + "/desc_sample.txt");
    std::vector<std::vector<double>> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream numbers(line);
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

// The value cells in document order.
std::vector<std::string> ValueCells(const std::string& html)
{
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
    ASSERT_EQ(lines.size(), 3u);
    TData data;
    ASSERT_EQ(data.SetData(1, 1, static_cast<int>(lines[0].size()), lines[0].data(), nullptr), 0);
    data.SortAndGroup();
    const std::string html = BuildDescReport(data, LoadDescLabels(), "<style></style>", 10);
    EXPECT_EQ(html.rfind("<style></style><body >", 0), 0u) << html.substr(0, 60);
    const auto cells = ValueCells(html);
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
    EXPECT_EQ(cells[5], "N/A");
    EXPECT_EQ(cells[2], "0");

    const int english = LangDef.GetLanguageIndex();
    LangDef.SetLanguage(LangDef.IndexOfCode("de"));
    const TDescLabels german = LoadDescLabels();
    LangDef.SetLanguage(english);
    EXPECT_EQ(german.Kurtosis.find("Excess"), std::string::npos);
    EXPECT_FALSE(german.Kurtosis.empty());
}

TEST(DescReport, SavedReportIsCleanedAndWrittenBack)
{
    TFrameResText item;
    auto* frame = new TfrmResText(nullptr);
    item.Frame = frame;
    frame->Item = &item;
    // Tag block by hand: count 2, the name, then the report with a kept block and a comment.
    const std::string report = "A<!--noexp>B</noexp-->C<!-- gone -->D<!--cut";
    const std::string block = Int32(2) + Int32(1) + Int32(6) + std::string("Stat1", 6) + Int32(201) +
                              Int32(static_cast<int>(report.size()) + 1) + report + std::string(1, '\0');
    int position = 0;
    frame->ReadTags(block, position);
    EXPECT_EQ(position, static_cast<int>(block.size()));
    EXPECT_EQ(item.Name, "Stat1");
    EXPECT_EQ(frame->Html, "ABCD");

    TTags written;
    frame->WriteTags(written);
    EXPECT_EQ(written.GetCount(), 1);
    EXPECT_EQ(written.GetData(), Int32(201) + Int32(5) + std::string("ABCD", 5));
}
