// Text and workbook import: the split rules, line ends and encodings, the row choices and the
// row limit, the dialogs and the whole import of a file into the sink.
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/Fmimportexcel.h"
#include "app/Fmimporttext.h"
#include "forms/SpreadSheet.h"
#include "numerics/Progress.h"
#include "services/Shell.h"
#include "services/TextUtils.h"
#include "tests/forms/DataModuleTestSupport.h"

namespace {

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtLanguageEnvironment);

class TRecordingShell final : public TDesktopShell {
public:
    void ShowMessage(const std::string& text, TMessageType type, int) override { Messages.push_back({text, type}); }
    void OpenDocument(const std::string&) override {}
    bool ShowHelpPage(const std::string&, const std::string&) override { return false; }

    std::vector<std::pair<std::string, TMessageType>> Messages;
};

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LangDef.SetLanguage(TQtLanguageEnvironment::English);
        SetDesktopShell(&Shell);
        Folder = std::filesystem::temp_directory_path() /
                 ("qv_import_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override
    {
        SetDesktopShell(nullptr);
        std::filesystem::remove_all(Folder);
    }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = (Folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::vector<std::vector<std::string>> ReadAll(TDataImporter& importer)
    {
        std::vector<std::vector<std::string>> rows;
        TDataRow row;
        while (importer.ReadRow(row))
            rows.push_back(row.Fields);
        return rows;
    }

    static std::vector<std::string> Column(const TSheet& sheet, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < sheet.ContentRowCount(); ++row)
            texts.emplace_back(sheet.CellText(column, row));
        return texts;
    }

    TRecordingShell Shell;
    std::filesystem::path Folder;
};

using TFields = std::vector<std::string>;

TEST_F(ImportTest, SplitRules)
{
    struct TCase {
        const char* Delimiters;
        std::string Line;
        TFields Fields;
    };
    const TCase cases[] = {
        {",", "1,2,,3", {"1", "2", "", "3"}},
        {" ", "1   2", {"1  ", "2"}},  // a run of spaces ends at its last space; trimming follows
        {"\t", "1\t\t2", {"1", "", "2"}},  // runs of tabs are not merged
        {",", "1,2,", {"1", "2"}},  // a last delimiter adds no empty field
        {",", ",1", {"", "1"}},
        {",", "  1 , 2 \t ", {"  1 ", " 2"}},  // leading blanks stay in the first field, trailing go
        {",", " \t  ", {}},  // only blanks: no field
        {",", "x", {"x"}},
        {",;", "a;b,c", {"a", "b", "c"}},
        {"", "a,b c", {"a,b c"}},
        {" ", "a b ", {"a", "b"}},
        {",", "a,,", {"a", ""}},
        {" \t", "a\t b", {"a", "", "b"}},  // a space after a tab is a delimiter of its own
        {" ", "  a" + std::string(40, ' ') + "b ,c" + std::string(40, ' '), {"  a" + std::string(39, ' '), "b", ",c"}},
        {",", std::string(30, ',') + " ", TFields(30, "")},
    };
    for (const TCase& c : cases) {
        TDataImporter importer;
        for (const char* d = c.Delimiters; *d; ++d)
            importer.AddDelimiter(*d);
        EXPECT_EQ(importer.SplitLine(c.Line).Fields, c.Fields) << '"' << c.Line << '"';
        // A line longer than a block is split piece by piece as it is read, to the same fields.
        const std::string path = WriteFile("line.txt", c.Line + "\n");
        for (const std::size_t block : {1, 2, 3, 7}) {
            TDataImporter reader(block);
            for (const char* d = c.Delimiters; *d; ++d)
                reader.AddDelimiter(*d);
            ASSERT_TRUE(reader.Open(path));
            TDataRow row;
            ASSERT_TRUE(reader.ReadRow(row));
            EXPECT_EQ(row.Fields, c.Fields) << '"' << c.Line << "\", blocks of " << block;
        }
    }
}

TEST_F(ImportTest, OnlyTheFieldsAskedForAreKeptAndTheOthersCounted)
{
    const std::string path = WriteFile("fields.txt", "a;b;c;d;e\n;\nx  \n");
    for (const std::size_t block : {1, 2, 3, 1024}) {
        TDataImporter importer(block);
        importer.AddDelimiter(';');
        ASSERT_TRUE(importer.Open(path));
        std::vector<std::string_view> fields;
        std::int64_t dropped = 0;
        ASSERT_TRUE(importer.ReadLineFields(fields, 2, dropped));
        EXPECT_EQ(fields, (std::vector<std::string_view>{"a", "b"})) << "blocks of " << block;
        EXPECT_EQ(dropped, 3) << "blocks of " << block;
        ASSERT_TRUE(importer.ReadLineFields(fields, 0, dropped));
        EXPECT_TRUE(fields.empty());
        EXPECT_EQ(dropped, 1) << "blocks of " << block;
        ASSERT_TRUE(importer.ReadLineFields(fields, 1, dropped));
        EXPECT_EQ(fields, (std::vector<std::string_view>{"x"})) << "blocks of " << block;
        EXPECT_EQ(dropped, 0);
        EXPECT_FALSE(importer.ReadLineFields(fields, 1, dropped));
    }
}

