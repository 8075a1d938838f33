/*
 * Checks the Safe wrappers of math functions, and IntPower, at the edges of their domains. Each
 * table case must either throw an int equal to neError or return the value the standard library
 * gives. Further tests cover the sign of a zero square root, a normal result just above the
 * exponential's lower limit, and the rounding and sign helpers. The case names double as gtest
 * parameter names and failure labels.
 */
#include "numerics/SafeMath.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct WrapperCase {
    std::string name;
    std::function<double()> call;
    // True when the call must throw the int neError; any other thrown type escapes the catch
    // below.
    bool fails;
    double expected;  // checked only when the call succeeds

    // The case's name stands for it in test names and failures.
    friend void PrintTo(const WrapperCase& c, std::ostream* os) { *os << c.name; }
};

class WrapperLimits : public ::testing::TestWithParam<WrapperCase> {};

TEST_P(WrapperLimits, FailsExactlyAtItsLimit)
{
    const WrapperCase& c = GetParam();
    if (c.fails) {
        try {
            c.call();
            FAIL() << c.name << " should throw neError";
        } catch (int code) {
            EXPECT_EQ(code, neError) << c.name;
        }
    } else {
        double value = 0.0;
        // ASSERT stops the case if the call throws, so the initial 0.0 is never compared.
        ASSERT_NO_THROW(value = c.call()) << c.name;
        EXPECT_DOUBLE_EQ(value, c.expected) << c.name;
    }
}

// Computed once with std::exp, so the passing case at 709.78 is held to the library's own value.
const double ExpAtUpper = std::exp(709.78);

