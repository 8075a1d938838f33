// The distribution text, the generic Dist* functions, DistFit and DistObject, and the progress
// that a fit in a cell shows in the host's title bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "addin32/FamilyTable.h"
#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "fitting/FitDriver.h"
#include "fitting/FitTexts.h"
#include "hosted/DistSpec.h"
#include "services/LangDef.h"
#include "services/Resources.h"
#include "tests/hosts/xlhost/XlHost.h"

namespace {

// Every test shares the one current host: this unloads whatever it holds, resets it to the given
// version, loads the add-in and requires AutoOpen to answer 1. The checks are EXPECTs, so a failed
// load is recorded but the host is still returned, and the test goes on against whatever state was
// reached.
TXlHost& OpenTextHost(int version)
{
    TXlHost& host = TXlHost::Current();
    host.Unload();
    host.Reset(version);
    EXPECT_TRUE(host.Load(QV_ADDIN_PATH));
    EXPECT_EQ(host.AutoOpen(), 1);
    return host;
}

class DistTextHost : public testing::Test {
protected:
    // Each fixture test ends with the add-in closed and unloaded, so the next OpenTextHost starts
    // from an unloaded host; a test that reopens at other versions closes each one itself before
    // reopening.
    void TearDown() override
    {
        TXlHost& host = TXlHost::Current();
        host.AutoClose();
        host.Unload();
    }
};

THostValue Text(const std::string& text)
{
    return THostValue::String(text);
}

// Items become one column of items.size() rows; three items give a 3×1 block, the shape the
// functions take as a sample.
THostValue Column(const std::vector<THostValue>& items)
{
    return THostValue::Multi(static_cast<int>(items.size()), 1, items);
}

THostValue NumberColumn(const std::vector<double>& values)
{
    std::vector<THostValue> items;
    for (double v : values)
        items.push_back(THostValue::Number(v));
    return Column(items);
}

// The engine's own texts in English, as the add-in loads them.
void LoadEnglishTexts()
{
    // With a single code loaded, index 0 in SetLanguage is English; ReloadFitTexts is called after
    // SetLanguage so the fit texts can be taken from the language just set.
    static constexpr const char* codes[] = {"en"};
    LangDef.LoadFromResources(codes, ProgramResources);
    LangDef.SetLanguage(0);
    ReloadFitTexts();
}

// ----------------------------------------------------------------------------------------------
// The distribution text

struct TSpecCase {
    // Accepted says whether ParseDistSpec must succeed; Params lists every value expected, and its
    // size must equal the parsed parameter count.
    const char* Text;
    bool Accepted;
    std::vector<double> Params;
};

TEST(DistSpec, ParsesNamesNumbersAndCountsExactly)
{
    // Spaces, tabs, line ends and control bytes such as 0x7f and 0x1f around tokens are ignored; a
    // comma between digits is a decimal mark, while a comma followed by a space is refused;
    // semicolons separate parameters, and family names must match in case. Exp(1.5) yields two
    // parameters, 1.5 and a location of 0.
    const TSpecCase cases[] = {
        {"Exp(1.5)", true, {1.5, 0}},
        {"  Exp  (  1.5  )  ", true, {1.5, 0}},
        {"Exp(1,5)", true, {1.5, 0}},
        {"Exp(1.5)\t\r\n", true, {1.5, 0}},
        {"\x7f" "Exp(\x7f" "1.5\x1f)\x7f", true, {1.5, 0}},
        {"Exp(1.5; -2)", true, {1.5, -2}},
        {"exp(1.5)", false, {}},
        {"EXP(1.5)", false, {}},
        {"Exp 1.5", false, {}},
        {"Exp(1.5", false, {}},
        {"Exp(1.5) x", false, {}},
        {"Exp()", false, {}},
        {"Exp(x)", false, {}},
        {"Exp(1.5)(", false, {}},
        {"(1.5)", false, {}},
        {"Nosuch(1)", false, {}},
        // A lower-bounded family may leave its location out; it is then 0.
        {"Weibull(2; 3)", true, {2, 3, 0}},
        {"Weibull(2; 3; 1)", true, {2, 3, 1}},
        {"Weibull(2)", false, {}},
        {"Normal(1; 0; 2)", false, {}},
        {"Normal(1;; 0)", false, {}},
        {"Normal(1; 0)  ", true, {1, 0}},
        {"Normal(0,5; 1)", true, {0.5, 1}},
        {"Normal(0, 5; 1)", false, {}},
        {"Normal(0.5; 1.5e1)", true, {0.5, 15}},
        // A seventh number is refused before the family is asked.
        {"PhasedBiWeib(1; 2; 0; 3; 4; 0; 5)", false, {}},
        // Parameters the family refuses.
        {"Exp(-1)", false, {}},
        {"Normal(0; 1)", false, {}},
        {"Poisson(3)", true, {3}},
    };
    // A refused text must throw TDistSpecError. An accepted one is checked value by value with
    // exact equality, so "1,5" must parse to the same double as "1.5".
    for (const TSpecCase& c : cases) {
        SCOPED_TRACE(c.Text);
        if (!c.Accepted) {
            EXPECT_THROW(ParseDistSpec(c.Text), TDistSpecError);
            continue;
        }
        std::unique_ptr<TDistProxy> dist;
        ASSERT_NO_THROW(dist = ParseDistSpec(c.Text));
        // Asserting the count first keeps the loop from asking for an index the proxy does not
        // have.
        ASSERT_EQ(dist->GetParamCount(), static_cast<int>(c.Params.size()));
        for (std::size_t i = 0; i < c.Params.size(); ++i)
            EXPECT_EQ(dist->GetParam(static_cast<int>(i)), c.Params[i]);
    }
}

TEST(DistSpec, EveryShortCodeNamesItsOwnFamily)
{
    // Ids run from 1 to DistCount inclusive. Each short code must create a proxy whose Id equals
    // its table index, and the same code with a trailing space must create nothing:
    // CreateDistProxy matches exactly, unlike the spec parser, which trims spaces.
    for (int id = 1; id <= DistCount; ++id) {
        const std::string code = DistInfoTable[id].ShortCode;
        SCOPED_TRACE(code);
        const auto dist = CreateDistProxy(code);
        ASSERT_NE(dist, nullptr);
        EXPECT_EQ(dist->Id(), id);
        EXPECT_EQ(CreateDistProxy(code + " "), nullptr);
    }
}

TEST(DistSpec, ParameterNamesAreFoundExactly)
{
    // Parameter names are case sensitive: "gamma" is index 2, the third number of Weibull(2; 3;
    // 1), and "Gamma" is not found. A minimum count of 2 fits Weibull(2; 3) being accepted while
    // Weibull(2) is refused.
    const auto weibull = CreateDistProxy("Weibull");
    ASSERT_NE(weibull, nullptr);
    EXPECT_EQ(IndexOfParam(*weibull, "gamma"), 2);
    EXPECT_EQ(IndexOfParam(*weibull, "Gamma"), -1);
    EXPECT_EQ(GetMinParamCount(*weibull), 2);
}

// ----------------------------------------------------------------------------------------------
// Generic functions through the host

TEST_F(DistTextHost, GenericFunctionsMatchThePerDistributionFunctions)
{
    // Each case pairs a generic call, made with its text and X, with an exported per-distribution
    // function called with OwnArgs zero-padded to five doubles. Moments such as DistMean take X as
    // 0, and their own arguments leave X out.
    TXlHost& host = OpenTextHost(12);
    struct TCase {
        const char* Generic;
        const char* Text;
        double X;
        const char* Own;
        std::vector<double> OwnArgs;
    };
    const TCase cases[] = {
        {"DistPdf", "Exp(1.5)", 0.7, "ExpPdf", {0.7, 1.5}},
        {"DistCdf", "Weibull(2; 3)", 1.2, "WeibullCdf", {1.2, 2, 3, 0}},
        {"DistSurv", "Weibull(2; 3; 1)", 1.2, "WeibullSurv", {1.2, 2, 3, 1}},
        {"DistHaz", "Gamma(2; 1.5)", 2.0, "GammaHaz", {2.0, 2, 1.5, 0}},
        {"DistCumHaz", "Normal(1; 0)", 0.3, "NormalCHaz", {0.3, 1, 0}},
        {"DistInv", "Normal(2; 1)", 0.9, "NormalInv", {0.9, 2, 1}},
        {"DistPdf", "Poisson(3)", 2, "PoissonPdf", {2, 3}},
        {"DistMean", "Gamma(2; 1.5)", 0, "GammaMean", {2, 1.5, 0}},
        {"DistVar", "Normal(2; 1)", 0, "NormalVar", {2, 1}},
        {"DistStdev", "Poisson(3)", 0, "PoissonStdev", {3}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Generic) + " " + c.Text);
        const THostValue generic = host.Call(c.Generic, {Text(c.Text), THostValue::Number(c.X)});
        // Not every per-distribution function is registered; all are exported.
        auto* f = reinterpret_cast<XLOPER* (*)(double, double, double, double, double)>(host.Symbol(c.Own));
        ASSERT_NE(f, nullptr);
        double a[5] = {};
        std::copy(c.OwnArgs.begin(), c.OwnArgs.end(), a);
        const THostValue own = FromXLOPER(f(a[0], a[1], a[2], a[3], a[4]));
        // The types must agree, and numbers must be exactly equal, so the generic path has to give
        // the same double as the per-distribution function.
        ASSERT_EQ(own.Type, generic.Type);
        if (own.Type == xltypeNum) {
            EXPECT_EQ(generic.Num, own.Num);
        }
    }
}

