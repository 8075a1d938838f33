#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "distributions/DistFactory.h"
#include "tests/distributions/TestFamilies.h"
#include "fitting/DistProxy.h"
#include "tests/fitting/FitTestSupport.h"
#include "numerics/NumError.h"
#include "services/NumberTexts.h"
#include "services/ReportHtml.h"
#include "tests/common/Concurrent.h"

namespace {

class DistProxyTest : public ::testing::Test {
protected:
    DistProxyTest() : SavedPrecision(OutputPrecision) { OutputPrecision = 5; }
    ~DistProxyTest() override { OutputPrecision = SavedPrecision; }

    // A Weibull(2.5; 1.3) with its location at location.
    static std::unique_ptr<TDistProxy> Weibull(double location, bool fitOk, int lowerState)
    {
        auto dist = std::make_unique<TTestWeibull>(2.5, 1.3, location);
        dist->FitOk = fitOk;
        dist->LowerState = lowerState;
        return std::make_unique<TDistProxy>(std::move(dist));
    }

    int SavedPrecision;
};

// Counts the elements that a vector deletes.
struct TCounted {
    explicit TCounted(int& deletions) : Deletions(deletions) {}
    ~TCounted() { ++Deletions; }
    int& Deletions;
};

}  // namespace

TEST_F(DistProxyTest, ConstructionFailsWithoutAFamilyObject)
{
    for (const int id : {0, -1, DistCount + 1})
        EXPECT_THROW(TDistProxy{id}, TNumError) << id;
    EXPECT_THROW(TDistProxy{"No Such Family"}, TNumError);
    EXPECT_THROW(TDistProxy{std::unique_ptr<TDistBase>()}, TNumError);
}

TEST_F(DistProxyTest, TextsHideALocationThatIsZeroAndFittedOrFixed)
{
    struct TCase {
        double Location;
        bool FitOk;
        int LowerState;
        int Shown;
        const char* Text;
    };
    const TCase cases[] = {
        {0.0, true, bsFree, 2, "Weibull(2.5; 1.3)"},
        {0.0, false, bsFixed, 2, "Weibull(2.5; 1.3)"},
        {1.0, true, bsFixed, 3, "Weibull(2.5; 1.3; 1)"},
        {0.0, false, bsFree, 3, "Weibull(2.5; 1.3; 0)"},  // not fitted, location free
    };
    for (const TCase& c : cases) {
        const auto proxy = Weibull(c.Location, c.FitOk, c.LowerState);
        EXPECT_EQ(proxy->GetShownParamCount(), c.Shown) << c.Text;
        EXPECT_EQ(proxy->GetDistText(), c.Text);
    }
}

TEST_F(DistProxyTest, ParameterValuesFollowTheOutputPrecision)
{
    auto dist = std::make_unique<TTestWeibull>(2.123456, 1e-9, 0.0);
    const TDistProxy proxy(std::move(dist));
    EXPECT_EQ(proxy.GetParamValuesText(" | "), "2.1235 | 1.0000E-0009");
    OutputPrecision = 3;
    EXPECT_EQ(proxy.GetParamValuesText(";"), "2.12;1.00E-0009");
}

