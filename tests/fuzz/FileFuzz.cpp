/*
 * Makes seeded, repeatable mutations of a file's bytes and lists input files in a fixed order.
 * MutateFile copies the input once per variant and applies one to eight random edits behind a
 * protected head, so the same bytes, seed, count and keepHead always give the same variants.
 * FilesWithExtension collects regular files folder by folder and sorts each folder's names, so the
 * result does not depend on the order in which the file system lists entries.
 */
#include "tests/fuzz/FileFuzz.h"

#include <algorithm>
#include <filesystem>
#include <random>

std::vector<std::string> MutateFile(const std::string& bytes, std::uint64_t seed, int count, std::size_t keepHead)
{
    std::mt19937_64 random(seed);
    std::vector<std::string> variants;
    // With no byte past the head there is no position to draw, since the range below would be
    // empty, so the result is empty rather than count unchanged copies.
    if (bytes.size() <= keepHead)
        return variants;
    const auto position = [&](const std::string& text) {
        // Draws from the variant's current size, which cuts and inserts change; the loop condition
        // keeps the size above keepHead, so the range is never empty.
        return std::uniform_int_distribution<std::size_t>(keepHead, text.size() - 1)(random);
    };
    for (int i = 0; i < count; ++i) {
        std::string variant = bytes;
        const int changes = std::uniform_int_distribution<int>(1, 8)(random);
        // A cut can shrink the variant to keepHead bytes, which ends this variant's edits early.
        for (int c = 0; c < changes && variant.size() > keepHead; ++c) {
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0:  // one byte anew
                variant[position(variant)] = static_cast<char>(random());
                break;
            case 1: {  // a length or count word made extreme
                static constexpr std::uint32_t Extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000};
                const std::size_t at = position(variant);
                const std::uint32_t value = Extremes[random() % std::size(Extremes)];
                // Writes the word little-endian and stops at the end of the string, so near the
                // end only its low bytes land.
                for (std::size_t k = 0; k < 4 && at + k < variant.size(); ++k)
                    variant[at + k] = static_cast<char>(value >> (8 * k));
                break;
            }
            case 2:  // cut
                // position is at least keepHead, so the head always survives; for example, size
                // 100 and keepHead 4 cut to a length from 4 to 99.
                variant.resize(position(variant));
                break;
            case 3: {  // a stretch repeated
                const std::size_t at = position(variant);
                const std::size_t length = std::min<std::size_t>(variant.size() - at, 64);
                // Puts a copy of up to 64 bytes from at directly before them, so that stretch
                // appears twice.
                variant.insert(at, variant.substr(at, length));
                break;
            }
            default:  // a stretch removed
            {
                const std::size_t at = position(variant);
                variant.erase(at, std::min<std::size_t>(variant.size() - at, 16));
                break;
            }
            }
        }
        variants.push_back(std::move(variant));
    }
    return variants;
}

std::vector<std::string> FilesWithExtension(std::initializer_list<std::string> folders, const std::string& extension)
{
    std::vector<std::string> all;
    for (const std::string& folder : folders) {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == extension)
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        all.insert(all.end(), files.begin(), files.end());
    }
    return all;
}
