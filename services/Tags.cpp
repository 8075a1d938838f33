/*
 * Builds a block of tagged values in memory and writes it to a stream; also reads strings and font
 * records back. Each entry is a 4-byte id, a 4-byte length and the value, with all integers
 * little-endian whatever the host's byte order. Count tallies only the entries flagged countEntry,
 * and SaveToStream writes it before the data; AddTags nests another block as its count followed by
 * its bytes. The read functions run a TTagCursor from a position the caller keeps and advance that
 * position past the value. Texts read are kept when they are valid UTF-8 and are otherwise
 * converted from CP1252.
 */
#include "services/Tags.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "distributions/TagCursor.h"
#include "services/TextUtils.h"

namespace {

// The name field keeps its last byte for the terminating zero.
constexpr std::size_t FontNameMaxBytes = TagFontNameFieldSize - 1;

// Lowest byte first: 0x01020304 over 4 bytes gives 04 03 02 01.
void AppendLittleEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The length word is a signed 32-bit count, so anything above 2147483647 bytes cannot be
// described.
std::int32_t CheckedLength(std::size_t n)
{
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("tag value longer than a length word can count");
    return static_cast<std::int32_t>(n);
}

}  // namespace

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

void TTags::Add(std::int32_t id, const void* bytes, std::size_t n, bool countEntry)
{
    // Checked before BeginTag, so a value that is too long throws with Count and Data unchanged.
    const std::int32_t length = CheckedLength(n);
    BeginTag(id, countEntry);
    WriteInt(length);
    Write(bytes, n);
}

void TTags::AddInt(std::int32_t id, std::int32_t value, bool countEntry)
{
    std::string bytes;
    // A negative value goes out as its two's-complement bytes: -1 gives FF FF FF FF.
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(value), 4);
    Add(id, bytes.data(), bytes.size(), countEntry);
}

void TTags::AddDouble(std::int32_t id, double value, bool countEntry)
{
    std::string bytes;
    // The double's 8-byte object representation, written as one 64-bit word.
    AppendLittleEndian(bytes, std::bit_cast<std::uint64_t>(value), 8);
    Add(id, bytes.data(), bytes.size(), countEntry);
}

void TTags::AddBool(std::int32_t id, bool value, bool countEntry)
{
    const char byte = value ? 1 : 0;
    Add(id, &byte, 1, countEntry);
}

void TTags::AddString(std::int32_t id, std::string_view text, bool countEntry)
{
    // A zero byte inside the text would end it early for every reader.
    text = text.substr(0, text.find('\0'));
    // "ab" is stored with length 3 as 61 62 00.
    std::string bytes(text);
    bytes.push_back('\0');
    Add(id, bytes.data(), bytes.size(), countEntry);
}

// Written without Add: the length word is the constant TagFontRecordSize, then a zero word, the
// name field, size, colour, charset and four style bytes. ReadFont reads exactly TagFontRecordSize
// bytes back in that order. The name is cut at any zero and then to FontNameMaxBytes on a UTF-8
// boundary, so the field always keeps a terminating zero.
void TTags::AddFont(std::int32_t id, const TFontSpec& font, std::int32_t charset, bool countEntry)
{
    BeginTag(id, countEntry);
    WriteInt(TagFontRecordSize);
    WriteInt(0);
    std::string nameField(TagFontNameFieldSize, '\0');
    const std::string_view name = Utf8Prefix(std::string_view(font.Name).substr(0, font.Name.find('\0')), FontNameMaxBytes);
    std::copy(name.begin(), name.end(), nameField.begin());
    Write(nameField.data(), nameField.size());
    WriteInt(font.Size);
    WriteInt(font.Color);
    WriteInt(charset);
    WriteByte(font.Style.Bold ? 1 : 0);
    WriteByte(font.Style.Italic ? 1 : 0);
    WriteByte(font.Style.Underline ? 1 : 0);
    WriteByte(font.Style.StrikeOut ? 1 : 0);
}

void TTags::BeginTag(std::int32_t id, bool countEntry)
{
    if (countEntry)
        ++Count;
    WriteInt(id);
}

void TTags::Write(const void* bytes, std::size_t n)
{
    if (n > 0)
        Data.append(static_cast<const char*>(bytes), n);
}

void TTags::WriteInt(std::int32_t value)
{
    AppendLittleEndian(Data, static_cast<std::uint32_t>(value), 4);
}

void TTags::WriteByte(std::uint8_t value)
{
    Data.push_back(static_cast<char>(value));
}

// Copying first means that when other is this block, the nested image is the block as it stood
// before its count was appended.
void TTags::AddTags(const TTags& other)
{
    // Copied first: other may be this block.
    const std::string image = other.Data;
    WriteInt(other.Count);
    Data += image;
}

// AddTags counts nothing itself, so a caller can count nested entries, or entries written with
// countEntry false, here.
void TTags::IncCount(std::int32_t n)
{
    Count += n;
}

// Answers the data size without the 4-byte count, or -1 when either write fails.
long long TTags::SaveToStream(std::ostream& stream) const
{
    std::string countBytes;
    AppendLittleEndian(countBytes, static_cast<std::uint32_t>(Count), 4);
    if (!stream.write(countBytes.data(), static_cast<std::streamsize>(countBytes.size())))
        return -1;
    if (!stream.write(Data.data(), static_cast<std::streamsize>(Data.size())))
        return -1;
    return static_cast<long long>(Data.size());
}

int ReadString(std::string_view buffer, int& position, std::string& text, bool skipLength)
{
    TTagCursor cursor = TTagCursor::AtValue(buffer, position, skipLength);
    const std::string_view bytes = cursor.ReadZeroTerminated();
    text = TextFromFileBytes(bytes);
    position = cursor.GetPosition();
    // The bytes read from the buffer, the zero included: "ab\0" gives 3, even when the text was
    // converted to a different length.
    return static_cast<int>(bytes.size()) + 1;
}

void ReadFont(std::string_view buffer, int& position, TFontSpec& font, std::int32_t& charset, bool skipLength)
{
    TTagCursor cursor = TTagCursor::AtValue(buffer, position, skipLength);
    // The whole record is taken first, so that a short one changes no field.
    TTagCursor record(cursor.ReadBytes(TagFontRecordSize));
    record.ReadInt32();  // always 0
    const std::string_view nameField = record.ReadBytes(TagFontNameFieldSize);
    // A field with no zero byte is taken whole.
    font.Name = TextFromFileBytes(nameField.substr(0, nameField.find('\0')));
    font.Size = record.ReadInt32();
    font.Color = record.ReadInt32();
    charset = record.ReadInt32();
    font.Style.Bold = record.ReadBool();
    font.Style.Italic = record.ReadBool();
    font.Style.Underline = record.ReadBool();
    font.Style.StrikeOut = record.ReadBool();
    position = cursor.GetPosition();
}

void SkipTagValue(std::string_view buffer, int& position)
{
    TTagCursor cursor(buffer, position);
    // The length word gives how many value bytes to pass over.
    cursor.Skip(cursor.ReadLength());
    position = cursor.GetPosition();
}

std::string TextFromFileBytes(std::string_view bytes)
{
    // Bytes that are not valid UTF-8 are read as CP1252, so texts in either encoding load.
    return IsValidUtf8(bytes) ? std::string(bytes) : TextFromCp1252(bytes);
}
