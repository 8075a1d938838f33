#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "fitting/Chart.h"

namespace {

std::vector<double> Xs(const TLineSeries& series)
{
    std::vector<double> xs;
    for (int i = 0; i < series.Count(); ++i)
        xs.push_back(series.XValue(i));
    return xs;
}

}  // namespace

TEST(LineSeries, PointsKeepAscendingXAndTheOrderOfEqualX)
{
    TLineSeries series;
    series.AddXY(1.0, 10.0);
    series.AddXY(3.0, 30.0);
    series.AddNullXY(3.0, 30.0);
    series.AddXY(2.0, 20.0);  // a spike drawn again after the curve
    series.AddXY(3.0, 31.0);
    series.AddXY(0.5, 5.0);
    EXPECT_EQ(Xs(series), (std::vector<double>{0.5, 1.0, 2.0, 3.0, 3.0, 3.0}));
    EXPECT_FALSE(series.IsNull(3));
    EXPECT_TRUE(series.IsNull(4));
    EXPECT_EQ(series.YValue(5), 31.0);

    series.Delete(0);
    EXPECT_EQ(series.Count(), 5);
    EXPECT_EQ(series.XValue(0), 1.0);
    EXPECT_THROW(series.Delete(5), std::out_of_range);
    EXPECT_THROW(series.Point(-1), std::out_of_range);
}

TEST(LineSeries, RangesCoverEveryPointAndAreZeroWithoutPoints)
{
    TLineSeries series;
    EXPECT_EQ(series.MinYValue(), 0.0);
    EXPECT_EQ(series.MaxXValue(), 0.0);
    series.AddXY(2.0, -1.0);
    series.AddNullXY(-3.0, 4.0);
    series.AddXY(5.0, 0.5);
    EXPECT_EQ(series.MinXValue(), -3.0);
    EXPECT_EQ(series.MaxXValue(), 5.0);
    EXPECT_EQ(series.MinYValue(), -1.0);
    EXPECT_EQ(series.MaxYValue(), 4.0);
    series.Clear();
    EXPECT_EQ(series.Count(), 0);
}

// Copies and series that took another's points share them: whichever changes, by adding,
// deleting or clearing, changes only its own.
TEST(LineSeries, SharedPointsStayEachSeriesOwnOnceOneChanges)
{
    TLineSeries built;
    built.AddXY(1.0, 10.0);
    built.AddXY(2.0, 20.0);
    TLineSeries taker;
    taker.AddXY(9.0, 90.0);
    taker.SharePoints(built);
    TLineSeries copy(built);
    EXPECT_EQ(Xs(taker), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(Xs(copy), (std::vector<double>{1.0, 2.0}));

    taker.AddXY(3.0, 30.0);
    copy.Delete(0);
    EXPECT_EQ(Xs(built), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(Xs(taker), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(Xs(copy), (std::vector<double>{2.0}));

    built.Clear();
    built.AddNullXY(5.0, 50.0);
    EXPECT_EQ(Xs(built), (std::vector<double>{5.0}));
    EXPECT_EQ(Xs(taker), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(Xs(copy), (std::vector<double>{2.0}));

    TLineSeries empty;
    taker.SharePoints(empty);
    EXPECT_EQ(taker.Count(), 0);
    EXPECT_EQ(taker.MaxYValue(), 0.0);
    taker.AddXY(7.0, 70.0);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(Chart, ASeriesBelongsToOneChartAtATime)
{
    TChart first;
    TChart second;
    TLineSeries a;
    TLineSeries b;
    first.AddSeries(a);
    first.AddSeries(b);
    first.AddSeries(a);
    EXPECT_EQ(first.SeriesCount(), 2);
    second.AddSeries(a);
    EXPECT_EQ(first.SeriesCount(), 1);
    EXPECT_EQ(&first.Series(0), &b);
    EXPECT_EQ(a.ParentChart(), &second);
    EXPECT_THROW(first.Series(1), std::out_of_range);

    a.AddXY(1.0, 2.0);
    a.Title = "Gamma";
    const TLineSeries copy(a);
    EXPECT_EQ(copy.ParentChart(), nullptr);
    EXPECT_EQ(copy.Title, "Gamma");
    EXPECT_EQ(copy.Count(), 1);
}

TEST(Chart, SeriesAndChartMayEndInEitherOrder)
{
    auto series = std::make_unique<TLineSeries>();
    auto chart = std::make_unique<TChart>();
    TLineSeries kept;
    chart->AddSeries(*series);
    chart->AddSeries(kept);
    series.reset();
    EXPECT_EQ(chart->SeriesCount(), 1);
    chart.reset();
    EXPECT_EQ(kept.ParentChart(), nullptr);
}
