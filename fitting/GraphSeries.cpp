#include "fitting/GraphSeries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "fitting/Dist.h"
#include "numerics/Kolmogorov.h"
#include "numerics/NumError.h"

namespace {

constexpr std::array<TGraphType, 5> CurveTypes{gtPDF, gtCDF, gtSurv, gtHaz, gtCHaz};
constexpr std::array<TGraphType, 3> SampleTypes{gtPP, gtQQ, gtDif};
// Fewest steps of a continuous segment, however short, so that it still shows its shape.
constexpr int MinSegmentSteps = 10;
// A discrete curve over at most this many whole numbers can be read as bars.
constexpr double MaxBarsWidth = 100.0;
// An end value above this multiple of the sum of its next two neighbours is a spike.
constexpr double SpikeRatio = 10.0;
// A spike is drawn again this many y ranges above the largest value of its curve.
constexpr double SpikeHeight = 5.0;

// Steps of a segment of width w in a plotting range of the given width: a continuous segment
// gets its share of the curve's quality, a discrete one a step per whole number up to quality.
int SegmentSteps(bool continuous, int quality, double w, double width)
{
    if (continuous)
        return std::max(MinSegmentSteps, static_cast<int>(quality * w / width));
    return quality < w ? quality : static_cast<int>(std::max(w, 1.0));
}

// The last point that a segment gave a curve, to break the line after it.
struct TSegmentEnd {
    bool Valid = false;
    double X = 0.0;
    double Y = 0.0;
};

// The piece of a piecewise family that a curve build pins is released when the build ends, so
// that later evaluations at a break point decide from x again.
class TSegmentScope {
public:
    explicit TSegmentScope(TDistBase& dist) : dist(dist) {}
    ~TSegmentScope() { dist.Segment = -1; }
    TSegmentScope(const TSegmentScope&) = delete;
    TSegmentScope& operator=(const TSegmentScope&) = delete;

private:
    TDistBase& dist;
};

}  // namespace

TEmpiricalWalk::TEmpiricalWalk(const TData& sample) : sample(sample), count(sample.Values.size())
{
    if (count == 0)
        throw neError;
    if (!sample.WeightsUsable())
        throw neError;
}

bool TEmpiricalWalk::Advance()
{
    if (passed == count)
        return false;
    const double n = static_cast<double>(count);
    if (sample.Weighting == wtWeighted) {
        const double previous = probability;
        runningWeight += sample.Weights[passed];
        probability = runningWeight / sample.TotalWeight;
        midProbability = 0.5 * (previous + probability);
    } else {
        const double i = static_cast<double>(passed);
        probability = EmpiricalCdf(i, n);
        midProbability = (i + 0.5) / n;
    }
    ++passed;
    return true;
}

void TEmpiricalWalk::PassTo(std::size_t target)
{
    target = std::min(target, count);
    if (target <= passed)
        return;
    if (sample.Weighting == wtWeighted) {
        // The running weight adds up value by value, as Advance adds it, to the same last bit.
        while (passed + 1 < target)
            runningWeight += sample.Weights[passed++];
        probability = runningWeight / sample.TotalWeight;
    } else {
        passed = target - 1;
    }
    Advance();
}

void TEmpiricalWalk::PassToProbability(double p)
{
    if (sample.Weighting == wtWeighted) {
        Advance();
        while (passed < count && probability < p)
            Advance();
        return;
    }
    // The probability after passing m values, EmpiricalCdf(m - 1, n), grows with m.
    const double n = static_cast<double>(count);
    std::size_t low = passed + 1;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (EmpiricalCdf(static_cast<double>(middle - 1), n) < p)
            low = middle + 1;
        else
            high = middle;
    }
    PassTo(low);
}

void TDist::ClearSeries()
{
    for (auto& series : Series)
        series->Clear();
    HasData.fill(false);
    YMin.fill(NumBig);
    YMax.fill(-NumBig);
}

void TDist::BuildSeries(const TData& sample)
{
    BuildCurves(sample.Min(), sample.Max());
    BuildSampleSeries(sample);
}

void TDist::BuildCurves(double lo, double hi)
{
    ClearSeries();
    ApplyLineStyle();
    int count = 0;
    double points[3];
    Distribution().SplitRange(lo, hi, count, points);
    if (count > 0)
        BuildCurveSeries(count, points);
}

