// Johnson SB and SU families through the distribution interface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/distributions/TestFamilies.h"
#include "distributions/Data.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "distributions/families/DistJohnsonSB.h"
#include "distributions/families/DistJohnsonSU.h"

namespace {

// Factory ids of the two families. The factory test below checks that 30 is created as "Johnson
// SB" with bounded support and 31 as "Johnson SU" with unbounded support.
constexpr int JohnsonSBId = 30;
constexpr int JohnsonSUId = 31;

// Creates the family by id and sets its four parameters in SetParams order. A failed creation or a
// rejected parameter set is recorded as a nonfatal failure, and the object is still returned to
// the caller.
std::unique_ptr<TDistBase> Johnson(int id, const std::vector<double>& params)
{
    auto dist = CreateDistById(id);
    EXPECT_NE(dist, nullptr);
    EXPECT_TRUE(dist->SetParams(params.data()));
    return dist;
}

// Takes column 1 of each row of johnson_samples.csv whose column 0 equals id and turns those
// values into a prepared sample, so each family's fit sample lives in one shared table.
TData JohnsonSample(int id)
{
    const FixtureTable table = LoadFixture("johnson_samples.csv");
    std::vector<double> values;
    for (const std::vector<double>& row : table.rows)
        if (row[0] == id)
            values.push_back(row[1]);
    return PreparedSample(values);
}

// Returns the int that call throws. A call that returns normally gives neError - 1, which differs
// from neError, so an expected neError is not met by a call that throws nothing.
int ThrownCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (int code) {
        return code;
    }
    return neError - 1;
}

// Row layout is the id, four parameters, then the named columns x, prob, pdf, cdf and inv. A nan
// in x or prob skips that half, so one table holds rows for the density and distribution function
// and rows for the quantile separately.
TEST(JohnsonFamilies, DensityDistributionAndQuantile)
{
    const FixtureTable table = LoadFixture("johnson_functions.csv");
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[0]);
        auto dist = Johnson(id, {row[1], row[2], row[3], row[4]});
        const double x = row[table.Column("x")];
        const double p = row[table.Column("prob")];
        SCOPED_TRACE(std::string(dist->Name.Data()) + " x = " + std::to_string(x) + " p = " + std::to_string(p));
        if (!std::isnan(x)) {
            EXPECT_LT(RelativeError(dist->Pdf(x), row[table.Column("pdf")]), 1e-13);
            EXPECT_LT(RelativeError(dist->Cdf(x), row[table.Column("cdf")]), 1e-13);
        }
        if (!std::isnan(p)) {
            EXPECT_LT(RelativeError(dist->Inv(p), row[table.Column("inv")]), 1e-13);
        }
    }
}

TEST(JohnsonFamilies, SBEndsAndMissingStatistics)
{
    // With these parameters the support runs from 0 to 1. The checks probe both ends and a point
    // past the upper end, where Pdf gives 0 but Cdf throws neError rather than returning 1.
    auto sb = Johnson(JohnsonSBId, {1.0, 1.0, 1.0, 0.0});
    EXPECT_EQ(sb->Upper, 1.0);
    EXPECT_EQ(sb->Cdf(0.0), 0.0);
    EXPECT_EQ(sb->Cdf(1.0), 1.0);
    EXPECT_EQ(sb->Pdf(0.0), 0.0);
    EXPECT_EQ(sb->Pdf(1.0), 0.0);
    EXPECT_EQ(sb->Pdf(1.5), 0.0);
    EXPECT_EQ(ThrownCode([&] { sb->Haz(1.0); }), nePlusInf);
    EXPECT_EQ(ThrownCode([&] { sb->CumHaz(1.0); }), nePlusInf);
    EXPECT_EQ(ThrownCode([&] { sb->Cdf(1.5); }), neError);
    // GetStat refuses the mean with neNotAvailable, while the minimum and maximum come straight
    // from the ends of the support.
    EXPECT_EQ(ThrownCode([&] { sb->GetStat(scMean); }), neNotAvailable);
    EXPECT_EQ(sb->GetStat(scMin), 0.0);
    EXPECT_EQ(sb->GetStat(scMax), 1.0);
    // No SB parameter may be fixed.
    for (int i = 0; i < sb->ParamCount; ++i)
        EXPECT_FALSE(sb->CanFixParam(i));

    // Spread over nearly the whole interval: the graph shows exactly the support.
    auto wide = Johnson(JohnsonSBId, {0.0, 0.5, 3.0, 2.0});
    // Judging by the expected range, the support here is [2, 5], and a spread this wide makes the
    // graph range exactly the support.
    double lo = 0.0;
    double hi = 0.0;
    wide->GetGraphRange(lo, hi);
    EXPECT_EQ(lo, 2.0);
    EXPECT_EQ(hi, 5.0);
    // With 3 in place of 0.5 as the second parameter, the mass sits in a small part of the
    // interval. The range then comes from the quantiles at the two tail probabilities instead of
    // the ends.
    auto narrow = Johnson(JohnsonSBId, {0.0, 3.0, 3.0, 2.0});
    narrow->GetGraphRange(lo, hi);
    EXPECT_DOUBLE_EQ(lo, narrow->Inv(0.00023263));
    EXPECT_DOUBLE_EQ(hi, narrow->Inv(0.99977));
}

