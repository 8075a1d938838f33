#include "numerics/MersenneTwister.h"

#include <cstdlib>
#include <ctime>

namespace {

// Constants of MT19937 (Matsumoto and Nishimura, 1998); the seeding constants are in the header.
constexpr int ShiftSize = 397;
constexpr std::uint32_t UpperMask = 0x80000000u;
constexpr std::uint32_t LowerMask = 0x7FFFFFFFu;
constexpr std::uint32_t MatrixA = 0x9908B0DFu;

constexpr std::uint32_t TemperMaskB = 0x9D2C5680u;
constexpr std::uint32_t TemperMaskC = 0xEFC60000u;

// 2^-32: maps a word onto [0, 1).
constexpr double WordScale = 1.0 / 4294967296.0;

// Fresh seeds span 15 bits, the range of the C library generator on the original platform.
constexpr long long FreshSeedRange = 32768;

std::uint32_t Twist(std::uint32_t current, std::uint32_t next, std::uint32_t far)
{
    const std::uint32_t y = (current & UpperMask) | (next & LowerMask);
    return far ^ (y >> 1) ^ ((y & 1u) ? MatrixA : 0u);
}

std::uint32_t Temper(std::uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & TemperMaskB;
    y ^= (y << 15) & TemperMaskC;
    y ^= y >> 18;
    return y;
}

// srand and rand share one hidden state; two threads asking for a fresh seed together must
// each get the first number after their own srand.
std::mutex freshSeedGuard;

std::uint32_t FreshSeed()
{
    std::lock_guard<std::mutex> lock(freshSeedGuard);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Scaling keeps the high-order bits, the better ones of the C library generator, whatever
    // its RAND_MAX.
    return static_cast<std::uint32_t>(std::rand() * FreshSeedRange / (RAND_MAX + 1LL));
}

}  // namespace

constinit TMersenneTwister RandomGenerator;

void TMersenneTwister::Seed(std::uint32_t s)
{
    std::lock_guard<std::mutex> lock(guard);
    SeedUnlocked(s);
}

void TMersenneTwister::Regenerate()
{
    int k = 0;
    for (; k < StateSize - ShiftSize; ++k)
        state[k] = Twist(state[k], state[k + 1], state[k + ShiftSize]);
    for (; k < StateSize - 1; ++k)
        state[k] = Twist(state[k], state[k + 1], state[k + ShiftSize - StateSize]);
    state[StateSize - 1] = Twist(state[StateSize - 1], state[0], state[ShiftSize - 1]);
}

std::uint32_t TMersenneTwister::NextUInt32()
{
    std::lock_guard<std::mutex> lock(guard);
    if (index >= StateSize) {
        Regenerate();
        index = 0;
    }
    return Temper(state[index++]);
}

double TMersenneTwister::NextUniform()
{
    return NextUInt32() * WordScale;
}

void SeedRandom(std::uint32_t seed)
{
    RandomGenerator.Seed(seed == 0 ? FreshSeed() : seed);
}

double RandomUniform()
{
    return RandomGenerator.NextUniform();
}
