#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/LogLikCases.h"

namespace {

TData SortedSample(const std::vector<double>& values)
{
    TData sample;
    EXPECT_EQ(sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr), 0);
    sample.SortAndGroup();
    return sample;
}

// Every continuous family at parameters where sample values inside the support have densities
// below the smallest double: the likelihood that the searches minimise and the fits report counts
// such a value at its true log-density, never as a lost value.
TEST(UnderflowLogLik, EveryContinuousFamilyCostsTinyDensitiesAtTheirLogarithm)
{
    const std::map<int, TLogLikCase> cases =
        LogLikCases(LoadFixture("underflow_loglik.csv"), {"p1", "p2", "p3", "p4", "p5", "p6"});
    std::set<int> families;
    for (const auto& [index, c] : cases) {
        families.insert(c.Family);
        auto dist = CreateDistById(c.Family);
        SCOPED_TRACE(testing::Message() << "case " << index << " (" << dist->Name.Data() << ")");
        EXPECT_TRUE(dist->SetParams(c.Params.data()));
        EXPECT_LT(RelativeError(dist->NegLogLik(SortedSample(c.Values)), c.Nll), 1e-12);
    }
    EXPECT_EQ(families.size(), 49u);
}

// Where e^-t of the reduced power t is a subnormal number, the density t e^-t/(sigma (1 + k z))
// formed as a product carries the digits that e^-t has lost (half of them at t = 744); through its
// logarithm it keeps all but those that the rounding of z costs t (about 1e-12 at t = 720).
TEST(UnderflowLogLik, ExtremeValueDensitiesThatAreSubnormalKeepTheirDigits)
{
    const FixtureTable table = LoadFixture("gev_subnormal_pdf.csv");
    auto dist = CreateDistByCode("GenExtreme");
    for (const std::vector<double>& row : table.rows) {
        const double params[] = {row[table.Column("k")], row[table.Column("sigma")], row[table.Column("mu")]};
        ASSERT_TRUE(dist->SetParams(params));
        const double x = row[table.Column("x")];
        const double reference = row[table.Column("pdf")];
        SCOPED_TRACE(testing::Message() << "k " << params[0] << " x " << x);
        EXPECT_LE(std::fabs(dist->Pdf(x) - reference), 1e-11 * reference + DBL_TRUE_MIN);
    }
}

// At the likelihood's maximum for this heavy-tailed sample the density of its smallest value lies
// below the smallest double. A search that counted that value as lost went on to where its density
// underflowed for good and reported a log-likelihood thousands too high; it now ends at the
// maximum scipy finds, with the log-likelihood there.
TEST(UnderflowLogLik, ExtremeValueFitOfHeavyTailedSampleReachesTheMaximum)
{
    constexpr int Count = 10000;
    auto student = CreateDistByCode("Student");
    const double nu = 3.0;
    ASSERT_TRUE(student->SetParams(&nu));
    std::vector<double> values;
    for (int i = 1; i <= Count; ++i)
        values.push_back(student->Inv((i - 0.5) / Count));
    TData sample = SortedSample(values);
    sample.CalcStats();

    const FixtureTable table = LoadFixture("gev_heavy_fit.csv");
    const std::vector<double>& expected = table.rows.at(0);
    ASSERT_LT(expected[table.Column("lnf_min")], -745.0);
    auto dist = CreateDistByCode("GenExtreme");
    dist->Fit(sample);
    ASSERT_TRUE(dist->FitOk);
    EXPECT_LT(RelativeError(*dist->Params[0].Value, expected[table.Column("k")]), 1e-4);
    EXPECT_LT(RelativeError(*dist->Params[1].Value, expected[table.Column("sigma")]), 1e-4);
    EXPECT_LT(RelativeError(*dist->Params[2].Value, expected[table.Column("mu")]), 1e-4);
    EXPECT_LT(RelativeError(-dist->NegLogLik(sample), expected[table.Column("loglik")]), 1e-9);
}

}  // namespace