// An end of the support is written rounded outwards at the output precision, whatever form the
// number takes (fixed with fewer digits below 1, exponent, a carry into the next decade, whole
// numbers); values that the precision holds are written as they are, and the other parameters
// round to nearest. The texts read back as distributions whose support holds the original one:
// where the support is narrower than a step of the location's last digit and its upper end moves
// with the location, the location takes the digits that it needs.
TEST_F(DistProxyTest, EndsOfTheSupportRoundOutwards)
{
    struct TCase {
        const char* Code;
        std::vector<double> Values;
        int Precision;
        const char* Text;
    };
    const TCase cases[] = {
        {"Uniform", {0.123456789, 0.234561}, 5, "0.12345; 0.23457"},
        {"Uniform", {9.99996, 20.0}, 5, "9.9999; 20"},
        {"Uniform", {1.0, 9.99991}, 5, "1; 10.0"},
        {"Uniform", {1.23456e-5, 2.46902e-5}, 5, "1.2345E-0005; 2.4691E-0005"},
        {"Uniform", {-1.234567, -1.234561}, 5, "-1.2346; -1.2345"},
        {"Uniform", {0.00123456, 0.0012346}, 5, "0.00123; 0.00124"},
        {"Uniform", {0.00099999996, 0.5}, 5, "9.9999E-0004; 0.5"},
        {"Uniform", {123459.0, 246902.0}, 5, "1.2345E+0005; 2.4691E+0005"},
        {"Uniform", {0.5, 2.0}, 5, "0.5; 2"},
        {"Uniform", {0.123456789, 0.987654321}, 17, "0.123456789; 0.98765432099999995"},
        {"Exp", {0.6546, 0.6546}, 3, "0.655; 0.654"},
        {"Pareto", {1.6556, 1.6556}, 3, "1.66; 1.65"},
        {"GenPareto", {0.25, 1.6556, 1.6556}, 3, "0.25; 1.66; 1.65"},
        {"Wakeby", {10.0, 5.0, 1.0, 0.5, 1.6556}, 3, "10; 5; 1; 0.5; 1.65"},
        {"GenPareto", {-1.8963092606525547, 0.0019498152811448267, 999999.99997178419}, 5,
         "-1.8963; 0.00195; 999999.9999717"},
        {"Wakeby", {0.01, 10.0, 0.001, -1.0, 999999.99991234}, 5, "0.01; 10; 0.001; -1; 999999.99991234"},
        // Whole parameters are written in all their digits, so the ends that they make (the lower
        // end n + m - N) stay where they are.
        {"Hypergeom", {123451.0, 200000.0, 300000.0}, 5, "123451; 200000; 300000"},
        {"Hypergeom", {123451.0, 200000.0, 400000.0}, 5, "123451; 200000; 400000"},
        {"LogPearson3", {2.0, 0.5, 1.23456}, 5, "2; 0.5; 1.2345"},
        {"LogPearson3", {2.0, -0.5, 1.23451}, 5, "2; -0.5; 1.2346"},
        // The upper end xi + lambda: lambda reaches it from xi as written, 0.04 lower.
        {"JohnsonSB", {0.5, 1.2, 0.92083, 1000.04}, 5, "0.5; 1.2; 0.96083; 1000.0"},
        {"Binomial", {123451.0, 0.3}, 5, "123451; 0.3"},
        {"DUniform", {123459.0, 246902.0}, 5, "123459; 246902"},
    };
    for (const TCase& c : cases) {
        TDistProxy proxy(CreateDistByCode(c.Code));
        std::vector<double> values(c.Values);
        ASSERT_TRUE(proxy.Distribution().SetParams(values.data())) << c.Code << " " << c.Text;
        OutputPrecision = c.Precision;
        EXPECT_EQ(proxy.GetParamValuesText("; "), c.Text) << c.Code;
    }
    TDistProxy johnson(CreateDistByCode("JohnsonSB"));
    std::vector<double> values = {0.5, 1.2, 0.92083, 1000.04};
    ASSERT_TRUE(johnson.Distribution().SetParams(values.data()));
    std::vector<double> written = {0.5, 1.2, 0.96083, 1000.0};
    std::unique_ptr<TDistBase> readBack = CreateDistByCode("JohnsonSB");
    ASSERT_TRUE(readBack->SetParams(written.data()));
    EXPECT_GE(readBack->Upper, johnson.UpperBound());
    // The formulas write the same values.
    TDistProxy uniform(CreateDistByCode("Uniform"));
    std::vector<double> ends = {0.123456789, 0.234561};
    ASSERT_TRUE(uniform.Distribution().SetParams(ends.data()));
    OutputPrecision = 5;
    EXPECT_EQ(uniform.GetFormula(fkCdf, ", "), "UniformCdf(x, 0.12345, 0.23457)");
    EXPECT_EQ(uniform.GetDistText(), "Uniform(0.12345; 0.23457)");
}

