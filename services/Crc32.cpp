#include "services/Crc32.h"

#include <array>

namespace {

constexpr std::uint32_t Crc32Polynomial = 0x04C11DB7u;
constexpr std::uint32_t Crc32Initial = 0xFFFFFFFFu;
constexpr std::uint32_t Crc32FinalXor = 0xFFFFFFFFu;

// Entry i is the register after the byte i has been shifted through it, most significant bit
// first.
constexpr std::array<std::uint32_t, 256> MakeCrc32Table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) ? (c << 1) ^ Crc32Polynomial : c << 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> Crc32Table = MakeCrc32Table();

}  // namespace

std::uint32_t Crc32(const void* bytes, int length)
{
    if (length <= 0)
        return 0;
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::uint32_t c = Crc32Initial;
    for (int i = 0; i < length; ++i)
        c = (c << 8) ^ Crc32Table[(c >> 24) ^ p[i]];
    return c ^ Crc32FinalXor;
}
