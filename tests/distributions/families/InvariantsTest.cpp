// Relations that every family must satisfy between its own functions, checked for every family at
// the parameter sets of invariant_params.csv: the distribution function of the quantile, the
// distribution function against the survival, the hazards, the likelihood sums, the parameter
// round trip, the support of the draws and the identity of clones; and how the fit of each
// family's default to its own draws answers its progress object.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"
#include "numerics/Progress.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/InvariantParams.h"
#include "tests/distributions/TestFamilies.h"

namespace {

// Where the relation is well conditioned, both sides agree to about 1e-12 relative: a few hundred
// rounding errors of the families' formulas, and well beyond what a wrong branch or a lost
// digit gives.
constexpr double Tight = 1e-12;
// A computed quantile x is itself rounded, so its distribution function can be no closer to p
// than the change of Cdf across a few units in the last place of x: |x| f(x) eps per unit.
constexpr double QuantileUlps = 4.0;

// Probabilities from the far lower tail through the body to the far upper tail.
const double Probabilities[] = {1e-10, 1e-6, 1e-3, 0.1, 0.3, 0.5, 0.7, 0.9, 0.999, 1.0 - 1e-6, 1.0 - 1e-10};

// The family of a parameter set, or null after a failure when the factory or the family's check
// refuses it.
std::unique_ptr<TDistBase> Family(const TParamSet& set)
{
    std::unique_ptr<TDistBase> dist = CreateDistById(set.Id);
    if (!dist || !dist->SetParams(set.Values.data())) {
        ADD_FAILURE() << DescribeParams(set.Id, set.Values) << " refused";
        return nullptr;
    }
    return dist;
}

// The value of one evaluation; a thrown code or a value that is not finite is a failure, and
// answers NaN so that the comparisons that use it are passed over.
double Evaluated(const char* what, double x, const std::function<double()>& evaluate)
{
    try {
        const double value = evaluate();
        if (std::isfinite(value))
            return value;
        ADD_FAILURE() << what << "(" << x << ") = " << value;
    } catch (TNumError error) {
        ADD_FAILURE() << what << "(" << x << ") threw " << error;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

double StatOr(const TDistBase& dist, int code, double fallback)
{
    try {
        return dist.GetStat(code);
    } catch (TNumError) {
        return fallback;
    }
}

// Whether a quantile is a point where the functions can be compared: a family whose tail is thinner
// than the doubles resolve gives the end of its support itself as the quantile of a continuous
// distribution, and the density may be infinite there.
bool InsideSupport(const TDistBase& dist, double x)
{
    if (dist.DistType == dtDiscrete)
        return true;
    const double lowest = StatOr(dist, scMin, -std::numeric_limits<double>::infinity());
    const double highest = StatOr(dist, scMax, std::numeric_limits<double>::infinity());
    return x > lowest && x < highest;
}

// The quantiles of Probabilities inside the support: the points at which the functions are
// compared.
std::vector<double> QuantilePoints(const TDistBase& dist)
{
    std::vector<double> points;
    for (const double p : Probabilities) {
        const double x = Evaluated("Inv", p, [&] { return dist.Inv(p); });
        if (!std::isnan(x) && InsideSupport(dist, x))
            points.push_back(x);
    }
    return points;
}

// Runs check on every parameter set that does not skip it, with the set named in failures.
void ForEachSet(int skipFlag, const std::function<void(TDistBase&, const TParamSet&)>& check)
{
    for (const TParamSet& set : ParamSets()) {
        if (set.Skip & skipFlag)
            continue;
        const std::unique_ptr<TDistBase> dist = Family(set);
        if (!dist)
            continue;
        SCOPED_TRACE(std::string(dist->Name.Data()) + ", " + DescribeParams(set.Id, set.Values));
        check(*dist, set);
    }
}

TEST(Invariants, EveryFamilyHasParameterSets)
{
    std::set<int> ids;
    for (const TParamSet& set : ParamSets())
        ids.insert(set.Id);
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(DistCount));
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), DistCount);
}