TEST_F(DistTextHost, GenericFunctionsAnswerValueErrorForEveryFailure)
{
    TXlHost& host = OpenTextHost(12);
    // The cases cover a point outside the support, a hazard and a quantile of the discrete
    // Poisson, a probability above 1, a lower-case name, too many numbers and a parameter the
    // family refuses; each must give #VALUE!, not a number or another error code.
    const std::pair<const char*, std::pair<const char*, double>> cases[] = {
        {"DistPdf", {"Exp(1)", -1}},      {"DistHaz", {"Poisson(3)", 2}}, {"DistInv", {"Poisson(3)", 0.5}},
        {"DistInv", {"Normal(1; 0)", 1.5}}, {"DistPdf", {"exp(1)", 1}},   {"DistMean", {"Exp(1; 2; 3)", 0}},
        {"DistCdf", {"Exp(0)", 1}},
    };
    for (const auto& [function, input] : cases) {
        SCOPED_TRACE(std::string(function) + " " + input.first);
        const THostValue v = host.Call(function, {Text(input.first), THostValue::Number(input.second)});
        EXPECT_EQ(v.Type, xltypeErr);
        EXPECT_EQ(v.Err, xlerrValue);
    }
    // The quantile at 0 is the minimum of the support.
    const THostValue lowest = host.Call("DistInv", {Text("Exp(1)"), THostValue::Number(0)});
    ASSERT_EQ(lowest.Type, xltypeNum);
    EXPECT_EQ(lowest.Num, 0.0);
}

