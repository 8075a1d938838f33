// Reads the reference tables that the fixture scripts write: one case per line, numbers
// separated by commas, '#' starts a comment line, the first non-comment line names the columns.
#pragma once

#include <string>
#include <vector>

struct FixtureTable {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;

    // Index of a named column; throws std::out_of_range when the table has none of that name.
    std::size_t Column(const std::string& name) const;
};

// Loads a table; throws std::runtime_error when the file is missing or malformed.
// Cells "inf", "-inf" and "nan" read as the IEEE values.
FixtureTable LoadFixtureFile(const std::string& path);

#ifdef QV_FIXTURE_DIR
// Loads <name> from the fixtures folder of the test executable's subsystem.
inline FixtureTable LoadFixture(const std::string& name)
{
    return LoadFixtureFile(std::string(QV_FIXTURE_DIR) + "/" + name);
}
#endif

// Relative error of a against reference r; absolute when r is zero.
double RelativeError(double a, double r);
