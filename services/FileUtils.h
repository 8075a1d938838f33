// Files and names: safe whole-file writes, file-name parts, file-dialog filters, child names and
// temporary files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A user's file written whole or not at all. The bytes go to a new file in the target's folder
// that is renamed over the target once complete, so the old file stays whole until then, also
// when the process is killed or the disk fills. A symbolic link is followed and stays; a target
// the process may not write is refused; the replacing file keeps the old one's permissions.
// Where the folder takes no new file, the write is refused and the target stays untouched: a
// write in place could survive neither a kill nor a full disk. A file-size limit fails the write
// (EFBIG) instead of ending the process. Every failure removes what was written under a
// temporary name and leaves errno telling why. The new file is named after the target with the
// program's mark and stays locked while it is written; opening removes the unlocked ones that
// writes of the same target left when killed before their rename, and no other file.
class TReplacingFile {
public:
    TReplacingFile() = default;
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;
    ~TReplacingFile();

    bool Open(const std::string& fileName);
    bool Write(std::string_view bytes);
    // Puts the written bytes in place of the target; false when anything on the way failed.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Discard();

private:
    bool Fail();

    int Fd = -1;
    int SavedErrno = 0;
    std::string Target;
    std::string TempName;
};

// Writes the bytes through a TReplacingFile; false on any failure, with the old file kept.
bool WriteFileReplacing(const std::string& fileName, std::string_view bytes);

// How reading a whole file ended.
enum class TWholeFileRead {
    Read,
    Missing,     // no file of that name
    CannotOpen,  // it would not open, or it is no regular file
    TooLarge,    // a regular file beyond the reader's bound
    Failed,      // reading failed, or the file shrank while it was read
};
// The content of a regular file of at most maxBytes, read in one pass. Opening does not wait: a
// named pipe without a writer is refused at once, as is every file that is not a regular one.
TWholeFileRead ReadRegularFile(const std::string& fileName, std::uintmax_t maxBytes, std::string& bytes);

// Writes the text with every line feed as CR LF, replacing an existing file; false when any
// byte could not be written.
bool WriteTextFile(const std::string& text, const std::string& fileName);

// The file name without its folder, cut before its first '.'.
std::string FileTitle(std::string_view path);
// The extension of the file name without its dot; empty when there is none.
std::string ExtractFileExtNoDot(std::string_view fileName);
// One entry of a file-dialog filter: description + " (" + mask + ")|" + mask.
std::string MakeFilterEntry(std::string_view description, std::string_view mask);

// The project tree's nodes live in the window layer; these take the texts of a node's direct
// children. Texts compare exactly, letter case included.
bool TreeNodeHasChild(std::span<const std::string> childTexts, std::string_view text);
// The first of base + "1" ... base + "100" that no child has; empty when all are taken.
std::string UniqueChildName(std::span<const std::string> childTexts, std::string_view base);

bool IsNotEmpty(std::string_view text);

// The temporary folder ($TMPDIR, else /tmp) with a trailing '/'.
std::string GetTempDir();
// A new read-write file in GetTempDir without a name, so that it is gone once closed, also when
// the process is killed; -1 when it cannot be made.
int OpenNamelessTempFile();
