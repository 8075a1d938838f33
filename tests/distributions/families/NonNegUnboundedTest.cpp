/*
 * Checks the families with ids 10 to 20 (16 excepted) against fixture tables: the five functions
 * of x, quantiles, moments and mode, and fitted parameters. Each fixture row names its family by
 * id and holds up to three parameters in p1..p3, with nan marking an absent one. WithParams builds
 * the object from such a row, and Describe turns the row into the failure message. Fit samples are
 * sorted, grouped and given their statistics before Fit. The other tests probe the factory, which
 * parameters may be fixed, graph ranges, support edges, the Erlang's whole-shape search and failed
 * fits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "distributions/families/DistChiSqr.h"
#include "distributions/families/DistErlang.h"
#include "distributions/families/DistRayleigh.h"

namespace {

// The TNumError code that f throws, or -1 when it returns.
template <class F>
int Thrown(F f)
{
    try {
        f();
    } catch (int e) {
        return e;
    }
    return -1;
}

// A prepared object of the family with the parameters of a fixture row (columns p1..p3).
std::unique_ptr<TDistBase> WithParams(const FixtureTable& table, const std::vector<double>& row)
{
    auto dist = CreateDistById(static_cast<int>(row[table.Column("id")]));
    std::vector<double> params;
    // Nan entries are skipped, so a two-parameter family leaves p3 as nan and SetParams receives
    // just two values.
    for (const char* name : {"p1", "p2", "p3"})
        if (!std::isnan(row[table.Column(name)]))
            params.push_back(row[table.Column(name)]);
    EXPECT_TRUE(dist->SetParams(params.data()));
    return dist;
}

std::string Describe(const FixtureTable& table, const std::vector<double>& row)
{
    std::string text;
    // Pairs every column name with its value, so a failure message shows the whole row.
    for (std::size_t i = 0; i < row.size(); ++i)
        text += table.columns[i] + "=" + std::to_string(row[i]) + " ";
    return text;
}

// All five functions are compared relatively to the same tolerance, at the x of each row.
void CheckFunctions(const char* file, double tolerance)
{
    const FixtureTable table = LoadFixture(file);
    for (const std::vector<double>& row : table.rows) {
        auto dist = WithParams(table, row);
        const double x = row[table.Column("x")];
        const std::string where = Describe(table, row);
        EXPECT_LT(RelativeError(dist->Pdf(x), row[table.Column("pdf")]), tolerance) << where;
        EXPECT_LT(RelativeError(dist->Cdf(x), row[table.Column("cdf")]), tolerance) << where;
        EXPECT_LT(RelativeError(dist->Surv(x), row[table.Column("surv")]), tolerance) << where;
        EXPECT_LT(RelativeError(dist->Haz(x), row[table.Column("haz")]), tolerance) << where;
        EXPECT_LT(RelativeError(dist->CumHaz(x), row[table.Column("cumhaz")]), tolerance) << where;
    }
}

void CheckQuantiles(const char* file, double tolerance)
{
    const FixtureTable table = LoadFixture(file);
    for (const std::vector<double>& row : table.rows) {
        auto dist = WithParams(table, row);
        // The quantile at column p must give back column x.
        EXPECT_LT(RelativeError(dist->Inv(row[table.Column("p")]), row[table.Column("x")]), tolerance)
            << Describe(table, row);
    }
}

// Moments that do not exist are nan or inf in the table and must fail with neUndefined.
void CheckStats(const char* file, double tolerance)
{
    const FixtureTable table = LoadFixture(file);
    // Column names of the statistics table paired with their GetStat codes.
    const std::pair<const char*, int> codes[] = {
        {"mean", scMean}, {"var", scVar}, {"skew", scSkew}, {"exkurt", scKurt}, {"mode", scMode}};
    for (const std::vector<double>& row : table.rows) {
        auto dist = WithParams(table, row);
        for (const auto& [column, code] : codes) {
            const double expected = row[table.Column(column)];
            const std::string where = Describe(table, row) + column;
            // A finite reference is compared relatively. Nan or inf means GetStat must throw
            // neUndefined, and a call that returns gives -1, so the check fails.
            if (std::isfinite(expected))
                EXPECT_LT(RelativeError(dist->GetStat(code), expected), tolerance) << where;
            else
                EXPECT_EQ(Thrown([&] { dist->GetStat(code); }), neUndefined) << where;
        }
    }
}

TData FitSample(const char* column)
{
    const FixtureTable table = LoadFixture("fit_samples.csv");
    std::vector<double> values;
    for (const std::vector<double>& row : table.rows)
        values.push_back(row[table.Column(column)]);
    TData sample;
    // Anything but sdAccepted throws neError out of the test that asked for the sample.
    if (sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr) != sdAccepted)
        throw neError;
    // Prepares the sample the same way as every sample that is fitted in this file.
    sample.SortAndGroup();
    sample.CalcStats();
    return sample;
}

// Every parameter of an estimate against the reference, the shapes and scales relative, the
// location absolute; maximum-likelihood rows within the search's tolerance.
void CheckEstimates(const std::vector<int>& ids)
{
    const FixtureTable table = LoadFixture("nonneg_unbounded_estimates.csv");
    // The fixture's sample column indexes these three names.
    const char* samples[] = {"gamma_like", "exp_like", "symmetric"};
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        // Rows of other ids are skipped, so one table serves both estimate tests.
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            continue;
        TData sample = FitSample(samples[static_cast<int>(row[table.Column("sample")])]);
        auto dist = CreateDistById(id);
        // A fixed row fixes the last parameter before fitting.
        const bool fixed = row[table.Column("fixed")] == 1.0;
        // Only a lower-bounded family with a free location is checked to the search tolerance of
        // 2e-4. Every other row must match to 1e-13.
        const bool searched = dist->Support == dsLowerBounded && !fixed;
        if (fixed)
            dist->SetParamFixed(dist->ParamCount - 1, true);
        dist->Fit(sample);
        const std::string where = Describe(table, row);
        ASSERT_TRUE(dist->FitOk) << where;
        const char* columns[] = {"e1", "e2", "e3"};
        for (int i = 0; i < dist->ParamCount; ++i) {
            const double expected = row[table.Column(columns[i])];
            // A nan reference means that parameter is not compared.
            if (std::isnan(expected))
                continue;
            const double actual = *dist->Params[i].Value;
            const bool location = dist->Support == dsLowerBounded && i == dist->ParamCount - 1;
            // The location is compared absolutely, since it may be 0, where a relative error means
            // nothing.
            const double error = location ? std::fabs(actual - expected) : RelativeError(actual, expected);
            EXPECT_LT(error, searched ? 2e-4 : 1e-13) << where << "parameter " << i;
        }
    }
}

}  // namespace

TEST(NonNegFamilies, FunctionsQuantilesAndStatisticsMatchMpmathAndScipy)
{
    CheckFunctions("nonneg_functions.csv", 1e-13);
    // The inverse Gaussian quantile is a Newton iteration that stops within 1e-12.
    CheckQuantiles("nonneg_quantiles.csv", 1e-12);
    CheckStats("nonneg_stats.csv", 1e-13);
}

TEST(UnboundedFamilies, FunctionsQuantilesAndStatisticsMatchMpmathAndScipy)
{
    CheckFunctions("unbounded_functions.csv", 1e-13);
    CheckQuantiles("unbounded_quantiles.csv", 1e-13);
    CheckStats("unbounded_stats.csv", 1e-13);
}

TEST(NonNegFamilies, EstimatesWithFixedAndFreeLocation)
{
    CheckEstimates({10, 11, 18, 19, 20});
}

TEST(UnboundedFamilies, MomentEstimates)
{
    CheckEstimates({12, 13, 14, 15, 17});
}

TEST(NonNegUnboundedFamilies, FactoryCreatesEachFamilyByNameIdAndCode)
{
    for (const int id : {10, 11, 12, 13, 14, 15, 17, 18, 19, 20}) {
        // DistInfoTable is indexed by id and gives the display name and short code the factory
        // must accept.
        const TDistInfo& info = DistInfoTable[id];
        std::unique_ptr<TDistBase> made[] = {CreateDist(info.DisplayName), CreateDistById(id),
                                             CreateDistByCode(info.ShortCode)};
        for (const auto& dist : made) {
            ASSERT_NE(dist, nullptr) << id;
            EXPECT_EQ(dist->Id, id);
            EXPECT_EQ(std::string(dist->Name.Data()), info.DisplayName);
            // ParamCount must agree with the size of the Params vector.
            EXPECT_EQ(dist->ParamCount, static_cast<int>(dist->Params.size()));
        }
    }
}

// The location is the only parameter that may be fixed, and only in the lower-bounded families.
TEST(NonNegUnboundedFamilies, OnlyTheLocationMayBeFixed)
{
    for (const int id : {10, 11, 12, 13, 14, 15, 17, 18, 19, 20}) {
        auto dist = CreateDistById(id);
        for (int i = 0; i < dist->ParamCount; ++i) {
            // The location is the last parameter of a lower-bounded family.
            const bool location = dist->Support == dsLowerBounded && i == dist->ParamCount - 1;
            EXPECT_EQ(dist->CanFixParam(i), location) << id << " " << i;
        }
    }
}

struct TRangeCase {
    int id;
    std::vector<double> params;
    double lo;
    double hi;
};

TEST(NonNegUnboundedFamilies, GraphRanges)
{
    // Each case is an id, its parameters and the expected range. For example, id 18 with location
    // 1 and scale 2 gives 1 + 6 · 2 = 13, and id 19 {0.5, 1, 3} gives 3 + 8 · 0.5 = 7.
    const TRangeCase cases[] = {
        {10, {1, 2}, 2, 7},
        {10, {2, 0}, 0, 12},
        {18, {1, 2, 1}, 1, 13},         // exponential case: six scales
        {19, {25, 1, 0}, 0.2, 2},       // lambda/mu = 25
        {19, {0.5, 1, 3}, 3, 7},        // lambda/mu below 1: eight shapes
        {11, {2, 1}, 1, 9},
        {12, {1}, -8, 8},
        {12, {21}, -5, 5},
        {13, {2, 1}, -4, 15},
        {14, {2, 1}, -13, 6},
        {15, {2, 1}, -1.75, 3.75},
        {17, {0.5, 1}, -2.5, 4.5},
    };
    for (const TRangeCase& c : cases) {
        auto dist = CreateDistById(c.id);
        ASSERT_TRUE(dist->SetParams(c.params.data()));
        double lo = 0.0;
        double hi = 0.0;
        dist->GetGraphRange(lo, hi);
        EXPECT_NEAR(lo, c.lo, 1e-14) << c.id;
        EXPECT_NEAR(hi, c.hi, 1e-14) << c.id;
    }
    // With c > 50 the range is 3.5 standard deviations below and 4 above the mean.
    auto ig = CreateDistById(19);
    const double params[] = {400.0, 2.0, 1.0};
    ASSERT_TRUE(ig->SetParams(params));
    double lo = 0.0;
    double hi = 0.0;
    ig->GetGraphRange(lo, hi);
    // The mean is 3 and the variance 8/400, the second parameter 2 cubed over the first parameter
    // 400. So sd ≈ 0.1414, and the range is about 2.505 to 3.566.
    const double sd = std::sqrt(8.0 / 400.0);
    EXPECT_NEAR(lo, 3.0 - 3.5 * sd, 1e-14);
    EXPECT_NEAR(hi, 3.0 + 4.0 * sd, 1e-14);
}

// Minimum and maximum follow the support wherever the family gives none: the location and +INF
// for the lower-bounded families (also Rayleigh), -INF and +INF on the real line (also Gumbel Min).
TEST(NonNegUnboundedFamilies, MinimumAndMaximum)
{
    // In the lower-bounded families, Lower set directly after the defaults becomes the minimum and
    // Inv(0). Inv(1) throws nePlusInf instead of returning a number.
    for (const int id : {10, 11, 18, 19}) {
        auto dist = CreateDistById(id);
        dist->SetDefaults();
        dist->Lower = 1.5;
        EXPECT_EQ(dist->GetStat(scMin), 1.5) << id;
        EXPECT_EQ(dist->Inv(0.0), 1.5) << id;
        EXPECT_EQ(Thrown([&] { dist->Inv(1.0); }), nePlusInf) << id;
    }
    // On the real line the ends throw neMinusInf and nePlusInf, and GetStat does not supply a
    // median.
    for (const int id : {12, 13, 14, 15, 17}) {
        auto dist = CreateDistById(id);
        dist->SetDefaults();
        EXPECT_EQ(Thrown([&] { dist->GetStat(scMin); }), neMinusInf) << id;
        EXPECT_EQ(Thrown([&] { dist->GetStat(scMax); }), nePlusInf) << id;
        EXPECT_EQ(Thrown([&] { dist->GetStat(scMedian); }), neNotAvailable) << id;
    }
    auto pareto = CreateDistById(20);
    const double params[] = {0.9, 2.0};
    // Pareto with the first parameter 0.9 and the second parameter 2: the minimum is 2, and the
    // mean is undefined.
    ASSERT_TRUE(pareto->SetParams(params));
    EXPECT_EQ(pareto->GetStat(scMin), 2.0);
    EXPECT_EQ(pareto->Inv(0.0), 2.0);
    EXPECT_EQ(Thrown([&] { pareto->GetStat(scMax); }), nePlusInf);
    EXPECT_EQ(Thrown([&] { pareto->GetStat(scMean); }), neUndefined);
    EXPECT_EQ(Thrown([&] { pareto->GetStat(scMedian); }), neNotAvailable);
}

TEST(NonNegFamilies, SpecialCases)
{
    // Chi-squared with 1 degree of freedom: infinite hazard at the location.
    TDistChiSqr chi;
    const double one[] = {1.0, 2.0};
    // One degree of freedom with location 2.
    ASSERT_TRUE(chi.SetParams(one));
    EXPECT_EQ(Thrown([&] { chi.CalcHaz(2.0, 1.0, 1.0); }), nePlusInf);
    // Below the location the distribution function and density are 0, whatever the formula
    // would give there.
    TDistRayleigh rayleigh;
    const double scale[] = {2.0, 1.0};
    ASSERT_TRUE(rayleigh.SetParams(scale));
    // With parameters {2, 1}, both points lie at or below the location 1. The survival function is
    // 1 and the cumulative hazard is 0 there.
    for (const double x : {0.0, -3.0}) {
        EXPECT_EQ(rayleigh.Cdf(x), 0.0);
        EXPECT_EQ(rayleigh.Pdf(x), 0.0);
        EXPECT_EQ(rayleigh.Surv(x), 1.0);
        EXPECT_EQ(rayleigh.CumHaz(x), 0.0);
    }
    auto pareto = CreateDistById(20);
    const double shape[] = {3.0, 2.0};
    // With these parameters the support starts at 2, so 1.9 lies outside it and 2.0 inside.
    ASSERT_TRUE(pareto->SetParams(shape));
    EXPECT_EQ(pareto->Cdf(1.0), 0.0);
    EXPECT_EQ(pareto->Pdf(1.0), 0.0);
    EXPECT_FALSE(pareto->InDomain(1.9));
    EXPECT_TRUE(pareto->InDomain(2.0));
    int count = 0;
    double points[3] = {};
    // The part of [0, 5] below the support is dropped, leaving the points 2 and 5. A range wholly
    // below the support gives no points.
    pareto->SplitRange(0.0, 5.0, count, points);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(points[0], 2.0);
    EXPECT_EQ(points[1], 5.0);
    count = 0;
    pareto->SplitRange(-3.0, 1.0, count, points);
    EXPECT_EQ(count, 0);
}

// A search that ends with a shape in [1, 2) scores the whole shapes 1, 2 and 3.
class TProbeErlang : public TDistErlang {
public:
    // Mutable because NegLogLik is const. It records M each time a shape is scored.
    mutable std::vector<double> Scored;
    double NegLogLik(const TData& sample) const override
    {
        Scored.push_back(M);
        return TDistErlang::NegLogLik(sample);
    }
};

TEST(NonNegFamilies, ErlangScoresTheWholeShapesNextToTheSearchResult)
{
    TData sample = FitSample("exp_like");
    TProbeErlang erlang;
    // Prepare runs before Fit here, as it does for the chi-squared object further down.
    erlang.Prepare();
    erlang.Fit(sample);
    ASSERT_TRUE(erlang.FitOk);
    ASSERT_GE(erlang.Scored.size(), 3u);
    // The last three scores are the shapes 1, 2 and 3, and the fit keeps 1 with CaseCode 1.
    const std::vector<double> last(erlang.Scored.end() - 3, erlang.Scored.end());
    EXPECT_EQ(last, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(erlang.M, 1.0);
    EXPECT_EQ(erlang.CaseCode, 1);
}

// Where the coefficient of variation is above 1 (and, for the chi-squared, the mean below 1) the
// moment shape floors to 0; the whole shape of at least 1 that fits best is the answer
// (make_whole_shape_fits.py: the Erlang of shape 1 is the exponential's fit).
TEST(NonNegFamilies, WholeShapesFitWhereTheMomentShapeIsBelowOne)
{
    constexpr double Relative = 1e-9;
    const FixtureTable samples = LoadFixture("whole_shape_samples.csv");
    const FixtureTable table = LoadFixture("whole_shape_fits.csv");
    for (const std::vector<double>& row : table.rows) {
        SCOPED_TRACE(Describe(table, row));
        std::vector<double> values;
        for (const std::vector<double>& value : samples.rows)
            if (value[0] == row[table.Column("sample")])
                values.push_back(value[1]);
        TData sample;
        ASSERT_EQ(sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr),
                  sdAccepted);
        sample.SortAndGroup();
        sample.CalcStats();
        auto dist = CreateDistById(static_cast<int>(row[table.Column("id")]));
        // A nonzero location column means the location is fitted. Otherwise the last parameter is
        // fixed.
        const bool free = row[table.Column("location")] != 0.0;
        if (!free)
            dist->SetParamFixed(dist->ParamCount - 1, true);
        dist->Fit(sample);
        ASSERT_TRUE(dist->FitOk);
        const double shape = *dist->Params[0].Value;
        const double expectedShape = row[table.Column("shape")];
        const double logLik = -dist->NegLogLik(sample);
        const double best = row[table.Column("loglik")];
        // A nan shape means the table has no single reference shape. The fit must then give a
        // whole shape of at least 1 whose log-likelihood is no worse than the table's.
        if (std::isnan(expectedShape)) {
            EXPECT_EQ(shape, std::floor(shape));
            EXPECT_GE(shape, 1.0);
            EXPECT_GE(logLik, best);
        } else {
            EXPECT_EQ(shape, expectedShape);
            EXPECT_NEAR(logLik, best, Relative * std::fabs(best));
        }
    }
}

TEST(NonNegFamilies, FailedFitsClearTheFreeParameters)
{
    // Values below the location fixed at 0.
    TData small = [] {
        // The value -0.1 lies below the location, which is fixed at 0.
        const double values[] = {-0.1, 0.2, 0.3, 0.5, 0.4};
        TData s;
        s.SetData(dtContinuous, wtPlain, 5, values, nullptr);
        s.SortAndGroup();
        s.CalcStats();
        return s;
    }();
    TDistChiSqr chi;
    chi.Prepare();
    chi.SetParamFixed(1, true);
    chi.Fit(small);
    EXPECT_FALSE(chi.FitOk);
    // The failed fit leaves Nu at 0.
    EXPECT_EQ(chi.Nu, 0.0);
    // A Pareto sample with a minimum of 0 or below has no scale.
    const double values[] = {-1.0, 2.0, 3.0, 4.0, 5.0};
    TData negative;
    negative.SetData(dtContinuous, wtPlain, 5, values, nullptr);
    negative.SortAndGroup();
    negative.CalcStats();
    auto pareto = CreateDistById(20);
    pareto->Fit(negative);
    EXPECT_FALSE(pareto->FitOk);
}

TEST(UnboundedFamilies, SpecialCases)
{
    // Laplace at its centre; the hazard is lambda from the centre on.
    auto laplace = CreateDistById(15);
    const double lm[] = {3.0, 1.0};
    // Parameters 3 and 1: Cdf is 0.5 at the centre 1, so the cumulative hazard there is -ln 0.5 ≈
    // 0.693147.
    ASSERT_TRUE(laplace->SetParams(lm));
    EXPECT_EQ(laplace->Cdf(1.0), 0.5);
    EXPECT_EQ(laplace->CumHaz(1.0), 0.6931471805599453);
    EXPECT_EQ(laplace->Haz(1.0), 3.0);
    EXPECT_EQ(laplace->Haz(4.0), 3.0);
    int count = 0;
    double points[3] = {};
    // [-2, 2] contains the centre 1, which becomes a split point, giving three points. [2, 5] does
    // not contain it, so it gives two points.
    laplace->SplitRange(-2.0, 2.0, count, points);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(points[1], 1.0);
    count = 0;
    laplace->SplitRange(2.0, 5.0, count, points);
    EXPECT_EQ(count, 2);
    // Student with 1 degree of freedom has no moments but mode 0.
    auto student = CreateDistById(12);
    // According to the comment above, the defaults give one degree of freedom.
    student->SetDefaults();
    for (const int code : {scMean, scVar, scSkew, scKurt})
        EXPECT_EQ(Thrown([&] { student->GetStat(code); }), neUndefined) << code;
    EXPECT_EQ(student->GetStat(scMode), 0.0);
    // A sample of variance 3 gives 3 degrees of freedom; variance 1 or less fails the fit.
    const double three[] = {0.0, 0.0, 3.0, 3.0};
    const double one[] = {0.0, 0.0, 1.1547005383792515, 1.1547005383792515};
    // The same object is refitted for each tuple. Values {0, 0, 3, 3} have variance 9/3 = 3 with
    // the n - 1 divisor, so nu = 2v/(v - 1) = 3. The second sample has variance 4/9, so the fit
    // fails, and parameter 0 is set to 0.
    for (const auto& [values, nu, ok] : {std::tuple{three, 3.0, true}, std::tuple{one, 0.0, false}}) {
        TData sample;
        sample.SetData(dtContinuous, wtPlain, 4, values, nullptr);
        sample.SortAndGroup();
        sample.CalcStats();
        student->Fit(sample);
        EXPECT_EQ(student->FitOk, ok);
        EXPECT_EQ(student->GetStat(scMode), 0.0);
        EXPECT_EQ(*student->Params[0].Value, nu);
    }
}
