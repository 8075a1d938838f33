/*
 * Implements TTagCursor, a bounds-checked little-endian reader over a string_view with an int
 * position, and its error type. Every read passes through Require, which throws TTagBlockError
 * before the position moves. The length and count readers work on a copy of the cursor and store
 * it back only once all checks pass, so a failed read leaves the cursor where it was.
 */
#include "distributions/TagCursor.h"

#include <bit>
#include <limits>

namespace {

std::uint64_t LittleEndianAt(std::string_view bytes, int bytesCount)
{
    // Lowest byte first, whatever the host's byte order: bytes 01 02 00 00 give 513.
    std::uint64_t value = 0;
    for (int i = 0; i < bytesCount; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

}  // namespace

TTagBlockError::TTagBlockError() : std::out_of_range("tag block cut short or malformed") {}

TTagCursor TTagCursor::AtValue(std::string_view buffer, int position, bool skipLength)
{
    TTagCursor cursor(buffer, position);
    if (skipLength)
        cursor.Skip(LengthWordSize);
    return cursor;
}

bool TTagCursor::AtEnd() const
{
    return static_cast<long long>(Position) >= static_cast<long long>(Buffer.size());
}

void TTagCursor::Require(long long count) const
{
    const auto size = static_cast<long long>(Buffer.size());
    // The subtraction in long long cannot overflow as position + count could; the last test keeps
    // the new position within an int, and a negative position or count throws.
    if (Position < 0 || count < 0 || count > size - Position ||
        Position + count > std::numeric_limits<int>::max())
        throw TTagBlockError();
}

void TTagCursor::Skip(long long count)
{
    Require(count);
    Position += static_cast<int>(count);
}

std::string_view TTagCursor::ReadBytes(long long count)
{
    Require(count);
    const std::string_view bytes = Buffer.substr(static_cast<std::size_t>(Position), static_cast<std::size_t>(count));
    Position += static_cast<int>(count);
    return bytes;
}

std::int32_t TTagCursor::ReadInt32()
{
    // Going through uint32 makes a set top bit read as a negative int32: FF FF FF FF gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndianAt(ReadBytes(4), 4)));
}

double TTagCursor::ReadDouble()
{
    return std::bit_cast<double>(LittleEndianAt(ReadBytes(8), 8));
}

bool TTagCursor::ReadBool()
{
    return ReadBytes(1)[0] != 0;
}

std::string_view TTagCursor::ReadZeroTerminated()
{
    // A cursor at or past the end throws before find is given a start beyond the text.
    Require(1);
    const std::size_t zero = Buffer.find('\0', static_cast<std::size_t>(Position));
    if (zero == std::string_view::npos)
        throw TTagBlockError();
    // Reads through the zero byte so the position passes it, then leaves it out of the answer.
    const std::string_view text = ReadBytes(static_cast<long long>(zero) - Position + 1);
    return text.substr(0, text.size() - 1);
}

std::int32_t TTagCursor::ReadLength()
{
    TTagCursor value = *this;
    const std::int32_t length = value.ReadInt32();
    // The value must fit in what follows the length word; a negative length also throws.
    value.Require(length);
    *this = value;
    return length;
}

void TTagCursor::ReadExactLength(std::int32_t expected)
{
    TTagCursor value = *this;
    if (value.ReadLength() != expected)
        throw TTagBlockError();
    *this = value;
}

std::int32_t TTagCursor::ReadCount()
{
    TTagCursor next = *this;
    const std::int32_t count = next.ReadInt32();
    if (count < 0)
        throw TTagBlockError();
    *this = next;
    return count;
}
