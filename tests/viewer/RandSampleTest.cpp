// Random samples: size and seed rules, value texts, and the table, clipboard-text and file
// destinations with a fixed seed, failures and cancels.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

#include "fitting/Dist.h"
#include "numerics/MersenneTwister.h"
#include "numerics/Progress.h"
#include "services/SheetCore.h"
#include "viewer/RandSample.h"

namespace {

// Returns a marker text when the file cannot be opened, so a missing file fails the comparison
// visibly instead of matching an empty expected text.
std::string ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

// Cancels once the given percent has been reported.
class TCancelAt final : public TProgress {
public:
    // At is the percent from which Canceled reports true; before any Update, Last is -1, so any At
    // of 0 or more starts uncancelled.
    explicit TCancelAt(int percent) : At(percent) {}
    // Records only the latest percent and how many reports came, so a test can check that no
    // percent was repeated or skipped.
    void Update(int percent) override
    {
        Last = percent;
        ++Updates;
    }
    // With At 50, the report of 50 is the first to make this true; with At 101, no percent from 0
    // to 100 ever does.
    bool Canceled() override { return Last >= At; }
    int At;
    int Last = -1;
    int Updates = 0;
};

// Refuses the value after `good` values.
class TFailingTarget final : public TSampleTarget {
public:
    // The first three puts succeed (Count 0, 1, 2); the fourth returns false and leaves Count at
    // 4, which the failure test expects.
    bool Put(const std::string&) override { return Count++ < 3; }
    int Count = 0;
};

// Seeds the shared generator right before generating, so two calls with the same seed produce the
// same text; no progress object is passed.
std::string Sample(TDist& dist, int size, std::uint32_t seed)
{
    SeedRandom(seed);
    TTextTarget text;
    EXPECT_EQ(GenerateSample(dist, size, text, nullptr), TSampleResult::Complete);
    return text.Text;
}

}  // namespace

TEST(RandSample, SizeLimitsByDestination)
{
    struct TCase {
        const char* Text;
        int Destination;
        bool Ok;
    };
    // The cases show the limits per destination: the clipboard takes 5 but not 4, tables stop at
    // 250000, files take up to 1000000000; exponents, leading blanks, empty text and a value too
    // large to read all fail.
    const TCase cases[] = {{"5", rdClipboard, true},          {"4", rdClipboard, false},
                           {"250000", rdNewTable, true},      {"250001", rdCurrentTable, false},
                           {"250001", rdFile, true},          {"1000000000", rdFile, true},
                           {"1000000001", rdFile, false},     {"1e3", rdFile, false},
                           {"", rdClipboard, false},          {" 500", rdClipboard, false},
                           {"99999999999999999999", rdFile, false}};
    for (const TCase& c : cases) {
        int size = 0;
        EXPECT_EQ(ReadSampleSize(c.Text, c.Destination, size), c.Ok) << c.Text << " to " << c.Destination;
    }
}

TEST(RandSample, SeedTexts)
{
    std::uint32_t seed = 0;
    EXPECT_TRUE(ReadSeed("12345", seed));
    EXPECT_EQ(seed, 12345u);
    // A negative one wraps into the unsigned seed as its largest value, while 4294967296, one past
    // that value, is refused.
    EXPECT_TRUE(ReadSeed("-1", seed));
    EXPECT_EQ(seed, 0xFFFFFFFFu);
    EXPECT_FALSE(ReadSeed("", seed));
    EXPECT_FALSE(ReadSeed("seed", seed));
    EXPECT_FALSE(ReadSeed("4294967296", seed));
}

TEST(RandSample, ValueTexts)
{
    // The cases show up to 15 significant digits, a fixed form for 2.5e-5 but an exponent form for
    // 2.5e-6 and 1e16; the discrete flag drops the fraction, giving 7 for 7.9.
    EXPECT_EQ(RandValueText(0.1234567890123456789, false), "0.123456789012346");
    EXPECT_EQ(RandValueText(2.5e-5, false), "0.000025");
    EXPECT_EQ(RandValueText(2.5e-6, false), "2.5e-06");
    EXPECT_EQ(RandValueText(1e16, false), "1e+16");
    EXPECT_EQ(RandValueText(7.9, true), "7");
    EXPECT_EQ(RandValueText(-3.0, true), "-3");
}

