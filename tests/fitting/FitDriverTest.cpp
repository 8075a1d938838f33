#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/distributions/TestFamilies.h"
#include "fitting/Dist.h"
#include "fitting/FitDriver.h"
#include "tests/fitting/FitTestSupport.h"
#include "tests/fitting/GofTestFamilies.h"
#include "tests/fitting/SearchSamples.h"
#include "services/NumberTexts.h"

namespace {

// Exponential that records the sample and the location its estimator sees.
class TProbeExp : public TTestExp {
public:
    TProbeExp(TDistSupport support, int lowerState, double location, bool holdsValueOnLocation)
        : holdsValueOnLocation(holdsValueOnLocation)
    {
        Support = support;
        LowerState = lowerState;
        Lower = location;
        Prepare();
    }

    double SeenMin = 0.0;
    double SeenLocation = 0.0;
    int Fits = 0;

    bool HoldsValueOnLocation() const override { return holdsValueOnLocation; }

    void Estimate(TData& sample) override
    {
        SeenMin = sample.GetStat(scMin);
        SeenLocation = Lower;
        ++Fits;
        TTestExp::Estimate(sample);
    }

private:
    bool holdsValueOnLocation;
};

// Records what reaches it. Like the progress window it forgets a cancel request on every Init,
// and the user presses Cancel the first time it is asked while the distribution named
// CancelDuring is being fitted.
class TRecordingProgress : public TProgress {
public:
    std::string CancelDuring;
    std::vector<std::string> Stages;
    std::vector<std::string> Details;

    void Init(const char* stage, const char* detail) override
    {
        request = false;
        if (detail != nullptr) {
            Stages.emplace_back(stage != nullptr ? stage : "(null)");
            Details.emplace_back(detail);
            current = detail;
        }
    }
    bool Canceled() override
    {
        if (!pressed && !CancelDuring.empty() && current == CancelDuring) {
            pressed = true;
            request = true;
        }
        return request;
    }

private:
    std::string current;
    bool pressed = false;
    bool request = false;
};

class FitDriverTest : public ::testing::Test {
protected:
    FitDriverTest() : SavedPrecision(OutputPrecision) { OutputPrecision = 5; }
    ~FitDriverTest() override { OutputPrecision = SavedPrecision; }

    // Fits the distributions, owned by the test, as one list.
    static void Fit(const std::vector<std::unique_ptr<TDist>>& dists, TData& sample)
    {
        TPtrVect<TDistProxy> list(false);
        for (const auto& dist : dists)
            list.Add(dist.get());
        FitDistributions(list, sample);
    }

    static std::unique_ptr<TDist> Probe(TDistSupport support, int lowerState, double location,
                                        bool holdsValueOnLocation = true)
    {
        return std::make_unique<TDist>(
            std::make_unique<TProbeExp>(support, lowerState, location, holdsValueOnLocation));
    }

    static const TProbeExp& ProbeOf(const TDist& dist) { return static_cast<const TProbeExp&>(dist.Distribution()); }

    static TData Sample(double offset)
    {
        std::vector<double> values{0.0, 0.4, 1.1, 1.3, 2.0, 2.6, 3.9};
        for (double& x : values)
            x += offset;
        return PreparedSample(values);
    }

    int SavedPrecision;
};

}  // namespace

// A fixed lower bound that the minimum misses by less than the printed precision takes the
// minimum; one that it misses by more, or a fixed upper bound exceeded by any amount, leaves the
// distribution unfitted with its free parameters 0. A discrete sample is not checked.
TEST_F(FitDriverTest, FixedBoundsAgainstTheSample)
{
    TData nearlyOne = Sample(0.999999);
    std::vector<std::unique_ptr<TDist>> dists;
    dists.push_back(Probe(dsLowerBounded, bsFixed, 1.0));
    Fit(dists, nearlyOne);
    EXPECT_TRUE(dists[0]->Distribution().FitOk);
    EXPECT_EQ(dists[0]->LowerBound(), 0.999999);

    TData below = Sample(0.99);
    dists[0] = Probe(dsLowerBounded, bsFixed, 1.0);
    Fit(dists, below);
    const TDistBase& missed = dists[0]->Distribution();
    EXPECT_FALSE(missed.LowerOk);
    EXPECT_FALSE(missed.FitOk);
    EXPECT_EQ(ProbeOf(*dists[0]).Fits, 0);
    EXPECT_EQ(ProbeOf(*dists[0]).Lambda, 0.0);
    EXPECT_EQ(missed.Lower, 1.0);

    TData aboveTen = PreparedSample({2.0, 4.0, 6.0, 8.0, 10.000001});
    dists[0] = std::make_unique<TDist>(MakeFamily<TGofUniform>(1.0, 10.0));
    dists[0]->Distribution().UpperState = bsFixed;
    Fit(dists, aboveTen);
    EXPECT_FALSE(dists[0]->Distribution().UpperOk);
    EXPECT_FALSE(dists[0]->Distribution().FitOk);
    EXPECT_EQ(dists[0]->LowerBound(), 0.0);
    EXPECT_EQ(dists[0]->UpperBound(), 10.0);

    TData counts = PreparedSample({0, 1, 1, 2, 3, 5}, dtDiscrete);
    dists[0] = std::make_unique<TDist>(MakeFamily<TGofPoisson>(2.0));
    dists[0]->Distribution().LowerState = bsFixed;
    dists[0]->LowerBound() = 2.0;
    Fit(dists, counts);
    EXPECT_TRUE(dists[0]->Distribution().LowerOk);
}

