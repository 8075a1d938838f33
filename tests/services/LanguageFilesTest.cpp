// The five language files of resources/lang: one layout of sections and keys, the same
// placeholders in every translation, and the file form that the INI reader expects.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/services/ServicesTestSupport.h"

namespace {

// One key and its text from a line "key = text", both trimmed of spaces and tabs.
struct TEntry {
    std::string Key;
    std::string Text;
};

// A section header's name without its brackets and the entries below it, in file order.
struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
};

// Bytes keeps the whole file as read, so the byte-level test can check line ends and encoding that
// the parse discards.
struct TLanguageFile {
    std::string Code;
    std::string Bytes;
    std::vector<TSection> Sections;
};

// English comes first: the tests take files.front() as the reference layout for the others.
const char* const LanguageCodes[] = {"en", "de", "fr", "es", "it"};

std::string LanguageFilePath(const std::string& code)
{
    return std::string(QV_SOURCE_DIR) + "/resources/lang/" + code + ".ini";
}

// Strips spaces and tabs only, at both ends: "  a b\t" gives "a b", and a line of blanks gives an
// empty string.
std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Keeps the order of sections and keys, which the INI reader of the program does not.
TLanguageFile ParseLanguageFile(const std::string& code)
{
    // Lines are split at CRLF only, so a bare LF stays inside a line and ends up in a key or text.
    TLanguageFile file{code, ReadFileBytes(LanguageFilePath(code)), {}};
    std::size_t start = 0;
    while (start < file.Bytes.size()) {
        std::size_t end = file.Bytes.find("\r\n", start);
        if (end == std::string::npos)
            end = file.Bytes.size();
        const std::string line = file.Bytes.substr(start, end - start);
        // Steps over the two bytes of the CRLF; after the last line start passes the size and the
        // loop ends, with or without a final CRLF.
        start = end + 2;
        // Only a ';' in the first column marks a comment; empty lines are skipped too.
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            file.Sections.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        const auto eq = line.find('=');
        // An entry line before the first section has nowhere to go and is reported like a line
        // without '='; parsing goes on, so one run lists every bad line.
        if (eq == std::string::npos || file.Sections.empty()) {
            ADD_FAILURE() << code << ": neither comment, section nor entry: " << line;
            continue;
        }
        // Only the first '=' splits the line, so a text may itself hold '='.
        file.Sections.back().Entries.push_back({Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))});
    }
    return file;
}

std::vector<TLanguageFile> AllLanguageFiles()
{
    std::vector<TLanguageFile> files;
    for (const char* code : LanguageCodes)
        files.push_back(ParseLanguageFile(code));
    return files;
}

