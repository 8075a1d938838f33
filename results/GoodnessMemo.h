// Goodness-of-fit results kept while a project is read, so that fits of one sample (several fits
// of a table's column) compute the statistics of an equal distribution once.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "distributions/Data.h"
#include "fitting/Dist.h"

class TGoodnessMemo {
public:
    // The number of an equal sample seen before (values, weights, type and weighting alike), or
    // of this one, now remembered.
    std::size_t SampleNumber(const TData& sample);
    // Copies the results of an equal distribution (the same family with the same parameter and
    // bound values, bit for bit) computed against sample number `sample` with the same tests into
    // dist; false when there are none.
    bool Recall(std::size_t sample, const std::array<bool, GofTestCount>& tests, bool equiprobable,
                TDist& dist) const;
    void Remember(std::size_t sample, const std::array<bool, GofTestCount>& tests, bool equiprobable,
                  const TDist& dist);

private:
    struct TSample {
        int DataType;
        int Weighting;
        std::vector<double> Values, Weights;
    };
    struct TEntry {
        std::size_t Sample;
        std::array<bool, GofTestCount> Tests;
        bool Equiprobable;
        int Id;
        std::vector<double> Values;  // bounds, then parameters
        std::array<double, GofTestCount> Stat;
        std::array<bool, GofTestCount> StatValid;
        double CsDof;
    };
    std::vector<TSample> Samples;
    std::vector<TEntry> Entries;
};
