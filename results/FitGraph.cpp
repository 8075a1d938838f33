// The graphs of a fit: every distribution's series, the sample series, the visible series, the
// axes and titles of the graph type shown, and the looks of the sample series.
#include "results/FitState.h"

#include <algorithm>
#include <cmath>

#include "numerics/Kolmogorov.h"
#include "numerics/StatCodes.h"
#include "services/NumberTexts.h"
#include "services/ViewAids.h"

namespace {

constexpr double Big = 1e14;
constexpr double Eps = 1e-14;

}  // namespace

void TFitState::SetGraphStyle(const TGraphStyle& style)
{
    Style = style;
    // A negative border width draws no border, as 0 does, and is kept as 0.
    Style.HistBorderWidth = std::max(style.HistBorderWidth, 0);
    ShowStyle();
}

void TFitState::ShowStyle()
{
    gDensity.SeriesColor = Style.HistColor;
    gDensity.LinePen.Visible = Style.HistBorderWidth > 0;
    gDensity.LinePen.Width = Style.HistBorderWidth;
    for (TLineSeries* s : {&gDensityDisc, &gCumul, &gSurv})
        s->LinePen.Width = Style.SampleLineWidth;
    for (TLineSeries* s : {&gCumulVert, &gCumul, &gPP, &gDif, &gSurv, &gSurvVert, &gDensityDisc, &gQQ}) {
        s->SeriesColor = Style.SampleColor;
        s->LinePen.Color = Style.SampleColor;
    }
    Chart.Settings.TitleVisible = Style.TitleVisible;
    Chart.Settings.LegendVisible = Style.LegendVisible;
}

void TFitState::ApplyStyleSettings(TDist& dist) const
{
    dist.SeriesStyle = Style.Series;
}

void TFitState::ComputeGraphSeries(TDist& dist) const
{
    PrepareGraphSeries(dist);
    dist.BuildSeries(*Data);
}

void TFitState::PrepareGraphSeries(TDist& dist) const
{
    ApplyStyleSettings(dist);
    for (int t = 0; t < GraphTypeCount; ++t)
        dist.ClipEnds[t] = !(t == gtPDF || t == gtHaz || t == gtCHaz);
    dist.SetPdfScale(PdfScale);
}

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
    return Style.BinsAuto ? SturgesClassCount(static_cast<int>(Data->Values.size())) : Style.BinCount;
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
    ChartTitle = pick(Style.GraphTitle[t], Defaults.Titles[t]);
    BottomAxis.Title = pick(Style.XAxisTitle[t], Defaults.XTitles[t]);
    LeftAxis.Title = pick(Style.YAxisTitle[t], Defaults.YTitles[t]);
    gDensityDisc.Title = pick(Style.SampleTitle, FitPageTexts.Sample);
    gDensity.Title = pick(Style.HistTitle, FitPageTexts.Histogram);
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