// The format specifiers of a text in order: %s, %d and their flagged forms such as %02d.
std::vector<std::string> Placeholders(const std::string& text)
{
    // Flags, width, an optional precision, then a letter or '%', so "%%" counts as well: "50%% of
    // %02d" gives {"%%", "%02d"}. Static, so the pattern is built once.
    static const std::regex conversion("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

bool IsValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The lead byte gives the count of continuation bytes: below 0x80 none, C2 to DF one, E0
        // to EF two, F0 to F4 three; C0, C1, F5 to FF and a stray continuation byte end the check
        // as invalid.
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        if (lead < 0x80)
            follow = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            follow = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            follow = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            follow = 3;
        else
            return false;
        // The last continuation byte sits at i + follow and must lie inside the string: a lead C3
        // as the final byte gives i + 1 == size and fails.
        if (i + follow >= bytes.size() && follow > 0)
            return false;
        // Each continuation byte must have the bit form 10xxxxxx.
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

}  // namespace

TEST(LanguageFiles, AllFilesHaveTheSectionsAndKeysOfTheEnglishFileInItsOrder)
{
    const auto files = AllLanguageFiles();
    const TLanguageFile& english = files.front();
    // Pins the section count, so a section dropped from every file alike still fails.
    ASSERT_EQ(english.Sections.size(), 22u);
    for (const TLanguageFile& file : files) {
        // ASSERT ends the test at the first file of another size, so the indexing into mine below
        // stays in range.
        ASSERT_EQ(file.Sections.size(), english.Sections.size()) << file.Code;
        for (std::size_t s = 0; s < english.Sections.size(); ++s) {
            const TSection& mine = file.Sections[s];
            const TSection& ref = english.Sections[s];
            ASSERT_EQ(mine.Name, ref.Name) << file.Code;
            ASSERT_EQ(mine.Entries.size(), ref.Entries.size()) << file.Code << " [" << ref.Name << "]";
            // Keys are compared by position, so the same keys in another order fail.
            for (std::size_t k = 0; k < ref.Entries.size(); ++k)
                EXPECT_EQ(mine.Entries[k].Key, ref.Entries[k].Key) << file.Code << " [" << ref.Name << "]";
        }
    }
}

TEST(LanguageFiles, EveryKeyIsUniqueInItsSectionAndHasAText)
{
    for (const TLanguageFile& file : AllLanguageFiles())
        for (const TSection& section : file.Sections)
            for (std::size_t k = 0; k < section.Entries.size(); ++k) {
                const TEntry& entry = section.Entries[k];
                EXPECT_FALSE(entry.Text.empty()) << file.Code << " [" << section.Name << "] " << entry.Key;
                // Each key is compared with all earlier ones of its section, so a key given twice
                // is reported at its second place.
                for (std::size_t j = 0; j < k; ++j)
                    EXPECT_NE(section.Entries[j].Key, entry.Key) << file.Code << " [" << section.Name << "]";
            }
}

TEST(LanguageFiles, TranslationsKeepThePlaceholdersOfTheEnglishText)
{
    const auto files = AllLanguageFiles();
    const TLanguageFile& english = files.front();
    // Both bounds are checked, so a file of differing layout, which the first test reports, is not
    // indexed past its end; entries are paired by position, not by key.
    for (const TLanguageFile& file : files)
        for (std::size_t s = 0; s < english.Sections.size() && s < file.Sections.size(); ++s)
            for (std::size_t k = 0; k < english.Sections[s].Entries.size() && k < file.Sections[s].Entries.size(); ++k) {
                const TEntry& ref = english.Sections[s].Entries[k];
                // Order counts: "%s of %d" and "%d of %s" differ.
                EXPECT_EQ(Placeholders(file.Sections[s].Entries[k].Text), Placeholders(ref.Text))
                    << file.Code << " [" << english.Sections[s].Name << "] " << ref.Key;
            }
}

// A message about a count has its singular form beside it, with the same placeholders and
// its own wording, in every language.
TEST(LanguageFiles, SingularFormsSitBesideTheirPluralsWithItsPlaceholders)
{
    const std::string suffix = "_SINGULAR";
    for (const TLanguageFile& file : AllLanguageFiles()) {
        int singulars = 0;
        for (const TSection& section : file.Sections)
            for (std::size_t k = 1; k < section.Entries.size(); ++k) {
                const TEntry& entry = section.Entries[k];
                // A key that is only "_SINGULAR" is not counted.
                if (entry.Key.size() <= suffix.size() || !entry.Key.ends_with(suffix))
                    continue;
                ++singulars;
                const TEntry& plural = section.Entries[k - 1];
                // The plural must be the direct predecessor with the same key, as X followed by
                // X_SINGULAR.
                ASSERT_EQ(plural.Key + suffix, entry.Key) << file.Code << " [" << section.Name << "]";
                EXPECT_EQ(Placeholders(entry.Text), Placeholders(plural.Text)) << file.Code << " " << entry.Key;
                EXPECT_NE(entry.Text, plural.Text) << file.Code << " " << entry.Key;
            }
        // Exactly four such pairs in each file.
        EXPECT_EQ(singulars, 4) << file.Code;
    }
}

TEST(LanguageFiles, InfoSectionNamesTheLanguageAndTheUtf8Charset)
{
    // The names are UTF-8 literals, the encoding the last test demands of the files.
    const std::pair<const char*, const char*> names[] = {
        {"en", "English"}, {"de", "Deutsch"}, {"fr", "Français"}, {"es", "Español"}, {"it", "Italiano"}};
    for (const auto& [code, name] : names) {
        const TLanguageFile file = ParseLanguageFile(code);
        ASSERT_FALSE(file.Sections.empty());
        const TSection& info = file.Sections.front();
        ASSERT_EQ(info.Name, "Info");
        // Info must hold exactly these three keys, in this order.
        ASSERT_EQ(info.Entries.size(), 3u);
        EXPECT_EQ(info.Entries[0].Key, "Language");
        EXPECT_EQ(info.Entries[0].Text, name);
        EXPECT_EQ(info.Entries[1].Key, "CharsetStr");
        EXPECT_EQ(info.Entries[1].Text, "UTF-8");
        EXPECT_EQ(info.Entries[2].Key, "CharsetNum");
        EXPECT_EQ(info.Entries[2].Text, "1");
    }
}

TEST(LanguageFiles, FilesAreUtf8WithCrLfLinesAndOpenWithAComment)
{
    for (const TLanguageFile& file : AllLanguageFiles()) {
        EXPECT_TRUE(IsValidUtf8(file.Bytes)) << file.Code;
        // rfind from position 0 finds the mark only at the very start.
        EXPECT_EQ(file.Bytes.rfind("\xEF\xBB\xBF", 0), std::string::npos) << file.Code << ": byte-order mark";
        EXPECT_EQ(file.Bytes.front(), ';') << file.Code;
        ASSERT_GE(file.Bytes.size(), 2u);
        EXPECT_EQ(file.Bytes.substr(file.Bytes.size() - 2), "\r\n") << file.Code;
        for (std::size_t i = 0; i < file.Bytes.size(); ++i) {
            const bool lineFeed = file.Bytes[i] == '\n';
            const bool carriageReturn = file.Bytes[i] == '\r';
            // Every LF must follow a CR and every CR be followed by an LF; an LF at byte 0 or a CR
            // as the last byte counts as bare, and ASSERT stops at the first one with its offset.
            ASSERT_FALSE(lineFeed && (i == 0 || file.Bytes[i - 1] != '\r')) << file.Code << ": bare LF at byte " << i;
            ASSERT_FALSE(carriageReturn && (i + 1 == file.Bytes.size() || file.Bytes[i + 1] != '\n'))
                << file.Code << ": bare CR at byte " << i;
        }
    }
}
