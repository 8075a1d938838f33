// Fits that do not depend on the data's units: every continuous family with a scale, fitted to a
// sample and to its copies scaled by 1e-9 and 1e6, and by 1e-160 and 1e100, where the squares and
// fourth powers of the values leave the doubles (and, with a free location, moved by 1e4 spreads),
// reaches the same maximum, its parameters carried along as their roles say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <numbers>
#include <random>
#include <cmath>
#include <string>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/DistFactory.h"
#include "distributions/UnitRoles.h"
#include "numerics/Normal.h"
#include "tests/distributions/TestFamilies.h"
#include "tests/distributions/families/FamilyIds.h"

namespace {

// How each family's parameters follow x -> a x + b, written out from the densities (as in the
// scale sweep of the benchmarks): K shape, L position, S scale, R rate, G log-location, Q the
// square of a scale.
struct TRoleCase {
    int Id;
    const char* Roles;
};

const TRoleCase RoleCases[] = {
    {1, "RL"},    {2, "KSL"},   {3, "KGL"},   {4, "SL"},    {5, "KSL"},   {6, "RLRL"},  {7, "KSLKSL"},
    {8, "KKLL"},  {9, "LL"},    {11, "SL"},   {13, "SL"},   {14, "SL"},   {15, "RL"},   {16, "SKSKL"},
    {17, "SL"},   {18, "KSL"},  {19, "SSL"},  {20, "KS"},   {21, "LLL"},  {22, "KSL"},  {23, "KSL"},
    {24, "LLL"},  {25, "KSL"},  {26, "R"},    {27, "SL"},   {28, "KLL"},  {29, "KSL"},  {30, "KKSL"},
    {31, "KKSL"}, {32, "KSL"},  {41, "KSL"},  {43, "KKSL"}, {44, "KKSL"}, {45, "KSL"},  {46, "KKSL"},
    {47, "SL"},   {48, "KKLL"}, {49, "SL"},   {51, "KKG"},  {52, "KQ"},   {53, "KS"},   {54, "KSL"},
    {55, "KKSL"}, {56, "SS"},   {57, "SS"},
};

TUnitRole RoleOf(char letter)
{
    switch (letter) {
    case 'L': return urPosition;
    case 'S': return urScale;
    case 'R': return urRate;
    case 'G': return urLogPosition;
    case 'Q': return urSquareScale;
    default: return urShape;
    }
}

// Eighty Weibull quantiles (shape 2, scale 2) above 1: skewed to the right, positive, away from 0
// and with a density that vanishes at the lower end, so that the likelihoods of the families with
// free ends have their maximum inside rather than at an end against the minimum, where it would
// turn with the last digits of the values. The power function's density rises towards its lower
// end on such a sample; it takes the sample mirrored in 10 (skewed to the left).
std::vector<double> BaseValues(bool mirrored)
{
    constexpr int n = 80;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        const double q = 1.0 + 2.0 * std::sqrt(-std::log1p(-(i + 0.5) / n));
        x[mirrored ? n - 1 - i : i] = mirrored ? 10.0 - q : q;
    }
    return x;
}

// The searches end where their simplex is within 1e-5 of each parameter (relative), which the
// quadratic top of the log-likelihood turns into about 1e-10 of its value; the change of units adds
// n rounding errors of the log-densities, a few ulps of each term.
double LogLikTolerance(double loglik, int n)
{
    return 1e-9 * std::fabs(loglik) + 8.0 * n * DBL_EPSILON * (1.0 + std::fabs(loglik) / n);
}

// Where the sample's maximum lies along a ridge towards a limit family (a shape or a scale run off
// past RidgeSize, in spreads for a scale), the searches stop where the gain along it falls below
// what their tolerance sees: the log-likelihood agrees to RidgeLogLikShare, the parameters not at all.
constexpr double RidgeSize = 1e4;
constexpr double RidgeLogLikShare = 1e-6;

