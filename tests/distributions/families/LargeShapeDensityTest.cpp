// The densities of the Pearson 6, generalized gamma and Pearson 5 families at large shapes, where
// the plain logarithmic form cancels, against mpmath (fixtures/make_large_shape_pdf.py), and at
// the edges of their support.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"

namespace {

// Codes of the fixture's family column.
const char* const LargeShapeFamilyCodes[] = {"Pearson6", "GenGamma", "Pearson5"};

std::unique_ptr<TDistBase> MakeLargeShapeDist(const std::string& code, const std::vector<double>& params)
{
    auto dist = CreateDistByCode(code);
    EXPECT_NE(dist, nullptr) << code;
    EXPECT_TRUE(dist->SetParams(params.data())) << code;
    return dist;
}

}  // namespace

// Within 1e-13 plus what the rounding of (x - location)/scale contributes: 4 epsilon times the
// sensitivity |d ln f / d ln z| that the fixture script gives.
TEST(LargeShapeDensity, MatchesReferences)
{
    const FixtureTable table = LoadFixture("large_shape_pdf.csv");
    for (const auto& row : table.rows) {
        const std::string code = LargeShapeFamilyCodes[static_cast<int>(row[table.Column("family")])];
        const std::vector<double> params(row.begin() + table.Column("p0"), row.begin() + table.Column("p3") + 1);
        auto dist = MakeLargeShapeDist(code, params);
        const double x = row[table.Column("x")];
        const double tolerance = 1e-13 + 4.0 * DBL_EPSILON * row[table.Column("sensitivity")];
        EXPECT_LE(RelativeError(dist->Pdf(x), row[table.Column("pdf")]), tolerance)
            << code << " p0=" << params[0] << " p1=" << params[1] << " x=" << x;
    }
}

// Below and at the location, where the density underflows or overflows, and for a point that is
// not a number.
TEST(LargeShapeDensity, EdgesOfTheSupport)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* Code;
        std::vector<double> Params;
        double X;
        double Pdf;
    } values[] = {
        {"Pearson6", {2.0, 3.0, 1.0, 0.5}, 0.25, 0.0},
        {"Pearson6", {2.0, 3.0, 1.0, 0.5}, 0.5, 0.0},
        {"Pearson6", {1.0, 3.0, 2.0, 0.5}, 0.5, 1.5},
        {"Pearson6", {2.0, 3.0, 1.0, 0.0}, 1e200, 0.0},
        {"Pearson6", {1e3, 1e3, 1.0, 0.0}, 1e200, 0.0},
        {"Pearson6", {1e3, 1e3, 1.0, 0.0}, 1e-200, 0.0},
        {"GenGamma", {2.0, 2.5, 1.0, 0.5}, 0.25, 0.0},
        {"GenGamma", {2.0, 2.5, 1.0, 0.5}, 0.5, 0.0},
        {"GenGamma", {2.0, 0.5, 2.0, 0.5}, 0.5, std::numbers::inv_sqrtpi},
        {"GenGamma", {5.0, 2.0, 1.0, 0.0}, 1e100, 0.0},
        {"GenGamma", {5.0, 1e3, 1.0, 0.0}, 1e100, 0.0},
        {"GenGamma", {5.0, 1e3, 1.0, 0.0}, 1e-100, 0.0},
        {"Pearson5", {2.0, 1.0, 0.5}, 0.5, 0.0},
        {"Pearson5", {2.0, 1.0, 0.5}, 0.25, 0.0},
        {"Pearson5", {2.0, 1e300, 0.0}, 1e-300, 0.0},
        {"Pearson5", {1e3, 1e300, 0.0}, 1e-300, 0.0},
        {"Pearson5", {1e3, 1.0, 0.0}, 1e300, 0.0},
    };
    for (const auto& c : values) {
        auto dist = MakeLargeShapeDist(c.Code, c.Params);
        EXPECT_DOUBLE_EQ(dist->Pdf(c.X), c.Pdf) << c.Code << " p0=" << c.Params[0] << " x=" << c.X;
    }
    const struct {
        const char* Code;
        std::vector<double> Params;
        double X;
        int Error;
    } failures[] = {
        {"Pearson6", {0.5, 3.0, 1.0, 0.5}, 0.5, nePlusInf},
        {"Pearson6", {1e5, 1e5, 1e-307, 0.0}, 1e-307, neError},
        {"Pearson6", {2.0, 3.0, 1.0, 0.0}, nan, neError},
        {"GenGamma", {2.0, 0.25, 1.0, 0.5}, 0.5, nePlusInf},
        {"GenGamma", {1e4, 1e3, 1e-307, 0.0}, 1.000691e-307, neError},
        {"GenGamma", {2.0, 2.5, 1.0, 0.0}, nan, neError},
        {"Pearson5", {1e5, 1e-302, 0.0}, 1e-307, neError},
        {"Pearson5", {2.0, 1.0, 0.0}, nan, neError},
    };
    for (const auto& c : failures) {
        auto dist = MakeLargeShapeDist(c.Code, c.Params);
        try {
            dist->Pdf(c.X);
            ADD_FAILURE() << c.Code << " p0=" << c.Params[0] << " x=" << c.X << ": no failure";
        }
        catch (TNumError e) {
            EXPECT_EQ(e, c.Error) << c.Code << " p0=" << c.Params[0] << " x=" << c.X;
        }
    }
}
