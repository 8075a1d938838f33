// The descriptive-statistics report of a sample as HTML.
#pragma once

#include <string>
#include <string_view>

class TData;

// The labels of the report in the current language.
struct TDescLabels {
    std::string Mean, Range, Stdev, StdErr, Median, CoefVar, Variance, Skewness, Kurtosis, Title, SampleSize,
        StatHeader, ValueHeader, PercentileHeader;
    bool PlainHeadings = false;
};
TDescLabels LoadDescLabels();

// Computes the sample's statistics and answers the report: styleSheet, then the body with the
// title bar, the statistics table and the percentile table side by side. The sample must be
// sorted.
std::string BuildDescReport(TData& data, const TDescLabels& labels, std::string_view styleSheet, int precision);
