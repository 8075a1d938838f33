/*
 * Tests TStr, a length-counted string whose capacity is counted in 16-byte blocks, together with
 * the buffer readers from the same header. Each reader advances an int position through a byte
 * buffer. It throws std::out_of_range, leaving the position as it was, when an entry would run
 * past the end. ReadTagList hands each tagged entry to a callback and refuses counts or entries
 * that do not fit. SkipSpaces and ParseRangeList read plain text. Byte images are built with
 * Bytes, so each test states the exact layout it reads.
 */
#include "distributions/Str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(TStr, GrowsInBlocksAsTheAppendRuleSays)
{
    TStr name("abc");
    EXPECT_EQ(name.Length(), 3);
    // Three characters plus the terminator fit in one 16-byte block.
    EXPECT_EQ(name.Capacity(), 1);
    name.Append("defghijklmnopq", 14);  // need 2 blocks; 1 < 4, so 4 * 2
    EXPECT_EQ(name.Capacity(), 8);
    EXPECT_STREQ(name.Data(), "abcdefghijklmnopq");

    const std::string seventy(70, 'x');  // need BlockCount(71) = 5 blocks
    // The same append from two starting capacities: the growth rule grows 9 to 20 but keeps 10,
    // and the text comes out whole either way.
    for (const auto& [capacity, after] : {std::pair{9, 20}, std::pair{10, 10}}) {
        TStr text;
        text.SetCapacity(capacity);
        text.Append(seventy.c_str());
        EXPECT_EQ(text.Capacity(), after) << "capacity " << capacity;
        EXPECT_EQ(std::string(text.Data()), seventy);
    }
}

// Append with a length copies bytes as they are, zeros included, and Length counts them; a null
// pointer appends nothing, since the length goes from 4 to 5 only with "c".
TEST(TStr, HoldsZeroBytesAppendedWithALength)
{
    TStr bytes;
    EXPECT_STREQ(bytes.Data(), "");
    // A default TStr has no blocks yet still gives an empty C string from Data.
    EXPECT_EQ(bytes.Capacity(), 0);
    const char raw[] = {'a', '\0', 'b', '\0'};
    bytes.Append(raw, 4);
    bytes.Append(nullptr, 3);
    bytes.Append("c");
    ASSERT_EQ(bytes.Length(), 5);
    EXPECT_EQ(std::memcmp(bytes.Data(), "a\0b\0c", 6), 0);  // terminator included

    const TStr copy = bytes;
    ASSERT_EQ(copy.Length(), 5);
    EXPECT_EQ(std::memcmp(copy.Data(), "a\0b\0c", 6), 0);
    EXPECT_EQ(copy.Capacity(), bytes.Capacity());
}

// Appending from its own buffer must work both when the append reallocates and when it fits in
// place.
TEST(TStr, AppendsItsOwnContent)
{
    TStr text("0123456789");
    text.Append(text.Data(), text.Length());  // reallocates while reading the old buffer
    EXPECT_STREQ(text.Data(), "01234567890123456789");
    text.Append(text.Data() + 15, 5);  // fits, and the source overlaps the terminator
    EXPECT_STREQ(text.Data(), "0123456789012345678956789");
}

// SetCapacity discards the content whatever the new size, even 0, and a null C string builds an
// empty TStr.
TEST(TStr, SetCapacityLeavesAnEmptyString)
{
    TStr text("a name of twenty-five b.");
    text.SetCapacity(1);
    EXPECT_EQ(text.Length(), 0);
    EXPECT_STREQ(text.Data(), "");
    text.Append("xy");
    EXPECT_STREQ(text.Data(), "xy");
    text.SetCapacity(0);
    EXPECT_EQ(text.Length(), 0);
    EXPECT_STREQ(text.Data(), "");

    const TStr none(nullptr);
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(TStr::BlockCount(0), 0);
    EXPECT_EQ(TStr::BlockCount(16), 1);
    EXPECT_EQ(TStr::BlockCount(17), 2);
    // The largest int still gives a block count without overflow: 2147483647 divided by 16 and
    // rounded up is 134217728.
    EXPECT_EQ(TStr::BlockCount(std::numeric_limits<int>::max()), 134217728);
}

// Byte images written by hand from the block format: little-endian int32 length words and
// values, IEEE 754 doubles.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string image;
    for (const int b : bytes)
        image.push_back(static_cast<char>(b));
    return image;
}