// Real parameters come back as set, integer ones floored, and a writable array is handed back
// holding exactly the values in force; a clone is a new object of the same family under the same
// name and id.
TEST(Invariants, ParametersComeBackAsSetAndClonesKeepTheIdentity)
{
    ForEachSet(0, [](TDistBase& dist, const TParamSet& set) {
        std::vector<double> handedBack(set.Values.begin(), set.Values.begin() + dist.ParamCount);
        ASSERT_TRUE(dist.SetParams(handedBack.data()));
        for (int i = 0; i < dist.ParamCount; ++i) {
            EXPECT_EQ(*dist.Params[i].Value, handedBack[i]) << "parameter " << i;
            const double expected =
                dist.Params[i].Def->ValueType == pvInteger ? std::floor(set.Values[i]) : set.Values[i];
            if (!(set.Skip & SkipRoundTrip)) {
                EXPECT_EQ(*dist.Params[i].Value, expected) << "parameter " << i;
            }
        }
        const std::unique_ptr<TDistBase> clone = dist.Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), &dist);
        EXPECT_EQ(typeid(*clone), typeid(dist));
        EXPECT_EQ(clone->Id, dist.Id);
        EXPECT_STREQ(clone->Name.Data(), dist.Name.Data());
        // The parameters are the new object's own, as a new object of the family has them.
        const std::unique_ptr<TDistBase> fresh = CreateDistById(dist.Id);
        ASSERT_EQ(clone->Params.size(), fresh->Params.size());
        for (std::size_t i = 0; i < clone->Params.size(); ++i) {
            EXPECT_NE(clone->Params[i].Value, dist.Params[i].Value) << "parameter " << i;
            EXPECT_EQ(*clone->Params[i].Value, *fresh->Params[i].Value) << "parameter " << i;
        }
    });
}

// Continuous: Cdf(Inv(p)) = p, read in the upper half as Surv(Inv(p)) = 1 - p (exact for
// p >= 1/2), so that both tails keep their relative digits. Discrete: Inv(p) is the smallest
// count whose distribution function reaches p, read in the upper half as the smallest count whose
// survival is at most 1 - p.
TEST(Invariants, QuantileIsTheInverseOfTheDistributionFunction)
{
    ForEachSet(SkipQuantile, [](TDistBase& dist, const TParamSet&) {
        const double lowest = StatOr(dist, scMin, -std::numeric_limits<double>::infinity());
        for (const double p : Probabilities) {
            const double x = Evaluated("Inv", p, [&] { return dist.Inv(p); });
            if (std::isnan(x) || !InsideSupport(dist, x))
                continue;
            if (dist.DistType == dtDiscrete && p <= 0.5) {
                EXPECT_GE(Evaluated("Cdf", x, [&] { return dist.Cdf(x); }), p) << "p " << p << " k " << x;
                if (x > lowest) {
                    EXPECT_LT(Evaluated("Cdf", x - 1.0, [&] { return dist.Cdf(x - 1.0); }), p) << "p " << p << " k " << x;
                }
                continue;
            }
            if (dist.DistType == dtDiscrete) {
                const double q = 1.0 - p;
                EXPECT_LE(Evaluated("Surv", x, [&] { return dist.Surv(x); }), q) << "p " << p << " k " << x;
                if (x > lowest) {
                    EXPECT_GT(Evaluated("Surv", x - 1.0, [&] { return dist.Surv(x - 1.0); }), q) << "p " << p << " k " << x;
                }
                continue;
            }
            const bool upper = p > 0.5;
            const double tail = upper ? 1.0 - p : p;
            const double reached = upper ? Evaluated("Surv", x, [&] { return dist.Surv(x); })
                                         : Evaluated("Cdf", x, [&] { return dist.Cdf(x); });
            const double pdf = Evaluated("Pdf", x, [&] { return dist.Pdf(x); });
            const double tolerance = Tight + QuantileUlps * DBL_EPSILON * std::fabs(x) * pdf / tail;
            EXPECT_LE(RelativeError(reached, tail), tolerance) << "p " << p << " x " << x;
        }
    });
}

