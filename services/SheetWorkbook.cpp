#include "services/SheetWorkbook.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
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
#include "services/TextUtils.h"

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
constexpr int ChildSeconds = 20;
// Address space the child may map beyond what it inherits.
constexpr rlim_t ChildMemoryBytes = rlim_t{1} << 30;
// The most answer bytes taken from the child.
constexpr std::size_t AnswerLimit = std::size_t{1} << 29;
constexpr std::string_view AnswerMagic = "QVWB1";
constexpr char RecordSheet = 'S';
constexpr char RecordCell = 'C';
constexpr char RecordEnd = 'E';
constexpr int ExitUnreadable = 2;

void AppendU32(std::string& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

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

// The child's side: records written to the pipe in blocks.
class TAnswerWriter {
public:
    explicit TAnswerWriter(int fd) : Fd(fd) { Bytes = AnswerMagic; }
    bool Sheet(std::string_view name)
    {
        Bytes += RecordSheet;
        Text(name);
        return Flush(false);
    }
    bool Cell(unsigned int row, unsigned int column, std::string_view text)
    {
        Bytes += RecordCell;
        AppendU32(Bytes, row);
        AppendU32(Bytes, column);
        Text(text);
        return Flush(false);
    }
    bool End()
    {
        Bytes += RecordEnd;
        return Flush(true);
    }

private:
    void Text(std::string_view text)
    {
        AppendU32(Bytes, static_cast<std::uint32_t>(text.size()));
        Bytes += text;
    }
    bool Flush(bool all)
    {
        if (!all && Bytes.size() < (1u << 16))
            return true;
        for (std::size_t done = 0; done < Bytes.size();) {
            const ssize_t n = ::write(Fd, Bytes.data() + done, Bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        Bytes.clear();
        return true;
    }

    int Fd;
    std::string Bytes;
};

bool SendWorkbook(const std::string& path, TAnswerWriter& writer)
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

// Runs in the forked child: no core file, bounded time and memory, and an exit that runs none of
// the parent's clean-up.
[[noreturn]] void ReadInChild(const std::string& path, int out)
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit cpu{ChildSeconds, ChildSeconds};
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
        TAnswerWriter writer(out);
        sent = SendWorkbook(path, writer);
    } catch (...) {
        sent = false;
    }
    ::_exit(sent ? 0 : ExitUnreadable);
}

// The child's whole answer; throws when the child failed, crashed, ran out of its limits or
// said too much.
std::string RunReaderChild(const std::string& path)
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
        ReadInChild(path, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    std::string answer;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ChildSeconds);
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

// Reads the child's answer into pages; anything malformed throws.
class TAnswerReader {
public:
    explicit TAnswerReader(std::string_view answer) : Answer(answer) {}

    std::vector<std::unique_ptr<TSheet>> Pages()
    {
        if (Answer.substr(0, AnswerMagic.size()) != AnswerMagic)
            Fail();
        Position = AnswerMagic.size();
        std::vector<std::unique_ptr<TSheet>> pages;
        while (Position < Answer.size()) {
            const char record = Answer[Position++];
            if (record == RecordSheet) {
                pages.push_back(std::make_unique<TSheet>(Text()));
                pages.back()->BeginHistoryUpdate();
            } else if (record == RecordCell && !pages.empty()) {
                const std::uint32_t row = U32();
                const std::uint32_t column = U32();
                const std::string text = Text();
                if (row >= static_cast<std::uint32_t>(SheetMaxRows) || column >= static_cast<std::uint32_t>(SheetMaxColumns))
                    Fail();
                pages.back()->SetCellText(static_cast<int>(column), static_cast<int>(row), text);
            } else if (record == RecordEnd && Position == Answer.size()) {
                for (auto& page : pages)
                    page->EndHistoryUpdate();
                return pages;
            } else {
                Fail();
            }
        }
        Fail();
    }

private:
    [[noreturn]] static void Fail() { throw std::runtime_error("unreadable workbook: malformed answer"); }
    std::uint32_t U32()
    {
        if (Answer.size() - Position < 4)
            Fail();
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(Answer[Position + static_cast<std::size_t>(i)]);
        Position += 4;
        return value;
    }
    std::string Text()
    {
        const std::uint32_t length = U32();
        if (Answer.size() - Position < length)
            Fail();
        std::string text(Answer.substr(Position, length));
        Position += length;
        if (!IsValidUtf8(text))
            Fail();
        return text;
    }

    std::string_view Answer;
    std::size_t Position = 0;
};

}  // namespace

int LoadBookFromWorkbook(TSheetBook& book, std::string_view image)
{
    if (image.empty())
        throw std::runtime_error("unreadable workbook: no bytes");
    const TImageFile file(image);
    const std::string answer = RunReaderChild(file.ChildPath());
    std::vector<std::unique_ptr<TSheet>> pages = TAnswerReader(answer).Pages();
    const int sheets = static_cast<int>(pages.size());
    book.ReplacePages(std::move(pages));
    return sheets;
}
