/*
 * Table-driven tests of SamplePercentile for plain and weighted samples, plus its refusal of empty
 * or negative counts and of a NaN level. Each PercentileCase gives values, optional weights, the
 * level p and the expected quantile. The fixture passes empty weights as a null pointer, and
 * PrintTo labels each generated test.
 */
#include "numerics/Percentile.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

namespace {

struct PercentileCase {
    std::vector<double> values;
    std::vector<double> weights;  // empty for a plain sample
    double p;
    double expected;
};

void PrintTo(const PercentileCase& c, std::ostream* out)
{
    *out << (c.weights.empty() ? "plain" : "weighted") << " n=" << c.values.size() << " p=" << c.p;
}

class SamplePercentileCases : public ::testing::TestWithParam<PercentileCase> {};

TEST_P(SamplePercentileCases, GivesTheQuantile)
{
    const PercentileCase& c = GetParam();
    const double* weights = c.weights.empty() ? nullptr : c.weights.data();
    EXPECT_DOUBLE_EQ(SamplePercentile(c.values.data(), weights, static_cast<int>(c.values.size()), c.p),
                     c.expected);
}

// The plain expectations fit a zero-based position of p(n + 1) - 1, clamped to [0, n - 1] and
// interpolated linearly. For {1, 2, 3, 4} and p = 0.25 the position is 0.25, giving 1.25. For p =
// 0.9 the position is 3.5, lowered to 3, giving 4.
INSTANTIATE_TEST_SUITE_P(
    Plain, SamplePercentileCases,
    ::testing::Values(PercentileCase{{1, 2, 3, 4}, {}, 0.5, 2.5},
                      PercentileCase{{1, 2, 3, 4}, {}, 0.0, 1.0},
                      PercentileCase{{1, 2, 3, 4}, {}, 1.0, 4.0},
                      PercentileCase{{1, 2, 3, 4}, {}, 0.25, 1.25},   // position 0.25
                      PercentileCase{{1, 2, 3, 4}, {}, 0.1, 1.0},     // position below 0, raised
                      PercentileCase{{1, 2, 3, 4}, {}, 0.9, 4.0},     // position above n - 1, lowered
                      PercentileCase{{1, 2, 3, 4, 5}, {}, 0.5, 3.0},  // position exactly on a value
                      PercentileCase{{7}, {}, 0.3, 7.0}));

INSTANTIATE_TEST_SUITE_P(
    Weighted, SamplePercentileCases,
    ::testing::Values(PercentileCase{{1, 2}, {1, 1}, 0.5, 1.5},
                      PercentileCase{{10, 20, 30, 40}, {1, 2, 3, 4}, 0.5, 30.0},
                      PercentileCase{{10, 20, 30, 40}, {1, 2, 3, 4}, 0.0, 10.0},
                      PercentileCase{{10, 20, 30, 40}, {1, 2, 3, 4}, 1.0, 40.0},
                      PercentileCase{{10, 20, 30, 40}, {1, 1, 1, 1}, 0.5, 25.0},
                      PercentileCase{{10, 20, 30, 40}, {1, 1, 1, 1}, 0.25, 15.0},
                      PercentileCase{{10, 20, 30, 40}, {1, 1, 1, 1}, 0.75, 35.0},
                      PercentileCase{{1, 2}, {1, 3}, 0.25, 1.5},    // weight balance exactly at p
                      PercentileCase{{1, 2}, {1, 3}, 0.125, 1.0},
                      PercentileCase{{1, 2}, {1, 3}, 0.375, 2.0},
                      PercentileCase{{5}, {2}, 0.75, 5.0}));

// Each refusal is checked both with and without weights, so both paths must reject n of 0 or -1
// and a NaN p with neError.
TEST(SamplePercentile, RefusesAnEmptySampleAndANaNLevel)
{
    const double values[] = {1.0, 2.0};
    const double weights[] = {1.0, 1.0};
    for (const double* w : {static_cast<const double*>(nullptr), weights}) {
        for (int n : {0, -1}) {
            try {
                SamplePercentile(values, w, n, 0.5);
                ADD_FAILURE() << "no failure for n = " << n;
            } catch (int code) {
                EXPECT_EQ(code, neError);
            }
        }
        try {
            SamplePercentile(values, w, 2, std::numeric_limits<double>::quiet_NaN());
            ADD_FAILURE() << "no failure for a NaN level";
        } catch (int code) {
            EXPECT_EQ(code, neError);
        }
    }
}

}  // namespace
