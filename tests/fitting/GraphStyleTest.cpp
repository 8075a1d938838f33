// Which changes of the graph style build the distributions' series again: the fit window asks
// after its options were edited, the goodness memo before it shares the points of another fit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "fitting/Dist.h"
#include "fitting/GraphStyle.h"
#include "tests/distributions/TestFamilies.h"

namespace {

struct TStyleChange {
    const char* what;
    std::function<void(TGraphStyle&)> before;
    std::function<void(TGraphStyle&)> after;
    bool rebuild;
};

void Keep(TGraphStyle&) {}

const std::vector<TStyleChange>& StyleChanges()
{
    static const std::vector<TStyleChange> changes{
        {"line quality", Keep, [](TGraphStyle& s) { s.Series.LineQuality = 1000; }, true},
        {"max points fewer", Keep, [](TGraphStyle& s) { s.Series.MaxPoints = 250; }, true},
        {"max points all", Keep, [](TGraphStyle& s) { s.Series.MaxPoints = 0; }, true},
        {"points joined", Keep, [](TGraphStyle& s) { s.Series.PointSize = 0; }, true},
        {"points marked again", [](TGraphStyle& s) { s.Series.PointSize = 0; },
         [](TGraphStyle& s) { s.Series.PointSize = 1; }, true},
        {"point size", Keep, [](TGraphStyle& s) { s.Series.PointSize = 5; }, false},
        {"point shape", Keep, [](TGraphStyle& s) { s.Series.PointStyle = psDiamond; }, false},
        {"line width", Keep, [](TGraphStyle& s) { s.Series.LineWidth = 4; }, false},
        {"bins", Keep,
         [](TGraphStyle& s) {
             s.BinsAuto = false;
             s.BinCount = 30;
         },
         false},
        {"histogram and sample looks", Keep,
         [](TGraphStyle& s) {
             s.HistBorderWidth = 0;
             s.HistColor = 255;
             s.SampleLineWidth = 3;
             s.SampleColor = 65280;
         },
         false},
        {"titles", Keep,
         [](TGraphStyle& s) {
             s.HistTitle = "h";
             s.SampleTitle = "s";
             s.GraphTitle[gtQQ] = "q";
             s.XAxisTitle[gtPDF] = "x";
             s.YAxisTitle[gtDif] = "y";
         },
         false},
        {"chart parts", Keep,
         [](TGraphStyle& s) {
             s.TitleVisible = s.XAxisVisible = s.YAxisVisible = s.LegendVisible = false;
         },
         false},
        {"fonts", Keep, [](TGraphStyle& s) { s.Fonts[cfLegend] = {"Courier", 12, 255, {}}; }, false},
    };
    return changes;
}

// Every series of an exponential distribution built against a sample large enough to be thinned.
std::vector<std::vector<TChartPoint>> BuiltPoints(const TSeriesStyle& style)
{
    std::vector<double> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back(-std::log1p(-(i + 0.5) / 1000.0));
    const TData sample = PreparedSample(values);
    TDist dist(std::make_unique<TTestExp>(1.0, 0.0));
    dist.SeriesStyle = style;
    dist.ClearSeries();
    dist.BuildSeries(sample);
    std::vector<std::vector<TChartPoint>> points(GraphTypeCount);
    for (int t = 0; t < GraphTypeCount; ++t)
        for (int i = 0; i < dist.Series[t]->Count(); ++i)
            points[t].push_back(dist.Series[t]->Point(i));
    return points;
}

bool SamePoints(const std::vector<std::vector<TChartPoint>>& a, const std::vector<std::vector<TChartPoint>>& b)
{
    for (int t = 0; t < GraphTypeCount; ++t) {
        if (a[t].size() != b[t].size())
            return false;
        for (std::size_t i = 0; i < a[t].size(); ++i)
            if (a[t][i].X != b[t][i].X || a[t][i].Y != b[t][i].Y || a[t][i].Null != b[t][i].Null)
                return false;
    }
    return true;
}

}  // namespace

// The fit window's rule of old: the curves' resolution, the thinning, or points between marked
// and joined; nothing else of the options.
TEST(GraphStyle, OnlyChangesOfTheBuiltPointsRebuildTheSeries)
{
    for (const TStyleChange& change : StyleChanges()) {
        TGraphStyle before;
        change.before(before);
        TGraphStyle after = before;
        change.after(after);
        EXPECT_EQ(SeriesPointsDiffer(before.Series, after.Series), change.rebuild) << change.what;
        EXPECT_EQ(SeriesPointsDiffer(after.Series, before.Series), change.rebuild) << change.what;
        EXPECT_FALSE(SeriesPointsDiffer(after.Series, after.Series)) << change.what;
    }
}

// What the rule lets two fits share is what the series would be built as: a style change that
// rebuilds nothing leaves every point as it was, and one that rebuilds changes some.
TEST(GraphStyle, TheRuleAgreesWithThePointsTheSeriesAreBuiltWith)
{
    for (const TStyleChange& change : StyleChanges()) {
        TGraphStyle before;
        change.before(before);
        TGraphStyle after = before;
        change.after(after);
        const auto built = BuiltPoints(before.Series);
        ASSERT_FALSE(built[gtPDF].empty());
        ASSERT_FALSE(built[gtQQ].empty());
        EXPECT_EQ(SamePoints(built, BuiltPoints(after.Series)), !change.rebuild) << change.what;
    }
}
