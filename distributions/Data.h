// The sample that distributions are fitted to: values, optional weights and statistics by code.
#pragma once

#include <map>
#include <vector>

#include "distributions/SupportKinds.h"

// Weighting of a sample. Weighted continuous values carry densities that sum to 1; weighted
// discrete values carry counts. Discrete samples are always weighted once grouped.
constexpr int wtPlain = 1;
constexpr int wtWeighted = 2;

// Result codes of TData::SetData; the input-data dialog shows a message for each.
constexpr int sdAccepted = 0;
constexpr int sdNotWhole = 1;         // discrete data: a value is not a whole number
constexpr int sdNegativeDensity = 2;  // weighted continuous data: a density is negative
constexpr int sdNoDensity = 3;        // weighted continuous data: the densities sum to no positive number
constexpr int sdBadCount = 4;         // weighted discrete data: a count is not a positive whole number
constexpr int sdAllEqual = 5;         // all values are equal, or there are none
constexpr int sdNotFinite = 6;        // a value or weight is NaN or infinite

class TData {
public:
    int DataType = dtContinuous;
    int Weighting = wtPlain;
    // Number of stored values; after grouping, the number of distinct values.
    int Count = 0;
    // 1 for weighted continuous data, the sum of the counts for discrete data (CalcTotalWeight);
    // not kept for plain continuous data.
    double TotalWeight = 0.0;
    // Sorted ascending after Sort or SortAndGroup.
    std::vector<double> Values;
    // One weight per value; empty for plain data.
    std::vector<double> Weights;
    // Statistics by TStatCode. A code that is absent was not computed (the coefficient of
    // variation of a sample with zero mean); reading one with operator[] stores a 0.
    std::map<int, double> Stats;

    TData() = default;
    // Copies as Assign: the statistics are not copied.
    TData(const TData& other);
    TData& operator=(const TData& other);
    // A move takes the whole sample, statistics included.
    TData(TData&&) = default;
    TData& operator=(TData&&) = default;

    // Copies type, weighting, count, total weight, values and weights; the copy has no
    // statistics until CalcStats.
    void Assign(const TData& other);

    // A weighted sample carries one weight per value; a plain one always agrees.
    bool WeightsMatchValues() const { return Weighting != wtWeighted || Weights.size() == Values.size(); }
    // WeightsMatchValues, and a weighted sample's total weight is positive: what every sum that
    // divides by the total weight needs.
    bool WeightsUsable() const { return WeightsMatchValues() && (Weighting != wtWeighted || TotalWeight > 0.0); }

    // Validates, then replaces the sample; weights holds count entries when weighting is
    // wtWeighted and is not read otherwise. Answers an sd* code; on any code but sdAccepted
    // nothing changes. The total weight and the statistics are left to SortAndGroup and CalcStats.
    // Throws neError for an unknown type or weighting, or a missing array.
    int SetData(int type, int weighting, int count, const double* values, const double* weights);
    // Replace one array by a copy of n numbers and set Count = n; the operations that read both
    // arrays throw neError until they match.
    void SetValues(int n, const double* values);
    void SetWeights(int n, const double* weights);
    // Frees both arrays; the statistics and the other fields stay.
    void Clear();

    // Sorts the values ascending, each weight moving with its value.
    void Sort();
    // Sort; discrete data are then collapsed into distinct values with their counts (the sample
    // becomes weighted); weighted samples get their total weight.
    void SortAndGroup();
    void CalcTotalWeight();
    // Computes codes scMin to scCount from the sorted values. Throws neError for a sample without
    // values, with weights that do not match the values, with fewer than four plain values (the
    // bias corrections divide by n - 3), or whose statistics overflow.
    void CalcStats();
    // The stored statistic; throws neNotAvailable when it was not computed.
    double GetStat(int code) const;
    // Moves the sample by c: the values and the stored location statistics (minimum, maximum,
    // mean, median) move with it, the coefficient of variation follows the new mean, and the
    // spread statistics stay.
    void Shift(double c);
    // Multiplies the sample by a factor above 0: the values and the stored location and spread
    // statistics with it, the variance by its square; the shape statistics and the coefficient of
    // variation stay.
    void Scale(double factor);

    // Weight per class (1 per value for plain data). With edges empty, k equal-width classes
    // from the minimum to the maximum, the maximum in the last class, and edges receives their
    // k lower edges. With k ascending lower edges given, class j takes the values in
    // [edges[j], edges[j + 1]) and the last class every value from its edge on; values below the
    // first edge are not counted. Throws neError for k < 1, edges of another size or not
    // ascending, or equal-width classes of a sample without spread.
    void Histogram(int k, std::vector<double>& edges, std::vector<double>& counts) const;

    // First and last value: the minimum and maximum once sorted. Throw neError without values.
    double Min() const;
    double Max() const;
    // p-quantile of the sorted sample, weighted when the sample is.
    double Percentile(double p) const;

    // A plain sample of count evenly spaced order statistics of this sorted plain sample, minimum
    // and maximum included, with its statistics: its likelihood has its maximum within the
    // sampling error of the whole sample's. Throws neError for fewer than four values.
    TData EvenOrderStatistics(std::size_t count) const;
    // Whether a search screens its starts on count evenly spaced order statistics of this sample
    // first: a sample of more values without weights.
    bool ScreensOn(std::size_t count) const { return Weighting == wtPlain && Values.size() > count; }
    // Those order statistics where ScreensOn, else an empty sample.
    TData ScreeningSample(std::size_t count) const { return ScreensOn(count) ? EvenOrderStatistics(count) : TData(); }

private:
    // Count matches the values, and a weighted sample has one weight per value.
    void RequireConsistent() const;
};