TEST_F(ImportTest, LinesPassedOverEndWhereTheirLinesEnd)
{
    const std::string path = WriteFile("skip.txt", "\xEF\xBB\xBF" "a;b;c\r\n;\r\rx  \nlast;line");
    for (const std::size_t block : {1, 2, 3, 1024}) {
        TDataImporter importer(block);
        importer.AddDelimiter(';');
        ASSERT_TRUE(importer.Open(path));
        std::vector<std::string_view> fields;
        std::int64_t dropped = 0;
        ASSERT_TRUE(importer.SkipLine()) << "blocks of " << block;
        ASSERT_TRUE(importer.SkipLine()) << "blocks of " << block;
        ASSERT_TRUE(importer.SkipLine()) << "blocks of " << block;
        ASSERT_TRUE(importer.ReadLineFields(fields, 1, dropped));
        EXPECT_EQ(fields, (std::vector<std::string_view>{"x"})) << "blocks of " << block;
        ASSERT_TRUE(importer.SkipLine()) << "blocks of " << block;
        EXPECT_FALSE(importer.SkipLine()) << "blocks of " << block;
    }
}

TEST_F(ImportTest, LineEndsByteOrderMarkAndEncoding)
{
    const std::vector<std::vector<std::string>> expected = {{"a", "1"}, {}, {"b", "2"}, {"c", "3"}};
    for (const std::string ending : {"\n", "\r\n", "\r"}) {
        TDataImporter importer;
        importer.AddDelimiter(',');
        // The last line has no line end and is still read; the blank line is a row without fields.
        ASSERT_TRUE(importer.Open(WriteFile("ends.txt", "\xEF\xBB\xBF" "a,1" + ending + ending + "b,2" + ending + "c,3")));
        EXPECT_EQ(ReadAll(importer), expected) << static_cast<int>(ending.back());
        importer.Rewind();
        EXPECT_EQ(ReadAll(importer).size(), 4u);
    }
    TDataImporter importer;
    importer.AddDelimiter(';');
    ASSERT_TRUE(importer.Open(WriteFile("utf8.txt", "H\xC3\xB6he;x\r\n")));
    EXPECT_EQ(ReadAll(importer), (std::vector<std::vector<std::string>>{{"H\xC3\xB6he", "x"}}));
    // Not UTF-8: each byte is a Windows-1252 character.
    ASSERT_TRUE(importer.Open(WriteFile("cp1252.txt", "H\xF6he;\x80\n")));
    EXPECT_EQ(ReadAll(importer), (std::vector<std::vector<std::string>>{{"H\xC3\xB6he", "\xE2\x82\xAC"}}));
}

TEST_F(ImportTest, OpenRefusesWhatIsNoPlainFile)
{
    TDataImporter importer;
    EXPECT_FALSE(importer.Open((Folder / "missing.txt").string()));
    EXPECT_FALSE(importer.Open(Folder.string()));
    EXPECT_FALSE(importer.IsOpen());
    TDataRow row;
    EXPECT_FALSE(importer.ReadRow(row));
}

TEST_F(ImportTest, PreviewTitlesAndRowChoices)
{
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text += std::to_string(i) + "," + std::to_string(i * 10) + (i == 2 ? ",x" : "") + "\n";
    TDataImporter importer;
    ASSERT_TRUE(importer.Open(WriteFile("twelve.csv", text)));
    TSheet sheet;
    TImportTextOptions options;
    options.Comma = true;

    TTextPreviewResult result = BuildTextPreview(importer, options, sheet);
    ASSERT_TRUE(result.Valid);
    EXPECT_EQ(result.Rows, 12);
    EXPECT_EQ(result.Columns, 3);
    EXPECT_EQ(sheet.CellText(0, 0), "Var1");
    EXPECT_EQ(sheet.CellText(2, 0), "Var3");
    EXPECT_EQ(sheet.CellText(1, 12), "120");
    EXPECT_FALSE(sheet.InUpdate());
    EXPECT_FALSE(sheet.InHistoryUpdate());
    EXPECT_EQ(sheet.UndoCount(), 0);

    options.FirstRowTitles = true;
    options.Mode = TRowRangeMode::RangeList;
    options.RangeText = "3-5,10";
    result = BuildTextPreview(importer, options, sheet);
    EXPECT_EQ(Column(sheet, 0), (TFields{"3", "4", "5", "10"}));
    EXPECT_EQ(result.Rows, 4);  // the first taken row holds the titles and is counted

    options.FirstRowTitles = false;
    options.RangeText = "5-3";
    result = BuildTextPreview(importer, options, sheet);
    EXPECT_TRUE(result.Valid);
    EXPECT_EQ(result.Rows, 0);
    EXPECT_EQ(sheet.ContentRowCount(), 0);

    for (const int start : {0, 1}) {
        options.Mode = TRowRangeMode::FromRow;
        options.StartRow = start;
        EXPECT_EQ(BuildTextPreview(importer, options, sheet).Rows, 12);
    }
    options.StartRow = 11;
    BuildTextPreview(importer, options, sheet);
    EXPECT_EQ(Column(sheet, 0), (TFields{"Var1", "11", "12"}));

    // An empty or malformed range is refused and the sheet keeps the last preview.
    options.Mode = TRowRangeMode::RangeList;
    for (const char* bad : {"", "1-x", "3,,4"}) {
        options.RangeText = bad;
        EXPECT_FALSE(BuildTextPreview(importer, options, sheet).Valid) << bad;
        EXPECT_EQ(Column(sheet, 0), (TFields{"Var1", "11", "12"}));
    }
}

