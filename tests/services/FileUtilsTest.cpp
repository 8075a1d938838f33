#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iterator>

#include <sys/resource.h>
#include <sys/stat.h>

#include "services/FileUtils.h"
#include "tests/services/ServicesTestSupport.h"

namespace {

std::size_t EntryCount(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// Caps the size of files that the process writes, so that a write runs short.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
    }

private:
    rlimit Saved{};
    void (*OldHandler)(int) = nullptr;
};

}  // namespace

TEST(FileNames, TitleAndExtension)
{
    struct TCase {
        const char* Path;
        const char* Title;
        const char* Ext;
    };
    const TCase cases[] = {
        {"/data/run.1.qvp", "run", "qvp"},
        {"/data/sample", "sample", ""},
        {"/data.dir/sample", "sample", ""},
        {"table.csv", "table", "csv"},
        {"/data/archive.", "archive", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(FileTitle(c.Path), c.Title);
        EXPECT_EQ(ExtractFileExtNoDot(c.Path), c.Ext);
    }
}

TEST(FileNames, UniqueChildNameTakesTheFirstFreeNumber)
{
    const std::vector<std::string> children{"Table1", "Table3", "table2"};
    EXPECT_TRUE(TreeNodeHasChild(children, "Table3"));
    EXPECT_FALSE(TreeNodeHasChild(children, "table1"));
    EXPECT_EQ(UniqueChildName(children, "Table"), "Table2");

    std::vector<std::string> full;
    for (int i = 1; i <= 100; ++i)
        full.push_back("Fit" + std::to_string(i));
    EXPECT_EQ(UniqueChildName(full, "Fit"), "");
    full.pop_back();
    EXPECT_EQ(UniqueChildName(full, "Fit"), "Fit100");
}

TEST(TempFiles, EachNameIsANewEmptyFileInTheTemporaryFolder)
{
    TTempFolder folder;
    const char* saved = std::getenv("TMPDIR");
    const std::string savedTmp = saved ? saved : "";
    ::setenv("TMPDIR", folder.Path.c_str(), 1);
    const std::string dir = GetTempDir();
    const std::string first = MakeTempFileName();
    const std::string second = MakeTempFileName();
    if (saved)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");

    EXPECT_EQ(dir, folder.Path.string() + "/");
    EXPECT_NE(first, second);
    for (const auto& name : {first, second}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.rfind(dir + "hc", 0), 0u);
        EXPECT_TRUE(std::filesystem::is_regular_file(name));
        EXPECT_EQ(std::filesystem::file_size(name), 0u);
    }
}

TEST(WriteFiles, TextFileEndsLinesWithCrLfAndReplacesTheOldFile)
{
    TTempFolder folder;
    const std::string file = folder.File("report.txt");
    WriteFileBytes(file, "old content that is longer than the new");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(WriteTextFile("a\nb\n\nc", file));
    EXPECT_EQ(ReadFileBytes(file), "a\r\nb\r\n\r\nc");
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(EntryCount(folder.Path), 1u);

    EXPECT_FALSE(WriteTextFile("x", folder.File("missing/report.txt")));
}

TEST(WriteFiles, ShortWriteFailsAndKeepsTheOldFile)
{
    TTempFolder folder;
    const std::string file = folder.File("data.txt");
    WriteFileBytes(file, "old");
    bool written = true;
    {
        TFileSizeLimit limit(16);
        written = WriteFileReplacing(file, std::string(64, 'x'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFileBytes(file), "old");
    EXPECT_EQ(EntryCount(folder.Path), 1u) << "the unfinished file must be removed";
}

TEST(Resources, SavedWholeByNameWithoutRegardToCase)
{
    TTestResources resources;
    resources.Add("LANG_EN", std::string("[Info]\r\n\0bytes", 14));
    TTempFolder folder;
    const std::string file = folder.File("lang");
    WriteFileBytes(file, "before");

    EXPECT_FALSE(SaveResourceToFile("lang_xx", file, resources.Module()));
    EXPECT_EQ(ReadFileBytes(file), "before");
    EXPECT_TRUE(SaveResourceToFile("lang_en", file, resources.Module()));
    EXPECT_EQ(ReadFileBytes(file), std::string("[Info]\r\n\0bytes", 14));
    EXPECT_FALSE(SaveResourceToFile("lang_en", folder.File("missing/lang"), resources.Module()));
}
