#include "distributions/Str.h"

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr int LengthWordSize = 4;
constexpr long long MaxPosition = std::numeric_limits<int>::max();

// Byte offset of a value of size bytes at position, after the length word when skipLength is
// set; throws unless the whole value lies inside the buffer.
int ValueStart(std::string_view buffer, int position, long long size, bool skipLength)
{
    const long long start = static_cast<long long>(position) + (skipLength ? LengthWordSize : 0);
    const long long end = start + size;
    if (position < 0 || size < 0 || end > static_cast<long long>(buffer.size()) || end > MaxPosition)
        throw std::out_of_range("tag block ends before the value");
    return static_cast<int>(start);
}

std::uint64_t LittleEndianAt(std::string_view buffer, int start, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(buffer[start + i])) << (8 * i);
    return value;
}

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
    long long n = 0;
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
    Size = CheckedLength(std::strlen(text));
    Blocks = BlockCount(Size + 1);
    Buffer = std::make_unique<char[]>(static_cast<std::size_t>(Blocks) * BlockSize);
    std::memcpy(Buffer.get(), text, static_cast<std::size_t>(Size) + 1);
}

TStr::TStr(const TStr& other)
{
    *this = other;
}

TStr& TStr::operator=(const TStr& other)
{
    if (this == &other)
        return *this;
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
        std::memmove(Buffer.get() + Size, text, static_cast<std::size_t>(n));
    }
    Size = newSize;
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
    return n / BlockSize + (n % BlockSize != 0 ? 1 : 0);
}

void ReadTagList(TTagCallback callback, void* user, std::string_view buffer, int& position)
{
    int at = position;
    std::int32_t count = 0;
    ReadInt(buffer, at, count, false);
    if (count < 0)
        throw std::out_of_range("negative entry count in tag block");
    // Every entry takes at least its tag's 4 bytes, so a count beyond the buffer ends at its end.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t tag = 0;
        ReadInt(buffer, at, tag, false);
        const int afterTag = at;
        callback(user, tag, buffer, at);
        if (at < afterTag)
            throw std::out_of_range("tag entry reader stepped back");
    }
    position = at;
}

void ReadDouble(std::string_view buffer, int& position, double& out, bool skipLength)
{
    const int start = ValueStart(buffer, position, 8, skipLength);
    out = std::bit_cast<double>(LittleEndianAt(buffer, start, 8));
    position = start + 8;
}

void ReadInt(std::string_view buffer, int& position, std::int32_t& out, bool skipLength)
{
    const int start = ValueStart(buffer, position, 4, skipLength);
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndianAt(buffer, start, 4)));
    position = start + 4;
}

void ReadBool(std::string_view buffer, int& position, bool& out, bool skipLength)
{
    const int start = ValueStart(buffer, position, 1, skipLength);
    out = buffer[start] != 0;
    position = start + 1;
}

void ReadBytes(std::string_view buffer, int& position, void* dest, int n, bool skipLength)
{
    const int start = ValueStart(buffer, position, n, skipLength);
    if (n > 0)
        std::memcpy(dest, buffer.data() + start, static_cast<std::size_t>(n));
    position = start + n;
}

void SkipSpaces(std::string_view text, int& position)
{
    while (position >= 0 && static_cast<std::size_t>(position) < text.size() && IsSpace(text[position]))
        ++position;
}

bool ParseRangeList(std::string_view text, std::vector<TIntRange>& list)
{
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    const int length = static_cast<int>(text.size());
    enum { ExpectFirst, InFirst, ExpectSecond, InSecond } state = ExpectFirst;
    int start = 0;
    std::int32_t from = 0;
    std::int32_t to = 0;
    for (int i = 0; i < length; ++i) {
        switch (state) {
        case ExpectFirst:
        case ExpectSecond:
            SkipSpaces(text, i);
            if (i >= length || !IsDigit(text[i]))
                return false;
            start = i;
            state = state == ExpectFirst ? InFirst : InSecond;
            break;
        case InFirst:
            if (IsDigit(text[i]))
                break;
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
            if (i >= length || text[i] != ',' || !DecimalAt(text, start, to))
                return false;
            if (to >= from)
                list.push_back({from, to});
            state = ExpectFirst;
            break;
        }
    }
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
