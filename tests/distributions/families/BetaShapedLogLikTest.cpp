// Negative log-likelihood sums of the beta, Pert and Pearson 6 families: against an independent
// reference, and against the sum of the logarithms of the densities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "tests/distributions/TestFamilies.h"
#include "tests/distributions/families/FamilyIds.h"

namespace {

constexpr int Pearson6Id = 55;

// The override against the per-value path of the base class, which takes ln Pdf(x) value by value.
void ExpectSameAsPerValuePath(int id, const std::vector<double>& params, const std::vector<double>& values)
{
    const auto dist = FamilyWithValues(id, params);
    const TData sample = PreparedSample(values);
    const double perValue = dist->TDistBase::NegLogLik(sample);
    EXPECT_LE(RelativeError(dist->NegLogLik(sample), perValue), 1e-12)
        << "family " << id << " at " << params[0] << ", " << params[1] << ", " << params[2] << ", " << params[3];
}

// Values of [a, b] at the given fractions of its width, with a, b, and one value beyond each end.
std::vector<double> IntervalSample(double a, double b)
{
    std::vector<double> values{a, b, a - 0.5, b + 0.25};
    for (double v : {1e-6, 0.003, 0.1, 0.37, 0.5, 0.81, 0.999, 1.0 - 1e-6})
        values.push_back(a + (b - a) * v);
    return values;
}

// Values gamma + beta w from near the location to far in the upper tail, with gamma itself and one
// value below it.
std::vector<double> LocatedSample(double beta, double gamma)
{
    std::vector<double> values{gamma, gamma - 1.0};
    for (double w : {1e-6, 0.01, 0.3, 1.0, 2.5, 10.0, 1e3})
        values.push_back(gamma + beta * w);
    return values;
}

}  // namespace

// 40-digit sums over samples that reach both far tails, at shapes from below 1 to 1e5 (where the
// plain logarithmic form loses its digits) and with an end or location just below the smallest
// value: error within 1e-14 of the sum of |ln f| (the sum itself may cancel to near 0).
TEST(BetaShapedLogLik, MatchesReferenceSums)
{
    const FixtureTable table = LoadFixture("beta_shaped_loglik.csv");
    const std::size_t first = table.Column("x1");
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const auto dist = FamilyWithValues(id, {row[table.Column("p1")], row[table.Column("p2")],
                                                row[table.Column("p3")], row[table.Column("p4")]});
        const auto n = static_cast<std::size_t>(row[table.Column("n")]);
        const TData sample = PreparedSample(std::vector<double>(row.begin() + first, row.begin() + first + n));
        const double reference = row[table.Column("nll")];
        EXPECT_LE(std::fabs(dist->NegLogLik(sample) - reference), 1e-14 * row[table.Column("size")])
            << "family " << id << " at " << row[table.Column("p1")] << ", " << row[table.Column("p2")];
    }
}

// Seeded parameter points over shapes 0.3 .. 40, on both sides of the centred form's threshold;
// every sample holds the end or location itself and values outside the support.
TEST(BetaShapedLogLik, AgreesWithPerValuePath)
{
    std::mt19937_64 engine(20261213);
    std::uniform_real_distribution<double> lnShape(std::log(0.3), std::log(40.0));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 40; ++i) {
        const double a1 = std::exp(lnShape(engine));
        const double a2 = std::exp(lnShape(engine));
        const double a = -3.0 + 4.0 * unit(engine);
        const double b = a + 0.2 + 5.0 * unit(engine);
        ExpectSameAsPerValuePath(BetaId, {a1, a2, a, b}, IntervalSample(a, b));
        const double m = a + (b - a) * unit(engine);
        ExpectSameAsPerValuePath(PertId, {m, a, b, 0.0}, IntervalSample(a, b));
        const double beta = 0.2 + 5.0 * unit(engine);
        const double gamma = -2.0 + 4.0 * unit(engine);
        ExpectSameAsPerValuePath(Pearson6Id, {a1, a2, beta, gamma}, LocatedSample(beta, gamma));
    }
}

