// Test helpers of the family kernels: reference-table columns checked against a kernel, failure
// codes, and golden sequences of drawn variates; the Kolmogorov-Smirnov check comes from the
// variate tests' helpers.
#pragma once

#include "tests/common/Fixture.h"
#include "tests/numerics/families/DrawChecks.h"
#include "numerics/MersenneTwister.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// One row of a reference table, read by column name.
class FixtureRow {
public:
    FixtureRow(const FixtureTable& table, const std::vector<double>& cells) : table(table), cells(cells) {}
    double operator()(const std::string& column) const { return cells[table.Column(column)]; }

private:
    const FixtureTable& table;
    const std::vector<double>& cells;
};

using RowKernel = std::function<double(const FixtureRow&)>;

// A kernel checked against one column of the rows whose 'family' cell is family.
struct KernelColumn {
    const char* name;
    int family;
    const char* column;
    RowKernel kernel;
};

// Checks every row of the family whose reference cell is a number (cells below 1e-300 are
// written as nan and not checked), and prints the worst relative error of the kernel.
inline void ExpectKernelMatches(const FixtureTable& table, const KernelColumn& k, double tolerance)
{
    const auto describe = [&table](const std::vector<double>& cells) {
        std::string where;
        char number[32];
        for (std::size_t i = 0; i < cells.size(); ++i) {
            std::snprintf(number, sizeof number, "%.17g", cells[i]);
            where += table.columns[i] + "=" + number + " ";
        }
        return where;
    };
    double worst = 0.0;
    int checked = 0;
    for (const auto& cells : table.rows) {
        const FixtureRow row(table, cells);
        if (row("family") != k.family || std::isnan(row(k.column)))
            continue;
        double value = std::nan("");
        try {
            value = k.kernel(row);
        } catch (int code) {
            ADD_FAILURE() << k.name << " threw " << code << " at " << describe(cells);
            continue;
        }
        const double error = RelativeError(value, row(k.column));
        worst = std::max(worst, error);
        ++checked;
        if (error > tolerance)
            ADD_FAILURE() << k.name << " gives " << value << " (relative error " << error << ") at " << describe(cells);
    }
    EXPECT_GT(checked, 0) << k.name << " has no reference values";
    std::printf("  %-22s worst relative error %.2e over %d values\n", k.name, worst, checked);
}

// Success when call throws exactly the TNumError code.
template <class Call>
::testing::AssertionResult ThrowsCode(int expected, Call&& call)
{
    try {
        const double value = call();
        return ::testing::AssertionFailure() << "returned " << value << " instead of throwing " << expected;
    } catch (int code) {
        if (code == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "threw " << code << " instead of " << expected;
    }
}

// A special case of a kernel: either its exact value or the code it throws.
struct SpecialCase {
    const char* name;
    std::function<double()> call;
    double value;      // checked when throws is false
    bool throws;
    int code;          // checked when throws is true
};

inline SpecialCase Gives(const char* name, std::function<double()> call, double value)
{
    return {name, std::move(call), value, false, 0};
}

inline SpecialCase Throws(const char* name, std::function<double()> call, int code)
{
    return {name, std::move(call), 0.0, true, code};
}

inline void ExpectSpecialCases(const std::vector<SpecialCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.throws) {
            EXPECT_TRUE(ThrowsCode(c.code, c.call));
        } else {
            double value = std::nan("");
            try {
                value = c.call();
            } catch (int code) {
                ADD_FAILURE() << "threw " << code;
                continue;
            }
            EXPECT_LE(RelativeError(value, c.value), 1e-15) << value << " against " << c.value;
        }
    }
}

// Seeds the generator with the table's seed and checks each listed draw (by its zero-based index
// in the sequence) of the variate that draw returns.
inline void ExpectGoldenSequence(const FixtureTable& table, const RowKernel& draw, double tolerance)
{
    const FixtureRow first(table, table.rows.front());
    RandomGenerator.Seed(static_cast<std::uint32_t>(first("seed")));
    int drawn = 0;
    double value = 0.0;
    for (const auto& cells : table.rows) {
        const FixtureRow row(table, cells);
        for (; drawn <= row("index"); ++drawn)
            value = draw(row);
        EXPECT_LE(RelativeError(value, row("value")), tolerance) << "draw " << row("index");
    }
}
