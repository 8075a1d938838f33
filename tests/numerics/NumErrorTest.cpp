/*
 * Tests the guards that turn non-finite values into TNumError failures. FiniteOrFail returns any
 * finite number unchanged and throws neError for infinities and NaN, while RequireNumber throws
 * only for NaN. ValueOrNone runs a callable once and turns any thrown TNumError into an empty
 * result, but lets every other exception pass through.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "numerics/NumError.h"

namespace {

// Returns the code that FiniteOrFail throws. When it throws nothing, the failure is recorded and
// nePlusInf is returned, which the callers' comparison with neError also rejects.
TNumError CodeThrownBy(double value)
{
    try {
        FiniteOrFail(value);
    } catch (TNumError code) {
        return code;
    }
    ADD_FAILURE() << value << " passed";
    return nePlusInf;
}

}  // namespace

TEST(FiniteOrFail, PassesEveryFiniteNumberUnchanged)
{
    for (const double x : {0.0, -0.0, 1.5, -DBL_MAX, DBL_MAX, DBL_TRUE_MIN}) {
        SCOPED_TRACE(x);
        const double y = FiniteOrFail(x);
        EXPECT_EQ(y, x);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared separately to show
        // that -0.0 keeps its sign.
        EXPECT_EQ(std::signbit(y), std::signbit(x));
    }
}

TEST(FiniteOrFail, InfinitiesAndNaNFailWithTheMathFailure)
{
    for (const double x : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(CodeThrownBy(x), neError);
    }
}

// Only NaN fails: the infinities are arguments that the guarded functions answer for themselves.
TEST(RequireNumber, OnlyNaNFails)
{
    for (const double x : {0.0, -DBL_MAX, DBL_TRUE_MIN, HUGE_VAL, -HUGE_VAL})
        EXPECT_NO_THROW(RequireNumber(x)) << x;
    try {
        RequireNumber(std::nan(""));
        ADD_FAILURE() << "NaN passed";
    } catch (TNumError code) {
        EXPECT_EQ(code, neError);
    }
}

TEST(ValueOrNone, AnswersTheValueOfASuccessfulEvaluation)
{
    EXPECT_EQ(ValueOrNone([] { return 2.5; }), 2.5);
    int calls = 0;
    // The counter shows that the callable runs exactly once and that its int result comes back
    // inside the optional.
    const auto answer = ValueOrNone([&calls] { return ++calls; });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(calls, 1);
}

TEST(ValueOrNone, EveryEngineFailureGivesNoValue)
{
    for (const TNumError code : {neError, neNotAvailable, neUndefined, nePlusInf, neMinusInf}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(ValueOrNone([code]() -> double { throw code; }).has_value());
    }
    EXPECT_FALSE(ValueOrNone([] { return FiniteOrFail(std::nan("")); }).has_value());
}

// A fault of the program must not pass for a value that the engine could not give.
TEST(ValueOrNone, OtherExceptionsPassOn)
{
    EXPECT_THROW(ValueOrNone([]() -> double { throw std::logic_error("fault"); }), std::logic_error);
    // A thrown double is not a TNumError, so ValueOrNone does not swallow it.
    EXPECT_THROW(ValueOrNone([]() -> double { throw 0.0; }), double);
}
