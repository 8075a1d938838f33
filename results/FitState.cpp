#include "results/FitState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "fitting/FitDriver.h"
#include "fitting/GoodnessOfFit.h"
#include "numerics/Kolmogorov.h"
#include "numerics/NumError.h"
#include "numerics/families/GammaFamily.h"
#include "numerics/StatCodes.h"
#include "distributions/DistCatalogue.h"
#include "services/LangDef.h"
#include "services/ReportHtml.h"
#include "services/ViewAids.h"

TFitPageTexts FitPageTexts;

const std::string ReportStyleSheet =
    "<style TYPE=\"text/css\">body {font-size: 12px; font-family: Verdana, Arial, Sans-Serif; line-height: 1.25;}"
    "td {font-size: 12px; font-family: Verdana, Arial, Sans-Serif;    border-left: 1px solid #B0B0B0; border-top: "
    "1px solid #B0B0B0;    border-right: 0px; border-bottom: 0px; padding-left: 8px; padding-right: 8px;}td.head "
    "{color: #111111; padding-top: 3px; padding-bottom: 3px; font-size: 12px; border: 1px solid #C0C0C0;}td.invis "
    "{border: 0px; padding: 0px;}table {border: 0px;}table.data {border-right: 1px solid #C0C0C0; border-bottom: "
    "1px solid #C0C0C0;}.value {color: #000080;}.small-text {font-size: 11px;}a {text-decoration: none; color: "
    "#0000CC;}a:hover {text-decoration: underline; color: #0000FF;}</style>";

namespace {

constexpr double SignificanceLevels[] = {0.2, 0.1, 0.05, 0.02, 0.01};
constexpr int ColorRed = 255;
constexpr int ColorGreen = 32768;
constexpr int ColorGrey = 8421504;
constexpr int SampleSeriesColor = 8388672;
constexpr int HistogramDefaultColor = 16768477;
constexpr double Big = 1e14;
constexpr double Eps = 1e-14;

// Tags of the saved fit.
enum : std::int32_t {
    tagValues = 101,
    tagDist = 103,
    tagPage = 104,
    tagListCollapsed = 105,
    tagGraphType = 106,
    tagBinsAuto = 107,
    tagBinCount = 108,
    tagLegend = 109,
    tagTitle = 110,
    tagBottomAxis = 111,
    tagLeftAxis = 112,
    tagListWidth = 113,
    tagWeights = 114,
    tagDataType = 115,
    tagHistTitle = 116,
    tagSampleTitle = 117,
    tagGraphTitle = 118,
    tagXAxisTitle = 119,
    tagYAxisTitle = 120,
    tagLineWidth = 121,
    tagLineQuality = 122,
    tagPointStyle = 123,
    tagPointSize = 124,
    tagMaxPoints = 125,
    tagHistBorder = 126,
    tagHistColor = 127,
    tagSampleWidth = 128,
    tagSampleColor = 129,
    tagTitleFont = 130,
    tagAxisTitleFont = 131,
    tagAxisLabelFont = 132,
    tagLegendFont = 133,
};

// Largest values that a saved fit may hold; beyond them the file is not one we wrote.
constexpr int MaxBinCount = 200;
constexpr int MinBinCount = 1;
constexpr int MaxLineQuality = 100000;
constexpr int MaxStyleWidth = 5;
constexpr int MaxListWidth = 10000;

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
    return HtmlNoBreak(HtmlEscape(dist.GetDisplayName(false)), 0, 0);
}

int DriverState(int mode)
{
    return mode == bmFixed ? bsFixed : bsFree;
}

void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

std::int32_t ReadInt32(std::string_view buffer, int& position)
{
    if (position < 0 || static_cast<std::size_t>(position) + 4 > buffer.size())
        throw std::out_of_range("tag value passes the end of its block");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[position + i])) << (8 * i);
    position += 4;
    return static_cast<std::int32_t>(value);
}

// Reads the length word of an entry and checks that its value lies inside the buffer.
int ReadLength(std::string_view buffer, int& position)
{
    const std::int32_t length = ReadInt32(buffer, position);
    if (length < 0 || static_cast<std::size_t>(position) + static_cast<std::size_t>(length) > buffer.size())
        throw std::out_of_range("tag entry passes the end of its block");
    return length;
}

// An entry holding one int32.
std::int32_t ReadIntEntry(std::string_view buffer, int& position)
{
    if (ReadLength(buffer, position) != 4)
        throw std::out_of_range("tag entry of an unexpected length");
    return ReadInt32(buffer, position);
}

bool ReadByteEntry(std::string_view buffer, int& position)
{
    if (ReadLength(buffer, position) != 1)
        throw std::out_of_range("tag entry of an unexpected length");
    return buffer[position++] != 0;
}

std::vector<double> ReadDoublesEntry(std::string_view buffer, int& position)
{
    const int length = ReadLength(buffer, position);
    if (length % 8 != 0)
        throw std::out_of_range("tag entry of an unexpected length");
    std::vector<double> values(static_cast<std::size_t>(length / 8));
    if (!values.empty())
        std::memcpy(values.data(), buffer.data() + position, static_cast<std::size_t>(length));
    position += length;
    return values;
}

// A zero-terminated text filling its whole entry.
std::string ReadTextEntry(std::string_view buffer, int& position, int length)
{
    const std::string_view value = buffer.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
    const std::size_t zero = value.find('\0');
    if (length < 1 || zero == std::string_view::npos)
        throw std::out_of_range("text entry without its end");
    position += length;
    return TextFromFileBytes(value.substr(0, zero));
}

bool InRange(int value, int lo, int hi)
{
    return value >= lo && value <= hi;
}

void AddDoubles(TTags& tags, std::int32_t id, const std::vector<double>& values)
{
    tags.Add(id, values.data(), values.size() * sizeof(double), true);
}

}  // namespace