// Searches that end short of the maximum on the original sample itself, by at most Shortfall:
// the sample keeps its ordinary units and its search the path it was tuned on, while the copies
// scaled out of those units are fitted in a frame of their own and may climb higher. The copies'
// log-likelihoods must lie between the original's and that much above it; the parameters are not
// compared. The Erlang with a free location ends 1.0e-4 below its copies scaled by 1e-9 and 1e6
// and 8.7e-5 below the moved one.
struct TKnownOriginalShortfall {
    int Id;
    double Shortfall;
};

const TKnownOriginalShortfall KnownOriginalShortfalls[] = {{18, 2e-4}};

// Parameters agree to 1e-4 of their size (positions: of their distance from the move, or of the
// spread), well within the flat directions that the searches' tolerance leaves.
constexpr double ParamTolerance = 1e-4;

struct TFitted {
    bool Ok = false;
    double LogLik = 0.0;
    std::vector<double> Params;
};

TFitted FitTo(int id, bool fixedLocation, const std::vector<double>& values)
{
    auto dist = CreateDistById(id);
    TData sample = PreparedSample(values);
    if (fixedLocation) {
        for (int i = 0; i < dist->ParamCount; ++i)
            if (dist->SupportEndOf(i) == seLower && dist->CanFixParam(i)) {
                dist->SetParamFixed(i, true);
                *dist->Params[i].Value = 0.0;
            }
    }
    dist->Fit(sample);
    TFitted fitted;
    fitted.Ok = dist->FitOk;
    if (fitted.Ok) {
        fitted.LogLik = -dist->NegLogLik(sample);
        fitted.Params.resize(dist->ParamCount);
        dist->Params.ReadValues(fitted.Params.data());
    }
    return fitted;
}

bool HasFixableLocation(int id)
{
    auto dist = CreateDistById(id);
    for (int i = 0; i < dist->ParamCount; ++i)
        if (dist->SupportEndOf(i) == seLower && dist->CanFixParam(i))
            return true;
    return false;
}

// Whether the fit moves the family's positions with the sample; the phased families' location is
// put at a whole number below the minimum by the fitting driver, not by the fit.
bool FitPlacesLocation(int id)
{
    return CreateDistById(id)->Support != dsLowerUnclipped;
}

// Normal quantiles about `centre` with standard deviation `spread`.
std::vector<double> NormalQuantiles(int n, double centre, double spread)
{
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = centre + spread * InvStdNormal((i + 0.5) / n);
    return x;
}

}  // namespace

TEST(Units, EveryFamilyDeclaresTheRolesOfItsDensity)
{
    for (const TRoleCase& c : RoleCases) {
        const auto roles = UnitRolesOf(c.Id);
        ASSERT_EQ(roles.size(), std::string(c.Roles).size()) << "id " << c.Id;
        for (std::size_t i = 0; i < roles.size(); ++i)
            EXPECT_EQ(roles[i], RoleOf(c.Roles[i])) << "id " << c.Id << " parameter " << i;
    }
    // Without a scale a family keeps its units: the chi-squared, Student's t, F and log-gamma.
    for (const int id : {10, 12, 42, 50})
        EXPECT_TRUE(UnitRolesOf(id).empty()) << "id " << id;
}