// Families whose support starts at a non-zero fixed location (kind 3) or at any location
// (kind 5, free: the whole number at or below the minimum, below it where a value on the location
// need not have a density) are fitted to the sample moved to 0, and the location is put back.
// Distributions with different locations in one list each get their own shift.
TEST_F(FitDriverTest, ShiftedFits)
{
    struct TCase {
        TDistSupport Support;
        int LowerState;
        double Location;
        double Offset;
        double Lower;
        double SeenMin;
        bool HoldsValueOnLocation = true;
    };
    const TCase cases[] = {
        {dsLowerBounded, bsFixed, 2.0, 2.5, 2.0, 0.5},
        {dsLowerBounded, bsFixed, 0.0, 2.5, 0.0, 2.5},
        {dsLowerBounded, bsFree, 0.0, 2.5, 2.5 - NumEps, 2.5},
        {dsLowerUnclipped, bsFree, 0.0, 3.7, 3.0, 0.7},
        {dsLowerUnclipped, bsFree, 0.0, -0.5, -1.0, 0.5},
        {dsLowerUnclipped, bsFree, 0.0, 3.0, 3.0, 0.0},
        {dsLowerUnclipped, bsFixed, 1.0, 2.5, 1.0, 1.5},
        {dsLowerUnclipped, bsFree, 0.0, 3.7, 3.0, 0.7, false},
        {dsLowerUnclipped, bsFree, 0.0, -0.5, -1.0, 0.5, false},
        {dsLowerUnclipped, bsFree, 0.0, 3.0, 2.0, 1.0, false},
        {dsLowerUnclipped, bsFree, 0.0, 0.0, -1.0, 1.0, false},
        {dsLowerUnclipped, bsFree, 0.0, -2.0, -3.0, 1.0, false},
        {dsLowerUnclipped, bsFixed, 2.0, 2.0, 2.0, 0.0, false},
    };
    for (const TCase& c : cases) {
        TData sample = Sample(c.Offset);
        std::vector<std::unique_ptr<TDist>> dists;
        dists.push_back(Probe(c.Support, c.LowerState, c.Location, c.HoldsValueOnLocation));
        Fit(dists, sample);
        const TProbeExp& probe = ProbeOf(*dists[0]);
        const std::string where = std::to_string(c.Support) + " at " + std::to_string(c.Location) + " + " +
                                  std::to_string(c.Offset) + (c.HoldsValueOnLocation ? "" : " below");
        EXPECT_TRUE(probe.FitOk) << where;
        EXPECT_DOUBLE_EQ(probe.SeenMin, c.SeenMin) << where;
        EXPECT_EQ(probe.SeenLocation, 0.0) << where;
        EXPECT_DOUBLE_EQ(probe.Lower, c.Lower) << where;
    }

    TData sample = Sample(3.7);
    std::vector<std::unique_ptr<TDist>> dists;
    dists.push_back(Probe(dsLowerBounded, bsFixed, 2.0));
    dists.push_back(Probe(dsLowerUnclipped, bsFree, 0.0));
    dists.push_back(Probe(dsLowerBounded, bsFixed, 2.0));
    Fit(dists, sample);
    EXPECT_DOUBLE_EQ(ProbeOf(*dists[0]).SeenMin, 1.7);
    EXPECT_DOUBLE_EQ(ProbeOf(*dists[1]).SeenMin, 0.7);
    EXPECT_DOUBLE_EQ(ProbeOf(*dists[2]).SeenMin, 1.7);
    EXPECT_EQ(sample.Min(), 3.7);
}

