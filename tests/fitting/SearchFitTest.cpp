// Fits whose estimate is a likelihood search: the fitted support holds every sample value, and the
// searches reach scipy's maximum (tests/fitting/fixtures/make_search_fits.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "fitting/Dist.h"
#include "fitting/FitDriver.h"
#include "numerics/NelderMead.h"
#include "numerics/NumError.h"
#include "tests/common/DefaultFitList.h"
#include "tests/common/Fixture.h"
#include "tests/fitting/SearchSamples.h"

namespace {

constexpr int GammaId = 2;
constexpr int BetaId = 8;
constexpr int UniformId = 9;
constexpr int WakebyId = 16;
constexpr int ChiSquaredId = 10;
constexpr int TriangularId = 21;
constexpr int FrechetId = 32;
constexpr int GenParetoId = 22;
constexpr int GenExtremeId = 23;
constexpr int PowerFunctionId = 28;
constexpr int BurrId = 43;
constexpr int DagumId = 44;
constexpr int GenGammaId = 46;
constexpr int KumaraswamyId = 48;
constexpr int Pearson5Id = 54;
constexpr int Pearson6Id = 55;
constexpr int RiceId = 57;

TData Prepared(const std::vector<double>& values)
{
    TData sample;
    EXPECT_EQ(sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr),
              sdAccepted);
    sample.SortAndGroup();
    sample.CalcStats();
    return sample;
}

// Fits one distribution as the fit driver does for the results window.
void FitOne(TDist& dist, const std::vector<double>& values)
{
    TData sample = Prepared(values);
    TPtrVect<TDistProxy> list(false);
    list.Add(&dist);
    FitDistributions(list, sample);
}

// Sum of ln f over the values; minus infinity once a value has no positive finite density.
double LogLikelihood(const TDistBase& dist, const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double x : values) {
        double pdf = 0.0;
        try {
            pdf = dist.InDomain(x) ? dist.Pdf(x) : 0.0;
        } catch (TNumError) {
        }
        if (!(pdf > 0.0) || !std::isfinite(pdf))
            return -INFINITY;
        sum += std::log(pdf);
    }
    return sum;
}

// A fitted continuous distribution never leaves a sample value outside its support; where the
// estimate cannot avoid that (the L-moment estimate of the Wakeby does not look at the support), the
// fit fails and names the bound. The zeros sample puts its minimum at the bound of every family whose location is
// fixed at 0, the tiny one draws a free location onto its minimum; the two samples from R add rounded
// values, a left skew and a heavy right tail.
TEST(SearchFit, FittedSupportHoldsEverySampleValue)
{
    for (const char* name : {"zeros", "tiny", "heavy_tail", "normal", "scaled_beta", "precip", "rivers"}) {
        const std::vector<double> values = SampleValues(name);
        const TData sample = Prepared(values);
        for (auto& dist : DefaultFitList(dtContinuous)) {
            const bool fixedLocation = dist->Distribution().LowerState == bsFixed;
            FitOne(*dist, values);
            const TDistBase& fitted = dist->Distribution();
            const std::string label = std::string(name) + " " + dist->GetName() + (fixedLocation ? " loc 0" : "");
            if (!dist->Fitted())
                continue;
            EXPECT_TRUE(fitted.InDomain(sample.Min())) << label;
            EXPECT_TRUE(fitted.InDomain(sample.Max())) << label;
            EXPECT_TRUE(fitted.LowerOk && fitted.UpperOk) << label;
            // The zeros sample ties its minimum: on a fitted end the density there is not 0.
            if (sample.Min() == fitted.Lower && std::string(name) == "zeros") {
                double pdf = INFINITY;
                try {
                    pdf = fitted.Pdf(sample.Min());
                } catch (TNumError) {
                }
                EXPECT_NE(pdf, 0.0) << label;
            }
        }
    }
}

