// The built help beside the program: every topic that the code and the language files name opens
// a page (at its anchor), every family has its page, and the pages' links lead somewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "distributions/DistCatalogue.h"
#include "services/Shell.h"
#include "tests/services/RecordingShell.h"
#include "tests/services/ServicesTestSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string HelpDir = QV_HELP_DIR;

// Whether page holds the anchor as a name or an id.
bool HasAnchor(const std::string& page, const std::string& anchor)
{
    const std::string text = ReadFileBytes(page);
    return text.find("name=\"" + anchor + "\"") != std::string::npos ||
           text.find("id=\"" + anchor + "\"") != std::string::npos;
}

// Every "/html/..." topic written in the sources and the language files of the program and the
// libraries, with the file that names it.
std::set<std::pair<std::string, std::string>> TopicsNamedInTheSources()
{
    const std::regex literal(R"re("(/html/[^"]*)")re");
    const std::regex iniValue(R"re(=\s*(/html/\S+))re");
    std::set<std::pair<std::string, std::string>> topics;
    const fs::path root = QV_SOURCE_DIR;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string name = entry->path().filename().string();
        if (entry->is_directory() && (name == "build" || name == "tests" || name.starts_with("."))) {
            entry.disable_recursion_pending();
            continue;
        }
        const std::string ext = entry->path().extension().string();
        if (!entry->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".ini"))
            continue;
        const std::string text = ReadFileBytes(entry->path().string());
        const std::regex& pattern = ext == ".ini" ? iniValue : literal;
        for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern); match != std::sregex_iterator(); ++match) {
            const std::string topic = (*match)[1];
            // A folder is the head of a path built in code (the family pages, tested below).
            if (!topic.ends_with('/'))
                topics.insert({topic, fs::relative(entry->path(), root).string()});
        }
    }
    return topics;
}

}  // namespace

TEST(HelpPages, EveryTopicThatTheCodeNamesOpensItsPage)
{
    TRecordingShell shell;
    const auto topics = TopicsNamedInTheSources();
    // The windows' help buttons, the menus and the web texts of the five language files.
    ASSERT_GT(topics.size(), 15u);
    for (const auto& [topic, source] : topics) {
        SCOPED_TRACE(topic + " in " + source);
        shell.HelpPages.clear();
        ASSERT_TRUE(ShowHtmlHelp(HelpDir, topic));
        const auto& shown = shell.HelpPages.back();
        if (!shown.Anchor.empty()) {
            EXPECT_TRUE(HasAnchor(shown.PageFile, shown.Anchor));
        }
    }
    shell.HelpPages.clear();
    EXPECT_TRUE(ShowHtmlHelp(HelpDir, ""));
    EXPECT_EQ(shell.HelpPages.back().PageFile, HelpDir + "/html/index.html");
}

TEST(HelpPages, EveryFamilyHasItsPageThatLinksBack)
{
    TRecordingShell shell;
    const std::string list = ReadFileBytes(HelpDir + "/html/analyses/distributions/index.html");
    for (int id = 1; id <= DistCount; ++id) {
        const std::string name = DistInfoTable[id].DisplayName;
        SCOPED_TRACE(name);
        ASSERT_TRUE(ShowHtmlHelp(HelpDir, DistHelpPage(id)));
        const std::string page = ReadFileBytes(shell.HelpPages.back().PageFile);
        EXPECT_NE(page.find("<h1>" + name + " distribution</h1>"), std::string::npos);
        for (const char* part : {"<h2>Parameters</h2>", "<h2>Support</h2>", "<h2>Estimation</h2>",
                                 "href=\"index.html\"", "href=\"../../index.html\""})
            EXPECT_NE(page.find(part), std::string::npos) << part;
        EXPECT_NE(list.find("href=\"" + std::string(DistInfoTable[id].HelpKey) + ".html\""), std::string::npos);
    }
}

TEST(HelpPages, LinksBetweenPagesLeadToPagesAndAnchorsThatExist)
{
    const std::regex link(R"re(href="([^"]*)")re");
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(HelpDir)) {
        if (entry.path().extension() != ".html")
            continue;
        ++pages;
        const std::string text = ReadFileBytes(entry.path().string());
        for (auto match = std::sregex_iterator(text.begin(), text.end(), link); match != std::sregex_iterator(); ++match) {
            const std::string target = (*match)[1];
            SCOPED_TRACE(entry.path().string() + " -> " + target);
            ASSERT_FALSE(target.empty());
            if (target.starts_with("https://") || target.starts_with("http://"))
                continue;
            const auto hash = target.find('#');
            const fs::path file = hash == 0 ? entry.path() : entry.path().parent_path() / target.substr(0, hash);
            EXPECT_TRUE(fs::is_regular_file(file));
            if (hash != std::string::npos && fs::is_regular_file(file)) {
                EXPECT_TRUE(HasAnchor(file.string(), target.substr(hash + 1)));
            }
        }
    }
    // The start page, the topic pages and the 57 family pages with their list.
    EXPECT_GT(pages, 70);
}