// Each distribution that has a progress object reports the stage text and its name before it is
// fitted; afterwards it has the caller's object again.
TEST_F(FitDriverTest, ReportsEachDistributionToItsProgressObject)
{
    const TScopedLanguage english("en");
    TRecordingProgress progress;
    TData sample = Sample(1.0);
    std::vector<std::unique_ptr<TDist>> dists;
    for (const char* name : {"first", "silent", "third"}) {
        dists.push_back(std::make_unique<TDist>(MakeFamily<TGofNormal>()));
        dists.back()->Distribution().Name = TStr(name);
        dists.back()->Progress() = std::string(name) == "silent" ? nullptr : &progress;
    }
    Fit(dists, sample);
    EXPECT_EQ(progress.Details, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(progress.Stages, (std::vector<std::string>(2, "Distribution Fitting Process")));
    EXPECT_EQ(dists[0]->Progress(), &progress);
    EXPECT_EQ(dists[1]->Progress(), nullptr);
    EXPECT_EQ(dists[2]->Progress(), &progress);
    for (const auto& dist : dists)
        EXPECT_TRUE(dist->Distribution().FitOk);
}

// Cancel pressed during the first of the third distribution's two searches: the second search
// starts the progress task again, which forgets the request, yet the third distribution is not
// fitted. The fourth and fifth are.
TEST_F(FitDriverTest, CancelHoldsUntilTheDriverHasSeenIt)
{
    TRecordingProgress progress;
    progress.CancelDuring = "N3";
    TData sample = PreparedSample({4.1, 5.3, 3.2, 6.0, 4.8, 5.5, 4.4, 3.9, 5.1, 4.6});
    std::vector<std::unique_ptr<TDist>> dists;
    for (const char* name : {"N1", "N2", "N3", "N4", "N5"}) {
        dists.push_back(std::make_unique<TDist>(MakeFamily<TGofNormal>()));
        dists.back()->Distribution().Name = TStr(name);
        dists.back()->Progress() = &progress;
    }
    Fit(dists, sample);
    for (int i = 0; i < 5; ++i) {
        const auto& normal = static_cast<const TGofNormal&>(dists[i]->Distribution());
        EXPECT_EQ(normal.FitOk, i != 2) << i;
        // The cancelled estimate ends at the cancel, before its second search.
        EXPECT_EQ(normal.Searches, i == 2 ? 1 : 2) << i;
        if (i == 2) {
            EXPECT_EQ(normal.Mu, 0.0);
            EXPECT_EQ(normal.Sigma, 0.0);
        } else {
            EXPECT_NEAR(normal.Mu, sample.GetStat(scMean), 1e-4) << i;
        }
    }
}

// The break point of the phased families is a position in data units like the location: a sample
// moved by 1000 (exactly, its values being multiples of 1/64) is fitted at the location 1000 to
// the same rates and shapes, with the break moved by 1000 too.
TEST_F(FitDriverTest, PhasedBreakPointFollowsTheLocation)
{
    constexpr double offset = 1000.0;
    const std::vector<double> values{0.0625, 0.203125, 0.34375, 0.5,      0.65625,  0.84375,  1.046875, 1.265625,
                                     1.515625, 1.796875, 2.03125, 2.140625, 2.265625, 2.421875, 2.6875, 3.234375};
    std::vector<double> moved = values;
    for (double& x : moved)
        x += offset;
    TData nearZero = PreparedSample(values);
    TData farOut = PreparedSample(moved);
    struct TCase {
        int Id;
        int LocationIndex;
        int BreakIndex;
    };
    for (const TCase& c : {TCase{6, 1, 3}, TCase{7, 2, 5}}) {
        std::vector<std::unique_ptr<TDist>> atZero, atOffset;
        atZero.push_back(std::make_unique<TDist>(c.Id));
        atOffset.push_back(std::make_unique<TDist>(c.Id));
        Fit(atZero, nearZero);
        Fit(atOffset, farOut);
        const TDistBase& reference = atZero[0]->Distribution();
        const TDistBase& shifted = atOffset[0]->Distribution();
        ASSERT_TRUE(reference.FitOk) << c.Id;
        ASSERT_TRUE(shifted.FitOk) << c.Id;
        EXPECT_EQ(reference.Lower, 0.0) << c.Id;
        for (int i = 0; i < static_cast<int>(reference.Params.size()); ++i) {
            const bool position = i == c.LocationIndex || i == c.BreakIndex;
            EXPECT_DOUBLE_EQ(*shifted.Params[i].Value, *reference.Params[i].Value + (position ? offset : 0.0))
                << c.Id << " parameter " << i;
        }
        EXPECT_DOUBLE_EQ(atOffset[0]->Distribution().Cdf(offset + 2.0), atZero[0]->Distribution().Cdf(2.0)) << c.Id;
    }
}

// Whole-number samples (river lengths in miles, and lifetimes in whole hours drawn by
// make_phased_whole_hours.py) put their minimum on a whole number. The bi-Weibull's first phase
// has a density of 0 or infinity at its location unless α1 is 1, so its free location is the whole
// number below the minimum, and every value has a finite positive density. The estimate minimises
// the largest distance between distribution functions, not the likelihood: with the location half
// a unit higher, up to the minimum's rounding interval, the fit may score a little better (0.06 at
// most on these samples), but not by more. The bi-exponential's density at its location is λ1, and
// its location stays on the minimum.
TEST_F(FitDriverTest, PhasedFamiliesFitWholeNumbers)
{
    constexpr int biExpId = 6;
    constexpr int biWeibullId = 7;
    // How far the free location's log-likelihood may lie below that of the one half a unit higher.
    constexpr double halfUnitSlack = 0.1;
    std::vector<std::vector<double>> samples{SampleValues("rivers")};
    const FixtureTable hours = LoadFixture("phased_whole_hours.csv");
    for (const auto& row : hours.rows) {
        const auto k = static_cast<std::size_t>(row[hours.Column("sample")]);
        samples.resize(std::max(samples.size(), k + 2));
        samples[k + 1].push_back(row[hours.Column("x")]);
    }
    ASSERT_EQ(samples.size(), 10u);
    // Fits the family with the location free or fixed; the sum of ln f over the sample, each
    // value's density finite and positive.
    auto logLikelihood = [](int id, TData& sample, std::optional<double> fixedLocation, double& location) {
        std::vector<std::unique_ptr<TDist>> dists;
        dists.push_back(std::make_unique<TDist>(id));
        TDistBase& dist = dists[0]->Distribution();
        dist.LowerState = fixedLocation ? bsFixed : bsFree;
        dist.Lower = fixedLocation.value_or(0.0);
        Fit(dists, sample);
        location = dist.Lower;
        if (!dist.FitOk) {
            ADD_FAILURE() << dists[0]->GetNoFitText();
            return std::nan("");
        }
        double sum = 0.0;
        for (const double x : sample.Values) {
            const double pdf = dist.Pdf(x);
            EXPECT_TRUE(pdf > 0.0 && std::isfinite(pdf)) << x << ": " << pdf;
            sum += std::log(pdf);
        }
        return sum;
    };
    for (std::size_t k = 0; k < samples.size(); ++k) {
        SCOPED_TRACE(k == 0 ? std::string("rivers") : "hours " + std::to_string(k - 1));
        TData sample = PreparedSample(samples[k]);
        const double minimum = sample.Min();
        ASSERT_EQ(minimum, std::floor(minimum));
        double location = 0.0, halfUnitHigher = 0.0;
        const double free = logLikelihood(biWeibullId, sample, std::nullopt, location);
        EXPECT_EQ(location, minimum - 1.0);
        const double higher = logLikelihood(biWeibullId, sample, minimum - 0.5, halfUnitHigher);
        EXPECT_GE(free, higher - halfUnitSlack);
        logLikelihood(biExpId, sample, std::nullopt, location);
        EXPECT_EQ(location, minimum);
    }
}

// The two forms of a family with a location are fitted one after the other; the progress names
// each as the list of results will.
TEST_F(FitDriverTest, ProgressNamesTheFormOfAFamilyWithALocation)
{
    const TScopedLanguage english("en");
    TRecordingProgress progress;
    TData sample = Sample(1.0);
    std::vector<std::unique_ptr<TDist>> dists;
    for (const int lowerState : {bsFixed, bsFree}) {
        dists.push_back(std::make_unique<TDist>(std::string_view("Gen. Gamma")));
        dists.back()->Distribution().LowerState = lowerState;
        dists.back()->Progress() = &progress;
    }
    Fit(dists, sample);
    EXPECT_EQ(progress.Details, (std::vector<std::string>{"Gen. Gamma", "Gen. Gamma (4P)"}));
    for (const auto& dist : dists)
        EXPECT_EQ(progress.Details[&dist - &dists[0]], dist->GetDisplayName(false));
}
