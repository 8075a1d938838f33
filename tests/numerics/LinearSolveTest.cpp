/*
 * Tests SolveCholesky, which takes a row-major n×n matrix and a right-hand side and reports
 * success as a bool. Solvable cases build b from a known x and check that the solve recovers it.
 * Refused cases cover matrices that are not positive definite and solutions that are not finite.
 */
#include "numerics/LinearSolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(LinearSolve, SolvesPositiveDefiniteSystems)
{
    struct TCase {
        std::vector<double> a;
        std::vector<double> x;
    };
    const TCase cases[] = {
        {{4.0}, {-2.5}},
        {{4.0, 2.0, 2.0, 3.0}, {1.0, -2.0}},
        // Entries of very different sizes, as the curvatures of a shape and a location can be.
        {{1e8, 1e3, 0.0, 1e3, 2.0, 5e-3, 0.0, 5e-3, 1e-4}, {1e-3, 4.0, -250.0}},
        {{6.0, 2.0, 1.0, 0.5, 2.0, 5.0, 2.0, 1.0, 1.0, 2.0, 4.0, 1.5, 0.5, 1.0, 1.5, 3.0}, {1.0, 2.0, -3.0, 0.25}},
    };
    for (const TCase& c : cases) {
        const std::size_t n = c.x.size();
        // b = A·x in row-major order, so c.x is the exact solution; for {4,2,2,3} and x {1,-2}, b
        // is {0,-4}.
        std::vector<double> b(n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                b[i] += c.a[i * n + j] * c.x[j];
        std::vector<double> x;
        ASSERT_TRUE(SolveCholesky(c.a, b, x)) << "n " << n;
        ASSERT_EQ(x.size(), n);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(x[i], c.x[i], 1e-9 * (1.0 + std::fabs(c.x[i]))) << "n " << n << ", i " << i;
    }
}

TEST(LinearSolve, RefusesMatricesThatAreNotPositiveDefinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> refused = {
        {0.0},
        {-1.0},
        {nan},
        // Indefinite: the Hessian at a saddle.
        {1.0, 2.0, 2.0, 1.0},
        // Singular: positive semidefinite only.
        {1.0, 1.0, 1.0, 1.0},
        {inf, 0.0, 0.0, 1.0},
    };
    for (const std::vector<double>& a : refused) {
        // Every refused matrix is 1×1 or 2×2, so one or two entries match its size.
        const std::vector<double> b(a.size() == 1 ? 1 : 2, 1.0);
        std::vector<double> x;
        EXPECT_FALSE(SolveCholesky(a, b, x)) << "a[0] " << a[0] << ", size " << a.size();
    }
}

TEST(LinearSolve, RefusesASolutionThatIsNotFinite)
{
    // Positive definite, but the right-hand side overflows the solution.
    std::vector<double> x;
    // The solution would be 1e300 / 1e-300 = 1e600, past the largest double.
    EXPECT_FALSE(SolveCholesky({1e-300}, {1e300}, x));
    EXPECT_FALSE(SolveCholesky({1.0}, {std::numeric_limits<double>::quiet_NaN()}, x));
}

}  // namespace