// Estimates that do not look at the support and have no likelihood search to fall back on fail
// where they leave a sample value outside it, and say at which end; so do fits whose density is 0
// on the end where tied values sit (the Pearson 5 with its location fixed at 0 and the Rice at the
// zeros), which no search can avoid.
TEST(SearchFit, FitsThatLeaveASampleValueOutFail)
{
    struct TCase {
        const char* Sample;
        int Id;
        bool LowerOk;
        bool UpperOk;
    };
    const TCase cases[] = {
        {"zeros", WakebyId, false, true},
        {"zeros", Pearson5Id, false, true},
        {"zeros", RiceId, false, true},
    };
    for (const TCase& c : cases) {
        TDist dist(c.Id);
        if (dist.GetSupport() == dsLowerBounded) {
            dist.Distribution().LowerState = bsFixed;
            dist.LowerBound() = 0.0;
        }
        FitOne(dist, SampleValues(c.Sample));
        EXPECT_FALSE(dist.Fitted()) << c.Sample << " " << c.Id;
        EXPECT_EQ(dist.Distribution().LowerOk, c.LowerOk) << c.Sample << " " << c.Id;
        EXPECT_EQ(dist.Distribution().UpperOk, c.UpperOk) << c.Sample << " " << c.Id;
    }
}

// A location fixed on the minimum of a sample without ties leaves that one value at density 0
// and fits the others: the fit stands. Ties on the location fail it.
TEST(SearchFit, LocationOnTheMinimumFitsUnlessValuesTieThere)
{
    std::vector<double> values = SampleValues("tiny");
    const double minimum = *std::min_element(values.begin(), values.end());
    for (double& x : values)
        x -= minimum;
    for (const bool tied : {false, true}) {
        if (tied)
            values.push_back(0.0);
        TDist dist(Pearson5Id);
        dist.Distribution().LowerState = bsFixed;
        dist.LowerBound() = 0.0;
        FitOne(dist, values);
        EXPECT_EQ(dist.Fitted(), !tied) << tied;
        EXPECT_EQ(dist.Distribution().LowerOk, !tied) << tied;
    }
}

// The uniform's moment ends move out to the sample where they fall short of it, so the fit
// covers every value instead of failing on most samples.
TEST(SearchFit, UniformEndsReachTheSample)
{
    for (const char* name : {"tiny", "normal"}) {
        const std::vector<double> values = SampleValues(name);
        TDist dist(UniformId);
        FitOne(dist, values);
        ASSERT_TRUE(dist.Fitted()) << name;
        const auto [min, max] = std::minmax_element(values.begin(), values.end());
        EXPECT_LE(dist.Distribution().Lower, *min) << name;
        EXPECT_GE(dist.Distribution().Upper, *max) << name;
        EXPECT_TRUE(dist.Distribution().Lower == *min || dist.Distribution().Upper == *max) << name;
    }
}

// A search cut short by its iteration limit is still under way near an inner maximum: Newton steps
// finish it there, as the search with the whole budget does.
TEST(SearchFit, SearchCutShortEndsAtTheMaximum)
{
    const std::vector<double> values = SampleValues("scaled_beta");
    const auto fitted = [&](int factor) {
        const TMleSettings saved = MleSettings.Get();
        MleSettings.Set({saved.Accuracy, factor});
        TDist dist(BurrId);
        dist.Distribution().LowerState = bsFixed;
        dist.LowerBound() = 0.0;
        FitOne(dist, values);
        MleSettings.Set(saved);
        return LogLikelihood(dist.Distribution(), values);
    };
    const double full = fitted(100);
    EXPECT_NEAR(fitted(10), full, 1e-9 * std::fabs(full));
}

// Above 40,000 values a search finds its way on order statistics of the sample and ends on the whole
// sample: the point it ends at is a maximum of the whole sample's likelihood, no move of a
// parameter by 1e-4 of its value gaining.
TEST(SearchFit, LargeSampleSearchEndsAtAMaximumOfTheWholeSample)
{
    std::mt19937_64 engine(20261214);
    std::vector<double> values(50000);
    for (double& x : values)
        x = 2.5 * std::pow(-std::log((static_cast<double>(engine() >> 11) + 0.5) * 0x1.0p-53), 1.0 / 1.7);
    TDist dist(DagumId);
    dist.Distribution().LowerState = bsFixed;
    dist.LowerBound() = 0.0;
    FitOne(dist, values);
    ASSERT_TRUE(dist.Fitted());
    TDistBase& fitted = dist.Distribution();
    const double found = LogLikelihood(fitted, values);
    for (int i = 0; i < 3; ++i) {
        double& value = *fitted.Params[i].Value;
        const double kept = value;
        for (const double factor : {1.0 - 1e-4, 1.0 + 1e-4}) {
            value = kept * factor;
            fitted.ParamsChanged();
            EXPECT_LE(LogLikelihood(fitted, values), found + 1e-9 * std::fabs(found)) << i << " " << factor;
        }
        value = kept;
        fitted.ParamsChanged();
    }
}

