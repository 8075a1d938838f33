// Files and names: safe whole-file writes, file-name parts, child names, temporary files and
// resources written out to files.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "services/Resources.h"

// Writes the bytes to a new file in the folder of fileName and renames it over fileName, so the
// old file stays whole until the new one is complete. An existing file keeps its permissions.
// False on a failed open, a short write, a failed flush, close or rename.
bool WriteFileReplacing(const std::string& fileName, std::string_view bytes);

// Writes the text with every line feed as CR LF, replacing an existing file; false when any
// byte could not be written.
bool WriteTextFile(const std::string& text, const std::string& fileName);

// The file name without its folder, cut before its first '.'.
std::string FileTitle(std::string_view path);
// The extension of the file name without its dot; empty when there is none.
std::string ExtractFileExtNoDot(std::string_view fileName);

// The project tree's nodes live in the window layer; these take the texts of a node's direct
// children. Texts compare exactly, letter case included.
bool TreeNodeHasChild(std::span<const std::string> childTexts, std::string_view text);
// The first of base + "1" ... base + "100" that no child has; empty when all are taken.
std::string UniqueChildName(std::span<const std::string> childTexts, std::string_view base);

bool IsNotEmpty(std::string_view text);

// The temporary folder ($TMPDIR, else /tmp) with a trailing '/'.
std::string GetTempDir();
// Creates a new empty file with a unique name beginning "hc" in GetTempDir and returns its
// path; empty when it cannot be created.
std::string MakeTempFileName();

// Writes all bytes of the named resource of module (name compared without regard to case) to
// the file; false, with the file untouched, when there is no such resource, and false when the
// file cannot be written whole.
bool SaveResourceToFile(std::string_view resourceName, const std::string& fileName,
                        const TResourceModule& module);
