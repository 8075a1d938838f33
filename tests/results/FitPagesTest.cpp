/*
 * Tests the HTML pages built from a fit: the summary and goodness pages against stored fixtures,
 * the export form of the goodness page, the sort links, and the line breaks of parameter cells.
 * The fixture class builds a state with a fitted normal, whose title needs escaping, and an
 * unfitted exponential, and ranks them by the KS statistic with only the first test enabled. It
 * also fixes the output precision at 3 digits for each test's duration.
 */
#include <gtest/gtest.h>

#include "distributions/DistBase.h"
#include "results/FitPages.h"
#include "services/NumberTexts.h"
#include "services/ReportHtml.h"
#include "tests/results/ResultsTestSupport.h"

namespace {

// The pages of a fit whose first distribution has a title that HTML must escape and whose
// second did not fit; numbers at 3 digits.
class FitPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The precision is global, so its value is saved here and restored in TearDown for the
        // tests that follow.
        savedPrecision = OutputPrecision.load();
        OutputPrecision = 3;
        state.SetData(MakeSample());
        auto* named = new TDist(std::string_view("Normal"));
        double params[] = {2.0, 5.0};
        ASSERT_TRUE(named->SetParams(params));
        named->Fitted() = true;
        named->SetTitle("Fit <1> & co");
        named->Stat[gofKS] = 0.3;
        named->StatValid[gofKS] = true;
        auto* failed = new TDist(std::string_view("Exponential"));
        failed->Fitted() = false;
        // As a new fit makes it with the lower bound unknown: location fixed at 0.
        failed->Distribution().LowerState = bsFixed;
        state.Dists.Add(failed);
        state.Dists.Add(named);
        state.RebuildSortedLists();
        // Only the first test is enabled and counted; with a count of 0 the goodness page is not
        // built.
        state.Tests.Enabled = {true, false, false};
        state.Tests.Count = 1;
        state.RankDistributions();
        state.SetOrderBy(gofKS);
    }
    void TearDown() override { OutputPrecision = savedPrecision; }

    static std::string Expected(const std::string& fixture)
    {
        // Each expected page is the shared style followed by the fixture body, with HTML comments
        // stripped and the result normalised like the built page.
        std::string text = ReadFixtureText("style.html") + ReadFixtureText(fixture);
        StripHtmlComments(text);
        return NormaliseHtml(text);
    }

    TFitState state;
    int savedPrecision = 0;
};

}  // namespace

TEST_F(FitPages, SummaryListsParametersAndNoFitReasons)
{
    std::string page;
    BuildSummaryHtml(state, page, false);
    EXPECT_EQ(NormaliseHtml(page), Expected("summary.html"));
}

TEST_F(FitPages, GoodnessPageWithOpenDetails)
{
    // Opens the details of the distribution whose id is 1 on the non-export page.
    state.GoodnessPage.DetailsId = 1;
    std::string page;
    BuildGoodnessHtml(state, page, false);
    EXPECT_EQ(NormaliseHtml(page), Expected("goodness_details.html"));
}

TEST_F(FitPages, ExportShowsEveryDetailWithAnchorsAndNoCommandLinks)
{
    std::string page;
    BuildGoodnessHtml(state, page, true);
    // Export gives a top anchor and a details anchor with in-page links between them, and leaves
    // out the detailsId and orderBy command links.
    EXPECT_NE(page.find("<a name=\"top\"></a>"), std::string::npos);
    EXPECT_NE(page.find("<a name=\"details1\"></a>"), std::string::npos);
    EXPECT_NE(page.find("href=\"#details1\""), std::string::npos);
    EXPECT_NE(page.find("href=\"#top\""), std::string::npos);
    EXPECT_EQ(page.find("detailsId"), std::string::npos);
    EXPECT_EQ(page.find("orderBy"), std::string::npos);
}

TEST_F(FitPages, SortLinksNeedTwoFittedDistributionsAndNoTestLeavesThePageAlone)
{
    std::string page;
    BuildGoodnessHtml(state, page, false);
    // With only one fitted distribution, the page has no sort links.
    EXPECT_EQ(page.find("orderBy"), std::string::npos);
    state.Dists[1]->Fitted() = true;
    state.RefreshDistList(nullptr);
    BuildGoodnessHtml(state, page, false);
    EXPECT_NE(page.find("href=\"orderBy=KS|Ranks the table.\""), std::string::npos);
    EXPECT_NE(page.find("href=\"orderBy=Name|Ranks the table.\""), std::string::npos);

    // With no test counted the builder writes nothing, so the string keeps its earlier content and
    // is not cleared.
    state.Tests.Count = 0;
    std::string untouched = "kept";
    BuildGoodnessHtml(state, untouched, false);
    EXPECT_EQ(untouched, "kept");
}

TEST_F(FitPages, ParameterLinesBreakAfterTheSecondOfFourAndTheThirdOfSix)
{
    struct Case {
        const char* family;
        int breaks;
    };
    // Johnson SU shows 4 parameters, the phased bi-Weibull family 6, the gamma family 3.
    for (const Case c : {Case{"Johnson SU", 1}, Case{"Phased Bi-Weibull", 1}, Case{"Gamma", 0}}) {
        TFitState one;
        auto* dist = new TDist(std::string_view(c.family));
        dist->Fitted() = true;
        one.Dists.Add(dist);
        one.RebuildSortedLists();
        one.RankDistributions();
        std::string page;
        BuildSummaryHtml(one, page, false);
        // Finds the first value cell, which holds the parameters, and counts the <br> tags up to
        // its closing </td>.
        const std::size_t cell = page.find("class=\"value\">");
        ASSERT_NE(cell, std::string::npos);
        const std::string params = page.substr(cell, page.find("</td>", cell) - cell);
        std::size_t breaks = 0;
        for (std::size_t at = params.find("<br>"); at != std::string::npos; at = params.find("<br>", at + 1))
            ++breaks;
        EXPECT_EQ(breaks, static_cast<std::size_t>(c.breaks)) << c.family << ": " << params;
        // Each shown parameter writes one '=' before the break, so 4 parameters break after the
        // second and 6 after the third.
        const int shown = dist->GetShownParamCount();
        const std::size_t breakAt = params.find("<br>");
        if (breakAt != std::string::npos) {
            const std::string before = params.substr(0, breakAt);
            std::size_t equals = 0;
            for (const char ch : before)
                equals += ch == '=';
            // "class=" of the cell counts once.
            EXPECT_EQ(equals - 1, static_cast<std::size_t>(shown == 4 ? 2 : 3)) << c.family;
        }
    }
}
