#include "services/ReportHtml.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"

std::atomic<int> OutputPrecision = 5;
std::atomic<char> ExportDelimiter = ';';

const THtmlFont SymbolFont3(HtmlFaceAttr("Symbol") + HtmlSizeAttr(3));
const THtmlFont SymbolFont11pt(HtmlFaceAttr("Symbol") + HtmlStyleAttr("font-size: 11pt;"));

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

// Desktop colours by system colour index, a light theme until the window layer hands over the
// desktop's own.
std::array<int, 31> SystemColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

std::string Quoted(std::string_view value)
{
    return "\"" + HtmlEscape(value) + "\"";
}

std::string Attribute(std::string_view name, std::string_view value)
{
    return " " + std::string(name) + "=" + Quoted(value);
}

std::string Repeated(std::string_view piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string Enclosed(std::string_view open, std::string_view text, std::string_view close)
{
    return std::string(open) + std::string(text) + std::string(close);
}

std::string WholeNumber(double x)
{
    return std::to_string(static_cast<long long>(x));
}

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

}  // namespace

int ColorToRgb(int color)
{
    if (color & SystemColorFlag) {
        const int index = color & 0xFF;
        return index < static_cast<int>(SystemColors.size()) ? SystemColors[index] : 0;
    }
    return color & 0xFFFFFF;
}

void SetSystemColor(int index, int rgb)
{
    if (index >= 0 && index < static_cast<int>(SystemColors.size()))
        SystemColors[index] = rgb & 0xFFFFFF;
}

std::string HtmlEscape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string THtmlFont::Wrap(std::string_view text) const
{
    return "<font " + Attributes + ">" + std::string(text) + "</font>";
}

void THtmlTable::BeginRow(std::string_view attributes)
{
    Rows += "<tr " + std::string(attributes) + ">";
}

void THtmlTable::EndRow()
{
    Rows += "</tr>";
}

void THtmlTable::AddCell(std::string_view text, std::string_view attributes)
{
    Rows += "<td " + std::string(attributes) + ">" + std::string(text) + "</td>";
}

std::string THtmlTable::GetHtml() const
{
    return "<table " + Attributes + ">" + Rows + "</table>";
}

const THtmlFont& GetSymbolFont(bool pointSize)
{
    return pointSize ? SymbolFont11pt : SymbolFont3;
}

std::string HtmlBreaks(int count)
{
    return Repeated("<br>", count);
}

std::string HtmlSpaces(int count)
{
    return Repeated("&nbsp;", count);
}

std::string HtmlNoBreak(std::string_view text, int countBefore, int countAfter)
{
    std::string joined;
    for (const char c : text) {
        if (c == ' ')
            joined += "&nbsp;";
        else
            joined += c;
    }
    return HtmlSpaces(countBefore) + joined + HtmlSpaces(countAfter);
}

std::string HtmlBold(std::string_view text)
{
    return Enclosed("<b>", text, "</b>");
}

std::string HtmlSub(std::string_view text)
{
    return Enclosed("<sub>", text, "</sub>");
}

std::string HtmlSup(std::string_view text)
{
    return Enclosed("<sup>", text, "</sup>");
}

std::string HtmlLink(std::string_view text, std::string_view href)
{
    return "<a href=" + Quoted(href) + ">" + std::string(text) + "</a>";
}

std::string HtmlAnchor(std::string_view name)
{
    return "<a name=" + Quoted(name) + "></a>";
}

std::string HtmlImage(std::string_view source, std::string_view attributes)
{
    return "<img src=" + Quoted(source) + " " + std::string(attributes) + "/>";
}

std::string HtmlBody(std::string_view content, std::string_view attributes)
{
    return "<body " + std::string(attributes) + ">" + std::string(content) + "</body>";
}

std::string HtmlSpan(std::string_view content, std::string_view attributes)
{
    return "<span " + std::string(attributes) + ">" + std::string(content) + "</span>";
}

std::string HtmlColor(int color)
{
    const int rgb = ColorToRgb(color);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    return text;
}

std::string HtmlColorAttr(int color)
{
    return Attribute("color", HtmlColor(color));
}

std::string HtmlBgColorAttr(std::string_view text)
{
    return Attribute("bgcolor", text);
}

std::string HtmlClassAttr(std::string_view name)
{
    return Attribute("class", name);
}

std::string HtmlWidthAttr(int n, bool percent)
{
    return Attribute("width", std::to_string(n) + (percent ? "%" : ""));
}

std::string HtmlColspanAttr(int n)
{
    return Attribute("colspan", std::to_string(n));
}

std::string HtmlRowspanAttr(int n)
{
    return Attribute("rowspan", std::to_string(n));
}

std::string HtmlBorderAttr(int n)
{
    return Attribute("border", std::to_string(n));
}

std::string HtmlCellPaddingAttr(int n)
{
    return Attribute("cellpadding", std::to_string(n));
}

std::string HtmlCellSpacingAttr(int n)
{
    return Attribute("cellspacing", std::to_string(n));
}

std::string HtmlSizeAttr(int n)
{
    return Attribute("size", std::to_string(n));
}

std::string HtmlFaceAttr(std::string_view name)
{
    return Attribute("face", name);
}

std::string HtmlStyleAttr(std::string_view css)
{
    return Attribute("style", css);
}