TEST(Units, FitsFollowTheDataThroughAChangeOfUnits)
{
    for (const TRoleCase& c : RoleCases) {
        const std::vector<double> base = BaseValues(c.Id == PowerFuncId);
        const int n = static_cast<int>(base.size());
        const double spread = base.back() - base.front();
        const std::string roles = c.Roles;
        const bool hasPosition = roles.find('L') != std::string::npos;
        for (const bool fixedLocation : {true, false}) {
            if (fixedLocation && !HasFixableLocation(c.Id))
                continue;
            SCOPED_TRACE("id " + std::to_string(c.Id) + (fixedLocation ? " location 0" : " free"));
            const TFitted original = FitTo(c.Id, fixedLocation, base);
            struct TMove {
                double A;
                double B;
            };
            bool onRidge = false;
            for (std::size_t i = 0; i < roles.size() && original.Ok; ++i) {
                const double size = std::fabs(original.Params[i]);
                onRidge = onRidge || (roles[i] == 'K' && size > RidgeSize) ||
                          (roles[i] == 'S' && size > RidgeSize * spread) || (roles[i] == 'R' && size * spread * RidgeSize < 1.0);
            }
            std::vector<TMove> moves{{1e-9, 0.0}, {1e6, 0.0}, {1e-160, 0.0}, {1e100, 0.0}};
            if (hasPosition && !fixedLocation && FitPlacesLocation(c.Id))
                moves.push_back({1.0, 1e4 * spread});
            for (const TMove& move : moves) {
                SCOPED_TRACE("a " + std::to_string(move.A) + " b " + std::to_string(move.B));
                std::vector<double> values(base);
                for (double& x : values)
                    x = move.A * x + move.B;
                const TFitted moved = FitTo(c.Id, fixedLocation, values);
                ASSERT_EQ(moved.Ok, original.Ok);
                if (!original.Ok)
                    continue;
                const double expected = original.LogLik - n * std::log(move.A);
                const auto originalShort =
                    std::find_if(std::begin(KnownOriginalShortfalls), std::end(KnownOriginalShortfalls),
                                 [&](const TKnownOriginalShortfall& k) { return k.Id == c.Id && !fixedLocation; });
                if (originalShort != std::end(KnownOriginalShortfalls)) {
                    EXPECT_GE(moved.LogLik, expected - LogLikTolerance(expected, n));
                    EXPECT_LE(moved.LogLik, expected + originalShort->Shortfall);
                    continue;
                }
                const double tolerance = onRidge ? RidgeLogLikShare * std::fabs(expected) : LogLikTolerance(expected, n);
                EXPECT_NEAR(moved.LogLik, expected, tolerance);
                if (onRidge)
                    continue;
                for (std::size_t i = 0; i < roles.size(); ++i) {
                    const TUnitRole role = RoleOf(roles[i]);
                    const double want = InNewUnits(role, original.Params[i], move.A, move.B);
                    const double size = role == urPosition ? move.A * std::max(std::fabs(original.Params[i]), spread)
                                        : role == urLogPosition ? 1.0
                                                                : std::fabs(want);
                    EXPECT_NEAR(moved.Params[i], want, ParamTolerance * size) << "parameter " << i;
                }
            }
        }
    }
}

namespace {

// Twelve values whose density rises towards the maximum, where a generalized Pareto's shape below
// -1 lets the likelihood grow without bound as its upper end closes on the maximum.
std::vector<double> RisingValues()
{
    std::vector<double> x(12);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 1.0 + 3.0 * std::sqrt((i + 0.5) / static_cast<double>(x.size()));
    return x;
}

// Ten thousand normal values (mean 10, deviation 2; Box and Muller from a fixed seed), on which a
// Frechet with a free location climbs the ridge towards the largest-value Gumbel.
std::vector<double> NormalValues()
{
    std::mt19937_64 engine(20261222);
    const auto uniform = [&] { return (static_cast<double>(engine() >> 11) + 0.5) * 0x1p-53; };
    std::vector<double> x(10000);
    for (double& value : x) {
        const double r = std::sqrt(-2.0 * std::log(uniform()));
        value = 10.0 + 2.0 * r * std::cos(2.0 * std::numbers::pi * uniform());
    }
    return x;
}

// Two hundred quantiles of a Burr above a location of 3 (k 0.6, alpha 1.8, scale 1.5): a heavy
// right tail on which the Pearson 6's search with a free location started from the unit scale,
// hundreds of times the median of copies scaled by 2^-10 or 2^-14, which keep their units; the
// Dagum's did too, and on the copy scaled by 2^10 ended at a lower maximum. The Burr's own search
// on the copy scaled by 1e3 ran off towards k = 0, and its further starts ended 2.2 units lower.
std::vector<double> BurrQuantiles()
{
    std::vector<double> x(200);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double p = (i + 0.5) / static_cast<double>(x.size());
        x[i] = 3.0 + 1.5 * std::pow(std::pow(1.0 - p, -1.0 / 0.6) - 1.0, 1.0 / 1.8);
    }
    return x;
}

