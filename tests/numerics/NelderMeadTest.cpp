#include "numerics/NelderMead.h"

#include "numerics/NumError.h"
#include "tests/common/CancelFrom.h"
#include "tests/common/Concurrent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using TPoint = std::vector<double>;

// Plays the caller's state: keeps every point it is given, in order, and answers with `value`.
// The call numbered `throwAt` (1-based) throws instead.
struct TRecordedSearch {
    TRecordedSearch(int n, std::function<double(const TPoint&)> value, int throwAt = 0)
        : n(n), value(std::move(value)), throwAt(throwAt)
    {
    }

    int n;
    std::function<double(const TPoint&)> value;
    int throwAt;
    std::vector<TPoint> points;

    static double Objective(void* userData, const double* point)
    {
        auto* self = static_cast<TRecordedSearch*>(userData);
        self->points.emplace_back(point, point + self->n);
        if (static_cast<int>(self->points.size()) == self->throwAt)
            throw neError;
        return self->value(self->points.back());
    }

    TNelderMead Minimizer()
    {
        TNelderMead minimizer;
        minimizer.Objective = &Objective;
        minimizer.UserData = this;
        return minimizer;
    }
};

// Answers the values of a script in call order, and 0 once the script is used up.
std::function<double(const TPoint&)> Script(std::vector<double> values)
{
    return [values, next = std::size_t{0}](const TPoint&) mutable {
        return next < values.size() ? values[next++] : 0.0;
    };
}

TEST(NelderMead, QuadraticInOneCoordinateConvergesNearItsMinimum)
{
    TRecordedSearch search{1, [](const TPoint& x) { return (x[0] - 3) * (x[0] - 3); }};
    const double start = 0.0;
    const double step = 1.0;
    TNelderMead minimizer = search.Minimizer();
    minimizer.Minimize(1, &start, &step);
    EXPECT_NEAR(search.points.back()[0], 3.0, 2e-5);
    EXPECT_EQ(start, 0.0);
    EXPECT_TRUE(minimizer.Converged);
}

TEST(NelderMead, RosenbrockValley)
{
    TRecordedSearch search{2, [](const TPoint& x) {
                               return 100 * std::pow(x[1] - x[0] * x[0], 2) + std::pow(1 - x[0], 2);
                           }};
    const double start[] = {-1.2, 1.0};
    const double steps[] = {0.1, 0.1};
    search.Minimizer().Minimize(2, start, steps);
    EXPECT_NEAR(search.points.back()[0], 1.0, 5e-5);
    EXPECT_NEAR(search.points.back()[1], 1.0, 5e-5);
}

// Parameters of order 1e-5 with steps of their own size: an absolute stop test would take the
// first simplex as converged.
TEST(NelderMead, ResolvesParametersFarBelowOne)
{
    constexpr double Unit = 1e-5;
    TRecordedSearch search{2, [](const TPoint& x) {
                               return std::pow(x[0] / Unit - 1.3, 2) + std::pow(x[1] / Unit - 0.7, 2) +
                                      0.5 * (x[0] / Unit - 1.3) * (x[1] / Unit - 0.7);
                           }};
    const double start[] = {1.0 * Unit, 1.0 * Unit};
    const double steps[] = {0.2 * Unit, 0.2 * Unit};
    search.Minimizer().Minimize(2, start, steps);
    EXPECT_NEAR(search.points.back()[0], 1.3 * Unit, 1e-4 * Unit);
    EXPECT_NEAR(search.points.back()[1], 0.7 * Unit, 1e-4 * Unit);
}

// With the values 5, 1, 3 vertex 0 is both worst and second-worst, so a reflected value of 4
// is accepted without a contraction; the next reflection again moves vertex 0.
TEST(NelderMead, RankingLetsOneVertexBeWorstAndSecondWorst)
{
    TRecordedSearch search{2, Script({5, 1, 3, 4, 2})};
    TNelderMead minimizer = search.Minimizer();
    minimizer.IterationFactor = 1;
    const double start[] = {0.0, 0.0};
    const double steps[] = {1.0, 1.0};
    minimizer.Minimize(2, start, steps);
    const std::vector<TPoint> expected{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}};
    EXPECT_EQ(search.points, expected);
}

