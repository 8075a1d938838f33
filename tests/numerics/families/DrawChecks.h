// Checks shared by the variate tests: replay of golden sequences, the Kolmogorov-Smirnov
// distance and Pearson's chi-squared statistic of a large sample.
#pragma once

#include "tests/common/Fixture.h"
#include "numerics/MersenneTwister.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Replays a golden table (columns family, a, b, c, d, seed, skip, index, value): each case
// reseeds the generator at index 0 and drops 'skip' uniforms; draw(family, a, b, c, d) gives
// the next variate. Values agree to rounding, whole-number results exactly.
inline void ExpectGoldenSequences(const std::string& fixture,
                                  const std::function<double(int, const double*)>& draw)
{
    const FixtureTable table = LoadFixture(fixture);
    ASSERT_FALSE(table.rows.empty());
    const std::size_t family = table.Column("family");
    const std::size_t first = table.Column("a");
    const std::size_t seed = table.Column("seed");
    const std::size_t skip = table.Column("skip");
    const std::size_t index = table.Column("index");
    const std::size_t value = table.Column("value");
    for (const std::vector<double>& row : table.rows) {
        if (row[index] == 0.0) {
            SeedRandom(static_cast<std::uint32_t>(row[seed]));
            for (int i = 0; i < static_cast<int>(row[skip]); ++i)
                RandomUniform();
        }
        const double drawn = draw(static_cast<int>(row[family]), &row[first]);
        EXPECT_LE(RelativeError(drawn, row[value]), 1e-14)
            << "family " << row[family] << ", seed " << row[seed] << ", index " << row[index]
            << ": " << drawn << " against " << row[value];
    }
}

// Largest distance between the empirical distribution of the draws and cdf.
inline double KolmogorovDistance(std::vector<double> draws,
                                 const std::function<double(double)>& cdf)
{
    std::sort(draws.begin(), draws.end());
    const double n = static_cast<double>(draws.size());
    double distance = 0.0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const double f = cdf(draws[i]);
        distance = std::max({distance, f - static_cast<double>(i) / n,
                             static_cast<double>(i + 1) / n - f});
    }
    return distance;
}

// Asymptotic critical value of the Kolmogorov-Smirnov distance at the 0.1% level.
inline double KolmogorovCritical(std::size_t n)
{
    return 1.9495 / std::sqrt(static_cast<double>(n));
}

constexpr int LargeSample = 100000;

// Draws LargeSample variates from a fixed seed.
inline std::vector<double> DrawSample(std::uint32_t seed, const std::function<double()>& draw)
{
    SeedRandom(seed);
    std::vector<double> draws(LargeSample);
    for (double& x : draws)
        x = draw();
    return draws;
}

// Pearson's statistic of whole-number draws against the probabilities pmf(k), k = lo, lo + 1,
// ...; classes with an expectation below 5 are pooled, the upper tail into the last class.
// Returns the statistic and, through classes, the number of classes.
inline double ChiSquared(const std::vector<double>& draws, double lo,
                         const std::function<double(double)>& pmf, int& classes)
{
    const double n = static_cast<double>(draws.size());
    std::vector<double> expected;
    std::vector<double> upper;  // the largest value of each class
    double total = 0.0;
    double pooled = 0.0;
    for (double k = lo; total < 1.0 - 5.0 / n; k += 1.0) {
        const double p = pmf(k);
        total += p;
        pooled += p;
        if (pooled * n >= 5.0) {
            expected.push_back(pooled * n);
            upper.push_back(k);
            pooled = 0.0;
        }
    }
    expected.back() += (1.0 - total + pooled) * n;
    upper.back() = INFINITY;
    std::vector<double> observed(expected.size(), 0.0);
    for (const double x : draws) {
        EXPECT_EQ(x, std::floor(x));
        EXPECT_GE(x, lo);
        const auto it = std::lower_bound(upper.begin(), upper.end(), x);
        observed[static_cast<std::size_t>(it - upper.begin())] += 1.0;
    }
    double statistic = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        statistic += (observed[i] - expected[i]) * (observed[i] - expected[i]) / expected[i];
    classes = static_cast<int>(expected.size());
    return statistic;
}

// Upper 0.1% point of the chi-squared distribution (Wilson-Hilferty), enough for a threshold.
inline double ChiSquaredCritical(int degrees)
{
    const double d = degrees;
    const double c = 2.0 / (9.0 * d);
    return d * std::pow(1.0 - c + 3.0902 * std::sqrt(c), 3.0);
}

inline void ExpectFitsProbabilities(const std::vector<double>& draws, double lo,
                                    const std::function<double(double)>& pmf)
{
    int classes = 0;
    const double statistic = ChiSquared(draws, lo, pmf, classes);
    ASSERT_GE(classes, 2);
    EXPECT_LT(statistic, ChiSquaredCritical(classes - 1)) << classes << " classes";
}
