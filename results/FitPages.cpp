// The result pages of a fit: the summary, the goodness-of-fit table with its details, and the
// links of the goodness page.
#include "results/FitPages.h"

#include <cstdlib>
#include <limits>

#include "fitting/GoodnessOfFit.h"
#include "numerics/Kolmogorov.h"
#include "numerics/NumError.h"
#include "numerics/families/GammaFamily.h"
#include "services/LangDef.h"
#include "services/NumberTexts.h"
#include "services/ReportHtml.h"

// Filled by LoadFitPageTexts; the page builders read it at build time.
TFitPageTexts FitPageTexts;

// Put ahead of every page body; the tables below use its head, data, value and small-text classes.
const std::string ReportStyleSheet =
    "<style TYPE=\"text/css\">body {font-size: 12px; font-family: Verdana, Arial, Sans-Serif; line-height: 1.25;}"
    "td {font-size: 12px; font-family: Verdana, Arial, Sans-Serif;    border-left: 1px solid #B0B0B0; border-top: "
    "1px solid #B0B0B0;    border-right: 0px; border-bottom: 0px; padding-left: 8px; padding-right: 8px;}td.head "
    "{color: #111111; padding-top: 3px; padding-bottom: 3px; font-size: 12px; border: 1px solid #C0C0C0;}td.invis "
    "{border: 0px; padding: 0px;}table {border: 0px;}table.data {border-right: 1px solid #C0C0C0; border-bottom: "
    "1px solid #C0C0C0;}.value {color: #000080;}.small-text {font-size: 11px;}a {text-decoration: none; color: "
    "#0000CC;}a:hover {text-decoration: underline; color: #0000FF;}</style>";

namespace {

// The significance levels of the critical-value rows, in column order.
constexpr double SignificanceLevels[] = {0.2, 0.1, 0.05, 0.02, 0.01};
// Colours as the numbers HtmlColorAttr takes.
constexpr int ColorRed = 255;
constexpr int ColorGreen = 32768;
constexpr int ColorGrey = 8421504;

std::string Text(std::string_view section, std::string_view key, std::string_view english)
{
    return LangDef.GetText(section, key, english);
}

std::string HeadingAttributes()
{
    return HtmlBgColorAttr("#F2F2F2") + HtmlWidthAttr(100, true) + HtmlCellPaddingAttr(2) + HtmlCellSpacingAttr(0);
}

std::string DataTableAttributes()
{
    return HtmlBorderAttr(1) + HtmlCellPaddingAttr(4) + HtmlCellSpacingAttr(0) + HtmlClassAttr("data") +
           " bordercolor=white";
}

// Uses the shared output precision as it is at the time of the call.
std::string Number(double value)
{
    return FormatNumber(value, OutputPrecision.load());
}

std::string Value(int value)
{
    return std::to_string(value);
}

// Display names and titles come from users and files.
std::string SafeName(const TDist& dist)
{
    // Escaped before the no-break wrapper, so markup in a name shows as text.
    return HtmlNoBreak(HtmlEscape(dist.GetDisplayName(false)), 0, 0);
}

}  // namespace

