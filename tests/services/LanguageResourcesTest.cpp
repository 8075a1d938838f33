/*
 * Checks that the language files are compiled into the program unchanged, and that every section
 * and key the program's sources look up with literal texts exists in each language. The English
 * resource supplies the section names; LookupsInSources then scans the .cpp and .h files below the
 * top-level source folders for literal pairs, longHint calls and the calls of FixedSectionHelpers.
 * The second test reads each found pair through TIniReader from each language resource.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <utility>
#include <vector>

#include "services/IniReader.h"
#include "services/Resources.h"
#include "tests/services/ServicesTestSupport.h"
#include "services/TextUtils.h"

namespace {

const std::filesystem::path SourceDir = QV_SOURCE_DIR;

// A view on the resource's bytes, usable as long as the resource data is.
std::string_view ResourceBytes(const TResource& resource)
{
    return {reinterpret_cast<const char*>(resource.Data), resource.Size};
}

// The section names of a language file.
std::set<std::string> SectionsOf(const std::string& text)
{
    // A header counts only at the start of the text or after '\n'; group 2 is the name, which may
    // not hold ']', CR or LF. The set keeps each name once.
    const std::regex header(R"re((^|\n)\[([^\]\r\n]+)\])re");
    std::set<std::string> sections;
    for (std::sregex_iterator m(text.begin(), text.end(), header), end; m != end; ++m)
        sections.insert((*m)[2].str());
    return sections;
}

// Helpers that look a key up in a section of their own, each with the keys they derive from it.
struct TFixedSectionHelper {
    // Name is searched in the sources as a call, Section is where its keys are looked for, and
    // each suffix is appended to every literal key found, "" standing for the key itself.
    const char* Name;
    const char* Section;
    std::vector<std::string> Suffixes;
    // The key follows an action argument.
    bool AfterAction = false;
};
// fullHint(act, "X") thus adds X, X_H1 and X_H2 in fMain_Menu; AfterAction makes the pattern step
// over the one identifier argument before the literal.
const TFixedSectionHelper FixedSectionHelpers[] = {
    {"Common", "Common", {""}},
    {"Stats", "Stats", {""}},
    {"About", "fAbout", {""}},
    {"text", "fFitOpt", {""}},
    {"menuText", "fMain_Menu", {""}, true},
    {"MenuAction", "fMain_Menu", {""}},
    {"fullHint", "fMain_Menu", {"", "_H1", "_H2"}, true},
    {"zoom", "fMain_Menu", {"", "_H1", "_H2"}},
};

// (section, key) of every lookup with literal texts in the program's sources: a literal section
// name followed by a literal key (calls of any helper and tables alike), and the literal keys of
// the helpers with a section of their own.
std::set<std::pair<std::string, std::string>> LookupsInSources(const std::set<std::string>& sections)
{
    // Two quoted identifiers with only a comma between; any adjacent literal pair is a candidate,
    // kept only when its first literal is a known section.
    const std::regex pair(R"re("([A-Za-z_0-9]+)"\s*,\s*"([A-Za-z_0-9]+)")re");
    // longHint takes an identifier first, then the section and key literals.
    const std::regex longHint(R"re(\blongHint\(\s*\w+\s*,\s*"([A-Za-z_0-9]+)"\s*,\s*"([A-Za-z_0-9]+)")re");
    std::vector<std::regex> helperCalls;
    for (const TFixedSectionHelper& helper : FixedSectionHelpers)
        helperCalls.emplace_back(std::string(R"re(\b)re") + helper.Name +
                                 (helper.AfterAction ? R"re(\(\s*\w+\s*,\s*)re" : R"re(\(\s*)re") +
                                 R"re("([A-Za-z_0-9]+)"\s*(?:,\s*"([A-Za-z_0-9]+)"\s*)?\))re");
    std::set<std::pair<std::string, std::string>> found;
    for (const auto& top : std::filesystem::directory_iterator(SourceDir)) {
        const std::string name = top.path().filename().string();
        // Only folders at the top level are walked: files lying directly in the source folder,
        // hidden folders, build folders and the tests are left out.
        if (!top.is_directory() || name.starts_with(".") || name.starts_with("build") || name == "tests")
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top.path())) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            const std::string text = ReadFileBytes(entry.path().string());
            // Pairs overlap in tables such as {context, "Yes", "Common", "YES"}: every literal is tried
            // as a section.
            for (auto at = text.cbegin(); at != text.cend();) {
                std::smatch m;
                if (!std::regex_search(at, text.cend(), m, pair))
                    break;
                if (sections.contains(m[1].str()))
                    found.emplace(m[1].str(), m[2].str());
                // Restarts at the quote before the second literal, always past the last match
                // start, so the loop ends; in the example ("Yes", "Common") is dropped and
                // ("Common", "YES") kept.
                at = m[2].first - 1;
            }
            for (std::sregex_iterator m(text.begin(), text.end(), longHint), end; m != end; ++m) {
                found.emplace((*m)[1].str(), (*m)[2].str());
                // Each longHint key needs its _H2 form as well.
                found.emplace((*m)[1].str(), (*m)[2].str() + "_H2");
            }
            for (std::size_t h = 0; h < std::size(FixedSectionHelpers); ++h) {
                const TFixedSectionHelper& helper = FixedSectionHelpers[h];
                const std::regex& call = helperCalls[h];
                // A call whose first literal is a section is a two-text lookup, found above.
                for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m)
                    if (!sections.contains((*m)[1].str()))
                        for (int group = 1; group <= 2; ++group)
                            if ((*m)[group].matched)
                                for (const std::string& suffix : helper.Suffixes)
                                    found.emplace(helper.Section, (*m)[group].str() + suffix);
            }
        }
    }
    return found;
}

}  // namespace

TEST(LanguageResources, EveryLanguageFileIsCompiledInByteForByte)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourceDir / "resources/lang")) {
        if (entry.path().extension() != ".ini")
            continue;
        ++files;
        // en.ini must be compiled in as lang_en.
        const std::string name = "lang_" + entry.path().stem().string();
        SCOPED_TRACE(name);
        const TResource* resource = FindResource(name, ProgramResources);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(ResourceBytes(*resource), ReadFileBytes(entry.path().string()));
    }
    // Five files and five resources in all, so no language lacks a resource and none is compiled
    // in beyond them.
    EXPECT_EQ(files, 5);
    EXPECT_EQ(ProgramResources.Count, 5u);
}

TEST(LanguageResources, EveryKeyTheCodeLooksUpIsInEveryLanguageFile)
{
    const TResource* english = FindResource("lang_en", ProgramResources);
    ASSERT_NE(english, nullptr);
    // Only literals that name a section of the English file count as sections in the pair scan.
    const auto lookups = LookupsInSources(SectionsOf(std::string(ResourceBytes(*english))));
    // Without these two, an empty scan would let the loop below pass with nothing checked.
    ASSERT_TRUE(lookups.contains({"Info", "CharsetNum"})) << "the scan of the sources found nothing";
    ASSERT_TRUE(lookups.contains({"fMain_Menu", "VIEW_ZOOM_IN_H1"})) << "the helpers were not scanned";
    for (const char* code : {"en", "de", "fr", "es", "it"}) {
        const TResource* resource = FindResource(std::string("lang_") + code, ProgramResources);
        ASSERT_NE(resource, nullptr) << code;
        // A key counts as present when ReadString's result holds a value.
        const TIniReader ini(ResourceBytes(*resource));
        for (const auto& [section, key] : lookups)
            EXPECT_TRUE(ini.ReadString(section, key).has_value()) << code << ": [" << section << "] " << key;
    }
}
