#include "services/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// The process's file-creation mask. umask reads it only by setting it, and between that and
// setting it back a file that another thread of the host creates would be made without any
// mask, so it is read from the kernel's status of the process where the kernel gives it.
mode_t CreationMask()
{
    std::ifstream status("/proc/self/status");
    constexpr std::string_view Key = "Umask:";
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(Key))
            return static_cast<mode_t>(std::strtoul(line.c_str() + Key.size(), nullptr, 8));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t NewFileMode()
{
    return 0666 & ~CreationMask();
}

// A save's temporary is named after its target with the program's mark, ".<target>.qvtmpXXXXXX"
// (mkostemp puts six letters or digits in place of the X's), so that the removal of stale
// temporaries touches only what saves of that very target left, never a file of someone else's
// that merely looks like a temporary. A target's name too long for the folder is cut to fit.
constexpr std::string_view TempMark = ".qvtmp";
constexpr std::string_view TempRandom = "XXXXXX";
constexpr int MaxTempAttempts = 8;

std::string TempNamePrefix(const std::filesystem::path& folder, std::string_view targetName)
{
    const long folderNameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = folderNameMax > 0 ? static_cast<std::size_t>(folderNameMax) : NAME_MAX;
    const std::size_t fixed = 1 + TempMark.size() + TempRandom.size();
    std::size_t kept = std::min(targetName.size(), nameMax > fixed ? nameMax - fixed : 0);
    // A cut inside a character would leave a broken name on screen.
    while (kept > 0 && kept < targetName.size() && (static_cast<unsigned char>(targetName[kept]) & 0xC0) == 0x80)
        --kept;
    return "." + std::string(targetName.substr(0, kept)) + std::string(TempMark);
}

bool IsSaveTempName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + TempRandom.size() || !name.starts_with(prefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Removes the temporaries that saves of the target killed before their rename left in the
// folder. A save holds its temporary locked from creation to rename, so one whose lock can be
// taken is written by no one; only a plain file with no other link is touched.
void RemoveStaleTemporaries(const std::filesystem::path& folder, std::string_view prefix)
{
    DIR* const dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat named {};
        if (!IsSaveTempName(entry->d_name, prefix) ||
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_nlink != 1)
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The name must still stand for the locked file: a save may have renamed it meanwhile.
        struct stat opened {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino && opened.st_nlink == 1)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Locks a new temporary; false when a removal of stale temporaries took it before the lock.
// Where the file system takes no lock, no removal can take one either.
bool LockNewTemp(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_nlink > 0;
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
    const std::string prefix = TempNamePrefix(folder, target.filename().native());
    RemoveStaleTemporaries(folder, prefix);
    const std::string pattern = (folder / (prefix + std::string(TempRandom))).string();
    for (int attempt = 0; attempt < MaxTempAttempts && Fd < 0; ++attempt) {
        std::string tempName = pattern;
        Fd = ::mkostemp(tempName.data(), O_CLOEXEC);
        if (Fd < 0)
            return Fail();
        TempName = tempName;
        if (!LockNewTemp(Fd)) {
            ::close(std::exchange(Fd, -1));
            TempName.clear();
        }
    }
    if (Fd < 0) {
        errno = EEXIST;
        return Fail();
    }
    if (exists) {
        // Only an owner change the process may make; a file of another owner becomes ours.
        [[maybe_unused]] const int owned = ::fchown(Fd, existing.st_uid, existing.st_gid);
    }
    if (::fchmod(Fd, exists ? existing.st_mode & 07777 : NewFileMode()) != 0)
        return Fail();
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
    if (::fsync(Fd) != 0)
        return Fail();
    // The lock stays on a second descriptor until the rename, so that no removal of stale
    // temporaries takes the complete file; the close itself still reports a failed write-back.
    const int lockHolder = ::dup(Fd);
    if (lockHolder < 0)
        return Fail();
    const bool closed = ::close(std::exchange(Fd, lockHolder)) == 0;
    if (!closed || ::rename(TempName.c_str(), Target.c_str()) != 0)
        return Fail();
    TempName.clear();
    ::close(std::exchange(Fd, -1));
    return true;
}

void TReplacingFile::Discard()
{
    // Removed while still locked, so that a removal of stale temporaries never sees it unlocked.
    if (!TempName.empty()) {
        ::unlink(TempName.c_str());
        TempName.clear();
    }
    if (Fd >= 0)
        ::close(std::exchange(Fd, -1));
}

bool WriteFileReplacing(const std::string& fileName, std::string_view bytes)
{
    TReplacingFile file;
    return file.Open(fileName) && file.Write(bytes) && file.Commit();
}

TWholeFileRead ReadRegularFile(const std::string& fileName, std::uintmax_t maxBytes, std::string& bytes)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? TWholeFileRead::Missing : TWholeFileRead::CannotOpen;
    struct stat info {};
    TWholeFileRead result = TWholeFileRead::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        result = TWholeFileRead::CannotOpen;
    else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        result = TWholeFileRead::TooLarge;
    else {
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
        // A file that shrank while it was read is not the file that was measured.
        if (done != bytes.size())
            result = TWholeFileRead::Failed;
    }
    ::close(fd);
    return result;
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

int OpenNamelessTempFile()
{
    // What goes into a temporary file may exceed a file-size limit as well.
    IgnoreFileSizeSignal();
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