void LoadFitPageTexts()
{
    TFitPageTexts& t = FitPageTexts;
    t.Histogram = Text("Stats", "HISTOGRAM", "Histogram");
    t.Sample = Text("Stats", "SAMPLE", "Sample");
    t.Statistic = Text("Stats", "STAT", "Statistic");
    t.Distribution = Text("Common", "DIST", "Distribution");
    t.Rank = Text("Common", "RANK", "Rank");
    t.Parameters = Text("Common", "PARAMS", "Parameters");
    t.SummaryHeading = Text("Common", "FITTING_RES", "Fitting Results");
    t.Fixed = Text("Common", "FIXED", "Fixed");
    t.SampleSize = Text("Stats", "SAMPLE_SIZE", "Sample Size");
    t.CriticalValue = Text("Stats", "CRIT_VALUE", "Critical Value");
    t.PValue = Text("Stats", "P_VALUE", "P-Value");
    t.DegreesOfFreedom = Text("Stats", "DOF", "Deg. of freedom");
    t.Accept = Text("Common", "ACCEPT", "Accept");
    t.Reject = Text("Common", "REJECT", "Reject");
    t.Yes = Text("Common", "YES", "Yes");
    t.No = Text("Common", "NO", "No");
    t.Top = Text("frmFit", "TOP", "top");
    t.Hide = Text("frmFit", "HIDE", "hide");
    t.HideHint = Text("frmFit", "HIDE_DETAILS_H2", "Hides the details.");
    t.ShowHint = Text("frmFit", "SHOW_DETAILS_H2", "Shows the details.");
    t.SortHint = Text("frmFit", "RANK_TABLE_H2", "Ranks the table.");
    t.Gof = Text("Stats", "GOF", "Goodness of Fit");
    t.GofSummary = Text("Stats", "GOF_SUMMARY", "Goodness of Fit - Summary");
    t.GofDetails = Text("Stats", "GOF_DETAILS", "Goodness of Fit - Details");
    t.EmptyList = Text("frmFit", "EMPTY_LIST", "Use the \"Tools\" menu on the \"Graphs\" tab to add more distributions.");
    t.Kolmogorov = Text("Stats", "GOF_KOLMOGOROV", "Kolmogorov");
    t.Smirnov = Text("Stats", "GOF_SMIRNOV", "Smirnov");
    t.Anderson = Text("Stats", "GOF_ANDERSON", "Anderson");
    t.Darling = Text("Stats", "GOF_DARLING", "Darling");
    t.ChiSquared = Text("Stats", "GOF_CS", "Chi-Squared");
    // Under Shift-JIS, headings stay plain (see Bold).
    t.PlainHeadings = LangDef.IsShiftJis();
}

namespace {

std::string Bold(std::string_view text)
{
    return FitPageTexts.PlainHeadings ? std::string(text) : HtmlBold(text);
}

// Two-word names are split over two lines for the column head; any test other than KS and AD is
// treated as chi-squared.
std::string TestHeading(int test)
{
    const TFitPageTexts& t = FitPageTexts;
    switch (test) {
    case gofKS:
        return t.Kolmogorov + "<br>" + t.Smirnov;
    case gofAD:
        return t.Anderson + "<br>" + t.Darling;
    default:
        return t.ChiSquared;
    }
}

// Appends one table to out. The table has a title row, then, for each enabled test with a valid
// statistic, a block of values and a row each for the levels, the critical values and the reject
// flags. For export it also gets an anchor named detailsN and a link back to the top.
void BuildDetailsHtml(const TFitState& fit, std::string& out, bool forExport, const TDist& dist)
{
    const TFitPageTexts& t = FitPageTexts;
    // The distribution's number by name, used in its anchor and its title.
    const int n = dist.RankByName;
    if (forExport)
        out += HtmlAnchor("details" + Value(n));
    THtmlTable table(DataTableAttributes());
    table.BeginRow("");
    table.AddCell(HtmlNoBreak(Bold(HtmlEscape(dist.GetDisplayName(false))), 0, 2) + "[#" + Value(n) + "]",
                  HtmlColspanAttr(6));
    table.EndRow();
    const std::string valueCenter = std::string(HtmlAlignCenter) + HtmlClassAttr("value");
    // substr(1) drops the first character of the attribute text before THtmlFont takes it.
    const THtmlFont red(HtmlColorAttr(ColorRed).substr(1));
    const THtmlFont green(HtmlColorAttr(ColorGreen).substr(1));
    for (int k = 0; k < GofTestCount; ++k) {
        if (!fit.Tests.Enabled[k] || !dist.StatValid[k])
            continue;
        const double stat = dist.Stat[k];
        double sampleN = 0.0;
        // Chi-squared uses its degrees of freedom as N; the other tests use the number of values
        // (continuous) or the total weight (discrete), truncated to int, so a weight of 12.7 gives
        // 12.
        if (k == gofCS)
            sampleN = dist.CsDof;
        else
            sampleN = fit.Data->DataType == dtContinuous ? static_cast<double>(fit.Data->Values.size())
                                                         : fit.Data->TotalWeight;
        const int N = static_cast<int>(sampleN);
        bool hasP = true;
        double p = 0.0;
        // Only KS and chi-squared get a p-value row; a numeric error shows NaN instead of ending
        // the page.
        try {
            if (k == gofKS)
                p = KolmogorovPValue(N, stat);
            else if (k == gofCS)
                p = 1.0 - CdfChiSqr(stat, N, 0.0);
            else
                hasP = false;
        } catch (TNumError) {
            p = std::numeric_limits<double>::quiet_NaN();
        }
        std::array<double, 5> critical{};
        for (int a = 0; a < 5; ++a) {
            const double alpha = SignificanceLevels[a];
            try {
                if (k == gofKS)
                    critical[a] = KSCriticalValue(N, alpha);
                else if (k == gofAD)
                    critical[a] = ADCriticalValue(N, alpha);
                else
                    critical[a] = InvChiSqr(1.0 - alpha, N);
            } catch (TNumError) {
                critical[a] = std::numeric_limits<double>::quiet_NaN();
            }
        }
        const std::string fullName = k == gofKS   ? t.Kolmogorov + "-" + t.Smirnov
                                     : k == gofAD ? t.Anderson + "-" + t.Darling
                                                  : t.ChiSquared;
        table.BeginRow("");
        table.AddCell(fullName, HtmlColspanAttr(6) + HtmlBgColorAttr("#F6F6F6"));
        table.EndRow();

        std::string labels = HtmlNoBreak(k == gofCS ? t.DegreesOfFreedom : t.SampleSize, 0, 0) + "<br>" +
                             HtmlNoBreak(t.Statistic, 0, 0) + "<br>";
        std::string values = Value(N) + "<br>" + Number(stat) + "<br>";
        if (hasP) {
            labels += HtmlNoBreak(t.PValue, 0, 0) + "<br>";
            values += Number(p) + "<br>";
        }
        labels += HtmlNoBreak(t.Rank, 0, 0);
        values += Value(dist.Rank[k]);
        table.BeginRow("");
        table.AddCell(labels, "");
        table.AddCell(values, HtmlColspanAttr(5) + HtmlClassAttr("value"));
        table.EndRow();

        table.BeginRow("");
        table.AddCell("&alpha;", "");
        for (const double alpha : SignificanceLevels)
            table.AddCell(Number(alpha), HtmlWidthAttr(40, false) + valueCenter);
        table.EndRow();
        table.BeginRow("");
        table.AddCell(HtmlNoBreak(t.CriticalValue, 0, 0), "");
        for (const double c : critical)
            table.AddCell(Number(c), valueCenter);
        table.EndRow();
        table.BeginRow("");
        table.AddCell(HtmlNoBreak(t.Reject + "?", 0, 0), "");
        for (const double c : critical) {
            // Reject when the statistic exceeds the critical value, so 0.12 against 0.10 shows
            // Yes. Because the test is negated, a NaN critical value also shows Yes.
            const bool reject = !(c >= stat);
            table.AddCell(reject ? red.Wrap(t.Yes) : green.Wrap(t.No), HtmlAlignCenter);
        }
        table.EndRow();
    }
    out += table.GetHtml();
    if (forExport)
        out += "[" + HtmlLink(t.Top, "#top") + "]<br><br><br>";
}

}  // namespace

