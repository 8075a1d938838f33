// The negative log-likelihoods that one likelihood search has computed on one sample, by the exact
// parameter values: its restarts, checks and finishes come back to points already evaluated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "distributions/Data.h"

class TDistBase;

class TScoreMemo {
public:
    // dist.ScoreCurrent(sample) at dist's present parameters, computed once for each point and
    // sample; a point seen before gets its parameters' derived values as ScoreCurrent would leave
    // them, without the pass over the sample. The sample must not change while it is remembered:
    // a search keeps it fixed, and a different sample starts the memo afresh.
    double Score(TDistBase& dist, const TData& sample);

private:
    // The index of the slot that holds the key or the empty slot where it belongs.
    std::size_t SlotOf(const std::uint64_t* key, std::uint64_t hash) const;
    void Grow();

    const TData* Sample = nullptr;
    std::size_t KeyLength = 0;
    // Every parameter's bits, then those of the lower and upper ends, one key after the other.
    std::vector<std::uint64_t> Keys;
    std::vector<std::uint64_t> Hashes;
    std::vector<double> Scores;
    // Open addressing: 1 + the index of a key, 0 for an empty slot; never more than half full.
    std::vector<std::uint32_t> Slots;
    // The key of the point being looked up, kept between calls so that a score allocates nothing.
    std::vector<std::uint64_t> Probe;
};
