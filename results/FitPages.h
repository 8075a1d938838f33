// The result pages of a fit, built from a read-only view of it: the summary and the
// goodness-of-fit table with its details; the texts and style sheet that they share.
#pragma once

#include <string>
#include <string_view>

#include "results/FitState.h"

// The style sheet that heads every result page and the descriptive-statistics report.
extern const std::string ReportStyleSheet;

// Texts of the result pages and the sample legend in the current language; shared by all fits.
struct TFitPageTexts {
    std::string Histogram, Sample, Statistic, Distribution, Rank, Parameters, SummaryHeading, Fixed,
        SampleSize, CriticalValue, PValue, DegreesOfFreedom, Accept, Reject, Yes, No, Top, Hide, HideHint,
        ShowHint, SortHint, Gof, GofSummary, GofDetails, EmptyList, Kolmogorov, Smirnov, Anderson, Darling,
        ChiSquared;
    bool PlainHeadings = false;  // the language's fonts have no bold face
};
extern TFitPageTexts FitPageTexts;
// Re-reads the shared texts from the current language.
void LoadFitPageTexts();

void BuildSummaryHtml(const TFitState& fit, std::string& out, bool forExport);
// Leaves out untouched when no test is enabled.
void BuildGoodnessHtml(const TFitState& fit, std::string& out, bool forExport);
// Status-bar text of a link of the goodness page.
std::string GoodnessHotSpotHint(std::string_view url);