void BuildSummaryHtml(const TFitState& fit, std::string& out, bool forExport)
{
    const TFitPageTexts& t = FitPageTexts;
    THtmlTable heading(HeadingAttributes());
    heading.BeginRow("");
    heading.AddCell(Bold(t.SummaryHeading), HtmlClassAttr("head"));
    heading.EndRow();
    std::string content = heading.GetHtml() + "<br>";
    // With no distributions, the page shows the hint for adding some instead of a table.
    if (fit.Dists.Empty()) {
        content += t.EmptyList;
    } else {
        THtmlTable table(DataTableAttributes());
        table.BeginRow("");
        table.AddCell("#", HtmlAlignCenter);
        table.AddCell(Bold(t.Distribution), HtmlAlignCenter);
        table.AddCell(Bold(t.Parameters), HtmlAlignCenter);
        table.EndRow();
        const THtmlFont grey(HtmlColorAttr(ColorGrey).substr(1));
        for (const TDist* dist : fit.Dists) {
            table.BeginRow("");
            table.AddCell(Value(dist->RankByName), HtmlAlignCenter);
            table.AddCell(SafeName(*dist), "");
            std::string params;
            // A fitted distribution lists its shown parameters; one that did not fit shows its
            // no-fit text instead.
            if (dist->Distribution().FitOk) {
                const int shown = dist->GetShownParamCount();
                for (int i = 0; i < shown; ++i) {
                    // Greek letters as entities: the Symbol face does not draw Greek everywhere.
                    params += dist->GetParamNameHtml(i, true) + "=" + dist->GetParamValueText(i, OutputPrecision.load());
                    if (dist->Distribution().CanFixParam(i) && dist->Distribution().IsParamFixed(i))
                        params += "&nbsp;" + grey.Wrap("(" + t.Fixed + ")");
                    // There is no separator after the last parameter. A line break follows the
                    // second of four, or the third of five or six; otherwise two spaces follow.
                    // For example, five parameters give a, b, c on one line and d, e on the next.
                    if (i == shown - 1)
                        break;
                    if ((shown == 4 && i == 1) || ((shown == 5 || shown == 6) && i == 2))
                        params += "<br>";
                    else
                        params += "&nbsp;&nbsp;";
                }
            } else {
                params = HtmlNoBreak(HtmlEscape(dist->GetNoFitText()), 0, 0);
            }
            table.AddCell(params, HtmlClassAttr("value"));
            table.EndRow();
        }
        content += table.GetHtml();
    }
    (void)forExport;
    // out is replaced, not appended to.
    out = ReportStyleSheet + HtmlBody(content, "");
}

