// Loading a book from workbook bytes: pages, captions and cells of a workbook made by
// fixtures/make_workbook.py from the published layouts, and refusals that leave the book as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "services/ReaderLimits.h"
#include "services/SheetWorkbook.h"
#include "services/TextUtils.h"
#include "tests/services/ServicesTestSupport.h"

namespace {

// What /proc/<process>/stat says of a process: its state letter, parent and process group.
struct TProcessStat {
    char State = 0;
    pid_t Parent = 0;
    pid_t Group = 0;

    bool Gone() const { return State == 'Z' || State == 'X'; }
};

// Nothing once the process has been reaped.
std::optional<TProcessStat> ReadProcessStat(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name in parentheses: state, parent, group.
    const std::size_t paren = line.rfind(')');
    if (paren == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(paren + 1));
    std::string state;
    TProcessStat read;
    if (!(fields >> state >> read.Parent >> read.Group) || state.empty())
        return std::nullopt;
    read.State = state[0];
    return read;
}

// Every process id under /proc.
std::vector<pid_t> Processes()
{
    std::vector<pid_t> processes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos)
            processes.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return processes;
}

// A child process of the given one, 0 when it has none.
pid_t ChildProcessOf(pid_t parent)
{
    for (const pid_t process : Processes()) {
        const std::optional<TProcessStat> stat = ReadProcessStat(process);
        if (stat && stat->Parent == parent)
            return process;
    }
    return 0;
}

// A child process that the thread started, 0 while it has none; cheap enough to ask in a loop.
pid_t ChildOfThread(pid_t thread)
{
    std::ifstream children("/proc/" + std::to_string(::getpid()) + "/task/" + std::to_string(thread) + "/children");
    pid_t child = 0;
    return children >> child ? child : 0;
}

