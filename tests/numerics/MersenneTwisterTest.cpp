#include "numerics/MersenneTwister.h"

#include "tests/common/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

namespace {

TEST(MersenneTwister, FirstWordsOfTheReferenceSeeds)
{
    TMersenneTwister fresh;
    EXPECT_EQ(fresh.NextUInt32(), 3499211612u);

    TMersenneTwister seeded;
    seeded.Seed(1);
    EXPECT_EQ(seeded.NextUInt32(), 1791095845u);
}

// std::mt19937 is an independent implementation of the same generator and seeding. 2000 words
// run through three regenerations of the state.
TEST(MersenneTwister, MatchesTheStandardLibraryGenerator)
{
    constexpr int Words = 2000;
    for (const std::uint32_t seed : {0u, 1u, 5489u, 19650218u, 0xFFFFFFFFu}) {
        std::mt19937 reference(seed);
        TMersenneTwister generator;
        generator.Seed(seed);
        for (int i = 0; i < Words; ++i) {
            const std::uint32_t expected = reference();
            if (i % 2 == 0) {
                ASSERT_EQ(generator.NextUInt32(), expected) << "seed " << seed << ", word " << i;
            } else {
                ASSERT_EQ(generator.NextUniform(), std::ldexp(static_cast<double>(expected), -32))
                    << "seed " << seed << ", word " << i;
            }
        }
    }
}

// The seeds come from a scan with an independent generator for the two extreme words.
TEST(MersenneTwister, UniformOfTheExtremeWords)
{
    const FixtureTable table = LoadFixture("mt_extreme_words.csv");
    ASSERT_EQ(table.rows.size(), 2u);
    for (const std::vector<double>& row : table.rows) {
        const auto word = static_cast<std::uint32_t>(row[table.Column("word")]);
        const auto seed = static_cast<std::uint32_t>(row[table.Column("seed")]);
        const int position = static_cast<int>(row[table.Column("position")]);
        TMersenneTwister generator;
        generator.Seed(seed);
        for (int i = 0; i < position; ++i)
            generator.NextUInt32();
        const double expected = word == 0 ? 0.0 : 1.0 - std::ldexp(1.0, -32);
        EXPECT_EQ(generator.NextUniform(), expected) << "word " << word;
    }
}

// Drawing from several threads at once must neither lose nor repeat a word of the sequence.
TEST(MersenneTwister, ConcurrentDrawsShareOneSequence)
{
    constexpr int Threads = 4;
    constexpr int WordsPerThread = 20000;
    TMersenneTwister generator;
    generator.Seed(42);

    std::vector<std::vector<std::uint32_t>> drawn(Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&generator, &words = drawn[t]] {
            words.reserve(WordsPerThread);
            for (int i = 0; i < WordsPerThread; ++i)
                words.push_back(generator.NextUInt32());
        });
    for (std::thread& worker : workers)
        worker.join();

    std::vector<std::uint32_t> all;
    for (const std::vector<std::uint32_t>& words : drawn)
        all.insert(all.end(), words.begin(), words.end());
    std::vector<std::uint32_t> expected(all.size());
    std::mt19937 reference(42);
    for (std::uint32_t& word : expected)
        word = reference();
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

// Finds the 15-bit seed whose first word is the given one.
int FifteenBitSeedOf(std::uint32_t firstWord)
{
    for (std::uint32_t seed = 0; seed < 32768; ++seed)
        if (std::mt19937(seed)() == firstWord)
            return static_cast<int>(seed);
    return -1;
}

// The fresh seed is the first number of the C library generator seeded with the time of day, as
// rand gives it after srand, but the process's own C library generator goes on undisturbed: a
// library must not reseed its host's.
TEST(SeedRandom, FreshSeedIsTheTimeOfDaysFirstRandAndLeavesTheHostsGeneratorAlone)
{
    constexpr unsigned HostSeed = 77;
    std::srand(HostSeed);
    const int hostFirst = std::rand();
    const int hostSecond = std::rand();
    std::srand(HostSeed);
    ASSERT_EQ(std::rand(), hostFirst);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::time_t before = 0;
    std::time_t after = 0;
    do {
        before = std::time(nullptr);
        SeedRandom(0);
        first = RandomGenerator.NextUInt32();
        SeedRandom(0);
        second = RandomGenerator.NextUInt32();
        after = std::time(nullptr);
    } while (before != after);
    EXPECT_EQ(std::rand(), hostSecond);
    EXPECT_EQ(first, second);
    std::srand(static_cast<unsigned>(before));
    EXPECT_EQ(FifteenBitSeedOf(first), static_cast<int>(std::rand() * 32768LL / (RAND_MAX + 1LL)));
}

TEST(SeedRandom, NonzeroSeedReproducesItsSequence)
{
    SeedRandom(2024);
    std::mt19937 reference(2024);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RandomUniform(), std::ldexp(static_cast<double>(reference()), -32));
}

}  // namespace
