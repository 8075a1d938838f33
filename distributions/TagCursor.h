// A read position in a loaded tag/length/value block, and the one rule by which every value,
// length and count read from such a block is checked against the block's end.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

// The failure of every read of a tag block: a value, length or count that the block cannot
// hold. It is an out_of_range, the failure that the block readers have always thrown.
class TTagBlockError : public std::out_of_range {
public:
    TTagBlockError();
};

// Reads the values of a block one after the other, little-endian throughout. Every read checks
// that its bytes lie inside the buffer and that the position after them still fits an int;
// a read that fails throws TTagBlockError and leaves the position where it was.
class TTagCursor {
public:
    // The word that heads each entry's value with the value's byte count.
    static constexpr int LengthWordSize = 4;

    explicit TTagCursor(std::string_view buffer, int position = 0) : Buffer(buffer), Position(position) {}
    // The cursor at the value of the entry whose length word lies at position, or at position
    // itself when skipLength is clear: the convention of the readers that take that flag.
    static TTagCursor AtValue(std::string_view buffer, int position, bool skipLength);

    int GetPosition() const { return Position; }
    // True once the position has reached the end of the buffer or passed it.
    bool AtEnd() const;
    // Moves to where a caller's own reader left off; the next read checks it like any other.
    void MoveTo(int position) { Position = position; }

    // Throws unless count bytes lie at the position.
    void Require(long long count) const;
    void Skip(long long count);
    std::string_view ReadBytes(long long count);
    std::int32_t ReadInt32();
    double ReadDouble();
    // One byte; any nonzero byte reads as true.
    bool ReadBool();
    // The bytes up to the next zero byte, which is consumed with them but not answered.
    std::string_view ReadZeroTerminated();

    // A length word, refused when negative or when it counts more bytes than remain.
    std::int32_t ReadLength();
    // A length word that must equal expected: the head of an entry of a fixed size.
    void ReadExactLength(std::int32_t expected);
    // An entry count, refused when negative. A count beyond what the buffer holds fails at the
    // first entry that is missing.
    std::int32_t ReadCount();

private:
    std::string_view Buffer;
    int Position;
};