// ----------------------------------------------------------------------------------------------
// DistFit

const std::vector<double> FitSample = {0.12, 0.31, 0.44, 0.27, 0.58, 0.73, 0.19, 0.36, 0.52, 0.41,
                                       0.66, 0.24, 0.47, 0.38, 0.81, 0.29, 0.55, 0.33, 0.61, 0.45};
// Discrete families are fitted to these integer counts; every other family gets FitSample, twenty
// values from 0.12 to 0.81.
const std::vector<double> CountSample = {0, 1, 1, 2, 2, 2, 3, 3, 4, 1, 2, 5, 0, 1, 3, 2, 2, 1, 4, 3};

// The engine's own fit of one family to the same numbers, as DistFit answers it.
std::string EngineFit(const std::string& code, const std::vector<double>& values)
{
    // The family is built from its code and fed the values as plain, unweighted data; a nonzero
    // SetData answers "refused". Sorting, grouping and statistics are computed before
    // FitDistributions. A fitted family answers its text, and any other answers "code: no-fit
    // text", so the colon marks a no-fit answer.
    TDistProxy dist(CreateDistByCode(code));
    TData sample;
    if (sample.SetData(dist.GetDistType(), wtPlain, static_cast<int>(values.size()), values.data(), nullptr) != 0)
        return "refused";
    sample.SortAndGroup();
    sample.CalcStats();
    TPtrVect<TDistProxy> list(false);
    list.Add(&dist);
    FitDistributions(list, sample);
    return dist.Fitted() ? dist.GetDistText() : code + ": " + dist.GetNoFitText();
}

