#include "services/SheetWorkbook.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "services/FileUtils.h"
#include "services/SheetAnswer.h"

extern char** environ;

namespace {

// The reader program takes the workbook as its standard input and answers on its standard
// output.
constexpr int ReaderImageFd = STDIN_FILENO;
constexpr int ReaderAnswerFd = STDOUT_FILENO;
// The most answer bytes taken from the reader.
constexpr std::size_t AnswerLimit = std::size_t{1} << 29;

// A descriptor closed on exec and as the owner ends; -1 holds none.
class TDescriptor {
public:
    explicit TDescriptor(int fd = -1) : Fd(fd) {}
    TDescriptor(TDescriptor&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
    ~TDescriptor() { Close(); }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return Fd; }
    void Close()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }
    // The descriptor moved above the standard ones, so that placing the reader's standard input
    // and output cannot overwrite it; false when it cannot be moved.
    bool MoveAboveStandard()
    {
        if (Fd > STDERR_FILENO)
            return true;
        const int moved = ::fcntl(Fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        Close();
        Fd = moved;
        return Fd >= 0;
    }

private:
    int Fd;
};

// The image in a temporary file without a name, so that a process killed while reading leaves no
// copy behind; the reader gets it as its standard input.
TDescriptor ImageFile(std::string_view image)
{
    TDescriptor file(OpenNamelessTempFile());
    if (file.Get() < 0)
        throw std::runtime_error("cannot create a temporary file for the workbook");
    for (std::size_t done = 0; done < image.size();) {
        const ssize_t n = ::write(file.Get(), image.data() + done, image.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("cannot write the workbook to a temporary file");
        done += static_cast<std::size_t>(n);
    }
    return file;
}

// Marks the file (program or library) that holds this code.
void ThisModule() {}

// The reader is started in a fresh process by posix_spawn, which runs nothing of this process
// between the copy and the exec: a lock that another thread held at the copy could never be
// released in a child that went on running this process's code. It leads a process group of its
// own, so that whatever it starts ends with it.
pid_t StartReader(const std::string& program, int image, int answer, int cpuSeconds)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        throw std::runtime_error("cannot start the workbook reader");
    if (::posix_spawnattr_init(&attributes) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        throw std::runtime_error("cannot start the workbook reader");
    }
    // The reader gets its standard input and output and nothing else of this process's files,
    // and none of the signals that this thread blocks.
    sigset_t none;
    sigemptyset(&none);
    const std::string cpu = std::to_string(cpuSeconds);
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(cpu.c_str()), nullptr};
    pid_t pid = -1;
    const bool prepared = ::posix_spawn_file_actions_adddup2(&actions, image, ReaderImageFd) == 0 &&
                          ::posix_spawn_file_actions_adddup2(&actions, answer, ReaderAnswerFd) == 0 &&
                          ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
                          ::posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
                          ::posix_spawnattr_setpgroup(&attributes, 0) == 0 &&
                          ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP) == 0;
    const int started = prepared ? ::posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ) : -1;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        throw std::runtime_error("cannot start the workbook reader " + program);
    return pid;
}

// Whether the reader has ended before the deadline. It is left unreaped, so that its process id
// still names its group when the group is killed.
bool EndsBefore(pid_t reader, std::chrono::steady_clock::time_point deadline)
{
    // Most readers end as they close their answer; one that lingers is looked at less and less
    // often.
    constexpr auto FirstPause = std::chrono::milliseconds(1);
    constexpr auto LongestPause = std::chrono::milliseconds(50);
    auto pause = std::chrono::steady_clock::duration(FirstPause);
    for (;;) {
        siginfo_t info{};
        const int asked = ::waitid(P_PID, static_cast<id_t>(reader), &info, WEXITED | WNOHANG | WNOWAIT);
        if (asked < 0 && errno == EINTR)
            continue;
        if (asked < 0 || info.si_pid == reader)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min(pause, deadline - now));
        pause = std::min<std::chrono::steady_clock::duration>(pause * 2, LongestPause);
    }
}

// The reader's whole answer; throws when the reader failed, crashed, ran out of its limits or
// said too much. The wall-clock limit holds until the reader has ended, not just its answer, and
// the reader and its whole process group are killed at the end: nothing that it started outlives
// it, and the wait for it ends at the deadline wherever it went.
std::string RunReader(const std::string& program, TDescriptor image, const TWorkbookReadLimits& limits)
{
    if (::access(program.c_str(), X_OK) != 0)
        throw TWorkbookReaderMissing("the workbook reader " + program + " is missing");
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot start the workbook reader");
    TDescriptor answerEnd(pipeFds[0]);
    TDescriptor readerEnd(pipeFds[1]);
    if (!image.MoveAboveStandard() || !readerEnd.MoveAboveStandard())
        throw std::runtime_error("cannot start the workbook reader");
    const pid_t pid = StartReader(program, image.Get(), readerEnd.Get(), limits.CpuSeconds);
    readerEnd.Close();
    image.Close();
    std::string answer;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.WallSeconds);
    std::string chunk(1 << 16, '\0');
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd wait{answerEnd.Get(), POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::read(answerEnd.Get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        if (answer.size() + static_cast<std::size_t>(n) > AnswerLimit)
            break;
        answer.append(chunk.data(), static_cast<std::size_t>(n));
    }
    answerEnd.Close();
    if (complete && !EndsBefore(pid, deadline))
        complete = false;
    ::kill(-pid, SIGKILL);
    // A reader that left its group is not reached through the group; unreaped, its id is still its own.
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("unreadable workbook");
    return answer;
}

}  // namespace

std::string WorkbookReaderPath()
{
    Dl_info info{};
    link_map* module = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(&ThisModule), &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 ||
        module == nullptr || module->l_name == nullptr)
        return {};
    // The program itself goes by no name among the loaded modules.
    const std::filesystem::path file = module->l_name[0] == '\0' ? "/proc/self/exe" : module->l_name;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(file, error);
    return error ? std::string() : (resolved.parent_path() / QV_WORKBOOK_READER_NAME).string();
}

int LoadBookFromWorkbook(TSheetBook& book, std::string_view image, const TWorkbookReadLimits& limits)
{
    return LoadBookFromWorkbookWith(WorkbookReaderPath(), book, image, limits);
}

int LoadBookFromWorkbookWith(const std::string& reader, TSheetBook& book, std::string_view image,
                             const TWorkbookReadLimits& limits)
{
    if (image.empty())
        throw std::runtime_error("unreadable workbook: no bytes");
    if (reader.empty() || reader.front() != '/')
        throw TWorkbookReaderMissing("the workbook reader cannot be found");
    const std::string answer = RunReader(reader, ImageFile(image), limits);
    std::vector<std::unique_ptr<TSheet>> pages = ReadSheetAnswer(answer);
    const int sheets = static_cast<int>(pages.size());
    book.ReplacePages(std::move(pages));
    return sheets;
}
