#include "services/ProjectFile.h"

#include <cerrno>
#include <limits>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "services/Crc32.h"
#include "services/FileUtils.h"

namespace {

constexpr char Magic[4] = {'q', 'v', 'p', '\0'};
constexpr int ChecksumOffset = 4;
constexpr int ChecksummedFrom = 8;

void AppendInt32(std::string& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

std::int32_t Int32At(std::string_view bytes, int position)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[position + i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

std::uint32_t ChecksumOf(std::string_view image)
{
    return Crc32(image.data() + ChecksummedFrom, static_cast<int>(image.size()) - ChecksummedFrom);
}

bool IsNewerThanOurs(const TProjectVersion& version)
{
    return version.Major > ProjectVersionMajor ||
           (version.Major == ProjectVersionMajor && version.Minor > ProjectVersionMinor);
}

bool IsKnownKind(std::int32_t kind)
{
    return kind == ikTable || kind == ikFit || kind == ikResText;
}

char UpperAscii(char c)
{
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

// Failed: the file opened but could not be read whole, or is too large for the int positions
// that the item readers keep.
enum class TLoad { Ok, CannotOpen, Failed };

TLoad LoadWholeFile(const std::string& fileName, std::string& bytes)
{
    // Non-blocking, so a named pipe given as the project is refused rather than waited on.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return TLoad::CannotOpen;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return TLoad::CannotOpen;
    }
    if (info.st_size > std::numeric_limits<int>::max()) {
        ::close(fd);
        return TLoad::Failed;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // A file that shrank while it was read is not the file that was measured.
    if (done != bytes.size())
        return TLoad::Failed;
    return TLoad::Ok;
}

}  // namespace

TProjectWriter::TProjectWriter()
{
    Bytes.append(Magic, sizeof Magic);
    Bytes.append(4, ' ');  // the checksum, filled in by Image
    AppendInt32(Bytes, ProjectVersionMajor);
    AppendInt32(Bytes, ProjectVersionMinor);
}

void TProjectWriter::AddItem(std::int32_t kind, const TTags& tags)
{
    AppendInt32(Bytes, kind);
    AppendInt32(Bytes, 0);
    AppendInt32(Bytes, tags.GetCount());
    Bytes += tags.GetData();
}

std::string TProjectWriter::Image() const
{
    if (Bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("project image too large for its checksum");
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
    if (!HasProjectExtension(name))
        name += std::string(".") + ProjectFileExt;
    return name;
}

bool WriteProjectFile(const std::string& fileName, const TProjectWriter& writer, std::string& savedName)
{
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

TProjectReadResult ReadProjectImage(std::string_view image, const TProjectItemReader& readItem,
                                    TProjectVersion& version)
{
    if (image.size() < static_cast<std::size_t>(ProjectHeaderSize) ||
        image.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return TProjectReadResult::UnknownFormat;
    if (image.substr(0, sizeof Magic) != std::string_view(Magic, sizeof Magic))
        return TProjectReadResult::UnknownFormat;
    if (static_cast<std::uint32_t>(Int32At(image, ChecksumOffset)) != ChecksumOf(image))
        return TProjectReadResult::UnknownFormat;
    version.Major = Int32At(image, 8);
    version.Minor = Int32At(image, 12);
    if (IsNewerThanOurs(version))
        return TProjectReadResult::UnknownFormat;
    try {
        int position = ProjectHeaderSize;
        while (position < static_cast<int>(image.size())) {
            const std::int32_t kind = ReadInt32(image, position);
            if (IsKnownKind(kind)) {
                ReadInt32(image, position);  // reserved
                readItem(kind, image, position);
            } else {
                SkipTagValue(image, position);
            }
        }
    } catch (...) {
        return TProjectReadResult::UnknownFormat;
    }
    return TProjectReadResult::Ok;
}

TProjectReadResult ReadProjectFile(const std::string& fileName, const TProjectItemReader& readItem,
                                   TProjectVersion& version)
{
    std::string image;
    switch (LoadWholeFile(fileName, image)) {
    case TLoad::CannotOpen:
        return TProjectReadResult::CannotOpen;
    case TLoad::Failed:
        return TProjectReadResult::UnknownFormat;
    case TLoad::Ok:
        break;
    }
    return ReadProjectImage(image, readItem, version);
}

void RequireBytes(std::string_view buffer, int position, long long count)
{
    if (position < 0 || count < 0 || static_cast<long long>(position) + count > static_cast<long long>(buffer.size()))
        throw std::out_of_range("project item ends before its data");
}

std::int32_t ReadInt32(std::string_view buffer, int& position)
{
    RequireBytes(buffer, position, 4);
    const std::int32_t value = Int32At(buffer, position);
    position += 4;
    return value;
}

std::string ReadTagText(std::string_view buffer, int& position)
{
    int at = position;
    const std::int32_t length = ReadInt32(buffer, at);
    RequireBytes(buffer, at, length);
    const std::string_view value = buffer.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
    const auto end = value.find('\0');
    if (end == std::string_view::npos)
        throw std::out_of_range("text tag without its terminating zero");
    position = at + length;
    return TextFromFileBytes(value.substr(0, end));
}

void ReadTagBlock(std::string_view buffer, int& position,
                  const std::function<void(std::int32_t id, int& position)>& readTag)
{
    int at = position;
    const std::int32_t count = ReadInt32(buffer, at);
    if (count < 0)
        throw std::out_of_range("negative tag count");
    // Every entry takes at least its id word, so a count from a damaged file ends at the buffer's
    // end rather than looping.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = ReadInt32(buffer, at);
        readTag(id, at);
    }
    position = at;
}
