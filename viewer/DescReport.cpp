/*
 * Builds the HTML page of a sample's descriptive statistics. LoadDescLabels gathers the texts of
 * the current language into a TDescLabels, and BuildDescReport uses them to render the data.
 * BuildDescReport first computes the statistics. It then emits a grey full-width title table and a
 * one-row layout table whose first cell holds the statistics table, whose middle cell is a spacer
 * and whose last cell holds the percentile table. The caller's style sheet is placed in front of
 * the body, so the class names used here (head, data, value, invis) take their look from it.
 */
#include "viewer/DescReport.h"

#include <array>
#include <cmath>

#include "distributions/Data.h"
#include "numerics/StatCodes.h"
#include "services/LangDef.h"
#include "services/NumberTexts.h"
#include "services/ReportHtml.h"

TDescLabels LoadDescLabels()
{
    TDescLabels labels;
    labels.Mean = LangText("Stats", "MEAN");
    labels.Range = LangText("Stats", "RANGE");
    labels.Stdev = LangText("Stats", "STDEV2");
    labels.StdErr = LangText("Stats", "STERR");
    labels.Median = LangText("Stats", "MEDIAN");
    labels.CoefVar = LangText("Stats", "COEF_VAR2");
    labels.Variance = LangText("Stats", "VARIANCE");
    labels.Skewness = LangText("Stats", "SKEWNESS");
    labels.Kurtosis = LangText("Stats", "KURTOSIS");
    labels.Title = LangText("Stats", "DESC_STATS");
    labels.SampleSize = LangText("Stats", "SAMPLE_SIZE");
    labels.StatHeader = LangText("Stats", "STAT");
    labels.ValueHeader = LangText("Common", "VALUE");
    labels.PercentileHeader = LangText("Stats", "PERCENTILE");
    // When the language's texts are Shift-JIS, headings are left unbolded.
    labels.PlainHeadings = LangDef.IsShiftJis();
    return labels;
}

std::string BuildDescReport(TData& data, const TDescLabels& labels, std::string_view styleSheet, int precision)
{
    // The statistics are recomputed on every call, so the report reflects the data's current
    // values before Stats is read below.
    data.CalcStats();
    const auto heading = [&](const std::string& label) {
        return labels.PlainHeadings ? label : HtmlBold(label);
    };
    THtmlTable title(HtmlBgColorAttr("#F2F2F2") + HtmlWidthAttr(100, true) + HtmlCellPaddingAttr(2) +
                     HtmlCellSpacingAttr(0));
    // One table object is reused: first filled with statistics, then cleared and filled with
    // percentiles, each time copied into a layout cell.
    THtmlTable values(HtmlBorderAttr(1) + HtmlCellPaddingAttr(4) + HtmlCellSpacingAttr(0) + HtmlClassAttr("data"));
    THtmlTable layout(HtmlBorderAttr(0) + HtmlCellPaddingAttr(0) + HtmlCellSpacingAttr(0));

    title.BeginRow("");
    title.AddCell(heading(labels.Title), HtmlClassAttr("head"));
    title.EndRow();
    std::string html = title.GetHtml() + HtmlBreaks(1);

    const auto headerRow = [&](const std::string& first, const std::string& second) {
        values.BeginRow("");
        values.AddCell(heading(first), HtmlAlignCenter);
        values.AddCell(heading(second), HtmlAlignCenter);
        values.EndRow();
    };
    const auto valueRow = [&](const std::string& label, const std::string& value) {
        values.BeginRow("");
        values.AddCell(label, "");
        values.AddCell(value, HtmlClassAttr("value"));
        values.EndRow();
    };

    headerRow(labels.StatHeader, labels.ValueHeader);
    // The labels are held by pointer into the caller's labels, which outlive the loop; the array
    // order is the row order of the table.
    const std::array<std::pair<int, const std::string*>, 9> rows = {{{scCount, &labels.SampleSize},
                                                                     {scRange, &labels.Range},
                                                                     {scMean, &labels.Mean},
                                                                     {scVar, &labels.Variance},
                                                                     {scStdev, &labels.Stdev},
                                                                     {scCVar, &labels.CoefVar},
                                                                     {scStdErr, &labels.StdErr},
                                                                     {scSkew, &labels.Skewness},
                                                                     {scKurt, &labels.Kurtosis}}};
    for (const auto& [code, label] : rows) {
        std::string text = "N/A";
        // A statistic that CalcStats did not produce is shown as N/A instead of a number.
        if (data.Stats.count(code)) {
            const double value = data.Stats.at(code);
            // The sample size is printed as a whole number without formatting, so a count of 25.0
            // reads as 25, not as FormatNumber's text.
            text = code == scCount ? std::to_string(static_cast<long long>(std::trunc(value)))
                                   : FormatNumber(value, precision);
        }
        valueRow(HtmlNoBreak(*label, 0, 0), text);
    }
    layout.BeginRow("");
    // The first layout cell holds the finished statistics table, aligned to the top so the two
    // tables line up at their headers.
    layout.AddCell(values.GetHtml(), std::string(HtmlValignTop) + HtmlClassAttr("invis"));
    // A spacer cell 35 wide keeps the two tables apart.
    layout.AddCell(HtmlSpaces(1), HtmlWidthAttr(35, false) + HtmlClassAttr("invis"));

    // Clearing is needed here; otherwise the percentile rows would be appended after the
    // statistics rows in the second cell.
    values.Clear();
    headerRow(labels.PercentileHeader, labels.ValueHeader);
    // Min and Max are read with at, which throws if CalcStats left them out, so unlike the rows
    // above they have no N/A fallback.
    valueRow("Min", FormatNumber(data.Stats.at(scMin), precision));
    const std::array<std::pair<double, std::string>, 7> percentiles = {{{0.05, "5%"},
                                                                         {0.1, "10%"},
                                                                         {0.25, "25% (Q1)"},
                                                                         {0.5, "50% (" + labels.Median + ")"},
                                                                         {0.75, "75% (Q3)"},
                                                                         {0.9, "90%"},
                                                                         {0.95, "95%"}}};
    // Each label and the order are fixed here; the median row alone uses a translated word, e.g.
    // "50% (Median)".
    for (const auto& [p, label] : percentiles)
        valueRow(HtmlNoBreak(label, 0, 0), FormatNumber(static_cast<double>(data.Percentile(p)), precision));
    valueRow("Max", FormatNumber(data.Stats.at(scMax), precision));
    layout.AddCell(values.GetHtml(), std::string(HtmlValignTop) + HtmlClassAttr("invis"));
    layout.EndRow();
    html += layout.GetHtml();
    // The style sheet text goes before the body exactly as given, without any wrapping.
    return std::string(styleSheet) + HtmlBody(html, "");
}
