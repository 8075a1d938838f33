// Tag/length/value blocks: the writer against byte fixtures written by hand from the format, and
// the readers of texts, fonts and unknown fields.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/services/ServicesTestSupport.h"
#include "services/Tags.h"

namespace {

// Reads a fixture of hexadecimal byte tokens; '#' starts a comment that runs to the line's end.
std::string LoadHexFixture(const std::string& name)
{
    std::istringstream text(ReadFileBytes(std::string(QV_FIXTURE_DIR) + "/" + name));
    std::string bytes;
    std::string line;
    while (std::getline(text, line)) {
        // Everything from the first '#' is cut; with no '#', find gives npos and substr keeps the
        // whole line.
        std::istringstream tokens(line.substr(0, line.find('#')));
        std::string token;
        while (tokens >> token) {
            // A token must be exactly two hex digits, so "0a0b" throws; the unsigned char cast
            // keeps isxdigit defined for bytes above 127.
            if (token.size() != 2 || !std::isxdigit(static_cast<unsigned char>(token[0])) ||
                !std::isxdigit(static_cast<unsigned char>(token[1])))
                throw std::runtime_error(name + ": not a byte: " + token);
            // Base 16 turns "FF" into 255, which the char cast stores as that byte.
            bytes.push_back(static_cast<char>(std::stoi(token, nullptr, 16)));
        }
    }
    return bytes;
}

std::string Saved(const TTags& tags)
{
    std::ostringstream out;
    // SaveToStream must report as many bytes as GetData holds.
    EXPECT_EQ(tags.SaveToStream(out), static_cast<long long>(tags.GetData().size()));
    return out.str();
}

// Position of the length word of the first entry with this id in a flat block.
int LengthWordOf(const std::string& block, std::int32_t id)
{
    // Position 4 skips the block's leading count word; each entry then opens with a four-byte id.
    int position = 4;
    // The loop reads only while an id and a length word, 8 bytes, still fit; running off the end
    // without a match reaches the throw.
    while (position + 8 <= static_cast<int>(block.size())) {
        std::uint32_t entryId = 0;
        // Bytes are combined from the highest address down, so the id is little-endian: 01 00 00
        // 00 gives 1.
        for (int i = 3; i >= 0; --i)
            entryId = entryId << 8 | static_cast<unsigned char>(block[position + i]);
        position += 4;
        if (entryId == static_cast<std::uint32_t>(id))
            return position;
        // SkipTagValue moves position past this entry's length word and value to the next id.
        SkipTagValue(block, position);
    }
    throw std::runtime_error("no entry with that id");
}

}  // namespace

TEST(Tags, EmptyBlockIsItsZeroCount)
{
    TTags tags;
    // With no entries, only the zero count word remains.
    EXPECT_EQ(Saved(tags), std::string(4, '\0'));
}

TEST(Tags, PlainValuesMatchTheHandWrittenBlock)
{
    TTags tags;
    tags.AddInt(1, 42, true);
    tags.AddDouble(2, 1.5, true);
    tags.AddBool(3, true, true);
    tags.AddString(4, "Fit1", true);
    tags.AddString(5, "", true);
    tags.AddInt(6, -2, true);
    EXPECT_EQ(Saved(tags), LoadHexFixture("tags_values.hex"));
}

TEST(Tags, FontRecordMatchesTheHandWrittenBlock)
{
    // The charset goes to AddFont apart from the TFontSpec, and ReadFont hands it back apart as
    // well.
    TFontSpec font{"Arial", 10, 0x00FF0000, {true, false, false, true}};
    TTags tags;
    tags.AddFont(7, font, 1, true);
    EXPECT_EQ(Saved(tags), LoadHexFixture("tags_font.hex"));
}