void StripHtmlComments(std::string& text)
{
    constexpr std::string_view open = "<!--";
    constexpr std::string_view close = "-->";
    std::string kept;
    kept.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t start; (start = text.find(open, from)) != std::string::npos;) {
        kept.append(text, from, start - from);
        const std::size_t end = text.find(close, start + open.size());
        from = end == std::string::npos ? text.size() : end + close.size();
        if (end == std::string::npos)
            break;
    }
    if (from < text.size())
        kept.append(text, from);
    text = std::move(kept);
}

void UncommentHtmlBlock(std::string& text, std::string_view blockName)
{
    const std::string open = "<!--" + std::string(blockName) + ">";
    const std::string close = "</" + std::string(blockName) + "-->";
    std::string kept;
    kept.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t start; (start = text.find(open, from)) != std::string::npos;) {
        kept.append(text, from, start - from);
        from = start + open.size();
        const std::size_t end = text.find(close, from);
        if (end == std::string::npos)
            break;
        kept.append(text, from, end - from);
        from = end + close.size();
    }
    kept.append(text, from);
    text = std::move(kept);
}

namespace {

bool IsVoidElement(std::string_view name)
{
    static constexpr std::string_view Void[] = {"area", "base", "br",   "col",   "embed",  "hr",    "img",
                                                "input", "link", "meta", "param", "source", "track", "wbr"};
    return std::find(std::begin(Void), std::end(Void), name) != std::end(Void);
}

// Elements whose end tag may be left out: an opening tag closes those that it cannot sit in.
void CloseImplied(std::vector<std::string>& open, std::string_view name)
{
    const auto closeTop = [&open](std::initializer_list<std::string_view> names) {
        while (!open.empty() && std::find(names.begin(), names.end(), open.back()) != names.end())
            open.pop_back();
    };
    if (name == "p")
        closeTop({"p"});
    else if (name == "li")
        closeTop({"li"});
    else if (name == "dt" || name == "dd")
        closeTop({"dt", "dd"});
    else if (name == "option")
        closeTop({"option"});
    else if (name == "td" || name == "th")
        closeTop({"td", "th"});
    else if (name == "tr")
        closeTop({"td", "th", "tr"});
    else if (name == "thead" || name == "tbody" || name == "tfoot")
        closeTop({"td", "th", "tr", "thead", "tbody", "tfoot"});
}

}  // namespace

bool HtmlNestingWithin(std::string_view html, int maxDepth, int maxTableDepth)
{
    std::vector<std::string> open;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        ++at;
        if (html.substr(at, 3) == "!--") {
            const std::size_t end = html.find("-->", at + 3);
            at = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const bool closing = at < html.size() && html[at] == '/';
        if (closing)
            ++at;
        std::string name;
        while (at < html.size() && std::isalnum(static_cast<unsigned char>(html[at])))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[at++])));
        if (name.empty())
            continue;
        // The tag ends at the first '>' outside a quoted attribute value.
        char quote = 0;
        bool selfClosing = false;
        for (; at < html.size(); ++at) {
            const char c = html[at];
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                selfClosing = html[at - 1] == '/';
                break;
            }
        }
        if (closing) {
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend())
                open.erase(std::prev(match.base()), open.end());
            continue;
        }
        if (selfClosing || IsVoidElement(name))
            continue;
        CloseImplied(open, name);
        const bool table = name == "table";
        open.push_back(std::move(name));
        if (static_cast<int>(open.size()) > maxDepth ||
            (table && std::count(open.begin(), open.end(), "table") > maxTableDepth))
            return false;
    }
    return true;
}

std::string FormatNumber(double x, int p)
{
    p = std::clamp(p, 1, MaxSignificantDigits);
    if (x == 0.0)
        return "0";
    if (!std::isfinite(x))
        return NonFiniteText(x);
    const double logAbs = std::log10(std::fabs(x));
    if (logAbs >= FixedFormatMinLog && logAbs < p) {
        if (x == std::trunc(x))
            return WholeNumber(x);
        std::string text = FixedText(x, p, p);
        TrimFixedZeros(text);
        return text;
    }
    return ExponentForm(x, p, 4);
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
        return WholeNumber(x);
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

int BlendColors(int c1, int c2, double t)
{
    const int a = ColorToRgb(c1);
    const int b = ColorToRgb(c2);
    int blended = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int from = (a >> shift) & 0xFF;
        const int to = (b >> shift) & 0xFF;
        const double channel = std::trunc(from + (to - from) * t);
        blended |= static_cast<int>(std::clamp(channel, 0.0, 255.0)) << shift;
    }
    return blended;
}

std::string GreekLetterName(std::string_view letter)
{
    static constexpr std::pair<std::string_view, std::string_view> Names[] = {
        {"m", "mu"},     {"s", "sigma"}, {"a", "alpha"}, {"b", "beta"}, {"g", "gamma"}, {"d", "delta"},
        {"l", "lambda"}, {"n", "nu"},    {"x", "xi"},    {"q", "theta"}, {"W", "Omega"},
    };
    for (const auto& [symbol, name] : Names)
        if (symbol == letter)
            return std::string(name);
    return {};
}

std::string MakeFilterEntry(std::string_view description, std::string_view mask)
{
    return std::string(description) + " (" + std::string(mask) + ")|" + std::string(mask);
}
