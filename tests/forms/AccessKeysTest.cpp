// Access keys from texts: word-initial letters first, never two alike, none left out that a move can give, own keys kept.
#include "forms/AccessKeys.h"

#include <gtest/gtest.h>

// Each case passes its whole list to WithAccessKeys at once, because a text's letter depends on
// what the other texts claim. The case name is streamed so that a failing row can be identified.
TEST(AccessKeys, EachEntryGetsALetterOfItsOwn)
{
    struct TCase {
        const char* Name;
        std::vector<QString> Texts, Expected;
    };
    // Take "then to any free letter": "Save" takes S, and "Save As..." moves on to the A of its
    // second word. In "Sample", S and a are both taken, so m is the first free letter. In "case
    // does not matter", "a" takes the letter and "A" and "aa" are left with no key.
    const TCase cases[] = {
        {"first letters", {"File", "Edit", "View", "Help"}, {"&File", "&Edit", "&View", "&Help"}},
        {"a taken first letter moves to the next word",
         {"File", "Fit Distributions", "Graph Type"},
         {"&File", "Fit &Distributions", "&Graph Type"}},
        {"then to any free letter", {"Save", "Save As...", "Sample"}, {"&Save", "Save &As...", "Sa&mple"}},
        {"own keys are kept and taken first", {"Open", "E&xit", "Export"}, {"&Open", "E&xit", "&Export"}},
        {"case does not matter", {"a", "A", "aa"}, {"&a", "A", "aa"}},
        {"a literal ampersand stays literal", {"Tips && Tricks"}, {"&Tips && Tricks"}},
        {"separators and texts without letters", {"", "...", "1:1"}, {"", "...", "&1:1"}},
        {"an own key already held gives way", {"&Save", "&Show", "Sh&ow"}, {"&Save", "S&how", "Sh&ow"}},
        {"a short text takes a letter that another can give up", {"X1", "Max", "x"}, {"X&1", "&Max", "&x"}},
        {"letters of any script", {"Größe", "Gewicht"}, {"&Größe", "G&ewicht"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WithAccessKeys(c.Texts), c.Expected) << c.Name;
}
