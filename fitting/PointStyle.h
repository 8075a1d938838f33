// How a point style packs a symbol size and shape into one value, as options and lists keep it.
#pragma once

// A point style packs a symbol size (low 16 bits) and shape (high 16 bits).
constexpr int PackPointStyle(int size, int shape)
{
    return size + shape * 65536;
}
constexpr void UnpackPointStyle(int value, int& size, int& shape)
{
    size = value & 0xFFFF;
    shape = value >> 16;
}