// Both are probabilities of at most 1, each with about Tight of relative error, so their sum
// stays within Tight of 1. Where one of them is tiny this says little about it: the tails are
// held to their relative digits by the quantile test above.
TEST(Invariants, DistributionFunctionAndSurvivalAddUpToOne)
{
    ForEachSet(SkipSurvival, [](TDistBase& dist, const TParamSet&) {
        for (const double x : QuantilePoints(dist)) {
            const double cdf = Evaluated("Cdf", x, [&] { return dist.Cdf(x); });
            const double surv = Evaluated("Surv", x, [&] { return dist.Surv(x); });
            EXPECT_LE(std::fabs(cdf + surv - 1.0), Tight) << "x " << x << " F " << cdf << " S " << surv;
        }
    });
}

// Haz = Pdf / Surv and CumHaz = -ln Surv where the survival is not below NumEps (the hazards of
// the top of a bounded discrete support are refused). A relative error r of the survival moves
// -ln Surv by r, so the cumulative hazard is held to Tight absolutely where it is small.
TEST(Invariants, HazardsFollowFromDensityAndSurvival)
{
    ForEachSet(SkipHazards, [](TDistBase& dist, const TParamSet&) {
        for (const double x : QuantilePoints(dist)) {
            const double surv = Evaluated("Surv", x, [&] { return dist.Surv(x); });
            if (!(surv >= NumEps))
                continue;
            const double pdf = Evaluated("Pdf", x, [&] { return dist.Pdf(x); });
            const double haz = Evaluated("Haz", x, [&] { return dist.Haz(x); });
            const double cumHaz = Evaluated("CumHaz", x, [&] { return dist.CumHaz(x); });
            EXPECT_LE(RelativeError(haz, pdf / surv), Tight) << "x " << x;
            const double lnSurv = std::log(surv);
            EXPECT_LE(std::fabs(cumHaz + lnSurv), Tight * std::fmax(1.0, std::fabs(lnSurv))) << "x " << x;
        }
    });
}

// A family's own negative log-likelihood against the base class's sum of ln Pdf value by value,
// on a sample drawn from the family. The per-value path loses a density that overflows or falls
// below the normal doubles, where the family's own form keeps its logarithm, so such draws are
// left out; the sum of the |ln f| bounds what rounding may move.
TEST(Invariants, LikelihoodEqualsTheSumOfLogDensities)
{
    constexpr int SampleSize = 500;
    const double lnSmallestNormal = std::log(DBL_MIN);
    ForEachSet(SkipLikelihood, [&](TDistBase& dist, const TParamSet& set) {
        SeedRandom(20261214u + static_cast<unsigned>(set.Id));
        std::vector<double> values;
        double magnitude = 0.0;
        for (int i = 0; i < SampleSize; ++i) {
            const double x = Evaluated("Rand", i, [&] { return dist.Rand(); });
            if (std::isnan(x))
                return;
            const double lnPdf = dist.LogPdf(x);
            if (!(lnPdf >= lnSmallestNormal))
                continue;
            values.push_back(x);
            magnitude += std::fabs(lnPdf);
        }
        // A sample of equal values is refused (a discrete family that nearly always draws one
        // count): there is nothing to compare.
        if (std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end())
            return;
        const TData sample = PreparedSample(values, dist.DistType);
        const double own = dist.NegLogLik(sample);
        const double perValue = dist.TDistBase::NegLogLik(sample);
        EXPECT_LE(std::fabs(own - perValue), Tight * magnitude) << "own " << own << " per value " << perValue;
    });
}

// Every draw is finite, inside the support the family reports and, for discrete families, whole.
TEST(Invariants, DrawsLieInsideTheSupport)
{
    constexpr int Draws = 2000;
    ForEachSet(SkipDraws, [](TDistBase& dist, const TParamSet& set) {
        SeedRandom(20261215u + static_cast<unsigned>(set.Id));
        const double lowest = StatOr(dist, scMin, -std::numeric_limits<double>::infinity());
        const double highest = StatOr(dist, scMax, std::numeric_limits<double>::infinity());
        int outside = 0;
        double first = 0.0;
        for (int i = 0; i < Draws; ++i) {
            const double x = Evaluated("Rand", i, [&] { return dist.Rand(); });
            if (std::isnan(x))
                return;
            const bool inside = dist.InDomain(x) && x >= lowest && x <= highest &&
                                (dist.DistType != dtDiscrete || x == std::floor(x));
            if (!inside && outside++ == 0)
                first = x;
        }
        EXPECT_EQ(outside, 0) << "first outside " << first << " support [" << lowest << ", " << highest << "]";
    });
}

