#include "numerics/Kolmogorov.h"

#include "tests/common/Fixture.h"
#include "tests/common/SlowBuild.h"
#include "tests/common/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

constexpr double Levels[5] = {0.01, 0.02, 0.05, 0.1, 0.2};

template <typename F>
void ExpectNumError(F call, const char* what)
{
    try {
        call();
        ADD_FAILURE() << "no failure: " << what;
    } catch (int code) {
        EXPECT_EQ(code, neError) << what;
    }
}

// Up to 2500 points the distribution is exact; above, the asymptotic expansion is held to 1e-8.
TEST(KolmogorovPValue, MatchesReference)
{
    const FixtureTable table = LoadFixture("kolmogorov.csv");
    for (const auto& row : table.rows) {
        const int n = static_cast<int>(row[0]);
        const double d = row[1];
        const double ref = row[2];
        const double p = KolmogorovPValue(n, d);
        if (n <= 2500) {
            EXPECT_NEAR(p, ref, 1e-12) << "n = " << n << ", d = " << d;
            EXPECT_LE(RelativeError(p, ref), 1e-9) << "n = " << n << ", d = " << d;
        } else {
            EXPECT_NEAR(p, ref, 1e-8) << "n = " << n << ", d = " << d;
        }
        EXPECT_NEAR(KolmogorovCdf(n, d), 1.0 - p, 1e-15) << "n = " << n << ", d = " << d;
    }
}

TEST(KolmogorovCdf, ClosedFormsAtTheEnds)
{
    // n = 1: D_1 = max(U, 1 - U), so P(D_1 < d) = 2d - 1 on [1/2, 1].
    for (double d : {0.5, 0.51, 0.75, 0.999})
        EXPECT_NEAR(KolmogorovCdf(1, d), 2.0 * d - 1.0, 1e-15) << d;
    // 1/(2n) < d <= 1/n: P(D_n < d) = n!/n^n (2nd - 1)^n.
    EXPECT_NEAR(KolmogorovCdf(3, 0.25), 6.0 / 27.0 * std::pow(0.5, 3), 1e-16);
    // d >= 1 - 1/n: P(D_n >= d) = 2 (1 - d)^n.
    EXPECT_NEAR(KolmogorovPValue(4, 0.8), 2.0 * std::pow(0.2, 4), 1e-16);
    for (int n : {1, 10, 2500, 2501, 10000000}) {
        EXPECT_EQ(KolmogorovCdf(n, 0.0), 0.0) << n;
        EXPECT_EQ(KolmogorovCdf(n, 0.5 / n), 0.0) << n;
        EXPECT_EQ(KolmogorovCdf(n, -1.0), 0.0) << n;
        EXPECT_EQ(KolmogorovCdf(n, 1.0), 1.0) << n;
        EXPECT_EQ(KolmogorovPValue(n, Inf), 0.0) << n;
    }
}

TEST(KolmogorovCdf, RefusesAnEmptySampleAndANaNStatistic)
{
    ExpectNumError([] { KolmogorovCdf(0, 0.1); }, "n = 0");
    ExpectNumError([] { KolmogorovCdf(-5, 0.1); }, "n = -5");
    ExpectNumError([] { KolmogorovPValue(0, 0.1); }, "p-value, n = 0");
    ExpectNumError([] { KolmogorovCdf(10, NaN); }, "d = NaN");
}

// Processor time of this thread in milliseconds: what the method costs, whatever else the machine
// runs beside it.
double ThreadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The bounds are generous so that a loaded machine never fails them; a method whose cost
// grows with n would miss them by orders of magnitude.
TEST(KolmogorovPValue, StaysFastForLargeSamples)
{
    const double start = ThreadCpuMs();
    for (int n : {100000, 1000000, 10000000})
        for (double z : {0.1, 0.4, 0.8, 1.2, 1.6, 2.5, 4.0, 10.0}) {
            const double p = KolmogorovPValue(n, z / std::sqrt(static_cast<double>(n)));
            EXPECT_GE(p, 0.0);
            EXPECT_LE(p, 1.0);
        }
    EXPECT_LT(ThreadCpuMs() - start, 50.0 * SlowBuildFactor);
}

