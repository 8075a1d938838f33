// The negative log-likelihood of the power function, Kumaraswamy, triangular and reciprocal
// families, summed from their log-densities written out, against reference log-densities and
// against the sum of ln Pdf it replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/TestFamilies.h"
#include "numerics/NumError.h"
#include "tests/distributions/families/FamilyIds.h"

namespace {

// The likelihood reads only the values: no sorting or statistics, whose moments would overflow
// on the widest of the reference samples.
TData Unsorted(const std::vector<double>& values)
{
    TData sample;
    if (sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr) != sdAccepted)
        throw neError;
    return sample;
}

// Consecutive fixture rows with the same family and parameters form one sample, whose
// negative log-likelihood is minus the sum of the reference log-densities. Every reference
// density is representable, so no value counts as lost.
TEST(BoundedLogLik, AgreesWithTheReference)
{
    const FixtureTable table = LoadFixture("bounded_loglik.csv");
    const std::size_t idColumn = table.Column("id");
    const std::size_t firstParam = table.Column("p1");
    const std::size_t xColumn = table.Column("x");
    const std::size_t lnPdfColumn = table.Column("lnpdf");
    // The sums of ln Pdf miss these by up to 1e-13, near the ends and at shapes of 1e4 and 1e5.
    constexpr double tolerance = 2e-15;
    int points = 0;
    for (std::size_t begin = 0; begin < table.rows.size();) {
        const std::vector<double>& first = table.rows[begin];
        const std::vector<double> params(first.begin() + firstParam, first.begin() + firstParam + 4);
        std::vector<double> values;
        double expected = 0.0;
        std::size_t end = begin;
        for (; end < table.rows.size(); ++end) {
            const std::vector<double>& row = table.rows[end];
            if (row[idColumn] != first[idColumn] ||
                !std::equal(params.begin(), params.end(), row.begin() + firstParam))
                break;
            values.push_back(row[xColumn]);
            expected -= row[lnPdfColumn];
        }
        const int id = static_cast<int>(first[idColumn]);
        const std::unique_ptr<TDistBase> dist = FamilyWithValues(id, params);
        EXPECT_LE(RelativeError(dist->NegLogLik(Unsorted(values)), expected), tolerance)
            << DescribeParams(id, params);
        begin = end;
        ++points;
    }
    EXPECT_EQ(points, 20);
}

struct TFamilyPoints {
    int Id;
    // Fixed points: shapes of exactly 1, a mode at either end, inadmissible values.
    std::vector<std::vector<double>> Fixed;
    // A random admissible point from interval ends a < b.
    std::vector<double> (*Random)(std::mt19937_64& engine, double a, double b);
};

double LogUniform(std::mt19937_64& engine, double lo, double hi)
{
    return std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(engine));
}

constexpr double MinShape = 0.2;
constexpr double MaxShape = 20.0;