// Shapes of exactly 1, whose densities at the ends are finite and nonzero, and inadmissible
// parameters, for which the per-value path decides.
TEST(BetaShapedLogLik, SpecialEndsAndInadmissibleParameters)
{
    const struct {
        int id;
        std::vector<double> params;
        std::vector<double> values;
    } cases[] = {
        {BetaId, {1.0, 2.5, -1.0, 2.0}, IntervalSample(-1.0, 2.0)},
        {BetaId, {0.7, 1.0, -1.0, 2.0}, IntervalSample(-1.0, 2.0)},
        {BetaId, {-1.0, 2.0, 0.0, 1.0}, IntervalSample(0.0, 1.0)},
        {BetaId, {2.0, 2.0, 1.0, 1.0}, IntervalSample(1.0, 1.5)},
        {PertId, {-1.0, -1.0, 2.0, 0.0}, IntervalSample(-1.0, 2.0)},
        {PertId, {2.0, -1.0, 2.0, 0.0}, IntervalSample(-1.0, 2.0)},
        {PertId, {2.5, -1.0, 2.0, 0.0}, IntervalSample(-1.0, 2.0)},
        {Pearson6Id, {1.0, 3.0, 2.0, 0.5}, LocatedSample(2.0, 0.5)},
        {Pearson6Id, {2.0, 3.0, 0.0, 0.5}, LocatedSample(1.0, 0.5)},
        {Pearson6Id, {2.0, -3.0, 1.0, 0.5}, LocatedSample(1.0, 0.5)},
    };
    for (const auto& c : cases)
        ExpectSameAsPerValuePath(c.id, c.params, c.values);
}

// Samples longer than one block of the sums, whose values at or beyond the support's ends sit in
// the middle of the first block and of the last, partial one once sorted: 40 values below the
// lower end or location, the end itself, 530 values inside, then the upper end (or a point whose
// quotient by the scale overflows) and values beyond. Shapes on both sides of the centred form's
// threshold, and Pearson 6 scales at which a quotient over- or underflows.
TEST(BetaShapedLogLik, EdgesInsideLongSamples)
{
    constexpr int Below = 40;
    constexpr int Inside = 530;
    constexpr int Total = 600;
    // lo and hi bound the support; span is how far the inside values reach above lo.
    const struct {
        int id;
        std::vector<double> params;
        double lo;
        double span;
        double beyond;
    } cases[] = {
        {BetaId, {0.6, 2.5, -1.0, 2.0}, -1.0, 3.0, 2.0},
        {BetaId, {20.0, 30.0, 0.5, 0.75}, 0.5, 0.25, 0.75},
        {PertId, {0.3, -1.0, 2.0, 0.0}, -1.0, 3.0, 2.0},
        {Pearson6Id, {2.5, 3.5, 1.5, 0.3}, 0.3, 40.0, 1e3},
        {Pearson6Id, {12.0, 9.0, 0.7, -2.0}, -2.0, 6.0, 50.0},
        {Pearson6Id, {1.5, 2.0, 1e-300, 0.0}, 0.0, 1e-298, 1e10},
        {Pearson6Id, {1.0, 2.0, 1e300, 0.0}, 0.0, 6.0, 10.0},
    };
    for (const auto& c : cases) {
        std::vector<double> values;
        for (int i = 0; i < Below; ++i)
            values.push_back(c.lo - (i + 1) * 0.01 * (1.0 + std::fabs(c.lo)));
        values.push_back(c.lo);
        if (c.params[2] > 1e299)
            values.push_back(1e-30);
        for (int i = 0; static_cast<int>(values.size()) < Below + 1 + Inside; ++i)
            values.push_back(c.lo + c.span * (i + 0.5) / Inside);
        values.push_back(c.beyond);
        for (int i = 1; static_cast<int>(values.size()) < Total; ++i)
            values.push_back(c.beyond * (1.0 + 0.01 * i));
        ExpectSameAsPerValuePath(c.id, c.params, values);
    }
}
