// One-family fits through qvDistFit: the fitted text, the option texts, the messages, the cut
// to the host's buffer and the progress that the host follows.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DllHost.h"

namespace {

// A right-skewed sample of 20 positive values.
std::vector<double> Sample()
{
    return {0.42, 1.37, 0.88, 2.91, 0.15, 1.02, 0.67, 3.48, 1.76, 0.29,
            0.95, 2.24, 0.53, 1.18, 0.74, 4.06, 1.51, 0.36, 2.63, 0.81};
}

std::string Fit(const char* code, std::vector<double> data, const char* options, int length = 256)
{
    std::vector<char> out(static_cast<std::size_t>(length), 'x');
    EXPECT_EQ(Dll().qvDistFit(code, static_cast<int>(data.size()), data.data(), options, out.data(), length), 0);
    return out.data();
}

class DistFit : public ::testing::Test {
protected:
    void SetUp() override { TRecorder::Unregister(Dll()); }
    void TearDown() override { TRecorder::Unregister(Dll()); }
};

}  // namespace

TEST_F(DistFit, FixedLocationWithBlanksAndAnEmptyLastItem)
{
    const std::string fitted = Fit("Weibull", Sample(), "gamma=0");
    // A location fixed at 0 is left out of the text, as the family without one reads.
    EXPECT_EQ(fitted.rfind("Weibull(", 0), 0u) << fitted;
    EXPECT_EQ(std::count(fitted.begin(), fitted.end(), ';'), 1) << fitted;
    EXPECT_EQ(Fit("Weibull", Sample(), "  gamma = 0 ;"), fitted);
    EXPECT_EQ(Fit("Weibull", Sample(), " ; gamma=0,0;"), fitted);
    // Items made only of control characters, DEL among them, are skipped as blank ones are.
    EXPECT_EQ(Fit("Weibull", Sample(), "gamma=0;\t\r\n;\x01 "), fitted);
    EXPECT_EQ(Fit("Weibull", Sample(), "\x7f;gamma=0;\x7f \x1f"), fitted);
    EXPECT_EQ(Fit("Weibull", Sample(), "\t"), Fit("Weibull", Sample(), ""));
}

TEST_F(DistFit, ExponentialRateIsTheReciprocalMean)
{
    const std::vector<double> data = Sample();
    const double mean = std::accumulate(data.begin(), data.end(), 0.0) / static_cast<double>(data.size());
    const std::string fitted = Fit("Exp", data, "gamma=0");
    ASSERT_EQ(fitted.rfind("Exp(", 0), 0u) << fitted;
    const double rate = std::stod(fitted.substr(4));
    EXPECT_NEAR(rate, 1.0 / mean, 1e-5 / mean) << fitted;
}

TEST_F(DistFit, MessagesInPlaceOfAFit)
{
    const std::vector<double> discrete = {1, 2, 1.5, 3, 4, 2};
    struct TCase {
        const char* Code;
        std::vector<double> Data;
        const char* Options;
        const char* Expected;
    };
    const TCase cases[] = {
        {"Weibull", Sample(), "gamma=abc", "Invalid option: gamma=abc"},
        {"Weibull", Sample(), "delta=1", "Invalid option: delta=1"},
        {"Weibull", Sample(), " gamma = x ;beta=1", "Invalid option:  gamma = x "},
        {"Weibull", Sample(), "gamma", "Invalid option: gamma"},
        {"Binomial", {3, 4, 5, 6, 2}, "n=0.5", "\"n\" must be a positive integer."},
        {"weibull", Sample(), nullptr, "Incorrect distribution name."},
        {"Nope", Sample(), "", "Incorrect distribution name."},
        {nullptr, Sample(), "", "Incorrect distribution name."},
        {"Weibull", {1, 2, 3, 4}, "", "Data sample must contain at least five values."},
        {"Poisson", discrete, "", "The input data values must be integers."},
        {"Normal", {2, 2, 2, 2, 2}, "", "The input data is constant."},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Fit(c.Code, c.Data, c.Options), c.Expected) << (c.Code ? c.Code : "null") << " "
                                                             << (c.Options ? c.Options : "null");
    char out[64];
    EXPECT_EQ(Dll().qvDistFit("Weibull", 20, nullptr, "", out, sizeof out), 0);
    EXPECT_STREQ(out, "Invalid input data.");
    EXPECT_EQ(Dll().qvDistFit("Weibull", 20, nullptr, "", nullptr, 64), -1);
}

