// What the distribution viewer computes and shows, without its window: statistics, function
// values, the inverse distribution function, the delimiter probabilities and the axis ranges.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class TDist;
class TDistProxy;

// One shown field: its text and whether it is enabled.
struct TFieldText {
    std::string Text = "N/A";
    bool Enabled = true;
};

// The text of a failure code: "+INF", "-INF", else "N/A".
std::string NumErrorText(int code);

// Statistic codes of the Properties rows, top to bottom.
inline constexpr std::array<int, 9> ViewerStatCodes = {1, 2, 13, 3, 6, 7, 11, 8, 9};
// A statistic the family does not provide is an empty disabled field.
std::array<TFieldText, 9> CalcViewerStatistics(const TDistProxy& dist, int precision);

struct TFunctionTexts {
    std::string Pdf = "N/A", Cdf = "N/A", Surv = "N/A", Haz = "N/A", CHaz = "N/A";
};
TFunctionTexts CalcFunctionValues(const TDistProxy& dist, std::string_view xText, int precision);
std::string CalcInverseText(const TDistProxy& dist, std::string_view pText, int precision);

// A vertical delimiter line on the density graph.
struct TDelimLine {
    double X, Y;
    int Color;
};

// Probability fields in order: P(X<X1), P(X=X1), P(X>X1), P(X<X2), P(X=X2), P(X>X2),
// P(X1<X<X2).
struct TDelimResult {
    std::array<TFieldText, 7> Fields;
    // The delimiter texts as used (a discrete delimiter shown as its whole number); empty when
    // the text was not read.
    std::array<std::string, 2> EditTexts;
    std::vector<TDelimLine> Lines;
};
// invalidFormat holds one %s for "X1" or "X2".
TDelimResult CalcDelimiters(TDist& dist, int count, std::string_view x1Text, std::string_view x2Text, int precision,
                            const std::string& invalidFormat);

// The left axis range of a curve's y range [lo, hi]; false when the range is unusable.
bool ViewerYAxisRange(double lo, double hi, double& lower, double& upper);
// The bottom axis range of the x range of the curves.
void ViewerXAxisRange(double xMin, double xMax, bool discrete, double& lower, double& upper);
// The x range of the curves with automatic bounds: the distribution's graph range, one unit
// wide when it is empty, [0, 1] when it cannot be computed.
void AutoGraphRange(const TDistProxy& dist, double& xMin, double& xMax);
// Reads a manual range; false when either text is no number or the range is empty.
bool ReadManualRange(std::string_view minText, std::string_view maxText, double& xMin, double& xMax);
