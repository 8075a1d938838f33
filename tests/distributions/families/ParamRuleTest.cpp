// Whether each family's parameter check (CheckParams) and the likelihood search's penalty (Penalty)
// state one rule. The search admits a point only where the check accepts it and the penalty is 0
// (TDistBase::ScoreCurrent), and from a start outside it finds its way in down the penalty alone
// (TMleSearch::WayIn). So the two agree when the penalty is 0 wherever the check accepts a point
// and the sample lies inside that point's support (the penalty also keeps the support's ends
// outside the sample, which the check cannot know), and positive wherever the check refuses a
// finite point; values that are not finite the search refuses whatever the penalty says. Whatever
// coordinates the search moves a parameter by (its logarithm, a distance from the sample), it
// stores the parameter values before it scores a point, so the two are compared on those values.
// Every family is probed from its sane point in invariant_params.csv, one parameter moved at a
// time: to the edges of the families' rules (0, 1/2, 1 and the other parameters' values), next to
// each on both sides, to small, large and non-finite values. Values are stored as the search
// stores them, whole-number parameters unfloored; once with every parameter free, once with
// those the user may fix held fixed at the sane point, where the search does not move them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "numerics/NumError.h"
#include "tests/common/Fixture.h"
#include "tests/common/NonFinite.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Tiny = std::numeric_limits<double>::denorm_min();

// Probabilities of the sample drawn from a point: its quantiles, inside its support.
const double SampleProbabilities[] = {0.1, 0.25, 0.5, 0.75, 0.9};

// Where the penalty and the check part.
enum TDifference {
    // The check accepts the point, the sample lies inside its support, and the penalty charges it.
    dfStricter,
    // The check refuses a finite point, and the penalty is 0 (or fails): a search that starts
    // there finds no way in.
    dfLooser,
};

constexpr int AnyParam = -1;

// A disagreement a family has by design or by a known fault: parameter Param of family Id probed
// at a value from From to To.
struct TKnownDifference {
    int Id;
    int Param;
    TDifference Kind;
    double From;
    double To;
    const char* Why;
};

constexpr const char* WithoutSearch = "fitted without the likelihood search: no penalty, the check alone guards";

