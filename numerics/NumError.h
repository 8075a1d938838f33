// Failure codes that numerical code throws, the guards that raise and take them, and the
// engine-wide zero and penalty constants.
#pragma once

#include <cmath>
#include <optional>
#include <type_traits>

// Failures are thrown as plain int values of this set, never as an exception class,
// so that every layer catches them the same way.
using TNumError = int;

constexpr TNumError neError = 0;          // math failure or argument outside the domain
constexpr TNumError neNotAvailable = 1;   // the family does not provide this statistic
constexpr TNumError neUndefined = 2;      // the moment does not exist for these parameters
constexpr TNumError nePlusInf = 100;      // the value is plus infinity
constexpr TNumError neMinusInf = -100;    // the value is minus infinity

// Linux does not trap on overflow or invalid operations: a result that is not a finite number
// becomes the failure (neError) that the trap would have raised.
inline double FiniteOrFail(double value)
{
    if (!std::isfinite(value))
        throw neError;
    return value;
}

// A computed value as the libraries hand it to their hosts: a number that overflowed or is not
// finite is the failure that each host answers with its own error (#VALUE! in a cell, an error
// HRESULT, -1), never a number that the caller would take for a result.
inline double HostNumber(double value)
{
    return FiniteOrFail(value);
}

// A NaN argument can only come from an earlier invalid operation, which is a failure in itself.
inline void RequireNumber(double x)
{
    if (std::isnan(x))
        throw neError;
}

// Evaluates f and answers its value, or no value when the engine fails (f throws a TNumError).
// Anything else that f throws is a fault of the program and passes on.
template <class TEvaluation>
auto ValueOrNone(TEvaluation&& f) -> std::optional<std::decay_t<std::invoke_result_t<TEvaluation&>>>
{
    try {
        return f();
    } catch (TNumError) {
        return std::nullopt;
    }
}

// Below this a probability counts as zero (hazard, coefficient of variation, end-point tests).
constexpr double NumEps = 1e-14;
// Penalty factor of inadmissible parameters in maximum-likelihood fitting, and the start of
// running minimum and maximum searches.
constexpr double NumBig = 1e14;
