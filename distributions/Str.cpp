/*
 * Implements TStr, an owned char buffer sized in blocks that keeps a zero byte after its content,
 * the little-endian readers of tag/length/value blocks built on TTagCursor, and a parser of row
 * range lists. Each reader reads through a cursor made at the caller's position and writes the
 * position back only after every read has succeeded, so a throw leaves it unchanged.
 * ParseRangeList is a four-state scanner over digits and separators.
 */
#include "distributions/Str.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "distributions/TagCursor.h"

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number whose digits start at start; false when it exceeds the int32 range.
bool DecimalAt(std::string_view text, int start, std::int32_t& value)
{
    // Held in long long and checked after each digit, so n never overflows: "2147483648" fails on
    // its last digit.
    long long n = 0;
    // Stops at the first non-digit, so the caller only has to know where the number starts.
    for (std::size_t i = start; i < text.size() && IsDigit(text[i]); ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    value = static_cast<std::int32_t>(n);
    return true;
}

// Length in bytes of a text that an int must be able to count.
int CheckedLength(std::size_t n)
{
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("string longer than an int can count");
    return static_cast<int>(n);
}

}  // namespace

TStr::TStr(const char* text)
{
    if (text == nullptr)
        return;
    // Blocks are counted for the content and its terminator: a 16-byte text needs 17 bytes, so two
    // blocks.
    Size = CheckedLength(std::strlen(text));
    Blocks = BlockCount(Size + 1);
    Buffer = std::make_unique<char[]>(static_cast<std::size_t>(Blocks) * BlockSize);
    std::memcpy(Buffer.get(), text, static_cast<std::size_t>(Size) + 1);
}

// The members start empty with zero blocks, so the assignment allocates as many blocks as other
// has.
TStr::TStr(const TStr& other)
{
    *this = other;
}

TStr& TStr::operator=(const TStr& other)
{
    // Without this return, SetCapacity would discard the content before it is copied.
    if (this == &other)
        return *this;
    // The block counts now match, so the Size + 1 bytes copied below always fit.
    SetCapacity(other.Blocks);
    Size = other.Size;
    if (other.Buffer)
        std::memcpy(Buffer.get(), other.Buffer.get(), static_cast<std::size_t>(Size) + 1);
    return *this;
}

void TStr::Append(const char* text, int n)
{
    if (text == nullptr)
        return;
    if (n <= 0)
        n = CheckedLength(std::strlen(text));
    const int newSize = CheckedLength(static_cast<std::size_t>(Size) + static_cast<std::size_t>(n));
    const int need = BlockCount(CheckedLength(static_cast<std::size_t>(newSize) + 1));
    // Example: 10 bytes into an empty string need one block, 0 < 2, so 4 blocks (64 bytes) are
    // made; appends then copy nothing up to 31 bytes, and the 32nd byte needs three blocks, so 12
    // are made.
    if (Blocks < 2 * need) {
        // Grows to twice what the need-based test asks, so that appends in a row seldom copy.
        const int blocks = 4 * need;
        auto grown = std::make_unique<char[]>(static_cast<std::size_t>(blocks) * BlockSize);
        if (Buffer)
            std::memcpy(grown.get(), Buffer.get(), static_cast<std::size_t>(Size));
        // The text may lie in the old buffer, which lives until the copy is done.
        std::memcpy(grown.get() + Size, text, static_cast<std::size_t>(n));
        Buffer = std::move(grown);
        Blocks = blocks;
    } else {
        // memmove because text may point into this buffer, as when part of the string's own
        // content is appended.
        std::memmove(Buffer.get() + Size, text, static_cast<std::size_t>(n));
    }
    Size = newSize;
    // Buffer exists here: a string with zero blocks always takes the growing branch, since need is
    // at least 1.
    Buffer[Size] = '\0';
}

const char* TStr::Data() const
{
    return Buffer ? Buffer.get() : "";
}

void TStr::SetCapacity(int blocks)
{
    if (blocks < 0)
        blocks = 0;
    if (blocks == Blocks)
        return;
    // The old content goes even when the new size is larger.
    Buffer.reset();
    Size = 0;
    Blocks = blocks;
    if (blocks > 0) {
        Buffer = std::make_unique<char[]>(static_cast<std::size_t>(blocks) * BlockSize);
        Buffer[0] = '\0';
    }
}