TEST_F(DistTextHost, DistFitOfEveryFamilyAnswersTheEnginesFit)
{
    // English texts are loaded before fitting, so the no-fit texts that EngineFit builds are in
    // the same language as the add-in's answers.
    LoadEnglishTexts();
    // The same comparison is run with the host at version 11 and at version 12.
    for (int version : {11, 12}) {
        TXlHost& host = OpenTextHost(version);
        int fitted = 0;
        for (int id = 1; id <= DistCount; ++id) {
            // Ids with no creator have no engine family to compare against and are skipped.
            if (!DistCreators[id])
                continue;
            const std::string code = DistInfoTable[id].ShortCode;
            SCOPED_TRACE(code + " at version " + std::to_string(version));
            const auto proxy = CreateDistProxy(code);
            // The proxy is created only to learn whether the family is discrete, which selects the
            // sample.
            const std::vector<double>& values = proxy->GetDistType() == dtDiscrete ? CountSample : FitSample;
            const THostValue answer = host.Call("DistFit", {Text(code), NumberColumn(values), THostValue::Missing()});
            ASSERT_EQ(answer.Type, xltypeStr);
            EXPECT_EQ(answer.Text, EngineFit(code, values));
            // An answer without a colon is a fitted text and must be accepted unchanged by
            // DistCdf.
            if (answer.Text.find(':') == std::string::npos) {
                ++fitted;
                // The answer is a distribution text that the generic functions take as it is.
                EXPECT_EQ(host.Call("DistCdf", {answer, THostValue::Number(values[0])}).Type, xltypeNum);
            }
        }
        // Most families fit these numbers; the rest answer their no-fit text.
        EXPECT_GE(fitted, 40);
        // The host is closed and unloaded here because the next pass reopens it at the other
        // version; TearDown closes it again at the end.
        host.AutoClose();
        host.Unload();
    }
}

TEST_F(DistTextHost, DistFitRefusesOptionsAndDataWithTheirMessages)
{
    // The lambda returns only the answer's text, because every refusal tested here comes back as a
    // message string, not an error value.
    TXlHost& host = OpenTextHost(12);
    const THostValue data = NumberColumn(FitSample);
    auto fit = [&](const std::string& code, const THostValue& values, const THostValue& options) {
        return host.Call("DistFit", {Text(code), values, options}).Text;
    };
    const std::string free = fit("Weibull", data, THostValue::Missing());
    EXPECT_EQ(free.rfind("Weibull(", 0), 0u);
    // Spaces around "=" are ignored; a lone ";" or an empty text means no options, so the fit
    // equals the free one.
    EXPECT_EQ(fit("Weibull", data, Text("gamma = 0")), fit("Weibull", data, Text("gamma=0")));
    EXPECT_EQ(fit("Weibull", data, Text(";")), free);
    EXPECT_EQ(fit("Weibull", data, Text("")), free);
    // Option names are case sensitive. An invalid option echoes its own piece of the text with its
    // spaces, so "gamma=0; alpha = x " echoes " alpha = x ".
    EXPECT_EQ(fit("Weibull", data, Text("Gamma=0")), "Invalid option: Gamma=0");
    EXPECT_EQ(fit("Weibull", data, Text("gamma=0; alpha = x ")), "Invalid option:  alpha = x ");
    EXPECT_EQ(fit("Weibull", data, Text("gamma")), "Invalid option: gamma");
    // The echo stays UTF-8: a byte that starts no character is replaced.
    EXPECT_EQ(fit("Weibull", data, Text("gamm\xe1=0")), "Invalid option: gamm\uFFFD=0");
    // A number or a reference as the options answers the general "Invalid options." instead of an
    // echo.
    EXPECT_EQ(fit("Weibull", data, THostValue::Number(1)), "Invalid options.");
    EXPECT_EQ(fit("Weibull", data, THostValue::Reference(0, XLREF12{0, 0, 0, 0})), "Invalid options.");
    EXPECT_EQ(fit("weibull", data, THostValue::Missing()), "Incorrect distribution name.");
    // A 300-letter name is refused with the same message as a wrong-case name.
    EXPECT_EQ(fit(std::string(300, 'W'), data, THostValue::Missing()), "Incorrect distribution name.");
    EXPECT_EQ(fit("Weibull", THostValue::Number(1), THostValue::Missing()), "Invalid input data.");
    // Only numbers count as data: a text, an empty value and a boolean are skipped, leaving four
    // numbers, which is too few.
    EXPECT_EQ(fit("Weibull", Column({THostValue::Number(1), Text("a"), THostValue(), THostValue::Number(2),
                                     THostValue::Number(3), THostValue::Boolean(true), THostValue::Number(4)}),
                  THostValue::Missing()),
              "Data sample must contain at least five values.");
    EXPECT_EQ(fit("Poisson", NumberColumn({1, 2, 3.5, 4, 5}), THostValue::Missing()),
              "The input data values must be integers.");
    EXPECT_EQ(fit("Normal", NumberColumn({2, 2, 2, 2, 2}), THostValue::Missing()), "The input data is constant.");
    // A fixed parameter takes its value into the answer.
    const std::string fixed = fit("Weibull", data, Text(" gamma = 0,05 ;"));
    EXPECT_EQ(fixed.substr(fixed.size() - 7), "; 0.05)") << fixed;
    // Only parameters that may be fixed are taken.
    EXPECT_EQ(fit("Normal", data, Text("sigma=1")), "Invalid option: sigma=1");
}

