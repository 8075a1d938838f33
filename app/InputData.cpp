/*
 * Turns column cells into a sample for TData. It gathers the numbers and checks their count and
 * how values pair with weights, then passes the arrays to TData::SetData and translates its result
 * code. SampleFailureKey maps each failure to its message key.
 */
#include "app/InputData.h"

#include "distributions/Data.h"

namespace {

// Not hosted/SampleRefusal.h: the dialog reports through its own failures, which also name what
// is found before TData::SetData runs and word a value that is not finite apart (SampleFailureKey).
TSampleFailure FailureOfCode(int code)
{
    // Any code not listed, unknown ones included, is reported as NotFinite.
    switch (code) {
    case sdAccepted:
        return TSampleFailure::None;
    case sdNotWhole:
        return TSampleFailure::DataDomain;
    case sdNegativeDensity:
        return TSampleFailure::DensityNeg;
    case sdNoDensity:
        return TSampleFailure::DensitySum;
    case sdBadCount:
        return TSampleFailure::CountNeg;
    case sdAllEqual:
        return TSampleFailure::ConstData;
    default:
        return TSampleFailure::NotFinite;
    }
}

}  // namespace

TSampleOutcome BuildSample(TData& data, int dataType, bool weighted, const TColumnCells& values,
                           const TColumnCells* weights, TWeightPairing pairing)
{
    TSampleOutcome outcome;
    std::vector<double> x, w;
    for (const auto& cell : values)
        if (cell)
            x.push_back(*cell);
    // Counted before weights are looked at, over every number in the value cells.
    if (static_cast<int>(x.size()) < MinSampleSize) {
        outcome.Failure = TSampleFailure::SampleSize;
        return outcome;
    }
    // Both columns are cut down to their numbers and paired by position, so only the counts must
    // agree.
    if (weighted && weights && pairing == TWeightPairing::ByOrder) {
        for (const auto& cell : *weights)
            if (cell)
                w.push_back(*cell);
        if (w.size() != x.size()) {
            outcome.Failure = TSampleFailure::RowRanges;
            return outcome;
        }
    } else if (weighted) {
        // Pairing by row needs both ranges to have the same number of rows; a weighted call with
        // no weights also ends here.
        if (!weights || weights->size() != values.size()) {
            outcome.Failure = TSampleFailure::RowRanges;
            return outcome;
        }
        // A blank in one column must not shift every later weight onto the wrong value.
        x.clear();
        for (std::size_t row = 0; row < values.size(); ++row) {
            const auto& value = values[row];
            const auto& weight = (*weights)[row];
            if (value && weight) {
                x.push_back(*value);
                w.push_back(*weight);
            } else if (value || weight) {
                ++outcome.SkippedRows;
            }
        }
        // Checked again because pairing can drop rows that the first count included.
        if (static_cast<int>(x.size()) < MinSampleSize) {
            outcome.Failure = TSampleFailure::SampleSize;
            return outcome;
        }
    }
    // Set before SetData, so it holds the count even when SetData refuses the sample.
    outcome.UsedValues = static_cast<int>(x.size());
    outcome.Failure = FailureOfCode(data.SetData(dataType, weighted ? wtWeighted : wtPlain, static_cast<int>(x.size()),
                                                 x.data(), weighted ? w.data() : nullptr));
    return outcome;
}

const char* SampleFailureKey(TSampleFailure failure)
{
    switch (failure) {
    case TSampleFailure::None:
        return nullptr;
    case TSampleFailure::SampleSize:
        return "ERR_SAMPLE_SIZE";
    case TSampleFailure::RowRanges:
        return "ERR_ROW_RANGES";
    case TSampleFailure::DataDomain:
        return "ERR_DATA_DOMAIN";
    case TSampleFailure::DensityNeg:
        return "ERR_DENSITY_NEG";
    case TSampleFailure::DensitySum:
        return "ERR_DENSITY_SUM";
    case TSampleFailure::CountNeg:
        return "ERR_COUNT_NEG";
    case TSampleFailure::ConstData:
        return "ERR_CONST_DATA";
    case TSampleFailure::NotFinite:
        return "ERR_DATA_FINITE";
    }
    return nullptr;
}
