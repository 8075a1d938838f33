/*
 * Tests the file-name helpers, nameless temporary files and the replacing writer, which saves
 * through a temporary file beside the target and then commits it. Local helpers count the entries
 * of a folder, cap the size of files the process may write, run a body in a forked child as an
 * ordinary user, and turn a failed save into its errno. The save tests check that a failed,
 * refused or killed save leaves the old file whole and no temporary behind. They also check that
 * permissions, symbolic links and the creation mask are honoured, and that a save removes only the
 * stale temporaries of its own target.
 */
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <span>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "services/FileUtils.h"
#include "tests/services/ServicesTestSupport.h"

namespace {

// Counts the direct entries of the folder without recursing; the tests use it to prove that no
// temporary file stayed behind.
std::size_t EntryCount(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// Caps the size of files that the process writes, so that a write runs short.
class TFileSizeLimit {
public:
    // Saves the current limit and ignores SIGXFSZ, so that going past the cap makes the write fail
    // rather than ending the process. Only the soft limit is lowered.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit and the previous SIGXFSZ handler. The test scopes this object in a
    // block so that its checks run without the cap.
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
    }

private:
    // Holds the limit that was in force before, which the destructor puts back.
    rlimit Saved{};
    // Holds the SIGXFSZ handler that was in force before, which the destructor puts back.
    void (*OldHandler)(int) = nullptr;
};

// Runs the body in a child process with an ordinary user's rights (root may write anything)
// and answers its exit code, or 128 + the signal that ended it.
int RunAsOrdinaryUser(const std::function<int()>& body)
{
    constexpr uid_t Nobody = 65534;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only a root child drops its rights. The group is changed first, because once the user is
        // no longer root the group can't be changed. If dropping fails, the child exits with 100,
        // a code no caller expects.
        if (::geteuid() == 0 && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    // If the fork fails or the wait goes wrong, the answer is -1, which no test expects.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    // For example, a child ended by SIGKILL (9) answers 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The errno of a failed write, 0 for success.
int ReplaceAndTellErrno(const std::string& file, const std::string& bytes)
{
    // errno is cleared first, so the value read is the one the failed save left.
    errno = 0;
    return WriteFileReplacing(file, bytes) ? 0 : errno;
}

}  // namespace

TEST(FileNames, TitleAndExtension)
{
    struct TCase {
        const char* Path;
        const char* Title;
        const char* Ext;
    };
    // The title ends at the first dot of the last path part, and the extension starts after the
    // last dot. A dot in a folder name counts for neither, and a trailing dot gives an empty
    // extension.
    const TCase cases[] = {
        {"/data/run.1.qvp", "run", "qvp"},
        {"/data/sample", "sample", ""},
        {"/data.dir/sample", "sample", ""},
        {"table.csv", "table", "csv"},
        {"/data/archive.", "archive", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(FileTitle(c.Path), c.Title);
        EXPECT_EQ(ExtractFileExtNoDot(c.Path), c.Ext);
    }
}

TEST(FileNames, FilterEntryJoinsDescriptionAndMask)
{
    EXPECT_EQ(MakeFilterEntry("Text Files", "*.txt"), "Text Files (*.txt)|*.txt");
}

TEST(FileNames, UniqueChildNameTakesTheFirstFreeNumber)
{
    const std::vector<std::string> children{"Table1", "Table3", "table2"};
    EXPECT_TRUE(TreeNodeHasChild(children, "Table3"));
    EXPECT_FALSE(TreeNodeHasChild(children, "table1"));
    // "Table1" and "Table3" are taken. "table2" differs in case and so does not take 2, which
    // makes Table2 the first free number.
    EXPECT_EQ(UniqueChildName(children, "Table"), "Table2");

    std::vector<std::string> full;
    for (int i = 1; i <= 100; ++i)
        full.push_back("Fit" + std::to_string(i));
    // Numbers run from 1 to 100; when all hundred are taken the answer is empty, and freeing
    // Fit100 makes it the answer.
    EXPECT_EQ(UniqueChildName(full, "Fit"), "");
    full.pop_back();
    EXPECT_EQ(UniqueChildName(full, "Fit"), "Fit100");
}

TEST(TempFiles, TemporaryFilesInTheTemporaryFolderHaveNoName)
{
    TTempFolder folder;
    const char* saved = std::getenv("TMPDIR");
    const std::string savedTmp = saved ? saved : "";
    ::setenv("TMPDIR", folder.Path.c_str(), 1);
    const std::string dir = GetTempDir();
    const int first = OpenNamelessTempFile();
    const int second = OpenNamelessTempFile();
    // TMPDIR is restored before any assertion, because a failed ASSERT returns at once and would
    // leave it changed.
    if (saved)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");

    EXPECT_EQ(dir, folder.Path.string() + "/");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(::write(first, "one", 3), 3);
    EXPECT_EQ(::write(second, "two", 3), 3);
    char back[3] = {};
    // Reading back the first file's own bytes shows that the two descriptors are separate files.
    EXPECT_EQ(::pread(first, back, 3, 0), 3);
    EXPECT_EQ(std::string(back, 3), "one");
    // The folder stays empty although both files are open and hold data, so neither file has a
    // name there.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path));
    ::close(first);
    ::close(second);
}

TEST(WriteFiles, TextFileEndsLinesWithCrLfAndReplacesTheOldFile)
{
    TTempFolder folder;
    const std::string file = folder.File("report.txt");
    WriteFileBytes(file, "old content that is longer than the new");
    ::chmod(file.c_str(), 0640);
    // Every newline becomes CR LF. The longer old content is gone completely, so the new file
    // replaces the old one rather than overwriting it in place.
    ASSERT_TRUE(WriteTextFile("a\nb\n\nc", file));
    EXPECT_EQ(ReadFileBytes(file), "a\r\nb\r\n\r\nc");
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    // The single entry is the target, with its 0640 permissions kept and no temporary file left.
    EXPECT_EQ(EntryCount(folder.Path), 1u);

    EXPECT_FALSE(WriteTextFile("x", folder.File("missing/report.txt")));
}

TEST(WriteFiles, ShortWriteFailsAndKeepsTheOldFile)
{
    TTempFolder folder;
    const std::string file = folder.File("data.txt");
    WriteFileBytes(file, "old");
    bool written = true;
    {
        // The 16-byte cap makes the 64-byte write run short. The limit is restored at the end of
        // the block, before the file is read back.
        TFileSizeLimit limit(16);
        written = WriteFileReplacing(file, std::string(64, 'x'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFileBytes(file), "old");
    EXPECT_EQ(EntryCount(folder.Path), 1u) << "the unfinished file must be removed";
}

TEST(WriteFiles, ReplacingKeepsPermissionBitsAndFollowsSymbolicLinks)
{
    TTempFolder folder;
    const std::string real = folder.File("real.qvp");
    WriteFileBytes(real, "old");
    // Only root may replace a read-only file; an ordinary user's refusal is tested below.
    const bool root = ::geteuid() == 0;
    // A 0444 file is tried only as root. Each pass checks that the replacement takes over the
    // permission bits of the file it replaces.
    for (const mode_t mode : {0600, 0755, 0444}) {
        if (mode == 0444 && !root)
            continue;
        ::chmod(real.c_str(), mode);
        ASSERT_TRUE(WriteFileReplacing(real, "new" + std::to_string(mode)));
        EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(real).permissions()), mode);
    }

    ::chmod(real.c_str(), 0640);
    std::filesystem::create_directory(folder.Path / "links");
    const std::string link = folder.File("links/project.qvp");
    // The relative link resolves from its own folder to real.qvp. The save writes the target and
    // leaves the link as a link.
    std::filesystem::create_symlink("../real.qvp", link);
    ASSERT_TRUE(WriteFileReplacing(link, "through the link"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real), "through the link");
    EXPECT_EQ(std::filesystem::status(real).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);

    const std::string dangling = folder.File("links/new.qvp");
    // The link points at a file that does not exist yet, so the save creates made.qvp through it.
    std::filesystem::create_symlink(folder.File("made.qvp"), dangling);
    ASSERT_TRUE(WriteFileReplacing(dangling, "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(ReadFileBytes(folder.File("made.qvp")), "made");

    const std::string loop = folder.File("loop");
    std::filesystem::create_symlink("loop", loop);
    // A link that points at itself makes the save fail with ELOOP.
    EXPECT_EQ(ReplaceAndTellErrno(loop, "x"), ELOOP);
    // The four entries are real.qvp, links, made.qvp and loop.
    EXPECT_EQ(EntryCount(folder.Path), 4u) << "no temporary file may stay";
}

// A new file takes the permissions that the creation mask leaves of read and write for all, and
// the save leaves the mask as it found it.
TEST(WriteFiles, ANewFileTakesTheCreationMask)
{
    TTempFolder folder;
    for (const mode_t mask : {0022, 0077, 0002}) {
        const mode_t saved = ::umask(mask);
        const std::string file = folder.File("new" + std::to_string(mask) + ".txt");
        const bool written = WriteFileReplacing(file, "x");
        // umask returns the mask in force, so getting back the test's own mask shows that the save
        // restored it. The mask is reset before the ASSERT can return.
        const mode_t after = ::umask(saved);
        ASSERT_TRUE(written);
        // For example, mask 0022 gives 0644, 0077 gives 0600 and 0002 gives 0664.
        EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(file).permissions()), 0666 & ~mask);
        EXPECT_EQ(after, mask);
    }
}

TEST(WriteFiles, ProtectionsHoldForAnOrdinaryUser)
{
    TTempFolder folder;
    ::chmod(folder.Path.c_str(), 0777);
    const std::string readOnly = folder.File("read-only.txt");
    WriteFileBytes(readOnly, "kept");
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_EQ(RunAsOrdinaryUser([&] { return ReplaceAndTellErrno(readOnly, "new"); }), EACCES);
    EXPECT_EQ(ReadFileBytes(readOnly), "kept");
    EXPECT_EQ(EntryCount(folder.Path), 1u);

    // A folder that takes no new file: even the writable file there is refused and stays whole.
    std::filesystem::create_directory(folder.Path / "closed");
    std::filesystem::create_directory(folder.Path / "spare");
    ::chmod((folder.Path / "spare").c_str(), 0777);
    const std::string inClosed = folder.File("closed/data.txt");
    WriteFileBytes(inClosed, "a longer old content");
    ::chmod(inClosed.c_str(), 0646);
    ::chmod((folder.Path / "closed").c_str(), 0555);
    const std::string spare = folder.File("spare");
    // In the child, TMPDIR points at a writable spare folder. Both the replacement of the
    // world-writable file and the creation of a new file must fail with EACCES; only then does the
    // child answer 0.
    const int refused = RunAsOrdinaryUser([&] {
        ::setenv("TMPDIR", spare.c_str(), 1);
        const int written = ReplaceAndTellErrno(inClosed, "short");
        const int created = ReplaceAndTellErrno(folder.File("closed/new.txt"), "new");
        return written == EACCES && created == EACCES ? 0 : 1;
    });
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(ReadFileBytes(inClosed), "a longer old content");
    // The content and the 0646 mode survive, nothing is added to closed, and spare stays empty.
    EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(inClosed).permissions()), 0646u);
    EXPECT_EQ(EntryCount(folder.Path / "closed"), 1u);
    EXPECT_EQ(EntryCount(folder.Path / "spare"), 0u);
}

// A user's files that look like temporaries, beside every saved file below; a save removes none.
const std::string UsersTemporaryLookalikes[] = {".qvtmpAb3xY9", ".qvtmp000000", ".other.qvp.qvtmpAb3xY9",
                                                "project.qvp.qvtmpAb3xY9", ".project.qvp.qvtmpAb3xY"};

TEST(WriteFiles, AKilledSaveKeepsTheOldFileAndTheNextSaveRemovesItsTemporaryAlone)
{
    // The longest name the folder takes leaves no room for the temporary's mark in full.
    for (const std::string& name : {std::string("project.qvp"), std::string(NAME_MAX - 4, 'n') + ".qvp"}) {
        SCOPED_TRACE(name.size());
        TTempFolder folder;
        const std::string file = folder.File(name);
        WriteFileBytes(file, "old");
        for (const auto& lookalike : UsersTemporaryLookalikes)
            WriteFileBytes(folder.File(lookalike), "the user's own");
        // The count covers the target and the five lookalikes.
        const std::size_t before = EntryCount(folder.Path);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child opens a save and writes 1 MiB, then kills itself before committing. If
            // Open or Write fails, it exits with 1 instead, which the next assertion rejects.
            TReplacingFile save;
            if (save.Open(file) && save.Write(std::string(1 << 20, 'x')))
                ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(ReadFileBytes(file), "old");
        // Exactly one entry is added: the killed save's temporary.
        ASSERT_EQ(EntryCount(folder.Path), before + 1) << "the killed save's temporary";

        ASSERT_TRUE(WriteFileReplacing(file, "new"));
        EXPECT_EQ(ReadFileBytes(file), "new");
        // The next save brings the count back, having removed only that temporary and none of the
        // lookalikes.
        EXPECT_EQ(EntryCount(folder.Path), before);
        for (const auto& lookalike : UsersTemporaryLookalikes)
            EXPECT_EQ(ReadFileBytes(folder.File(lookalike)), "the user's own") << lookalike;
    }
}

TEST(WriteFiles, ASaveRemovesOnlyItsTargetsOwnTemporariesThatNoSaveIsWriting)
{
    TTempFolder folder;
    const std::string project = folder.File("project.qvp");
    // This save is opened and written but not committed, so its temporary is live while the other
    // save runs.
    TReplacingFile running;
    ASSERT_TRUE(running.Open(project));
    ASSERT_TRUE(running.Write("being written"));

    const std::string stale[] = {".project.qvp.qvtmpAb3xY9", ".project.qvp.qvtmp000000"};
    for (const auto& name : stale)
        WriteFileBytes(folder.File(name), "left by a killed save");
    std::vector<std::string> otherFiles(std::begin(UsersTemporaryLookalikes), std::end(UsersTemporaryLookalikes));
    // Unlike the two stale names removed below, these differ by a seventh character, a hyphen,
    // upper case or a missing dot.
    for (const char* name : {".project.qvp.qvtmp1234567", ".project.qvp.qvtmpAB-DEF", ".PROJECT.QVP.QVTMPABCDEF",
                             ".project.qvpqvtmpABCDEF", "hard.txt"})
        otherFiles.emplace_back(name);
    for (const auto& name : otherFiles)
        WriteFileBytes(folder.File(name), "not a temporary");
    // These entries take the temporary's name but are a hard-linked file, a folder, a link, a
    // FIFO, or a file inside a subfolder; all of them must stay.
    const std::string otherKinds[] = {".project.qvp.qvtmpHardLn", ".project.qvp.qvtmpFolder",
                                      ".project.qvp.qvtmpSymLnk", ".project.qvp.qvtmpFifo01",
                                      "sub/.project.qvp.qvtmpInSub"};
    std::filesystem::create_hard_link(folder.File("hard.txt"), folder.File(otherKinds[0]));
    std::filesystem::create_directory(folder.File(otherKinds[1]));
    std::filesystem::create_symlink("hard.txt", folder.File(otherKinds[2]));
    ASSERT_EQ(::mkfifo(folder.File(otherKinds[3]).c_str(), 0600), 0);
    std::filesystem::create_directory(folder.File("sub"));
    WriteFileBytes(folder.File(otherKinds[4]), "in another folder");

    ASSERT_TRUE(WriteFileReplacing(project, "saved"));
    for (const auto& name : stale)
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder.File(name)))) << name;
    for (const auto& names : {std::span<const std::string>(otherFiles), std::span<const std::string>(otherKinds)})
        for (const auto& name : names)
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(folder.File(name)))) << name;
    EXPECT_EQ(ReadFileBytes(folder.File("hard.txt")), "not a temporary");

    // The commit succeeds only if the running save's temporary survived the other save.
    ASSERT_TRUE(running.Commit()) << "the running save's temporary must stay";
    EXPECT_EQ(ReadFileBytes(project), "being written");
    // The root holds the ten other files, the four top-level odd kinds plus sub, and the project:
    // 16 entries in all.
    EXPECT_EQ(EntryCount(folder.Path), otherFiles.size() + std::size(otherKinds) + 1u);
}

TEST(WriteFiles, FileSizeLimitFailsTheWriteInsteadOfEndingTheProcess)
{
    TTempFolder folder;
    ::chmod(folder.Path.c_str(), 0777);
    const std::string file = folder.File("data.txt");
    WriteFileBytes(file, "old");
    ::chmod(file.c_str(), 0666);
    // SIGXFSZ keeps its default handling in this child. An answer of EFBIG therefore shows that
    // the write failed rather than a signal ending the child, which would answer 128 plus the
    // signal.
    const int answer = RunAsOrdinaryUser([&] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return ReplaceAndTellErrno(file, std::string(64, 'x'));
    });
    EXPECT_EQ(answer, EFBIG);
    EXPECT_EQ(ReadFileBytes(file), "old");
    EXPECT_EQ(EntryCount(folder.Path), 1u);
}
