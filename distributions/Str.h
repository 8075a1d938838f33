// The engine's owned byte string, and the readers of tag/length/value blocks and row ranges.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Owned byte string of names and byte buffers. It grows in blocks of BlockSize bytes, always
// holds a terminating zero byte after its content, and may hold zero bytes inside when appended
// with an explicit length.
class TStr {
public:
    static constexpr int BlockSize = 16;

    TStr() = default;
    // A null text makes an empty string.
    explicit TStr(const char* text);
    TStr(const TStr& other);
    TStr& operator=(const TStr& other);

    // Appends n bytes of text, or up to its terminator when n <= 0; a null text appends
    // nothing. Throws std::length_error beyond what an int length can count.
    void Append(const char* text, int n = 0);
    // The content followed by a zero byte; an empty text when nothing was ever stored.
    const char* Data() const;
    int Length() const { return Size; }
    // Buffer size in blocks.
    int Capacity() const { return Blocks; }
    // Replaces the buffer by one of the given number of blocks (none for blocks <= 0); the content
    // is discarded, so the string is then empty. Nothing happens when the size is unchanged.
    void SetCapacity(int blocks);
    // Number of blocks that hold n bytes.
    static int BlockCount(int n);

private:
    int Size = 0;
    int Blocks = 0;
    std::unique_ptr<char[]> Buffer;
};

// Readers of a loaded tag/length/value block, little-endian throughout. The position is a byte
// offset into buffer, advanced past what was read; with skipLength set the entry's 4-byte length
// word is stepped over first. A read that would pass the end of the buffer throws TTagBlockError
// (distributions/TagCursor.h, an std::out_of_range) and leaves the position where it was.

// Called for each entry of a tag list with the position just after the entry's tag; it must
// consume the entry's length word and value.
using TTagCallback = void (*)(void* user, std::int32_t tag, std::string_view buffer, int& position);

// Reads an int32 entry count, then for each entry its int32 tag and a call of callback. Throws
// TTagBlockError for a negative count, and when a callback moves the position back to its tag.
void ReadTagList(TTagCallback callback, void* user, std::string_view buffer, int& position);
void ReadDouble(std::string_view buffer, int& position, double& out, bool skipLength);
void ReadInt(std::string_view buffer, int& position, std::int32_t& out, bool skipLength);
// A nonzero byte reads as true.
void ReadBool(std::string_view buffer, int& position, bool& out, bool skipLength);
// Copies n bytes to dest, which holds at least n bytes; a negative n throws TTagBlockError.
void ReadBytes(std::string_view buffer, int& position, void* dest, int n, bool skipLength);

// Advances the position past white space, stopping at the end of the text.
void SkipSpaces(std::string_view text, int& position);

// Inclusive range of row numbers.
struct TIntRange {
    std::int32_t From;
    std::int32_t To;

    bool operator==(const TIntRange&) const = default;
};

// Appends the ranges of a text of comma-separated numbers and from-to ranges ("1,3-5"), white
// space allowed before each number and separator, to list. A range whose end lies below its
// start is dropped. Answers false on a syntax error or a number beyond the int32 range; the
// ranges appended before the error stay.
bool ParseRangeList(std::string_view text, std::vector<TIntRange>& list);