TEST_F(ImportTest, BlankLinesStayEmptyRows)
{
    TDataImporter importer;
    ASSERT_TRUE(importer.Open(WriteFile("gaps.txt", "1 2\n   \n3 4\n")));
    TSheet sheet;
    TImportTextOptions options;
    options.Space = true;
    const TTextPreviewResult result = BuildTextPreview(importer, options, sheet);
    EXPECT_EQ(Column(sheet, 1), (TFields{"Var2", "2", "", "4"}));
    EXPECT_EQ(result.Rows, 3);
}

TEST_F(ImportTest, RowLimitLeavesOutAndCountsTheRest)
{
    std::string text;
    const int lines = ImportRowLimit + 17;
    text.reserve(static_cast<std::size_t>(lines) * 8);
    for (int i = 1; i <= lines; ++i)
        text += std::to_string(i) + "\n";
    TDataImporter importer;
    ASSERT_TRUE(importer.Open(WriteFile("long.txt", text)));
    TSheet sheet;
    TImportTextOptions options;
    options.FirstRowTitles = true;
    TTextPreviewResult result = BuildTextPreview(importer, options, sheet);
    EXPECT_EQ(result.Rows, ImportRowLimit);
    EXPECT_EQ(result.RowsLeftOut, 17);
    EXPECT_EQ(sheet.CellText(0, ImportRowLimit - 1), std::to_string(ImportRowLimit));
    EXPECT_EQ(RowsLeftOutMessage(result), "A table holds at most 250000 rows: 17 further rows were left out.");

    // Only lines that the row choice takes count as left out.
    options.Mode = TRowRangeMode::RangeList;
    options.RangeText = "1-" + std::to_string(ImportRowLimit + 5) + "," + std::to_string(lines);
    result = BuildTextPreview(importer, options, sheet);
    EXPECT_EQ(result.RowsLeftOut, 6);
    EXPECT_EQ(RowsLeftOutMessage(result), "A table holds at most 250000 rows: 6 further rows were left out.");
    options.RangeText = "1-" + std::to_string(ImportRowLimit + 1);
    result = BuildTextPreview(importer, options, sheet);
    EXPECT_EQ(RowsLeftOutMessage(result), "A table holds at most 250000 rows: 1 further row was left out.");

    options.Mode = TRowRangeMode::FromRow;
    options.StartRow = 100;
    result = BuildTextPreview(importer, options, sheet);
    EXPECT_EQ(result.RowsLeftOut, 0);
    EXPECT_EQ(RowsLeftOutMessage(result), "");
}

TEST_F(ImportTest, FieldsPastTheLastColumnAreLeftOut)
{
    std::string line(static_cast<std::size_t>(SheetMaxColumns + 2) * 2 - 1, ',');
    for (std::size_t i = 0; i < line.size(); i += 2)
        line[i] = '7';
    TDataImporter importer;
    ASSERT_TRUE(importer.Open(WriteFile("wide.txt", line)));
    TSheet sheet;
    TImportTextOptions options;
    options.Comma = true;
    const TTextPreviewResult result = BuildTextPreview(importer, options, sheet);
    EXPECT_EQ(result.Columns, SheetMaxColumns);
    EXPECT_EQ(result.FieldsLeftOut, 2);
    EXPECT_FALSE(sheet.InUpdate());
}

std::vector<std::vector<std::string>> SheetCells(const TSheet& sheet)
{
    std::vector<std::vector<std::string>> cells;
    for (int row = 0; row < sheet.ContentRowCount(); ++row) {
        cells.emplace_back();
        for (int column = 0; column < sheet.ContentColumnCount(); ++column)
            cells.back().emplace_back(sheet.CellText(column, row));
    }
    return cells;
}

