#include "services/SheetWorkbook.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "services/FileUtils.h"
#include "services/SheetAnswer.h"

namespace {

// The image in a temporary file without a name, so that a process killed while reading leaves no
// copy behind. The reader takes only a path: the forked child opens the file through the
// descriptor it inherits.
class TImageFile {
public:
    explicit TImageFile(std::string_view image) : Fd(OpenNamelessTempFile())
    {
        if (Fd < 0)
            throw std::runtime_error("cannot create a temporary file for the workbook");
        bool written = true;
        for (std::size_t done = 0; done < image.size() && written;) {
            const ssize_t n = ::write(Fd, image.data() + done, image.size() - done);
            written = n > 0;
            done += written ? static_cast<std::size_t>(n) : 0;
        }
        if (!written) {
            ::close(Fd);
            throw std::runtime_error("cannot write the workbook to a temporary file");
        }
    }
    ~TImageFile() { ::close(Fd); }
    TImageFile(const TImageFile&) = delete;
    TImageFile& operator=(const TImageFile&) = delete;

    // The path by which a process forked from this one opens the file.
    std::string ChildPath() const { return "/proc/self/fd/" + std::to_string(Fd); }

private:
    int Fd;
};

struct TWorkbookCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using TWorkbookHandle = std::unique_ptr<const void, TWorkbookCloser>;

// The reader library can crash, run away or read memory it does not own on a crafted file, so
// it runs in a child process that only parses and sends the cells back through a pipe.

// Address space the child may map beyond what it inherits.
constexpr rlim_t ChildMemoryBytes = rlim_t{1} << 30;
// The most answer bytes taken from the child.
constexpr std::size_t AnswerLimit = std::size_t{1} << 29;
constexpr int ExitUnreadable = 2;

std::string NumberText(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string CellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? std::string(cell.value.text_value) : std::string();
    default:
        return {};
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SendWorkbook(const std::string& path, TSheetAnswerWriter& writer)
{
    const void* raw = nullptr;
    const int opened = freexl_open(path.c_str(), &raw);
    const TWorkbookHandle handle(raw);
    unsigned int count = 0;
    if (opened != FREEXL_OK || freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return false;
    for (unsigned int index = 0; index < count && index <= 0xFFFF; ++index) {
        const auto sheet = static_cast<unsigned short>(index);
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(raw, sheet, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(raw, sheet) != FREEXL_OK ||
            freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK || !writer.Sheet(name ? name : ""))
            return false;
        const unsigned int lastRow = std::min(rows, static_cast<unsigned int>(SheetMaxRows));
        const unsigned short lastColumn = std::min<unsigned short>(columns, SheetMaxColumns);
        for (unsigned int row = 0; row < lastRow; ++row)
            for (unsigned short column = 0; column < lastColumn; ++column) {
                FreeXL_CellValue cell{};
                if (freexl_get_cell_value(raw, row, column, &cell) != FREEXL_OK)
                    continue;
                const std::string text = CellText(cell);
                if (!text.empty() && !writer.Cell(row, column, text))
                    return false;
            }
    }
    return writer.End();
}

// Runs in the forked child: no core file, bounded processor time and memory, and an exit that
// runs none of the parent's clean-up.
[[noreturn]] void ReadInChild(const std::string& path, int out, int cpuSeconds)
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // The processor time the child itself uses, which a busy machine does not make run out: the
    // soft limit ends the child, the hard one a second later in case the signal was caught.
    ::signal(SIGXCPU, SIG_DFL);
    const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds) + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve far more address space than they use; their builds go without.
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages > 0) {
        const rlim_t size = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + ChildMemoryBytes;
        const rlimit memory{size, size};
        ::setrlimit(RLIMIT_AS, &memory);
    }
#endif
    bool sent = false;
    try {
        TSheetAnswerWriter writer([out](std::string_view bytes) { return WriteAll(out, bytes); });
        sent = SendWorkbook(path, writer);
    } catch (...) {
        sent = false;
    }
    ::_exit(sent ? 0 : ExitUnreadable);
}

// The child's whole answer; throws when the child failed, crashed, ran out of its limits or
// said too much.
std::string RunReaderChild(const std::string& path, const TWorkbookReadLimits& limits)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot start the workbook reader");
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw std::runtime_error("cannot start the workbook reader");
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        ReadInChild(path, pipeFds[1], limits.CpuSeconds);
    }
    ::close(pipeFds[1]);
    std::string answer;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.WallSeconds);
    std::string chunk(1 << 16, '\0');
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd wait{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::read(pipeFds[0], chunk.data(), chunk.size());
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
    ::close(pipeFds[0]);
    if (!complete)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("unreadable workbook");
    return answer;
}

}  // namespace

int LoadBookFromWorkbook(TSheetBook& book, std::string_view image, const TWorkbookReadLimits& limits)
{
    if (image.empty())
        throw std::runtime_error("unreadable workbook: no bytes");
    const TImageFile file(image);
    const std::string answer = RunReaderChild(file.ChildPath(), limits);
    std::vector<std::unique_ptr<TSheet>> pages = ReadSheetAnswer(answer);
    const int sheets = static_cast<int>(pages.size());
    book.ReplacePages(std::move(pages));
    return sheets;
}
