/*
 * Tests the project file writer and reader against byte images built by hand. The helpers lay out
 * an image as the reader takes it: the magic "qvp\0", the CRC-32 of the rest, major and minor
 * version words, then items, each a kind word, a second word (0 for known kinds, a byte length for
 * the unknown kind 9) and a counted block of tags of id, length and value, all as little-endian
 * 32-bit words. TItemCollector records what the reader hands over, so the tests can check which
 * items survive damaged input, how saving names and replaces files, and how announcements and
 * cancels stop a read.
 */
#include "services/ProjectFile.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "services/Crc32.h"
#include "numerics/Progress.h"
#include "services/FileUtils.h"
#include "tests/services/ServicesTestSupport.h"

namespace {

// Kind and name of one item as the collector saw it; the defaulted == lets whole vectors be
// compared.
struct TReadItem {
    std::int32_t Kind;
    std::string Name;
    bool operator==(const TReadItem&) const = default;
};

// Reads items the way the project's frames do: the item exists as soon as its kind is known,
// tag 1 names it, every other tag is stepped over by its length.
struct TItemCollector {
    std::vector<TReadItem> Items;

    // The returned reader captures this, so the collector must outlive every call of it.
    TProjectItemReader Reader()
    {
        return [this](std::int32_t kind, std::string_view buffer, int& position) {
            // The item is recorded before its tags are read, so an item whose block fails still
            // appears with an empty name, as the damaged cases expect.
            Items.push_back({kind, {}});
            // The callback must move at past each tag's value, here by reading the name or by
            // skipping it.
            ReadTagBlock(buffer, position, [&](std::int32_t id, int& at) {
                if (id == 1)
                    Items.back().Name = ReadTagText(buffer, at);
                else
                    SkipTagValue(buffer, at);
            });
        };
    }
};

std::string Fixture(const std::string& name)
{
    return ReadFileBytes(std::string(QV_FIXTURE_DIR) + "/" + name);
}

// Four bytes, least significant first, taken through uint32 so negatives keep their bits: 302
// gives 2E 01 00 00 and -1 gives FF FF FF FF.
std::string Int32Bytes(std::int32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    return out;
}

// A file image with a valid checksum around the given version and items, so that the reader's
// later checks are what a case exercises.
std::string Image(const std::string& items, std::int32_t major = 5, std::int32_t minor = 6)
{
    // The checksum covers both version words and the items, but neither the magic nor itself.
    std::string rest = Int32Bytes(major) + Int32Bytes(minor) + items;
    const std::uint32_t crc = Crc32(rest.data(), static_cast<int>(rest.size()));
    // The length 4 keeps the magic's trailing zero byte, which the literal alone would lose.
    return std::string("qvp\0", 4) + Int32Bytes(static_cast<std::int32_t>(crc)) + rest;
}

std::string Tag(std::int32_t id, const std::string& value)
{
    // A tag: id, value length, then the value.
    return Int32Bytes(id) + Int32Bytes(static_cast<std::int32_t>(value.size())) + value;
}

std::string NamedItem(std::int32_t kind, const std::string& name)
{
    // Kind, reserved 0, a tag count of 1, then tag 1 with the name and its terminating zero, so
    // "Data1" makes a 6-byte value.
    return Int32Bytes(kind) + Int32Bytes(0) + Int32Bytes(1) + Tag(1, name + std::string(1, '\0'));
}

TProjectWriter WriterWithTable(const std::string& name)
{
    TProjectWriter writer;
    TTags tags;
    tags.AddString(1, name, true);
    writer.AddItem(ikTable, tags);
    return writer;
}

TEST(ProjectFile, WriterLaysOutTheHandWrittenFixtures)
{
    // An empty writer must give exactly empty.qvp, and one table named "Data1" exactly
    // one_table.qvp.
    EXPECT_EQ(TProjectWriter().Image(), Fixture("empty.qvp"));
    EXPECT_EQ(WriterWithTable("Data1").Image(), Fixture("one_table.qvp"));
}

TEST(ProjectFile, ReaderWalksKnownAndUnknownItems)
{
    TItemCollector collector;
    TProjectVersion version;
    // Only these two items reach the reader, and the version words come back on success as well.
    ASSERT_EQ(ReadProjectImage(Fixture("mixed_items.qvp"), collector.Reader(), version), TProjectReadResult::Ok);
    EXPECT_EQ(collector.Items, (std::vector<TReadItem>{{ikTable, "Data1"}, {ikResText, "Stat1"}}));
    EXPECT_EQ(version.Major, 5);
    EXPECT_EQ(version.Minor, 6);

    TItemCollector empty;
    EXPECT_EQ(ReadProjectImage(Fixture("empty.qvp"), empty.Reader(), version), TProjectReadResult::Ok);
    EXPECT_TRUE(empty.Items.empty());
}

TEST(ProjectFile, SavedFileReadsBack)
{
    TTempFolder folder;
    TProjectWriter writer = WriterWithTable("Messwerte Ä");
    TTags fit;
    fit.AddString(1, "Fit1", true);
    fit.AddInt(101, 7, true);
    writer.AddItem(ikFit, fit);

    std::string saved;
    // "run.2024" lacks .qvp, so ".qvp" is appended and the full name comes back through saved;
    // ".2024" is not taken as the extension.
    ASSERT_TRUE(WriteProjectFile(folder.File("run.2024"), writer, saved));
    EXPECT_EQ(saved, folder.File("run.2024.qvp"));

    TItemCollector collector;
    TProjectVersion version;
    ASSERT_EQ(ReadProjectFile(saved, collector.Reader(), version), TProjectReadResult::Ok);
    // The name with "Ä" comes back as written, and the fit's tag 101 is stepped over by the
    // collector.
    EXPECT_EQ(collector.Items, (std::vector<TReadItem>{{ikTable, "Messwerte Ä"}, {ikFit, "Fit1"}}));
}

TEST(ProjectFile, FileThatCannotBeOpened)
{
    TTempFolder folder;
    TItemCollector collector;
    TProjectVersion version;
    EXPECT_EQ(ReadProjectFile(folder.File("missing.qvp"), collector.Reader(), version),
              TProjectReadResult::CannotOpen);
    // A folder and a named pipe are answered as CannotOpen, just as a missing file is.
    EXPECT_EQ(ReadProjectFile(folder.Path.string(), collector.Reader(), version), TProjectReadResult::CannotOpen);
    ASSERT_EQ(::mkfifo(folder.File("pipe.qvp").c_str(), 0600), 0);
    EXPECT_EQ(ReadProjectFile(folder.File("pipe.qvp"), collector.Reader(), version), TProjectReadResult::CannotOpen);
}

// ItemsKept is what the collector holds afterwards, showing how far the reader got before it
// stopped.
struct TDamagedCase {
    const char* Name;
    std::string Bytes;
    TProjectReadResult Expected;
    std::vector<TReadItem> ItemsKept;
};

// Takes the bytes by value and returns the changed copy, so one fixture feeds several cases.
std::string WithByteChanged(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

TEST(ProjectFile, DamagedAndForeignFiles)
{
    const std::string table = NamedItem(ikTable, "Data1");
    const std::string fixture = Fixture("one_table.qvp");
    const std::vector<TReadItem> firstTable{{ikTable, "Data1"}};
    // Byte 8 is the first byte of the major word, so writing 4 there makes version 4.6, which is
    // accepted, yet the checksum no longer matches. Versions up to 5.6 are read, 5.7 and 6.0
    // refused. Items before any damage stay with the collector; an unknown kind is stepped over by
    // its length unless that is negative, past the end or missing. A name whose zero lies outside
    // its tag leaves the item unnamed. 0x7FFFFFF0 lies near the int32 maximum, so position plus
    // length leaves the int range.
    const TDamagedCase cases[] = {
        {"15 bytes", Fixture("empty.qvp").substr(0, 15), TProjectReadResult::UnknownFormat, {}},
        {"bad magic", WithByteChanged(fixture, 2, 'x'), TProjectReadResult::UnknownFormat, {}},
        {"byte after the checksum changed", WithByteChanged(fixture, 8, 4), TProjectReadResult::UnknownFormat, {}},
        {"last byte changed", WithByteChanged(fixture, fixture.size() - 2, 'X'), TProjectReadResult::UnknownFormat, {}},
        {"version 5.7", Image(table, 5, 7), TProjectReadResult::UnknownFormat, {}},
        {"version 6.0", Image(table, 6, 0), TProjectReadResult::UnknownFormat, {}},
        {"version 5.5", Image(table, 5, 5), TProjectReadResult::Ok, firstTable},
        {"version 4.9", Image(table, 4, 9), TProjectReadResult::Ok, firstTable},
        {"unknown kind, reserved 0, then a table",
         Image(Int32Bytes(9) + Int32Bytes(0) + table), TProjectReadResult::Ok, firstTable},
        {"unknown kind with a length", Image(Int32Bytes(9) + Int32Bytes(2) + "ab" + table),
         TProjectReadResult::Ok, firstTable},
        {"unknown kind, negative length", Image(table + Int32Bytes(9) + Int32Bytes(-8) + table),
         TProjectReadResult::UnknownFormat, firstTable},
        {"unknown kind, length past the end", Image(table + Int32Bytes(9) + Int32Bytes(100) + "abcd"),
         TProjectReadResult::UnknownFormat, firstTable},
        {"unknown kind, no length word", Image(table + Int32Bytes(9)), TProjectReadResult::UnknownFormat, firstTable},
        {"kind cut short", Image(table + "\x01\x00"), TProjectReadResult::UnknownFormat, firstTable},
        {"reserved word missing", Image(Int32Bytes(ikTable) + "\x00\x00"), TProjectReadResult::UnknownFormat, {}},
        {"name without terminator",
         Image(Int32Bytes(ikTable) + Int32Bytes(0) + Int32Bytes(1) + Tag(1, "Data1")),
         TProjectReadResult::UnknownFormat, {{ikTable, ""}}},
        {"name without terminator, a zero further on",
         Image(Int32Bytes(ikTable) + Int32Bytes(0) + Int32Bytes(1) + Tag(1, "Data1") + table),
         TProjectReadResult::UnknownFormat, {{ikTable, ""}}},
        {"tag count above the tags present",
         Image(Int32Bytes(ikTable) + Int32Bytes(0) + Int32Bytes(2) + Tag(1, std::string("Data1", 6))),
         TProjectReadResult::UnknownFormat, firstTable},
        {"largest tag count",
         Image(Int32Bytes(ikTable) + Int32Bytes(0) + Int32Bytes(0x7FFFFFFF) + Tag(1, std::string("Data1", 6))),
         TProjectReadResult::UnknownFormat, firstTable},
        {"negative tag count", Image(Int32Bytes(ikTable) + Int32Bytes(0) + Int32Bytes(-1)),
         TProjectReadResult::UnknownFormat, {{ikTable, ""}}},
        {"tag value truncated", Image(table.substr(0, table.size() - 3)), TProjectReadResult::UnknownFormat,
         {{ikTable, ""}}},
        {"tag length past the end",
         Image(Int32Bytes(ikTable) + Int32Bytes(0) + Int32Bytes(1) + Int32Bytes(302) + Int32Bytes(0x7FFFFFF0)),
         TProjectReadResult::UnknownFormat, {{ikTable, ""}}},
        {"negative tag length",
         Image(Int32Bytes(ikTable) + Int32Bytes(0) + Int32Bytes(1) + Int32Bytes(302) + Int32Bytes(-4)),
         TProjectReadResult::UnknownFormat, {{ikTable, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with a fresh collector, so ItemsKept shows only that case's items.
        TItemCollector collector;
        TProjectVersion version;
        EXPECT_EQ(ReadProjectImage(c.Bytes, collector.Reader(), version), c.Expected);
        EXPECT_EQ(collector.Items, c.ItemsKept);
    }
}

// Every cut and every changed byte of a valid file, with the checksum made to match, so that
// only the item walk stands between the bytes and the reader: it must answer, never overrun.
TEST(ProjectFile, EveryCutAndChangedByteIsAnsweredSafely)
{
    // Only the items past ProjectHeaderSize; Image wraps them again with version 5.6 and a
    // matching checksum.
    const std::string body = Fixture("mixed_items.qvp").substr(ProjectHeaderSize);
    const auto check = [](const std::string& items) {
        TItemCollector collector;
        TProjectVersion version;
        const auto result = ReadProjectImage(Image(items), collector.Reader(), version);
        // Any answer other than Ok or UnknownFormat fails the case.
        EXPECT_TRUE(result == TProjectReadResult::Ok || result == TProjectReadResult::UnknownFormat);
    };
    // Every prefix, from no items up to one byte short of the whole.
    for (std::size_t length = 0; length < body.size(); ++length)
        check(body.substr(0, length));
    for (std::size_t at = 0; at < body.size(); ++at)
        for (const char value : {'\x00', '\x7F', '\x80', '\xFF'})
            check(WithByteChanged(body, at, value));
}

TEST(ProjectFile, TagTextEndsAtItsZeroAndStepsOverItsValue)
{
    // An 8-bit name from an older file, padded after its zero, then the next tag's id.
    const std::string bytes = Int32Bytes(8) + std::string("M\xE4rz\0pad", 8) + Int32Bytes(2);
    int position = 0;
    // The text ends at its zero, and the 8-bit E4 is expected back as the UTF-8 "ä".
    EXPECT_EQ(ReadTagText(bytes, position), "März");
    // The position passes the whole value, padding included: 4 bytes of length plus 8 of value
    // give 12, where the next tag id begins.
    EXPECT_EQ(position, 12);
}

TEST(ProjectFile, RefusedVersionIsHandedBack)
{
    TItemCollector collector;
    TProjectVersion version;
    // Version 6.1 is refused, yet both version words are still handed back.
    EXPECT_EQ(ReadProjectImage(Image("", 6, 1), collector.Reader(), version), TProjectReadResult::UnknownFormat);
    EXPECT_EQ(version.Major, 6);
    EXPECT_EQ(version.Minor, 1);
}

TEST(ProjectFile, SaveAndOpenAgreeOnTheExtension)
{
    struct TCase {
        const char* Chosen;
        const char* Saved;
        const char* Title;
    };
    // The cases expect ".qvp" appended unless the name's last extension already is qvp in any
    // letter case; points in folder names are ignored, and the title is the file name up to its
    // first point, so "run.2024.qvp" gives "run".
    const TCase cases[] = {
        {"/data/run", "/data/run.qvp", "run"},
        {"/data/run.qvp", "/data/run.qvp", "run"},
        {"/data/run.QvP", "/data/run.QvP", "run"},
        {"/data/run.2024.qvp", "/data/run.2024.qvp", "run"},
        {"/data/my.qvp.bak", "/data/my.qvp.bak.qvp", "my"},
        {"/data/run.qvpx", "/data/run.qvpx.qvp", "run"},
        {"/data/v1.qvp.d/run", "/data/v1.qvp.d/run.qvp", "run"},
        {"/data/a.b/run", "/data/a.b/run.qvp", "run"},
        {"run", "run.qvp", "run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen);
        const std::string saved = ProjectSaveName(c.Chosen);
        EXPECT_EQ(saved, c.Saved);
        EXPECT_TRUE(HasProjectExtension(saved));
        EXPECT_EQ(FileTitle(saved), c.Title);
    }
    // ".qvp" counts only as the last extension of the file name itself, not of a folder.
    EXPECT_FALSE(HasProjectExtension("/data/my.qvp.bak"));
    EXPECT_FALSE(HasProjectExtension("/data/v1.qvp/run"));
}

TEST(ProjectFile, FailedSaveKeepsTheOldFile)
{
    TTempFolder folder;
    const std::string target = folder.File("keep.qvp");
    const std::string old = Fixture("one_table.qvp");
    WriteFileBytes(target, old);

    // A file-size limit below the new image makes the write itself fail, whatever the user's
    // rights: the failure strikes halfway through the new file.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // 64 bytes is below the image of a table named by 200 characters, so the write fails partway
    // through.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string savedName = "unchanged";
    const bool written = WriteProjectFile(target, WriterWithTable(std::string(200, 'x')), savedName);
    ::setrlimit(RLIMIT_FSIZE, &saved);

    // The limit is already restored here, so the checks and later tests write freely.
    EXPECT_FALSE(written);
    // On failure the out-name keeps the value it had.
    EXPECT_EQ(savedName, "unchanged");
    EXPECT_EQ(ReadFileBytes(target), old);
    // Only the old file remains in the folder; no partial or temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path), {}), 1);
}

TEST(ProjectFile, SaveIntoMissingFolderFails)
{
    TTempFolder folder;
    std::string savedName;
    EXPECT_FALSE(WriteProjectFile(folder.File("no/such/folder/p.qvp"), WriterWithTable("T"), savedName));
    // No file was written, so no saved name is handed back.
    EXPECT_TRUE(savedName.empty());
}

}  // namespace

TEST(ProjectFile, ReaderAnnouncesEachItemWithItsNumberAndTheCount)
{
    // A fit's distribution tag carries no length word: its catalogue id, then a counted block.
    const std::string distribution = Int32Bytes(TagFitDistribution) + Int32Bytes(12) + Int32Bytes(1) + Tag(7, "ab");
    // Three tags: the name with its zero, the distribution and tag 104 with a 4-byte value.
    const std::string fit = Int32Bytes(ikFit) + Int32Bytes(0) + Int32Bytes(3) + Tag(1, std::string("Fit1\0", 5)) +
                            distribution + Tag(104, Int32Bytes(0));
    // The unknown kind 9 with a length of 4 and four zero bytes to step over.
    const std::string unknown = Int32Bytes(9) + Int32Bytes(4) + Int32Bytes(0);
    // A block that does not begin with the name announces the item without one.
    const std::string unnamed = Int32Bytes(ikResText) + Int32Bytes(0) + Int32Bytes(1) + Tag(201, std::string("x\0", 2));
    const std::string image = Image(NamedItem(ikTable, "Data") + unknown + fit + unnamed);
    // Four items lie in the image, but the unknown one is not counted.
    EXPECT_EQ(CountProjectItems(image), 3);

    std::vector<std::string> announced;
    TItemCollector collector;
    TProjectVersion version;
    // collector.Reader() builds a new reader on each call, each recording into the same collector.
    const TProjectItemReader reader = [&](std::int32_t kind, std::string_view buffer, int& position) {
        if (kind != ikFit) {
            collector.Reader()(kind, buffer, position);
            return;
        }
        // The fit's own reader: the same walk as the counter's.
        ReadTagBlock(buffer, position, [&](std::int32_t id, int& at) {
            if (id == TagFitDistribution) {
                ReadInt32(buffer, at);
                // After the catalogue id, every tag of the inner block is stepped over.
                ReadTagBlock(buffer, at, [&](std::int32_t, int& inner) { SkipTagValue(buffer, inner); });
            } else {
                SkipTagValue(buffer, at);
            }
        });
    };
    ASSERT_EQ(ReadProjectImage(image, reader, version,
                               [&](const TProjectItemStart& item) {
                                   announced.push_back(std::to_string(item.Kind) + " " + item.Name + " " +
                                                       std::to_string(item.Number) + "/" +
                                                       std::to_string(item.Count));
                               }),
              TProjectReadResult::Ok);
    // Kinds print as numbers; the unknown item takes no number, so the numbers run 1 to 3, and the
    // unnamed result text shows its empty name between two spaces.
    EXPECT_EQ(announced, (std::vector<std::string>{"1 Data 1/3", "2 Fit1 2/3", "3  3/3"}));

    // A block cut short cannot be counted; the items before it are still announced.
    const std::string cut = Image(NamedItem(ikTable, "Data") + Int32Bytes(ikTable) + Int32Bytes(0) + Int32Bytes(2));
    EXPECT_EQ(CountProjectItems(cut), 0);
    announced.clear();
    EXPECT_EQ(ReadProjectImage(cut, TItemCollector().Reader(), version,
                               [&](const TProjectItemStart& item) {
                                   announced.push_back(item.Name + " " + std::to_string(item.Number) + "/" +
                                                       std::to_string(item.Count));
                               }),
              TProjectReadResult::UnknownFormat);
    // Count is 0 since counting failed, yet both items are announced, the cut one without a name,
    // before the read is refused.
    EXPECT_EQ(announced, (std::vector<std::string>{"Data 1/0", " 2/0"}));
}

TEST(ProjectFile, ACancelStopsTheReadingAfterTheItemsReadSoFar)
{
    const std::string image = Image(NamedItem(ikTable, "T1") + NamedItem(ikTable, "T2") + NamedItem(ikTable, "T3"));
    TItemCollector collector;
    TProjectVersion version;
    const TProjectItemReader reader = [&](std::int32_t kind, std::string_view buffer, int& position) {
        // Throws on the call for the third item, after two were recorded.
        if (collector.Items.size() == 2)
            throw TCancelRequest();
        collector.Reader()(kind, buffer, position);
    };
    // The cancel is answered as Canceled, not as a format error, with the two items kept.
    EXPECT_EQ(ReadProjectImage(image, reader, version), TProjectReadResult::Canceled);
    EXPECT_EQ(collector.Items.size(), 2u);
    const auto stopAtSecond = [](const TProjectItemStart& item) {
        if (item.Number == 2)
            throw TCancelRequest();
    };
    TItemCollector announced;
    EXPECT_EQ(ReadProjectImage(image, announced.Reader(), version, stopAtSecond), TProjectReadResult::Canceled);
    // A throw from the announcement of item 2 comes before its reader runs, so only item 1 was
    // read.
    EXPECT_EQ(announced.Items.size(), 1u);
}