void BuildGoodnessHtml(const TFitState& fit, std::string& out, bool forExport)
{
    const TFitTests& tests = fit.Tests;
    // With no tests, out is left untouched.
    if (tests.Count == 0)
        return;
    const TFitPageTexts& t = FitPageTexts;
    // Sort links appear only on screen and with at least two fitted distributions; their form
    // orderBy=KEY|hint is read back by GoodnessHotSpotClick.
    const bool links = fit.List.FittedCount >= 2 && !forExport;
    static constexpr const char* OrderKeys[] = {"KS", "AD", "CS"};
    std::array<std::string, GofTestCount> testHeads;
    for (int k = 0; k < GofTestCount; ++k) {
        testHeads[k] = TestHeading(k);
        if (links)
            testHeads[k] = HtmlLink(testHeads[k], std::string("orderBy=") + OrderKeys[k] + "|" + t.SortHint);
    }
    std::string distHead = t.Distribution;
    if (links)
        distHead = HtmlLink(distHead, "orderBy=Name|" + t.SortHint);

    THtmlTable heading(HeadingAttributes());
    heading.BeginRow("");
    // Order points at one of the ranking lists or at Dists, as the last orderBy link chose, and is
    // dereferenced here.
    const TPtrVect<TDist>& order = *fit.GoodnessPage.Order;
    heading.AddCell(Bold(order.Empty() ? t.Gof : t.GofSummary), HtmlClassAttr("head"));
    heading.EndRow();
    std::string content = forExport ? HtmlAnchor("top") : "";
    content += heading.GetHtml() + "<br>";
    if (order.Empty()) {
        content += t.EmptyList;
        out = ReportStyleSheet + HtmlBody(content, "");
        return;
    }

    const std::string smallCenter = std::string(HtmlAlignCenter) + HtmlClassAttr("small-text");
    const std::string valueCenter = std::string(HtmlAlignCenter) + HtmlClassAttr("value");
    THtmlTable table(DataTableAttributes());
    table.BeginRow("");
    // The first two columns span both header rows; each enabled test adds a two-column head over
    // its statistic and rank.
    table.AddCell("#", HtmlRowspanAttr(2) + std::string(HtmlAlignCenter));
    table.AddCell(Bold(distHead), HtmlRowspanAttr(2) + std::string(HtmlAlignCenter));
    for (int k = 0; k < GofTestCount; ++k)
        if (tests.Enabled[k])
            table.AddCell(Bold(testHeads[k]), HtmlColspanAttr(2) + smallCenter);
    table.EndRow();
    table.BeginRow("");
    for (int k = 0; k < GofTestCount; ++k)
        if (tests.Enabled[k]) {
            table.AddCell(t.Statistic, smallCenter);
            table.AddCell(t.Rank, smallCenter);
        }
    table.EndRow();

    std::string details;
    for (const TDist* dist : order) {
        table.BeginRow("");
        table.AddCell(Value(dist->RankByName), HtmlAlignCenter);
        if (dist->Distribution().FitOk) {
            bool anyStat = false;
            // A name links to details only if some enabled test has a valid statistic.
            for (int k = 0; k < GofTestCount; ++k)
                anyStat = anyStat || (tests.Enabled[k] && dist->StatValid[k]);
            const int n = dist->RankByName;
            std::string name = SafeName(*dist);
            if (anyStat) {
                // Export links point to the in-page anchor detailsN; screen links carry
                // detailsId=N for the click handler.
                name = HtmlLink(name, forExport ? "#details" + Value(n) : "#detailsId=" + Value(n) + "|" + t.ShowHint);
                // On screen, only the distribution whose details are open gets its details built;
                // export builds them all.
                if (forExport || fit.GoodnessPage.DetailsId == n)
                    BuildDetailsHtml(fit, details, forExport, *dist);
            }
            table.AddCell(name, "");
            for (int k = 0; k < GofTestCount; ++k) {
                if (!tests.Enabled[k])
                    continue;
                if (dist->StatValid[k]) {
                    table.AddCell(Number(dist->Stat[k]), valueCenter);
                    table.AddCell(Value(dist->Rank[k]), valueCenter);
                } else {
                    // An invalid statistic fills both of its columns with N/A.
                    table.AddCell("N/A", HtmlColspanAttr(2) + valueCenter);
                }
            }
        } else {
            table.AddCell(SafeName(*dist), "");
            // A failed fit fills every test column, two per test, with its no-fit text.
            table.AddCell(HtmlNoBreak(HtmlEscape(dist->GetNoFitText()), 0, 0),
                          HtmlColspanAttr(2 * tests.Count) + HtmlClassAttr("value"));
        }
        table.EndRow();
    }
    content += table.GetHtml();

    // The details section appears only when some details were built; on screen its head carries a
    // hide link that sets detailsId to 0.
    if (!details.empty()) {
        THtmlTable detailsHead(HeadingAttributes());
        detailsHead.BeginRow("");
        if (!forExport) {
            detailsHead.AddCell(HtmlNoBreak(Bold(t.GofDetails), 0, 2) + "[" +
                                    HtmlLink(t.Hide, "#detailsId=0|" + t.HideHint) + "]",
                                HtmlClassAttr("head"));
            detailsHead.EndRow();
            content += "<br>" + HtmlAnchor("details") + "<br>" + detailsHead.GetHtml() + "<br>";
        } else {
            detailsHead.AddCell(Bold(t.GofDetails), HtmlClassAttr("head"));
            detailsHead.EndRow();
            content += "<br><br>" + detailsHead.GetHtml() + "<br>";
        }
        content += details;
    }
    out = ReportStyleSheet + HtmlBody(content, "");
}