// The expansion point 3 is evaluated last and rejected; the caller must be left at the
// accepted reflection point 2.
TEST(NelderMead, EndsAtTheBestVertexNotAtTheLastTrialPoint)
{
    TRecordedSearch search{1, [](const TPoint& x) { return (x[0] - 1.8) * (x[0] - 1.8); }};
    TNelderMead minimizer = search.Minimizer();
    minimizer.IterationFactor = 1;
    const double start = 0.0;
    const double step = 1.0;
    minimizer.Minimize(1, &start, &step);
    EXPECT_EQ(search.points, (std::vector<TPoint>{{0}, {1}, {2}, {3}, {2}}));
}

// The expansion point 3 is evaluated last and accepted as the best vertex: the caller already
// stands there, and the search ends without evaluating it again.
TEST(NelderMead, EndsWithoutEvaluatingTheBestVertexAgainWhereItWasTheLastPoint)
{
    TRecordedSearch search{1, [](const TPoint& x) { return (x[0] - 5.0) * (x[0] - 5.0); }};
    TNelderMead minimizer = search.Minimizer();
    minimizer.IterationFactor = 1;
    const double start = 0.0;
    const double step = 1.0;
    minimizer.Minimize(1, &start, &step);
    EXPECT_EQ(search.points, (std::vector<TPoint>{{0}, {1}, {2}, {3}}));
    EXPECT_EQ(minimizer.Minimum, 4.0);
}

// The minimum of (x - 2)^2 over x <= 1, with +infinity beyond: the search ends on the defined
// side, at the edge, and never at an undefined point however close.
TEST(NelderMead, UndefinedRegionIsNeverTheResult)
{
    TRecordedSearch search{2, [](const TPoint& x) {
                               if (x[0] > 1.0)
                                   return std::numeric_limits<double>::infinity();
                               return (x[0] - 2) * (x[0] - 2) + (x[1] - 0.5) * (x[1] - 0.5);
                           }};
    TNelderMead minimizer = search.Minimizer();
    const double start[] = {0.0, 0.0};
    const double steps[] = {0.8, 0.3};
    minimizer.Minimize(2, start, steps);
    const TPoint& end = search.points.back();
    EXPECT_LE(end[0], 1.0);
    EXPECT_NEAR(end[0], 1.0, 1e-4);
    EXPECT_NEAR(end[1], 0.5, 1e-4);
    EXPECT_EQ(minimizer.Minimum, (end[0] - 2) * (end[0] - 2) + (end[1] - 0.5) * (end[1] - 0.5));
    EXPECT_GT(minimizer.Iterations, 0);
}

struct TFailureCase {
    std::string name;
    int throwAt;
    bool reachesCaller;
    std::vector<TPoint> expected;

    friend void PrintTo(const TFailureCase& c, std::ostream* os) { *os << c.name; }
};

class NelderMeadFailure : public ::testing::TestWithParam<TFailureCase> {};

// A failure while the first simplex is evaluated is the caller's; inside the search it only
// ends the search, which still leaves the caller at its best vertex.
TEST_P(NelderMeadFailure, ReachesTheCallerOnlyFromTheFirstSimplex)
{
    const TFailureCase& c = GetParam();
    TRecordedSearch search{2, Script({5, 1, 3}), c.throwAt};
    TNelderMead minimizer = search.Minimizer();
    const double start[] = {0.0, 0.0};
    const double steps[] = {1.0, 1.0};
    if (c.reachesCaller)
        EXPECT_THROW(minimizer.Minimize(2, start, steps), int);
    else
        EXPECT_NO_THROW(minimizer.Minimize(2, start, steps));
    EXPECT_EQ(search.points, c.expected);
    EXPECT_EQ(minimizer.Storage, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NelderMeadFailure,
    ::testing::Values(TFailureCase{"initial_simplex", 2, true, {{0, 0}, {1, 0}}},
                      TFailureCase{"first_reflection", 4, false, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 0}}}),
    [](const auto& info) { return info.param.name; });