// A fitted text holds every value of its sample: a free location fitted just below the smallest
// value is written below it, so the generic functions take that value.
TEST_F(DistTextHost, DistFitTextHoldsItsSmallestValue)
{
    // Rounded to five digits, the location 0.123456789 would become 0.12346, above the smallest
    // value; the expected text writes 0.12345, just below it. That value then sits about 6.8e-6
    // past the location, so its CDF must lie in [0, 1e-4).
    TXlHost& host = OpenTextHost(12);
    const std::vector<double> values = {0.123456789, 0.5, 0.9, 1.7, 2.2, 3.1, 0.35, 0.8};
    const THostValue answer = host.Call("DistFit", {Text("Exp"), NumberColumn(values), THostValue::Missing()});
    EXPECT_EQ(answer.Text, "Exp(0.92104; 0.12345)");
    const THostValue cdf = host.Call("DistCdf", {answer, THostValue::Number(values[0])});
    ASSERT_EQ(cdf.Type, xltypeNum);
    EXPECT_GE(cdf.Num, 0.0);
    EXPECT_LT(cdf.Num, 1e-4);
}

// Forty values near 12345.6 with a standard deviation of 0.012: at the output precision the
// location would move by 33 of them (Normal(0.01199; 12346.0)). The text read back by the
// generic density gives the sample nearly the log-likelihood of the family's estimate, the
// sample's mean and standard deviation, and a fitted population is written in all its digits.
TEST_F(DistTextHost, DistFitTextKeepsTheFittedLogLikelihood)
{
    // Because 7 and 40 share no factor, k*7%40 takes each of 0..39 exactly once, so the values are
    // evenly spaced 0.04/39 apart from 12345.5837 to 12345.6237, with mean 12345.6037 and a sample
    // standard deviation of about 0.01199.
    TXlHost& host = OpenTextHost(12);
    std::vector<double> values;
    for (int k = 0; k < 40; ++k)
        values.push_back(12345.6037 + 0.04 * ((k * 7 % 40) / 39.0 - 0.5));
    const THostValue answer = host.Call("DistFit", {Text("Normal"), NumberColumn(values), THostValue::Missing()});
    ASSERT_EQ(answer.Type, xltypeStr);
    // The family's estimate uses the sample mean and the n-1 standard deviation. Fitted is the
    // mean log-density under that estimate; written is the mean log of DistPdf read back from the
    // answer's text.
    double mean = 0.0;
    for (const double x : values)
        mean += x / values.size();
    double squares = 0.0;
    for (const double x : values)
        squares += (x - mean) * (x - mean);
    const double sd = std::sqrt(squares / (values.size() - 1));
    double fitted = 0.0;
    double written = 0.0;
    for (const double x : values) {
        fitted += (-0.5 * std::log(2 * M_PI) - std::log(sd) - 0.5 * std::pow((x - mean) / sd, 2)) / values.size();
        const THostValue density = host.Call("DistPdf", {answer, THostValue::Number(x)});
        ASSERT_EQ(density.Type, xltypeNum) << answer.Text;
        written += std::log(density.Num) / values.size();
    }
    // The written text may lose at most 0.001 of log-likelihood per value against the estimate.
    EXPECT_GE(written, fitted - 0.001) << answer.Text;

    const std::vector<double> counts = {3, 5, 6, 7, 7, 8, 9, 4, 6, 5, 6, 7, 2, 8, 6};
    // With n and m fixed, the text must hold 100, 50000 and a fitted six-digit integer, with no
    // decimal mark.
    const THostValue hyper = host.Call("DistFit", {Text("Hypergeom"), NumberColumn(counts), Text("n=100; m=50000")});
    EXPECT_TRUE(std::regex_match(hyper.Text, std::regex(R"(Hypergeom\(100; 50000; [0-9]{6}\))"))) << hyper.Text;
}