TEST_F(ImportTest, BlockByBlockReadsWhatAWholeReadReads)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<std::vector<std::string>> Rows;
    };
    const std::string cut = "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // two, three and four bytes
    // Longer than the small blocks, shorter than what a cell keeps.
    const std::string longField(250, 'z');
    const TCase cases[] = {
        {"CR LF", "a;1\r\nb;2\r\n\r\nc;3\r\n", {{"a", "1"}, {"b", "2"}, {}, {"c", "3"}}},
        {"CR", "a;1\rb;2\r\rc;3", {{"a", "1"}, {"b", "2"}, {}, {"c", "3"}}},
        {"mixed ends", "a\r\r\nb\n\rc\r", {{"a"}, {}, {"b"}, {}, {"c"}}},
        {"UTF-8", cut + ";x\n" + cut + cut + "\n", {{cut, "x"}, {cut + cut}}},
        {"byte-order mark", "\xEF\xBB\xBF" "a;" + cut + "\n", {{"a", cut}}},
        {"mark only", "\xEF\xBB\xBF", {}},
        {"quotes", "\"a;b\";\"c\"\n\"d\n", {{"\"a", "b\"", "\"c\""}, {"\"d"}}},
        {"long line", longField + ";" + longField + "\n1", {{longField, longField}, {"1"}}},
        // A byte that is no UTF-8 far down makes the whole file Windows-1252, from the first line.
        {"late Windows-1252", "\xC3\xA4;1\n" + longField + "\n\xE4\n", {{"\xC3\x83\xC2\xA4", "1"}, {longField}, {"\xC3\xA4"}}},
        {"cut character at the end", "a\n\xE2\x82", {{"a"}, {"\xC3\xA2\xE2\x80\x9A"}}},
    };
    const std::string path = WriteFile("blocks.txt", "");
    TImportTextOptions options;
    options.Semicolon = true;
    options.FirstRowTitles = true;
    for (const TCase& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Bytes;
        TDataImporter whole;
        whole.AddDelimiter(';');
        ASSERT_TRUE(whole.Open(path));
        TSheet wholeSheet;
        BuildTextPreview(whole, options, wholeSheet);
        for (const std::size_t block : {1, 2, 3, 5, 7, 64}) {
            TDataImporter importer(block);
            importer.AddDelimiter(';');
            ASSERT_TRUE(importer.Open(path));
            // Rows decoded line by line see the encoding of the bytes read so far; only the sheet,
            // filled from the whole file, must know it from the first line.
            if (std::string_view(c.Name) != "late Windows-1252") {
                EXPECT_EQ(ReadAll(importer), c.Rows) << c.Name << ", blocks of " << block;
            }
            TSheet sheet;
            const TTextPreviewResult result = BuildTextPreview(importer, options, sheet);
            EXPECT_TRUE(result.Complete);
            EXPECT_EQ(SheetCells(sheet), SheetCells(wholeSheet)) << c.Name << ", blocks of " << block;
            EXPECT_EQ(importer.BytesRead(), c.Bytes.size());
        }
        if (!c.Rows.empty() && !c.Rows.front().empty()) {
            EXPECT_EQ(wholeSheet.CellText(0, 0), c.Rows.front().front()) << c.Name;
        }
    }
}

// Runs of blanks longer than a cell keeps, read block by block, give the cells and the count of
// fields left out that a whole read gives: at a line's start, inside a field, between fields and
// at a line's end, as delimiters (tabs, spaces) and not, and past the sheet's last column.
TEST_F(ImportTest, LongRunsOfBlanksReadAsAWholeReadReadsThem)
{
    const std::string nul(1000, '\0');
    const std::string spaces(1000, ' ');
    const std::string tabs(1000, '\t');
    std::string mixed;
    for (int i = 0; i < 400; ++i)
        mixed += std::string(" \t\0", 3);
    const std::string pastLastColumn(SheetMaxColumns + 300, '\t');
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"only NUL, no line end", std::string(3000, '\0')},
        {"NUL before the line", nul + "x;y\n1;2\n"},
        {"NUL inside a field", "a" + nul + "b;c\n"},
        {"NUL after a field", "a;b" + nul + "\n1;2" + nul},
        {"NUL between fields", "a;" + nul + ";b\n"},
        {"spaces between fields", "a" + spaces + "b\n" + spaces + "c" + spaces + "\n"},
        {"tabs between fields", "a" + tabs + "b\na" + tabs + "\n"},
        {"mixed blanks", "a" + mixed + "b" + mixed + "\n" + mixed + "c\n"},
        {"tabs past the last column", "a" + pastLastColumn + "b\n" + pastLastColumn + "c" + pastLastColumn + "\n1"},
    };
    const std::string path = WriteFile("blanks.txt", "");
    for (const bool spaceAndTab : {false, true}) {
        TImportTextOptions options;
        options.Semicolon = true;
        options.Space = spaceAndTab;
        options.Tab = spaceAndTab;
        for (const auto& c : cases) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Bytes;
            TDataImporter whole(c.Bytes.size() + 1);
            ASSERT_TRUE(whole.Open(path));
            TSheet wholeSheet;
            const TTextPreviewResult expected = BuildTextPreview(whole, options, wholeSheet);
            for (const std::size_t block : {7, 64, 333}) {
                SCOPED_TRACE(testing::Message() << c.Name << ", space and tab " << spaceAndTab << ", blocks of " << block);
                TDataImporter importer(block);
                ASSERT_TRUE(importer.Open(path));
                TSheet sheet;
                const TTextPreviewResult result = BuildTextPreview(importer, options, sheet);
                EXPECT_TRUE(result.Complete);
                EXPECT_EQ(result.Rows, expected.Rows);
                EXPECT_EQ(result.FieldsLeftOut, expected.FieldsLeftOut);
                EXPECT_EQ(SheetCells(sheet), SheetCells(wholeSheet));
            }
        }
    }
}