// A cancel is no failure of the search (NelderMeadFailure): seen by the progress watch at the
// first evaluation after the first simplex, it reaches the caller as the cancel it is, and the
// search evaluates nothing more, not even its best vertex.
TEST(NelderMead, ACancelInsideTheSearchReachesTheCallerAsACancel)
{
    TRecordedSearch search{2, Script({5, 1, 3})};
    TNelderMead minimizer = search.Minimizer();
    TCancelFrom progress(4);
    minimizer.Progress = &progress;
    const TProgressWatch watch(&progress);
    const double start[] = {0.0, 0.0};
    const double steps[] = {1.0, 1.0};
    EXPECT_THROW(minimizer.Minimize(2, start, steps), TCancelRequest);
    EXPECT_TRUE(watch.MetCancel());
    EXPECT_EQ(progress.asked, 4);
    EXPECT_EQ(search.points, (std::vector<TPoint>{{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(minimizer.Storage, nullptr);
}

// Counts the iterations through the cancel query that follows each of them.
class TCountingProgress : public TProgress {
public:
    explicit TCountingProgress(bool cancel) : cancel(cancel) {}

    std::vector<int> updates;
    int iterations = 0;

    void Update(int percent) override { updates.push_back(percent); }
    bool Canceled() override
    {
        ++iterations;
        return cancel;
    }

private:
    bool cancel;
};

struct TLimitCase {
    std::string name;
    int factor;
    bool cancel;
    int iterations;
    int lastPercent;  // -1: no update at all

    friend void PrintTo(const TLimitCase& c, std::ostream* os) { *os << c.name; }
};

class NelderMeadLimit : public ::testing::TestWithParam<TLimitCase> {};

// A search that never converges: with every value 0 vertex 0 swings back and forth.
TEST_P(NelderMeadLimit, RunsToItsLimitOrCancel)
{
    const TLimitCase& c = GetParam();
    TCountingProgress progress(c.cancel);
    TNelderMead minimizer;
    minimizer.Progress = &progress;
    minimizer.IterationFactor = c.factor;
    const double start[] = {0.0, 0.0};
    const double steps[] = {1.0, 1.0};
    minimizer.Minimize(2, start, steps);
    EXPECT_EQ(progress.iterations, c.iterations);
    EXPECT_FALSE(minimizer.Converged);
    std::vector<int> expected;
    for (int percent = 0; percent <= c.lastPercent; ++percent)
        expected.push_back(percent);
    EXPECT_EQ(progress.updates, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, NelderMeadLimit,
                         ::testing::Values(TLimitCase{"limit_200", 100, false, 200, 100},
                                           TLimitCase{"cancel", 100, true, 1, 0},
                                           TLimitCase{"limit_0_runs_once", 0, false, 1, -1}),
                         [](const auto& info) { return info.param.name; });

}  // namespace

TEST(MleSettings, AReaderSeesOneWholeSettingWhileAnotherThreadChangesThem)
{
    const TMleSettings saved = MleSettings.Get();
    const TMleSettings settings[] = {{1e-5, 100}, {1e-3, 7}};
    int torn = 0;
    WhileAnotherThreadWrites([&](int i) { MleSettings.Set(settings[i % 2]); },
                             [&] {
                                 const TMleSettings seen = MleSettings.Get();
                                 torn += std::none_of(std::begin(settings), std::end(settings), [&](const TMleSettings& s) {
                                     return s.Accuracy == seen.Accuracy && s.IterationFactor == seen.IterationFactor;
                                 });
                             },
                             20000);
    MleSettings.Set(saved);
    EXPECT_EQ(torn, 0);
}
