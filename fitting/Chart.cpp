/*
 * Implements the plain chart data: series that keep their points sorted by x, and charts that list
 * the series they draw. A series keeps its points in a shared list, so copies and SharePoints cost
 * nothing until one side changes. OwnPoints copies a shared list before any change. A chart holds
 * series pointers it does not own, and each series holds a pointer back to its chart. Both
 * destructors undo this link, so neither side is left pointing at a destroyed object.
 */
#include "fitting/Chart.h"

#include <algorithm>
#include <stdexcept>

// Owner is not copied and stays null, and only the shared_ptr to the points is copied, so the copy
// is on no chart and shares the list.
TLineSeries::TLineSeries(const TLineSeries& other)
    : Active(other.Active),
      SeriesColor(other.SeriesColor),
      Title(other.Title),
      LinePen(other.LinePen),
      Pointer(other.Pointer),
      YMultiplier(other.YMultiplier),
      Points(other.Points)
{
}

TLineSeries::~TLineSeries()
{
    // Taking itself off its chart keeps the chart's list free of a pointer to a destroyed series.
    if (Owner)
        Owner->RemoveSeries(*this);
}

void TLineSeries::AddXY(double x, double y)
{
    Insert({x, y, false});
}

void TLineSeries::AddNullXY(double x, double y)
{
    Insert({x, y, true});
}

// Curves arrive in ascending x, so the place is searched from the end. The search compares
// only, which keeps a NaN x from upsetting the order of the others.
void TLineSeries::Insert(const TChartPoint& point)
{
    std::vector<TChartPoint>& points = OwnPoints();
    std::size_t at = points.size();
    // Example: with x values 1, 3, 3, 5, inserting x=3 starts at 4, steps to 3 because 3<5, then
    // stops because 3<3 is false, so the new point lands after both 3s. A NaN x compares false and
    // is appended at the end.
    while (at > 0 && point.X < points[at - 1].X)
        --at;
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), point);
}

std::vector<TChartPoint>& TLineSeries::OwnPoints()
{
    // A use_count above 1 means another series shares the list, so that series gets a private copy
    // before this one changes it.
    if (!Points)
        Points = std::make_shared<std::vector<TChartPoint>>();
    else if (Points.use_count() > 1)
        Points = std::make_shared<std::vector<TChartPoint>>(*Points);
    return *Points;
}

const std::vector<TChartPoint>& TLineSeries::PointList() const
{
    // The static empty list lets a series without points still hand back a reference.
    static const std::vector<TChartPoint> none;
    return Points ? *Points : none;
}

const TChartPoint& TLineSeries::Point(int i) const
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("no point at this index");
    return (*Points)[static_cast<std::size_t>(i)];
}

void TLineSeries::Delete(int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("no point at this index");
    std::vector<TChartPoint>& points = OwnPoints();
    points.erase(points.begin() + i);
}

// A shared list is dropped, not emptied, because emptying it would also clear the other series'
// points.
void TLineSeries::Clear()
{
    // A list of its own keeps its room for the next points.
    if (Points && Points.use_count() == 1)
        Points->clear();
    else
        Points.reset();
}

void TLineSeries::SharePoints(const TLineSeries& other)
{
    Points = other.Points;
}

namespace {

template <class TKey>
double Least(const std::vector<TChartPoint>& points, TKey key)
{
    // Without points the result is 0, not an infinity.
    if (points.empty())
        return 0.0;
    double m = key(points.front());
    for (const TChartPoint& p : points)
        m = std::min(m, key(p));
    return m;
}

template <class TKey>
double Greatest(const std::vector<TChartPoint>& points, TKey key)
{
    if (points.empty())
        return 0.0;
    double m = key(points.front());
    for (const TChartPoint& p : points)
        m = std::max(m, key(p));
    return m;
}

double XOf(const TChartPoint& p)
{
    return p.X;
}

double YOf(const TChartPoint& p)
{
    return p.Y;
}

}  // namespace

double TLineSeries::MinXValue() const
{
    return Least(PointList(), XOf);
}

double TLineSeries::MaxXValue() const
{
    return Greatest(PointList(), XOf);
}

double TLineSeries::MinYValue() const
{
    return Least(PointList(), YOf);
}

double TLineSeries::MaxYValue() const
{
    return Greatest(PointList(), YOf);
}

TChart::~TChart()
{
    // Nulling Owner stops the series destructors from later calling RemoveSeries on this freed
    // chart.
    for (TLineSeries* series : SeriesList)
        series->Owner = nullptr;
}

void TChart::AddSeries(TLineSeries& series)
{
    // Adding a series twice to the same chart does nothing. Otherwise the series is first taken
    // off its old chart, so it is never on two lists.
    if (series.Owner == this)
        return;
    if (series.Owner)
        series.Owner->RemoveSeries(series);
    SeriesList.push_back(&series);
    series.Owner = this;
}

void TChart::RemoveSeries(TLineSeries& series)
{
    const auto it = std::find(SeriesList.begin(), SeriesList.end(), &series);
    // Removing a series this chart does not hold changes nothing, not even its Owner.
    if (it == SeriesList.end())
        return;
    SeriesList.erase(it);
    series.Owner = nullptr;
}

TLineSeries& TChart::Series(int i) const
{
    if (i < 0 || i >= SeriesCount())
        throw std::out_of_range("no series at this index");
    return *SeriesList[static_cast<std::size_t>(i)];
}