TEST(Tags, LongFaceNameKeepsItsFirst31Characters)
{
    TTags tags;
    tags.AddFont(2, {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", 8, 0, {}}, 0, true);
    EXPECT_EQ(Saved(tags), LoadHexFixture("tags_font_long_name.hex"));

    const std::string name31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";
    TTags exact;
    exact.AddFont(2, {name31, 8, 0, {}}, 0, true);
    // A 40-letter name and its 31-letter prefix save alike, so at most 31 bytes of the face name
    // are kept.
    EXPECT_EQ(Saved(exact), Saved(tags));

    // 30 ASCII letters and a two-byte letter: the cut may not split the letter's bytes.
    TTags utf8;
    utf8.AddFont(2, {std::string(30, 'x') + "\xC3\xA9", 8, 0, {}}, 0, true);
    // The record starts at the entry's length word, so the 32 bytes from offset 4 are the face
    // field: 31 usable bytes and a closing zero.
    const std::string record = utf8.GetData().substr(8);
    EXPECT_EQ(record.substr(4, 32), std::string(30, 'x') + std::string(2, '\0'));
}

TEST(Tags, NestedBlockFollowsTheEntryHeadWithoutLengthWord)
{
    TTags inner;
    inner.AddInt(1, 7, true);
    inner.AddBool(2, false, true);
    inner.AddString(3, "a", true);

    TTags outer;
    outer.BeginTag(103, true);
    outer.WriteInt(8);
    outer.AddTags(inner);
    // AddTags appends inner's bytes, its own count word included, without adding inner's entries
    // to outer's count.
    EXPECT_EQ(outer.GetCount(), 1);
    // The entry head, the 4 bytes from WriteInt and the inner block follow one another with no
    // length word between them.
    EXPECT_EQ(outer.GetData().size(), 8 + 4 + inner.GetData().size());
    EXPECT_EQ(Saved(outer), LoadHexFixture("tags_nested.hex"));
}

TEST(Tags, ClearedCountFlagWritesTheBytesButKeepsTheCount)
{
    TTags tags;
    tags.AddInt(1, 5, false);
    EXPECT_EQ(tags.GetCount(), 0);
    EXPECT_EQ(tags.GetData().size(), 12u);
    tags.IncCount(1);
    EXPECT_EQ(tags.GetCount(), 1);
}

TEST(Tags, SaveReportsAStreamThatRefusesBytes)
{
    TTags tags;
    tags.AddInt(1, 5, true);
    // A stream without a buffer is bad from the start, so its writes fail and SaveToStream answers
    // -1.
    std::ostream broken(nullptr);
    EXPECT_EQ(tags.SaveToStream(broken), -1);
}

TEST(TagReaders, ReadStringTakesTheTextAndStepsPastItsZeroByte)
{
    const std::string block = LoadHexFixture("tags_values.hex");
    int position = LengthWordOf(block, 4);
    const int entryStart = position;
    std::string text;
    // The 5 counts the four letters and the zero byte; position ends past the length word and
    // those five bytes.
    EXPECT_EQ(ReadString(block, position, text, true), 5);
    EXPECT_EQ(text, "Fit1");
    EXPECT_EQ(position, entryStart + 4 + 5);

    position = LengthWordOf(block, 5);
    // An empty string's value is its zero byte alone, hence 1.
    EXPECT_EQ(ReadString(block, position, text, true), 1);
    EXPECT_EQ(text, "");
}

TEST(TagReaders, ReadFontRestoresEveryField)
{
    const std::string block = LoadHexFixture("tags_font.hex");
    int position = 8;  // the entry's length word
    TFontSpec font{"Old", 1, 2, {false, true, true, false}};
    std::int32_t charset = -1;
    ReadFont(block, position, font, charset, true);
    EXPECT_EQ(font, (TFontSpec{"Arial", 10, 0x00FF0000, {true, false, false, true}}));
    EXPECT_EQ(charset, 1);
    EXPECT_EQ(position, static_cast<int>(block.size()));
}

TEST(TagReaders, SkipTagValueStepsOverLengthWordAndValue)
{
    const std::string block = LoadHexFixture("tags_font.hex");
    int position = 8;
    SkipTagValue(block, position);
    // The font fixture holds this one entry, so skipping from offset 8 ends at 64, the same end
    // that ReadFont reaches.
    EXPECT_EQ(position, 8 + 56);
}

TEST(TagReaders, ReadsPastTheEndFailAndKeepThePosition)
{
    const std::string block = LoadHexFixture("tags_values.hex");
    std::string text;
    TFontSpec font;
    std::int32_t charset = 0;

    int position = LengthWordOf(block, 4);
    const int before = position;
    // The cut keeps the length word and two of the five text bytes, so the read runs past the end.
    const std::string cutText = block.substr(0, position + 4 + 2);  // ends inside "Fit1"
    EXPECT_THROW(ReadString(cutText, position, text, true), std::out_of_range);
    EXPECT_EQ(position, before);

    // Dropping only the last of the 64 bytes is enough for ReadFont to fail.
    const std::string cutFont = LoadHexFixture("tags_font.hex").substr(0, 63);
    position = 8;
    EXPECT_THROW(ReadFont(cutFont, position, font, charset, true), std::out_of_range);
    EXPECT_EQ(position, 8);

    // A length word that counts more bytes than the block holds, and a negative one.
    std::string lying = block.substr(0, 12);
    // With byte 8 set to 0x40, the length word claims more bytes than the 12-byte block holds.
    lying[8] = 0x40;
    position = 8;
    EXPECT_THROW(SkipTagValue(lying, position), std::out_of_range);
    // Four 0xFF bytes read as -1 in a signed 32-bit length word.
    lying[8] = lying[9] = lying[10] = lying[11] = static_cast<char>(0xFF);
    EXPECT_THROW(SkipTagValue(lying, position), std::out_of_range);
    // Neither failed skip moves position off the length word.
    EXPECT_EQ(position, 8);
}

TEST(TagReaders, TextsThatAreNotUtf8AreReadAsWindows1252)
{
    // "Kurve Ä €" as an older version wrote it, then the same text in UTF-8.
    const std::string legacy("\x0A\x00\x00\x00Kurve \xC4 \x80\x00", 14);
    std::string text;
    int position = 0;
    // The result 10 and the position 14, which is 4 + 10, follow the stored length word, not the
    // length of the longer UTF-8 text produced.
    EXPECT_EQ(ReadString(legacy, position, text, true), 10);
    EXPECT_EQ(position, 14);
    EXPECT_EQ(text, "Kurve \xC3\x84 \xE2\x82\xAC");

    // A text that is already valid UTF-8 passes through unchanged.
    EXPECT_EQ(TextFromFileBytes("Kurve \xC3\x84 \xE2\x82\xAC"), "Kurve \xC3\x84 \xE2\x82\xAC");
    // Overlong and truncated sequences are not UTF-8.
    EXPECT_EQ(TextFromFileBytes("\xC0\xAF"), "\xC3\x80\xC2\xAF");
    EXPECT_EQ(TextFromFileBytes("\xE2\x82"), "\xC3\xA2\xE2\x80\x9A");
}
