// Tag/length/value blocks of project items: the writer TTags and the readers of strings, fonts
// and fields that a reader does not know.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "services/Font.h"

// Byte sizes of the block format, little-endian throughout.
constexpr int TagFontRecordSize = 52;
constexpr int TagFontNameFieldSize = 32;

// Collects the entries of one block (id, length word, value) and writes the block to a stream.
// Every adding operation takes a last flag, "count this entry"; with it clear the bytes are
// written but the count stays.
class TTags {
public:
    TTags() = default;

    void Add(std::int32_t id, const void* bytes, std::size_t n, bool countEntry);
    void AddInt(std::int32_t id, std::int32_t value, bool countEntry);
    void AddDouble(std::int32_t id, double value, bool countEntry);
    void AddBool(std::int32_t id, bool value, bool countEntry);
    // The text's bytes up to its first zero byte, then a zero byte.
    void AddString(std::int32_t id, std::string_view text, bool countEntry);
    // The 52-byte font record; the face name is cut to the whole UTF-8 characters that fit in
    // 31 bytes, so the record's name field always ends with a zero byte.
    void AddFont(std::int32_t id, const TFontSpec& font, std::int32_t charset, bool countEntry);

    // Appends the id; the caller writes the length word and the value.
    void BeginTag(std::int32_t id, bool countEntry);
    void Write(const void* bytes, std::size_t n);
    void WriteInt(std::int32_t value);
    void WriteByte(std::uint8_t value);
    // Appends another block's image (its count and entries) with no id or length word of its
    // own; the count of this block stays.
    void AddTags(const TTags& other);
    void IncCount(std::int32_t n);

    // Writes the count, then the entries. Answers the number of entry bytes written, or -1 when
    // the stream refused any byte.
    long long SaveToStream(std::ostream& stream) const;

    std::int32_t GetCount() const { return Count; }
    const std::string& GetData() const { return Data; }

private:
    std::int32_t Count = 0;
    std::string Data;
};

// Readers of a whole loaded block. The position is a byte offset into buffer, advanced past
// what was read; with skipLength set the entry's 4-byte length word is stepped over first.
// A read that would pass the end of the buffer throws TTagBlockError (distributions/TagCursor.h,
// an std::out_of_range) and leaves the position unchanged.

// Takes the zero-terminated text at the position, decoded by TextFromFileBytes; answers the
// bytes consumed (the text's bytes and the zero byte).
int ReadString(std::string_view buffer, int& position, std::string& text, bool skipLength);
// Reads a 52-byte font record: face name, size, colour, character set and the four styles
// (each set when its byte is nonzero).
void ReadFont(std::string_view buffer, int& position, TFontSpec& font, std::int32_t& charset, bool skipLength);
// Steps over the length word at the position and the value that it counts.
void SkipTagValue(std::string_view buffer, int& position);

// The longest prefix of text that is at most maxBytes long and does not split a UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

// Texts in project files: valid UTF-8 is taken as it stands, anything else as Windows-1252
// (the code page of files that older versions wrote) and converted to UTF-8.
std::string TextFromFileBytes(std::string_view bytes);
