// The non-finite doubles that the tests pass in and expect back, defined once so that test files
// compiled together share them.
#pragma once

#include <limits>

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();