// Draws from the family of a parameter set, sorted, with their statistics.
TData DrawnSample(TDistBase& dist, int count)
{
    SeedRandom(20261215u + static_cast<unsigned>(dist.Id));
    std::vector<double> values(count);
    for (double& x : values)
        x = dist.Rand();
    return PreparedSample(values, dist.DistType);
}

// Answers a cancel at the first question, and counts the reports that follow it: each search
// that starts reports 0 percent.
class TCancelAtFirstQuestion : public TProgress {
public:
    bool Asked = false;
    int ReportsAfterCancel = 0;

    void Init(const char*, const char*) override { ReportsAfterCancel += Asked ? 1 : 0; }
    void Update(int) override { ReportsAfterCancel += Asked ? 1 : 0; }
    bool Canceled() override
    {
        Asked = true;
        return true;
    }
};

// A fit whose progress object answers a cancel ends there, not fitted, whatever the family's
// estimate would go on to try; closed forms never ask.
TEST(Invariants, AFitEndsAtTheFirstCancel)
{
    constexpr int Draws = 2000;
    int asked = 0;
    for (const TParamSet& set : FirstSets()) {
        const std::unique_ptr<TDistBase> model = Family(set);
        if (!model || !IsDistFittable(set.Id))
            continue;
        SCOPED_TRACE(model->Name.Data());
        TData sample = DrawnSample(*model, Draws);
        const std::unique_ptr<TDistBase> fitted = CreateDistById(set.Id);
        TCancelAtFirstQuestion progress;
        fitted->Progress = &progress;
        fitted->Fit(sample);
        EXPECT_EQ(progress.ReportsAfterCancel, 0);
        if (progress.Asked) {
            EXPECT_FALSE(fitted->FitOk);
        }
        asked += progress.Asked ? 1 : 0;
    }
    // The families whose estimate is a likelihood search, at the least.
    EXPECT_GE(asked, 26);
}

// Counts the pulses it is sent between the steps of a task, one at every reading of the clock.
class TPulseCounter : public TProgress {
public:
    int Pulses = 0;

    TPulseCounter() { PulseInterval = std::chrono::steady_clock::duration::zero(); }
    void Update(int) override { ++Pulses; }
};

// The reports between the steps change nothing: with a pulse at every reading of the clock, a fit
// ends exactly where the fit without a progress object does, and pulses arrive from every fit
// that searches.
TEST(Invariants, ProgressReportsLeaveTheFitAlone)
{
    constexpr int Draws = 2000;
    int searched = 0;
    for (const TParamSet& set : FirstSets()) {
        const std::unique_ptr<TDistBase> model = Family(set);
        if (!model || !IsDistFittable(set.Id))
            continue;
        SCOPED_TRACE(model->Name.Data());
        TData sample = DrawnSample(*model, Draws);
        const std::unique_ptr<TDistBase> alone = CreateDistById(set.Id);
        alone->Fit(sample);
        const std::unique_ptr<TDistBase> reporting = CreateDistById(set.Id);
        TPulseCounter progress;
        reporting->Progress = &progress;
        reporting->Fit(sample);
        EXPECT_EQ(reporting->FitOk, alone->FitOk);
        for (int i = 0; i < alone->ParamCount; ++i)
            EXPECT_EQ(*reporting->Params[i].Value, *alone->Params[i].Value) << "parameter " << i;
        searched += progress.Pulses > 0 ? 1 : 0;
    }
    // The families whose estimate is a likelihood search, at the least.
    EXPECT_GE(searched, 26);
}

}  // namespace
