/*
 * Parses the comma-separated reference tables into a header of column names and rows of doubles,
 * and measures how far a computed value lies from a reference. LoadFixtureFile trims each line and
 * skips blank and '#' lines. It takes the first remaining line as the header through SplitCells,
 * and turns every later line into a row through ParseCell, so each row holds one double per
 * column.
 */
#include "tests/common/Fixture.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

std::string Trim(const std::string& s)
{
    // Only space, tab and carriage return count as blanks, so CRLF line ends parse like plain
    // ones. A line of blanks alone trims to empty and is then skipped.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> SplitCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ','))
        cells.push_back(Trim(cell));
    return cells;
}

double ParseCell(const std::string& cell, const std::string& where)
{
    if (cell == "inf")
        return std::numeric_limits<double>::infinity();
    if (cell == "-inf")
        return -std::numeric_limits<double>::infinity();
    if (cell == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    double value = 0.0;
    const char* end = cell.data() + cell.size();
    // from_chars reads regardless of locale. The ptr check rejects trailing text such as "1.5x",
    // while an empty cell or a value out of double range fails through ec; both are thrown with
    // the file path.
    const auto [ptr, ec] = std::from_chars(cell.data(), end, value);
    if (ec != std::errc() || ptr != end)
        throw std::runtime_error("bad number '" + cell + "' in " + where);
    return value;
}

}  // namespace

std::size_t FixtureTable::Column(const std::string& name) const
{
    // A linear search, so with duplicate names the first column wins.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name)
            return i;
    throw std::out_of_range("no column " + name);
}

FixtureTable LoadFixtureFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open fixture " + path);
    FixtureTable table;
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (table.columns.empty()) {
            table.columns = SplitCells(line);
            continue;
        }
        const auto cells = SplitCells(line);
        if (cells.size() != table.columns.size())
            throw std::runtime_error("wrong number of cells in " + path + ": " + line);
        std::vector<double> row;
        for (const auto& c : cells)
            row.push_back(ParseCell(c, path));
        table.rows.push_back(std::move(row));
    }
    if (table.rows.empty())
        throw std::runtime_error("fixture has no rows: " + path);
    return table;
}

double RelativeError(double a, double r)
{
    // With r zero the size of a itself is taken, so a = 1e-16 against 0 gives 1e-16 instead of a
    // division by zero.
    if (r == 0.0)
        return std::fabs(a);
    return std::fabs((a - r) / r);
}
