#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "fitting/DistProxy.h"
#include "numerics/NumError.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/TestFamilies.h"
#include "tests/fuzz/FuzzCore.h"

namespace {

// A short run: the seed is fixed so that a failure repeats; the long runs by hand (qv_fuzz) use
// other seeds and add what they find to the corpus.
constexpr std::uint64_t ShortRunSeed = 20261214;
constexpr double ShortRunSeconds = 3.0;

std::string Describe(const std::vector<TFuzzFinding>& findings)
{
    std::string text;
    for (const TFuzzFinding& f : findings)
        text += DescribeFinding(f) + "\n";
    return text;
}

TEST(FuzzTest, CorpusCasesAnswerANumberOrACode)
{
    const FixtureTable table = LoadFixture("fuzz_corpus.csv");
    std::vector<TFuzzFinding> findings;
    for (const auto& row : table.rows) {
        TFuzzCase c;
        c.Id = static_cast<int>(row[table.Column("id")]);
        c.Func = static_cast<int>(row[table.Column("func")]);
        c.Arg = row[table.Column("arg")];
        for (int i = 0; i < FuzzMaxParams; ++i)
            c.Params[i] = row[table.Column("p" + std::to_string(i))];
        TFuzzFinding f = RunFuzzCase(c);
        if (f.Fault != TFuzzFault::None)
            findings.push_back(std::move(f));
    }
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

TEST(FuzzTest, EveryFamilyFunctionAnswersANumberOrACode)
{
    const TFuzzStats stats = FuzzFunctions(ShortRunSeed, 1 << 30, ShortRunSeconds, {}, nullptr);
    EXPECT_GT(stats.ParamSets, 57);
    EXPECT_TRUE(stats.Findings.empty()) << Describe(stats.Findings);
}

TEST(FuzzTest, AwkwardSamplesGoThroughFitTestsRankingsAndGraphs)
{
    std::vector<TFuzzFinding> findings;
    for (int i = 0; i < FuzzSampleCount(); ++i)
        for (TFuzzFinding& f : FuzzFitSample(i))
            findings.push_back(std::move(f));
    EXPECT_TRUE(findings.empty()) << Describe(findings);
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