TEST(JohnsonFamilies, SUStatisticsAndGraphRange)
{
    const FixtureTable table = LoadFixture("johnson_su_stats.csv");
    // Each statistic code paired with the fixture column that holds its reference.
    const std::pair<int, const char*> codes[] = {{scMean, "mean"}, {scVar, "var"}, {scSkew, "skew"}, {scKurt, "kurt"}};
    for (const std::vector<double>& row : table.rows) {
        auto su = Johnson(JohnsonSUId, {row[0], row[1], row[2], row[3]});
        for (const auto& [code, column] : codes) {
            SCOPED_TRACE(std::string(column) + " at gamma " + std::to_string(row[0]));
            const double ref = row[table.Column(column)];
            // A reference that is zero in effect, such as the skewness of a symmetric case, cannot
            // be met relatively. It is checked to an absolute 1e-15 instead.
            if (std::fabs(ref) < 1e-30) {
                EXPECT_NEAR(su->GetStat(code), 0.0, 1e-15);
            } else {
                EXPECT_LT(RelativeError(su->GetStat(code), ref), 1e-12);
            }
        }
    }
    auto su = Johnson(JohnsonSUId, {0.0, 1.5, 0.5, -2.0});
    EXPECT_EQ(ThrownCode([&] { su->GetStat(scMode); }), neNotAvailable);
    double lo = 0.0;
    double hi = 0.0;
    su->GetGraphRange(lo, hi);
    EXPECT_DOUBLE_EQ(lo, su->Inv(0.00023263));
    EXPECT_DOUBLE_EQ(hi, su->Inv(0.99977));
    // With gamma -2 in place of 0, the lower end of the range is pushed a further tenth of the
    // quantile span downward, while the upper end stays at the plain quantile.
    auto skewed = Johnson(JohnsonSUId, {-2.0, 1.5, 0.5, -2.0});
    skewed->GetGraphRange(lo, hi);
    const double plainLo = skewed->Inv(0.00023263);
    const double plainHi = skewed->Inv(0.99977);
    EXPECT_DOUBLE_EQ(lo, plainLo - 0.1 * (plainHi - plainLo));
    EXPECT_DOUBLE_EQ(hi, plainHi);
    // Far in the lower tail the transformation keeps its digits.
    EXPECT_LT(RelativeError(su->Cdf(-1e9), 0.5 * std::erfc(1.5 * std::asinh(2e9 - 4.0) / std::sqrt(2.0))), 1e-12);
}

// Rows hold the id and then the four expected parameters.
TEST(JohnsonFamilies, MomentFitsMatchTheSampleMoments)
{
    const FixtureTable table = LoadFixture("johnson_fits.csv");
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[0]);
        auto dist = CreateDistById(id);
        TData sample = JohnsonSample(id);
        dist->Fit(sample);
        SCOPED_TRACE(dist->Name.Data());
        // ASSERT ends the test at the first failed fit, because a failed fit's parameters are not
        // worth comparing.
        ASSERT_TRUE(dist->FitOk);
        // SB stops its Newton steps at 1e-4 on moments summed to 1e-5; SU converges to 1e-8.
        const double tolerance = id == JohnsonSBId ? 1e-4 : 1e-7;
        for (int i = 0; i < 4; ++i)
            EXPECT_LT(RelativeError(*dist->Params[i].Value, row[i + 1]), tolerance) << "parameter " << i;
        // The other family rejects the sample.
        auto other = CreateDistById(id == JohnsonSBId ? JohnsonSUId : JohnsonSBId);
        // A sample that fits one family must make the other family's Fit report FitOk false.
        other->Fit(sample);
        EXPECT_FALSE(other->FitOk);
    }
}

