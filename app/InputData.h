// Turning the columns that the user picked into a validated sample, plain or weighted.
#pragma once

#include <optional>
#include <vector>

class TData;

// One entry per row of a column's range; empty where the cell holds no number.
using TColumnCells = std::vector<std::optional<double>>;

// Why a sample was refused, each with its own message.
enum class TSampleFailure {
    None,
    SampleSize,   // fewer than five values
    RowRanges,    // the value and weight ranges differ in size
    DataDomain,   // discrete values that are not whole
    DensityNeg,   // a negative density
    DensitySum,   // densities that sum to no positive number
    CountNeg,     // a count that is not a positive whole number
    ConstData,    // every value equal
    NotFinite     // a value or weight too large to hold
};

struct TSampleOutcome {
    TSampleFailure Failure = TSampleFailure::None;
    // Rows left out of a weighted sample because only one of value and weight was a number.
    int SkippedRows = 0;
    // Values that the sample took.
    int UsedValues = 0;
};

// Fewest values that a sample may have.
inline constexpr int MinSampleSize = 5;

// How values and weights are paired: row by row within one table, where a row is one
// observation; by their order among the numbers across two tables, whose rows need not line up
// (a title row in one of them), so there the counts of numbers must agree.
enum class TWeightPairing { ByRow, ByOrder };

// Fills data from the value cells, and with weights from the weight cells. Paired by row, rows
// where neither holds a number (titles, blank lines) are left out silently and rows with only
// one of them are counted as skipped. On any failure data is unchanged.
TSampleOutcome BuildSample(TData& data, int dataType, bool weighted, const TColumnCells& values,
                           const TColumnCells* weights, TWeightPairing pairing = TWeightPairing::ByRow);

// The language key (section Common) of a failure's message; null for None.
const char* SampleFailureKey(TSampleFailure failure);
