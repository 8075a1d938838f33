#include "distributions/ScoreMemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/distributions/TestFamilies.h"

namespace {

// Many points, the lower end among the parameters that tell them apart, a point outside the
// admissible region, and a second sample: every score the memo answers is the one computed afresh.
TEST(ScoreMemo, AnswersWhatScoringAfreshGives)
{
    TTestExp exp(1.0, 0.0);
    const TData sample = PreparedSample({0.5, 1.0, 1.5, 2.5, 4.0});
    const TData other = PreparedSample({0.25, 3.0, 7.0, 8.0, 9.5});
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 1000; ++i)
        points.emplace_back(0.1 + 0.01 * (i / 2), i % 2 == 0 ? 0.0 : -0.5);
    points.emplace_back(-1.0, 0.0);
    TScoreMemo memo;
    for (int round = 0; round < 2; ++round) {
        for (const auto& [lambda, location] : points) {
            exp.Lambda = lambda;
            exp.Lower = location;
            const double remembered = memo.Score(exp, sample);
            EXPECT_EQ(remembered, exp.ScoreCurrent(sample)) << lambda << " " << location;
        }
    }
    exp.Lambda = points.front().first;
    exp.Lower = points.front().second;
    EXPECT_EQ(memo.Score(exp, other), exp.ScoreCurrent(other));
    EXPECT_NE(exp.ScoreCurrent(other), exp.ScoreCurrent(sample));
}

}  // namespace