int TStr::BlockCount(int n)
{
    if (n <= 0)
        return 0;
    // Rounds up: 16 bytes take one block, 17 take two.
    return n / BlockSize + (n % BlockSize != 0 ? 1 : 0);
}

void ReadTagList(TTagCallback callback, void* user, std::string_view buffer, int& position)
{
    TTagCursor cursor(buffer, position);
    const std::int32_t count = cursor.ReadCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t tag = cursor.ReadInt32();
        // The callback moves its own copy of the position; moving it back before the end of the
        // tag throws, and any later position is taken as the entry's end.
        int at = cursor.GetPosition();
        callback(user, tag, buffer, at);
        if (at < cursor.GetPosition())
            throw TTagBlockError();
        cursor.MoveTo(at);
    }
    position = cursor.GetPosition();
}

void ReadDouble(std::string_view buffer, int& position, double& out, bool skipLength)
{
    TTagCursor cursor = TTagCursor::AtValue(buffer, position, skipLength);
    out = cursor.ReadDouble();
    position = cursor.GetPosition();
}

void ReadInt(std::string_view buffer, int& position, std::int32_t& out, bool skipLength)
{
    TTagCursor cursor = TTagCursor::AtValue(buffer, position, skipLength);
    out = cursor.ReadInt32();
    position = cursor.GetPosition();
}

void ReadBool(std::string_view buffer, int& position, bool& out, bool skipLength)
{
    TTagCursor cursor = TTagCursor::AtValue(buffer, position, skipLength);
    out = cursor.ReadBool();
    position = cursor.GetPosition();
}

void ReadBytes(std::string_view buffer, int& position, void* dest, int n, bool skipLength)
{
    TTagCursor cursor = TTagCursor::AtValue(buffer, position, skipLength);
    const std::string_view bytes = cursor.ReadBytes(n);
    // A zero n copies nothing, so dest is then not touched.
    if (n > 0)
        std::memcpy(dest, bytes.data(), static_cast<std::size_t>(n));
    position = cursor.GetPosition();
}

void SkipSpaces(std::string_view text, int& position)
{
    // A negative position is left as it is.
    while (position >= 0 && static_cast<std::size_t>(position) < text.size() && IsSpace(text[position]))
        ++position;
}

bool ParseRangeList(std::string_view text, std::vector<TIntRange>& list)
{
    // Positions are ints, so a longer text cannot be scanned.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    const int length = static_cast<int>(text.size());
    // The Expect states wait for a number's first digit after optional spaces; the In states run
    // through its digits and act at the first non-digit.
    enum { ExpectFirst, InFirst, ExpectSecond, InSecond } state = ExpectFirst;
    int start = 0;
    std::int32_t from = 0;
    std::int32_t to = 0;
    for (int i = 0; i < length; ++i) {
        switch (state) {
        case ExpectFirst:
        case ExpectSecond:
            // SkipSpaces moves i itself; the loop's ++i then steps past the first digit, whose
            // place start keeps.
            SkipSpaces(text, i);
            if (i >= length || !IsDigit(text[i]))
                return false;
            start = i;
            state = state == ExpectFirst ? InFirst : InSecond;
            break;
        case InFirst:
            if (IsDigit(text[i]))
                break;
            // Spaces may come between a number and its separator; the number is read from start
            // only here, up to its first non-digit.
            SkipSpaces(text, i);
            if (i >= length || !DecimalAt(text, start, from))
                return false;
            if (text[i] == ',') {
                list.push_back({from, from});
                state = ExpectFirst;
            } else if (text[i] == '-') {
                state = ExpectSecond;
            } else {
                return false;
            }
            break;
        case InSecond:
            if (IsDigit(text[i]))
                break;
            SkipSpaces(text, i);
            // A range must be followed by a comma or the end of the text, so "1-2-3" is an error.
            if (i >= length || text[i] != ',' || !DecimalAt(text, start, to))
                return false;
            // A reversed range is dropped but parsing goes on: "5-3,7" appends only {7, 7}.
            if (to >= from)
                list.push_back({from, to});
            state = ExpectFirst;
            break;
        }
    }
    // A text that ends inside a number closes it here; an empty text answers true and appends
    // nothing.
    if (state == InFirst) {
        if (!DecimalAt(text, start, from))
            return false;
        list.push_back({from, from});
    } else if (state == InSecond) {
        if (!DecimalAt(text, start, to))
            return false;
        if (to >= from)
            list.push_back({from, to});
    }
    return true;
}