// The hint is the part after the first '|', or the whole url without one, kept with a leading bar;
// for example, "orderBy=KS|Ranks the table." gives "|Ranks the table.".
std::string GoodnessHotSpotHint(std::string_view url)
{
    const std::size_t bar = url.find('|');
    return "|" + std::string(bar == std::string_view::npos ? url : url.substr(bar + 1));
}

TLinkResult TFitState::GoodnessHotSpotClick(std::string_view url)
{
    TLinkResult result;
    // The part before '|' is the command, and one leading '#' is dropped; a leading '$' marks a
    // plain scroll target, returned without a rebuild.
    std::string_view command = url.substr(0, url.find('|'));
    if (!command.empty() && command.front() == '#')
        command.remove_prefix(1);
    if (!command.empty() && command.front() == '$') {
        result.ScrollAnchor = std::string(command.substr(1));
        return result;
    }
    const std::size_t equals = command.find('=');
    // A command without '=' changes nothing and asks for no rebuild.
    if (equals == std::string_view::npos)
        return result;
    const std::string_view key = command.substr(0, equals);
    const std::string value(command.substr(equals + 1));
    // Any unknown orderBy key sorts by name through Dists.
    if (key == "orderBy") {
        if (value == "KS")
            GoodnessPage.Order = &Ranking.SortedByTest[gofKS];
        else if (value == "AD")
            GoodnessPage.Order = &Ranking.SortedByTest[gofAD];
        else if (value == "CS")
            GoodnessPage.Order = &Ranking.SortedByTest[gofCS];
        else
            GoodnessPage.Order = &Dists;
    } else if (key == "detailsId") {
        // Our own links always carry a number; anything else shows no details.
        char* end = nullptr;
        const long id = std::strtol(value.c_str(), &end, 10);
        // For example, detailsId=3 opens the details of #3; 0, a negative or out-of-range value,
        // or trailing text such as "3x" closes them.
        GoodnessPage.DetailsId = (!value.empty() && *end == '\0' && id >= 0 && id <= std::numeric_limits<int>::max())
                        ? static_cast<int>(id)
                        : 0;
    }
    // Every key=value command rebuilds the page, even with an unknown key; open details also
    // scroll to their anchor.
    result.Rebuild = true;
    if (GoodnessPage.DetailsId != 0)
        result.ScrollAnchor = "details";
    return result;
}
