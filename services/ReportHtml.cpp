/*
 * Builds the HTML of reports as plain strings: escaping, attribute makers, wrappers for fonts,
 * tables and inline markup, and template tools that strip comments or unhide named blocks.
 * Attribute values pass through HtmlEscape via Attribute, and each attribute text begins with a
 * space so that several can be joined, as the two symbol fonts are built. Element content and the
 * raw attribute strings taken by the wrappers and by THtmlTable go in unchanged, so callers pass
 * text that is already escaped or meant as markup. THtmlTable gathers rows in call order and
 * closes everything in GetHtml. HtmlNestingWithin scans finished HTML with a stack of open element
 * names to bound how deeply it nests.
 */
#include "services/ReportHtml.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "services/Colors.h"

// Built during static initialization from the attribute makers below, giving ' face="Symbol"
// size="3"'; GetSymbolFont hands out references to these two objects, which live as long as the
// program.
const THtmlFont SymbolFont3(HtmlFaceAttr("Symbol") + HtmlSizeAttr(3));
const THtmlFont SymbolFont11pt(HtmlFaceAttr("Symbol") + HtmlStyleAttr("font-size: 11pt;"));

namespace {

std::string Quoted(std::string_view value)
{
    return "\"" + HtmlEscape(value) + "\"";
}

std::string Attribute(std::string_view name, std::string_view value)
{
    // The name is not escaped, only the value; Attribute("width", "50%") gives ' width="50%"'.
    return " " + std::string(name) + "=" + Quoted(value);
}

std::string Repeated(std::string_view piece, int count)
{
    // A count of zero or less gives an empty string.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string Enclosed(std::string_view open, std::string_view text, std::string_view close)
{
    return std::string(open) + std::string(text) + std::string(close);
}

}  // namespace

std::string HtmlEscape(std::string_view text)
{
    std::string escaped;
    // The input size is only a lower bound, since each of the five escaped characters grows the
    // text.
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        // Single quotes are escaped too, so the result can go inside a value quoted with either
        // kind of quote.
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string THtmlFont::Wrap(std::string_view text) const
{
    // Attributes already begin with a space from the attribute makers; text is inserted unescaped.
    return "<font " + Attributes + ">" + std::string(text) + "</font>";
}

void THtmlTable::BeginRow(std::string_view attributes)
{
    // These calls only append tags, so callers must pair each BeginRow with an EndRow themselves.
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
        // Each space becomes a non-breaking one, so the text never wraps inside; ("a b", 1, 0)
        // gives "&nbsp;a&nbsp;b".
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
    // Only href is escaped; text goes in as markup.
    return "<a href=" + Quoted(href) + ">" + std::string(text) + "</a>";
}

std::string HtmlAnchor(std::string_view name)
{
    return "<a name=" + Quoted(name) + "></a>";
}

std::string HtmlImage(std::string_view source, std::string_view attributes)
{
    // The source is escaped; the attributes go in as given, after a space.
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
    // The lowest byte of the RGB value becomes the first hex pair, the next byte the second and
    // the third byte the last, so 0x0000FF gives "#ff0000"; eight chars hold the seven characters
    // and the terminator.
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
    // (50, true) gives ' width="50%"'; (50, false) gives ' width="50"'.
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
    // Everything between comments is copied; the search for the close starts after the four
    // opening characters, so "<!-->" does not close itself.
    for (std::size_t start; (start = text.find(open, from)) != std::string::npos;) {
        kept.append(text, from, start - from);
        const std::size_t end = text.find(close, start + open.size());
        // An unclosed comment removes everything from its start to the end of the text.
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
    // With blockName "note", "<!--note>x</note-->" becomes "x": the content stays and both markers
    // are dropped.
    const std::string open = "<!--" + std::string(blockName) + ">";
    const std::string close = "</" + std::string(blockName) + "-->";
    std::string kept;
    kept.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t start; (start = text.find(open, from)) != std::string::npos;) {
        kept.append(text, from, start - from);
        from = start + open.size();
        const std::size_t end = text.find(close, from);
        // Without a closing marker, only the opening marker is dropped, and the rest of the text
        // is kept from just after it.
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
    // Elements that never have content or an end tag; they are never pushed on the stack.
    static constexpr std::string_view Void[] = {"area", "base", "br",   "col",   "embed",  "hr",    "img",
                                                "input", "link", "meta", "param", "source", "track", "wbr"};
    return std::find(std::begin(Void), std::end(Void), name) != std::end(Void);
}

// Elements whose end tag may be left out: an opening tag closes those that it cannot sit in.
void CloseImplied(std::vector<std::string>& open, std::string_view name)
{
    // Pops only while the top of the stack is one of the names, so "<p><b><p>" leaves the first p
    // open because b is on top.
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
    // Only tag names are looked at; the text between tags is passed over.
    while ((at = html.find('<', at)) != std::string_view::npos) {
        ++at;
        if (html.substr(at, 3) == "!--") {
            const std::size_t end = html.find("-->", at + 3);
            // An unclosed comment ends the scan, which then returns true, since every limit was
            // checked at each push before this point.
            at = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const bool closing = at < html.size() && html[at] == '/';
        if (closing)
            ++at;
        std::string name;
        while (at < html.size() && std::isalnum(static_cast<unsigned char>(html[at])))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[at++])));
        // A '<' not followed by a letter or digit, as in "<!DOCTYPE" or "< ", is not taken as a
        // tag, and the scan resumes after it.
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
                // at is at least 1 here because it was advanced past '<'; a '/' just before '>'
                // marks a self-closing tag, which opens nothing. A tag with no '>' runs to the end
                // of the text and still counts as opened.
                selfClosing = html[at - 1] == '/';
                break;
            }
        }
        if (closing) {
            const auto match = std::find(open.rbegin(), open.rend(), name);
            // An end tag closes the most recent open element of that name and everything opened
            // after it, so "</table>" with [table, tr, td] open empties the stack; an end tag with
            // no open match is ignored.
            if (match != open.rend())
                open.erase(std::prev(match.base()), open.end());
            continue;
        }
        if (selfClosing || IsVoidElement(name))
            continue;
        // Implied ends are applied before the push, so "<td>a<td>b" keeps one cell open, not two.
        CloseImplied(open, name);
        const bool table = name == "table";
        open.push_back(std::move(name));
        // Checked right after each push, so the first element that goes one level past maxDepth
        // fails: with maxDepth 2, the third nested div returns false. Tables are counted only when
        // a table is pushed.
        if (static_cast<int>(open.size()) > maxDepth ||
            (table && std::count(open.begin(), open.end(), "table") > maxTableDepth))
            return false;
    }
    return true;
}

std::string GreekLetterName(std::string_view letter)
{
    static constexpr std::pair<std::string_view, std::string_view> Names[] = {
        {"m", "mu"},     {"s", "sigma"}, {"a", "alpha"}, {"b", "beta"}, {"g", "gamma"}, {"d", "delta"},
        {"l", "lambda"}, {"n", "nu"},    {"x", "xi"},    {"q", "theta"}, {"W", "Omega"},
    };
    // An exact, case-sensitive match of the whole text: "W" gives "Omega", while "w" or a longer
    // text gives an empty string.
    for (const auto& [symbol, name] : Names)
        if (symbol == letter)
            return std::string(name);
    return {};
}
