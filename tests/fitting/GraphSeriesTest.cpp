/*
 * Tests how TDist turns a distribution and a sample into chart series. BuildCurves fills the five
 * curve types of Curves on a given range, BuildSampleSeries the P-P, Q-Q and difference graphs,
 * and BuildSeries is run without a fit; both keep HasData, YMin and YMax per type beside each
 * series. TEmpiricalWalk walks a prepared sample's cumulative probabilities, by single steps,
 * jumps or probability searches. Tests read the series back through SeriesOf, NullCount and Drawn,
 * treating null points as breaks in a line, and compare them with closed forms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "tests/distributions/TestFamilies.h"
#include "fitting/Dist.h"
#include "fitting/GraphSeries.h"
#include "tests/common/Fixture.h"
#include "tests/fitting/GraphTestFamilies.h"
#include "numerics/NumError.h"

namespace {

// Relative bound for curve values, a little looser than the x grid's 1e-15 to allow for the
// family's own rounding.
constexpr double SeriesTolerance = 1e-13;

// The five curve types BuildCurves fills; the sample graphs are checked separately.
const std::vector<TGraphType> Curves{gtPDF, gtCDF, gtSurv, gtHaz, gtCHaz};

std::unique_ptr<TDist> MakeExponential(double lambda, double location)
{
    return std::make_unique<TDist>(std::make_unique<TTestExp>(lambda, location));
}

// Prepare and ParamsChanged are called on the family before it is wrapped, as in the export tests.
std::unique_ptr<TDist> Binomial(double trials, double prob)
{
    auto family = std::make_unique<TTestBinomial>();
    family->Trials = trials;
    family->Prob = prob;
    family->Prepare();
    family->ParamsChanged();
    return std::make_unique<TDist>(std::move(family));
}

double BinomialPmf(double n, double p, double k)
{
    // Works in log space with lgamma, so C(n, k) for n = 1000 does not overflow; log1p(-p) gives
    // ln(1 - p).
    return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) + k * std::log(p) +
                    (n - k) * std::log1p(-p));
}

const TLineSeries& SeriesOf(const TDist& dist, TGraphType type)
{
    // Dereferences the series with no check, so each test relies on Series holding every type it
    // asks for.
    return *dist.Series[type];
}

int NullCount(const TLineSeries& series)
{
    int nulls = 0;
    for (int i = 0; i < series.Count(); ++i)
        nulls += series.IsNull(i) ? 1 : 0;
    return nulls;
}

// The points that are drawn, in order.
std::vector<TChartPoint> Drawn(const TLineSeries& series)
{
    std::vector<TChartPoint> points;
    for (int i = 0; i < series.Count(); ++i)
        if (!series.IsNull(i))
            points.push_back(series.Point(i));
    return points;
}

// Exponential quantiles at (i + 0.5)/n: a sample without ties spread like the distribution.
TData ExponentialQuantileSample(int n)
{
    std::vector<double> values;
    for (int i = 0; i < n; ++i)
        values.push_back(-std::log1p(-(i + 0.5) / n));
    return PreparedSample(values);
}

}  // namespace

TEST(GraphSeries, CurvesOfOneSegmentFollowTheDistribution)
{
    constexpr double lambda = 0.5;
    constexpr double location = 1.0;
    const auto dist = MakeExponential(lambda, location);
    dist->SetPdfScale(2.5);
    // The range 1.5..6.5 in 500 steps of 0.01 gives 501 points, all inside the support that starts
    // at the location 1.
    dist->BuildCurves(1.5, 6.5);

    for (const TGraphType type : Curves) {
        const TLineSeries& series = SeriesOf(*dist, type);
        ASSERT_EQ(series.Count(), 501) << type;
        EXPECT_EQ(NullCount(series), 0) << type;
        EXPECT_TRUE(dist->HasData[type]) << type;
        EXPECT_EQ(series.XValue(0), 1.5) << type;
        EXPECT_EQ(series.XValue(500), 6.5) << type;
    }
    for (int i = 0; i <= 500; ++i) {
        const double x = SeriesOf(*dist, gtPDF).XValue(i);
        EXPECT_LT(RelativeError(x, 1.5 + i * 0.01), 1e-15) << i;
        // Survival e^-λ(x-1); at x = 1.5 it is e^-0.25 and at 6.5 it is e^-2.75, the values the
        // extremes below are checked against.
        const double s = std::exp(-lambda * (x - location));
        EXPECT_LT(RelativeError(SeriesOf(*dist, gtPDF).YValue(i), lambda * s), SeriesTolerance) << x;
        EXPECT_LT(RelativeError(SeriesOf(*dist, gtCDF).YValue(i), 1.0 - s), SeriesTolerance) << x;
        EXPECT_LT(RelativeError(SeriesOf(*dist, gtSurv).YValue(i), s), SeriesTolerance) << x;
        EXPECT_LT(RelativeError(SeriesOf(*dist, gtHaz).YValue(i), lambda), SeriesTolerance) << x;
        EXPECT_LT(RelativeError(SeriesOf(*dist, gtCHaz).YValue(i), lambda * (x - location)), SeriesTolerance) << x;
    }
    const double sLeft = std::exp(-0.25);
    const double sRight = std::exp(-2.75);
    EXPECT_LT(RelativeError(dist->YMin[gtCDF], 1.0 - sLeft), SeriesTolerance);
    EXPECT_LT(RelativeError(dist->YMax[gtCDF], 1.0 - sRight), SeriesTolerance);
    EXPECT_LT(RelativeError(dist->YMin[gtSurv], sRight), SeriesTolerance);
    EXPECT_LT(RelativeError(dist->YMax[gtPDF], lambda * sLeft), SeriesTolerance);
    EXPECT_LT(RelativeError(dist->YMin[gtPDF], lambda * sRight), SeriesTolerance);
    // The cumulative hazard peaks at the right end: 0.5 × (6.5 - 1) = 2.75.
    EXPECT_LT(RelativeError(dist->YMax[gtCHaz], 2.75), SeriesTolerance);
    // The scale only changes how the density is drawn.
    EXPECT_EQ(SeriesOf(*dist, gtPDF).YMultiplier, 2.5);
}

TEST(GraphSeries, PiecesAreDrawnApartWithTheirShareOfStepsButAtLeastTen)
{
    const auto dist = std::make_unique<TDist>(MakeGraphFamily<TGraphStep>("Step"));
    // The first piece covers 1/128 of the range: 500/128 steps would be fewer than 10.
    dist->BuildCurves(1.0 - 1.0 / 128.0, 1.0 + 127.0 / 128.0);

    // The first piece gets 10 steps (11 points); the second gets 500 × 127/128 ≈ 496 steps (497
    // points). Continuous curves carry the shared point at x = 1 twice, with no break.
    EXPECT_EQ(SeriesOf(*dist, gtCDF).Count(), 11 + 497);
    EXPECT_EQ(SeriesOf(*dist, gtCHaz).Count(), 11 + 497);
    for (const TGraphType type : {gtPDF, gtHaz}) {
        const TLineSeries& series = SeriesOf(*dist, type);
        // The density and the hazard jump at the kink, so each piece is followed by a null point,
        // one in the middle and one at the end.
        ASSERT_EQ(series.Count(), 11 + 1 + 497 + 1) << type;
        EXPECT_TRUE(series.IsNull(11)) << type;
        EXPECT_TRUE(series.IsNull(series.Count() - 1)) << type;
        EXPECT_EQ(NullCount(series), 2) << type;
        EXPECT_EQ(series.XValue(10), 1.0) << type;
        EXPECT_EQ(series.XValue(12), 1.0) << type;
    }
    // At the kink each piece takes its own density.
    const TLineSeries& pdf = SeriesOf(*dist, gtPDF);
    EXPECT_EQ(pdf.YValue(10), TGraphStep::LowDensity);
    EXPECT_EQ(pdf.YValue(11), TGraphStep::LowDensity);
    EXPECT_EQ(pdf.YValue(12), TGraphStep::HighDensity);
    // The family's Segment is -1 once the curves are built.
    EXPECT_EQ(dist->Distribution().Segment, -1);
}

TEST(GraphSeries, DiscreteCurvesAreEvaluatedAtWholeNumbers)
{
    struct Case {
        double trials;
        int style;
        int evaluated;
        double spacing;
        bool bars;
    };
    // 20 trials give 21 whole numbers; bars take three points each. 200 trials ask for bars but
    // get lines, one point each. 1000 trials exceed the 500 steps, so every second whole number is
    // used, 501 points.
    const Case cases[] = {
        {20.0, DiscreteStyleLines, 21, 1.0, false},
        {20.0, DiscreteStyleBars, 21, 1.0, true},
        {200.0, DiscreteStyleBars, 201, 1.0, false},  // wider than 100: lines
        {1000.0, DiscreteStyleLines, 501, 2.0, false},
    };
    constexpr double prob = 0.3;
    for (const Case& c : cases) {
        const auto dist = Binomial(c.trials, prob);
        dist->DiscreteStyle = c.style;
        dist->BuildCurves(0.0, c.trials);

        const int perValue = c.bars ? 3 : 1;
        for (const TGraphType type : {gtPDF, gtCDF, gtSurv})
            ASSERT_EQ(SeriesOf(*dist, type).Count(), perValue * c.evaluated) << c.trials << " " << type;
        // Discrete families get no hazard or cumulative hazard curves.
        EXPECT_FALSE(dist->HasData[gtHaz]);
        EXPECT_FALSE(dist->HasData[gtCHaz]);

        const std::vector<TChartPoint> pdf = Drawn(SeriesOf(*dist, gtPDF));
        const std::vector<TChartPoint> cdf = Drawn(SeriesOf(*dist, gtCDF));
        double cumulative = 0.0;
        for (int k = 0; k < c.evaluated; ++k) {
            const double x = k * c.spacing;
            const int drawnIndex = c.bars ? 2 * k : k;
            ASSERT_EQ(pdf[drawnIndex].X, x) << c.trials;
            EXPECT_LT(RelativeError(pdf[drawnIndex].Y, BinomialPmf(c.trials, prob, x)), 1e-12) << x;
            // The CDF is checked only where every whole number is evaluated, since the running sum
            // needs each pmf term.
            if (c.spacing == 1.0) {
                cumulative += BinomialPmf(c.trials, prob, x);
                EXPECT_LT(RelativeError(cdf[drawnIndex].Y, cumulative), 1e-12) << x;
            }
            if (c.bars) {
                // A bar from 0 to the value, cut off from the next one.
                const TLineSeries& series = SeriesOf(*dist, gtPDF);
                EXPECT_EQ(series.YValue(3 * k + 1), 0.0);
                EXPECT_TRUE(series.IsNull(3 * k + 2));
            }
        }
        EXPECT_NEAR(dist->YMax[gtCDF], 1.0, 1e-12) << c.trials;
        EXPECT_NEAR(dist->YMin[gtSurv], 0.0, 1e-12) << c.trials;
    }
}

TEST(GraphSeries, PolesStandAtAFixedHeightWhenEndsAreClipped)
{
    for (const bool clip : {true, false}) {
        const auto dist = std::make_unique<TDist>(MakeGraphFamily<TGraphPower>("Power", 0.5, 0.0, 1.0));
        dist->ClipEnds.fill(clip);
        dist->BuildCurves(0.0, 1.0);

        // The density's pole at 0 and the cumulative hazard's at 1; the hazard of the density's
        // pole is a pole too, while at 1 it is undefined and only left out.
        const TLineSeries& pdf = SeriesOf(*dist, gtPDF);
        const TLineSeries& haz = SeriesOf(*dist, gtHaz);
        const TLineSeries& chaz = SeriesOf(*dist, gtCHaz);
        // One grid step of the range [0, 1]; the density 0.5/√x at x = h, about 11.18, is the
        // highest finite value.
        const double h = 1.0 / 500.0;
        const double pdfMax = 0.5 / std::sqrt(h);
        EXPECT_LT(RelativeError(dist->YMax[gtPDF], pdfMax), SeriesTolerance);
        EXPECT_LT(RelativeError(dist->YMin[gtPDF], 0.5), SeriesTolerance);
        // In both cases the hazard's last point is at 499h: x = 1 is left out.
        EXPECT_EQ(haz.XValue(haz.Count() - 1), 499 * h);
        if (clip) {
            ASSERT_EQ(pdf.Count(), 501);
            EXPECT_EQ(pdf.XValue(0), 0.0);
            // A clipped pole is drawn at YMax + 5 (YMax - YMin), about 11.18 + 5 × 10.68 ≈ 64.6,
            // and YMax does not include it.
            EXPECT_LT(RelativeError(pdf.YValue(0), pdfMax + 5.0 * (pdfMax - 0.5)), SeriesTolerance);
            EXPECT_EQ(haz.XValue(0), 0.0);
            EXPECT_EQ(haz.YValue(0), dist->YMax[gtHaz] + 5.0 * (dist->YMax[gtHaz] - dist->YMin[gtHaz]));
            ASSERT_EQ(chaz.Count(), 501);
            EXPECT_EQ(chaz.XValue(500), 1.0);
            EXPECT_EQ(chaz.YValue(500), dist->YMax[gtCHaz] + 5.0 * (dist->YMax[gtCHaz] - dist->YMin[gtCHaz]));
        } else {
            // Unclipped, the pole point at x = 0 is dropped, leaving 500 points that start at h.
            EXPECT_EQ(pdf.Count(), 500);
            EXPECT_EQ(pdf.XValue(0), h);
            EXPECT_EQ(haz.XValue(0), h);
            EXPECT_EQ(chaz.Count(), 500);
            EXPECT_EQ(chaz.XValue(499), 499 * h);
        }
    }
}

TEST(GraphSeries, AnEndAboveTenTimesItsTwoNeighboursIsTrimmed)
{
    struct Case {
        double first;
        double last;
        double definedUpTo;
        int count;
        double yMax;
    };
    const double everywhere = std::numeric_limits<double>::infinity();
    // A cut end leaves YMax at 1, so the rest of the density is at most 1; an end of 22 is cut
    // while 20 is kept, at either end. Defined only up to 0.005, the curve has the points 0, 0.002
    // and 0.004, and even 22 stays.
    const Case cases[] = {
        {22.0, 1.0, everywhere, 500, 1.0},
        {20.0, 1.0, everywhere, 501, 20.0},
        {1.0, 22.0, everywhere, 500, 1.0},
        {1.0, 20.0, everywhere, 501, 20.0},
        {22.0, 1.0, 0.005, 3, 22.0},  // three points are never trimmed
    };
    for (const Case& c : cases) {
        auto family = MakeGraphFamily<TGraphFlat>("Flat");
        auto& flat = static_cast<TGraphFlat&>(*family);
        flat.FirstDensity = c.first;
        flat.LastDensity = c.last;
        flat.DefinedUpTo = c.definedUpTo;
        TDist dist(std::move(family));
        dist.ClipEnds[gtPDF] = false;
        dist.BuildCurves(0.0, 1.0);
        EXPECT_EQ(SeriesOf(dist, gtPDF).Count(), c.count) << c.first << " " << c.last;
        EXPECT_EQ(dist.YMax[gtPDF], c.yMax) << c.first << " " << c.last;
    }
}

TEST(GraphSeries, NoCurvesWithoutAFitOrOutsideTheSupport)
{
    const TData sample = PreparedSample({0.2, 0.4, 0.5, 0.9});
    for (const bool fitted : {false, true}) {
        const auto dist = std::make_unique<TDist>(MakeGraphFamily<TGraphPower>("Power", 2.0, 0.0, 1.0));
        // Unfitted, BuildSeries still builds the P-P graph, 8 points for 4 values; fitted, the
        // range 2..3 lies past the support [0, 1], so no curve gets a point.
        dist->Fitted() = fitted;
        if (fitted)
            dist->BuildCurves(2.0, 3.0);
        else
            dist->BuildSeries(sample);
        for (const TGraphType type : Curves) {
            EXPECT_EQ(SeriesOf(*dist, type).Count(), 0) << type;
            EXPECT_FALSE(dist->HasData[type]) << type;
            // With no points the extremes keep their empty starting values, NumBig and -NumBig.
            EXPECT_EQ(dist->YMin[type], NumBig) << type;
            EXPECT_EQ(dist->YMax[type], -NumBig) << type;
        }
        // The sample graphs do not need a fit.
        EXPECT_EQ(fitted ? 0 : 8, SeriesOf(*dist, gtPP).Count());
    }
}

TEST(GraphSeries, SampleGraphsPlotEachValueAtItsEmpiricalProbability)
{
    const std::vector<double> values{0.2, 0.5, 1.1, 2.3, 3.7};
    const TData sample = PreparedSample(values);
    // Q-Q points are checked against the sample range widened by 3.5 on each side, -3.3..7.2; with
    // λ = 0.01 most quantiles, e.g. -ln(0.9)/0.01 ≈ 10.5, fall past it.
    const double lo = 0.2 - 3.5;
    const double hi = 3.7 + 3.5;
    for (const double lambda : {1.0, 0.01}) {
        for (const int pointSize : {2, 0}) {
            const auto dist = MakeExponential(lambda, 0.0);
            dist->SeriesStyle.PointSize = pointSize;
            dist->BuildSampleSeries(sample);
            const bool pointers = pointSize != 0;

            const std::vector<TChartPoint> pp = Drawn(SeriesOf(*dist, gtPP));
            const std::vector<TChartPoint> dif = Drawn(SeriesOf(*dist, gtDif));
            const std::vector<TChartPoint> qq = Drawn(SeriesOf(*dist, gtQQ));
            ASSERT_EQ(pp.size(), 5u);
            ASSERT_EQ(dif.size(), 5u);
            ASSERT_EQ(qq.size(), 5u);
            // With markers (point size 2) each P-P and difference point has one null, 10 points
            // for 5 values; with lines only there are none.
            EXPECT_EQ(NullCount(SeriesOf(*dist, gtPP)), pointers ? 5 : 0);
            EXPECT_EQ(NullCount(SeriesOf(*dist, gtDif)), pointers ? 5 : 0);
            int qqNulls = 0;
            double difMin = 1.0;
            double difMax = -1.0;
            for (int i = 0; i < 5; ++i) {
                const double p = (i + 1) / 5.0;
                const double f = -std::expm1(-lambda * values[i]);
                EXPECT_EQ(pp[i].X, p);
                EXPECT_LT(RelativeError(pp[i].Y, f), SeriesTolerance);
                EXPECT_EQ(dif[i].X, values[i]);
                EXPECT_LT(std::fabs(dif[i].Y - (p - f)), 1e-15);
                const double q = -std::log1p(-(i + 0.5) / 5.0) / lambda;
                EXPECT_EQ(qq[i].X, values[i]);
                EXPECT_LT(RelativeError(qq[i].Y, q), SeriesTolerance);
                // With markers each Q-Q value has a null; with lines only, a null is added only
                // for a quantile outside [lo, hi], while all five values stay drawn.
                qqNulls += pointers || q < lo || q > hi ? 1 : 0;
                difMin = std::min(difMin, p - f);
                difMax = std::max(difMax, p - f);
            }
            EXPECT_EQ(NullCount(SeriesOf(*dist, gtQQ)), qqNulls);
            EXPECT_EQ(dist->YMax[gtPP], 1.0);
            // The P-P low end is the smaller of the first empirical probability, 1/5, and the
            // first fitted probability.
            EXPECT_EQ(dist->YMin[gtPP], std::min(0.2, pp[0].Y));
            EXPECT_LT(std::fabs(dist->YMin[gtDif] - difMin), 1e-15);
            EXPECT_LT(std::fabs(dist->YMax[gtDif] - difMax), 1e-15);
        }
    }
}

// A large sample is thinned to the point limit: the difference graph on an even grid of x, the
// P-P and Q-Q plots on even steps of probability, every (n/limit)-th order statistic.
TEST(GraphSeries, LargeContinuousSamplesAreThinned)
{
    for (const int n : {10000, 400}) {
        const TData sample = ExponentialQuantileSample(n);
        const auto dist = MakeExponential(1.0, 0.0);
        dist->SeriesStyle.PointSize = 0;
        dist->BuildSampleSeries(sample);
        const TLineSeries& pp = SeriesOf(*dist, gtPP);
        const TLineSeries& qq = SeriesOf(*dist, gtQQ);
        const TLineSeries& dif = SeriesOf(*dist, gtDif);
        if (n == 400) {
            EXPECT_EQ(pp.Count(), 400);
            continue;
        }
        ASSERT_EQ(pp.Count(), 501);
        ASSERT_EQ(qq.Count(), 501);
        ASSERT_EQ(dif.Count(), 501);
        const double first = sample.Values.front();
        // The difference graph uses 500 even steps of x from the smallest to the largest value; k
        // = 500 takes the largest value itself, not first + 500 step.
        const double step = (sample.Values.back() - first) / 500.0;
        for (const int k : {0, 1, 137, 499, 500}) {
            const double g = k == 500 ? sample.Values.back() : first + k * step;
            // upper_bound counts the values at or below g, so p is the empirical CDF at g.
            const auto below = std::upper_bound(sample.Values.begin(), sample.Values.end(), g);
            const double p = static_cast<double>(below - sample.Values.begin()) / n;
            EXPECT_EQ(dif.XValue(k), g) << k;
            EXPECT_LT(std::fabs(dif.YValue(k) - (p + std::expm1(-g))), 1e-15) << k;
            // The k-th probability point is the first order statistic at or above k/500.
            const int passed = std::max(1, k * n / 500);
            const double x = sample.Values[static_cast<std::size_t>(passed - 1)];
            EXPECT_EQ(pp.XValue(k), static_cast<double>(passed) / n) << k;
            EXPECT_LT(RelativeError(pp.YValue(k), -std::expm1(-x)), SeriesTolerance) << k;
            EXPECT_EQ(qq.XValue(k), x) << k;
            EXPECT_LT(RelativeError(qq.YValue(k), -std::log1p(-(passed - 0.5) / n)), SeriesTolerance) << k;
        }
    }
}

// A skewed sample keeps its probability evenly covered once thinned: on an even grid of x most
// of its values would fall between the first two points.
TEST(GraphSeries, ThinnedSkewedSampleCoversEveryProbability)
{
    const int n = 5000;
    std::vector<double> values;
    for (int i = 0; i < n; ++i)
        values.push_back(std::pow(1.0 - (i + 0.5) / n, -1.5));
    std::sort(values.begin(), values.end());
    const TData sample = PreparedSample(values);
    const auto dist = MakeExponential(0.5, 0.0);
    dist->SeriesStyle.PointSize = 0;
    dist->BuildSampleSeries(sample);
    const TLineSeries& pp = SeriesOf(*dist, gtPP);
    ASSERT_EQ(pp.Count(), 501);
    EXPECT_EQ(pp.XValue(500), 1.0);
    for (int k = 1; k < pp.Count(); ++k)
        EXPECT_LE(pp.XValue(k) - pp.XValue(k - 1), 1.0 / 500 + 1e-12) << k;
}

// The walk's jumps and searches land where stepping value by value lands, with the same
// probabilities to the last bit, in a plain and in a weighted sample.
TEST(GraphSeries, WalkJumpsLandWhereStepsLand)
{
    std::vector<double> values, weights;
    for (int i = 0; i < 97; ++i) {
        values.push_back(0.25 * i);
        // Weights cycle through 0.1, 0.4, ..., 1.9, so the weighted probabilities are uneven.
        weights.push_back(0.1 + 0.3 * (i % 7));
    }
    for (const bool weighted : {false, true}) {
        SCOPED_TRACE(weighted);
        const TData sample = weighted ? PreparedSample(values, dtContinuous, weights) : PreparedSample(values);
        // What stepping reaches after each number of values passed.
        std::vector<double> probabilities{0.0}, middles{0.0};
        TEmpiricalWalk steps(sample);
        while (steps.Advance()) {
            probabilities.push_back(steps.Probability());
            middles.push_back(steps.MidProbability());
        }
        const std::size_t n = values.size();
        const auto expectAt = [&](const TEmpiricalWalk& walk, std::size_t passed) {
            ASSERT_EQ(walk.Passed(), passed);
            EXPECT_EQ(walk.Probability(), probabilities[passed]);
            EXPECT_EQ(walk.MidProbability(), middles[passed]);
        };

        // Jumps: forward from where the walk stands, never back, never past the end.
        TEmpiricalWalk jumps(sample);
        for (const auto& [target, reached] : std::vector<std::pair<std::size_t, std::size_t>>{
                 {0, 0}, {1, 1}, {2, 2}, {50, 50}, {3, 50}, {96, 96}, {97, 97}, {200, 97}}) {
            jumps.PassTo(target);
            expectAt(jumps, reached);
        }

        // Searches: at least one more value, then the first whose probability reaches p.
        for (const std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{40}, n - 1}) {
            for (const double p : {0.0, 0.01, 0.3, 0.5, probabilities[60], 0.999, 1.0, 2.0}) {
                // At least one value is passed even when p is already reached, and a p above every
                // probability (2.0) ends at n.
                std::size_t expected = start + 1;
                while (expected < n && probabilities[expected] < p)
                    ++expected;
                TEmpiricalWalk search(sample);
                search.PassTo(start);
                search.PassToProbability(p);
                SCOPED_TRACE(p);
                expectAt(search, expected);
            }
        }
    }
}

TEST(GraphSeries, WeightedSamplePlotsAtTheWeightShareAndTheMiddleOfItsStep)
{
    const TData sample = PreparedSample({1.0, 2.0, 3.0, 4.0}, dtContinuous, {0.1, 0.2, 0.3, 0.4});
    const auto dist = MakeExponential(0.5, 0.0);
    dist->BuildSampleSeries(sample);
    const std::vector<TChartPoint> pp = Drawn(SeriesOf(*dist, gtPP));
    const std::vector<TChartPoint> qq = Drawn(SeriesOf(*dist, gtQQ));
    const double shares[] = {0.1, 0.3, 0.6, 1.0};
    // Each middle is the share less half the value's own weight, e.g. 0.3 - 0.2/2 = 0.2.
    const double middles[] = {0.05, 0.2, 0.45, 0.8};
    ASSERT_EQ(pp.size(), 4u);
    ASSERT_EQ(qq.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(RelativeError(pp[i].X, shares[i]), 1e-15) << i;
        // The exponential quantile with λ = 0.5 is -2 ln(1 - m), taken at the middle of each step,
        // not at its top.
        EXPECT_LT(RelativeError(qq[i].Y, -2.0 * std::log1p(-middles[i])), SeriesTolerance) << i;
    }
}

TEST(GraphSeries, DiscreteDifferencesAreBarsAndHaveNoQuantilePlot)
{
    // Grouped into 2, 3, 5, 7 with counts 1, 2, 3, 1.
    const TData sample = PreparedSample({5.0, 3.0, 2.0, 5.0, 7.0, 3.0, 5.0}, dtDiscrete);
    constexpr double trials = 10.0;
    constexpr double prob = 0.5;
    const auto dist = Binomial(trials, prob);
    dist->BuildSampleSeries(sample);

    const double xs[] = {2.0, 3.0, 5.0, 7.0};
    const double ps[] = {1.0 / 7.0, 3.0 / 7.0, 6.0 / 7.0, 1.0};
    const TLineSeries& dif = SeriesOf(*dist, gtDif);
    const TLineSeries& pp = SeriesOf(*dist, gtPP);
    // Four distinct values: the difference graph has three points per value (value, zero, null),
    // 12 in all, and P-P has a point and a null each, 8.
    ASSERT_EQ(dif.Count(), 12);
    ASSERT_EQ(pp.Count(), 8);
    for (int i = 0; i < 4; ++i) {
        double f = 0.0;
        // The binomial CDF at each value, summed from 0; e.g. at 2 it is (1 + 10 + 45)/1024.
        for (double k = 0.0; k <= xs[i]; k += 1.0)
            f += BinomialPmf(trials, prob, k);
        EXPECT_EQ(dif.XValue(3 * i), xs[i]);
        EXPECT_LT(std::fabs(dif.YValue(3 * i) - (ps[i] - f)), 1e-14) << i;
        EXPECT_EQ(dif.YValue(3 * i + 1), 0.0);
        EXPECT_TRUE(dif.IsNull(3 * i + 2));
        EXPECT_LT(RelativeError(pp.XValue(2 * i), ps[i]), 1e-15) << i;
        EXPECT_LT(RelativeError(pp.YValue(2 * i), f), 1e-14) << i;
        EXPECT_TRUE(pp.IsNull(2 * i + 1));
    }
    // A discrete sample gets no Q-Q graph.
    EXPECT_FALSE(dist->HasData[gtQQ]);
}
