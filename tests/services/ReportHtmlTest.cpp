// Report HTML builders.
#include <gtest/gtest.h>

#include <string>

#include "services/ReportHtml.h"

// The attribute helpers return text with a leading space, and the builders add their own space
// before it, which gives the doubled spaces such as "<table  border" in the expected strings.
TEST(HtmlBuilders, TablesFontsTagsAndAttributes)
{
    THtmlTable table(HtmlBorderAttr(0));
    table.BeginRow(HtmlBgColorAttr("#ffffff"));
    table.AddCell("x", HtmlAlignCenter);
    table.EndRow();
    EXPECT_EQ(table.GetHtml(), "<table  border=\"0\"><tr  bgcolor=\"#ffffff\"><td  align=\"center\">x</td></tr></table>");
    // GetHtml can be called again without changing the table, so it gives the same text each time.
    EXPECT_EQ(table.GetHtml(), table.GetHtml());
    // Clear drops the rows but keeps the attributes the table was built with.
    table.Clear();
    EXPECT_EQ(table.GetHtml(), "<table  border=\"0\"></table>");

    EXPECT_EQ(GetSymbolFont(false).Wrap("m"), "<font  face=\"Symbol\" size=\"3\">m</font>");
    // With true, the symbol font sets its size as an 11pt CSS style rather than with a size
    // attribute.
    EXPECT_EQ(GetSymbolFont(true).Wrap("m"), "<font  face=\"Symbol\" style=\"font-size: 11pt;\">m</font>");

    EXPECT_EQ(HtmlWidthAttr(50, true), " width=\"50%\"");
    EXPECT_EQ(HtmlWidthAttr(50, false), " width=\"50\"");
    EXPECT_EQ(HtmlColspanAttr(2) + HtmlRowspanAttr(3) + HtmlCellPaddingAttr(4) + HtmlCellSpacingAttr(5),
              " colspan=\"2\" rowspan=\"3\" cellpadding=\"4\" cellspacing=\"5\"");
    EXPECT_EQ(HtmlClassAttr("c") + HtmlStyleAttr("a: b;") + std::string(HtmlValignTop),
              " class=\"c\" style=\"a: b;\" valign=\"top\"");

    EXPECT_EQ(HtmlBreaks(2), "<br><br>");
    EXPECT_EQ(HtmlBreaks(0), "");
    EXPECT_EQ(HtmlSpaces(-1), "");
    // Inner spaces become &nbsp;, and the two numbers add leading and trailing ones: for "a b"
    // with 1 and 2 this gives "&nbsp;" + "a&nbsp;b" + "&nbsp;&nbsp;".
    EXPECT_EQ(HtmlNoBreak("a b", 1, 2), "&nbsp;a&nbsp;b&nbsp;&nbsp;");
    EXPECT_EQ(HtmlBold("b") + HtmlSub("s") + HtmlSup("t"), "<b>b</b><sub>s</sub><sup>t</sup>");
    EXPECT_EQ(HtmlLink("t", "#x"), "<a href=\"#x\">t</a>");
    EXPECT_EQ(HtmlAnchor("x"), "<a name=\"x\"></a>");
    EXPECT_EQ(HtmlImage("p.png", HtmlWidthAttr(5, false)), "<img src=\"p.png\"  width=\"5\"/>");
    EXPECT_EQ(HtmlBody("c", HtmlClassAttr("k")), "<body  class=\"k\">c</body>");
    // An empty attribute string still leaves the separating space after the tag name.
    EXPECT_EQ(HtmlSpan("c", ""), "<span >c</span>");
}

TEST(HtmlBuilders, UserTextsAndAttributeValuesAreEscaped)
{
    EXPECT_EQ(HtmlEscape("Table <1> & \"A\"'s"), "Table &lt;1&gt; &amp; &quot;A&quot;&#39;s");
    // Non-ASCII UTF-8 bytes pass through unchanged; only the markup characters shown above are
    // replaced.
    EXPECT_EQ(HtmlEscape("Größe"), "Größe");
    EXPECT_EQ(HtmlFaceAttr("a\"b"), " face=\"a&quot;b\"");
    EXPECT_EQ(HtmlAnchor("\"><script>"), "<a name=\"&quot;&gt;&lt;script&gt;\"></a>");
    // Link targets are escaped as well, so an & in a query string becomes &amp;.
    EXPECT_EQ(HtmlLink("t", "a?b=1&c=2"), "<a href=\"a?b=1&amp;c=2\">t</a>");
}

TEST(HtmlComments, StripAndUncomment)
{
    std::string text = "a<!--1-->b<!--2-->c";
    StripHtmlComments(text);
    EXPECT_EQ(text, "abc");
    // A comment with no closing marker is removed from its "<!--" to the end of the text.
    text = "a<!--x-->b<!--y";
    StripHtmlComments(text);
    EXPECT_EQ(text, "ab");

    text = "a<!--noexp>B</noexp-->c<!--noexp>D</noexp-->";
    UncommentHtmlBlock(text, "noexp");
    EXPECT_EQ(text, "aBcD");
    // With no closing "</noexp-->", only the first opening marker is removed and the second stays
    // in the text.
    text = "a<!--noexp>B<!--noexp>C";
    UncommentHtmlBlock(text, "noexp");
    EXPECT_EQ(text, "aB<!--noexp>C");
}

TEST(GreekLetterName, NamesTheLatinLettersOfGreekSymbols)
{
    EXPECT_EQ(GreekLetterName("m"), "mu");
    EXPECT_EQ(GreekLetterName("q"), "theta");
    EXPECT_EQ(GreekLetterName("W"), "Omega");
    // A lowercase w has no Greek name, and input longer than one letter, such as "mu", gives an
    // empty result.
    EXPECT_EQ(GreekLetterName("w"), "");
    EXPECT_EQ(GreekLetterName("mu"), "");
}
