// The graphs of a fit: every distribution's series built with the style, and the graph built from
// the fit: the sample series, the visible series, the axes and titles of the graph type shown, and
// the looks of the sample series.
#include "results/FitGraph.h"

#include <algorithm>
#include <cmath>

#include "numerics/Kolmogorov.h"
#include "numerics/StatCodes.h"
#include "results/FitPages.h"
#include "results/FitState.h"
#include "services/NumberTexts.h"
#include "services/ViewAids.h"

namespace {

// Start values for the running y minimum and maximum; any real value replaces them, and a range
// left at Big and -Big has ymax below ymin, which the axis code skips.
constexpr double Big = 1e14;
// Below this width a y range counts as a single value and is opened around it.
constexpr double Eps = 1e-14;

// With BinsAuto the class count comes from SturgesClassCount of the number of values; otherwise it
// is the style's fixed count.
int HistogramBinCount(const TData& data, const TGraphStyle& style)
{
    return style.BinsAuto ? SturgesClassCount(static_cast<int>(data.Values.size())) : style.BinCount;
}

}  // namespace

void TFitState::SetGraphStyle(const TGraphStyle& style)
{
    Style = style;
    // A negative border width draws no border, as 0 does, and is kept as 0.
    Style.HistBorderWidth = std::max(style.HistBorderWidth, 0);
    // The graph is given the clamped copy, so the histogram pen never gets a negative width.
    Graph.ShowStyle(Style);
}

void TFitState::ApplyStyleSettings(TDist& dist) const
{
    dist.SeriesStyle = Style.Series;
}

void TFitState::ComputeGraphSeries(TDist& dist) const
{
    // The style, the clip flags and the scale must be on the distribution before BuildSeries reads
    // the data, so preparation comes first.
    PrepareGraphSeries(dist);
    dist.BuildSeries(*Data);
}

void TFitState::PrepareGraphSeries(TDist& dist) const
{
    ApplyStyleSettings(dist);
    // Every graph type except PDF, hazard and cumulative hazard has its ends clipped.
    for (int t = 0; t < GraphTypeCount; ++t)
        dist.ClipEnds[t] = !(t == gtPDF || t == gtHaz || t == gtCHaz);
    // Densities are drawn at the histogram's class width so that they match the bar heights;
    // PdfScale stays 1 until a histogram is built.
    dist.SetPdfScale(Graph.PdfScale);
}

int TFitState::GetDataType() const
{
    // Without data the fit counts as continuous.
    return Data ? Data->DataType : dtContinuous;
}

bool TFitState::GraphTypeAvailable(int type) const
{
    return type >= 0 && type < GraphTypeCount && IsGraphTypeAvailable(GetDataType(), type);
}

void TFitState::RefreshGraph()
{
    Graph.Refresh(*this);
}

void TFitState::UpdateGraph(int chartHeight)
{
    Graph.Update(*this, chartHeight);
}

// ---------------------------------------------------------------- the graph

TFitGraph::TFitGraph()
{
    // All nine sample series start inactive in the unstyled colour and join the chart before any
    // distribution series; ShowStyle then gives them the default style's looks.
    for (TLineSeries* series : {&gDensity, &gCumulVert, &gCumul, &gPP, &gDif, &gSurv, &gSurvVert, &gDensityDisc, &gQQ}) {
        series->SeriesColor = UnstyledSampleColor;
        series->LinePen.Color = UnstyledSampleColor;
        series->Active = false;
        Chart.AddSeries(*series);
    }
    ShowStyle(TGraphStyle{});
}

void TFitGraph::ShowStyle(const TGraphStyle& style)
{
    gDensity.SeriesColor = style.HistColor;
    // A border width of 0 hides the histogram's pen.
    gDensity.LinePen.Visible = style.HistBorderWidth > 0;
    gDensity.LinePen.Width = style.HistBorderWidth;
    for (TLineSeries* s : {&gDensityDisc, &gCumul, &gSurv})
        s->LinePen.Width = style.SampleLineWidth;
    // gDensity keeps the histogram colour; every other sample series takes the sample colour.
    for (TLineSeries* s : {&gCumulVert, &gCumul, &gPP, &gDif, &gSurv, &gSurvVert, &gDensityDisc, &gQQ}) {
        s->SeriesColor = style.SampleColor;
        s->LinePen.Color = style.SampleColor;
    }
    Chart.Settings.TitleVisible = style.TitleVisible;
    Chart.Settings.LegendVisible = style.LegendVisible;
}

void TFitGraph::Refresh(const TFitState& fit)
{
    // Without data nothing is built and the graph stays as it was.
    if (!fit.Data)
        return;
    const TData& data = *fit.Data;
    if (data.DataType == dtContinuous) {
        const int bins = HistogramBinCount(data, fit.GraphStyle());
        // Continuous sample series are rebuilt only when the class count changes, for example when
        // a fixed count is edited or Sturges' count moves with the sample size. Discrete ones are
        // rebuilt on every refresh.
        if (bins != LastBinCount)
            BuildSampleSeries(fit, bins);
    } else {
        BuildDiscreteSampleSeries(data);
    }
    BuildDifferenceBaseline(data);
    // A chartHeight of 0 makes the PDF axis start at 0 rather than below it.
    Update(fit, 0);
}

