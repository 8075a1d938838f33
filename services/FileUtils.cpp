#include "services/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxChildSuffix = 100;

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Permissions for the replacing file: those of the file it replaces, else what a newly
// created file would get under the process's umask.
mode_t ReplacementMode(const std::string& fileName)
{
    struct stat existing {};
    if (::stat(fileName.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool WriteFileReplacing(const std::string& fileName, std::string_view bytes)
{
    const std::filesystem::path target(fileName);
    if (!target.has_filename())
        return false;
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // A short fixed prefix keeps the temporary name within the length limit of a file name.
    std::string tempName = (folder / ".qvtmpXXXXXX").string();
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, ReplacementMode(fileName)) == 0;
    ok = ok && WriteAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tempName.c_str(), fileName.c_str()) == 0;
    if (!ok)
        ::unlink(tempName.c_str());
    return ok;
}

bool WriteTextFile(const std::string& text, const std::string& fileName)
{
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return WriteFileReplacing(fileName, crlf);
}

std::string FileTitle(std::string_view path)
{
    const auto slash = path.rfind('/');
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    return std::string(path.substr(0, path.find('.')));
}

std::string ExtractFileExtNoDot(std::string_view fileName)
{
    const auto slash = fileName.rfind('/');
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    const auto dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot + 1));
}

bool TreeNodeHasChild(std::span<const std::string> childTexts, std::string_view text)
{
    for (const auto& child : childTexts)
        if (child == text)
            return true;
    return false;
}

std::string UniqueChildName(std::span<const std::string> childTexts, std::string_view base)
{
    for (int i = 1; i <= MaxChildSuffix; ++i) {
        std::string name = std::string(base) + std::to_string(i);
        if (!TreeNodeHasChild(childTexts, name))
            return name;
    }
    return {};
}

bool IsNotEmpty(std::string_view text)
{
    return !text.empty();
}

std::string GetTempDir()
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string dir = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

std::string MakeTempFileName()
{
    std::string name = GetTempDir() + "hcXXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

bool SaveResourceToFile(std::string_view resourceName, const std::string& fileName,
                        const TResourceModule& module)
{
    const TResource* resource = FindResource(resourceName, module);
    if (resource == nullptr)
        return false;
    return WriteFileReplacing(
        fileName, std::string_view(reinterpret_cast<const char*>(resource->Data), resource->Size));
}
