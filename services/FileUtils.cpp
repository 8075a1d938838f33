#include "services/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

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

constexpr int MaxLinkHops = 40;

// A file-size limit must fail the write with EFBIG instead of ending the program in the middle
// of a save. A handler that the host process installed stays.
void IgnoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGXFSZ, SIG_IGN);
    });
}

// The file a name finally stands for, symbolic links followed, also to a file not there yet;
// empty (errno ELOOP) for a cycle.
std::string FollowLinks(std::string path)
{
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size())
            return path;
        link.resize(static_cast<std::size_t>(length));
        const std::filesystem::path next(link);
        path = next.is_absolute() ? link : (std::filesystem::path(path).parent_path() / next).string();
    }
    errno = ELOOP;
    return {};
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A nameless read-write file in the temporary folder, gone when closed.
int OpenAnonymousTemp()
{
    const std::string folder = GetTempDir();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    std::string name = folder + "qvXXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

}  // namespace

TReplacingFile::~TReplacingFile()
{
    Discard();
}

bool TReplacingFile::Fail()
{
    SavedErrno = errno;
    Discard();
    errno = SavedErrno;
    return false;
}

bool TReplacingFile::Open(const std::string& fileName)
{
    Discard();
    SavedErrno = 0;
    IgnoreFileSizeSignal();
    Target = FollowLinks(fileName);
    if (Target.empty())
        return Fail();
    const std::filesystem::path target(Target);
    if (!target.has_filename()) {
        errno = EISDIR;
        return Fail();
    }
    struct stat existing {};
    const bool exists = ::stat(Target.c_str(), &existing) == 0;
    if (exists && ::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0)
        return Fail();
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // A short fixed prefix keeps the temporary name within the length limit of a file name.
    std::string tempName = (folder / ".qvtmpXXXXXX").string();
    Fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (Fd >= 0) {
        TempName = tempName;
        if (exists) {
            // Only an owner change the process may make; a file of another owner becomes ours.
            [[maybe_unused]] const int owned = ::fchown(Fd, existing.st_uid, existing.st_gid);
        }
        if (::fchmod(Fd, exists ? existing.st_mode & 07777 : NewFileMode()) != 0)
            return Fail();
        return true;
    }
    if (!exists || !S_ISREG(existing.st_mode))
        return Fail();
    Fd = OpenAnonymousTemp();
    if (Fd < 0)
        return Fail();
    InPlace = true;
    return true;
}

bool TReplacingFile::Write(std::string_view bytes)
{
    if (Fd < 0) {
        errno = SavedErrno != 0 ? SavedErrno : EBADF;
        return false;
    }
    return WriteAll(Fd, bytes) || Fail();
}

bool TReplacingFile::Commit()
{
    if (Fd < 0) {
        errno = SavedErrno != 0 ? SavedErrno : EBADF;
        return false;
    }
    if (InPlace)
        return CommitInPlace();
    if (::fsync(Fd) != 0)
        return Fail();
    if (::close(std::exchange(Fd, -1)) != 0)
        return Fail();
    if (::rename(TempName.c_str(), Target.c_str()) != 0)
        return Fail();
    TempName.clear();
    return true;
}

bool TReplacingFile::CommitInPlace()
{
    if (::lseek(Fd, 0, SEEK_SET) != 0)
        return Fail();
    const int out = ::open(Target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0)
        return Fail();
    std::string buffer(1 << 16, '\0');
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(Fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        ok = got >= 0 && WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0))));
        if (!ok || got == 0)
            break;
    }
    ok = ok && ::fsync(out) == 0;
    const int error = errno;
    const bool closed = ::close(out) == 0;
    if (!ok || !closed) {
        if (!ok)
            errno = error;
        return Fail();
    }
    ::close(std::exchange(Fd, -1));
    InPlace = false;
    return true;
}

void TReplacingFile::Discard()
{
    if (Fd >= 0)
        ::close(std::exchange(Fd, -1));
    if (!TempName.empty()) {
        ::unlink(TempName.c_str());
        TempName.clear();
    }
    InPlace = false;
}

bool WriteFileReplacing(const std::string& fileName, std::string_view bytes)
{
    TReplacingFile file;
    return file.Open(fileName) && file.Write(bytes) && file.Commit();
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

std::string MakeFilterEntry(std::string_view description, std::string_view mask)
{
    return std::string(description) + " (" + std::string(mask) + ")|" + std::string(mask);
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
    // What goes into a temporary file may exceed a file-size limit as well.
    IgnoreFileSizeSignal();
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
