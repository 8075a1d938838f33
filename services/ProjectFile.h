// The byte codec of project files: the header with its checksum and version, and the item
// blocks that the project items write and read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "services/Tags.h"

// Kinds of project items as they are stored; 0 answers "no item".
enum TItemKind : std::int32_t { ikNone = 0, ikTable = 1, ikFit = 2, ikResText = 3 };

inline constexpr char ProjectFileExt[] = "qvp";
inline constexpr std::int32_t ProjectVersionMajor = 5;
inline constexpr std::int32_t ProjectVersionMinor = 6;
// Magic, checksum, major and minor version.
inline constexpr int ProjectHeaderSize = 16;

// Collects a project's file image: the header first, then every item block in the order added.
class TProjectWriter {
public:
    TProjectWriter();

    // Appends one item block: the kind, the reserved word 0, then the item's tag block.
    void AddItem(std::int32_t kind, const TTags& tags);
    // The finished image, with the checksum of everything after the checksum's own word.
    std::string Image() const;

private:
    std::string Bytes;
};

// True when the file name (its folder aside) ends in "." and the project extension, in any
// letter case. Open and save share this rule, so a file saved as a project opens as one.
bool HasProjectExtension(std::string_view fileName);
// The name a project is saved under: fileName, with ".qvp" appended unless it already has the
// project extension.
std::string ProjectSaveName(std::string_view fileName);

// Writes the image to a temporary file beside the target and renames it over the target, so a
// failed save leaves the old file whole. savedName receives the name written (after the
// extension rule) on success and is left alone on failure.
bool WriteProjectFile(const std::string& fileName, const TProjectWriter& writer, std::string& savedName);

// Canceled: the user stopped the reading (see ReadProjectImage).
enum class TProjectReadResult { Ok, CannotOpen, UnknownFormat, Canceled };

struct TProjectVersion {
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
};

// The one item tag written without a length word: a fit's distribution, its int32 catalogue id
// followed by the distribution's own counted tag block.
inline constexpr std::int32_t TagFitDistribution = 103;

// An item about to be read: its kind, its name (tag 1, empty when the block does not begin with
// it), its number from 1 and the number of items in the file (0 when they cannot be counted).
struct TProjectItemStart {
    std::int32_t Kind = ikNone;
    std::string Name;
    int Number = 0;
    int Count = 0;
};
using TProjectItemObserver = std::function<void(const TProjectItemStart& item)>;

// Builds the item of a known kind (table, fit or result text) and reads its tag block from the
// buffer at position, advancing position past it. Anything it throws is a format failure, but for
// TCancelRequest (numerics/Progress.h), which stops the reading as Canceled; the items it built
// before stay.
using TProjectItemReader = std::function<void(std::int32_t kind, std::string_view buffer, int& position)>;

// Checks the image (size, magic, checksum, version not newer than 5.6) and hands each known item
// to readItem, after telling itemStarts (when given) which item begins; items of other kinds are
// skipped by their length word. A TCancelRequest thrown by itemStarts or readItem ends the reading
// with Canceled. version receives the stored version as soon as the header is long enough to hold
// it.
TProjectReadResult ReadProjectImage(std::string_view image, const TProjectItemReader& readItem,
                                    TProjectVersion& version, const TProjectItemObserver& itemStarts = {});
// Reads the file whole and then as ReadProjectImage; CannotOpen when it cannot be opened.
TProjectReadResult ReadProjectFile(const std::string& fileName, const TProjectItemReader& readItem,
                                   TProjectVersion& version, const TProjectItemObserver& itemStarts = {});
// The known items of the items part of an image (from the end of the header), counted by
// walking their tag blocks; 0 when a block is malformed.
int CountProjectItems(std::string_view image);

// Checked readers for the item readers. Each throws TTagBlockError (distributions/TagCursor.h,
// an std::out_of_range), leaving position unchanged, when the bytes would pass the end of the
// buffer.
std::int32_t ReadInt32(std::string_view buffer, int& position);
// Throws unless count bytes (count may come from the file) remain at position.
void RequireBytes(std::string_view buffer, int position, long long count);
// Reads a text tag's value at its length word: the text ends at the first zero byte inside the
// value, and position moves past the whole value. A value without a zero byte is a format
// failure, even when a zero follows later in the buffer.
std::string ReadTagText(std::string_view buffer, int& position);
// Reads a tag block's count and hands each entry's id to readTag with the position at the
// entry's length word; readTag must advance position past the entry. A negative count is a
// format failure.
void ReadTagBlock(std::string_view buffer, int& position,
                  const std::function<void(std::int32_t id, int& position)>& readTag);
