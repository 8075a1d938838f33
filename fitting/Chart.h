// The chart component as plain data: charts with line series of points, gaps, styles and titles,
// which the windows later draw with their plotting library.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TChart;

// Stands for the default title of the current language wherever a title is stored.
inline const std::string DefaultTitleMarker = "_1CFD798E-F380-46f3-AE13-F9D423450788_";

// Pointer styles that the graph options offer.
constexpr int psRectangle = 0;
constexpr int psCircle = 1;
constexpr int psDiamond = 7;

struct TChartPen {
    int Color = 0;  // Windows colour value
    int Width = 1;
    bool Visible = true;
};

// The marks drawn at the points of a series.
struct TSeriesPointer {
    bool Visible = false;
    int Style = psRectangle;
    int HorizSize = 4;
    int VertSize = 4;
    int PenColor = 0;  // outline colour
};

// A null point is not drawn and breaks the line on both of its sides; its y value is kept.
struct TChartPoint {
    double X;
    double Y;
    bool Null;
};

// A line series: its points in ascending x order, with its look and legend title.
class TLineSeries {
public:
    TLineSeries() = default;
    // A copy takes the look and the points but belongs to no chart; the two share the points
    // until either changes its own.
    TLineSeries(const TLineSeries& other);
    TLineSeries& operator=(const TLineSeries&) = delete;
    // Leaves its chart.
    ~TLineSeries();

    // An inactive series keeps its points but is not drawn.
    bool Active = true;
    int SeriesColor = 0;
    // The legend text.
    std::string Title;
    TChartPen LinePen;
    TSeriesPointer Pointer;
    // Drawn y values are the stored ones times this factor.
    double YMultiplier = 1.0;

    // A point goes to its x position; among equal x values it follows those added before it.
    void AddXY(double x, double y);
    void AddNullXY(double x, double y);
    int Count() const { return Points ? static_cast<int>(Points->size()) : 0; }
    // Point access by index 0..Count()-1; an index outside throws std::out_of_range.
    const TChartPoint& Point(int i) const;
    double XValue(int i) const { return Point(i).X; }
    double YValue(int i) const { return Point(i).Y; }
    bool IsNull(int i) const { return Point(i).Null; }
    void Delete(int i);
    void Clear();
    // Takes the points of other in place of its own, shared until either series changes them.
    void SharePoints(const TLineSeries& other);
    // Least and greatest stored value over all points, null points included; 0 without points.
    double MinXValue() const;
    double MaxXValue() const;
    double MinYValue() const;
    double MaxYValue() const;
    // The chart that draws the series; null when none does.
    TChart* ParentChart() const { return Owner; }

private:
    void Insert(const TChartPoint& point);
    // The points, to change: a list shared with another series is copied first.
    std::vector<TChartPoint>& OwnPoints();
    const std::vector<TChartPoint>& PointList() const;

    // Null while the series has no points.
    std::shared_ptr<std::vector<TChartPoint>> Points;
    TChart* Owner = nullptr;

    friend class TChart;
};

// The look of a chart apart from its series; copied whole to print or export a chart.
struct TChartSettings {
    std::string TitleText;
    bool TitleVisible = true;
    bool LegendVisible = true;
    bool FrameVisible = true;
    int BackColor = 0xFFFFFF;
    TChartPen LeftAxisPen;
    TChartPen BottomAxisPen;
};

// A chart draws the series added to it, in the order they were added. It does not own them.
class TChart {
public:
    TChart() = default;
    TChart(const TChart&) = delete;
    TChart& operator=(const TChart&) = delete;
    // The series stay alive and belong to no chart.
    ~TChart();

    TChartSettings Settings;

    // A series belongs to one chart: adding it takes it from the chart it was on.
    void AddSeries(TLineSeries& series);
    void RemoveSeries(TLineSeries& series);
    int SeriesCount() const { return static_cast<int>(SeriesList.size()); }
    // Series by index 0..SeriesCount()-1; an index outside throws std::out_of_range.
    TLineSeries& Series(int i) const;

private:
    std::vector<TLineSeries*> SeriesList;
};