// A free location fitted just below the smallest value is written below it, so that the fitted
// text holds its whole sample; the rate keeps rounding to nearest.
TEST_F(DistFit, FittedTextHoldsItsSmallestValue)
{
    const std::vector<double> data = {0.123456789, 0.5, 0.9, 1.7, 2.2, 3.1, 0.35, 0.8};
    const std::string fitted = Fit("Exp", data, "");
    EXPECT_EQ(fitted, "Exp(0.92104; 0.12345)");
    double cdf = -1.0;
    EXPECT_EQ(Dll().qvDistFunc(15, fitted.c_str(), data[0], &cdf), 0);
    EXPECT_GE(cdf, 0.0);
    EXPECT_LT(cdf, 1e-4);
}

// Forty values near 12345.6 with a standard deviation of 0.012: at the output precision the
// location would move by 33 of them (Normal(0.01199; 12346.0)). The text read back by
// qvDistFunc (14: the density) gives the sample nearly the log-likelihood of the family's estimate,
// the sample's mean and standard deviation, and a fitted population is written in all its digits.
TEST_F(DistFit, FittedTextKeepsTheFittedLogLikelihood)
{
    std::vector<double> data;
    for (int k = 0; k < 40; ++k)
        data.push_back(12345.6037 + 0.04 * ((k * 7 % 40) / 39.0 - 0.5));
    const std::string fitted = Fit("Normal", data, "");
    const double n = static_cast<double>(data.size());
    const double mean = std::accumulate(data.begin(), data.end(), 0.0) / n;
    double squares = 0.0;
    for (const double x : data)
        squares += (x - mean) * (x - mean);
    const double sd = std::sqrt(squares / (n - 1));
    double estimate = 0.0;
    double written = 0.0;
    for (const double x : data) {
        estimate += (-0.5 * std::log(2 * M_PI) - std::log(sd) - 0.5 * std::pow((x - mean) / sd, 2)) / n;
        double density = 0.0;
        ASSERT_EQ(Dll().qvDistFunc(14, fitted.c_str(), x, &density), 0) << fitted;
        written += std::log(density) / n;
    }
    EXPECT_GE(written, estimate - 0.001) << fitted;

    const std::string hyper = Fit("Hypergeom", {3, 5, 6, 7, 7, 8, 9, 4, 6, 5, 6, 7, 2, 8, 6}, "n=100; m=50000");
    EXPECT_TRUE(std::regex_match(hyper, std::regex(R"(Hypergeom\(100; 50000; [0-9]{6}\))"))) << hyper;
}

// Fifty values 1.5e-16 apart in all near 0.0055555: the uniform's ends need every digit of the
// fitted values (at the output precision, Uniform(0.00555; 0.00556) loses 25 per value). Its
// log-likelihood per value is at most -ln(max - min); the fitted ends lie a few units of the last
// place outside the sample, some 2.5% of its range.
TEST_F(DistFit, FittedTextOfSmallEndsKeepsTheFit)
{
    std::vector<double> data;
    for (int k = 0; k < 50; ++k)
        data.push_back(0.0055555 + k * 3e-18);
    const std::string fitted = Fit("Uniform", data, "");
    double written = 0.0;
    for (const double x : data) {
        double density = 0.0;
        ASSERT_EQ(Dll().qvDistFunc(14, fitted.c_str(), x, &density), 0) << fitted;
        written += std::log(density) / static_cast<double>(data.size());
    }
    EXPECT_GE(written, -std::log(data.back() - data.front()) - 0.05) << fitted;
}

TEST_F(DistFit, TextIsCutToTheBuffer)
{
    std::vector<double> data = Sample();
    char out[16];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(Dll().qvDistFit("Nope", 20, data.data(), "", out, 10), 0);
    EXPECT_STREQ(out, "Incorrect");
    EXPECT_EQ(out[10], 'x');
    EXPECT_EQ(Dll().qvDistFit("Nope", 20, data.data(), "", out, 1), 0);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(out[1], 'n') << "written past the given length";
    EXPECT_EQ(Dll().qvDistFit("Nope", 20, data.data(), "", out, 0), -1);
    // The cut keeps whole UTF-8 characters: the item is echoed as written.
    char cut[32];
    std::memset(cut, 'x', sizeof cut);
    const char* item = "gamma\xc3\xa9";
    EXPECT_EQ(Dll().qvDistFit("Weibull", 20, data.data(), item, cut, 23), 0);
    EXPECT_STREQ(cut, "Invalid option: gamma");
    EXPECT_EQ(Fit("Weibull", data, item, 24), "Invalid option: gamma\xc3\xa9");
}