// With its last argument true, each reader first reads a 4-byte length word and then the value;
// with false it reads the value bare. The first image is a length of 4 followed by 42, so position
// ends at 8.
TEST(TagReaders, ReadValuesAfterTheirLengthWords)
{
    int position = 0;
    std::int32_t number = 0;
    ReadInt(Bytes({0x04, 0, 0, 0, 0x2A, 0, 0, 0}), position, number, true);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(position, 8);

    const std::string image = Bytes({0xFE, 0xFF, 0xFF, 0xFF,                            // int -2
                                     0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0xBF,        // double -1.5
                                     0x01, 0, 0, 0, 0x02,                                // bool, nonzero
                                     0x00,                                               // bool
                                     0x03, 0, 0, 0, 'a', 'b', 'c'});                     // raw bytes
    position = 0;
    ReadInt(image, position, number, false);
    EXPECT_EQ(number, -2);
    double real = 0;
    ReadDouble(image, position, real, true);
    EXPECT_EQ(real, -1.5);
    bool flag = false;
    ReadBool(image, position, flag, true);
    // Any nonzero byte reads as true.
    EXPECT_TRUE(flag);
    ReadBool(image, position, flag, false);
    EXPECT_FALSE(flag);
    char raw[3] = {};
    ReadBytes(image, position, raw, 3, true);
    EXPECT_EQ(std::string(raw, 3), "abc");
    EXPECT_EQ(position, static_cast<int>(image.size()));
}

// Every cut of a valid entry, whether in the length word or in the value, must throw
// std::out_of_range with position still at 1; the whole entry reads to the end; a negative
// position throws too.
TEST(TagReaders, RefuseToReadPastTheEndOfTheBuffer)
{
    struct Reader {
        const char* name;
        std::string image;  // the complete entry, length word first
        std::function<void(std::string_view, int&)> read;
    };
    const Reader readers[] = {
        {"ReadInt", Bytes({4, 0, 0, 0, 1, 2, 3, 4}),
         [](std::string_view b, int& p) { std::int32_t v; ReadInt(b, p, v, true); }},
        {"ReadDouble", Bytes({8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}),
         [](std::string_view b, int& p) { double v; ReadDouble(b, p, v, true); }},
        {"ReadBool", Bytes({1, 0, 0, 0, 1}), [](std::string_view b, int& p) { bool v; ReadBool(b, p, v, true); }},
        {"ReadBytes", Bytes({3, 0, 0, 0, 'x', 'y', 'z'}),
         [](std::string_view b, int& p) { char v[3]; ReadBytes(b, p, v, 3, true); }},
    };
    for (const Reader& r : readers) {
        // One byte ahead of the entry, so that a truncated buffer still holds something.
        const std::string whole = "!" + r.image;
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            int position = 1;
            // At cut 0 or 1 even the starting position lies at or past the end of the view.
            EXPECT_THROW(r.read(std::string_view(whole).substr(0, cut), position), std::out_of_range)
                << r.name << " cut at " << cut;
            EXPECT_EQ(position, 1) << r.name;
        }
        int position = 1;
        r.read(whole, position);
        EXPECT_EQ(position, static_cast<int>(whole.size())) << r.name;
        position = -1;
        EXPECT_THROW(r.read(whole, position), std::out_of_range) << r.name;
    }
    int position = 0;
    char sink[1];
    // A negative byte count throws and leaves position at 0.
    EXPECT_THROW(ReadBytes("abcd", position, sink, -1, false), std::out_of_range);
    EXPECT_EQ(position, 0);
}

// Records the entries of a tag list: int entries are read, any other entry is stepped over by
// its length word.
struct Recorder {
    std::vector<std::int32_t> tags;
    std::vector<std::int32_t> numbers;
    int rewind = 0;  // bytes the callback moves back after reading, to test the guard

    // Matches the callback ReadTagList calls after it has read the tag, with position at the
    // entry's length word.
    static void Entry(void* user, std::int32_t tag, std::string_view buffer, int& position)
    {
        auto& self = *static_cast<Recorder*>(user);
        self.tags.push_back(tag);
        std::int32_t value = 0;
        if (tag == 1) {
            ReadInt(buffer, position, value, true);
            self.numbers.push_back(value);
        } else {
            ReadInt(buffer, position, value, false);
            char skipped[16];
            // Longer entries would not fit the 16-byte buffer, so they are refused before the
            // read.
            if (value > static_cast<std::int32_t>(sizeof skipped))
                throw std::out_of_range("entry longer than the test expects");
            ReadBytes(buffer, position, skipped, value, false);
        }
        // Moving position back lets a test check that ReadTagList refuses an entry that ends
        // before it began.
        position -= self.rewind;
    }
};