// Waits for the process to be stopped; false when it ended first.
bool BecomesStopped(pid_t process)
{
    for (int tries = 0; tries < 1000; ++tries) {
        const std::optional<TProcessStat> stat = ReadProcessStat(process);
        if (!stat || stat->Gone())
            return false;
        if (stat->State == 'T' || stat->State == 't')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

TEST(SheetWorkbook, LoadsEverySheetWithCaptionAndCells)
{
    TScopedTempDir temp;
    TSheetBook book;
    int events = 0;
    book.ActiveSheet().SetOnCellChange([&](int, int) { ++events; });
    book.ActiveSheet().SetCellText(0, 0, "old");
    ASSERT_EQ(book.ActiveSheet().UndoCount(), 1);

    EXPECT_EQ(LoadBookFromWorkbook(book, ReadFileBytes(std::string(QV_FIXTURE_DIR) + "/workbook_two_sheets.xls")), 2);
    EXPECT_TRUE(temp.IsEmpty());

    ASSERT_EQ(book.PageCount(), 2);
    EXPECT_EQ(book.PageCaption(0), "Data");
    EXPECT_EQ(book.PageCaption(1), "Notes");
    const TSheet& data = book.Page(0);
    EXPECT_EQ(data.ContentColumnCount(), 2);
    EXPECT_EQ(data.ContentRowCount(), 301);
    EXPECT_EQ(data.CellText(0, 0), "Height");
    EXPECT_EQ(data.CellText(1, 0), "H\xC3\xB6he");
    EXPECT_EQ(data.CellText(0, 1), "0.5");
    EXPECT_EQ(data.CellText(0, 300), "150");
    EXPECT_EQ(data.CellText(1, 1), "42");
    EXPECT_EQ(book.Page(1).CellText(2, 2), "x1");
    EXPECT_EQ(book.Page(1).ContentRowCount(), 3);

    // The shown page starts with nothing to undo and keeps the control's event.
    EXPECT_EQ(book.ActiveSheet().UndoCount(), 0);
    events = 0;
    book.ActiveSheet().SetCellText(5, 5, "new");
    EXPECT_EQ(events, 1);
}

TEST(SheetWorkbook, RefusesWhatIsNotAWorkbookAndKeepsTheBook)
{
    TScopedTempDir temp;
    const std::string workbook = ReadFileBytes(std::string(QV_FIXTURE_DIR) + "/workbook_two_sheets.xls");
    const std::string cases[][2] = {
        {"no bytes", ""},
        {"text", "Height\n1.5\n"},
        {"container head only", workbook.substr(0, 512)},
        {"cut in the middle", workbook.substr(0, workbook.size() / 2)},
        // Found by tests/fuzz/workbook/run_freexl_fuzzer.sh: the reader library reads before a
        // stack buffer, which ends the reading process.
        {"crafted", ReadFileBytes(std::string(QV_SOURCE_DIR) + "/tests/fuzz/workbook/crash_iconv_stack_underflow.xls")},
    };
    for (const auto& c : cases) {
        TSheetBook book;
        book.ActiveSheet().SetCellText(0, 0, "kept");
        EXPECT_THROW(LoadBookFromWorkbook(book, c[1]), std::runtime_error) << c[0];
        EXPECT_EQ(book.PageCount(), 1) << c[0];
        EXPECT_EQ(book.ActiveSheet().CellText(0, 0), "kept") << c[0];
        EXPECT_TRUE(temp.IsEmpty()) << c[0];
    }
}

TEST(SheetWorkbook, AWorkbookThatTakesMuchMemoryToReadLeavesNoneOfItBehind)
{
    // 7.5 KB for which the reader library allocates about 500 MB: that memory belongs to the
    // short-lived reading process, not to the program.
    TSheetBook book;
    LoadBookFromWorkbook(book, ReadFileBytes(std::string(QV_SOURCE_DIR) + "/tests/fuzz/workbook/oom_half_gigabyte.xls"));
    EXPECT_EQ(book.PageCount(), 2);
    EXPECT_EQ(book.Page(0).ContentRowCount(), 0);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "KiB at the peak";
}

TEST(SheetWorkbook, ALongTextThatManyCellsNameIsHeldOnce)
{
    TSheetBook book;
    ASSERT_EQ(LoadBookFromWorkbook(book, ReadFileBytes(std::string(QV_FIXTURE_DIR) + "/workbook_shared_text.xls")), 1);
    const TSheet& sheet = book.Page(0);
    ASSERT_EQ(sheet.ContentColumnCount(), 64);
    ASSERT_EQ(sheet.ContentRowCount(), 49);
    const std::string_view first = sheet.CellText(0, 0);
    ASSERT_EQ(first.size(), 8000u);
    EXPECT_EQ(first.substr(0, 12), "00000 00001 ");
    std::set<const char*> buffers;
    for (int row = 0; row < 48; ++row)
        for (int column = 0; column < 64; ++column) {
            ASSERT_EQ(sheet.CellText(column, row), first) << column << ", " << row;
            buffers.insert(sheet.CellText(column, row).data());
        }
    EXPECT_EQ(buffers.size(), 1u) << "one copy of the text for 3,072 cells";
    EXPECT_EQ(sheet.CellText(3, 48), "short");
}

TEST(SheetWorkbook, TheTimeLimitIsTheReadersOwnProcessorTime)
{
    const TWorkbookReadLimits oneSecond{1, 60};
    // A reader held stopped for longer than its limit, as on a machine too busy to run it, still
    // answers. The reader is quick, so the stop may miss it: tried until one lands.
    const std::string image = ReadFileBytes(std::string(QV_FIXTURE_DIR) + "/workbook_shared_text.xls");
    const pid_t loader = static_cast<pid_t>(::gettid());
    bool held = false;
    for (int attempt = 0; attempt < 20 && !held; ++attempt) {
        std::atomic<bool> loaded = false;
        std::thread holder([&] {
            while (!loaded) {
                const pid_t reader = ChildOfThread(loader);
                if (reader == 0 || ::kill(reader, SIGSTOP) != 0)
                    continue;
                if (BecomesStopped(reader)) {
                    held = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                }
                ::kill(reader, SIGCONT);
                return;
            }
        });
        TSheetBook book;
        EXPECT_NO_THROW(LoadBookFromWorkbook(book, image, oneSecond));
        loaded = true;
        holder.join();
        EXPECT_EQ(book.Page(0).ContentColumnCount(), 64);
    }
    EXPECT_TRUE(held) << "the reader was never caught running";
}

// The clock of the calling process that counts what the profiling timer and the processor limit
// count: user and system time as the system charges it, a whole tick at a time to the process
// running when the tick strikes. A process's clock ids carry their kind in the two lowest bits:
// clock_getcpuclockid gives kind 2, the run time measured exactly; kind 0 is the charged time.
clockid_t ChargedTimeClock()
{
    clockid_t exact = 0;
    ::clock_getcpuclockid(0, &exact);
    constexpr clockid_t ClockKindBits = 3;
    return exact & ~ClockKindBits;
}

std::chrono::nanoseconds ChargedTime()
{
    timespec now{};
    ::clock_gettime(ChargedTimeClock(), &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The reader's limit ends a process that computes for its second, however fast the machine reads
// workbooks, and only once that second of its own time is spent.
TEST(SheetWorkbook, TheReadersLimitEndsItAfterItsProcessorSecond)
{
    // The last charged time the child saw, shared with it.
    void* const shared = ::mmap(nullptr, sizeof(std::atomic<long long>), PROT_READ | PROT_WRITE,
                                MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* const spent = new (shared) std::atomic<long long>(0);
    // A child that computes this long was ended by no limit: it ends itself, and the test fails.
    constexpr std::chrono::seconds Unlimited{3};
    const pid_t child = ::fork();
    if (child == 0) {
        LimitThisProcess(1);
        const std::chrono::nanoseconds limited = ChargedTime();
        // A second asleep does not count.
        ::sleep(1);
        for (;;) {
            const std::chrono::nanoseconds since = ChargedTime() - limited;
            spent->store(since.count());
            if (since > Unlimited)
                ::_exit(0);
        }
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "no limit ended the child";
    EXPECT_TRUE(WTERMSIG(status) == SIGPROF || WTERMSIG(status) == SIGXCPU) << WTERMSIG(status);
    // The second is counted in charged time, which on a busy machine runs well ahead of the exact
    // run time (the process pays whole ticks it shared with others), so that is what is read. It
    // moves a tick at a time and the timer is looked at as the ticks strike: the child's first
    // reading may come a tick after the timer was set, and its last a tick before or after the
    // timer ran out, so the child saw its second within two ticks. The tick is the kernel's, the
    // charged-time clock's resolution, which sysconf does not tell (its clock ticks are the fixed
    // unit of times()).
    timespec resolution{};
    ASSERT_EQ(::clock_getres(ChargedTimeClock(), &resolution), 0);
    const auto tick = std::chrono::seconds(resolution.tv_sec) + std::chrono::nanoseconds(resolution.tv_nsec);
    const std::chrono::nanoseconds seen{spent->load()};
    EXPECT_LE(std::chrono::abs(seen - std::chrono::seconds(1)), 2 * tick)
        << seen.count() << " ns charged, ticks of " << tick.count() << " ns";
    ::munmap(shared, sizeof(std::atomic<long long>));
}

TEST(SheetWorkbook, AProgramKilledWhileReadingLeavesNoCopyOfTheWorkbook)
{
    TScopedTempDir temp;
    // The reading process takes a while over this workbook, which gives the kill its aim.
    const std::string image = ReadFileBytes(std::string(QV_SOURCE_DIR) + "/tests/fuzz/workbook/oom_half_gigabyte.xls");
    const pid_t program = ::fork();
    if (program == 0) {
        ::setpgid(0, 0);
        for (;;) {
            TSheetBook book;
            try {
                LoadBookFromWorkbook(book, image);
            } catch (const std::runtime_error&) {
            }
        }
    }
    ASSERT_GT(program, 0);
    pid_t reader = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (reader == 0 && std::chrono::steady_clock::now() < deadline)
        reader = ChildProcessOf(program);
    // The program and its reading process go together.
    ::kill(-program, SIGKILL);
    ::kill(program, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    EXPECT_NE(reader, 0) << "no reading process seen";
    EXPECT_TRUE(temp.IsEmpty());
}

TEST(SheetWorkbook, TheReaderIsAProgramOfItsOwnBesideTheOneThatLoads)
{
    // A copy of this process would inherit the locks that its other threads hold and could wait
    // on one for ever: the reader is a program started afresh.
    const std::string reader = WorkbookReaderPath();
    ASSERT_EQ(std::filesystem::path(reader).parent_path(), std::filesystem::canonical("/proc/self/exe").parent_path());
    const std::string image = ReadFileBytes(std::string(QV_SOURCE_DIR) + "/tests/fuzz/workbook/oom_half_gigabyte.xls");
    std::atomic<bool> loaded = false;
    std::thread loader([&] {
        TSheetBook book;
        EXPECT_NO_THROW(LoadBookFromWorkbook(book, image));
        loaded = true;
    });
    bool seen = false;
    while (!loaded && !seen) {
        const pid_t child = ChildProcessOf(::getpid());
        std::error_code error;
        seen = child != 0 && std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error) == reader;
    }
    loader.join();
    EXPECT_TRUE(seen) << "no process running " << reader;
}

TEST(SheetWorkbook, AReaderThatIsMissingOrAnswersNonsenseIsRefused)
{
    TScopedTempDir temp;
    const std::string image = ReadFileBytes(std::string(QV_FIXTURE_DIR) + "/workbook_two_sheets.xls");
    struct TCase {
        const char* Name;
        std::string Reader;
        bool Missing;
    };
    const TCase cases[] = {
        {"missing", (temp.Path() / "no-reader").string(), true},
        {"relative path", "quorvane-workbook-reader", true},
        {"no path", "", true},
        // Exits 0 after writing its arguments: no sheet answer.
        {"answers nonsense", "/bin/echo", false},
    };
    for (const TCase& c : cases) {
        TSheetBook book;
        book.ActiveSheet().SetCellText(0, 0, "kept");
        const auto started = std::chrono::steady_clock::now();
        try {
            LoadBookFromWorkbookWith(c.Reader, book, image);
            ADD_FAILURE() << c.Name << ": read";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(dynamic_cast<const TWorkbookReaderMissing*>(&error) != nullptr, c.Missing) << c.Name;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.Name;
        EXPECT_EQ(book.ActiveSheet().CellText(0, 0), "kept") << c.Name;
    }
}

namespace {

// Whether a process is gone: ended, or a zombie that only waits to be reaped.
bool ProcessGone(pid_t process)
{
    const std::optional<TProcessStat> stat = ReadProcessStat(process);
    return !stat || stat->Gone();
}

// The processes of the group still running.
std::vector<pid_t> RunningInGroupNow(pid_t group)
{
    std::vector<pid_t> running;
    for (const pid_t process : Processes()) {
        const std::optional<TProcessStat> stat = ReadProcessStat(process);
        if (stat && stat->Group == group && !stat->Gone())
            running.push_back(process);
    }
    return running;
}

// The processes of the group still running once a kill sent to them has had time to land.
std::vector<pid_t> RunningInGroup(pid_t group)
{
    std::vector<pid_t> running = RunningInGroupNow(group);
    for (int tries = 0; tries < 200 && !running.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        running = RunningInGroupNow(group);
    }
    return running;
}

// Whether a process is gone once a kill sent to it has had time to land.
bool ProcessEnds(pid_t process)
{
    for (int tries = 0; tries < 200 && !ProcessGone(process); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ProcessGone(process);
}

// Reads a process id that a stand-in reader wrote, waiting for the file to be written.
pid_t WrittenProcessId(const std::filesystem::path& file)
{
    for (int tries = 0; tries < 100; ++tries) {
        std::ifstream in(file);
        pid_t id = 0;
        if (in >> id)
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

}  // namespace

// Stand-in readers that keep running after their answer, leave processes behind or leave their
// group: the load ends within its wall-clock limit, and neither the reader nor any process of its
// group survives it.
TEST(SheetWorkbook, AReaderThatLingersOrLeavesProcessesBehindIsEndedWithItsGroup)
{
    TScopedTempDir temp;
    const std::string image = ReadFileBytes(std::string(QV_FIXTURE_DIR) + "/workbook_two_sheets.xls");
    const TWorkbookReadLimits oneSecond{1, 1};
    struct TCase {
        const char* Name;
        const char* Body;
    };
    // Each writes its process id (its group's) to "reader" and that of the process it starts,
    // if any, to "started".
    const TCase cases[] = {
        {"closes its answer and sleeps", "exec >&-\necho $$ > reader\nexec sleep 30\n"},
        {"ends, leaving a process that keeps its answer open",
         "echo $$ > reader\nsleep 30 &\necho $! > started\nexit 0\n"},
        {"ends, leaving a process behind", "echo $$ > reader\nsleep 30 >/dev/null &\necho $! > started\nexit 0\n"},
        {"sleeps, having started a process",
         "echo $$ > reader\nsleep 30 >/dev/null &\necho $! > started\nexec sleep 30\n"},
        {"closes its answer, leaves its group and sleeps",
         "exec >&-\necho $$ > reader\nexec perl -e 'setpgrp(0, getpgrp(getppid())) or exit 0; sleep 30'\n"},
    };
    for (const TCase& c : cases) {
        const std::filesystem::path folder = temp.Path() / "case";
        std::filesystem::create_directory(folder);
        const std::filesystem::path reader = folder / "reader.sh";
        std::ofstream(reader) << "#!/bin/sh\ncd '" << folder.string() << "'\n" << c.Body;
        std::filesystem::permissions(reader, std::filesystem::perms::owner_all);

        TSheetBook book;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_THROW(LoadBookFromWorkbookWith(reader.string(), book, image, oneSecond), std::runtime_error) << c.Name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.Name;

        const pid_t group = WrittenProcessId(folder / "reader");
        ASSERT_NE(group, 0) << c.Name;
        EXPECT_TRUE(RunningInGroup(group).empty()) << c.Name;
        EXPECT_TRUE(ProcessEnds(group)) << c.Name;
        if (std::filesystem::exists(folder / "started")) {
            const pid_t left = WrittenProcessId(folder / "started");
            EXPECT_TRUE(left != 0 && ProcessEnds(left)) << c.Name;
        }
        std::filesystem::remove_all(folder);
    }
}

// The reading process's texts are taken only as well-formed UTF-8.
TEST(SheetWorkbook, TextsComingBackMustBeWellFormedUtf8)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Valid;
    };
    const TCase cases[] = {
        {"ASCII", "Height 1.5", true},
        {"two, three and four bytes", "H\xC3\xB6he \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"last code point", "\xF4\x8F\xBF\xBF", true},
        {"stray continuation", "a\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut sequence", "\xE2\x82", false},
        {"Latin-1 byte", "H\xF6he", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Name;
}
