#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "numerics/NumError.h"

namespace {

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
