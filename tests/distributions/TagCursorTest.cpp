// The cursor's length rule against byte images written by hand: little-endian int32 words,
// IEEE 754 doubles.
#include "distributions/TagCursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string image;
    for (const int b : bytes)
        image.push_back(static_cast<char>(b));
    return image;
}

TEST(TTagCursor, ReadsValuesInOrderUpToTheExactEnd)
{
    const std::string image = Bytes({0xFE, 0xFF, 0xFF, 0xFF,                      // int32 -2
                                     0, 0, 0, 0, 0, 0, 0xF8, 0xBF,                // double -1.5
                                     0x02, 0x00,                                  // two bools
                                     'h', 'i', 0, 'x', 'y'});                     // text, raw bytes
    TTagCursor cursor(image);
    EXPECT_EQ(cursor.ReadInt32(), -2);
    EXPECT_EQ(cursor.ReadDouble(), -1.5);
    EXPECT_TRUE(cursor.ReadBool());
    EXPECT_FALSE(cursor.ReadBool());
    EXPECT_EQ(cursor.ReadZeroTerminated(), "hi");
    EXPECT_FALSE(cursor.AtEnd());
    EXPECT_EQ(cursor.ReadBytes(2), "xy");
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_EQ(cursor.GetPosition(), static_cast<int>(image.size()));
    cursor.Require(0);
    EXPECT_THROW(cursor.ReadBool(), TTagBlockError);
}

TEST(TTagCursor, ChecksEveryLengthWordAgainstTheEndOfTheBuffer)
{
    struct Case {
        const char* name;
        std::string image;  // a byte ahead of the length word, so that the position is not 0
        bool accepted;
    } const cases[] = {
        {"length word cut short", Bytes({'!', 4, 0, 0}), false},
        {"length past the end", Bytes({'!', 5, 0, 0, 0, 'a', 'b', 'c', 'd'}), false},
        {"negative length", Bytes({'!', 0xFF, 0xFF, 0xFF, 0xFF, 'a'}), false},
        {"huge length", Bytes({'!', 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), false},
        {"length up to the exact end", Bytes({'!', 4, 0, 0, 0, 'a', 'b', 'c', 'd'}), true},
        {"empty value at the exact end", Bytes({'!', 0, 0, 0, 0}), true},
    };
    for (const Case& c : cases) {
        TTagCursor cursor(c.image, 1);
        if (c.accepted) {
            const std::int32_t length = cursor.ReadLength();
            EXPECT_EQ(cursor.GetPosition(), 5) << c.name;
            cursor.Skip(length);
            EXPECT_TRUE(cursor.AtEnd()) << c.name;
        } else {
            EXPECT_THROW(cursor.ReadLength(), TTagBlockError) << c.name;
            EXPECT_EQ(cursor.GetPosition(), 1) << c.name;
        }
    }
}

// Every failure is the one failure type, an out_of_range for the callers that catch that, and
// leaves the position where it was.
TEST(TTagCursor, RefusesWhatTheBlockCannotHoldWithoutMoving)
{
    const std::string entry = Bytes({8, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    const std::string noZero = "abc";
    const std::string negativeCount = Bytes({0xFF, 0xFF, 0xFF, 0xFF});
    struct Case {
        const char* name;
        std::string_view image;
        int position;
        std::function<void(TTagCursor&)> read;
    } const cases[] = {
        {"length other than the entry's size", entry, 0, [](TTagCursor& c) { c.ReadExactLength(4); }},
        {"negative count", negativeCount, 0, [](TTagCursor& c) { c.ReadCount(); }},
        {"text without its zero byte", noZero, 0, [](TTagCursor& c) { c.ReadZeroTerminated(); }},
        {"negative byte count", entry, 0, [](TTagCursor& c) { c.ReadBytes(-1); }},
        {"double cut short", entry, 8, [](TTagCursor& c) { c.ReadDouble(); }},
        {"negative position", entry, -1, [](TTagCursor& c) { c.ReadBool(); }},
        {"position past the end", entry, 13, [](TTagCursor& c) { c.Require(0); }},
    };
    for (const Case& c : cases) {
        TTagCursor cursor(c.image, c.position);
        EXPECT_THROW(c.read(cursor), std::out_of_range) << c.name;
        EXPECT_EQ(cursor.GetPosition(), c.position) << c.name;
    }
    TTagCursor cursor(entry);
    cursor.ReadExactLength(8);
    EXPECT_EQ(cursor.ReadInt32(), 1);
}

TEST(TTagCursor, AtValueStepsOverTheLengthWordOnlyWhenAsked)
{
    const std::string entry = Bytes({4, 0, 0, 0, 7, 0, 0, 0});
    EXPECT_EQ(TTagCursor::AtValue(entry, 0, true).ReadInt32(), 7);
    EXPECT_EQ(TTagCursor::AtValue(entry, 0, false).ReadInt32(), 4);
    EXPECT_THROW(TTagCursor::AtValue(entry, 6, true), TTagBlockError);
}

// Positions are ints: bytes whose end would not fit one are refused even where the buffer holds
// them. The view claims more bytes than it owns; only the checks run, nothing is read.
TEST(TTagCursor, PositionsStayWithinAnInt)
{
    const int last = std::numeric_limits<int>::max();
    const std::string small(4, '\0');
    const std::string_view huge(small.data(), static_cast<std::size_t>(last) + 16);
    const TTagCursor cursor(huge, last - 4);
    cursor.Require(4);
    EXPECT_THROW(cursor.Require(5), TTagBlockError);
}

}  // namespace
