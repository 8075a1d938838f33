// The stand-in server over the engine library: numbers, function texts and fits computed by the
// engine, and the engine's fit progress arriving at an advised sink.
#include <cmath>
#include <string>
#include <vector>

#include "tests/common/Fixture.h"
#include "tests/hosts/comserver/ServerHost.h"

namespace {

// Starts the server before each test and wraps its string and array calls, so each test gets
// std::string results and frees each BSTR and SAFEARRAY it made.
class TEngineServerTest : public TServerHostTest {
protected:
    void SetUp() override
    {
        Start(QV_SERVER);
        ASSERT_NE(Server, nullptr);
    }

    // The answer is copied into a std::string before SysFreeString, and text starts null so
    // freeing it is a no-op when the call leaves it unset.
    std::string LangStr(const char* section, const char* key)
    {
        BSTR s = BstrFromText(section), k = BstrFromText(key), text = nullptr;
        Server->get_LangStr(s, k, &text);
        const std::string result = TextFromBstr(text);
        SysFreeString(text);
        SysFreeString(s);
        SysFreeString(k);
        return result;
    }

    // The HRESULT is ignored here, so callers judge success and failure by the returned text
    // alone.
    std::string Fit(const char* name, const std::vector<double>& values, const char* options)
    {
        SAFEARRAY* sample = Doubles(values);
        BSTR n = BstrFromText(name), o = BstrFromText(options), answer = nullptr;
        Server->DistFit(n, sample, o, &answer);
        const std::string result = TextFromBstr(answer);
        SysFreeString(answer);
        SysFreeString(n);
        SysFreeString(o);
        SafeArrayDestroy(sample);
        return result;
    }
};

// Each fixture row gives a function code, an x and the expected value for Exp(1.5); results must
// agree to a relative error of 1e-14.
TEST_F(TEngineServerTest, DistFuncComputesTheEnginesNumbers)
{
    const FixtureTable table = LoadFixture("engine_road.csv");
    BSTR dist = BstrFromText("Exp(1.5)");
    for (const auto& row : table.rows) {
        const int code = static_cast<int>(row[table.Column("code")]);
        double result = -1.0;
        ASSERT_EQ(Server->DistFunc(code, dist, row[table.Column("x")], &result), S_OK) << code;
        EXPECT_LE(RelativeError(result, row[table.Column("value")]), 1e-14) << code;
    }
    // Below the support, a hazard of a discrete law, a code without a function: failures, 0.
    BSTR poisson = BstrFromText("Poisson(3)");
    // Each entry pairs a distribution text with a function code and an x; the two BSTRs are shared
    // across entries, so they are freed once, after the loop.
    const std::vector<std::pair<BSTR, std::pair<int, double>>> failing = {
        {dist, {14, -1.0}}, {poisson, {17, 1.0}}, {dist, {4, 0.5}}, {dist, {21, 0.5}}};
    for (const auto& [text, call] : failing) {
        // result starts at -1, so the check for 0.0 shows the server wrote zero on failure.
        double result = -1.0;
        EXPECT_NE(Server->DistFunc(call.first, text, call.second, &result), S_OK) << call.first;
        EXPECT_EQ(result, 0.0) << call.first;
    }
    SysFreeString(poisson);
    SysFreeString(dist);
}

TEST_F(TEngineServerTest, FunctionInfoDescribesTheEnginesWorksheetFunctions)
{
    BSTR name = nullptr, description = nullptr;
    SAFEARRAY *names = nullptr, *helps = nullptr;
    int count = 0, help = 0;
    // Index 0 with code 15 asks for the exponential family's CDF worksheet function; count then
    // fixes how many entries both argument arrays must hold.
    ASSERT_EQ(Server->GetDistFuncInfo(0, 15, &name, &count, &names, &helps, &description, &help), S_OK);
    EXPECT_EQ(TextFromBstr(name), "ExpCdf");
    EXPECT_EQ(help, 1001);
    const auto argNames = Texts(names), argHelps = Texts(helps);
    ASSERT_EQ(argNames.size(), static_cast<std::size_t>(count));
    ASSERT_EQ(argHelps.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(argNames.front(), "x");
    // rfind at position 0 checks that the last argument's help starts with "Optional ".
    EXPECT_EQ(argHelps.back().rfind("Optional ", 0), 0u) << argHelps.back();
    EXPECT_EQ(TextFromBstr(description), "Cumulative distribution function of the Exponential distribution");
    SysFreeString(name);
    SysFreeString(description);
    SafeArrayDestroy(names);
    SafeArrayDestroy(helps);

    // Index -1 with code 21 names the generic fit function rather than a family's.
    ASSERT_EQ(Server->GetDistFuncInfo(-1, 21, &name, &count, &names, &helps, &description, &help), S_OK);
    EXPECT_EQ(TextFromBstr(name), "DistFit");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Texts(names).size(), 3u);
    EXPECT_EQ(help, 10002);
    SysFreeString(name);
    SysFreeString(description);
    SafeArrayDestroy(names);
    SafeArrayDestroy(helps);

    // A discrete family (index 32, Poisson) has no quantile function.
    EXPECT_NE(Server->GetDistFuncInfo(32, 19, &name, &count, &names, &helps, &description, &help), S_OK);
    // names still holds the destroyed array's pointer here, so this passes only if the server
    // writes null into the out parameter on failure.
    EXPECT_EQ(names, nullptr);
}

TEST_F(TEngineServerTest, FitsAnswerTheFittedTextOrTheEnginesMessage)
{
    const std::vector<double> sample = {1.2, 0.7, 2.9, 1.8, 0.4, 1.1, 2.2, 3.5, 0.9, 1.6};
    EXPECT_EQ(Fit("Weibull", sample, "gamma=0").rfind("Weibull(", 0), 0u);
    const std::string tooFew = LangStr("Common", "ERR_SAMPLE_SIZE");
    ASSERT_FALSE(tooFew.empty());
    // Four values are too few for a Weibull fit, so the answer must equal the engine's sample-size
    // message exactly.
    EXPECT_EQ(Fit("Weibull", {1, 2, 3, 4}, ""), tooFew);
    EXPECT_EQ(Fit("NoSuchFamily", sample, ""), LangStr("Common", "INV_DIST_NAME"));
    // An unknown key yields an empty string, not an error text.
    EXPECT_EQ(LangStr("Common", "NO_SUCH_KEY"), "");
}

// Forty values near 12345.6 with a standard deviation of 0.012: at the output precision the
// location would move by 33 of them (Normal(0.01199; 12346.0)). The text read back by
// DistFunc (14: the density) gives the sample nearly the log-likelihood of the family's estimate,
// the sample's mean and standard deviation.
TEST_F(TEngineServerTest, FittedTextKeepsTheFittedLogLikelihood)
{
    std::vector<double> values;
    for (int k = 0; k < 40; ++k)
        values.push_back(12345.6037 + 0.04 * ((k * 7 % 40) / 39.0 - 0.5));
    const std::string fitted = Fit("Normal", values, "");
    const double n = static_cast<double>(values.size());
    double mean = 0.0;
    for (const double x : values)
        mean += x / n;
    double squares = 0.0;
    for (const double x : values)
        squares += (x - mean) * (x - mean);
    // Dividing by n - 1 gives the sample standard deviation.
    const double sd = std::sqrt(squares / (n - 1));
    BSTR text = BstrFromText(fitted.c_str());
    double estimate = 0.0;
    double written = 0.0;
    for (const double x : values) {
        // estimate averages the Normal log-density at the sample's own mean and sd; written
        // averages the log of the densities the server computes from the fitted text.
        estimate += (-0.5 * std::log(2 * M_PI) - std::log(sd) - 0.5 * std::pow((x - mean) / sd, 2)) / n;
        double density = 0.0;
        EXPECT_EQ(Server->DistFunc(14, text, x, &density), S_OK) << fitted;
        written += std::log(density) / n;
    }
    SysFreeString(text);
    // Printing may cost the fitted text up to 0.001 of mean log-likelihood, but no more.
    EXPECT_GE(written, estimate - 0.001) << fitted;
}

TEST_F(TEngineServerTest, FitProgressReachesTheSinkAndACancelStopsTheFit)
{
    // The test requires a nonzero cookie from Advise; Sink then collects each event the server
    // raises during the fit.
    ASSERT_NE(Advise(&Sink), 0u);
    const std::vector<double> sample = {1.2, 0.7, 2.9, 1.8, 0.4, 1.1, 2.2, 3.5, 0.9, 1.6};
    const std::string fitted = Fit("Weibull", sample, "");
    EXPECT_EQ(fitted.rfind("Weibull(", 0), 0u) << fitted;
    bool initialised = false, polled = false;
    for (const auto& event : Sink.Events) {
        initialised = initialised || event.Id == QuorvaneOnProgressInit;
        // A cancel-poll event shows the server asks the sink mid-fit whether to stop.
        polled = polled || event.Id == QuorvaneOnProgressCanceled;
    }
    EXPECT_TRUE(initialised);
    ASSERT_TRUE(polled);

    // With 1 as the sink's answer to the poll, the fit must end early, answering the family name
    // and ": " instead of fitted parameters.
    Sink.Answers = {1};
    const std::string canceled = Fit("Weibull", sample, "");
    EXPECT_EQ(canceled.rfind("Weibull: ", 0), 0u) << canceled;
}

}  // namespace
