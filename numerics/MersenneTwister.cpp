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
// random_r draws from 0 to 2^31 - 1, the range of rand, whose RAND_MAX is 2^31 - 1 here.
constexpr long long CLibraryDrawRange = 1LL << 31;
// The state of the C library generator's default form (srand and rand) in words, so that a
// private generator of the same form answers what rand would after srand with the same seed.
constexpr std::size_t CLibraryStateWords = 32;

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

// The first number of the C library generator after it is seeded with the time of day, drawn
// from a generator of the caller's own: srand and rand would reseed the one generator of the
// whole process, which the host program of a library may be drawing from.
std::uint32_t FreshSeed()
{
    std::int32_t state[CLibraryStateWords] = {};
    random_data generator{};
    ::initstate_r(static_cast<unsigned>(std::time(nullptr)), reinterpret_cast<char*>(state), sizeof state,
                  &generator);
    std::int32_t number = 0;
    ::random_r(&generator, &number);
    // Scaling keeps the high-order bits, the better ones of the C library generator.
    return static_cast<std::uint32_t>(number * FreshSeedRange / CLibraryDrawRange);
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
