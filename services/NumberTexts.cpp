#include "services/NumberTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"

std::atomic<int> OutputPrecision = 5;
std::atomic<char> ExportDelimiter = ';';

namespace {

// A double has at most 17 significant decimal digits worth writing.
constexpr int MaxSignificantDigits = 17;
// Fixed notation of report numbers from 10^-3 on; below, the exponent form.
constexpr double FixedFormatMinLog = -3.0;
// Axis labels: the fixed range of fractional values, the largest whole value written in full,
// and the digits of either form.
constexpr double AxisFixedMin = 0.001;
constexpr double AxisFixedMax = 100000.0;
constexpr double AxisWholeMax = 999999.0;
constexpr int AxisFixedDigits = 15;
constexpr int AxisFixedDecimals = 5;
constexpr int AxisExponentDigits = 3;

// A finite double as exact decimal digits: |x| = 0.Digits x 10^PointPos, with no leading or
// trailing zeros in Digits (empty for zero). Rounding on these digits rounds the exact binary
// value, ties away from zero.
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    int PointPos = 0;
};

// Digits after the point that the exact expansion of any double needs (the smallest subnormal
// is 2^-1074).
constexpr int ExactFractionDigits = 1074;

TDecimal ExactDecimal(double x)
{
    // to_chars never consults the locale, and with this precision it writes the exact value.
    char buffer[ExactFractionDigits + 400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::fixed,
                                      ExactFractionDigits);
    const std::string_view text(buffer, result.ptr - buffer);
    const auto point = text.find('.');
    TDecimal d;
    d.Negative = std::signbit(x);
    d.Digits = std::string(text.substr(0, point)) + std::string(text.substr(point + 1));
    d.PointPos = static_cast<int>(point);
    const auto first = d.Digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {d.Negative, {}, 0};
    d.Digits.erase(0, first);
    d.PointPos -= static_cast<int>(first);
    d.Digits.erase(d.Digits.find_last_not_of('0') + 1);
    return d;
}

// Keeps the first count digits, rounding half away from zero; count may be 0 or negative when
// the rounding place lies before the first digit.
void RoundToDigits(TDecimal& d, int count)
{
    if (static_cast<int>(d.Digits.size()) <= count)
        return;
    if (count < 0) {
        d.Digits.clear();
        return;
    }
    const bool up = d.Digits[count] >= '5';
    d.Digits.resize(count);
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.Digits[i] == '9')
            d.Digits[i--] = '0';
        if (i < 0) {
            d.Digits.insert(0, "1");
            ++d.PointPos;
        } else {
            ++d.Digits[i];
        }
    }
    d.Digits.erase(d.Digits.find_last_not_of('0') + 1);
    if (d.Digits.empty())
        d.PointPos = 0;
}

char DigitAt(const TDecimal& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.Digits.size()) ? d.Digits[index] : '0';
}

// Fixed notation with exactly `decimals` digits after the point; no sign for a rounded zero.
std::string FixedText(double x, int significant, int decimals)
{
    TDecimal d = ExactDecimal(x);
    RoundToDigits(d, std::min(significant, d.PointPos + decimals));
    std::string text = d.Negative && !d.Digits.empty() ? "-" : "";
    if (d.PointPos <= 0)
        text += '0';
    for (int i = 0; i < d.PointPos; ++i)
        text += DigitAt(d, i);
    if (decimals > 0)
        text += '.';
    for (int i = 0; i < decimals; ++i)
        text += DigitAt(d, d.PointPos + i);
    return text;
}

// Removes trailing zeros of a fixed text, keeping one digit after the separator.
void TrimFixedZeros(std::string& text)
{
    const auto point = text.find('.');
    if (point == std::string::npos)
        return;
    const auto last = text.find_last_not_of('0');
    text.erase(std::max(last, point + 1) + 1);
}

// x (finite, nonzero) with `significant` digits in the form d.ddd, "E", sign and at least
// minDigits exponent digits.
std::string ExponentForm(double x, int significant, int minDigits)
{
    TDecimal d = ExactDecimal(x);
    RoundToDigits(d, significant);
    std::string text = d.Negative ? "-" : "";
    text += DigitAt(d, 0);
    if (significant > 1)
        text += '.';
    for (int i = 1; i < significant; ++i)
        text += DigitAt(d, i);
    const int exponent = d.PointPos - 1;
    std::string exponentDigits = std::to_string(std::abs(exponent));
    if (static_cast<int>(exponentDigits.size()) < minDigits)
        exponentDigits.insert(0, minDigits - exponentDigits.size(), '0');
    return text + "E" + (exponent < 0 ? "-" : "+") + exponentDigits;
}