// Fifty values 1.5e-16 apart in all near 0.0055555: the uniform's ends need every digit of the
// fitted values (at the output precision, Uniform(0.00555; 0.00556) loses 25 per value). Its
// log-likelihood per value is at most -ln(max - min); the fitted ends lie a few units of the last
// place outside the sample, some 2.5% of its range.
TEST_F(DistTextHost, DistFitTextOfSmallEndsKeepsTheFit)
{
    // The steps of 3e-18 make the sample's range about 1.47e-16, so -ln(max - min) is about 36.5;
    // the 0.05 allowance lets the written range be up to about 5% wider than the sample's.
    TXlHost& host = OpenTextHost(12);
    std::vector<double> values;
    for (int k = 0; k < 50; ++k)
        values.push_back(0.0055555 + k * 3e-18);
    const THostValue answer = host.Call("DistFit", {Text("Uniform"), NumberColumn(values), THostValue::Missing()});
    ASSERT_EQ(answer.Type, xltypeStr);
    double written = 0.0;
    for (const double x : values) {
        const THostValue density = host.Call("DistPdf", {answer, THostValue::Number(x)});
        ASSERT_EQ(density.Type, xltypeNum) << answer.Text;
        written += std::log(density.Num) / static_cast<double>(values.size());
    }
    EXPECT_GE(written, -std::log(values.back() - values.front()) - 0.05) << answer.Text;
}

// The host's decimal separator reaches the fitted texts; messages keep their full stops.
TEST_F(DistTextHost, DistFitWritesTheHostsDecimalSeparator)
{
    // OpenTextHost cannot be used here, because the separator is set after Reset and before Load,
    // so the add-in sees it when it loads.
    TXlHost& host = TXlHost::Current();
    host.Unload();
    host.Reset(12);
    host.DecimalSeparator = ",";
    ASSERT_TRUE(host.Load(QV_ADDIN_PATH));
    ASSERT_EQ(host.AutoOpen(), 1);
    std::string expected = EngineFit("Normal", FitSample);
    // The engine's text must hold a point, or replacing points with commas would test nothing.
    ASSERT_NE(expected.find('.'), std::string::npos);
    std::replace(expected.begin(), expected.end(), '.', ',');
    const THostValue answer = host.Call("DistFit", {Text("Normal"), NumberColumn(FitSample), THostValue::Missing()});
    EXPECT_EQ(answer.Text, expected);
    // The text with "," is read back as it is.
    EXPECT_EQ(host.Call("DistCdf", {answer, THostValue::Number(0.4)}).Type, xltypeNum);
    // Messages are not rewritten with the separator: the full stop stays.
    EXPECT_EQ(host.Call("DistFit", {Text("Nope"), NumberColumn(FitSample), THostValue::Missing()}).Text,
              "Incorrect distribution name.");
}

TEST_F(DistTextHost, DistFitTakesLargeSamples)
{
    // The values run through 997 steps from 1.00 to 10.96 and repeat, 25000 values in all; the
    // answer must be a fitted text.
    TXlHost& host = OpenTextHost(12);
    std::vector<double> values;
    for (int i = 0; i < 25000; ++i)
        values.push_back(1.0 + (i % 997) / 100.0);
    const THostValue answer = host.Call("DistFit", {Text("Normal"), NumberColumn(values), THostValue::Missing()});
    EXPECT_EQ(answer.Text.rfind("Normal(", 0), 0u) << answer.Text;
}