TDist* AddedDistMarkerValue()
{
    return reinterpret_cast<TDist*>(std::numeric_limits<std::uintptr_t>::max());
}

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
    t.PlainHeadings = LangDef.IsShiftJis();
}

TFitState::TFitState()
{
    GraphTitle.fill(DefaultTitleMarker);
    XAxisTitle.fill(DefaultTitleMarker);
    YAxisTitle.fill(DefaultTitleMarker);
    for (TLineSeries* series : {&gDensity, &gCumulVert, &gCumul, &gPP, &gDif, &gSurv, &gSurvVert, &gDensityDisc, &gQQ}) {
        series->SeriesColor = SampleSeriesColor;
        series->LinePen.Color = SampleSeriesColor;
        series->Active = false;
        Chart.AddSeries(*series);
    }
    gDensity.SeriesColor = HistogramDefaultColor;
    Fonts[cfTitle] = {"Verdana", 10, 0, {true, false, false, false}};
    Fonts[cfAxisTitles] = {"Verdana", 10, 0, {true, false, false, false}};
    Fonts[cfAxisLabels] = {"Verdana", 9, 0, {}};
    Fonts[cfLegend] = {"Arial", 9, 0, {}};
}

TFitState::~TFitState()
{
    // The distributions' series leave the chart with them; the chart must outlive them.
    Dists.Clear();
}

// ---------------------------------------------------------------- distributions

void TFitState::ApplyBoundOptions(TDist& dist, const TBoundOptions& bounds)
{
    TDistBase& base = dist.Distribution();
    const int support = base.Support;
    if (support == dsBounded || support == dsLowerUnclipped) {
        base.LowerState = DriverState(bounds.LowerMode);
        if (bounds.LowerMode == bmFixed)
            base.Lower = bounds.LowerValue;
    }
    if (support == dsBounded) {
        base.UpperState = DriverState(bounds.UpperMode);
        if (bounds.UpperMode == bmFixed)
            base.Upper = bounds.UpperValue;
    }
}

void TFitState::CreateFitDistributions(const std::vector<std::string>& names, const TBoundOptions& bounds)
{
    Dists.Clear();
    for (const std::string& name : names) {
        auto dist = std::make_unique<TDist>(name);
        if (dist->GetDistType() == dtContinuous) {
            TDistBase* base = &dist->Distribution();
            const int support = base->Support;
            if (bounds.LowerMode != bmUnknown) {
                // Only a fixed bound has a value: an estimated one starts where the family does.
                base->LowerState = DriverState(bounds.LowerMode);
                if (bounds.LowerMode == bmFixed)
                    base->Lower = bounds.LowerValue;
            } else if (support == dsLowerBounded) {
                base->LowerState = bsFixed;
                base->Lower = 0.0;
                Dists.Add(dist.release());
                dist = std::make_unique<TDist>(name);
                base = &dist->Distribution();
                base->LowerState = bsFree;
            } else if (support == dsBounded || support == dsLowerUnclipped) {
                base->LowerState = bsFree;
            }
            if (bounds.UpperMode != bmUnknown) {
                base->UpperState = DriverState(bounds.UpperMode);
                if (bounds.UpperMode == bmFixed)
                    base->Upper = bounds.UpperValue;
            } else {
                base->UpperState = bsFree;
            }
        }
        Dists.Add(dist.release());
    }
    RebuildSortedLists();
}

void TFitState::SetData(std::unique_ptr<TData> data)
{
    Data = std::move(data);
    Data->CalcStats();
}

void TFitState::FitAllDistributions(TPtrVect<TDist>* list, TProgress* progress)
{
    if (list == nullptr)
        list = &Dists;
    DataMin = Data->Min();
    DataMax = Data->Max();
    TPtrVect<TDistProxy> proxies(false);
    for (TDist* dist : *list) {
        dist->AttachToChart(Chart);
        dist->Progress() = progress;
        proxies.Add(dist);
    }
    FitDistributions(proxies, *Data);
    if (progress)
        progress->Finish();
}

void TFitState::SetGoodnessOptions(const TTestOptions& options)
{
    TestEnabled[gofKS] = options.Enabled[gofKS];
    TestEnabled[gofAD] = options.Enabled[gofAD];
    TestEnabled[gofCS] = options.Enabled[gofCS] && Data && Data->DataType == dtContinuous && Data->Weighting == wtPlain;
    CsEqualProb = options.CsEqualProb;
    TestCount = static_cast<int>(std::count(TestEnabled.begin(), TestEnabled.end(), true));
}

void TFitState::ComputeGoodnessOfFit()
{
    for (TDist* dist : Dists) {
        if (!dist->Fitted())
            continue;
        try {
            ComputeDistGoodness(*dist);
        } catch (...) {
            dist->Fitted() = false;
        }
    }
    RankDistributions();
    SetOrderBy(FirstEnabledOrder());
}

int TFitState::FirstEnabledOrder() const
{
    for (int t = 0; t < GofTestCount; ++t)
        if (TestEnabled[t])
            return t;
    return OrderByNameValue;
}

void TFitState::ComputeDistGoodness(TDist& dist)
{
    dist.CalcGoodnessOfFit(*Data, TestEnabled, CsEqualProb);
    ApplySeriesSettings(dist);
}

void TFitState::ApplyStyleSettings(TDist& dist) const
{
    dist.LineWidth = LineWidth;
    dist.PointStyle = PointStyle;
    dist.PointSize = PointSize;
}

void TFitState::ApplySeriesSettings(TDist& dist) const
{
    ApplyStyleSettings(dist);
    dist.LineQuality = LineQuality;
    dist.MaxPoints = MaxPoints;
    for (int t = 0; t < GraphTypeCount; ++t)
        dist.ClipEnds[t] = !(t == gtPDF || t == gtHaz || t == gtCHaz);
    dist.SetPdfScale(PdfScale);
    dist.BuildSeries(*Data);
}

