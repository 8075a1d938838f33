// Numbers as the program writes and reads them in reports, tables, charts and exports: the
// report and axis formats, the reader that takes either decimal separator, and chart axis steps.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

// Significant digits of every number shown in reports and result lists; set from the general
// options (TGeneralOptions::Apply). Atomic, because worksheet functions read it on other
// threads; a text that shows several numbers reads it once.
extern std::atomic<int> OutputPrecision;
// Column delimiter of exported text; set from the general options as well. Atomic for the same
// reason; an export reads it once, so that its file has one delimiter throughout.
extern std::atomic<char> ExportDelimiter;

// Report numbers with p significant digits (p is held to 1..17): plain digits for whole values,
// fixed with trailing zeros trimmed for 1e-3 <= |x| < 10^p, else "d.dddE+dddd"; "INF", "-INF"
// and "NAN" for the values that have no digits. Always the '.' separator.
std::string FormatNumber(double x, int p);
// FormatNumber's forms with p significant digits in each, also where zeros follow the point
// (0.0012345678 at p = 8, which FormatNumber writes as 0.00123457): texts that grow digits until
// they read back close enough to a value.
std::string FormatSignificant(double x, int p);
// The text of FormatSignificant with the fewest digits that reads back as x itself; the texts of
// FormatNumber for the values that have no digits.
std::string FormatRoundTrip(double x);
// A whole x in all its digits at any size ("726688", "1000000000000000000000"), -0 as "0"; the
// texts of FormatNumber for the values that have no digits. Always the '.' separator.
std::string FormatWholeNumber(double x);
// Tick labels of chart axes, at most 15 significant digits.
std::string FormatAxisLabel(double x);
// Reads a number written with '.' or ',' as its separator (the first ',' counts as '.');
// throws std::invalid_argument for any other text and for values that are not finite.
double StrToFloatAnySeparator(std::string_view text);
// Whether numbers written with this decimal separator read back through StrToFloatAnySeparator
// inside a distribution text: '.' and ','.
bool IsReadableDecimalSeparator(char separator);
// The step of a chart axis for a range shown in at most maxSteps steps; 0 when there is none.
double NiceAxisIncrement(double range, int maxSteps);