// The last int is 0x7FFFFFFF, the largest int32, read from little-endian bytes.
TEST(ReadTagList, HandsEveryEntryToTheCallback)
{
    const std::string block = Bytes({3, 0, 0, 0,                      // three entries
                                     1, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0,  // tag 1: int 7
                                     9, 0, 0, 0, 2, 0, 0, 0, 'h', 'i',    // tag 9: two bytes
                                     1, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    Recorder recorder;
    int position = 0;
    ReadTagList(&Recorder::Entry, &recorder, block, position);
    EXPECT_EQ(recorder.tags, (std::vector<std::int32_t>{1, 9, 1}));
    EXPECT_EQ(recorder.numbers, (std::vector<std::int32_t>{7, 0x7FFFFFFF}));
    EXPECT_EQ(position, static_cast<int>(block.size()));

    // Every truncation must throw and leave the caller's position where it started, even after
    // some entries were handed out.
    for (std::size_t cut = 0; cut < block.size(); ++cut) {
        Recorder partial;
        position = 0;
        EXPECT_THROW(ReadTagList(&Recorder::Entry, &partial, std::string_view(block).substr(0, cut), position),
                     std::out_of_range)
            << "cut at " << cut;
        EXPECT_EQ(position, 0);
    }
}

// The cases are a count of 0x7FFFFFFF with one entry, a count of -1, an entry length of 16 with
// one byte left, and a callback that rewinds 12 bytes (tag, length word and value) onto its own
// tag; each throws with position unchanged.
TEST(ReadTagList, RefusesCraftedCountsAndEntriesThatStepBack)
{
    struct Crafted {
        const char* name;
        std::string block;
        int rewind;
    } const cases[] = {
        {"count far beyond the buffer", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0}), 0},
        {"negative count", Bytes({0xFF, 0xFF, 0xFF, 0xFF}), 0},
        {"entry length beyond the buffer", Bytes({1, 0, 0, 0, 9, 0, 0, 0, 0x10, 0, 0, 0, 'a'}), 0},
        {"entry that moves back to its tag", Bytes({2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0}), 12},
    };
    for (const Crafted& c : cases) {
        Recorder recorder;
        recorder.rewind = c.rewind;
        int position = 0;
        EXPECT_THROW(ReadTagList(&Recorder::Entry, &recorder, c.block, position), std::out_of_range) << c.name;
        EXPECT_EQ(position, 0) << c.name;
    }
}

// Position 1 starts after 'a'; space, tab, CR and LF are skipped, stopping at 'b' (5), and an
// all-space string ends at its length.
TEST(SkipSpaces, StopsAtTheFirstOtherCharacterOrTheEnd)
{
    int position = 1;
    SkipSpaces("a \t\r\nb", position);
    EXPECT_EQ(position, 5);
    position = 0;
    SkipSpaces("   ", position);
    EXPECT_EQ(position, 3);
}

// Inverted ranges such as 5-3 and open ones such as 3- are accepted but add nothing, and a
// trailing comma is allowed. Empty text succeeds while blank-only text fails. A leading minus, a
// second dash, a semicolon or a value beyond int32 fails, and ranges completed before the error
// stay in the list.
TEST(ParseRangeList, ReadsNumbersAndRanges)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<TIntRange> ranges;
    } const cases[] = {
        {"1,3-5", true, {{1, 1}, {3, 5}}},
        {"2 - 4 , 7", true, {{2, 4}, {7, 7}}},
        {"  12,0", true, {{12, 12}, {0, 0}}},
        {"5-3", true, {}},
        {"5-3,8", true, {{8, 8}}},
        {"1,", true, {{1, 1}}},
        {"3-", true, {}},
        {"", true, {}},
        {"2147483647", true, {{2147483647, 2147483647}}},
        {"   ", false, {}},
        {"a", false, {}},
        {"-1", false, {}},
        {"1,2,x", false, {{1, 1}, {2, 2}}},  // ranges before the error stay
        {"1-2-3", false, {}},
        {"4;5", false, {}},
        {"2147483648", false, {}},
        {"1-99999999999", false, {}},
    };
    for (const Case& c : cases) {
        // Starts from a list holding {-9, -9} to show that parsing appends rather than replaces.
        std::vector<TIntRange> ranges{{-9, -9}};
        EXPECT_EQ(ParseRangeList(c.text, ranges), c.ok) << '"' << c.text << '"';
        ASSERT_FALSE(ranges.empty());
        EXPECT_EQ(ranges.front(), (TIntRange{-9, -9})) << "appends to the list";
        ranges.erase(ranges.begin());
        EXPECT_EQ(ranges, c.ranges) << '"' << c.text << '"';
    }
}

}  // namespace