INSTANTIATE_TEST_SUITE_P(
    Table, WrapperLimits,
    ::testing::Values(
        WrapperCase{"exp_709_78", [] { return SafeExp(709.78); }, false, ExpAtUpper},
        WrapperCase{"exp_709_79", [] { return SafeExp(709.79); }, true, 0},
        WrapperCase{"exp_upper_limit", [] { return SafeExp(ExpOverflowLimit); }, true, 0},
        WrapperCase{"exp_below_upper", [] { return SafeExp(std::nextafter(ExpOverflowLimit, 0.0)); }, false,
                    std::exp(std::nextafter(ExpOverflowLimit, 0.0))},
        WrapperCase{"exp_m708_3", [] { return SafeExp(-708.3); }, false, std::exp(-708.3)},
        WrapperCase{"exp_m708_4", [] { return SafeExp(-708.4); }, true, 0},
        WrapperCase{"exp_lower_limit", [] { return SafeExp(ExpUnderflowLimit); }, true, 0},
        WrapperCase{"exp_m1000", [] { return SafeExp(-1000); }, true, 0},
        WrapperCase{"exp_nan", [] { return SafeExp(NaN); }, true, 0},
        WrapperCase{"ln_1", [] { return SafeLn(1); }, false, 0.0},
        WrapperCase{"ln_0", [] { return SafeLn(0); }, true, 0},
        WrapperCase{"ln_m1", [] { return SafeLn(-1); }, true, 0},
        WrapperCase{"ln_inf", [] { return SafeLn(Inf); }, true, 0},
        WrapperCase{"log2_8", [] { return SafeLog2(8); }, false, 3.0},
        WrapperCase{"log2_0", [] { return SafeLog2(0); }, true, 0},
        WrapperCase{"sqrt_4", [] { return SafeSqrt(4); }, false, 2.0},
        WrapperCase{"sqrt_m1", [] { return SafeSqrt(-1); }, true, 0},
        WrapperCase{"tan_1", [] { return SafeTan(1); }, false, std::tan(1.0)},
        WrapperCase{"tan_1e16", [] { return SafeTan(1e16); }, true, 0},
        WrapperCase{"tan_m2p53", [] { return SafeTan(-TrigPrecisionLimit); }, true, 0},
        WrapperCase{"arctan_inf", [] { return SafeArcTan(Inf); }, false, M_PI / 2},
        WrapperCase{"arccos_1", [] { return SafeArcCos(1); }, false, 0.0},
        WrapperCase{"arccos_1_0000001", [] { return SafeArcCos(1.0000001); }, true, 0},
        WrapperCase{"arccos_m1_0000001", [] { return SafeArcCos(-1.0000001); }, true, 0},
        WrapperCase{"csc_half_pi", [] { return SafeCsc(M_PI / 2); }, false, 1.0},
        WrapperCase{"csc_0", [] { return SafeCsc(0); }, true, 0},
        WrapperCase{"csc_1e16", [] { return SafeCsc(1e16); }, true, 0},
        WrapperCase{"sinh_710", [] { return SafeSinh(710); }, false, std::sinh(710.0)},
        WrapperCase{"sinh_711", [] { return SafeSinh(711); }, true, 0},
        WrapperCase{"sinh_m711", [] { return SafeSinh(-711); }, true, 0},
        WrapperCase{"cosh_710_4756", [] { return SafeCosh(710.4756); }, true, 0},
        WrapperCase{"cosh_limit", [] { return SafeCosh(HyperbolicOverflowLimit); }, true, 0},
        WrapperCase{"cosh_below_limit", [] { return SafeCosh(710.475); }, false, std::cosh(710.475)},
        WrapperCase{"sech_0", [] { return SafeSech(0); }, false, 1.0},
        WrapperCase{"sech_711", [] { return SafeSech(711); }, true, 0},
        WrapperCase{"pow_0_0", [] { return SafePow(0, 0); }, false, 1.0},
        WrapperCase{"pow_m2_0", [] { return SafePow(-2, 0); }, false, 1.0},
        WrapperCase{"pow_0_2", [] { return SafePow(0, 2); }, false, 0.0},
        WrapperCase{"pow_m2_3", [] { return SafePow(-2, 3); }, false, -8.0},
        WrapperCase{"pow_2_0_5", [] { return SafePow(2, 0.5); }, false, std::sqrt(2.0)},
        WrapperCase{"pow_m2_m1", [] { return SafePow(-2, -1); }, true, 0},
        WrapperCase{"pow_m8_third", [] { return SafePow(-8, 1.0 / 3); }, true, 0},
        WrapperCase{"pow_0_m1", [] { return SafePow(0, -1); }, true, 0},
        WrapperCase{"pow_2_m2", [] { return SafePow(2, -2); }, false, 0.25},
        WrapperCase{"pow_10_400", [] { return SafePow(10, 400); }, true, 0},
        WrapperCase{"pow_2_huge_int", [] { return SafePow(0.5, 3e9); }, true, 0},
        WrapperCase{"intpower_0_m1", [] { return IntPower(0, -1); }, true, 0},
        WrapperCase{"intpower_3_0", [] { return IntPower(3, 0); }, false, 1.0},
        WrapperCase{"intpower_m3_5", [] { return IntPower(-3, 5); }, false, -243.0},
        WrapperCase{"intpower_2_m10", [] { return IntPower(2, -10); }, false, 1.0 / 1024},
        WrapperCase{"intpower_1_intmin", [] { return IntPower(1, std::numeric_limits<int>::min()); }, false, 1.0}),
    [](const ::testing::TestParamInfo<WrapperCase>& info) { return info.param.name; });

TEST(SafeMath, SqrtOfNegativeZeroKeepsItsSign)
{
    const double r = SafeSqrt(-0.0);
    EXPECT_EQ(r, 0.0);
    // -0.0 is accepted and its sign is kept; EXPECT_EQ alone could not tell the two zeros apart.
    EXPECT_TRUE(std::signbit(r));
}

TEST(SafeMath, ExpJustAboveUnderflowLimitIsNormal)
{
    const double r = SafeExp(-708.3);
    EXPECT_GT(r, 0.0);
    EXPECT_TRUE(std::isnormal(r));
}

TEST(SafeMath, RoundingAndSign)
{
    // Halves round toward plus infinity: 2.5 goes to 3, but -2.5 goes to -2.
    EXPECT_EQ(RoundHalfUp(2.5), 3.0);
    EXPECT_EQ(RoundHalfUp(-2.5), -2.0);
    EXPECT_EQ(RoundHalfUp(2.49), 2.0);
    EXPECT_EQ(RoundHalfUp(-2.51), -3.0);
    // Sign gives 0 for a zero of either sign, though this comparison does not check the sign of
    // that 0.
    EXPECT_EQ(Sign(-0.0), 0.0);
    EXPECT_EQ(Sign(-3.0), -1.0);
    EXPECT_EQ(Sign(1e-300), 1.0);
    EXPECT_EQ(Ceil(1.2), 2.0);
    EXPECT_EQ(Floor(-1.2), -2.0);
}

}  // namespace