TEST(KolmogorovPValue, StaysFastAtTheEndOfTheExactRange)
{
    // n = 2500 just below n d^2 = 3.5 is the dearest case of the exact method.
    const double start = ThreadCpuMs();
    KolmogorovPValue(2500, 0.0373);
    EXPECT_LT(ThreadCpuMs() - start, 50.0 * SlowBuildFactor);
}

TEST(KSCriticalValue, PublishedRows)
{
    struct Row {
        int n;
        double values[5];
    };
    const Row rows[] = {
        {1, {0.99500, 0.99000, 0.97500, 0.95000, 0.90000}},
        {2, {0.92929, 0.90000, 0.84189, 0.77639, 0.68377}},
        {3, {0.82900, 0.78456, 0.70760, 0.63604, 0.56481}},
        {5, {0.66853, 0.62718, 0.56328, 0.50945, 0.44698}},
        {10, {0.48893, 0.45662, 0.40925, 0.36866, 0.32260}},
        {20, {0.35241, 0.32866, 0.29408, 0.26473, 0.23156}},
        {50, {0.22604, 0.21068, 0.18841, 0.16959, 0.14840}},
        {100, {0.16081, 0.14987, 0.13403, 0.12067, 0.10563}},
    };
    for (const Row& row : rows)
        for (int level = 0; level < 5; ++level)
            EXPECT_EQ(KSCriticalValue(row.n, Levels[level]), row.values[level])
                << "n = " << row.n << ", alpha = " << Levels[level];
}

TEST(KSCriticalValue, WholeTableMatchesTheExactOneSidedStatistic)
{
    const FixtureTable table = LoadFixture("ks_critical.csv");
    ASSERT_EQ(table.rows.size(), 100u);
    for (const auto& row : table.rows)
        for (int level = 0; level < 5; ++level)
            EXPECT_EQ(KSCriticalValue(static_cast<int>(row[0]), Levels[level]), row[1 + level])
                << "n = " << row[0] << ", alpha = " << Levels[level];
}

TEST(KSCriticalValue, BeyondTheTableAndOtherLevels)
{
    EXPECT_DOUBLE_EQ(KSCriticalValue(150, 0.05), 1.358 / std::sqrt(150.0));
    EXPECT_DOUBLE_EQ(KSCriticalValue(101, 0.01), 1.629 / std::sqrt(101.0));
    EXPECT_EQ(KSCriticalValue(10, 0.03), 0.0);
    EXPECT_EQ(KSCriticalValue(10, 0.050000000000000003), KSCriticalValue(10, 0.05));
    EXPECT_EQ(KSCriticalValue(10, 0.0500001), 0.0);
    EXPECT_EQ(KSCriticalValue(0, 0.05), 0.0);
    EXPECT_EQ(KSCriticalValue(-3, 0.05), 0.0);
}

TEST(ADCriticalValue, QuadraticInTheLogLevel)
{
    EXPECT_NEAR(ADCriticalValue(0, 0.05), 2.502, 1e-3);
    EXPECT_NEAR(ADCriticalValue(1000, 0.01), 3.907, 1e-3);
    ExpectNumError([] { ADCriticalValue(10, 0.0); }, "alpha = 0");
    ExpectNumError([] { ADCriticalValue(10, -0.05); }, "alpha < 0");
}

TEST(SturgesClassCount, CountsAndDomain)
{
    EXPECT_EQ(SturgesClassCount(1), 1);
    EXPECT_EQ(SturgesClassCount(7), 3);
    EXPECT_EQ(SturgesClassCount(8), 4);
    EXPECT_EQ(SturgesClassCount(100), 7);
    EXPECT_EQ(SturgesClassCount(1000), 10);
    EXPECT_EQ(SturgesClassCount(1024), 11);
    ExpectNumError([] { SturgesClassCount(0); }, "n = 0");
    ExpectNumError([] { SturgesClassCount(-4); }, "n < 0");
}

TEST(EmpiricalCdf, PlottingPosition)
{
    EXPECT_EQ(EmpiricalCdf(0, 4), 0.25);
    EXPECT_EQ(EmpiricalCdf(3, 4), 1.0);
    ExpectNumError([] { EmpiricalCdf(0, 0); }, "n = 0");
}

}  // namespace