// The message is UTF-8 whatever the option's bytes: each byte that starts no character becomes
// U+FFFD, and whole characters stay as written.
TEST_F(DistFit, EchoedOptionIsValidUtf8)
{
    const struct {
        const char* Option;
        const char* Echo;
    } cases[] = {
        {"gamma\xe9=0", "gamma\uFFFD=0"},                 // a one-byte code page's letter
        {"\x80=0", "\uFFFD=0"},                           // a lone continuation byte
        {"\xe2\x82=0", "\uFFFD\uFFFD=0"},                // a character cut short
        {"\xc0\xaf=0", "\uFFFD\uFFFD=0"},                // an overlong form
        {"\xed\xa0\x80=0", "\uFFFD\uFFFD\uFFFD=0"},      // a surrogate
        {"\xf4\x90\x80\x80=0", "\uFFFD\uFFFD\uFFFD\uFFFD=0"},  // past U+10FFFF
        {"\xe2\x82\xac\xff", "\u20AC\uFFFD"},              // whole characters are kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fit("Weibull", Sample(), c.Option), std::string("Invalid option: ") + c.Echo) << c.Option;
}

TEST_F(DistFit, HostFollowsTheFitInOrder)
{
    TRecorder recorder;
    recorder.Register(Dll());
    const std::string fitted = Fit("Weibull", Sample(), "");
    EXPECT_EQ(fitted.rfind("Weibull(", 0), 0u) << fitted;
    const std::vector<std::string>& e = recorder.Events;
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e.front(), "reset");
    EXPECT_EQ(e[1], "init:Distribution Fitting Process|Weibull");
    EXPECT_EQ(e.back(), "done");
    EXPECT_EQ(recorder.Count("done"), 1);
    EXPECT_EQ(recorder.Count("wrong user"), 0);
    EXPECT_GT(recorder.Count("canceled"), 0) << "a likelihood search polls for a cancel";
    // A step that runs longer than a pulse reports its percent again, so that the host's window
    // keeps answering; a new task starts again from 0.
    int last = -1;
    for (const std::string& event : e) {
        if (event.rfind("update:", 0) != 0)
            continue;
        const int percent = std::stoi(event.substr(7));
        EXPECT_TRUE(percent >= last || percent == 0) << event;
        EXPECT_LE(percent, 100);
        last = percent;
    }
}

TEST_F(DistFit, HostCancelLeavesTheFamilyUnfitted)
{
    TRecorder recorder;
    recorder.CancelAt = 1;
    recorder.Register(Dll());
    const std::string answer = Fit("Weibull", Sample(), "");
    EXPECT_EQ(answer.rfind("Weibull: ", 0), 0u) << answer;
    EXPECT_EQ(recorder.Count("done"), 1);
    EXPECT_EQ(recorder.Events.back(), "done");

    // A callback registered as null is silent again.
    Dll().qvSetOnProgressCanceled(nullptr, nullptr);
    recorder.Events.clear();
    EXPECT_EQ(Fit("Weibull", Sample(), "").rfind("Weibull(", 0), 0u);
    EXPECT_EQ(recorder.Count("canceled"), 0);
}

TEST_F(DistFit, FittedTextTakesTheHostsDecimalSeparator)
{
    const std::string fitted = Fit("Exp", Sample(), "gamma=0");
    ASSERT_EQ(fitted, "Exp(0.71531)");
    // Only separators that qvDistFunc reads back inside a distribution text are taken.
    for (const char refused : {'\0', ';', ')', '(', ' ', '\t', '0', '-', 'e', static_cast<char>(0xC3), static_cast<char>(0xB7)}) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(refused)));
        EXPECT_EQ(Dll().qvSetDecimalSeparator(refused), -1);
    }
    EXPECT_EQ(Fit("Exp", Sample(), "gamma=0"), "Exp(0.71531)");
    ASSERT_EQ(Dll().qvSetDecimalSeparator(','), 0);
    const std::string comma = Fit("Exp", Sample(), "gamma=0");
    EXPECT_EQ(comma, "Exp(0,71531)");
    // The text reads back as the same distribution (15: the distribution function).
    double withComma = 0.0;
    double withPoint = 1.0;
    EXPECT_EQ(Dll().qvDistFunc(15, comma.c_str(), 0.5, &withComma), 0);
    EXPECT_EQ(Dll().qvDistFunc(15, "Exp(0.71531)", 0.5, &withPoint), 0);
    EXPECT_EQ(withComma, withPoint);
    // Messages keep their full stops.
    EXPECT_EQ(Fit("Nope", Sample(), ""), "Incorrect distribution name.");
    Dll().qvSetDecimalSeparator('.');
}
