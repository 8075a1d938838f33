// The parameter sets of every family in invariant_params.csv, over which the tests that compare
// the engine with itself run.
#pragma once

#include <string>
#include <vector>

#include "tests/common/Fixture.h"

// Checks left out of a parameter set with a known fault (the fixture's skip column).
constexpr int SkipQuantile = 1;
constexpr int SkipSurvival = 2;
constexpr int SkipHazards = 4;
constexpr int SkipLikelihood = 8;
constexpr int SkipDraws = 16;
constexpr int SkipRoundTrip = 32;

struct TParamSet {
    int Id = 0;
    std::vector<double> Values;
    int Skip = 0;
};

inline std::vector<TParamSet> ParamSets()
{
    const FixtureTable table = LoadFixture("invariant_params.csv");
    std::vector<TParamSet> sets;
    for (const std::vector<double>& row : table.rows) {
        TParamSet set;
        set.Id = static_cast<int>(row[table.Column("id")]);
        for (int i = 1; i <= 6; ++i)
            set.Values.push_back(row[table.Column("p" + std::to_string(i))]);
        set.Skip = static_cast<int>(row[table.Column("skip")]);
        sets.push_back(set);
    }
    return sets;
}

// The first parameter set of every family: its default.
inline std::vector<TParamSet> FirstSets()
{
    std::vector<TParamSet> first;
    for (const TParamSet& set : ParamSets())
        if (first.empty() || first.back().Id != set.Id)
            first.push_back(set);
    return first;
}
