/*
 * Builds the whole export as one string in memory and only then passes it to WriteFileReplacing.
 * ExportGraphData keeps the non-null distributions and writes a header row. It then writes rows by
 * graph type: types below gtPP get an even grid over the sample's range in AppendCurveRows, and
 * the rest get one row per sample value from a TEmpiricalWalk in AppendSampleRows. Every
 * distribution field goes through AppendValueField, so a failed evaluation leaves a gap and never
 * stops the export.
 */
#include "fitting/GraphExport.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "services/FileUtils.h"
#include "fitting/GraphSeries.h"
#include "numerics/NumError.h"
#include "services/NumberTexts.h"

namespace {

// Grid steps of the curve types when no distribution gives its own.
constexpr int DefaultLineQuality = 500;

void AppendNumber(std::string& text, double value)
{
    // to_chars without a format writes the shortest text that reads back to the same double, which
    // fits well within 32 characters.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

// The value of a discrete sample is a whole number and is written as one, without an exponent.
void AppendWholeNumber(std::string& text, double value)
{
    // Fixed notation of the largest double needs over 300 digits, so the buffer holds any finite
    // value.
    char buffer[400];
    // Adding 0 turns the -0 that truncation gives for small negative values into 0.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::trunc(value) + 0.0,
                                      std::chars_format::fixed);
    text.append(buffer, result.ptr);
}

// A name that holds the delimiter, a quote or a line end is quoted, so that it stays one field.
void AppendTextField(std::string& text, std::string_view field, char delimiter)
{
    if (field.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos) {
        text += field;
        return;
    }
    text += '"';
    for (const char c : field) {
        // A quote inside the name is doubled, so a"b is written as "a""b".
        if (c == '"')
            text += '"';
        text += c;
    }
    text += '"';
}

// The field of one distribution: the delimiter, then the value unless x lies outside the
// support or the function fails there.
template <class TFunction>
void AppendValueField(std::string& text, char delimiter, TDist& dist, double x, TFunction function)
{
    text += delimiter;
    if (!dist.InDomain(x))
        return;
    try {
        const double value = function(dist);
        // An infinite or NaN result leaves the field empty, as a thrown TNumError does.
        if (std::isfinite(value))
            AppendNumber(text, value);
    } catch (const TNumError&) {
        // The field stays empty.
    }
}

double CurveValue(TDist& dist, TGraphType type, double x)
{
    switch (type) {
    case gtPDF: return dist.Pdf(x);
    case gtCDF: return dist.Cdf(x);
    case gtSurv: return dist.Surv(x);
    case gtHaz: return dist.Haz(x);
    default: return dist.CumHaz(x);
    }
}

void AppendCurveRows(std::string& text, char delimiter, const std::vector<TDist*>& dists, const TData& sample,
                     TGraphType type)
{
    const bool discrete = sample.DataType == dtDiscrete;
    const double lo = sample.Min();
    const double hi = sample.Max();
    const double w = hi - lo;
    // The first distribution's LineQuality sets the grid for every column, so all distributions
    // share the same x values.
    int steps = dists.empty() ? DefaultLineQuality : dists.front()->SeriesStyle.LineQuality;
    // A discrete grid gets at most one step per whole number: lo 2, hi 7 and quality 500 give 5
    // steps, x = 2, 3, …, 7.
    if (discrete && !(steps < w))
        steps = static_cast<int>(w);
    // At least one step keeps the division by steps defined when the range is zero or LineQuality
    // is not positive.
    steps = std::max(1, steps);
    for (int i = 0; i <= steps; ++i) {
        // The last point is set to hi itself, because rounding in lo + steps * w / steps could
        // leave it short.
        double x = i == steps ? hi : lo + i * w / steps;
        if (discrete) {
            x = std::floor(x);
            AppendWholeNumber(text, x);
        } else {
            AppendNumber(text, x);
        }
        for (TDist* dist : dists)
            AppendValueField(text, delimiter, *dist, x, [type, x](TDist& d) { return CurveValue(d, type, x); });
        text += '\n';
    }
}

void AppendSampleRows(std::string& text, char delimiter, const std::vector<TDist*>& dists, const TData& sample,
                      TGraphType type)
{
    const bool discrete = sample.DataType == dtDiscrete;
    TEmpiricalWalk walk(sample);
    while (walk.Advance()) {
        // Passed() counts the values taken so far, so Passed() - 1 indexes the value just reached
        // in the sorted sample.
        const double x = sample.Values[walk.Passed() - 1];
        const double p = walk.Probability();
        if (discrete)
            AppendWholeNumber(text, x);
        else
            AppendNumber(text, x);
        if (type == gtPP) {
            text += delimiter;
            AppendNumber(text, p);
        }
        for (TDist* dist : dists) {
            AppendValueField(text, delimiter, *dist, x, [&](TDist& d) {
                switch (type) {
                case gtPP: return d.Cdf(x);
                // The difference column is the empirical probability minus the model's CDF at the
                // same x.
                case gtDif: return p - d.Cdf(x);
                // The Q-Q column is the model quantile at the midpoint probability of this sample
                // value.
                default: return d.Inv(walk.MidProbability());
                }
            });
        }
        text += '\n';
    }
}

}  // namespace

bool ExportGraphData(const TPtrVect<TDist>& list, const TData& sample, TGraphType type, const std::string& fileName)
{
    std::vector<TDist*> dists;
    for (TDist* dist : list)
        if (dist)
            dists.push_back(dist);

    // The delimiter is read once, so the header and every row use the same one.
    const char delimiter = ExportDelimiter;
    std::string text = "x";
    if (type == gtPP)
        text += std::string{delimiter} + "P_empirical";
    for (const TDist* dist : dists) {
        text += delimiter;
        AppendTextField(text, dist->GetDisplayName(false), delimiter);
    }
    text += '\n';
    // Graph types that compare below gtPP are the curve types; the rest are the sample types.
    if (type < gtPP)
        AppendCurveRows(text, delimiter, dists, sample, type);
    else
        AppendSampleRows(text, delimiter, dists, sample, type);

    if (!WriteFileReplacing(fileName, text)) {
        // A failed write reaches the caller only as a thrown double, never as a false result.
        errno = 0;
        throw 0.0;
    }
    return true;
}