// A block of ties at the minimum draws the triangular's mode onto it; the lower end then belongs
// on the mode too (every other density grows as it closes in), and the upper end is searched for it.
TEST(SearchFit, TriangularLowerEndClosesOntoAModeAtTheMinimum)
{
    const std::vector<double> values = SampleValues("zeros");
    TDist dist(TriangularId);
    FitOne(dist, values);
    ASSERT_TRUE(dist.Fitted());
    TDistBase& fitted = dist.Distribution();
    EXPECT_EQ(fitted.Lower, 0.0);
    EXPECT_EQ(*fitted.Params[0].Value, 0.0);
    const double found = LogLikelihood(fitted, values);
    for (const double factor : {1.0 - 1e-4, 1.0 + 1e-4}) {
        fitted.Upper *= factor;
        fitted.ParamsChanged();
        EXPECT_LE(LogLikelihood(fitted, values), found) << factor;
        fitted.Upper /= factor;
    }
}

// A free location found on the sample shifted towards 0 and moved back stays below the minimum;
// rounding used to put it exactly on it, where these densities are infinite.
TEST(SearchFit, FreeLocationStaysBelowTheMinimum)
{
    const std::vector<double> values = SampleValues("tiny");
    const double minimum = Prepared(values).Min();
    for (const int id : {ChiSquaredId, DagumId, GenGammaId}) {
        TDist dist(id);
        dist.Distribution().LowerState = bsFree;
        FitOne(dist, values);
        ASSERT_TRUE(dist.Fitted()) << id;
        EXPECT_LT(dist.Distribution().Lower, minimum) << id;
        EXPECT_TRUE(std::isfinite(LogLikelihood(dist.Distribution(), values))) << id;
    }
}

