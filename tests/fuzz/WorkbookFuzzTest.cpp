// The workbook path under crafted and mutated workbooks: every one is read or refused, never
// ends the process, and what comes back is whole UTF-8 inside the sheet's bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "services/SheetWorkbook.h"
#include "services/TextUtils.h"
#include "tests/fuzz/FileFuzz.h"

namespace {

constexpr std::uint64_t ShortRunSeed = 20261214;
constexpr int MutationsPerFile = 60;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the bytes; false when they were refused. Fails the test for anything but a refusal.
bool ReadOrRefuse(const std::string& bytes)
{
    TSheetBook book;
    try {
        LoadBookFromWorkbook(book, bytes);
    } catch (const std::runtime_error&) {
        return false;
    }
    for (int page = 0; page < book.PageCount(); ++page) {
        EXPECT_TRUE(IsValidUtf8(book.PageCaption(page)));
        const TSheet& sheet = book.Page(page);
        for (int column = 0; column < sheet.ContentColumnCount(); ++column)
            for (int row = 0; row < sheet.ContentRowCount(); ++row)
                if (!IsValidUtf8(sheet.CellText(column, row)))
                    ADD_FAILURE() << "cell " << column << ", " << row << " is not UTF-8";
    }
    return true;
}

std::vector<std::string> Corpus()
{
    return FilesWithExtension({QV_SOURCE_DIR "/tests/fuzz/workbook", QV_SOURCE_DIR "/tests/services/fixtures"}, ".xls");
}

}  // namespace

TEST(WorkbookFuzz, CorpusIsReadOrRefused)
{
    for (const std::string& file : Corpus()) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadBytes(file);
        ASSERT_FALSE(bytes.empty());
        const bool read = ReadOrRefuse(bytes);
        if (file.find("crash_") != std::string::npos) {
            EXPECT_FALSE(read);
        }
    }
}

TEST(WorkbookFuzz, MutatedWorkbooksAreReadOrRefused)
{
    std::uint64_t seed = ShortRunSeed;
    for (const std::string& file : Corpus()) {
        const std::string bytes = ReadBytes(file);
        int index = 0;
        for (const std::string& variant : MutateFile(bytes, seed++, MutationsPerFile, 0)) {
            SCOPED_TRACE(file + " variant " + std::to_string(index++));
            ReadOrRefuse(variant);
        }
    }
}