void TDist::BuildCurveSeries(int count, const double* points)
{
    if (!Fitted() || !Distribution().ParamsValid() || count < 2)
        return;
    const bool continuous = GetDistType() == dtContinuous;
    const double width = points[count - 1] - points[0];
    if (!std::isfinite(width) || width < 0.0 || (continuous && width == 0.0))
        return;
    const bool bars = !continuous && DiscreteStyle == DiscreteStyleBars && width <= MaxBarsWidth;
    const int quality = std::max(1, SeriesStyle.LineQuality);

    TDistBase& dist = Distribution();
    dist.ClearCdfCache();
    const TSegmentScope segmentScope(dist);
    std::array<std::vector<double>, GraphTypeCount> spikes;
    const auto takeY = [this](TGraphType type, double y) {
        YMin[type] = std::min(YMin[type], y);
        YMax[type] = std::max(YMax[type], y);
    };
    const auto addBar = [this](TGraphType type, double x) {
        Series[type]->AddXY(x, 0.0);
        Series[type]->AddNullXY(x, 0.0);
    };

    for (int j = 0; j + 1 < count; ++j) {
        const double a = points[j];
        const double b = points[j + 1];
        const double w = b - a;
        if (!(w >= 0.0) || (continuous && w == 0.0))
            continue;
        const int steps = SegmentSteps(continuous, quality, w, width);
        const double h = w / steps;
        dist.Segment = count > 2 ? j : -1;
        TSegmentEnd pdfEnd;
        TSegmentEnd hazEnd;

        for (int i = 0; i <= steps; ++i) {
            double x = i == steps ? b : a + i * h;
            if (!continuous)
                x = std::floor(x);
            if (!dist.InDomain(x))
                continue;
            double f = 0.0;
            try {
                f = FiniteOrFail(dist.Cdf(x));
            } catch (const TNumError&) {
                continue;
            }
            if (std::fabs(f - 1.0) < NumEps)
                f = 1.0;
            const double s = 1.0 - f;
            Series[gtCDF]->AddXY(x, f);
            Series[gtSurv]->AddXY(x, s);
            if (bars) {
                addBar(gtCDF, x);
                addBar(gtSurv, x);
            }
            HasData[gtCDF] = true;
            HasData[gtSurv] = true;

            if (continuous) {
                try {
                    const double cumHaz = FiniteOrFail(dist.CalcCumHaz(x, s));
                    Series[gtCHaz]->AddXY(x, cumHaz);
                    takeY(gtCHaz, cumHaz);
                    HasData[gtCHaz] = true;
                } catch (const TNumError& e) {
                    if (e == nePlusInf)
                        spikes[gtCHaz].push_back(x);
                }
            }

            double pdf = 0.0;
            bool pdfPole = false;
            try {
                pdf = FiniteOrFail(dist.Pdf(x));
                Series[gtPDF]->AddXY(x, pdf);
                if (bars)
                    addBar(gtPDF, x);
                takeY(gtPDF, pdf);
                HasData[gtPDF] = true;
                pdfEnd = {true, x, pdf};
            } catch (const TNumError& e) {
                pdfEnd.Valid = false;
                if (e != nePlusInf)
                    continue;
                spikes[gtPDF].push_back(x);
                pdfPole = true;
            }

            if (!continuous)
                continue;
            // Where the density is infinite, so is the hazard.
            if (pdfPole) {
                spikes[gtHaz].push_back(x);
                hazEnd.Valid = false;
                continue;
            }
            try {
                const double hazard = FiniteOrFail(dist.CalcHaz(x, pdf, s));
                if (hazard < 0.0)
                    throw neError;
                Series[gtHaz]->AddXY(x, hazard);
                takeY(gtHaz, hazard);
                HasData[gtHaz] = true;
                hazEnd = {true, x, hazard};
            } catch (const TNumError& e) {
                hazEnd.Valid = false;
                if (e == nePlusInf)
                    spikes[gtHaz].push_back(x);
            }
        }

        // The next piece starts at the same x: a null point keeps the two apart.
        if (count > 2) {
            if (pdfEnd.Valid)
                Series[gtPDF]->AddNullXY(pdfEnd.X, pdfEnd.Y);
            if (hazEnd.Valid)
                Series[gtHaz]->AddNullXY(hazEnd.X, hazEnd.Y);
        }
    }

    for (const TGraphType type : {gtCDF, gtSurv}) {
        if (HasData[type]) {
            YMin[type] = Series[type]->MinYValue();
            YMax[type] = Series[type]->MaxYValue();
        }
    }
    if (!continuous)
        return;

    // An end that shoots up (a pole of a density or hazard) would flatten the rest of the
    // curve: it is taken out and, where the caller wants poles seen, drawn at a fixed height.
    for (const TGraphType type : CurveTypes) {
        TLineSeries& series = *Series[type];
        if (series.Count() >= 4) {
            if (series.YValue(0) > SpikeRatio * (series.YValue(1) + series.YValue(2))) {
                spikes[type].push_back(series.XValue(0));
                series.Delete(0);
            }
            const int last = series.Count() - 1;
            if (series.YValue(last) > SpikeRatio * (series.YValue(last - 2) + series.YValue(last - 1))) {
                spikes[type].push_back(series.XValue(last));
                series.Delete(last);
            }
            YMax[type] = series.MaxYValue();
        }
        if (ClipEnds[type] && HasData[type]) {
            const double clipped = YMax[type] + SpikeHeight * (YMax[type] - YMin[type]);
            for (const double x : spikes[type])
                series.AddXY(x, clipped);
        }
    }
}