TEST_F(DistProxyTest, ParameterValuesShareOnePrecisionWhileAnotherThreadChangesIt)
{
    const TDistProxy proxy(std::make_unique<TTestWeibull>(2.123456, 1.654321, 0.0));
    int mixed = 0;
    WhileAnotherThreadWrites([](int i) { OutputPrecision = i % 2 == 0 ? 3 : 5; },
                             [&] {
                                 const std::string text = proxy.GetParamValuesText(";");
                                 mixed += text != "2.12;1.65" && text != "2.1235;1.6543";
                             },
                             20000);
    EXPECT_EQ(mixed, 0);
}

TEST_F(DistProxyTest, FormulasOfStatisticsAndFunctions)
{
    const auto proxy = Weibull(0.0, true, bsFree);
    struct TCase {
        int Kind;
        const char* Formula;
    };
    const TCase cases[] = {
        {scMean, "WeibullMean(2.5, 1.3)"},
        {scStdev, "WeibullStdev(2.5, 1.3)"},
        {scKurt, "DistKurt(\"Weibull(2.5; 1.3)\")"},
        {scMode, "DistMode(\"Weibull(2.5; 1.3)\")"},
        {fkPdf, "WeibullPdf(x, 2.5, 1.3)"},
        {fkHaz, "WeibullHaz(x, 2.5, 1.3)"},
        {fkSurv, "DistSurv(\"Weibull(2.5; 1.3)\", x)"},
        {fkCumHaz, "DistCumHaz(\"Weibull(2.5; 1.3)\", x)"},
        {fkInv, "WeibullInv(P, 2.5, 1.3)"},
        {scRange, ""},
        {fkRand, ""},
        {scMin, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(proxy->GetFormula(c.Kind, ", "), c.Formula) << c.Kind;
}

TEST_F(DistProxyTest, NoFitTextNamesTheViolatedBound)
{
    const TScopedLanguage english("en");
    struct TCase {
        std::unique_ptr<TDistBase> Dist;
        bool LowerOk;
        bool UpperOk;
        const char* Text;
    };
    std::vector<TCase> cases;
    cases.push_back({std::make_unique<TTestWeibull>(2.0, 1.0, 0.0), false, true, "No fit  (data min < 0)"});
    cases.push_back({std::make_unique<TTestWeibull>(2.0, 1.0, 2.0), false, false,
                     "No fit  (data min < fixed location)"});
    cases.push_back({std::make_unique<TTestWeibull>(2.0, 1.0, 2.0), true, false, "No fit  (data max > fixed upper bound)"});
    cases.push_back({std::make_unique<TTestWeibull>(2.0, 1.0, 2.0), true, true, "No fit"});
    auto bounded = std::make_unique<TTestWeibull>(2.0, 1.0, 2.0);
    bounded->Support = dsBounded;
    cases.push_back({std::move(bounded), false, true, "No fit  (data min < fixed lower bound)"});
    auto binomial = std::make_unique<TTestBinomial>();
    binomial->Prepare();
    binomial->Lower = -2.7;
    cases.push_back({std::move(binomial), false, true, "No fit  (data min < -2)"});
    binomial = std::make_unique<TTestBinomial>();
    binomial->Prepare();
    binomial->Upper = 10.0;
    cases.push_back({std::move(binomial), true, false, "No fit  (data max > 10)"});

    for (TCase& c : cases) {
        c.Dist->LowerState = bsFixed;
        c.Dist->UpperState = bsFixed;
        c.Dist->LowerOk = c.LowerOk;
        c.Dist->UpperOk = c.UpperOk;
        EXPECT_EQ(TDistProxy(std::move(c.Dist)).GetNoFitText(), c.Text);
    }

    // A free bound that the fitted support leaves a sample value beyond is named by its role.
    cases.clear();
    cases.push_back({std::make_unique<TTestWeibull>(2.0, 1.0, 0.0), false, true, "No fit  (data min < Location parameter)"});
    bounded = std::make_unique<TTestWeibull>(2.0, 1.0, 0.0);
    bounded->Support = dsBounded;
    cases.push_back({std::move(bounded), false, true, "No fit  (data min < Lower boundary parameter)"});
    cases.push_back({std::make_unique<TTestWeibull>(2.0, 1.0, 0.0), true, false, "No fit  (data max > Upper boundary parameter)"});
    for (TCase& c : cases) {
        c.Dist->LowerOk = c.LowerOk;
        c.Dist->UpperOk = c.UpperOk;
        EXPECT_EQ(TDistProxy(std::move(c.Dist)).GetNoFitText(), c.Text);
    }
}

// Each discrete family fitted to a sample beyond its support names the bound it found, also
// where that bound came from parameters that the failed fit then cleared.
TEST_F(DistProxyTest, DiscreteNoFitTextNamesTheBoundOfTheFailedFit)
{
    const TScopedLanguage english("en");
    struct TCase {
        const char* Code;
        // The fixed parameters, NaN for a free one.
        std::vector<double> Fixed;
        std::vector<double> Sample;
        const char* Text;
    };
    const double free = NAN;
    const TCase cases[] = {
        {"Bernoulli", {free}, {0, 0, 1, 2}, "No fit  (data max > 1)"},
        {"Bernoulli", {free}, {-1, 0, 1, 1}, "No fit  (data min < 0)"},
        {"Binomial", {5, free}, {-1, 2, 3}, "No fit  (data min < 0)"},
        {"Binomial", {5, free}, {1, 2, 7}, "No fit  (data max > 5)"},
        {"Geometric", {free}, {-2, 0, 1, 3}, "No fit  (data min < 0)"},
        // A population of 99 from the mean 9.5 puts the lower end at 10 + 95 - 99.
        {"Hypergeom", {10, 95, free}, {5, 10, 10, 10, 10, 10, 10, 10, 10, 10}, "No fit  (data min < 6)"},
        // Four tagged items from the mean 0.45 cap the sample at 4.
        {"Hypergeom", {10, free, 100}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9},
         "No fit  (data max > 4)"},
        {"Logarithmic", {free}, {0, 1, 1, 2, 5}, "No fit  (data min < 1)"},
        {"NegBinomial", {free, free}, {-1, 2, 3}, "No fit  (data min < 0)"},
        {"Poisson", {free}, {-1, 0, 1, 1, 2}, "No fit  (data min < 0)"},
    };
    for (const TCase& c : cases) {
        std::unique_ptr<TDistBase> dist = CreateDistByCode(c.Code);
        ASSERT_TRUE(dist) << c.Code;
        std::vector<double> fixed = c.Fixed;
        for (int i = 0; i < static_cast<int>(fixed.size()); ++i) {
            dist->SetParamFixed(i, !std::isnan(fixed[i]));
            if (std::isnan(fixed[i]))
                fixed[i] = 0.0;
        }
        ASSERT_EQ(dist->SetFixedParams(fixed.data()), 0) << c.Code;
        TData sample = PreparedSample(c.Sample, dtDiscrete);
        dist->Fit(sample);
        ASSERT_FALSE(dist->FitOk) << c.Code;
        EXPECT_EQ(TDistProxy(std::move(dist)).GetNoFitText(), c.Text) << c.Code;
    }
}

// A continuous family whose support has an end of its own names that end's value, as the discrete
// families do, rather than a bound parameter it does not have.
TEST_F(DistProxyTest, ContinuousNoFitTextNamesTheFamilysOwnEnd)
{
    const TScopedLanguage english("en");
    const struct {
        const char* Code;
        std::vector<double> Sample;
        const char* Text;
    } cases[] = {
        {"LogGamma", {0.5, 2, 3, 7}, "No fit  (data min < 1)"},
        {"Nakagami", {-0.5, 2, 3, 7}, "No fit  (data min < 0)"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TDistBase> dist = CreateDistByCode(c.Code);
        ASSERT_TRUE(dist) << c.Code;
        TData sample = PreparedSample(c.Sample);
        dist->Fit(sample);
        ASSERT_FALSE(dist->FitOk) << c.Code;
        EXPECT_EQ(TDistProxy(std::move(dist)).GetNoFitText(), c.Text) << c.Code;
    }
}

TEST_F(DistProxyTest, ParameterNamesInPlainTextAndHtml)
{
    const auto proxy = Weibull(0.0, true, bsFree);
    EXPECT_EQ(proxy->GetNameWithParamNames(3), "Weibull (alpha, beta, gamma)");
    EXPECT_EQ(proxy->GetParamNameHtml(0, true), "&alpha;");
    EXPECT_EQ(proxy->GetParamNameHtml(1, false), SymbolFont3.Wrap("b"));
    EXPECT_EQ(proxy->GetParamNameHtml(-1, true), "");
    EXPECT_EQ(proxy->GetParamNameHtml(3, true), "");
    EXPECT_THROW(proxy->GetParamName(3), std::out_of_range);

    // A subscripted Greek symbol and a plain Latin one.
    proxy->Distribution().Params[0].Def = &DistParamDefs[1];
    proxy->Distribution().Params[1].Def = &DistParamDefs[11];
    EXPECT_EQ(proxy->GetParamName(0), "alpha1");
    EXPECT_EQ(proxy->GetParamNameHtml(0, true), "&alpha;" + HtmlSub("1"));
    EXPECT_EQ(proxy->GetParamNameHtml(1, false), "k");
    EXPECT_EQ(proxy->GetParamSubscript(1), "");
}

TEST_F(DistProxyTest, KindTextsComeFromTheLanguageWithEnglishFallbacks)
{
    const auto proxy = Weibull(0.0, true, bsFree);
    EXPECT_EQ(proxy->GetParamKindText(0), "Shape parameter");  // no texts loaded
    {
        const TScopedLanguage german("de");
        EXPECT_EQ(proxy->GetParamKindText(2), "Lageparameter");
    }
    proxy->Distribution().Params[2].Def = &DistParamDefs[24];  // a descriptor without a role
    EXPECT_EQ(proxy->GetParamKindText(2), "");
}

// A draw beyond the largest double is no random number: the windows' sample generators and the
// hosts' tables take it as a failed draw, never as +inf.
TEST_F(DistProxyTest, DrawsBeyondTheLargestNumberFail)
{
    TDistProxy proxy(CreateDistByCode("ChiSqr"));
    std::vector<double> values = {1e308, 1e308};
    ASSERT_TRUE(proxy.Distribution().SetParams(values.data()));
    int failed = 0;
    for (int draw = 0; draw < 20; ++draw) {
        try {
            EXPECT_TRUE(std::isfinite(proxy.Rand()));
        } catch (TNumError) {
            ++failed;
        }
    }
    EXPECT_GT(failed, 0);
}

TEST(PtrVect, OwningVectorDeletesWhatItErasesOrClears)
{
    int deletions = 0;
    {
        TPtrVect<TCounted> list(true);
        for (int i = 0; i < 4; ++i)
            list.Add(new TCounted(deletions));
        list.Add(nullptr);
        EXPECT_EQ(list.Erase(list.end()), list.end());
        EXPECT_EQ(deletions, 0);
        TCounted* third = list[2];
        const auto next = list.Erase(list.begin() + 1);
        EXPECT_EQ(*next, third);
        EXPECT_EQ(deletions, 1);
        TCounted* kept = *list.begin();
        list.Remove(list.begin());
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(list.Size(), 3u);
        delete kept;
    }
    EXPECT_EQ(deletions, 4);  // the destructor deleted the other two and skipped the null
}

TEST(PtrVect, NonOwningVectorNeverDeletes)
{
    int deletions = 0;
    TCounted a(deletions);
    TCounted b(deletions);
    {
        TPtrVect<TCounted> list(false);
        list.Add(&a);
        list.Add(&b);
        EXPECT_EQ(*list.Erase(list.begin()), &b);
        list.Clear();
        EXPECT_TRUE(list.Empty());
    }
    EXPECT_EQ(deletions, 0);
}
