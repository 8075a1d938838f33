#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <utility>

#include "services/IniReader.h"
#include "services/Resources.h"
#include "tests/services/ServicesTestSupport.h"
#include "services/TextUtils.h"

namespace {

const std::filesystem::path SourceDir = QV_SOURCE_DIR;

std::string_view ResourceBytes(const TResource& resource)
{
    return {reinterpret_cast<const char*>(resource.Data), resource.Size};
}

// (section, key) of every lookup with literal texts in the program's sources.
std::set<std::pair<std::string, std::string>> LookupsInSources()
{
    const std::regex lookup(R"re(\b(GetText|GetInteger|IntegerOf|ReadString)\(\s*"([^"]*)"\s*,\s*"([^"]*)")re");
    std::set<std::pair<std::string, std::string>> found;
    for (const auto& top : std::filesystem::directory_iterator(SourceDir)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || name.starts_with(".") || name.starts_with("build") || name == "tests")
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top.path())) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            const std::string text = ReadFileBytes(entry.path().string());
            for (std::sregex_iterator m(text.begin(), text.end(), lookup), end; m != end; ++m)
                found.emplace((*m)[2].str(), (*m)[3].str());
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
        const std::string name = "lang_" + entry.path().stem().string();
        SCOPED_TRACE(name);
        const TResource* resource = FindResource(name, ProgramResources);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(ResourceBytes(*resource), ReadFileBytes(entry.path().string()));
    }
    EXPECT_EQ(files, 5);
    EXPECT_EQ(ProgramResources.Count, 5u);
}

TEST(LanguageResources, EveryKeyTheCodeLooksUpIsInTheEnglishFile)
{
    const TResource* english = FindResource("LANG_EN", ProgramResources);
    ASSERT_NE(english, nullptr);
    const TIniReader ini(ResourceBytes(*english));
    const auto lookups = LookupsInSources();
    ASSERT_TRUE(lookups.contains({"Info", "CharsetNum"})) << "the scan of the sources found nothing";
    for (const auto& [section, key] : lookups)
        EXPECT_TRUE(ini.ReadString(section, key).has_value()) << "[" << section << "] " << key;
}
