// The samples of the likelihood-search fixtures (search_sample_<name>.csv), shared by the fit tests.
#pragma once

#include <string>
#include <vector>

#include "tests/common/Fixture.h"

inline std::vector<double> SampleValues(const std::string& name)
{
    const FixtureTable table = LoadFixture("search_sample_" + name + ".csv");
    std::vector<double> values;
    for (const auto& row : table.rows)
        values.push_back(row[table.Column("x")]);
    return values;
}
