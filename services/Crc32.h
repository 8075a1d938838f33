// The checksum that guards project files.
#pragma once

#include <cstdint>

// CRC-32/BZIP2 (polynomial 0x04C11DB7, most significant bit first, initial value and final XOR
// 0xFFFFFFFF) of length bytes; 0 for a length of 0 or less.
std::uint32_t Crc32(const void* bytes, int length);