std::string NonFiniteText(double x)
{
    if (std::isnan(x))
        return "NAN";
    return x < 0 ? "-INF" : "INF";
}

// The forms of FormatNumber; with significantDecimals, the fixed form takes as many more decimals
// as zeros follow the point, so that it too shows p significant digits.
std::string ReportNumber(double x, int p, bool significantDecimals)
{
    p = std::clamp(p, 1, MaxSignificantDigits);
    if (x == 0.0)
        return "0";
    if (!std::isfinite(x))
        return NonFiniteText(x);
    const double logAbs = std::log10(std::fabs(x));
    if (logAbs >= FixedFormatMinLog && logAbs < p) {
        if (x == std::trunc(x))
            return FormatWholeNumber(x);
        const int zerosAfterPoint = significantDecimals ? std::max(0, -ExactDecimal(x).PointPos) : 0;
        std::string text = FixedText(x, p, p + zerosAfterPoint);
        TrimFixedZeros(text);
        return text;
    }
    return ExponentForm(x, p, 4);
}

}  // namespace

std::string FormatNumber(double x, int p)
{
    return ReportNumber(x, p, false);
}

std::string FormatSignificant(double x, int p)
{
    return ReportNumber(x, p, true);
}

std::string FormatRoundTrip(double x)
{
    std::string text;
    for (int p = 1; p <= MaxSignificantDigits; ++p) {
        text = FormatSignificant(x, p);
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        if (value == x)
            break;
    }
    return text;
}

std::string FormatWholeNumber(double x)
{
    if (!std::isfinite(x))
        return NonFiniteText(x);
    // The largest double has 309 digits; to_chars never consults the locale.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x + 0.0, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

std::string FormatAxisLabel(double x)
{
    if (!std::isfinite(x))
        return NonFiniteText(x);
    const double a = std::fabs(x);
    std::string text;
    if (x != std::floor(x)) {
        if (a >= AxisFixedMin && a <= AxisFixedMax) {
            text = FixedText(x, AxisFixedDigits, AxisFixedDecimals);
            TrimFixedZeros(text);
            return text;
        }
    } else if (a <= AxisWholeMax) {
        return FormatWholeNumber(x);
    }
    text = ExponentForm(x, AxisExponentDigits, 1);
    const auto e = text.find('E');
    std::size_t keep = text.find_last_not_of('0', e - 1) + 1;
    if (text[keep - 1] == '.')
        --keep;
    return text.erase(keep, e - keep);
}

double StrToFloatAnySeparator(std::string_view text)
{
    std::string s(text);
    const auto comma = s.find(',');
    if (comma != std::string::npos)
        s[comma] = '.';
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    if (first == std::string::npos)
        throw std::invalid_argument("empty number text");
    std::string_view number(s.data() + first, last - first + 1);
    if (number.size() > 1 && number[0] == '+' && number[1] != '-' && number[1] != '+')
        number.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        throw std::invalid_argument("not a number: " + std::string(text));
    return value;
}

bool IsReadableDecimalSeparator(char separator)
{
    return separator == '.' || separator == ',';
}

double NiceAxisIncrement(double range, int maxSteps)
{
    if (!(range > 0.0) || maxSteps <= 0)
        return 0.0;
    try {
        const double logRange = std::log10(range);
        if (!std::isfinite(logRange))
            return 0.0;
        double step = IntPower(10.0, static_cast<int>(Floor(logRange - 1.0)));
        if (!(step > 0.0))
            return 0.0;
        double n = std::floor(range / step);
        if (n > maxSteps) {
            const int doublings = std::max(1, static_cast<int>(std::trunc(SafeLog2(n / maxSteps))));
            step *= IntPower(2.0, doublings);
            n = std::floor(range / step);
        }
        double result = step;
        if (n > maxSteps)
            result = 2.0 * step;
        else if (n < maxSteps / 2.0)
            result = step / 2.0;
        return std::isfinite(result) ? result : 0.0;
    } catch (TNumError) {
        return 0.0;
    }
}