// Two hundred values near 1e4 within 1e-2 (Weibull quantiles): with the location held at 0 their
// probability plot spans a millionth of ln x, where the sums of the least-squares line cancelled
// to rounding and the plot estimates of the Weibull, log-logistic and Frechet changed with the units.
std::vector<double> NarrowFarValues()
{
    std::vector<double> x(200);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 1e4 + 4e-3 * std::sqrt(-std::log1p(-(i + 0.5) / static_cast<double>(x.size())));
    return x;
}

}  // namespace

// Searches whose path once hung on the units (a tolerance against |value|, a start placed by the
// sample's distance from 0): the copy x -> a x + b reaches the original's log-likelihood, n ln a
// apart. The scales are powers of two, which carry every value and the numbers beside it exactly,
// but for one decimal scale of a copy fitted in a frame of its own spread.
TEST(Units, SearchesReachTheSameMaximumOnCopies)
{
    struct TCopyCase {
        const char* Name;
        int Id;
        std::vector<double> (*Values)();
        double A;
        double BInSpreads;
        // Relative: the Frechet's ridge is flat to far below this where the search stops on it.
        double Tolerance;
        bool FixedLocation = false;
    };
    constexpr int WeibullId = 5;
    constexpr int GenParetoId = 22;
    constexpr int LogLogisticId = 29;
    constexpr int FrechetId = 32;
    constexpr int BurrId = 43;
    constexpr int DagumId = 44;
    constexpr int Pearson6Id = 55;
    const TCopyCase cases[] = {
        {"generalized Pareto, 2^-30", GenParetoId, RisingValues, 0x1p-30, 0.0, 1e-12},
        {"generalized Pareto, 2^20", GenParetoId, RisingValues, 0x1p20, 0.0, 1e-12},
        {"Frechet, moved by 1e4 spreads", FrechetId, NormalValues, 1.0, 1e4, RidgeLogLikShare},
        {"Pearson 6, 2^-10", Pearson6Id, BurrQuantiles, 0x1p-10, 0.0, 1e-9},
        {"Pearson 6, 2^-14", Pearson6Id, BurrQuantiles, 0x1p-14, 0.0, 1e-9},
        {"Pearson 6, 1e-9", Pearson6Id, BurrQuantiles, 1e-9, 0.0, 1e-9},
        {"Dagum, 2^10", DagumId, BurrQuantiles, 0x1p10, 0.0, 1e-9},
        {"Burr, 1e3", BurrId, BurrQuantiles, 1e3, 0.0, 1e-9},
        {"Weibull at 0, 2^4", WeibullId, NarrowFarValues, 0x1p4, 0.0, 1e-9, true},
        {"Weibull at 0, 1e-9", WeibullId, NarrowFarValues, 1e-9, 0.0, 1e-9, true},
        {"log-logistic at 0, 1e6", LogLogisticId, NarrowFarValues, 1e6, 0.0, 1e-9, true},
        {"Frechet at 0, 2^-8", FrechetId, NarrowFarValues, 0x1p-8, 0.0, 1e-9, true},
    };
    for (const TCopyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<double> base = c.Values();
        const auto [lowest, highest] = std::minmax_element(base.begin(), base.end());
        const double b = c.BInSpreads * (*highest - *lowest);
        std::vector<double> values(base);
        for (double& x : values)
            x = c.A * x + b;
        const TFitted original = FitTo(c.Id, c.FixedLocation, base);
        const TFitted copy = FitTo(c.Id, c.FixedLocation, values);
        ASSERT_TRUE(original.Ok);
        ASSERT_TRUE(copy.Ok);
        const double expected = original.LogLik - static_cast<double>(base.size()) * std::log(c.A);
        EXPECT_NEAR(copy.LogLik, expected, c.Tolerance * std::fabs(expected));
    }
}

