// The log-likelihood sums of the gamma, Erlang, chi-squared, generalized gamma and Pearson 5
// families, against mpmath (fixtures/make_gamma_family_loglik.py) and against the sum of the
// logarithms of their densities value by value.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"
#include "distributions/LogLikelihood.h"
#include "numerics/families/GammaFamily.h"

namespace {

// Codes of the fixture's family column.
const char* const FamilyCodes[] = {"Gamma", "Erlang", "ChiSqr", "GenGamma", "Pearson5"};

std::unique_ptr<TDistBase> MakeDist(const std::string& code, const std::vector<double>& params)
{
    auto dist = CreateDistByCode(code);
    EXPECT_NE(dist, nullptr) << code;
    // Set directly, so that points the parameter check refuses can be scored too.
    for (int i = 0; i < dist->ParamCount; ++i)
        *dist->Params[i].Value = params[i];
    dist->ParamsChanged();
    return dist;
}

TData PlainSample(const std::vector<double>& values)
{
    TData sample;
    sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr);
    return sample;
}

// A plain sample of one value, below the size that SetData accepts.
TData OneValue(double x)
{
    TData sample;
    sample.Weighting = wtPlain;
    sample.Values = {x};
    return sample;
}

}  // namespace

// D(a) carries the shape's part of the log-density; for small shapes it is about ln a, for large
// ones 0.5 ln(a / 2 pi), and it crosses 0 near a = 6.5, so the error is taken against max(1, |D|).
TEST(GammaFamilyLogLik, PeakConstantMatchesReference)
{
    const FixtureTable table = LoadFixture("gamma_peak_constant.csv");
    for (const auto& row : table.rows) {
        const double a = row[table.Column("a")];
        const double ref = row[table.Column("d")];
        EXPECT_LE(std::fabs(GammaPeakConstant(a) - ref), 1e-14 * std::fmax(1.0, std::fabs(ref))) << "a=" << a;
    }
}

// Each case's sum of -ln f within 1e-13 of the mpmath sum. Value by value,
// since the sums hide a form that cancels near the peak of a large shape, the cost is within
// 1e-14 of max(1, |ln f|) plus what the rounding of (x - location)/scale contributes: 4 epsilon
// times the sensitivity that the fixture script gives (about |alpha - y| for large shapes).
TEST(GammaFamilyLogLik, SumsMatchReferences)
{
    const FixtureTable table = LoadFixture("gamma_family_loglik.csv");
    struct TCase {
        int Family = 0;
        std::vector<double> Params;
        std::vector<double> Values;
        std::vector<double> LnPdfs;
        std::vector<double> Sensitivities;
        double Sum = 0.0;
    };
    std::map<int, TCase> cases;
    for (const auto& row : table.rows) {
        TCase& c = cases[static_cast<int>(row[table.Column("case")])];
        c.Family = static_cast<int>(row[table.Column("family")]);
        c.Params.assign(row.begin() + table.Column("p0"), row.begin() + table.Column("p3") + 1);
        c.Values.push_back(row[table.Column("x")]);
        c.LnPdfs.push_back(row[table.Column("lnpdf")]);
        c.Sensitivities.push_back(row[table.Column("sensitivity")]);
        c.Sum += NegLogDensityCost(c.LnPdfs.back());
    }
    ASSERT_EQ(cases.size(), 20u);
    for (const auto& [number, c] : cases) {
        auto dist = MakeDist(FamilyCodes[c.Family], c.Params);
        EXPECT_LT(RelativeError(dist->NegLogLik(PlainSample(c.Values)), c.Sum), 1e-13)
            << "case " << number << " " << FamilyCodes[c.Family];
        for (std::size_t i = 0; i < c.Values.size(); ++i) {
            const double lnPdf = c.LnPdfs[i];
            const double tolerance = 1e-14 * std::fmax(1.0, std::fabs(lnPdf)) + 4.0 * DBL_EPSILON * c.Sensitivities[i];
            EXPECT_LE(std::fabs(dist->NegLogLik(OneValue(c.Values[i])) + lnPdf), tolerance)
                << "case " << number << " " << FamilyCodes[c.Family] << " x=" << c.Values[i];
        }
    }
}