void TFitState::RankDistributions()
{
    std::sort(Dists.begin(), Dists.end(), DistLessByName);
    std::sort(SortedByTest[gofKS].begin(), SortedByTest[gofKS].end(), DistLessByKS);
    std::sort(SortedByTest[gofAD].begin(), SortedByTest[gofAD].end(), DistLessByAD);
    std::sort(SortedByTest[gofCS].begin(), SortedByTest[gofCS].end(), DistLessByCS);
    for (std::size_t i = 0; i < Dists.Size(); ++i) {
        Dists[i]->RankByName = static_cast<int>(i) + 1;
        for (int t = 0; t < GofTestCount; ++t)
            SortedByTest[t][i]->Rank[t] = static_cast<int>(i) + 1;
    }
}

void TFitState::RebuildSortedLists()
{
    for (TPtrVect<TDist>& list : SortedByTest) {
        list.Clear();
        for (TDist* dist : Dists)
            list.Add(dist);
    }
}

void TFitState::SetOrderBy(int order)
{
    if (order == OrderBy)
        return;
    OrderBy = order;
    PreviousOrder = CurrentOrder;
    if (order >= 0 && order < GofTestCount)
        CurrentOrder = &SortedByTest[order];
    else if (order == OrderByNameValue)
        CurrentOrder = &Dists;
    RefreshDistList(nullptr);
}

void TFitState::RefreshDistList(TDist* select)
{
    std::vector<TDist*> carried;
    if (select == nullptr && PreviousOrder != nullptr)
        for (std::size_t i = 0; i < ListItems.size() && i < Selected.size(); ++i)
            if (Selected[i])
                carried.push_back(ListItems[i]);
    ListItems.clear();
    Selected.clear();
    FittedCount = 0;
    if (CurrentOrder == nullptr)
        return;
    for (TDist* dist : *CurrentOrder) {
        if (dist->Fitted())
            ++FittedCount;
        ListItems.push_back(dist);
        Selected.push_back(dist == select || std::find(carried.begin(), carried.end(), dist) != carried.end());
    }
}

void TFitState::ReplaceDist(TDist* newDist, TDist* oldDist)
{
    if (oldDist != nullptr) {
        newDist->SetPdfScale(PdfScale);
        newDist->AttachToChart(Chart);
        Dists.Add(newDist);
        if (oldDist != AddedDistMarkerValue()) {
            const auto found = std::find(Dists.begin(), Dists.end(), oldDist);
            if (found != Dists.end())
                Dists.Erase(found);
        }
        RebuildSortedLists();
    }
    if (newDist->Fitted()) {
        try {
            ComputeDistGoodness(*newDist);
        } catch (...) {
            newDist->Fitted() = false;
        }
    }
    if (!(oldDist == nullptr && newDist->Fitted()))
        DetailsId = 0;
    RankDistributions();
    RefreshDistList(newDist);
}

void TFitState::DeleteSelected()
{
    std::vector<TDist*> doomed;
    for (std::size_t i = 0; i < ListItems.size(); ++i)
        if (Selected[i])
            doomed.push_back(ListItems[i]);
    for (TDist* dist : doomed) {
        const auto found = std::find(Dists.begin(), Dists.end(), dist);
        if (found != Dists.end())
            Dists.Erase(found);
    }
    ListItems.clear();
    Selected.clear();
    DetailsId = 0;
    PreviousOrder = nullptr;
    RebuildSortedLists();
    RankDistributions();
    RefreshDistList(nullptr);
}

int TFitState::SelectedCount() const
{
    return static_cast<int>(std::count(Selected.begin(), Selected.end(), true));
}

int TFitState::CountSelectedFitted() const
{
    int count = 0;
    for (std::size_t i = 0; i < ListItems.size(); ++i)
        if (Selected[i] && ListItems[i]->Fitted())
            ++count;
    return count;
}

TDist* TFitState::SingleSelected() const
{
    if (SelectedCount() != 1)
        return nullptr;
    for (std::size_t i = 0; i < ListItems.size(); ++i)
        if (Selected[i])
            return ListItems[i];
    return nullptr;
}

// ---------------------------------------------------------------- pages

std::string TFitState::Bold(std::string_view text) const
{
    return FitPageTexts.PlainHeadings ? std::string(text) : HtmlBold(text);
}

std::string TFitState::TestHeading(int test) const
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