// Where the likelihood grows without bound towards the upper end, the best point the data's digits
// represent has the end on the number beside the maximum, in the data's units and in a moved copy,
// whose fit runs in a frame about its middle.
TEST(Units, GenParetoEndLiesBesideTheMaximumTheDataResolve)
{
    const std::vector<double> base = RisingValues();
    for (const double b : {0.0, 1e4 * (base.back() - base.front())}) {
        SCOPED_TRACE("b " + std::to_string(b));
        std::vector<double> values(base);
        for (double& x : values)
            x += b;
        TData sample = PreparedSample(values);
        auto dist = CreateDistById(22);
        dist->Fit(sample);
        ASSERT_TRUE(dist->FitOk);
        const double k = *dist->Params[0].Value;
        const double end = *dist->Params[2].Value - *dist->Params[1].Value / k;
        EXPECT_LT(k, -1.0);
        EXPECT_EQ(*dist->Params[2].Value, values.front());
        EXPECT_GT(end, values.back());
        EXPECT_LE(end, std::nextafter(std::nextafter(values.back(), HUGE_VAL), HUGE_VAL));
        EXPECT_TRUE(std::isfinite(dist->NegLogLik(sample)));
    }
}

// The probability-plot estimates with the location held (Weibull, log-logistic, Frechet) on copies
// of a sample times 10^k, k = -6 .. 6: the same shape and the scale carried along, whether the
// sample is narrow (its line taken on to the likelihood's maximum in every unit) or not (the line
// itself). The copies differ from the sample by the rounding of each value, which moves ln x by
// about 1e-16 against a spread of ln x of SpreadOfLnX: the tolerance is that ratio, sixteen times,
// and 1e-12 at least.
TEST(Units, PlotEstimatesWithTheLocationHeldAreTheSameInEveryUnit)
{
    struct TPlotCase {
        const char* Name;
        std::vector<double> Values;
        double SpreadOfLnX;
    };
    const TPlotCase cases[] = {
        // 1 + 0.005 N(0, 1): below x1000 its plot once kept the line, from there on it was polished.
        {"narrow near 1", NormalQuantiles(400, 1.0, 0.005), 5e-3},
        {"narrow near 1e4", NarrowFarValues(), 2e-7},
        {"ordinary", BaseValues(false), 0.3},
        {"ordinary, spread 5%", NormalQuantiles(200, 1.0, 0.05), 5e-2},
    };
    constexpr int WeibullId = 5;
    constexpr int LogLogisticId = 29;
    constexpr int FrechetId = 32;
    constexpr double RoundingsPerSpread = 16.0 * DBL_EPSILON;
    constexpr double Floor = 1e-12;
    for (const TPlotCase& c : cases) {
        const double tolerance = std::max(Floor, RoundingsPerSpread / c.SpreadOfLnX);
        for (const int id : {WeibullId, LogLogisticId, FrechetId}) {
            const TFitted original = FitTo(id, true, c.Values);
            ASSERT_TRUE(original.Ok) << c.Name << " id " << id;
            for (int k = -6; k <= 6; ++k) {
                SCOPED_TRACE(std::string(c.Name) + ", id " + std::to_string(id) + ", x 1e" + std::to_string(k));
                const double factor = std::pow(10.0, k);
                std::vector<double> values(c.Values);
                for (double& x : values)
                    x *= factor;
                const TFitted copy = FitTo(id, true, values);
                ASSERT_TRUE(copy.Ok);
                EXPECT_NEAR(copy.Params[0], original.Params[0], tolerance * original.Params[0]);
                EXPECT_NEAR(copy.Params[1], factor * original.Params[1], tolerance * factor * original.Params[1]);
                const double expected = original.LogLik - static_cast<double>(values.size()) * std::log(factor);
                EXPECT_NEAR(copy.LogLik, expected, LogLikTolerance(expected, static_cast<int>(values.size())));
            }
        }
    }
}