void TDist::BuildSampleSeries(const TData& sample)
{
    for (const TGraphType type : SampleTypes) {
        Series[type]->Clear();
        HasData[type] = false;
        YMin[type] = NumBig;
        YMax[type] = -NumBig;
    }
    TDistBase& dist = Distribution();
    dist.ClearCdfCache();
    // Parameters that pass the check once are evaluated directly below.
    if (!dist.ParamsValid())
        return;
    TEmpiricalWalk walk(sample);

    const std::vector<double>& values = sample.Values;
    const std::size_t n = values.size();
    const double first = values.front();
    const double last = values.back();
    const double range = last - first;
    const double qqLow = first - range;
    const double qqHigh = last + range;
    // With pointers shown, a null point after each point leaves the points unjoined.
    const bool pointers = MarksPoints(SeriesStyle);
    const bool continuousSample = sample.DataType == dtContinuous;
    const bool continuousDist = GetDistType() == dtContinuous;
    const int maxPoints = SeriesStyle.MaxPoints;
    const bool thinned = maxPoints > 0 && static_cast<std::size_t>(maxPoints) < n && continuousSample;

    const auto plotProbabilities = [&](const TEmpiricalWalk& at, double x) {
        const double p = at.Probability();
        try {
            const double f = FiniteOrFail(dist.Cdf(x));
            Series[gtPP]->AddXY(p, f);
            if (pointers)
                Series[gtPP]->AddNullXY(p, f);
            HasData[gtPP] = true;
        } catch (const TNumError&) {
            // A value the distribution cannot evaluate is left out of these graphs.
        }
        if (!continuousDist)
            return;
        try {
            const double q = FiniteOrFail(dist.Inv(at.MidProbability()));
            Series[gtQQ]->AddXY(x, q);
            HasData[gtQQ] = true;
            // A quantile far outside the sample's range is not joined to its neighbours.
            if (q < qqLow || q > qqHigh || pointers)
                Series[gtQQ]->AddNullXY(x, q);
        } catch (const TNumError&) {
            // As above.
        }
    };
    const auto plotDifference = [&](double x) {
        const double p = walk.Probability();
        try {
            const double f = FiniteOrFail(dist.Cdf(x));
            Series[gtDif]->AddXY(x, p - f);
            if (pointers && continuousSample)
                Series[gtDif]->AddNullXY(x, p - f);
            if (!thinned && !continuousDist) {
                Series[gtDif]->AddXY(x, 0.0);
                Series[gtDif]->AddNullXY(x, 0.0);
            }
            HasData[gtDif] = true;
        } catch (const TNumError&) {
            // As above.
        }
    };

    if (thinned) {
        // The difference graph samples x on an even grid. The P-P and Q-Q plots take sample
        // values on even steps of probability instead: on an even grid of x a skewed sample
        // would leave the bulk of its probability between a few points.
        const int steps = maxPoints;
        const double step = range / steps;
        // Both find their places by bisection in a plain sample: a walk over every value, for
        // every distribution, would cost more than the points themselves.
        for (int k = 0; k <= steps; ++k) {
            const double g = k == steps ? last : first + k * step;
            const auto passed = static_cast<std::ptrdiff_t>(walk.Passed());
            walk.PassTo(static_cast<std::size_t>(std::upper_bound(values.begin() + passed, values.end(), g) -
                                                 values.begin()));
            if (InDomain(g))
                plotDifference(g);
        }
        TEmpiricalWalk spaced(sample);
        for (int k = 0; k <= steps && spaced.Passed() < n; ++k) {
            if (k == steps)
                spaced.PassTo(n);
            else
                spaced.PassToProbability(static_cast<double>(k) / steps);
            const double x = values[spaced.Passed() - 1];
            if (InDomain(x))
                plotProbabilities(spaced, x);
        }
    } else {
        while (walk.Advance()) {
            const double x = values[walk.Passed() - 1];
            if (!InDomain(x))
                continue;
            plotProbabilities(walk, x);
            plotDifference(x);
        }
    }

    if (HasData[gtPP]) {
        const TLineSeries& pp = *Series[gtPP];
        YMin[gtPP] = std::min(pp.MinXValue(), pp.MinYValue());
        YMax[gtPP] = std::max(pp.MaxXValue(), pp.MaxYValue());
    }
    if (HasData[gtDif]) {
        YMin[gtDif] = Series[gtDif]->MinYValue();
        YMax[gtDif] = Series[gtDif]->MaxYValue();
    }
}

void TDist::SetPdfScale(double factor)
{
    Series[gtPDF]->YMultiplier = factor;
}