void TFitState::BuildSummaryHtml(std::string& out, bool forExport) const
{
    const TFitPageTexts& t = FitPageTexts;
    THtmlTable heading(HeadingAttributes());
    heading.BeginRow("");
    heading.AddCell(Bold(t.SummaryHeading), HtmlClassAttr("head"));
    heading.EndRow();
    std::string content = heading.GetHtml() + "<br>";
    if (Dists.Empty()) {
        content += t.EmptyList;
    } else {
        THtmlTable table(DataTableAttributes());
        table.BeginRow("");
        table.AddCell("#", HtmlAlignCenter);
        table.AddCell(Bold(t.Distribution), HtmlAlignCenter);
        table.AddCell(Bold(t.Parameters), HtmlAlignCenter);
        table.EndRow();
        const THtmlFont grey(HtmlColorAttr(ColorGrey).substr(1));
        for (const TDist* dist : Dists) {
            table.BeginRow("");
            table.AddCell(Value(dist->RankByName), HtmlAlignCenter);
            table.AddCell(SafeName(*dist), "");
            std::string params;
            if (dist->Distribution().FitOk) {
                const int shown = dist->GetShownParamCount();
                for (int i = 0; i < shown; ++i) {
                    // Greek letters as entities: the Symbol face does not draw Greek everywhere.
                    params += dist->GetParamNameHtml(i, true) + "=" + dist->GetParamValueText(i, OutputPrecision.load());
                    if (dist->Distribution().CanFixParam(i) && dist->Distribution().IsParamFixed(i))
                        params += "&nbsp;" + grey.Wrap("(" + t.Fixed + ")");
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
    out = ReportStyleSheet + HtmlBody(content, "");
}

void TFitState::BuildGoodnessHtml(std::string& out, bool forExport) const
{
    if (TestCount == 0)
        return;
    const TFitPageTexts& t = FitPageTexts;
    const bool links = FittedCount >= 2 && !forExport;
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
    heading.AddCell(Bold(GoodnessOrder->Empty() ? t.Gof : t.GofSummary), HtmlClassAttr("head"));
    heading.EndRow();
    std::string content = forExport ? HtmlAnchor("top") : "";
    content += heading.GetHtml() + "<br>";
    if (GoodnessOrder->Empty()) {
        content += t.EmptyList;
        out = ReportStyleSheet + HtmlBody(content, "");
        return;
    }

    const std::string smallCenter = std::string(HtmlAlignCenter) + HtmlClassAttr("small-text");
    const std::string valueCenter = std::string(HtmlAlignCenter) + HtmlClassAttr("value");
    THtmlTable table(DataTableAttributes());
    table.BeginRow("");
    table.AddCell("#", HtmlRowspanAttr(2) + std::string(HtmlAlignCenter));
    table.AddCell(Bold(distHead), HtmlRowspanAttr(2) + std::string(HtmlAlignCenter));
    for (int k = 0; k < GofTestCount; ++k)
        if (TestEnabled[k])
            table.AddCell(Bold(testHeads[k]), HtmlColspanAttr(2) + smallCenter);
    table.EndRow();
    table.BeginRow("");
    for (int k = 0; k < GofTestCount; ++k)
        if (TestEnabled[k]) {
            table.AddCell(t.Statistic, smallCenter);
            table.AddCell(t.Rank, smallCenter);
        }
    table.EndRow();

    std::string details;
    for (TDist* dist : *GoodnessOrder) {
        table.BeginRow("");
        table.AddCell(Value(dist->RankByName), HtmlAlignCenter);
        if (dist->Distribution().FitOk) {
            bool anyStat = false;
            for (int k = 0; k < GofTestCount; ++k)
                anyStat = anyStat || (TestEnabled[k] && dist->StatValid[k]);
            const int n = dist->RankByName;
            std::string name = SafeName(*dist);
            if (anyStat) {
                name = HtmlLink(name, forExport ? "#details" + Value(n) : "#detailsId=" + Value(n) + "|" + t.ShowHint);
                if (forExport || DetailsId == n)
                    BuildDetailsHtml(details, forExport, *dist);
            }
            table.AddCell(name, "");
            for (int k = 0; k < GofTestCount; ++k) {
                if (!TestEnabled[k])
                    continue;
                if (dist->StatValid[k]) {
                    table.AddCell(Number(dist->Stat[k]), valueCenter);
                    table.AddCell(Value(dist->Rank[k]), valueCenter);
                } else {
                    table.AddCell("N/A", HtmlColspanAttr(2) + valueCenter);
                }
            }
        } else {
            table.AddCell(SafeName(*dist), "");
            table.AddCell(HtmlNoBreak(HtmlEscape(dist->GetNoFitText()), 0, 0),
                          HtmlColspanAttr(2 * TestCount) + HtmlClassAttr("value"));
        }
        table.EndRow();
    }
    content += table.GetHtml();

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

void TFitState::BuildDetailsHtml(std::string& out, bool forExport, TDist& dist) const
{
    const TFitPageTexts& t = FitPageTexts;
    const int n = dist.RankByName;
    if (forExport)
        out += HtmlAnchor("details" + Value(n));
    THtmlTable table(DataTableAttributes());
    table.BeginRow("");
    table.AddCell(HtmlNoBreak(Bold(HtmlEscape(dist.GetDisplayName(false))), 0, 2) + "[#" + Value(n) + "]",
                  HtmlColspanAttr(6));
    table.EndRow();
    const std::string valueCenter = std::string(HtmlAlignCenter) + HtmlClassAttr("value");
    const THtmlFont red(HtmlColorAttr(ColorRed).substr(1));
    const THtmlFont green(HtmlColorAttr(ColorGreen).substr(1));
    for (int k = 0; k < GofTestCount; ++k) {
        if (!TestEnabled[k] || !dist.StatValid[k])
            continue;
        const double stat = dist.Stat[k];
        double sampleN = 0.0;
        if (k == gofCS)
            sampleN = dist.CsDof;
        else
            sampleN = Data->DataType == dtContinuous ? static_cast<double>(Data->Values.size()) : Data->TotalWeight;
        const int N = static_cast<int>(sampleN);
        bool hasP = true;
        double p = 0.0;
        try {
            if (k == gofKS)
                p = KolmogorovPValue(N, stat);
            else if (k == gofCS)
                p = 1.0 - CdfChiSqr(stat, N, 0.0);
            else
                hasP = false;
        } catch (...) {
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
            } catch (...) {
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
            const bool reject = !(c >= stat);
            table.AddCell(reject ? red.Wrap(t.Yes) : green.Wrap(t.No), HtmlAlignCenter);
        }
        table.EndRow();
    }
    out += table.GetHtml();
    if (forExport)
        out += "[" + HtmlLink(t.Top, "#top") + "]<br><br><br>";
}

std::string TFitState::GoodnessHotSpotHint(std::string_view url)
{
    const std::size_t bar = url.find('|');
    return "|" + std::string(bar == std::string_view::npos ? url : url.substr(bar + 1));
}

TLinkResult TFitState::GoodnessHotSpotClick(std::string_view url)
{
    TLinkResult result;
    std::string_view command = url.substr(0, url.find('|'));
    if (!command.empty() && command.front() == '#')
        command.remove_prefix(1);
    if (!command.empty() && command.front() == '$') {
        result.ScrollAnchor = std::string(command.substr(1));
        return result;
    }
    const std::size_t equals = command.find('=');
    if (equals == std::string_view::npos)
        return result;
    const std::string_view key = command.substr(0, equals);
    const std::string value(command.substr(equals + 1));
    if (key == "orderBy") {
        if (value == "KS")
            GoodnessOrder = &SortedByTest[gofKS];
        else if (value == "AD")
            GoodnessOrder = &SortedByTest[gofAD];
        else if (value == "CS")
            GoodnessOrder = &SortedByTest[gofCS];
        else
            GoodnessOrder = &Dists;
    } else if (key == "detailsId") {
        // Our own links always carry a number; anything else shows no details.
        char* end = nullptr;
        const long id = std::strtol(value.c_str(), &end, 10);
        DetailsId = (!value.empty() && *end == '\0' && id >= 0 && id <= std::numeric_limits<int>::max())
                        ? static_cast<int>(id)
                        : 0;
    }
    result.Rebuild = true;
    if (DetailsId != 0)
        result.ScrollAnchor = "details";
    return result;
}

// ---------------------------------------------------------------- graphs

int TFitState::GetDataType() const
{
    return Data ? Data->DataType : dtContinuous;
}

bool TFitState::GraphTypeAvailable(int type) const
{
    return type >= 0 && type < GraphTypeCount && IsGraphTypeAvailable(GetDataType(), type);
}

int TFitState::GetHistogramBinCount() const
{
    return BinsAuto ? SturgesClassCount(static_cast<int>(Data->Values.size())) : BinCount;
}

void TFitState::RefreshGraph()
{
    if (!Data)
        return;
    if (Data->DataType == dtContinuous) {
        const int bins = GetHistogramBinCount();
        if (bins != LastBinCount)
            BuildSampleSeries(bins);
    } else {
        BuildDiscreteSampleSeries();
    }
    BuildDifferenceBaseline();
    UpdateGraph();
}

void TFitState::BuildSampleSeries(int bins)
{
    LastBinCount = bins;
    std::vector<double> edges, counts;
    Data->Histogram(bins, edges, counts);
    PdfScale = edges.size() > 1 ? edges[1] - edges[0] : 1.0;
    for (TLineSeries* s : {&gDensity, &gCumulVert, &gSurvVert, &gCumul, &gSurv, &gPP, &gQQ})
        s->Clear();
    const bool weighted = Data->Weighting == wtWeighted;
    // A weighted sample's weights are shares of 1 already.
    const double total = weighted ? 1.0 : static_cast<double>(Data->Values.size());
    double x = edges.empty() ? 0.0 : edges[0];
    double cum = 0.0;
    for (const double count : counts) {
        const double f = count / total;
        cum += f;
        const double s = 1.0 - cum;
        const double next = x + PdfScale;
        gCumul.AddXY(x, cum);
        gCumul.AddXY(next, cum);
        gCumul.AddNullXY(next, cum);
        gCumulVert.AddXY(x, cum);
        gCumulVert.AddXY(next, cum);
        gSurv.AddXY(x, s);
        gSurv.AddXY(next, s);
        gSurv.AddNullXY(next, s);
        gSurvVert.AddXY(x, s);
        gSurvVert.AddXY(next, s);
        gDensity.AddXY(x, f);
        gDensity.AddXY(next, f);
        x = next;
    }
    DensityMax = gDensity.Count() > 0 ? gDensity.MaxYValue() : 0.0;
    for (TDist* dist : Dists)
        dist->SetPdfScale(PdfScale);
    const double a = weighted ? Data->Weights.front() : 1.0 / total;
    gPP.AddXY(a, a);
    gPP.AddXY(1.0, 1.0);
    gQQ.AddXY(Data->Min(), Data->Min());
    gQQ.AddXY(Data->Max(), Data->Max());
}

void TFitState::BuildDiscreteSampleSeries()
{
    const bool wide = Data->GetStat(scRange) > 100.0;
    for (TLineSeries* s : {&gDensityDisc, &gCumul, &gSurv, &gPP})
        s->Clear();
    double total = Data->TotalWeight;
    if (!(total > 0.0)) {
        total = 0.0;
        for (const double w : Data->Weights)
            total += w;
    }
    double cum = 0.0;
    const std::size_t n = Data->Values.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double x = Data->Values[i];
        const double w = Data->Weights.empty() ? 1.0 : Data->Weights[i];
        const double p = w / total;
        cum += p;
        const double s = 1.0 - cum;
        gDensityDisc.AddXY(x, 0.0);
        gDensityDisc.AddXY(x, p);
        gDensityDisc.AddNullXY(x, p);
        if (wide) {
            gCumul.AddXY(x, cum);
            gSurv.AddXY(x, s);
            continue;
        }
        const double last = i + 1 < n ? Data->Values[i + 1] : x + 1.0;
        for (double at = x; at < last; at += 1.0) {
            gCumul.AddXY(at, 0.0);
            gCumul.AddXY(at, cum);
            gCumul.AddNullXY(at, cum);
            gSurv.AddXY(at, 0.0);
            gSurv.AddXY(at, s);
            gSurv.AddNullXY(at, s);
        }
    }
    DensityMax = gDensityDisc.Count() > 0 ? gDensityDisc.MaxYValue() : 0.0;
    const double p0 = (Data->Weights.empty() ? 1.0 : Data->Weights.front()) / total;
    gPP.AddXY(p0, p0);
    gPP.AddXY(1.0, 1.0);
}

void TFitState::BuildDifferenceBaseline()
{
    gDif.Clear();
    gDif.AddXY(Data->Min(), 0.0);
    gDif.AddXY(Data->Max(), 0.0);
}

void TFitState::UpdateGraph(int chartHeight)
{
    if (!Data || GraphType < 0)
        return;
    const int t = GraphType;
    const bool continuous = Data->DataType == dtContinuous;
    gDensity.Active = continuous && t == gtPDF;
    gDensityDisc.Active = !continuous && t == gtPDF;
    gCumul.Active = t == gtCDF;
    gCumulVert.Active = continuous && t == gtCDF;
    gSurv.Active = t == gtSurv;
    gSurvVert.Active = continuous && t == gtSurv;
    gPP.Active = t == gtPP;
    gQQ.Active = t == gtQQ;
    gDif.Active = t == gtDif;

    double ymin = Big;
    double ymax = -Big;
    // The Q-Q quantiles drawn: that axis holds the curves as well as the sample.
    double curveMin = Big;
    double curveMax = -Big;
    bool anySelected = false;
    for (std::size_t i = 0; i < ListItems.size(); ++i) {
        TDist* dist = ListItems[i];
        dist->HideSeries();
        if (!Selected[i])
            continue;
        anySelected = true;
        if (!dist->HasData[t])
            continue;
        dist->ShowSeries(static_cast<TGraphType>(t));
        if (t == gtHaz || t == gtCHaz || t == gtPP || t == gtDif) {
            ymin = std::min(ymin, dist->YMin[t]);
            ymax = std::max(ymax, dist->YMax[t]);
        } else if (t == gtQQ) {
            // Quantiles outside this band are drawn apart as outliers and may leave the plot.
            const double band = Data->Max() - Data->Min();
            const TLineSeries& series = *dist->Series[t];
            for (int p = 0; p < series.Count(); ++p) {
                const double q = series.YValue(p);
                if (q >= Data->Min() - band && q <= Data->Max() + band) {
                    curveMin = std::min(curveMin, q);
                    curveMax = std::max(curveMax, q);
                }
            }
        }
    }
    if (Zoomed)
        return;

    double k = 0.05;
    const bool ranged = anySelected && ymin < ymax;
    switch (t) {
    case gtPDF:
        // The histogram sets the scale; a curve that rises higher is cut off at the top.
        ymax = (1.05 + k) * DensityMax;
        ymin = chartHeight > 0 && continuous ? -3.0 * ymax / chartHeight : 0.0;
        break;
    case gtCDF:
    case gtSurv:
        ymin = -0.05;
        ymax = 1.05;
        break;
    case gtDif:
        if (ranged) {
            const double m = std::max(std::fabs(ymin), std::fabs(ymax));
            ymin = -m;
            ymax = m;
        } else {
            ymin = -0.2;
            ymax = 0.2;
        }
        k = 0.75;
        break;
    case gtPP:
        if (!ranged) {
            ymin = gPP.Count() > 0 ? gPP.MinXValue() : 0.0;
            ymax = 1.0;
        }
        k = 0.02;
        break;
    case gtQQ:
        ymin = std::min(Data->Min(), curveMin);
        ymax = std::max(Data->Max(), curveMax);
        k = 0.02;
        break;
    default:
        break;
    }
    if (t != gtPDF && t != gtCDF && t != gtSurv && ymax >= ymin) {
        const double widen = (ymax - ymin) * k;
        ymin -= widen;
        ymax += widen;
    }
    if (ymax >= ymin) {
        if (std::fabs(ymin - ymax) < Eps) {
            const double d = std::fabs(ymin) > Eps ? std::fabs(ymin) / 2.0 : 0.5;
            ymin -= d;
            ymax += d;
        }
        LeftAxis.Min = ymin;
        LeftAxis.Max = ymax;
    }

    if (t == gtPP) {
        const double lo = gPP.Count() > 0 ? gPP.MinXValue() : 0.0;
        const double d = (1.0 - lo) * k;
        BottomAxis.Min = lo - d;
        BottomAxis.Max = 1.0 + d;
    } else if (t == gtQQ) {
        BottomAxis.Min = LeftAxis.Min;
        BottomAxis.Max = LeftAxis.Max;
    } else {
        DataMin = Data->Min();
        DataMax = Data->Max();
        double d = (DataMax - DataMin) * 0.01;
        if (!continuous && t != gtDif)
            d = std::max(2.0 * d, 0.5);
        BottomAxis.Min = DataMin - d;
        BottomAxis.Max = DataMax + d;
    }
    UpdateAxisIncrements();

    const auto pick = [](const std::string& title, const std::string& fallback) {
        return title == DefaultTitleMarker ? fallback : title;
    };
    ChartTitle = pick(GraphTitle[t], Defaults.Titles[t]);
    BottomAxis.Title = pick(XAxisTitle[t], Defaults.XTitles[t]);
    LeftAxis.Title = pick(YAxisTitle[t], Defaults.YTitles[t]);
    gDensityDisc.Title = pick(SampleTitle, FitPageTexts.Sample);
    gDensity.Title = pick(HistogramTitle, FitPageTexts.Histogram);
    gCumul.Title = gDensityDisc.Title;
    gSurv.Title = gDensityDisc.Title;
}

void TFitState::UpdateAxisIncrements()
{
    if (GraphType == gtPP) {
        BottomAxis.Increment = 0.1;
    } else {
        BottomAxis.Increment = NiceAxisIncrement(BottomAxis.Max - BottomAxis.Min, 15);
        if (GetDataType() != dtContinuous)
            BottomAxis.Increment = std::max(1.0, std::floor(BottomAxis.Increment));
    }
    LeftAxis.Increment = NiceAxisIncrement(LeftAxis.Max - LeftAxis.Min, 15);
}

int TFitState::GetHistogramBorderWidth() const
{
    return gDensity.LinePen.Visible ? gDensity.LinePen.Width : 0;
}

void TFitState::SetHistogramBorderWidth(int width)
{
    gDensity.LinePen.Visible = width > 0;
    gDensity.LinePen.Width = std::max(width, 0);
}

void TFitState::SetHistogramColor(int color)
{
    gDensity.SeriesColor = color;
}

void TFitState::SetSampleLineWidth(int width)
{
    for (TLineSeries* s : {&gDensityDisc, &gCumul, &gSurv})
        s->LinePen.Width = width;
}

void TFitState::SetSampleColor(int color)
{
    for (TLineSeries* s : {&gCumulVert, &gCumul, &gPP, &gDif, &gSurv, &gSurvVert, &gDensityDisc, &gQQ}) {
        s->SeriesColor = color;
        s->LinePen.Color = color;
    }
}

// ---------------------------------------------------------------- saved form

void TFitState::WriteTags(TTags& tags) const
{
    tags.AddInt(tagDataType, Data ? Data->DataType : dtContinuous, true);
    AddDoubles(tags, tagValues, Data ? Data->Values : std::vector<double>{});
    if (Data && Data->Weighting == wtWeighted)
        AddDoubles(tags, tagWeights, Data->Weights);
    for (const TDist* dist : Dists) {
        tags.BeginTag(tagDist, true);
        tags.WriteInt(dist->Id());
        dist->WriteTags(tags);
    }
    tags.AddInt(tagPage, ActivePage, true);
    tags.AddBool(tagListCollapsed, ListCollapsed, true);
    tags.AddInt(tagListWidth, ListWidth, true);
    tags.AddInt(tagGraphType, GraphType, true);
    tags.AddInt(tagBinCount, BinCount, true);
    tags.AddBool(tagBinsAuto, BinsAuto, true);
    tags.AddBool(tagLegend, Chart.Settings.LegendVisible, true);
    tags.AddBool(tagTitle, Chart.Settings.TitleVisible, true);
    tags.AddBool(tagBottomAxis, BottomAxis.Visible, true);
    tags.AddBool(tagLeftAxis, LeftAxis.Visible, true);
    tags.AddString(tagHistTitle, HistogramTitle, true);
    tags.AddString(tagSampleTitle, SampleTitle, true);
    tags.AddInt(tagLineWidth, LineWidth, true);
    tags.AddInt(tagLineQuality, LineQuality, true);
    tags.AddInt(tagPointStyle, PointStyle, true);
    tags.AddInt(tagPointSize, PointSize, true);
    tags.AddInt(tagMaxPoints, MaxPoints, true);
    tags.AddInt(tagHistBorder, GetHistogramBorderWidth(), true);
    tags.AddInt(tagHistColor, GetHistogramColor(), true);
    tags.AddInt(tagSampleWidth, GetSampleLineWidth(), true);
    tags.AddInt(tagSampleColor, GetSampleColor(), true);
    for (int i = 0; i < GraphTypeCount; ++i) {
        const std::array<const std::string*, 3> titles{&GraphTitle[i], &XAxisTitle[i], &YAxisTitle[i]};
        for (int j = 0; j < 3; ++j) {
            const std::string& text = *titles[j];
            const std::string_view bytes(text.c_str());
            tags.BeginTag(tagGraphTitle + j, true);
            tags.WriteInt(static_cast<std::int32_t>(bytes.size() + 5));
            tags.WriteInt(i);
            tags.Write(bytes.data(), bytes.size());
            tags.WriteByte(0);
        }
    }
    const int charset = LangDef.GetCharset();
    tags.AddFont(tagTitleFont, Fonts[cfTitle], charset, true);
    tags.AddFont(tagAxisTitleFont, Fonts[cfAxisTitles], charset, true);
    tags.AddFont(tagAxisLabelFont, Fonts[cfAxisLabels], charset, true);
    tags.AddFont(tagLegendFont, Fonts[cfLegend], charset, true);
}

void TFitState::ReadTagList(std::string_view buffer, int& position, int fileMajorVersion,
                            const std::function<void(std::int32_t, std::string_view, int&)>& commonTag)
{
    Loaded = {};
    GraphTypeRead = false;
    const std::int32_t count = ReadInt32(buffer, position);
    Check(count >= 0, "negative tag count");
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = ReadInt32(buffer, position);
        ReadTag(id, buffer, position, fileMajorVersion, commonTag);
    }
    // The sample passes the checks of a new one before anything is computed from it.
    Check(Loaded.Present, "fit without a sample");
    Check(!Loaded.Weighted || Loaded.Weights.size() == Loaded.Values.size(), "weights do not match values");
    TData scratch;
    const int verdict =
        scratch.SetData(Loaded.Type, Loaded.Weighted ? wtWeighted : wtPlain, static_cast<int>(Loaded.Values.size()),
                        Loaded.Values.data(), Loaded.Weighted ? Loaded.Weights.data() : nullptr);
    Check(verdict == sdAccepted, "invalid sample");
    auto data = std::make_unique<TData>();
    data->DataType = Loaded.Type;
    data->Weighting = Loaded.Weighted ? wtWeighted : wtPlain;
    data->Count = static_cast<int>(Loaded.Values.size());
    data->Values = std::move(Loaded.Values);
    data->Weights = std::move(Loaded.Weights);
    // The stored values are sorted and grouped already; this only restores order in a file
    // edited by hand.
    data->SortAndGroup();
    Data = std::move(data);
    Loaded = {};
    if (!GraphTypeRead || !GraphTypeAvailable(GraphType))
        GraphType = gtPDF;
}

void TFitState::ReadTag(std::int32_t id, std::string_view buffer, int& position, int fileMajorVersion,
                        const std::function<void(std::int32_t, std::string_view, int&)>& commonTag)
{
    switch (id) {
    case tagDataType: {
        const std::int32_t type = ReadIntEntry(buffer, position);
        Check(type == dtContinuous || type == dtDiscrete, "unknown data type");
        Loaded.Present = true;
        Loaded.Type = type;
        break;
    }
    case tagValues:
        Loaded.Present = true;
        Loaded.Values = ReadDoublesEntry(buffer, position);
        break;
    case tagWeights:
        Loaded.Present = true;
        Loaded.Weighted = true;
        Loaded.Weights = ReadDoublesEntry(buffer, position);
        break;
    case tagDist: {
        const std::int32_t catalogueId = ReadInt32(buffer, position);
        Check(catalogueId >= 1 && catalogueId <= DistCount, "unknown distribution");
        auto dist = std::make_unique<TDist>(catalogueId);
        dist->ReadTags(buffer, position);
        AddFitted(dist.release());
        break;
    }
    case tagPage: {
        std::int32_t index = ReadIntEntry(buffer, position);
        // Version 1 counted the pages from the other end; an index out of range must not
        // reach the arithmetic, where INT_MIN would overflow.
        if (fileMajorVersion <= 1)
            index = InRange(index, 0, 2) ? 2 - index : -1;
        if (InRange(index, 0, 2))
            ActivePage = index;
        break;
    }
    case tagListCollapsed:
        ListCollapsed = ReadByteEntry(buffer, position);
        break;
    case tagGraphType: {
        const std::int32_t type = ReadIntEntry(buffer, position);
        GraphTypeRead = true;
        GraphType = InRange(type, 0, GraphTypeCount - 1) ? type : gtPDF;
        break;
    }
    case tagBinsAuto:
        BinsAuto = ReadByteEntry(buffer, position);
        break;
    case tagBinCount: {
        const std::int32_t bins = ReadIntEntry(buffer, position);
        if (InRange(bins, MinBinCount, MaxBinCount))
            BinCount = bins;
        break;
    }
    case tagLegend:
        Chart.Settings.LegendVisible = ReadByteEntry(buffer, position);
        break;
    case tagTitle:
        Chart.Settings.TitleVisible = ReadByteEntry(buffer, position);
        break;
    case tagBottomAxis:
        BottomAxis.Visible = ReadByteEntry(buffer, position);
        break;
    case tagLeftAxis:
        LeftAxis.Visible = ReadByteEntry(buffer, position);
        break;
    case tagListWidth: {
        const std::int32_t width = ReadIntEntry(buffer, position);
        if (InRange(width, 0, MaxListWidth))
            ListWidth = width;
        break;
    }
    case tagHistTitle:
    case tagSampleTitle: {
        const int length = ReadLength(buffer, position);
        (id == tagHistTitle ? HistogramTitle : SampleTitle) = ReadTextEntry(buffer, position, length);
        break;
    }
    case tagGraphTitle:
    case tagXAxisTitle:
    case tagYAxisTitle: {
        const int length = ReadLength(buffer, position);
        Check(length >= 5, "title entry too short");
        const std::int32_t index = ReadInt32(buffer, position);
        std::string text = ReadTextEntry(buffer, position, length - 4);
        if (InRange(index, 0, GraphTypeCount - 1)) {
            auto& titles = id == tagGraphTitle ? GraphTitle : id == tagXAxisTitle ? XAxisTitle : YAxisTitle;
            titles[index] = std::move(text);
        }
        break;
    }
    case tagLineWidth: {
        const std::int32_t v = ReadIntEntry(buffer, position);
        if (InRange(v, 1, MaxStyleWidth))
            LineWidth = v;
        break;
    }
    case tagLineQuality: {
        const std::int32_t v = ReadIntEntry(buffer, position);
        if (InRange(v, 2, MaxLineQuality))
            LineQuality = v;
        break;
    }
    case tagPointStyle: {
        const std::int32_t v = ReadIntEntry(buffer, position);
        if (v == psRectangle || v == psCircle || v == psDiamond)
            PointStyle = v;
        break;
    }
    case tagPointSize: {
        const std::int32_t v = ReadIntEntry(buffer, position);
        if (InRange(v, 0, MaxStyleWidth))
            PointSize = v;
        break;
    }
    case tagMaxPoints: {
        const std::int32_t v = ReadIntEntry(buffer, position);
        if (v >= 0)
            MaxPoints = v;
        break;
    }
    case tagHistBorder: {
        const std::int32_t v = ReadIntEntry(buffer, position);
        if (InRange(v, 0, MaxStyleWidth))
            SetHistogramBorderWidth(v);
        break;
    }
    case tagHistColor:
        SetHistogramColor(ReadIntEntry(buffer, position) & 0xFFFFFF);
        break;
    case tagSampleWidth: {
        const std::int32_t v = ReadIntEntry(buffer, position);
        if (InRange(v, 1, MaxStyleWidth))
            SetSampleLineWidth(v);
        break;
    }
    case tagSampleColor:
        SetSampleColor(ReadIntEntry(buffer, position) & 0xFFFFFF);
        break;
    case tagTitleFont:
    case tagAxisTitleFont:
    case tagAxisLabelFont:
    case tagLegendFont: {
        const int start = position;
        if (ReadLength(buffer, position) != TagFontRecordSize)
            throw std::out_of_range("font record of an unexpected length");
        position = start;
        std::int32_t charset = 0;
        TFontSpec font;
        ReadFont(buffer, position, font, charset, true);
        if (font.Size > 0 && font.Size < 100)
            Fonts[id - tagTitleFont] = font;
        break;
    }
    default:
        commonTag(id, buffer, position);
        break;
    }
}

void TFitState::AddFitted(TDist* dist)
{
    dist->AttachToChart(Chart);
    Dists.Add(dist);
    for (TPtrVect<TDist>& list : SortedByTest)
        list.Add(dist);
}

void TFitState::FinishLoading(const TTestOptions& tests)
{
    SetGoodnessOptions(tests);
    Data->CalcStats();
    DataMin = Data->Min();
    DataMax = Data->Max();
    ComputeGoodnessOfFit();
}