TEST(RandSample, DestinationsAgreeForOneSeed)
{
    TDist normal("Normal");
    normal.SetDefaults();
    const std::string clipboard = Sample(normal, 5, 777);
    // The same seed gives the same sample; five lines, each ended by CR LF.
    EXPECT_EQ(Sample(normal, 5, 777), clipboard);
    EXPECT_NE(Sample(normal, 5, 778), clipboard);
    std::vector<std::string> lines;
    for (std::size_t from = 0, end; (end = clipboard.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(clipboard.substr(from, end - from));
    ASSERT_EQ(lines.size(), 5u);
    // The total length equals the lines plus two per line, so no text follows the last CR LF.
    EXPECT_EQ(clipboard.size(), [&] {
        std::size_t n = 0;
        for (const auto& l : lines)
            n += l.size() + 2;
        return n;
    }());

    // The table: down the column of the active cell, starting there.
    TSheet sheet;
    // The sample goes down from the active cell: the first index stays 2 and the second runs from
    // 3 to 7, while 8 stays empty, proving exactly five values were written.
    sheet.SetActiveCell({2, 3});
    // Each destination is reseeded with 777, so all three receive the same values and can be
    // compared line by line.
    SeedRandom(777);
    TSheetTarget table(sheet);
    EXPECT_EQ(GenerateSample(normal, 5, table, nullptr), TSampleResult::Complete);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sheet.CellText(2, 3 + i), lines[i]);
    EXPECT_EQ(sheet.CellText(2, 8), "");

    // The file holds the clipboard's lines, ended as the system's text files end them.
    QTemporaryDir dir;
    const QString path = dir.filePath("sample.txt");
    SeedRandom(777);
    TFileTarget file;
    ASSERT_TRUE(file.Open(path.toStdString()));
    EXPECT_EQ(GenerateSample(normal, 5, file, nullptr), TSampleResult::Complete);
    EXPECT_TRUE(file.Commit());
    std::string lfLines;
    for (const std::string& line : lines)
        lfLines += line + "\n";
    // The file holds the same values with LF endings, unlike the clipboard's CR LF.
    EXPECT_EQ(ReadAll(path), lfLines);
    // Only one file is left after Commit, so nothing written on the way remains beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A file written again keeps its permission bits.
    const auto kept = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read;
    // The permissions are narrowed before the second write so the check below can tell whether the
    // rewrite kept them.
    std::filesystem::permissions(path.toStdString(), kept);
    ASSERT_TRUE(file.Open(path.toStdString()));
    EXPECT_EQ(GenerateSample(normal, 5, file, nullptr), TSampleResult::Complete);
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(std::filesystem::status(path.toStdString()).permissions(), kept);
}

TEST(RandSample, DiscreteValuesAreWholeNumbers)
{
    TDist poisson("Poisson");
    poisson.SetDefaults();
    const std::string text = Sample(poisson, 50, 42);
    // Neither a decimal point nor an exponent may appear in any of the 50 values.
    EXPECT_EQ(text.find('.'), std::string::npos);
    EXPECT_EQ(text.find('e'), std::string::npos);
}

TEST(RandSample, FailedWriteAndCancel)
{
    TDist normal("Normal");
    normal.SetDefaults();
    TFailingTarget failing;
    // Generation stops at the first refused value and reports Failed, so Put is not called after
    // the fourth.
    EXPECT_EQ(GenerateSample(normal, 10, failing, nullptr), TSampleResult::Failed);
    EXPECT_EQ(failing.Count, 4);

    // A cancelled file generation leaves the older file of that name as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath("old.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept\r\n");
    }
    // With 1000 values, percents 0 through 50 are each reported once, 51 reports, before the
    // cancel is seen.
    TCancelAt cancel(50);
    TFileTarget file;
    ASSERT_TRUE(file.Open(path.toStdString()));
    EXPECT_EQ(GenerateSample(normal, 1000, file, &cancel), TSampleResult::Canceled);
    EXPECT_EQ(cancel.Last, 50);
    EXPECT_EQ(cancel.Updates, 51);
    // Discard must leave the older file's text and no other file in the folder.
    file.Discard();
    EXPECT_EQ(ReadAll(path), "kept\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A file in a folder that does not exist cannot be opened.
    TFileTarget missing;
    // Open fails when the folder in the path does not exist.
    EXPECT_FALSE(missing.Open(dir.filePath("no/such/folder.txt").toStdString()));
}

TEST(RandSample, ProgressReportsEachPercentOnce)
{
    TDist normal("Normal");
    normal.SetDefaults();
    // At 101 never cancels; 333 values still give exactly 101 reports, one for each percent from 0
    // to 100.
    TCancelAt never(101);
    TTextTarget text;
    SeedRandom(1);
    EXPECT_EQ(GenerateSample(normal, 333, text, &never), TSampleResult::Complete);
    EXPECT_EQ(never.Updates, 101);
    EXPECT_EQ(never.Last, 100);
}
