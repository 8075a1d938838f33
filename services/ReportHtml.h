// Builders of the HTML fragments of reports: escaped texts, tags, attributes, tables, fonts and
// Greek letters, and the checks and clean-ups of saved report HTML.
#pragma once

#include <string>
#include <string_view>
#include <utility>

// User and file texts (names, titles) as HTML text: &, <, >, " and ' become entities.
std::string HtmlEscape(std::string_view text);

// A font tag with fixed attributes, wrapped around texts.
class THtmlFont {
public:
    explicit THtmlFont(std::string attributes) : Attributes(std::move(attributes)) {}
    // "<font " + attributes + ">" + text + "</font>".
    std::string Wrap(std::string_view text) const;

private:
    std::string Attributes;
};

// Accumulates the rows of one table.
class THtmlTable {
public:
    explicit THtmlTable(std::string attributes) : Attributes(std::move(attributes)) {}
    void Clear() { Rows.clear(); }
    void BeginRow(std::string_view attributes);
    void EndRow();
    void AddCell(std::string_view text, std::string_view attributes);
    // "<table " + attributes + ">" + rows + "</table>"; the rows stay.
    std::string GetHtml() const;

private:
    std::string Attributes;
    std::string Rows;
};

// Attribute texts begin with a blank so that they can be joined; values are quoted and escaped.
inline constexpr std::string_view HtmlAlignCenter = " align=\"center\"";
inline constexpr std::string_view HtmlValignTop = " valign=\"top\"";

// Reports show parameter letters as Greek letters in the Symbol face.
extern const THtmlFont SymbolFont3;
extern const THtmlFont SymbolFont11pt;
// SymbolFont11pt when the flag is set, else SymbolFont3.
const THtmlFont& GetSymbolFont(bool pointSize);

// Tags. Texts and contents are HTML already: callers escape user texts with HtmlEscape.
std::string HtmlBreaks(int count);
std::string HtmlSpaces(int count);
// The text with every blank as "&nbsp;", with countBefore and countAfter "&nbsp;" around it.
std::string HtmlNoBreak(std::string_view text, int countBefore, int countAfter);
std::string HtmlBold(std::string_view text);
std::string HtmlSub(std::string_view text);
std::string HtmlSup(std::string_view text);
std::string HtmlLink(std::string_view text, std::string_view href);
std::string HtmlAnchor(std::string_view name);
std::string HtmlImage(std::string_view source, std::string_view attributes);
std::string HtmlBody(std::string_view content, std::string_view attributes);
std::string HtmlSpan(std::string_view content, std::string_view attributes);
// "#rrggbb" in lower-case hexadecimal, system colours resolved (services/Colors.h).
std::string HtmlColor(int color);

// Attributes: a blank, the name, "=" and the quoted value.
std::string HtmlColorAttr(int color);
std::string HtmlBgColorAttr(std::string_view text);
std::string HtmlClassAttr(std::string_view name);
std::string HtmlWidthAttr(int n, bool percent);
std::string HtmlColspanAttr(int n);
std::string HtmlRowspanAttr(int n);
std::string HtmlBorderAttr(int n);
std::string HtmlCellPaddingAttr(int n);
std::string HtmlCellSpacingAttr(int n);
std::string HtmlSizeAttr(int n);
std::string HtmlFaceAttr(std::string_view name);
std::string HtmlStyleAttr(std::string_view css);

// Saved report texts shown again: removes every comment; an unclosed "<!--" cuts the text there.
void StripHtmlComments(std::string& text);
// Removes the markers "<!--" + name + ">" and "</" + name + "-->" of every such block, keeping
// its content; stops after an opening marker that has no closing one.
void UncommentHtmlBlock(std::string& text, std::string_view blockName);

// Whether no element of the HTML lies deeper than maxDepth elements and no table inside more
// than maxTableDepth - 1 others, counted as an HTML reader builds the tree: void and self-closed
// elements hold nothing, an end tag closes the elements opened after its own, and an opening p,
// li, dt, dd, option, td, th, tr or table section closes the open elements it cannot sit in.
bool HtmlNestingWithin(std::string_view html, int maxDepth, int maxTableDepth);

// The Latin letter of a parameter symbol spelt as its Greek letter's name; empty for others.
std::string GreekLetterName(std::string_view letter);