// At random parameter points, also refused ones, the sum agrees with the one taken through the
// density value by value, on samples holding a value at the location and one below it. Values
// whose density is subnormal are left out: there the logarithm of the density has lost digits
// (or the density path gives up), while the log-domain form keeps them.
TEST(GammaFamilyLogLik, AgreesWithDensityPath)
{
    std::mt19937_64 engine(20261213);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto logUniform = [&](double lo, double hi) { return lo * std::pow(hi / lo, unit(engine)); };
    const double location = 0.5;
    std::vector<double> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(location + logUniform(1e-3, 15.0));
    const double lnSmallestNormal = std::log(DBL_MIN);

    for (const std::string code : FamilyCodes) {
        for (int trial = 0; trial < 60; ++trial) {
            const double shape = logUniform(0.3, 30.0);
            const double scale = logUniform(0.3, 5.0);
            std::vector<double> params;
            if (code == "Erlang")
                params = {std::floor(shape) + 1.0, scale, location};
            else if (code == "ChiSqr")
                params = {std::floor(2.0 * shape) + 1.0, location};
            else if (code == "GenGamma")
                params = {logUniform(0.3, 4.0), shape, scale, location};
            else
                params = {shape, scale, location};
            // The last trials: the exponential case, then a refused shape.
            const bool refused = trial == 59;
            if (trial == 58)
                params[code == "GenGamma" ? 1 : 0] = code == "ChiSqr" ? 2.0 : 1.0;
            if (refused)
                params[0] = -1.0;
            auto dist = MakeDist(code, params);
            std::vector<double> kept = {location, location - 0.25};
            for (double x : values)
                if (dist->LogPdf(x) >= lnSmallestNormal)
                    kept.push_back(x);
            if (!refused) {
                ASSERT_GE(kept.size(), 12u) << code << " trial " << trial;
            }
            const TData sample = PlainSample(kept);
            EXPECT_LT(RelativeError(dist->NegLogLik(sample), dist->TDistBase::NegLogLik(sample)), 1e-12)
                << code << " trial " << trial << " p0=" << params[0] << " p1=" << params[1];
        }
    }
}

// Over several blocks of values, with values at and below the location in the middle of a block
// and in the last, partial one, the sum agrees with the one taken through the density value by
// value. The large shapes take the form near the peak for part of the values.
TEST(GammaFamilyLogLik, BlocksAgreeWithDensityPath)
{
    const double location = 0.5;
    const struct {
        const char* Code;
        std::vector<double> Params;
    } cases[] = {
        {"Gamma", {0.6, 2.0, location}},       {"Gamma", {40.0, 0.25, location}},
        {"Erlang", {3.0, 1.5, location}},      {"ChiSqr", {1.0, location}},
        {"ChiSqr", {60.0, location}},          {"GenGamma", {2.5, 0.7, 3.0, location}},
        {"GenGamma", {0.4, 30.0, 0.01, location}}, {"Pearson5", {2.0, 3.0, location}},
        {"Pearson5", {50.0, 100.0, location}},
    };
    // Positions of the edge values: inside the second block and inside the last of three.
    const std::size_t size = 600;
    const std::size_t atLocation[] = {300, 590};
    const std::size_t belowLocation[] = {301, 599};
    const double lnSmallestNormal = std::log(DBL_MIN);
    for (const auto& c : cases) {
        auto dist = MakeDist(c.Code, c.Params);
        std::mt19937_64 engine(20261214);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<double> values;
        while (values.size() < size) {
            const double x = location + 0.05 * std::pow(400.0, unit(engine));
            // Values whose density is subnormal are left out, as in AgreesWithDensityPath.
            if (dist->LogPdf(x) >= lnSmallestNormal)
                values.push_back(x);
        }
        for (std::size_t i : atLocation)
            values[i] = location;
        for (std::size_t i : belowLocation)
            values[i] = location - 0.25;
        const TData sample = PlainSample(values);
        EXPECT_LT(RelativeError(dist->NegLogLik(sample), dist->TDistBase::NegLogLik(sample)), 1e-12)
            << c.Code << " p0=" << c.Params[0];
    }
}