// A cell keeps at most what a table keeps of a cell's text, read whole or block by block: the
// field trimmed first, cut at a whole character, and trimmed again where the cut leaves blanks.
TEST_F(ImportTest, AFieldIsCutToWhatATableKeepsOfACell)
{
    const std::size_t limit = ImportFieldByteLimit;
    const std::string umlaut = "\xC3\xA4";
    struct TCase {
        const char* Name;
        std::string Field;
        std::string Cell;
    };
    const TCase cases[] = {
        {"at the limit", std::string(limit, 'a'), std::string(limit, 'a')},
        {"over the limit", std::string(5 * limit, 'a'), std::string(limit, 'a')},
        {"blanks and control characters first", std::string(3 * limit, ' ') + std::string(2 * limit, '\x01') +
                                                    std::string(2 * limit, 'b'),
         std::string(limit, 'b')},
        {"a character across the limit", "x" + [&] {
             std::string s;
             for (std::size_t i = 0; i < limit; ++i)
                 s += umlaut;
             return s;
         }(),
         "x" + [&] {
             std::string s;
             for (std::size_t i = 0; i + 1 < limit / 2; ++i)
                 s += umlaut;
             return s;
         }()},
        {"blanks at the cut", std::string(limit - 4, 'c') + std::string(10, ' ') + std::string(limit, 'd'),
         std::string(limit - 4, 'c')},
        {"nothing but control characters", std::string(3 * limit, '\x01'), ""},
    };
    TImportTextOptions options;
    options.Semicolon = true;
    options.FirstRowTitles = true;
    const std::string path = WriteFile("fields.txt", "");
    for (const TCase& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "1;" << c.Field << ";2\n" << c.Field << "\n3;4";
        for (const std::size_t block : {std::size_t{7}, std::size_t{64}, TDataImporter::DefaultBlockSize}) {
            TDataImporter importer(block);
            ASSERT_TRUE(importer.Open(path));
            TSheet sheet;
            const TTextPreviewResult result = BuildTextPreview(importer, options, sheet);
            EXPECT_TRUE(result.Complete);
            const std::vector<std::vector<std::string>> expected = {
                {"1", c.Cell, "2"}, {c.Cell, "", ""}, {"3", "4", ""}};
            EXPECT_EQ(SheetCells(sheet), expected) << c.Name << ", blocks of " << block;
        }
    }
}

// Whether the bytes are well-formed UTF-8 or can become so with up to three more bytes.
bool BeginsValidUtf8(const std::string& bytes)
{
    const char continuations[] = {'\x80', '\x8F', '\x90', '\x9F', '\xA0', '\xBF'};
    std::vector<std::string> endings{""};
    for (int length = 0; length < 3; ++length)
        for (std::size_t i = endings.size(); i-- > 0;)
            for (const char c : continuations)
                endings.push_back(endings[i] + c);
    return std::any_of(endings.begin(), endings.end(), [&](const std::string& e) { return IsValidUtf8(bytes + e); });
}

TEST(Utf8Check, ACharacterCutAtAnyBlockBoundaryIsJudgedByItsBytesSoFar)
{
    const std::string texts[] = {
        "H\xC3\xB6he \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
        "a\xE0\x80\xAF",      // overlong
        "a\xED\xA0\x80",      // surrogate
        "a\xF4\x90\x80\x80",  // past U+10FFFF
        "a\xF0\x80\x80\x80",  // overlong
        "a\xC3\n\xA4",        // a line end inside a character
        "a\xE2\x82",          // cut by the end
    };
    for (const std::string& text : texts)
        for (std::size_t first = 0; first <= text.size(); ++first)
            for (std::size_t second = first; second <= text.size(); ++second) {
                SCOPED_TRACE(::testing::PrintToString(text) + " cut at " + std::to_string(first) + " and " +
                             std::to_string(second));
                TUtf8Check check;
                check.Add(std::string_view(text).substr(0, first));
                EXPECT_EQ(check.Valid(), BeginsValidUtf8(text.substr(0, first)));
                check.Add(std::string_view(text).substr(first, second - first));
                EXPECT_EQ(check.Valid(), BeginsValidUtf8(text.substr(0, second)));
                check.Add(std::string_view(text).substr(second));
                check.Finish();
                EXPECT_EQ(check.Valid(), IsValidUtf8(text));
            }
}

TEST_F(ImportTest, ReadingThatStopsAfterALineSeesACharacterCutByTheBlock)
{
    // The byte limit ends the read inside a surrogate, which no later byte can make UTF-8: the
    // line given is read as Windows-1252.
    const std::string path = WriteFile("cut.txt", "\xC3\xA4\n\xED\xA0\x80\n");
    TDataImporter importer(64);
    ASSERT_TRUE(importer.Open(path));
    importer.SetByteLimit(5);
    TDataRow row;
    ASSERT_TRUE(importer.ReadRow(row));
    EXPECT_EQ(row.Fields, std::vector<std::string>{"\xC3\x83\xC2\xA4"});
    EXPECT_FALSE(importer.ReadRow(row));
    EXPECT_TRUE(importer.StoppedAtLimit());
    EXPECT_FALSE(importer.ReadsUtf8());
}

// Runs the action on the modal dialog that the import shows, once it is up.
void OnModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start(10);
}

void PressInModal(const char* button)
{
    OnModal([button](QWidget* modal) {
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text().remove(u'&') == button)
                b->click();
    });
}

// A file far larger than the preview, whose first lines are UTF-8 and whose end holds a byte
// that is not: reading it whole would decode every line as Windows-1252.
std::string LargeFileWithLateMarker(std::size_t lines)
{
    std::string text = "H\xC3\xB6he;Breite\n";
    const std::string line = std::string(2000, '7') + ";1\n";
    for (std::size_t i = 0; i < lines; ++i)
        text += line;
    return text + "\xFF;2\n";
}

