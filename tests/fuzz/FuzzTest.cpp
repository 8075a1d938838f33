#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "distributions/DistFactory.h"
#include "fitting/DistProxy.h"
#include "numerics/NumError.h"
#include "tests/common/Fixture.h"
#include "tests/common/SlowBuild.h"
#include "tests/distributions/TestFamilies.h"
#include "tests/fuzz/FuzzCore.h"

namespace {

// A short run of a fixed number of rounds over every family (a few seconds): the seed is fixed so
// that a failure repeats; the long runs by hand (qv_fuzz) use other seeds and add what they find
// to the corpus.
constexpr std::uint64_t ShortRunSeed = 20261214;
constexpr int ShortRunRounds = 4;
// Wider than the driver's bound: the suite runs beside other work, and a call that is merely
// slow on a loaded machine or in a sanitizer build must not fail it. A loop that never ends
// still does.
constexpr double SuiteCallSeconds = 2.0 * SlowBuildFactor;

constexpr int NegBinomialId = 35;

std::string Describe(const std::vector<TFuzzFinding>& findings)
{
    std::string text;
    for (const TFuzzFinding& f : findings)
        text += DescribeFinding(f) + "\n";
    return text;
}

TEST(FuzzTest, CorpusCasesAnswerANumberOrACode)
{
    SetFuzzCallSeconds(SuiteCallSeconds);
    const FixtureTable table = LoadFixture("fuzz_corpus.csv");
    const std::vector<TFuzzFinding> findings = ReplayCorpus(table);
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

TEST(FuzzTest, EveryFamilyFunctionAnswersANumberOrACode)
{
    SetFuzzCallSeconds(SuiteCallSeconds);
    const TFuzzStats stats = FuzzFunctions(ShortRunSeed, ShortRunRounds, 0.0, {}, nullptr);
    EXPECT_GT(stats.ParamSets, ShortRunRounds * 50);
    EXPECT_TRUE(stats.Findings.empty()) << Describe(stats.Findings);
}

TEST(FuzzTest, AwkwardSamplesGoThroughFitTestsRankingsAndGraphs)
{
    SetFuzzCallSeconds(SuiteCallSeconds);
    std::vector<TFuzzFinding> findings;
    for (int i = 0; i < FuzzSampleCount(); ++i)
        for (TFuzzFinding& f : FuzzFitSample(i))
            findings.push_back(std::move(f));
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

// Statistics and quantiles whose closed forms overflowed or cancelled at extreme parameters.
TEST(FuzzTest, ExtremeParameterValuesMatchReferences)
{
    const FixtureTable table = LoadFixture("extreme_values.csv");
    double worst = 0.0;
    for (const auto& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const int func = static_cast<int>(row[table.Column("func")]);
        double params[FuzzMaxParams];
        for (int i = 0; i < FuzzMaxParams; ++i)
            params[i] = row[table.Column("p" + std::to_string(i))];
        std::unique_ptr<TDistBase> dist = CreateDistById(id);
        ASSERT_TRUE(dist->SetParams(params)) << "family " << id;
        SCOPED_TRACE("family " + std::to_string(id) + ", function " + std::to_string(func) + ", p0 " + std::to_string(params[0]));
        double value = 0.0;
        try {
            value = func == FuzzInv ? dist->Inv(row[table.Column("arg")]) : dist->GetStat(func);
        } catch (TNumError code) {
            ADD_FAILURE() << "failure code " << code;
            continue;
        }
        // The excess kurtosis is the kurtosis less 3 and carries the kurtosis's absolute error.
        const double shift = func == scKurt ? 3.0 : 0.0;
        const double error = RelativeError(value + shift, row[table.Column("value")] + shift);
        worst = std::fmax(worst, error);
        EXPECT_LT(error, row[table.Column("tolerance")]) << value << " against " << row[table.Column("value")];
    }
    std::printf("  extreme parameters: worst relative error %.2e over %zu values\n", worst, table.rows.size());
}

// A running sum cached above the support once led the walk down to a far negative x, one step
// per whole number.
TEST(FuzzTest, DiscreteDistributionFunctionFarBelowTheSupportIsZero)
{
    std::unique_ptr<TDistBase> dist = CreateDistById(NegBinomialId);
    const double params[] = {10.0, 0.5};
    ASSERT_TRUE(dist->SetParams(params));
    EXPECT_EQ(dist->Cdf(-1.0), 0.0);
    EXPECT_EQ(dist->Cdf(-1e15), 0.0);
}

// A family whose functions answer NaN, standing for any fault still unknown.
class TNaNExp : public TTestExp {
public:
    TNaNExp() : TTestExp(1.0, 0.0) {}
    double Pdf(double) const override { return std::numeric_limits<double>::quiet_NaN(); }
    double Cdf(double) const override { return std::numeric_limits<double>::quiet_NaN(); }
    double InvCore(double) const override { return std::numeric_limits<double>::quiet_NaN(); }
    double CalcStat(int) const override { return std::numeric_limits<double>::quiet_NaN(); }
};

TEST(FuzzTest, HandleTurnsANaNIntoACode)
{
    TDistProxy proxy(std::make_unique<TNaNExp>());
    EXPECT_THROW(proxy.Pdf(1.0), TNumError);
    EXPECT_THROW(proxy.Cdf(1.0), TNumError);
    EXPECT_THROW(proxy.Surv(1.0), TNumError);
    EXPECT_THROW(proxy.Haz(1.0), TNumError);
    EXPECT_THROW(proxy.CumHaz(1.0), TNumError);
    EXPECT_THROW(proxy.Inv(0.5), TNumError);
    EXPECT_THROW(proxy.Rand(), TNumError);
    EXPECT_THROW(proxy.GetStat(scMean), TNumError);
    try {
        proxy.Pdf(1.0);
    } catch (TNumError code) {
        EXPECT_EQ(code, neNotAvailable);
    }
}

}  // namespace