TEST_F(DistTextHost, FitShowsItsProgressInTheTitleAndRestoresIt)
{
    // The title holds "%d", "%s" and "100%", so any formatting applied to it would change what is
    // shown.
    TXlHost& host = OpenTextHost(12);
    // A title with "%" in it is shown as it is.
    host.Title = "Book %d %s 100% - Spreadsheet";
    const std::string before = host.Title;
    const THostValue answer =
        host.Call("DistFit", {Text("Weibull"), NumberColumn(FitSample), THostValue::Missing()});
    EXPECT_EQ(answer.Text.rfind("Weibull(", 0), 0u);
    // TitleHistory records every title set: at least one progress title, then the restored
    // original as the last entry.
    ASSERT_GE(host.TitleHistory.size(), 2u);
    EXPECT_EQ(host.TitleHistory.back(), before);
    EXPECT_EQ(host.Title, before);
    const std::string head = before + " - Distribution Fitting Process - Weibull - ";
    int last = -1;
    // Every title but the last must start with the original title, the process name and the
    // family, and end in "<n>%   [Esc=Cancel]".
    for (std::size_t i = 0; i + 1 < host.TitleHistory.size(); ++i) {
        const std::string& title = host.TitleHistory[i];
        SCOPED_TRACE(title);
        ASSERT_EQ(title.rfind(head, 0), 0u);
        const std::string rest = title.substr(head.size());
        std::smatch m;
        ASSERT_TRUE(std::regex_match(rest, m, std::regex(R"((\d+)%   \[Esc=Cancel\])")));
        // last starts at -1, so the first percentage always passes; a 0 restarts the count for a
        // new start of the minimiser.
        const int percent = std::stoi(m[1]);
        EXPECT_LE(percent, 100);
        // Each start of the minimiser counts from 0 again; within one, never the same twice.
        if (percent != 0) {
            EXPECT_GT(percent, last);
        }
        last = percent;
    }
}

TEST_F(DistTextHost, EscCancelsTheFitAndRestoresTheTitle)
{
    LoadEnglishTexts();
    TXlHost& host = OpenTextHost(12);
    // This is set before the call. The fit must then answer Weibull's no-fit text, the title must
    // be back to the host's default "Spreadsheet", and no allocation may be left open.
    host.EscAfterTitles = 1;
    const THostValue answer =
        host.Call("DistFit", {Text("Weibull"), NumberColumn(FitSample), THostValue::Missing()});
    EXPECT_EQ(answer.Text.rfind("Weibull: " + FitTexts[ftNoFit], 0), 0u) << answer.Text;
    EXPECT_EQ(host.Title, "Spreadsheet");
    EXPECT_EQ(host.OutstandingAllocations(), 0u);
}

TEST_F(DistTextHost, DistObjectWritesTheTextOfTheNumbersGiven)
{
    // DistObject is called directly: the char buffer carries the family code in and the written
    // text out, followed by six XLOPER arguments.
    TXlHost& host = OpenTextHost(12);
    using TObject = void (*)(char*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*);
    auto* object = reinterpret_cast<TObject>(host.Symbol("DistObject"));
    ASSERT_NE(object, nullptr);
    auto run = [&](const std::string& code, std::vector<THostValue> values) {
        // The buffer is zeroed and takes at most 255 bytes of the code, so it stays terminated;
        // missing arguments are padded up to six.
        char buffer[256] = {};
        code.copy(buffer, 255);
        values.resize(6, THostValue::Missing());
        XLOPER opers[6];
        for (int i = 0; i < 6; ++i)
            ToXLOPER(values[i], opers[i]);
        object(buffer, &opers[0], &opers[1], &opers[2], &opers[3], &opers[4], &opers[5]);
        // The converted XLOPERs are freed after the call, and only then is the buffer read back as
        // the result.
        for (XLOPER& o : opers)
            FreeHostXLOPER(o);
        return std::string(buffer);
    };
    // A missing middle argument is left out; a non-numeric text gives empty brackets, a numeric
    // text is read as its number, 1e20 is written "1E20", and one third is written to 15
    // significant digits.
    EXPECT_EQ(run("Gamma", {THostValue::Number(2), THostValue::Missing(), THostValue::Number(1.5)}), "Gamma(2; 1.5)");
    EXPECT_EQ(run("Exp", {Text("abc")}), "Exp()");
    EXPECT_EQ(run("Normal", {Text("0.25"), THostValue::Number(1e20), THostValue::Number(1.0 / 3)}),
              "Normal(0.25; 1E20; 0.333333333333333)");
}

}  // namespace