// Over fixed and random parameter points the written-out sum agrees with the sum of ln Pdf, on
// a sample of values inside the interval and on one of its edges: both ends, a value beyond each
// end and the triangular mode, where lost values cost the same and the ends keep their cases.
// The two are scored apart so that the lost-value costs do not hide an error inside.
TEST(BoundedLogLik, MatchesTheSumOfLnPdf)
{
    const std::vector<TFamilyPoints> families = {
        {KumaraswamyId,
         {{1.0, 2.5, 0.0, 1.0}, {0.5, 1.0, 0.0, 1.0}, {1.0, 1.0, -1.0, 1.0}, {0.5, 0.7, -1.0, 2.0},
          {2.0, 3.0, 1.0, 0.5}, {-1.0, 2.0, 0.0, 1.0}},
         [](std::mt19937_64& e, double a, double b) -> std::vector<double> {
             return {LogUniform(e, MinShape, MaxShape), LogUniform(e, MinShape, MaxShape), a, b};
         }},
        {PowerFuncId,
         {{1.0, 0.0, 1.0}, {0.5, -1.0, 2.0}, {3.0, 2.0, 1.5}, {0.0, 0.0, 1.0}},
         [](std::mt19937_64& e, double a, double b) -> std::vector<double> {
             return {LogUniform(e, MinShape, MaxShape), a, b};
         }},
        {TriangularId,
         {{0.0, 0.0, 1.0}, {1.0, 0.0, 1.0}, {2.0, 0.0, 1.0}, {0.95, 1.0, 0.9}},
         [](std::mt19937_64& e, double a, double b) -> std::vector<double> {
             return {a + (b - a) * std::uniform_real_distribution<double>(0.0, 1.0)(e), a, b};
         }},
        {ReciprocalId,
         {{1.0, 5.0}, {-1.0, 5.0}, {3.0, 2.0}},
         [](std::mt19937_64&, double a, double b) -> std::vector<double> {
             const double lower = std::fabs(a) + 1e-3;
             return {lower, lower + (b - a)};
         }},
    };
    // Values keep away from the ends, where ln Pdf loses digits that the reference test covers
    // (the Kumaraswamy density a billionth of the width above a: 6e-11 relative).
    const std::vector<double> positions = {0.01, 0.05, 0.2, 0.37, 0.5, 0.63, 0.8, 0.95, 0.99};
    constexpr int randomPoints = 40;
    constexpr double tolerance = 1e-12;
    std::mt19937_64 engine(20240613);
    for (const TFamilyPoints& family : families) {
        std::vector<std::vector<double>> points = family.Fixed;
        for (int k = 0; k < randomPoints; ++k) {
            const double a = std::uniform_real_distribution<double>(-5.0, 5.0)(engine);
            points.push_back(family.Random(engine, a, a + LogUniform(engine, 1e-3, 1e3)));
        }
        for (const std::vector<double>& params : points) {
            const std::unique_ptr<TDistBase> dist = FamilyWithValues(family.Id, params);
            const double a = dist->Lower;
            const double b = dist->Upper;
            const double width = b - a;
            std::vector<double> edges = {a, b, a - 0.1 * std::fabs(width), b + 0.1 * std::fabs(width)};
            if (family.Id == TriangularId)
                edges.push_back(params[0]);
            std::vector<double> inside;
            for (double u : positions)
                inside.push_back(a + u * width);
            for (const std::vector<double>& values : {inside, edges}) {
                const TData sample = Unsorted(values);
                const double expected = dist->TDistBase::NegLogLik(sample);
                EXPECT_LE(RelativeError(dist->NegLogLik(sample), expected), tolerance)
                    << DescribeParams(family.Id, params) << (values == edges ? " edges" : " inside");
            }
        }
    }
}

// A sample of two full blocks and a partial one, whose values that leave the closed form sit
// mid-block, on both sides of a block boundary and in the last, partial block: the ends, values
// beyond them, the triangular mode, and values whose density overflows (Kumaraswamy and power
// function just above a, reciprocal where span·x is below the normal range). The rest spread
// over the interval, on both sides of its middle. Each special value's own case shows in the
// sum, since a lost value costs 1000 and a kept one far less.
TEST(BoundedLogLik, BlocksKeepEverySpecialValue)
{
    struct TBlockCase {
        int Id;
        std::vector<double> Params;
        std::vector<double> Special;
    };
    const std::vector<TBlockCase> cases = {
        {KumaraswamyId, {0.5, 3.0, 0.0, 1.0}, {0.0, 1.0, -0.5, 1.5}},
        {KumaraswamyId, {2.0, 0.5, -1.0, 1.0}, {-1.0, 1.0, -1.5, 2.0}},
        {KumaraswamyId, {1e-3, 2.0, 0.0, 1e-10}, {1e-320, 0.0, 1e-10}},
        {PowerFuncId, {0.5, 0.0, 1.0}, {0.0, 1.0, -0.5, 1.5}},
        {PowerFuncId, {3.0, 2.0, 5.0}, {2.0, 5.0, 1.0, 6.0}},
        {PowerFuncId, {1e-3, 0.0, 1e-10}, {1e-320, 0.0}},
        {TriangularId, {0.3, 0.0, 1.0}, {0.0, 0.3, 1.0, -0.5, 1.5}},
        {TriangularId, {0.0, 0.0, 1.0}, {0.0, 1.0, 2.0}},
        {ReciprocalId, {1e-312, 1e-300}, {1e-312, 1e-311, 1e-300, 5e-313, 2e-300}},
    };
    constexpr std::size_t size = 600;
    const std::vector<std::size_t> specialAt = {37, 255, 256, 300, 513, 560, 599};
    constexpr double tolerance = 1e-12;
    for (const TBlockCase& c : cases) {
        const std::unique_ptr<TDistBase> dist = FamilyWithValues(c.Id, c.Params);
        const double a = dist->Lower;
        const double width = dist->Upper - a;
        std::vector<double> values(size);
        for (std::size_t i = 0; i < size; ++i)
            values[i] = a + width * ((i * 7 % size) + 0.5) / size;
        for (std::size_t k = 0; k < specialAt.size(); ++k)
            values[specialAt[k]] = c.Special[k % c.Special.size()];
        const TData sample = Unsorted(values);
        EXPECT_LE(RelativeError(dist->NegLogLik(sample), dist->TDistBase::NegLogLik(sample)), tolerance)
            << DescribeParams(c.Id, c.Params);
    }
}

}  // namespace