const TKnownDifference KnownDifferences[] = {
    {1, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Exponential
    {4, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Normal
    {6, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Phased Bi-Exponential
    {7, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Phased Bi-Weibull
    {9, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Uniform
    {12, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Student's t
    {13, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Gumbel Max
    {14, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Gumbel Min
    {15, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Laplace
    {16, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Wakeby
    {17, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Logistic
    {20, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Pareto
    {25, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Gen. Logistic
    {26, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Error Function
    {30, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Johnson SB
    {31, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Johnson SU
    {33, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Poisson
    {34, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Geometric
    {35, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Neg. Binomial
    {36, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Binomial
    {37, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // D. Uniform
    {38, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Hypergeometric
    {39, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Logarithmic
    {40, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Bernoulli
    {42, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // F
    {47, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Hypersecant
    {50, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Log-Gamma
    {51, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Log-Pearson 3
    {52, AnyParam, dfLooser, -Infinity, Infinity, WithoutSearch},  // Nakagami
    // Gamma
    {2, 0, dfStricter, 1e16, Infinity, "the search stops the shape at 1e16, where rounding decides the likelihood"},
    // Beta
    {8, 0, dfStricter, 1e9, Infinity, "the search stops a shape next to a free end at 1e9, its limit family's"},
    {8, 1, dfStricter, 1e9, Infinity, "the search stops a shape next to a free end at 1e9, its limit family's"},
    // Error
    {45, 0, dfStricter, 100.0, Infinity, "the penalty walls the shape in the estimate's range; no search reads it"},
};

// Whether a point the check accepts lies where the search keeps a parameter that must be positive
// NumEps away from 0 (TooSmallTerm, and the generalized gamma's least scale below it): the
// families' formulas lose their digits there, so the penalty is deliberately stricter.
bool InPositiveMargin(TDifference kind, double value)
{
    return kind == dfStricter && value > 0.0 && value < NumEps;
}

// A point at which the two part.
struct TFinding {
    int Id;
    int Param;
    double Value;
    TDifference Kind;
    double Penalty;
    bool Fixed;
};

// A number to the last digit.
std::string Exact(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string FamilyLabel(int id)
{
    return std::string(GetDistName(id).Data()) + " (id " + std::to_string(id) + ")";
}

// The family and the parameters of a point, to the last digit.
std::string DescribePoint(int id, const std::vector<double>& values)
{
    std::string text = FamilyLabel(id) + " at";
    for (const double value : values)
        text += " " + Exact(value);
    return text;
}

std::string Describe(const TFinding& finding)
{
    return FamilyLabel(finding.Id) + " parameter " + std::to_string(finding.Param) + " at " + Exact(finding.Value) +
           (finding.Kind == dfStricter ? ": check accepts, penalty " : ": check refuses, penalty ") +
           Exact(finding.Penalty) + (finding.Fixed ? " (fixable parameters fixed)" : "");
}

bool Covers(const TKnownDifference& known, const TFinding& finding)
{
    return known.Id == finding.Id && (known.Param == AnyParam || known.Param == finding.Param) &&
           known.Kind == finding.Kind && finding.Value >= known.From && finding.Value <= known.To;
}

// The first parameter set of every family in invariant_params.csv: the family's default.
std::map<int, std::vector<double>> SanePoints()
{
    const FixtureTable table = LoadFixture("invariant_params.csv");
    std::map<int, std::vector<double>> points;
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        if (points.contains(id))
            continue;
        for (int i = 1; i <= 6; ++i)
            points[id].push_back(row[table.Column("p" + std::to_string(i))]);
    }
    return points;
}

// The values parameter i takes in the probes of a point, the finite ones first.
std::vector<double> ProbeValues(const std::vector<double>& point, std::size_t i)
{
    std::vector<double> edges = {0.0, 0.5, 1.0};
    for (std::size_t j = 0; j < point.size(); ++j)
        if (j != i)
            edges.push_back(point[j]);
    std::vector<double> values;
    for (const double edge : edges) {
        const double near = 1e-6 * std::max(1.0, std::fabs(edge));
        values.insert(values.end(), {edge, std::nextafter(edge, -Infinity), std::nextafter(edge, Infinity),
                                     edge - near, edge + near});
    }
    const double own = point[i];
    values.insert(values.end(), {own, -own, 2.0 * own, 0.5 * own, own + 0.5, own - 1.0, own + 1.0});
    for (const double magnitude :
         {Tiny, 1e-200, DBL_MIN, 0.5 * NumEps, 2.0 * NumEps, 1e-3, 1e10, 1e20, 1e100, 1e300})
        values.insert(values.end(), {magnitude, -magnitude});
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    values.insert(values.end(), {Infinity, -Infinity, NaN});
    return values;
}

// Stores the values into the parameters as the search does, and recomputes what follows from them
// where the check accepts them; answers whether it does.
bool Store(TDistBase& dist, const std::vector<double>& values)
{
    for (std::size_t i = 0; i < dist.Params.size(); ++i)
        *dist.Params[i].Value = values[i];
    if (!dist.ParamsValid())
        return false;
    dist.ParamsChanged();
    return true;
}

// A sample of the quantiles of the distribution's current parameters; none where too few of them
// can be computed. They may coincide where the parameters leave the doubles no spread: the
// penalties read only the sample's ends.
std::optional<TData> OwnSample(const TDistBase& dist)
{
    std::vector<double> values;
    for (const double p : SampleProbabilities) {
        try {
            const double x = dist.Inv(p);
            if (std::isfinite(x))
                values.push_back(x);
        } catch (TNumError) {
        }
    }
    if (values.size() < 4)
        return std::nullopt;
    TData sample;
    sample.DataType = dist.DistType;
    sample.SetValues(static_cast<int>(values.size()), values.data());
    try {
        sample.SortAndGroup();
        sample.CalcStats();
    } catch (TNumError) {
        return std::nullopt;
    }
    // A copy would leave the statistics behind.
    return std::optional<TData>(std::move(sample));
}

// A sample inside the support of the distribution's current parameters: its own quantiles (kept
// in own), or else the sane point's sample where the density is positive at both its ends; null
// where neither serves.
const TData* SampleInside(const TDistBase& dist, const TData& saneSample, std::optional<TData>& own)
{
    own = OwnSample(dist);
    if (own)
        return &*own;
    if (std::isfinite(dist.LogPdf(saneSample.Min())) && std::isfinite(dist.LogPdf(saneSample.Max())))
        return &saneSample;
    return nullptr;
}

// The penalty, NaN where it fails.
double PenaltyOf(const TDistBase& dist, const TData& sample)
{
    try {
        return dist.Penalty(sample);
    } catch (TNumError) {
        return NaN;
    }
}

struct TSweep {
    std::vector<TFinding> Findings;
    // Families and parameters with at least one accepted probe whose penalty could be judged.
    std::set<std::pair<int, int>> Judged;
    // Points the check refuses that the search admitted.
    std::vector<std::string> RefusedButAdmitted;
};

void Probe(TSweep& sweep, int id, const std::vector<double>& sane, bool fixed)
{
    std::unique_ptr<TDistBase> dist = CreateDistById(id);
    ASSERT_TRUE(dist);
    const std::vector<double> point(sane.begin(), sane.begin() + dist->ParamCount);
    for (int i = 0; i < dist->ParamCount; ++i)
        dist->SetParamFixed(i, fixed && dist->CanFixParam(i));
    ASSERT_TRUE(Store(*dist, point)) << DescribePoint(id, point);
    const std::optional<TData> saneSample = OwnSample(*dist);
    ASSERT_TRUE(saneSample) << DescribePoint(id, point);
    ASSERT_EQ(PenaltyOf(*dist, *saneSample), 0.0) << DescribePoint(id, point);
    for (int i = 0; i < dist->ParamCount; ++i) {
        if (dist->IsParamFixed(i))
            continue;
        for (const double value : ProbeValues(point, static_cast<std::size_t>(i))) {
            // Each probe steps from the sane point, as a search steps from an admissible one.
            Store(*dist, point);
            std::vector<double> values = point;
            values[static_cast<std::size_t>(i)] = value;
            if (!std::isfinite(value)) {
                Store(*dist, values);
                if (dist->ScoreCurrent(*saneSample) < Infinity)
                    sweep.RefusedButAdmitted.push_back(DescribePoint(id, values));
            } else if (Store(*dist, values)) {
                std::optional<TData> own;
                const TData* sample = SampleInside(*dist, *saneSample, own);
                if (!sample)
                    continue;
                sweep.Judged.insert({id, i});
                const double penalty = PenaltyOf(*dist, *sample);
                if (!(penalty == 0.0))
                    sweep.Findings.push_back({id, i, value, dfStricter, penalty, fixed});
            } else {
                // The search met this point from an admissible one: what follows from the
                // parameters is left as that one had it.
                const double penalty = PenaltyOf(*dist, *saneSample);
                if (!(penalty > 0.0))
                    sweep.Findings.push_back({id, i, value, dfLooser, penalty, fixed});
                if (dist->ScoreCurrent(*saneSample) < Infinity)
                    sweep.RefusedButAdmitted.push_back(DescribePoint(id, values));
            }
        }
    }
}

const TSweep& Sweep()
{
    static const TSweep sweep = [] {
        TSweep result;
        const std::map<int, std::vector<double>> points = SanePoints();
        for (int id = 1; id <= DistCount; ++id) {
            EXPECT_TRUE(points.contains(id)) << "no sane point for id " << id;
            if (!points.contains(id))
                continue;
            SCOPED_TRACE(GetDistName(id).Data());
            for (const bool fixed : {false, true})
                Probe(result, id, points.at(id), fixed);
        }
        return result;
    }();
    return sweep;
}

}  // namespace

TEST(ParamRule, PenaltyAndCheckAgreeSaveTheKnownDifferences)
{
    for (const TFinding& finding : Sweep().Findings) {
        if (InPositiveMargin(finding.Kind, finding.Value))
            continue;
        const bool known = std::any_of(std::begin(KnownDifferences), std::end(KnownDifferences),
                                       [&](const TKnownDifference& difference) { return Covers(difference, finding); });
        EXPECT_TRUE(known) << Describe(finding);
    }
}

// A difference that no longer shows is taken out of the table, so that it keeps only true ones.
TEST(ParamRule, EveryKnownDifferenceIsStillMet)
{
    for (const TKnownDifference& difference : KnownDifferences) {
        const bool met = std::any_of(Sweep().Findings.begin(), Sweep().Findings.end(),
                                     [&](const TFinding& finding) { return Covers(difference, finding); });
        EXPECT_TRUE(met) << FamilyLabel(difference.Id) << " parameter " << difference.Param << ": " << difference.Why;
    }
}

// Every parameter the search moves has accepted probes inside the support, so that the sweep
// judges each family's rule and not only its refusals.
TEST(ParamRule, EveryParameterIsJudgedWhereTheCheckAccepts)
{
    for (int id = 1; id <= DistCount; ++id) {
        const std::unique_ptr<TDistBase> dist = CreateDistById(id);
        ASSERT_TRUE(dist);
        for (int i = 0; i < dist->ParamCount; ++i)
            EXPECT_TRUE(Sweep().Judged.contains({id, i})) << FamilyLabel(id) << " parameter " << i;
    }
}

// Whatever the penalty says, the search scores no point the check refuses, nor one with a value
// that is not finite.
TEST(ParamRule, SearchRefusesWhatTheCheckRefuses)
{
    for (const std::string& point : Sweep().RefusedButAdmitted)
        ADD_FAILURE() << point << " admitted";
}