TEST_F(ImportTest, PreviewReadsOnlyTheFirstPartAndOkReadsTheRest)
{
    const std::size_t lines = 3 * PreviewBounds.Bytes / 2000;
    const std::string file = WriteFile("large.csv", LargeFileWithLateMarker(lines));
    std::vector<std::vector<std::string>> table;
    const TImportSink sink = [&](const TSheet& sheet, const std::string&) {
        table = SheetCells(sheet);
        return true;
    };
    OnModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TfImportText*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->cbSemicolon->setChecked(true);
        dialog->btnUpdateClick();
        EXPECT_LE(dialog->Importer().BytesRead(), PreviewBounds.Bytes);
        const TSheet& preview = dialog->ssheet->Sheet();
        EXPECT_EQ(preview.CellText(0, 0), "H\xC3\xB6he");
        EXPECT_LT(preview.ContentRowCount(), static_cast<int>(lines));
        EXPECT_TRUE(dialog->labelRows->text().endsWith('+'));
        dialog->btnOkClick();
    });
    ASSERT_TRUE(ImportTextFile(file, nullptr, sink));
    ASSERT_EQ(table.size(), lines + 2);
    EXPECT_EQ(table[0][0], "H\xC3\x83\xC2\xB6he");
    EXPECT_EQ(table[lines][1], "1");
    EXPECT_EQ(table.back(), (std::vector<std::string>{"\xC3\xBF", "2"}));
}

// Counts the reports of one import and asks to cancel at the chosen report.
class TCancellingProgress final : public TProgress {
public:
    void Init(const char*, const char*) override { ++Inits; }
    void Done() override { ++Dones; }
    void Update(int percent) override { Percents.push_back(percent); }
    bool Canceled() override { return CancelAt > 0 && static_cast<int>(Percents.size()) >= CancelAt; }

    int CancelAt = 0;
    int Inits = 0;
    int Dones = 0;
    std::vector<int> Percents;
};

TEST_F(ImportTest, CancelledImportMakesNoTableAndKeepsTheDialog)
{
    const std::size_t lines = 3 * PreviewBounds.Bytes / 2000;
    const std::string file = WriteFile("large.csv", LargeFileWithLateMarker(lines));
    int tables = 0;
    std::size_t rows = 0;
    const TImportSink sink = [&](const TSheet& sheet, const std::string&) {
        ++tables;
        rows = static_cast<std::size_t>(sheet.ContentRowCount());
        return true;
    };
    TCancellingProgress progress;
    progress.CancelAt = 2;
    bool stayedOpen = false;
    OnModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TfImportText*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->editRange->setText("2-9");
        const std::vector<std::vector<std::string>> preview = SheetCells(dialog->ssheet->Sheet());
        dialog->btnOkClick();
        // Cancelled halfway: the dialog is still up with its options and its preview.
        stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        EXPECT_EQ(dialog->editRange->text(), "2-9");
        EXPECT_EQ(SheetCells(dialog->ssheet->Sheet()), preview);
        EXPECT_EQ(progress.Dones, 1);
        dialog->btnCancel->click();
    });
    EXPECT_FALSE(ImportTextFile(file, nullptr, sink, &progress));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(tables, 0);
    EXPECT_EQ(progress.Percents.size(), 2u);

    // Cancelled once, then confirmed: the whole table, with the percentages rising to 100.
    progress = TCancellingProgress();
    progress.CancelAt = 2;
    OnModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TfImportText*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->btnOkClick();
        progress.CancelAt = 0;
        progress.Percents.clear();
        dialog->btnOkClick();
    });
    EXPECT_TRUE(ImportTextFile(file, nullptr, sink, &progress));
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(rows, lines + 2);
    EXPECT_TRUE(std::is_sorted(progress.Percents.begin(), progress.Percents.end()));
    ASSERT_FALSE(progress.Percents.empty());
    EXPECT_EQ(progress.Percents.back(), 100);
    EXPECT_EQ(progress.Inits, 2);
    EXPECT_EQ(progress.Dones, 2);
}

// Bytes that the heap holds now, mapped blocks included.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Records the percentages and the heap's growth at every question whether to cancel, and asks to
// cancel at the chosen question.
class TLineProgress final : public TProgress {
public:
    void Update(int percent) override { Percents.push_back(percent); }
    bool Canceled() override
    {
        Growth = std::max(Growth, HeapInUse() - std::min(HeapInUse(), Baseline));
        return ++Questions == CancelAt;
    }

    std::size_t Baseline = HeapInUse();
    std::size_t Growth = 0;
    int Questions = 0;
    int CancelAt = 0;
    std::vector<int> Percents;
};

// A read of one long line or field grew memory by less than 6 MiB and reported progress at
// least eight times between 0 and 100; read again with a cancel at the third question, it stops
// there, before half the file, with no row.
void ExpectProgressInsideAndCancelAtOnce(TDataImporter& importer, const TImportTextOptions& options,
                                         const TLineProgress& progress, std::size_t fileSize)
{
    EXPECT_LT(progress.Growth, std::size_t{6} << 20);
    EXPECT_GE(std::count_if(progress.Percents.begin(), progress.Percents.end(), [](int p) { return p > 0 && p < 100; }),
              8);
    TLineProgress cancelling;
    cancelling.CancelAt = 3;
    TSheet stopped;
    const TTextPreviewResult canceled = BuildTextPreview(importer, options, stopped, {}, &cancelling);
    EXPECT_TRUE(canceled.Canceled);
    EXPECT_FALSE(canceled.Complete);
    EXPECT_EQ(cancelling.Questions, 3);
    EXPECT_LT(importer.BytesRead(), fileSize / 2);
    EXPECT_EQ(canceled.Rows, 0);
}

