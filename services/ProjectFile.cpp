/*
 * Writes and reads the byte image of a project file: a 16-byte header (four magic bytes, a
 * checksum word, then the major and minor version) followed by item blocks, each made of a kind
 * word, a reserved word and the item's tag block. TProjectWriter lays down the header in its
 * constructor, AddItem appends blocks, and Image writes the checksum of everything after the
 * checksum word into its place. ReadProjectImage checks the header, then walks the blocks with a
 * TTagCursor. It hands each known kind to the caller's reader and resumes at the position that
 * reader leaves; unknown kinds are skipped by their length word. The free readers at the end wrap
 * a cursor so that an item reader's int position moves forward only when a read succeeds.
 */
#include "services/ProjectFile.h"

#include <limits>
#include <stdexcept>

#include "distributions/TagCursor.h"
#include "numerics/Progress.h"
#include "services/Crc32.h"
#include "services/FileUtils.h"

namespace {

// Four bytes, the trailing zero included, compared as a whole against the start of the image.
constexpr char Magic[4] = {'q', 'v', 'p', '\0'};
constexpr int ChecksumOffset = 4;
// The checksum covers the image from byte 8 to its end: the version words and all items, but
// neither the magic nor the checksum word itself. The placeholder written by the constructor
// therefore never affects it.
constexpr int ChecksummedFrom = 8;

// Low byte first, whatever the host's byte order; a negative value keeps its two's-complement bits
// through the unsigned cast.
void AppendInt32(std::string& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

std::uint32_t ChecksumOf(std::string_view image)
{
    // The int length stays in range because Image and ReadProjectImage both reject images over
    // INT_MAX bytes before calling here, and ReadProjectImage also requires at least the 16 header
    // bytes.
    return Crc32(image.data() + ChecksummedFrom, static_cast<int>(image.size()) - ChecksummedFrom);
}

bool IsNewerThanOurs(const TProjectVersion& version)
{
    // Any older major is accepted, and within the same major any minor up to ours; with 5.6, the
    // versions 5.7 and 6.0 are refused, while 4.9 and 5.0 are read.
    return version.Major > ProjectVersionMajor ||
           (version.Major == ProjectVersionMajor && version.Minor > ProjectVersionMinor);
}

bool IsKnownKind(std::int32_t kind)
{
    // Only these three kinds are counted or read; ikNone and every other value mark a block that
    // is skipped by its length word.
    return kind == ikTable || kind == ikFit || kind == ikResText;
}

char UpperAscii(char c)
{
    // ASCII letters only, so the extension comparison does not depend on the locale and other
    // bytes compare as they are.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

}  // namespace

TProjectWriter::TProjectWriter()
{
    // Four magic bytes, four placeholder bytes for the checksum and two version words make up the
    // 16 bytes of ProjectHeaderSize.
    Bytes.append(Magic, sizeof Magic);
    Bytes.append(4, ' ');  // the checksum, filled in by Image
    AppendInt32(Bytes, ProjectVersionMajor);
    AppendInt32(Bytes, ProjectVersionMinor);
}

void TProjectWriter::AddItem(std::int32_t kind, const TTags& tags)
{
    AppendInt32(Bytes, kind);
    AppendInt32(Bytes, 0);
    // The readers expect this count word directly before the entries, so the tag data is appended
    // after it unchanged.
    AppendInt32(Bytes, tags.GetCount());
    Bytes += tags.GetData();
}

std::string TProjectWriter::Image() const
{
    // Checked before copying, since ChecksumOf takes the size as an int; WriteProjectFile turns
    // this exception into a false return.
    if (Bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("project image too large for its checksum");
    // Works on a copy, so Bytes keeps its placeholder and the writer can take more items and
    // produce a new image later.
    std::string image = Bytes;
    std::string checksum;
    AppendInt32(checksum, static_cast<std::int32_t>(ChecksumOf(image)));
    image.replace(ChecksumOffset, 4, checksum);
    return image;
}

bool HasProjectExtension(std::string_view fileName)
{
    return EqualIgnoringCase(ExtractFileExtNoDot(fileName), ProjectFileExt);
}

std::string ProjectSaveName(std::string_view fileName)
{
    std::string name(fileName);
    // "a.QVP" is kept as it is, while "a.txt" becomes "a.txt.qvp".
    if (!HasProjectExtension(name))
        name += std::string(".") + ProjectFileExt;
    return name;
}

bool WriteProjectFile(const std::string& fileName, const TProjectWriter& writer, std::string& savedName)
{
    // Any exception, from the name rule or from Image, reports failure; savedName is assigned only
    // after the file was written.
    try {
        const std::string name = ProjectSaveName(fileName);
        if (!WriteFileReplacing(name, writer.Image()))
            return false;
        savedName = name;
        return true;
    } catch (...) {
        return false;
    }
}

namespace {

// Moves the cursor past a counted tag block whose entries all carry length words.
void SkipTagBlock(TTagCursor& cursor)
{
    const std::int32_t count = cursor.ReadCount();
    for (std::int32_t i = 0; i < count; ++i) {
        cursor.ReadInt32();
        // Each entry is an id word, then a length word and that many value bytes; a nested tag
        // without a length word would be misread here.
        cursor.Skip(cursor.ReadLength());
    }
}

// Moves the cursor past an item's tag block.
void SkipItemBlock(TTagCursor& cursor, std::int32_t kind)
{
    const std::int32_t count = cursor.ReadCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = cursor.ReadInt32();
        // The fit's distribution has no length word, so its catalogue id is read past and then its
        // own tag block is skipped entry by entry.
        if (kind == ikFit && id == TagFitDistribution) {
            cursor.ReadInt32();
            SkipTagBlock(cursor);
        } else {
            cursor.Skip(cursor.ReadLength());
        }
    }
}

// The item's name (tag 1) when its block begins with it, as every item writes it; else empty.
std::string LeadingItemName(std::string_view image, int position)
{
    constexpr std::int32_t nameTag = 1;
    try {
        // A separate cursor, so reading the name never moves the caller's position; any read
        // failure gives an empty name instead of ending the reading.
        TTagCursor cursor(image, position);
        // Short-circuit: with a count below 1, no id is read.
        if (cursor.ReadCount() < 1 || cursor.ReadInt32() != nameTag)
            return {};
        int at = cursor.GetPosition();
        return ReadTagText(image, at);
    } catch (...) {
        return {};
    }
}

}  // namespace

int CountProjectItems(std::string_view image)
{
    try {
        int count = 0;
        TTagCursor items(image, ProjectHeaderSize);
        // Walks the blocks the same way ReadProjectImage does, but skips each item instead of
        // building it; one malformed block makes the whole count 0, not a partial count.
        while (!items.AtEnd()) {
            const std::int32_t kind = items.ReadInt32();
            if (IsKnownKind(kind)) {
                items.ReadInt32();  // reserved
                SkipItemBlock(items, kind);
                ++count;
            } else {
                items.Skip(items.ReadLength());
            }
        }
        return count;
    } catch (...) {
        return 0;
    }
}

TProjectReadResult ReadProjectImage(std::string_view image, const TProjectItemReader& readItem,
                                    TProjectVersion& version, const TProjectItemObserver& itemStarts)
{
    // Both bounds are checked before any read: the header must be complete, and the size must fit
    // the int positions and the checksum length.
    if (image.size() < static_cast<std::size_t>(ProjectHeaderSize) ||
        image.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return TProjectReadResult::UnknownFormat;
    if (image.substr(0, sizeof Magic) != std::string_view(Magic, sizeof Magic))
        return TProjectReadResult::UnknownFormat;
    // The checksum, then the major and the minor version.
    TTagCursor header(image, ChecksumOffset);
    // version is written only after the checksum matches, so with a bad checksum it keeps the
    // caller's value.
    if (static_cast<std::uint32_t>(header.ReadInt32()) != ChecksumOf(image))
        return TProjectReadResult::UnknownFormat;
    version.Major = header.ReadInt32();
    version.Minor = header.ReadInt32();
    // A newer version is refused before any item is read, although version already holds it for
    // the caller to report.
    if (IsNewerThanOurs(version))
        return TProjectReadResult::UnknownFormat;
    try {
        // Counting means a second full walk of the image, so it is done only when an observer is
        // given; otherwise, or when the walk fails, the count is 0.
        const int count = itemStarts ? CountProjectItems(image) : 0;
        int number = 0;
        TTagCursor items(image, ProjectHeaderSize);
        while (!items.AtEnd()) {
            const std::int32_t kind = items.ReadInt32();
            if (IsKnownKind(kind)) {
                items.ReadInt32();  // reserved
                int position = items.GetPosition();
                if (itemStarts)
                    itemStarts({kind, LeadingItemName(image, position), ++number, count});
                readItem(kind, image, position);
                // Resumes wherever readItem left position; a reader that stops short of its
                // block's end would make the next kind word come from inside the block.
                items.MoveTo(position);
            } else {
                items.Skip(items.ReadLength());
            }
        }
    } catch (const TCancelRequest&) {
        // This handler must stay before catch (...), or a cancel would be reported as
        // UnknownFormat.
        return TProjectReadResult::Canceled;
    } catch (...) {
        return TProjectReadResult::UnknownFormat;
    }
    return TProjectReadResult::Ok;
}

TProjectReadResult ReadProjectFile(const std::string& fileName, const TProjectItemReader& readItem,
                                   TProjectVersion& version, const TProjectItemObserver& itemStarts)
{
    std::string image;
    // The item readers keep int positions.
    switch (ReadRegularFile(fileName, std::numeric_limits<int>::max(), image)) {
    case TWholeFileRead::Missing:
    case TWholeFileRead::CannotOpen:
        return TProjectReadResult::CannotOpen;
    case TWholeFileRead::TooLarge:
    case TWholeFileRead::Failed:
        return TProjectReadResult::UnknownFormat;
    case TWholeFileRead::Read:
        break;
    }
    return ReadProjectImage(image, readItem, version, itemStarts);
}

void RequireBytes(std::string_view buffer, int position, long long count)
{
    // A temporary cursor, so position is checked but never moved.
    TTagCursor(buffer, position).Require(count);
}

std::int32_t ReadInt32(std::string_view buffer, int& position)
{
    TTagCursor cursor(buffer, position);
    const std::int32_t value = cursor.ReadInt32();
    // Copied back only after the read succeeds, so a throw leaves position where it was.
    position = cursor.GetPosition();
    return value;
}

std::string ReadTagText(std::string_view buffer, int& position)
{
    TTagCursor cursor(buffer, position);
    const std::string_view value = cursor.ReadBytes(cursor.ReadLength());
    // A 5-byte value "ab", zero, "cd" gives "ab" and moves position past all 5 bytes.
    const auto end = value.find('\0');
    if (end == std::string_view::npos)
        throw TTagBlockError();
    position = cursor.GetPosition();
    return TextFromFileBytes(value.substr(0, end));
}

void ReadTagBlock(std::string_view buffer, int& position,
                  const std::function<void(std::int32_t id, int& position)>& readTag)
{
    TTagCursor cursor(buffer, position);
    const std::int32_t count = cursor.ReadCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = cursor.ReadInt32();
        // Each entry gets its own copy of the position, and the cursor resumes wherever readTag
        // left it; the caller's position moves only after the whole block was read.
        int at = cursor.GetPosition();
        readTag(id, at);
        cursor.MoveTo(at);
    }
    position = cursor.GetPosition();
}
