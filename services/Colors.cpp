/*
 * Resolves colour values to RGB through a system-colour table that SetSystemColor overwrites, and
 * blends two colours channel by channel.
 */
#include "services/Colors.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Desktop colours by system colour index, a light theme until the window layer hands over the
// desktop's own.
std::array<int, 31> SystemColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

}  // namespace

int ColorToRgb(int color)
{
    if (color & SystemColorFlag) {
        // Only the low byte is the index; an index past the table's 31 entries gives 0.
        const int index = color & 0xFF;
        return index < static_cast<int>(SystemColors.size()) ? SystemColors[index] : 0;
    }
    return color & 0xFFFFFF;
}

void SetSystemColor(int index, int rgb)
{
    if (index >= 0 && index < static_cast<int>(SystemColors.size()))
        SystemColors[index] = rgb & 0xFFFFFF;
}

int BlendColors(int c1, int c2, double t)
{
    const int a = ColorToRgb(c1);
    const int b = ColorToRgb(c2);
    int blended = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int from = (a >> shift) & 0xFF;
        const int to = (b >> shift) & 0xFF;
        // For example, from 0 to 255 with t = 0.5 gives 127.5, truncated to 127. A t outside 0 to
        // 1 is allowed, and the clamp holds each result within 0 to 255.
        const double channel = std::trunc(from + (to - from) * t);
        blended |= static_cast<int>(std::clamp(channel, 0.0, 255.0)) << shift;
    }
    return blended;
}
