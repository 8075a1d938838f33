// Mutations of whole input files for the file readers' fuzz checks: byte changes, cuts and
// repeats drawn from a fixed seed, so that a failure repeats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// count variations of the bytes from the seed; the first keepHead bytes stay as they are.
std::vector<std::string> MutateFile(const std::string& bytes, std::uint64_t seed, int count, std::size_t keepHead);

// The files of the folder whose names end with the extension, in name order.
std::vector<std::string> FilesWithExtension(const std::string& folder, const std::string& extension);
