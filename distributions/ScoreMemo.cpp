/*
 * Scores the points of a likelihood search through an open-addressing hash table whose keys are
 * the exact bits of every parameter and of the two support ends, so a repeated point costs a
 * lookup instead of a pass over the sample. Keys, hashes and scores sit in parallel arrays in
 * insertion order, and Slots maps a hash position to 1 + that index. Score drops everything when
 * the sample object or the key length changes. Grow doubles Slots once it is more than half full,
 * which keeps every probe run ending at an empty slot.
 */
#include "distributions/ScoreMemo.h"

#include <algorithm>
#include <bit>

#include "distributions/DistBase.h"
#include "numerics/NumError.h"

namespace {

// A power of two, since SlotOf and Grow reduce a hash by masking with the slot count minus one.
constexpr std::size_t FirstSlots = 256;

std::uint64_t HashOf(const std::uint64_t* key, std::size_t length)
{
    std::uint64_t hash = 0x9e3779b97f4a7c15u;
    for (std::size_t i = 0; i < length; ++i) {
        hash ^= key[i];
        hash *= 0xff51afd7ed558ccdu;
        hash ^= hash >> 32;
    }
    return hash;
}

}  // namespace

double TScoreMemo::Score(TDistBase& dist, const TData& sample)
{
    // One word per parameter plus the two ends: a three-parameter family has five-word keys.
    const std::size_t length = dist.Params.size() + 2;
    if (&sample != Sample || length != KeyLength) {
        Sample = &sample;
        KeyLength = length;
        Keys.clear();
        Hashes.clear();
        Scores.clear();
        Slots.assign(FirstSlots, 0);
    }
    Probe.resize(length);
    // Keys compare exact bits, so 0.0 and -0.0 are different points.
    for (std::size_t i = 0; i + 2 < length; ++i)
        Probe[i] = std::bit_cast<std::uint64_t>(*dist.Params[i].Value);
    Probe[length - 2] = std::bit_cast<std::uint64_t>(dist.Lower);
    Probe[length - 1] = std::bit_cast<std::uint64_t>(dist.Upper);
    const std::uint64_t hash = HashOf(Probe.data(), length);
    std::size_t slot = SlotOf(Probe.data(), hash);
    if (Slots[slot] != 0) {
        // What ScoreCurrent leaves behind besides its value, with its failures taken as it takes
        // them.
        try {
            if (dist.ParamsValid())
                dist.ParamsChanged();
        } catch (TNumError) {
        }
        return Scores[Slots[slot] - 1];
    }
    // Should ScoreCurrent throw, nothing is stored, and the point is scored again when next asked.
    const double score = dist.ScoreCurrent(sample);
    Keys.insert(Keys.end(), Probe.begin(), Probe.end());
    Hashes.push_back(hash);
    Scores.push_back(score);
    // Stored as index + 1 so that 0 still marks an empty slot.
    Slots[slot] = static_cast<std::uint32_t>(Scores.size());
    // With 256 slots, the 129th score makes 258 > 256 and doubles the table to 512; the entry just
    // placed is carried over by the rehash.
    if (2 * Scores.size() > Slots.size())
        Grow();
    return score;
}

std::size_t TScoreMemo::SlotOf(const std::uint64_t* key, std::uint64_t hash) const
{
    const std::size_t mask = Slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = Slots[slot];
        if (held == 0)
            return slot;
        const std::size_t index = held - 1;
        // The stored hash is compared first, so most colliding keys are passed over without a
        // word-by-word comparison.
        if (Hashes[index] == hash && std::equal(key, key + KeyLength, Keys.begin() + index * KeyLength))
            return slot;
    }
}

void TScoreMemo::Grow()
{
    // Every entry is placed again by its stored hash under the new mask; keys need no comparison,
    // since no two are equal.
    Slots.assign(2 * Slots.size(), 0);
    const std::size_t mask = Slots.size() - 1;
    for (std::size_t index = 0; index < Scores.size(); ++index) {
        std::size_t slot = Hashes[index] & mask;
        while (Slots[slot] != 0)
            slot = (slot + 1) & mask;
        Slots[slot] = static_cast<std::uint32_t>(index + 1);
    }
}