// One line of 16 MiB without a line end before it: the sheet takes its first 16,384 fields and
// the others are only counted, the line never held whole; the progress moves inside the line and
// a cancel there stops the reading at once.
TEST_F(ImportTest, ALongLineIsReadInBoundedMemoryWithProgressAndCancel)
{
    constexpr std::int64_t Fields = std::int64_t{8} << 20;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(2 * Fields + 8));
    for (std::int64_t i = 0; i < Fields; ++i)
        bytes += "7;";
    bytes += "\n1;2\n";
    const std::string path = WriteFile("long.csv", bytes);
    const std::size_t fileSize = bytes.size();
    bytes = std::string();
    TImportTextOptions options;
    options.Semicolon = true;
    options.FirstRowTitles = true;

    TDataImporter importer;
    ASSERT_TRUE(importer.Open(path));
    TSheet sheet;
    TLineProgress progress;
    const TTextPreviewResult result = BuildTextPreview(importer, options, sheet, {}, &progress);
    EXPECT_TRUE(result.Complete);
    EXPECT_EQ(result.Columns, SheetMaxColumns);
    EXPECT_EQ(result.Rows, 2);
    EXPECT_EQ(result.FieldsLeftOut, Fields - SheetMaxColumns);
    EXPECT_EQ(sheet.CellText(SheetMaxColumns - 1, 0), "7");
    EXPECT_EQ(sheet.CellText(1, 1), "2");
    // The sheet, a block or two and the kept fields' bytes; the line alone is 16 MiB.
    ExpectProgressInsideAndCancelAtOnce(importer, options, progress, fileSize);
}

// One field of 16 MiB without a delimiter, and a run of 16 MiB of blanks (as a crash leaves NUL
// bytes in a file) before the lines, after them, and as delimiters past the last column: the
// sheet takes what a table keeps of them, in bounded memory, with the progress moving inside the
// field or run and a cancel there stopping the reading at once.
TEST_F(ImportTest, ALongFieldOrRunOfBlanksIsReadInBoundedMemoryWithProgressAndCancel)
{
    constexpr std::size_t RunBytes = std::size_t{16} << 20;
    const struct {
        const char* Name;
        std::string Before;
        char Byte;
        std::string After;
        std::string FirstCell;
        // Whether the run comes before the first line is given, where a cancel leaves no row.
        bool First;
    } cases[] = {
        {"a field without a delimiter", "", '7', "\n1;2\n", std::string(ImportFieldByteLimit, '7'), true},
        {"NUL bytes before the lines", "", '\0', "\n1;2\n", "", true},
        {"NUL bytes after the lines", "x;y\n1;2\n", '\0', "", "x", false},
        {"tabs as delimiters", "x", '\t', "y\n1\t2\n", "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string bytes = c.Before + std::string(RunBytes, c.Byte) + c.After;
        const std::string path = WriteFile("blanks.csv", bytes);
        const std::size_t fileSize = bytes.size();
        bytes = std::string();
        TImportTextOptions options;
        options.Semicolon = true;
        options.Tab = true;
        options.FirstRowTitles = true;

        TDataImporter importer;
        ASSERT_TRUE(importer.Open(path));
        TSheet sheet;
        TLineProgress progress;
        const TTextPreviewResult result = BuildTextPreview(importer, options, sheet, {}, &progress);
        EXPECT_TRUE(result.Complete);
        EXPECT_EQ(result.Rows, 2);
        EXPECT_EQ(sheet.CellText(0, 0), c.FirstCell);
        EXPECT_EQ(sheet.CellText(1, 1), "2");
        if (c.First) {
            ExpectProgressInsideAndCancelAtOnce(importer, options, progress, fileSize);
        } else {
            EXPECT_LT(progress.Growth, std::size_t{6} << 20);
        }
    }
}

// Makes every further read of the open file at path fail, as a disk error would: the descriptor
// that reads it is made to refer to a folder.
void FailReadsOf(const std::string& path)
{
    const int folder = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    bool replaced = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == std::filesystem::path(path)) {
            ASSERT_GE(::dup2(folder, std::stoi(entry.path().filename().string())), 0);
            replaced = true;
        }
    }
    ::close(folder);
    ASSERT_TRUE(replaced);
}

// A file that cannot be read to its end is refused: its first part is no table.
TEST_F(ImportTest, AReadFailurePartWayMakesNoTable)
{
    const std::size_t lines = 3 * PreviewBounds.Bytes / 2000;
    const std::string file = WriteFile("large.csv", LargeFileWithLateMarker(lines));
    int tables = 0;
    const TImportSink sink = [&](const TSheet&, const std::string&) {
        ++tables;
        return true;
    };
    OnModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TfImportText*>(modal);
        ASSERT_NE(dialog, nullptr);
        FailReadsOf(file);
        dialog->btnOkClick();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        dialog->btnCancel->click();
    });
    EXPECT_FALSE(ImportTextFile(file, nullptr, sink));
    EXPECT_EQ(tables, 0);
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].first, "Cannot open the file.");
    EXPECT_EQ(Shell.Messages[0].second, mtError);
}