// Log-likelihoods against scipy's best. With its location fixed at 0, the Dagum keeps the zeros
// of the ties sample only on the line alpha k = 1. The generalized Pareto (normal and ties samples)
// and extreme value (heavy tail) searches start where their L-moment estimates leave sample values
// outside the support. The Burr with its location at 0 on the tiny sample has a lower local
// maximum; the Pearson 6 with a free location on the near-normal sample nears its normal limit (the
// parameters in the millions and beyond) and must not run off to where its functions fail. The
// triangular likelihood on the serving sizes has a local maximum at every sample value. The power function's lower end meets the minimum of the
// scaled beta sample, where the likelihood of a shape below 1 keeps rising; the Kumaraswamy fit to
// the heavy tail lies at the family's edge, the second shape and the upper end running off
// together. With the location fixed at 0, the zeros of the ties sample have a finite density only
// for a Burr or Pearson 6 first shape of 1, or a generalized gamma k alpha of 1, and the Pearson 6
// maximum on the near-normal sample lies far out towards its gamma limit. On the tiny sample the
// power function's lower end and the Dagum location end on the number next to the minimum, the
// Dagum shapes towards their power-function limit. A Burr with free location nears its Weibull limit
// on the scaled beta sample and another limit on the heavy tail. On the rainfall sample from R, skewed
// to the left, the generalized extreme value's L-moment estimate puts the upper end below the
// maximum and the search starts inside; on the river lengths from R, the Dagum with a free location
// has an inner maximum, away from the minimum that the location ran onto before, and the triangular's
// moment mode lies in the basin of the local maximum on the minimum. The beta with free ends on the
// heavy tail runs its upper end and second shape off towards the gamma limit, whose maximum is the
// reference. With free locations on the heavy tail, the gamma, Pearson 5 and Dagum maxima lie far
// out along the ridge towards the family's limit (the location, the scale and a shape running off
// together); on the near-normal sample the gamma likelihood rises towards the normal's own, its
// supremum, and the Frechet's towards the Gumbel's. So does the gamma's on the samples from R skewed
// to the left (rainfall, eruption times), where the search from the moment estimate stopped at a
// local maximum next to the minimum, or ran so far out that rounding lifted its figure above the
// supremum: those rows are bounds from both sides. On a shifted Weibull sample the power function's
// lower end ends on the number next to the minimum with a shape below 1, and the shape must be at its
// own maximum for those ends. On the river lengths the beta and the Kumaraswamy searches take the
// ridge towards their gamma and Weibull limits with the lower end held on the minimum, where the
// limit's own maximum lies elsewhere; on the island areas the Dagum with the location at 0 crawls
// towards its Frechet limit: the limits' maxima are the references. The generalized gamma with a
// free location runs towards its lognormal limit (beta towards 0, alpha towards infinity) where its
// own parameters crawl: on the river lengths that limit is the supremum, and the fit stops where
// beta still keeps a margin above the smallest normal double, scipy's best being another point on
// the same way; on a lognormal sample of 1,000 the maximum is inner but far out (alpha in the
// thousands, beta near 1e-107); on a normal sample of 1,000 an inner maximum lies away from the
// ridge to the normal limit that the search followed before; on the rainfall its searches stay clear
// of the minimum, where with k alpha below 1 the likelihood has no bound, and the fit is the inner
// maximum, not the edge. Tolerances are relative; the edge cases end
// within rounding of the bound or of the limit, which costs more than the 1e-7 of an inner
// maximum.
TEST(SearchFit, LogLikelihoodReachesScipysBest)
{
    const char* names[] = {"heavy_tail", "scaled_beta", "normal",
                           "zeros",      "tiny",        "servings",
                           "precip",     "rivers",      "faithful_eruptions", "shifted_weibull",
                           "islands",    "normal_1000", "lognormal_1000"};
    const FixtureTable table = LoadFixture("search_fits.csv");
    struct TCase {
        int Id;
        double Tolerance;
        // Checked from above too: the reference is the family's supremum, which the exact
        // log-likelihood cannot pass, or an inner maximum beside an edge where the likelihood has
        // no bound and onto which the fit must not be drawn.
        bool FromAbove = false;
    };
    const TCase cases[] = {
        {KumaraswamyId, 1e-4}, {PowerFunctionId, 2e-3}, {BurrId, 1e-7},  {Pearson6Id, 1e-7}, {Pearson6Id, 1e-7},
        {DagumId, 1e-3},       {PowerFunctionId, 1e-7}, {GenGammaId, 1e-7}, {BurrId, 1e-7},      {BurrId, 1e-3},
        {BurrId, 1e-7},        {DagumId, 1e-7},        {GenParetoId, 1e-7}, {GenParetoId, 1e-7},
        {GenExtremeId, 1e-7},  {BurrId, 1e-7},         {Pearson6Id, 5e-4},  {TriangularId, 1e-7},
        {GenExtremeId, 1e-7},  {DagumId, 1e-7},        {TriangularId, 1e-7},
        {BetaId, 1e-6},
        {GammaId, 1e-7},       {Pearson5Id, 1e-7},     {DagumId, 1e-7},     {GammaId, 1e-7},
        {FrechetId, 1e-7},
        {GammaId, 1e-7, true}, {GammaId, 1e-7, true},
        {PowerFunctionId, 1e-7},
        {BetaId, 1e-7},        {KumaraswamyId, 1e-7},  {DagumId, 1e-7},
        {GenGammaId, 1e-5},    {GenGammaId, 1e-7},     {GenGammaId, 1e-7},
        {GenGammaId, 1e-7, true},
    };
    ASSERT_EQ(table.rows.size(), std::size(cases));
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const auto& row = table.rows[i];
        const int id = static_cast<int>(row[table.Column("id")]);
        ASSERT_EQ(id, cases[i].Id);
        const std::vector<double> values = SampleValues(names[static_cast<int>(row[table.Column("sample")])]);
        TDist dist(id);
        if (row[table.Column("loc0")] != 0.0) {
            dist.Distribution().LowerState = bsFixed;
            dist.LowerBound() = 0.0;
        } else {
            dist.Distribution().LowerState = bsFree;
        }
        FitOne(dist, values);
        ASSERT_TRUE(dist.Fitted()) << id;
        const double reference = row[table.Column("loglik")];
        const double ll = LogLikelihood(dist.Distribution(), values);
        EXPECT_GE(ll, reference - cases[i].Tolerance * std::fabs(reference)) << id << " row " << i;
        if (cases[i].FromAbove) {
            EXPECT_LE(ll, reference + cases[i].Tolerance * std::fabs(reference)) << id << " row " << i;
        }
        for (const TDistParam& param : dist.Distribution().Params)
            EXPECT_TRUE(std::isfinite(*param.Value)) << id;
    }
}

