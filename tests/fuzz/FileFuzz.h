// Mutations of whole input files for the file readers' fuzz checks: byte changes, cuts and
// repeats drawn from a fixed seed, so that a failure repeats.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// count variations of the bytes from the seed; the first keepHead bytes stay as they are.
std::vector<std::string> MutateFile(const std::string& bytes, std::uint64_t seed, int count, std::size_t keepHead);

// The files of the folders whose names end with the extension, folder by folder in name order.
std::vector<std::string> FilesWithExtension(std::initializer_list<std::string> folders, const std::string& extension);
