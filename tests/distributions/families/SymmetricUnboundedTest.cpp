/*
 * Checks the error function, Cauchy, error and hypersecant families against reference tables
 * loaded from fixtures: their functions, statistics, graph ranges, range splitting, fits, refused
 * parameters and factory metadata. Each test builds its distributions either from a fixture row
 * through FamilyOfRow or from an id and parameter list through FamilyWithParams. Fits run on
 * samples that SampleColumn prepares: it loads the values, then calls SetData, SortAndGroup and
 * CalcStats in that order. ErrorShapeStaysInItsSearchInterval prepares its own samples the same
 * way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/TestFamilies.h"
#include "numerics/NumError.h"
#include "distributions/families/DistCauchy.h"

namespace {

// Family ids as the factory knows them; FactoryCreatesEachFamily checks that each id, name and
// code gives the same family.
constexpr int ErrFuncId = 26;
constexpr int CauchyId = 27;
constexpr int ErrorId = 45;
constexpr int HypersecantId = 47;

// Builds a continuous, plain-weighted sample from one named column of symmetric_samples.csv. A
// refused SetData is reported as a test failure, but the sample is still sorted, given its
// statistics and returned.
TData SampleColumn(const std::string& name)
{
    const FixtureTable table = LoadFixture("symmetric_samples.csv");
    std::vector<double> values;
    for (const auto& row : table.rows)
        values.push_back(row[table.Column(name)]);
    TData sample;
    EXPECT_EQ(sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr),
              sdAccepted);
    sample.SortAndGroup();
    sample.CalcStats();
    return sample;
}

TEST(SymmetricUnbounded, FunctionsMatchReference)
{
    const FixtureTable table = LoadFixture("symmetric_functions.csv");
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        const double x = row[table.Column("x")];
        SCOPED_TRACE(dist->Name.Data() + std::string(" x=") + std::to_string(x));
        // A row whose x is NaN holds only a probability and its quantile, so its pdf, cdf and surv
        // columns are never read.
        if (std::isnan(x)) {
            const double p = row[table.Column("p")];
            const double inv = row[table.Column("inv")];
            // An absolute floor where the quantile passes through 0.
            EXPECT_LE(std::fabs(dist->Inv(p) - inv), 1e-13 * std::fabs(inv) + 1e-15) << p;
            continue;
        }
        const double pdf = row[table.Column("pdf")];
        const double cdf = row[table.Column("cdf")];
        const double surv = row[table.Column("surv")];
        EXPECT_LT(RelativeError(dist->Pdf(x), pdf), 1e-13);
        EXPECT_LT(RelativeError(dist->Cdf(x), cdf), 1e-13);
        EXPECT_LT(RelativeError(dist->Surv(x), surv), 1e-13);
        // The hazard is held against the reference pdf/surv only where surv exceeds 1e-3, and to a
        // looser 1e-12, because the quotient carries the rounding of both reference values.
        if (surv > 1e-3) {
            EXPECT_LT(RelativeError(dist->Haz(x), pdf / surv), 1e-12);
        }
    }
}

TEST(SymmetricUnbounded, StatisticsMatchReference)
{
    const FixtureTable table = LoadFixture("symmetric_stats.csv");
    // Each statistic code paired with the fixture column that holds its reference value.
    const std::pair<int, const char*> codes[] = {
        {scMean, "mean"}, {scVar, "var"}, {scSkew, "skew"}, {scKurt, "kurt"}, {scMode, "mode"}};
    for (const auto& row : table.rows) {
        auto dist = FamilyOfRow(table, row);
        for (const auto& [code, column] : codes)
            EXPECT_LT(RelativeError(dist->GetStat(code), row[table.Column(column)]), 1e-13)
                << dist->Name.Data() << " " << column << " k=" << row[table.Column("p1")];
    }
}

TEST(SymmetricUnbounded, CauchyHasOnlyItsMode)
{
    // With parameters {2.0, 5.0}, the second value, 5, must come back both as the mode and as the
    // point where Cdf is exactly one half.
    auto cauchy = FamilyWithParams(CauchyId, {2.0, 5.0});
    // Every moment and the median must throw neNotAvailable. The inner catch checks that code and
    // rethrows, so EXPECT_THROW still sees a TNumError.
    for (const int code : {scMean, scVar, scStdev, scSkew, scKurt, scMedian})
        EXPECT_THROW(
            try { cauchy->GetStat(code); } catch (TNumError e) {
                EXPECT_EQ(e, neNotAvailable);
                throw;
            },
            TNumError)
            << code;
    EXPECT_EQ(cauchy->GetStat(scMode), 5.0);
    EXPECT_EQ(cauchy->Cdf(5.0), 0.5);
}

TEST(SymmetricUnbounded, GraphRanges)
{
    struct Case {
        int id;
        std::vector<double> params;
        double lo, hi;
    };
    // Every expected range is centred on the last parameter: for example, Cauchy {2, 1} gives 1 ±
    // 13. For the error function, halving the parameter from 1 to 0.5 doubles the half-width from
    // 2.475 to 4.95. The error family rows at shapes 185 and 186 sit on either side of one step.
    const Case cases[] = {
        {ErrFuncId, {1.0}, -2.475, 2.475},
        {ErrFuncId, {0.5}, -4.95, 4.95},
        {CauchyId, {2.0, 1.0}, -12.0, 14.0},
        {HypersecantId, {2.0, 1.0}, -6.0, 8.0},
        // The error family's width steps down at each listed shape.
        {ErrorId, {3.0, 2.0, 1.0}, -6.0, 8.0},
        {ErrorId, {3.5, 2.0, 1.0}, -5.0, 7.0},
        {ErrorId, {19.0, 2.0, 1.0}, -4.0, 6.0},
        {ErrorId, {49.0, 2.0, 1.0}, -3.0, 5.0},
        {ErrorId, {75.0, 2.0, 1.0}, -2.8, 4.8},
        {ErrorId, {185.0, 2.0, 1.0}, -2.6, 4.6},
        {ErrorId, {186.0, 2.0, 1.0}, -2.4, 4.4},
    };
    for (const Case& c : cases) {
        auto dist = FamilyWithParams(c.id, c.params);
        double lo = 0.0;
        double hi = 0.0;
        dist->GetGraphRange(lo, hi);
        // An absolute tolerance of 1e-14, so the range ends must match almost exactly.
        EXPECT_NEAR(lo, c.lo, 1e-14) << c.id << " " << c.params[0];
        EXPECT_NEAR(hi, c.hi, 1e-14) << c.id << " " << c.params[0];
    }
}

TEST(SymmetricUnbounded, ErrorSplitsAtItsPeakOnly)
{
    // With parameters {1, 1, 2}, the range [1, 3] contains 2 inside it, so the split adds 2
    // between the ends. Starting the range at 2 adds nothing, and only the two ends come back.
    auto error = FamilyWithParams(ErrorId, {1.0, 1.0, 2.0});
    int count = 0;
    double points[3] = {};
    error->SplitRange(1.0, 3.0, count, points);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(points[0], 1.0);
    EXPECT_EQ(points[1], 2.0);
    EXPECT_EQ(points[2], 3.0);
    error->SplitRange(2.0, 3.0, count, points);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(points[0], 2.0);
    EXPECT_EQ(points[1], 3.0);

    // The hypersecant adds no interior point to the same range.
    auto hypersecant = FamilyWithParams(HypersecantId, {1.0, 2.0});
    count = 0;
    hypersecant->SplitRange(1.0, 3.0, count, points);
    EXPECT_EQ(count, 2);
}

TEST(SymmetricUnbounded, ErrorWithShapeTwoIsNormal)
{
    auto error = FamilyWithParams(ErrorId, {2.0, 1.5, -1.0});
    // Exact shape 2 is compared with a shape 1e-12 above it. Whatever path shape 2 takes must
    // therefore agree with the neighbouring general case to 1e-10.
    auto nearTwo = FamilyWithParams(ErrorId, {2.0 + 1e-12, 1.5, -1.0});
    for (const double x : {-4.0, -1.0, 0.5, 3.0}) {
        EXPECT_LT(RelativeError(error->Cdf(x), nearTwo->Cdf(x)), 1e-10) << x;
        EXPECT_LT(RelativeError(error->Pdf(x), nearTwo->Pdf(x)), 1e-10) << x;
    }
}

TEST(SymmetricUnbounded, EstimatesMatchReference)
{
    const FixtureTable table = LoadFixture("symmetric_estimates.csv");
    // Indexed by the fixture's numeric sample column, which uses 1 to 3. Index 0 is never chosen.
    const char* samples[] = {"", "normal", "cauchy", "peaked"};
    for (const auto& row : table.rows) {
        TData sample = SampleColumn(samples[static_cast<int>(row[table.Column("sample")])]);
        const int id = static_cast<int>(row[table.Column("id")]);
        auto dist = CreateDistById(id);
        dist->Fit(sample);
        ASSERT_TRUE(dist->FitOk) << id;
        // Closed forms to rounding; the shape to the bisection's width; the Cauchy search to
        // the minimiser's accuracy.
        const double tolerance = id == CauchyId ? 1e-4 : id == ErrorId ? 1e-8 : 1e-13;
        const char* columns[] = {"p1", "p2", "p3"};
        // Only the first ParamCount columns are read, so a family with fewer than three parameters
        // ignores the rest.
        for (int i = 0; i < dist->ParamCount; ++i)
            EXPECT_LT(RelativeError(*dist->Params[i].Value, row[table.Column(columns[i])]), tolerance)
                << dist->Name.Data() << " " << i;
    }
}

TEST(SymmetricUnbounded, CauchyRefitsAgreeWhateverTheStart)
{
    TData sample = SampleColumn("cauchy");
    // Prepare is called before any parameter is set or any fit runs.
    TDistCauchy fresh;
    fresh.Prepare();
    fresh.Fit(sample);
    ASSERT_TRUE(fresh.FitOk);

    TDistCauchy refitted;
    refitted.Prepare();
    // A far-off start, followed by two fits in a row, must end on exactly the same Sigma and Mu as
    // a fresh fit. The result then depends neither on the start nor on an earlier fit.
    refitted.Sigma = 40.0;
    refitted.Mu = -300.0;
    refitted.Fit(sample);
    refitted.Fit(sample);
    ASSERT_TRUE(refitted.FitOk);
    EXPECT_EQ(refitted.Sigma, fresh.Sigma);
    EXPECT_EQ(refitted.Mu, fresh.Mu);
}

TEST(SymmetricUnbounded, ErrorShapeStaysInItsSearchInterval)
{
    // A kurtosis above the Laplace value gives a shape near 1; one below the lightest
    // searched shape, a shape near 100.
    const std::vector<double> heavy = {-50.0, -1.0, -0.5, -0.2, 0.0, 0.0, 0.1, 0.3, 0.6, 1.0, 60.0};
    const std::vector<double> light = {-1.0, -1.0, -1.0, -1.0, 1.0, 1.0, 1.0, 1.0};
    for (const auto& [values, shape] : {std::pair{heavy, 1.0}, std::pair{light, 100.0}}) {
        TData sample;
        ASSERT_EQ(sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr),
                  sdAccepted);
        sample.SortAndGroup();
        sample.CalcStats();
        auto error = CreateDistById(ErrorId);
        error->Fit(sample);
        ASSERT_TRUE(error->FitOk);
        EXPECT_NEAR(*error->Params[0].Value, shape, 1e-8);
    }
}

TEST(SymmetricUnbounded, RefusedParametersAndGuardedFailures)
{
    struct Case {
        int id;
        std::vector<double> params;
    };
    // Refused inputs: an error function parameter of 0 or below, a Cauchy first parameter of 0, a
    // hypersecant first parameter of -2, an error shape of 0.999 and an error second parameter of
    // 0.
    const Case refused[] = {{ErrFuncId, {0.0}},      {ErrFuncId, {-1.0}},         {CauchyId, {0.0, 1.0}},
                            {HypersecantId, {-2.0, 0.0}}, {ErrorId, {0.999, 1.0, 0.0}}, {ErrorId, {2.0, 0.0, 0.0}}};
    for (const Case& c : refused) {
        auto dist = CreateDistById(c.id);
        std::vector<double> params = c.params;
        EXPECT_FALSE(dist->SetParams(params.data())) << c.id << " " << params[0];
    }

    // Where the exponential overflows, far out in the upper tail, the distribution function is 1;
    // the density there is the subnormal number or 0 that it is.
    auto hypersecant = FamilyWithParams(HypersecantId, {1.0, 0.0});
    EXPECT_EQ(hypersecant->Cdf(500.0), 1.0);
    EXPECT_EQ(hypersecant->Pdf(-500.0), 0.0);
}

TEST(SymmetricUnbounded, FactoryCreatesEachFamily)
{
    struct Case {
        int id;
        const char* name;
        const char* code;
        int params;
        int color;
    };
    const Case cases[] = {{ErrFuncId, "Error Function", "ErrFunc", 1, 0x0000FF},
                          {CauchyId, "Cauchy", "Cauchy", 2, 0x0000FF},
                          {ErrorId, "Error", "Error", 3, 0x0080FF},
                          {HypersecantId, "Hypersecant", "Hypersecant", 2, 0x800080}};
    for (const Case& c : cases) {
        // The same metadata must come from all three factory routes. Every family is unbounded,
        // and none of them lets a parameter be fixed.
        for (const auto& dist : {CreateDistById(c.id), CreateDist(c.name), CreateDistByCode(c.code)}) {
            ASSERT_NE(dist, nullptr) << c.name;
            EXPECT_EQ(dist->Id, c.id);
            EXPECT_STREQ(dist->Name.Data(), c.name);
            EXPECT_EQ(dist->ParamCount, c.params);
            EXPECT_EQ(dist->Color, c.color);
            EXPECT_EQ(dist->Support, dsUnbounded);
            // A point as far out as -1e300 must still lie in the domain.
            EXPECT_TRUE(dist->InDomain(-1e300));
            for (int i = 0; i < c.params; ++i)
                EXPECT_FALSE(dist->CanFixParam(i)) << c.name << " " << i;
        }
    }
}

}  // namespace