TEST(JohnsonFamilies, RegionsThatNeitherFamilyFits)
{
    // A symmetric sample with kurtosis above 3 fits SU with gamma 0.
    TData heavy = PreparedSample({-9.0, -2.0, -1.0, -0.5, 0.0, 0.5, 1.0, 2.0, 9.0});
    auto su = CreateDistById(JohnsonSUId);
    su->Fit(heavy);
    ASSERT_TRUE(su->FitOk);
    EXPECT_EQ(su->Params[0].Value[0], 0.0);

    // The region tests read only the sample's statistics, which are set here to the points of
    // interest: the normal point, the lognormal line and the impossible region.
    for (const int id : {JohnsonSBId, JohnsonSUId}) {
        auto dist = CreateDistById(id);
        // Only the statistics are edited below, and the values stay those of the heavy sample.
        TData sample = heavy;
        sample.Stats = heavy.Stats;
        sample.Stats[scSkew] = 0.0;
        // scKurt holds excess kurtosis, so 0.00005 puts the point just beside the normal one.
        sample.Stats[scKurt] = 0.00005;
        dist->Fit(sample);
        EXPECT_FALSE(dist->FitOk) << "normal point, id " << id;
        // On the lognormal line: skewness 1 has lognormal kurtosis w^4 + 2w^3 + 3w^2 - 3.
        const double u = std::cbrt(1.5 + std::sqrt(1.25));
        const double w = u + 1.0 / u - 1.0;
        sample.Stats[scSkew] = 1.0;
        // The excess kurtosis is the lognormal beta2 minus 3, hence -6 in place of -3, and 0.00005
        // moves the point just off the line.
        sample.Stats[scKurt] = w * w * w * w + 2.0 * w * w * w + 3.0 * w * w - 6.0 + 0.00005;
        dist->Fit(sample);
        EXPECT_FALSE(dist->FitOk) << "lognormal line, id " << id;
        // Below the edge beta2 = beta1 + 1.
        sample.Stats[scKurt] = 1.0 + 1.0 - 3.0;
        dist->Fit(sample);
        EXPECT_FALSE(dist->FitOk) << "impossible region, id " << id;
        // A rejected fit leaves parameter 1 at 0.
        EXPECT_EQ(dist->Params[1].Value[0], 0.0);
    }
}

TEST(JohnsonFamilies, MomentSeriesOfTheUnitVariable)
{
    // g = 0, d = 1 is symmetric about 1/2; the mean of the unit variable is 1/2.
    double moments[6];
    // The function fills the moments array and returns true. For gamma 800 it returns false
    // instead.
    ASSERT_TRUE(MomentsJohnsonSB(0.0, 1.0, moments));
    EXPECT_NEAR(moments[0], 0.5, 1e-7);
    EXPECT_FALSE(MomentsJohnsonSB(800.0, 1.0, moments));
}

TEST(JohnsonFamilies, FactoryCreatesBothFamilies)
{
    // Each entry is the id, display name, short code and support of one family.
    const std::tuple<int, const char*, const char*, TDistSupport> families[] = {
        {JohnsonSBId, "Johnson SB", "JohnsonSB", dsBounded},
        {JohnsonSUId, "Johnson SU", "JohnsonSU", dsUnbounded},
    };
    for (const auto& [id, name, code, support] : families) {
        // Creation by name, by id and by code must all give the same family.
        std::unique_ptr<TDistBase> created[] = {CreateDist(name), CreateDistById(id), CreateDistByCode(code)};
        for (auto& dist : created) {
            ASSERT_NE(dist, nullptr) << name;
            EXPECT_EQ(dist->Id, id);
            EXPECT_EQ(dist->Support, support);
            // The defaults alone must form a valid parameter set.
            dist->SetDefaults();
            EXPECT_TRUE(dist->ParamsValid());
        }
    }
}

}  // namespace