TEST_F(ImportTest, TextDialogFollowsItsOptions)
{
    TfImportText dialog;
    EXPECT_EQ(dialog.windowTitle(), "Import Text File");
    ASSERT_TRUE(dialog.Importer().Open(WriteFile("d.txt", "a;b\n1;2\n")));
    dialog.cbSemicolon->setChecked(true);
    dialog.cbFirstRowTitles->setChecked(true);
    dialog.ResetOptions();
    EXPECT_FALSE(dialog.spinStartRow->isEnabled());
    EXPECT_FALSE(dialog.editRange->isEnabled());
    dialog.radioC->setChecked(true);
    EXPECT_TRUE(dialog.editRange->isEnabled());
    dialog.editRange->setText("");
    EXPECT_FALSE(dialog.IsPreviewCurrent());
    // An invalid range on OK: the warning, and the dialog closes as cancelled.
    dialog.btnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].first, "Specified row range is invalid.");
    dialog.radioA->setChecked(true);
    dialog.btnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ssheet->Sheet().CellText(1, 0), "b");
    EXPECT_EQ(dialog.labelRows->text(), "2");
    EXPECT_EQ(dialog.labelFName->text(), "d.txt");
}

TEST_F(ImportTest, ImportTextFileHandsTheSheetToTheSink)
{
    // A CSV file splits at commas only, with its first row as titles.
    const std::string file = WriteFile("run.1.csv", "x,w\nNew York,2\n");
    std::string name;
    std::vector<std::string> cells;
    const TImportSink sink = [&](const TSheet& sheet, const std::string& tableName) {
        name = tableName;
        cells = {std::string(sheet.CellText(0, 0)), std::string(sheet.CellText(0, 1)), std::string(sheet.CellText(1, 1))};
        return true;
    };
    PressInModal("OK");
    EXPECT_TRUE(ImportTextFile(file, nullptr, sink));
    EXPECT_EQ(name, "run");
    EXPECT_EQ(cells, (std::vector<std::string>{"x", "New York", "2"}));

    EXPECT_FALSE(ImportTextFile((Folder / "none.csv").string(), nullptr, sink));
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0], std::make_pair(std::string("Cannot open the file."), mtError));
}

const std::string FixtureDir = QV_FIXTURE_DIR;

TEST_F(ImportTest, WorkbookSheetsBecomeNamedTables)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> tables;
    const TImportSink sink = [&](const TSheet& sheet, const std::string& name) {
        tables.push_back({name, {std::string(sheet.CellText(0, 0)), std::string(sheet.CellText(0, 1)), std::string(sheet.CellText(0, 2))}});
        return true;
    };
    PressInModal("OK");
    ASSERT_TRUE(ImportWorkbookFile(FixtureDir + "/two_sheets.xls", nullptr, sink));
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].first, "two_sheets.A");
    EXPECT_EQ(tables[0].second, (std::vector<std::string>{"Value", "1.5", "2.25"}));
    EXPECT_EQ(tables[1].first, "two_sheets.B");
    EXPECT_EQ(tables[1].second, (std::vector<std::string>{"Weight", "7", "H\xC3\xB6he"}));

    // One sheet: imported at once under the file's title.
    tables.clear();
    ASSERT_TRUE(ImportWorkbookFile(FixtureDir + "/one_sheet.xls", nullptr, sink));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].first, "one_sheet");
    EXPECT_EQ(tables[0].second[0], "42");

    // OK with nothing ticked imports nothing and says nothing.
    tables.clear();
    OnModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TfImportExcel*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->btnClearAllClick();
        dialog->btnOkClick();
    });
    EXPECT_FALSE(ImportWorkbookFile(FixtureDir + "/two_sheets.xls", nullptr, sink));
    EXPECT_TRUE(tables.empty());
    EXPECT_TRUE(Shell.Messages.empty());

    EXPECT_FALSE(ImportWorkbookFile(WriteFile("fake.xls", "not a workbook"), nullptr, sink));
    EXPECT_FALSE(ImportWorkbookFile((Folder / "gone.xls").string(), nullptr, sink));
    ASSERT_EQ(Shell.Messages.size(), 2u);
    EXPECT_EQ(Shell.Messages[0].first, "Unknown file format.");
    EXPECT_EQ(Shell.Messages[1].first, "Cannot open the file.");
}

TEST_F(ImportTest, WorkbookDialogTicksAndButtonHeights)
{
    TfImportExcel dialog;
    EXPECT_EQ(dialog.windowTitle(), "Import Excel Workbook");
    dialog.SetSheets({"A", "B", "C"});
    dialog.clistSheets->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.Ticked(), (std::vector<bool>{true, false, true}));
    TSheetBook book;
    std::vector<std::unique_ptr<TSheet>> pages;
    for (const char* caption : {"A", "B", "C"})
        pages.push_back(std::make_unique<TSheet>(caption));
    book.ReplacePages(std::move(pages));
    const std::vector<TWorkbookTable> tables = WorkbookTables(book, "data", dialog.Ticked());
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[1].Page, 2);
    EXPECT_EQ(tables[1].Name, "data.C");

    // okHeight, select-all width, widest caption -> height
    const int cases[][4] = {{24, 100, 92, 24}, {24, 100, 93, 36}, {25, 80, 90, 37}};
    for (const auto& c : cases)
        EXPECT_EQ(SelectionButtonHeight(c[0], c[1], c[2]), c[3]);
}

}  // namespace
