/*
 * Checks the fit texts: the English table in the order of its indices, what a plain load and a
 * reload do after the language changes, the English fallback of the role texts while nothing is
 * loaded, whole texts read while another thread switches language, and the sorted catalogue names.
 * Each test loads texts through a TScopedLanguage, which empties LangDef and FitTexts again on
 * exit, so no texts carry over between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "distributions/DistCatalogue.h"
#include "tests/fitting/FitTestSupport.h"
#include "fitting/FitTexts.h"
#include "tests/common/Concurrent.h"

TEST(FitTexts, EnglishTextsAndTheNumberedRoles)
{
    const TScopedLanguage english("en");
    // Entry i must be the text at index i, so inserting a text in the middle shifts every later
    // entry.
    const char* const expected[FitTextCount] = {
        "No fit", "data min", "data max", "fixed location", "fixed lower bound", "fixed upper bound",
        "Distribution Fitting Process", "Location parameter", "Shape parameter", "Scale parameter",
        "Inverse scale parameter", "Deg. of freedom", "Mode parameter", "Lower boundary parameter",
        "Upper boundary parameter", "Scale parameter of the included Normal distribution",
        "Location parameter of the included Normal distribution", "Event rate", "Number of trials",
        "Number of successes", "Success probability", "Sample Size", "Number of tagged items", "Population size",
        "Location parameter #1", "Location parameter #2", "Shape parameter #1", "Shape parameter #2",
        "Scale parameter #1", "Scale parameter #2", "Inverse scale parameter #1", "Inverse scale parameter #2",
        "Deg. of freedom #1", "Deg. of freedom #2"};
    EXPECT_TRUE(FitTexts.Loaded());
    for (int i = 0; i < FitTextCount; ++i)
        EXPECT_EQ(FitTexts[i], expected[i]) << i;
}

TEST(FitTexts, ReloadFollowsTheLanguageAndAPlainLoadKeepsWhatIsLoaded)
{
    const TScopedLanguage language("en");
    // German is now current, yet LoadFitTexts(false) keeps the English texts already read; only
    // ReloadFitTexts reads the current language again.
    LangDef.SetLanguage(LangDef.IndexOfCode("de"));
    LoadFitTexts(false);
    EXPECT_EQ(FitTexts[ftNoFit], "No fit");
    ReloadFitTexts();
    EXPECT_EQ(FitTexts[ftNoFit], "Keine Anpassung");
    EXPECT_EQ(FitTexts[ftLocationParam1], "Lageparameter #1");
    EXPECT_EQ(FitTexts[ftFitProgress], "Verteilungsanpassung läuft");
}

TEST(FitTexts, RoleTextsFallBackToEnglishWhileNotLoaded)
{
    struct TCase {
        int Meaning;
        const char* Text;
    };
    // No scoped language is active yet, so ParamKindText answers from its built-in English, which
    // differs from the loaded texts (15 gives "Degrees of freedom", not "Deg. of freedom"). Codes
    // outside 0 to DistParamMeaningCount - 1 give an empty text.
    const TCase cases[] = {
        {0, "Location parameter"},           {1, "Location parameter #1"},
        {11, "Inverse scale parameter #2"},  {15, "Degrees of freedom"},
        {18, "Scale of the included Normal"}, {20, "Rate of occurrence"},
        {24, "Sample size"},                 {26, "Population size"},
        {-1, ""},                            {DistParamMeaningCount, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParamKindText(c.Meaning), c.Text) << c.Meaning;

    // Loaded, every meaning code gives its key's text with the code's suffix.
    const TScopedLanguage english("en");
    // Meaning 17 is "Deg. of freedom #2", the text the concurrent test reads.
    const char* const loaded[DistParamMeaningCount] = {
        "Location parameter", "Location parameter #1", "Location parameter #2", "Shape parameter",
        "Shape parameter #1", "Shape parameter #2", "Scale parameter", "Scale parameter #1",
        "Scale parameter #2", "Inverse scale parameter", "Inverse scale parameter #1",
        "Inverse scale parameter #2", "Mode parameter", "Lower boundary parameter",
        "Upper boundary parameter", "Deg. of freedom", "Deg. of freedom #1", "Deg. of freedom #2",
        "Scale parameter of the included Normal distribution",
        "Location parameter of the included Normal distribution", "Event rate", "Number of trials",
        "Number of successes", "Success probability", "Sample Size", "Number of tagged items",
        "Population size"};
    for (int meaning = 0; meaning < DistParamMeaningCount; ++meaning)
        EXPECT_EQ(ParamKindText(meaning), loaded[meaning]) << meaning;
}

TEST(FitTexts, TextsReadWhileAnotherThreadSwitchesTheLanguageAreWholeTextsOfALanguage)
{
    const TScopedLanguage language("en");
    const int english = LangDef.IndexOfCode("en");
    const int german = LangDef.IndexOfCode("de");
    int mixed = 0;
    // The writer sets German for even i and English for odd i and reloads each time. The reader
    // counts texts that are neither language's whole text, so a torn or half-reloaded text gives a
    // nonzero count.
    WhileAnotherThreadWrites(
        [&](int i) {
            LangDef.SetLanguage(i % 2 == 0 ? german : english);
            ReloadFitTexts();
        },
        [&] {
            const std::string noFit = FitTexts[ftNoFit];
            const std::string dof = ParamKindText(17);
            mixed += (noFit != "No fit" && noFit != "Keine Anpassung") +
                     (dof != "Deg. of freedom #2" && dof != "Freiheitsgrade #2");
        },
        5000);
    EXPECT_EQ(mixed, 0);
}

TEST(FitTexts, DistributionNamesAreTheWholeCatalogueInAlphabeticalOrder)
{
    // The stale entry makes the size check require FillDistributionNames to drop what the vector
    // held.
    std::vector<std::string> names{"left over"};
    FillDistributionNames(names);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(DistCount));
    std::set<std::string> catalogue;
    for (int id = 1; id <= DistCount; ++id)
        catalogue.insert(DistInfoTable[id].DisplayName);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), catalogue);

    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    // Strict less-than on lowercased names demands case-insensitive order and no two names equal
    // apart from case.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(lower(names[i - 1]), lower(names[i]));
    EXPECT_EQ(names.front(), "Bernoulli");
    EXPECT_EQ(names.back(), "Weibull");
}
