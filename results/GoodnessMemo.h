// Results of distributions kept while a project is read, so that fits of one sample (several
// fits of a table's column) compute the statistics and graph series of an equal distribution
// once.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "distributions/Data.h"
#include "fitting/Chart.h"
#include "fitting/Dist.h"
#include "fitting/GraphStyle.h"

class TGoodnessMemo {
public:
    // The number of an equal sample seen before (values, weights, type and weighting alike), or
    // of this one, now remembered.
    std::size_t SampleNumber(const TData& sample);

    // Copies the statistics of an equal distribution (the same family with the same parameter and
    // bound values, bit for bit) computed against sample number `sample` with the same tests into
    // dist; false when there are none.
    bool RecallGoodness(std::size_t sample, const std::array<bool, GofTestCount>& tests, bool equiprobable,
                        TDist& dist) const;
    void RememberGoodness(std::size_t sample, const std::array<bool, GofTestCount>& tests, bool equiprobable,
                          const TDist& dist);

    // Gives dist the points (shared, not copied), data flags and y ranges of every series of an
    // equal distribution built against sample number `sample` with the same curve and
    // sample-series settings; false, changing nothing, when there are none.
    bool RecallSeries(std::size_t sample, TDist& dist) const;
    void RememberSeries(std::size_t sample, const TDist& dist);

private:
    struct TSample {
        int DataType;
        int Weighting;
        std::vector<double> Values, Weights;
    };
    // A distribution function against one sample.
    struct TDistKey {
        std::size_t Sample;
        int Id;
        std::vector<double> Values;  // bounds, then parameters
    };
    struct TGoodness {
        TDistKey Dist;
        std::array<bool, GofTestCount> Tests;
        bool Equiprobable;
        std::array<double, GofTestCount> Stat;
        std::array<bool, GofTestCount> StatValid;
        double CsDof;
    };
    // What the series of a distribution are built with besides the distribution and the sample.
    struct TSeriesSettings {
        TSeriesStyle Style;
        int DiscreteStyle;
        std::array<bool, GraphTypeCount> ClipEnds;
        // Series built with either hold the same points: the style rule of the graph options,
        // and the distribution's own settings alike.
        bool SamePoints(const TSeriesSettings& other) const;
    };
    struct TSeries {
        TDistKey Dist;
        TSeriesSettings Settings;
        std::array<bool, GraphTypeCount> HasData;
        std::array<double, GraphTypeCount> YMin, YMax;
        // Series holding nothing but the points, shared with the series they were built in.
        std::array<TLineSeries, GraphTypeCount> Points;
    };
    static TDistKey KeyOf(std::size_t sample, const TDist& dist);
    static bool SameDist(const TDistKey& a, const TDistKey& b);
    static TSeriesSettings SettingsOf(const TDist& dist);

    std::vector<TSample> Samples;
    std::vector<TGoodness> Goodness;
    std::vector<TSeries> Series;
};
