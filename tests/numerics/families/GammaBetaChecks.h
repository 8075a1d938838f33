// Checks of the gamma- and beta-based kernel tests: comparison with a reference column and the
// code a kernel throws.
#pragma once

#include "tests/common/Fixture.h"
#include "numerics/NumError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Below this a nonzero reference value is not compared (the accuracy asked holds above it).
constexpr double NegligibleReference = 1e-300;

// Compares kernel(row) with the reference column of every row whose reference is not negligible.
inline void ExpectMatchesColumn(const FixtureTable& table, const std::string& column,
                                double tolerance,
                                const std::function<double(const std::vector<double>&)>& kernel)
{
    const std::size_t reference = table.Column(column);
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const double expected = table.rows[i][reference];
        if (expected != 0.0 && std::fabs(expected) < NegligibleReference)
            continue;
        try {
            const double actual = kernel(table.rows[i]);
            EXPECT_LE(RelativeError(actual, expected), tolerance)
                << column << " in row " << i << ": " << actual << " against " << expected;
        }
        catch (TNumError code) {
            ADD_FAILURE() << column << " in row " << i << " threw " << code;
        }
    }
}

// The TNumError code that f throws, -1 when it throws none.
template <typename F> TNumError CodeThrownBy(F f)
{
    try {
        f();
    }
    catch (TNumError code) {
        return code;
    }
    return -1;
}