// Fits that the search used to end at an edge of the family, against scipy's best
// (fixtures/make_edge_fits.py): on the road distances mirrored, the triangular's mode and upper end
// closed onto the maximum where the best mode lies inside; on the earthquake depths and the state
// areas the Dagum with a free location took the ridge on which k runs off and the location falls,
// away from the inner basin next to its start (whose location ends on the minimum, alpha k < 1); on
// the passenger miles with the location at 0 the Dagum crawled towards its power-function limit,
// the supremum, which the fit must reach and cannot pass.
TEST(SearchFit, FitsAtAFamilysEdgeReachScipysBest)
{
    const char* names[] = {"eurodist_mirrored", "quakes_depth", "state_area", "airmiles"};
    const FixtureTable table = LoadFixture("edge_fits.csv");
    ASSERT_EQ(table.rows.size(), 4u);
    for (const auto& row : table.rows) {
        const std::string name = names[static_cast<int>(row[table.Column("sample")])];
        const int id = static_cast<int>(row[table.Column("id")]);
        const bool loc0 = row[table.Column("loc0")] != 0.0;
        const std::vector<double> values = SampleValues(name);
        TDist dist(id);
        if (id == DagumId) {
            dist.Distribution().LowerState = loc0 ? bsFixed : bsFree;
            dist.LowerBound() = 0.0;
        }
        FitOne(dist, values);
        ASSERT_TRUE(dist.Fitted()) << name;
        const double reference = row[table.Column("loglik")];
        const double ll = LogLikelihood(dist.Distribution(), values);
        EXPECT_GE(ll, reference - 1e-7 * std::fabs(reference)) << name;
        if (loc0) {
            EXPECT_LE(ll, reference + 1e-9 * std::fabs(reference)) << name;
        }
    }
}

// The start from a limit family's own fit serves either end of the beta: mirrored, the river lengths
// reach the same likelihood with the lower end and the first shape running off. An end the user
// fixed stays where it is, the limit fitted with its location there.
TEST(SearchFit, LimitStartsMirrorAndKeepFixedEnds)
{
    const std::vector<double> rivers = SampleValues("rivers");
    std::vector<double> mirrored;
    for (const double x : rivers)
        mirrored.push_back(-x);
    TDist beta(BetaId);
    FitOne(beta, rivers);
    TDist mirror(BetaId);
    FitOne(mirror, mirrored);
    ASSERT_TRUE(beta.Fitted() && mirror.Fitted());
    const double ll = LogLikelihood(beta.Distribution(), rivers);
    EXPECT_NEAR(LogLikelihood(mirror.Distribution(), mirrored), ll, 1e-9 * std::fabs(ll));
    EXPECT_NEAR(mirror.Distribution().Upper, -beta.Distribution().Lower, 1e-6 * beta.Distribution().Lower);

    constexpr double FixedLower = 100.0;
    for (const int id : {BetaId, KumaraswamyId}) {
        TDist dist(id);
        dist.Distribution().LowerState = bsFixed;
        dist.LowerBound() = FixedLower;
        FitOne(dist, rivers);
        ASSERT_TRUE(dist.Fitted()) << id;
        EXPECT_EQ(dist.Distribution().Lower, FixedLower) << id;
    }
}

}  // namespace