void TFitGraph::BuildSampleSeries(const TFitState& fit, int bins)
{
    const TData& data = *fit.Data;
    LastBinCount = bins;
    std::vector<double> edges, counts;
    data.Histogram(bins, edges, counts);
    // PdfScale is the width of the first class, or 1 with fewer than two edges; for example, edges
    // 0, 2, 4 give 2.
    PdfScale = edges.size() > 1 ? edges[1] - edges[0] : 1.0;
    for (TLineSeries* s : {&gDensity, &gCumulVert, &gSurvVert, &gCumul, &gSurv, &gPP, &gQQ})
        s->Clear();
    const bool weighted = data.Weighting == wtWeighted;
    // A weighted sample's weights are shares of 1 already.
    const double total = weighted ? 1.0 : static_cast<double>(data.Values.size());
    // Bars are laid side by side from the first edge in steps of PdfScale.
    double x = edges.empty() ? 0.0 : edges[0];
    double cum = 0.0;
    // Each class adds a flat step to the cumulative and survival lines, broken by a null point
    // after it, and the same two points without a break to the Vert series, which thus join the
    // steps. For example, counts 2 and 3 of 5 values give cum 0.4 then 1.0 and s 0.6 then 0.
    for (const double count : counts) {
        // The bar height is the class's share of the sample; the distributions are scaled by
        // PdfScale to match it.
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
    // The tallest share, or 0 for an empty histogram; the PDF axis is scaled from it.
    DensityMax = gDensity.Count() > 0 ? gDensity.MaxYValue() : 0.0;
    for (TDist* dist : fit.Dists)
        dist->SetPdfScale(PdfScale);
    // The P-P sample series is the diagonal from the first weight (weighted) or 1/n up to 1, so n
    // = 20 gives (0.05, 0.05) to (1, 1). The Q-Q sample series runs from the sample minimum to its
    // maximum.
    const double a = weighted ? data.Weights.front() : 1.0 / total;
    gPP.AddXY(a, a);
    gPP.AddXY(1.0, 1.0);
    gQQ.AddXY(data.Min(), data.Min());
    gQQ.AddXY(data.Max(), data.Max());
}

void TFitGraph::BuildDiscreteSampleSeries(const TData& data)
{
    // With a range above 100, the cumulative and survival lines get one point per value; otherwise
    // they get one bar per integer step.
    const bool wide = data.GetStat(scRange) > 100.0;
    for (TLineSeries* s : {&gDensityDisc, &gCumul, &gSurv, &gPP})
        s->Clear();
    // TotalWeight is used when positive; otherwise the weights are summed.
    double total = data.TotalWeight;
    if (!(total > 0.0)) {
        total = 0.0;
        for (const double w : data.Weights)
            total += w;
    }
    double cum = 0.0;
    const std::size_t n = data.Values.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double x = data.Values[i];
        const double w = data.Weights.empty() ? 1.0 : data.Weights[i];
        const double p = w / total;
        cum += p;
        const double s = 1.0 - cum;
        // Each value gets a vertical bar from 0 to its probability, broken off by a null point.
        gDensityDisc.AddXY(x, 0.0);
        gDensityDisc.AddXY(x, p);
        gDensityDisc.AddNullXY(x, p);
        if (wide) {
            gCumul.AddXY(x, cum);
            gSurv.AddXY(x, s);
            continue;
        }
        // Up to the next value, or one past the last value, each integer position repeats the
        // running bar. For example, values 2 and 5 give bars at 2, 3 and 4, all with the
        // cumulative of 2.
        const double last = i + 1 < n ? data.Values[i + 1] : x + 1.0;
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
    // The P-P diagonal starts at the first value's probability.
    const double p0 = (data.Weights.empty() ? 1.0 : data.Weights.front()) / total;
    gPP.AddXY(p0, p0);
    gPP.AddXY(1.0, 1.0);
}

void TFitGraph::BuildDifferenceBaseline(const TData& data)
{
    // The difference graph's sample series is the zero line across the sample's range.
    gDif.Clear();
    gDif.AddXY(data.Min(), 0.0);
    gDif.AddXY(data.Max(), 0.0);
}

void TFitGraph::Update(const TFitState& fit, int chartHeight)
{
    // Nothing is done before the first graph type is chosen.
    if (!fit.Data || Type < 0)
        return;
    const TData& data = *fit.Data;
    const TDistList& list = fit.List;
    const int t = Type;
    const bool continuous = data.DataType == dtContinuous;
    // Only the sample series of the shown type are active; the Vert series take part only for
    // continuous samples.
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
    for (std::size_t i = 0; i < list.Items.size(); ++i) {
        TDist* dist = list.Items[i];
        // Every distribution series is hidden first, so unselected ones and ones without data for
        // this type stay off.
        dist->HideSeries();
        if (!list.Selected[i])
            continue;
        anySelected = true;
        if (!dist->HasData[t])
            continue;
        dist->ShowSeries(static_cast<TGraphType>(t));
        // Hazard, cumulative hazard, P-P and difference graphs take their y range from the curves'
        // own extremes.
        if (t == gtHaz || t == gtCHaz || t == gtPP || t == gtDif) {
            ymin = std::min(ymin, dist->YMin[t]);
            ymax = std::max(ymax, dist->YMax[t]);
        } else if (t == gtQQ) {
            // Quantiles outside this band are drawn apart as outliers and may leave the plot.
            const double band = data.Max() - data.Min();
            const TLineSeries& series = *dist->Series[t];
            for (int p = 0; p < series.Count(); ++p) {
                const double q = series.YValue(p);
                if (q >= data.Min() - band && q <= data.Max() + band) {
                    curveMin = std::min(curveMin, q);
                    curveMax = std::max(curveMax, q);
                }
            }
        }
    }
    // While zoomed, visibility is updated but the axes and titles keep their values.
    if (Zoomed)
        return;

    // k is the share of the range added on each side; some types below change it.
    double k = 0.05;
    const bool ranged = anySelected && ymin < ymax;
    switch (t) {
    case gtPDF:
        // The histogram sets the scale; a curve that rises higher is cut off at the top.
        ymax = (1.05 + k) * DensityMax;
        // With a known height, the continuous histogram axis starts about three pixels' worth
        // below 0; for example, ymax 0.5 on 300 pixels gives ymin -0.005.
        ymin = chartHeight > 0 && continuous ? -3.0 * ymax / chartHeight : 0.0;
        break;
    case gtCDF:
    case gtSurv:
        ymin = -0.05;
        ymax = 1.05;
        break;
    case gtDif:
        if (ranged) {
            // The difference axis is made symmetric around 0, so curves between -0.03 and 0.1 give
            // ±0.1; it is then widened by 75% on each side.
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
            // Without curve extremes, P-P spans from the sample's first probability up to 1.
            ymin = gPP.Count() > 0 ? gPP.MinXValue() : 0.0;
            ymax = 1.0;
        }
        k = 0.02;
        break;
    case gtQQ:
        ymin = std::min(data.Min(), curveMin);
        ymax = std::max(data.Max(), curveMax);
        k = 0.02;
        break;
    default:
        break;
    }
    // PDF, CDF and survival ranges are final. The others are widened by k of their width on each
    // side, so a Q-Q range of 0 to 10 with k 0.02 becomes -0.2 to 10.2.
    if (t != gtPDF && t != gtCDF && t != gtSurv && ymax >= ymin) {
        const double widen = (ymax - ymin) * k;
        ymin -= widen;
        ymax += widen;
    }
    // A range with ymax below ymin, where nothing was collected, leaves the left axis as it was.
    if (ymax >= ymin) {
        // A single-value range is opened by half its magnitude, or by 0.5 around 0; for example, 4
        // to 4 becomes 2 to 6.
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
        // Q-Q uses the same range on both axes.
        BottomAxis.Min = LeftAxis.Min;
        BottomAxis.Max = LeftAxis.Max;
    } else {
        // Other x axes span the sample with 1% room on each side. Discrete graphs other than the
        // difference graph get at least 0.5, so values 0 to 10 give -0.5 to 10.5.
        double d = (data.Max() - data.Min()) * 0.01;
        if (!continuous && t != gtDif)
            d = std::max(2.0 * d, 0.5);
        BottomAxis.Min = data.Min() - d;
        BottomAxis.Max = data.Max() + d;
    }
    UpdateAxisIncrements(data.DataType);

    // A title equal to DefaultTitleMarker takes the default for the graph type.
    const auto pick = [](const std::string& title, const std::string& fallback) {
        return title == DefaultTitleMarker ? fallback : title;
    };
    const TGraphStyle& style = fit.GraphStyle();
    ChartTitle = pick(style.GraphTitle[t], Defaults.Titles[t]);
    BottomAxis.Title = pick(style.XAxisTitle[t], Defaults.XTitles[t]);
    LeftAxis.Title = pick(style.YAxisTitle[t], Defaults.YTitles[t]);
    gDensityDisc.Title = pick(style.SampleTitle, FitPageTexts.Sample);
    gDensity.Title = pick(style.HistTitle, FitPageTexts.Histogram);
    // The discrete sample, cumulative and survival lines share the sample title.
    gCumul.Title = gDensityDisc.Title;
    gSurv.Title = gDensityDisc.Title;
}

void TFitGraph::UpdateAxisIncrements(int dataType)
{
    if (Type == gtPP) {
        // P-P steps are fixed at 0.1 on the probability axis.
        BottomAxis.Increment = 0.1;
    } else {
        BottomAxis.Increment = NiceAxisIncrement(BottomAxis.Max - BottomAxis.Min, 15);
        // Discrete x steps are whole numbers of at least 1.
        if (dataType != dtContinuous)
            BottomAxis.Increment = std::max(1.0, std::floor(BottomAxis.Increment));
    }
    LeftAxis.Increment = NiceAxisIncrement(LeftAxis.Max - LeftAxis.Min, 15);
}
