// A fitted distribution's text holds the sample it was fitted to: read back from its written
// values, the distribution leaves no sample value outside its support, puts an end of its support
// on a sample value only where the fitted one had it there, and gives the sample nearly the
// fitted log-likelihood. Whole parameters are written as whole numbers at any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "distributions/DistFactory.h"
#include "fitting/Dist.h"
#include "fitting/FitDriver.h"
#include "services/NumberTexts.h"
#include "tests/common/DefaultFitList.h"
#include "tests/common/Fixture.h"
#include "tests/fitting/FitTestSupport.h"
#include "tests/fitting/SearchSamples.h"

namespace {

constexpr int ExpId = 1;
constexpr int GammaId = 2;
constexpr int NormalId = 4;
constexpr int ChiSqrId = 10;
constexpr int PowerFuncId = 28;
constexpr int UniformId = 9;
constexpr int WakebyId = 16;
constexpr int GenParetoId = 22;
constexpr int DUniformId = 37;
constexpr int HypergeomId = 38;

class FittedTextTest : public ::testing::Test {
protected:
    FittedTextTest() : SavedPrecision(OutputPrecision) {}
    ~FittedTextTest() override { OutputPrecision = SavedPrecision; }

    int SavedPrecision;
};

TData Prepared(int type, const std::vector<double>& values)
{
    TData sample;
    EXPECT_EQ(sample.SetData(type, wtPlain, static_cast<int>(values.size()), values.data(), nullptr), sdAccepted);
    sample.SortAndGroup();
    sample.CalcStats();
    return sample;
}

// The distribution that a host builds from the text: the written values, and a location left out
// of the text at 0.
std::unique_ptr<TDistBase> ReadBack(const TDist& fitted)
{
    std::vector<double> values(static_cast<std::size_t>(fitted.GetParamCount()), 0.0);
    const std::string text = fitted.GetParamValuesText(";");
    const char* at = text.data();
    for (int i = 0; i < fitted.GetShownParamCount(); ++i) {
        const auto [end, error] = std::from_chars(at, text.data() + text.size(), values[i]);
        EXPECT_EQ(error, std::errc()) << text;
        at = end + 1;
    }
    std::unique_ptr<TDistBase> dist = CreateDistById(fitted.Id());
    EXPECT_TRUE(dist->SetParams(values.data())) << fitted.GetDistText();
    return dist;
}

// The mean log-density of values under dist, over the values where fitted has a finite one (an
// end of the fitted support on a sample value may give it an infinite density); -infinity where
// dist gives one of them none.
double MeanLogLikelihood(const TDistBase& dist, const TDistBase& fitted, const std::vector<double>& values)
{
    double sum = 0.0;
    int count = 0;
    for (const double x : values) {
        if (!std::isfinite(fitted.LogPdf(x)))
            continue;
        const double logDensity = dist.LogPdf(x);
        if (!std::isfinite(logDensity))
            return -std::numeric_limits<double>::infinity();
        sum += logDensity;
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

// The fittable families of the sample's type (those of only, when given) at each precision: by
// default the usual one, and a coarse one that moves a rounded end by a larger part of the
// sample's spread.
void ExpectTextsHoldTheSample(int type, const std::vector<double>& values, const std::string& name,
                              const std::vector<int>& only = {}, const std::vector<int>& precisions = {5, 3})
{
    int fitted = 0;
    for (const int precision : precisions) {
        OutputPrecision = precision;
        for (const auto& dist : DefaultFitList(type, only)) {
            const bool fixedLocation = dist->Distribution().LowerState == bsFixed;
            TData sample = Prepared(type, values);
            TPtrVect<TDistProxy> list(false);
            list.Add(dist.get());
            FitDistributions(list, sample);
            if (!dist->Fitted())
                continue;
            ++fitted;
            const std::unique_ptr<TDistBase> written = ReadBack(*dist);
            SCOPED_TRACE(name + " " + dist->GetDistText() + (fixedLocation ? " (location 0)" : "") +
                         " at precision " + std::to_string(precision));
            const auto outside = std::count_if(values.begin(), values.end(),
                                               [&](double x) { return !written->InDomain(x); });
            EXPECT_EQ(outside, 0);
            const TDistBase& fittedDist = dist->Distribution();
            EXPECT_GE(MeanLogLikelihood(*written, fittedDist, values),
                      MeanLogLikelihood(fittedDist, fittedDist, values) - LikelihoodLossPerValue);
            for (int i = 0; i < dist->GetShownParamCount(); ++i) {
                const int end = written->SupportEndOf(i);
                const double fittedEnd = dist->GetParam(i);
                const double writtenEnd = *written->Params[i].Value;
                if (end == seLower && fittedEnd < sample.Min()) {
                    EXPECT_LT(writtenEnd, sample.Min()) << "parameter " << i;
                }
                if (end == seUpper && fittedEnd > sample.Max()) {
                    EXPECT_GT(writtenEnd, sample.Max()) << "parameter " << i;
                }
            }
        }
    }
    EXPECT_GT(fitted, 0) << name;
}

std::vector<double> SmallParamSample(const std::string& name)
{
    const FixtureTable table = LoadFixture("small_param_" + name + ".csv");
    std::vector<double> values;
    for (const auto& row : table.rows)
        values.push_back(row[table.Column("x")]);
    return values;
}

// Values from `from` over `width`, denser towards the upper end.
std::vector<double> NarrowSample(double from, double width)
{
    std::vector<double> values;
    for (int k = 0; k <= 24; ++k)
        values.push_back(from + width * std::sqrt(k / 24.0));
    return values;
}

// The digits of a written number from its first non-zero one, exponent left out.
int SignificantDigits(const std::string& text)
{
    const std::string mantissa = text.substr(0, text.find('E'));
    const auto first = mantissa.find_first_of("123456789");
    if (first == std::string::npos)
        return 0;
    return static_cast<int>(std::count_if(mantissa.begin() + static_cast<std::ptrdiff_t>(first), mantissa.end(),
                                           [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

// A free location fitted just below the minimum is written above it when rounded to nearest
// (Exp(0.92104; 0.12346) for the first sample), or onto a minimum of few digits, where the
// density of a Gamma with a shape below 1 is infinite. Rounded down, the location of such a Gamma
// or Weibull still gives the minimum a density far below the fitted one, which is most of the
// sample's log-likelihood: with its sample, the text writes that location in full.
TEST_F(FittedTextTest, AFreeLocationIsWrittenBelowTheMinimum)
{
    OutputPrecision = 5;
    const std::vector<double> first = {0.123456789, 0.5, 0.9, 1.7, 2.2, 3.1, 0.35, 0.8};
    const std::vector<double> second = {0.1235, 0.5, 0.9, 1.7, 2.2, 3.1, 0.35, 0.8};
    struct TCase {
        int Id;
        const std::vector<double>& Values;
        const char* Location;  // without the sample
        bool InFull;           // with it
    };
    const TCase cases[] = {
        {ExpId, first, "0.12345", false},  {GammaId, first, "0.12345", true},  {WeibullId, first, "0.12345", true},
        {ExpId, second, "0.12349", false}, {GammaId, second, "0.12349", true}, {WeibullId, second, "0.12349", true},
    };
    for (const TCase& c : cases) {
        TDist dist(c.Id);
        TData sample = Prepared(dtContinuous, c.Values);
        TPtrVect<TDistProxy> list(false);
        list.Add(&dist);
        FitDistributions(list, sample);
        ASSERT_TRUE(dist.Fitted());
        const int location = dist.GetShownParamCount() - 1;
        SCOPED_TRACE(dist.GetDistText());
        const std::unique_ptr<TDistBase> written = ReadBack(dist);
        EXPECT_TRUE(std::isfinite(written->LogPdf(c.Values[0])));
        if (c.InFull) {
            EXPECT_EQ(*written->Params[location].Value, dist.GetParam(location));
        } else {
            EXPECT_EQ(dist.GetParamValueText(location, 5), c.Location);
        }
        dist.KeepFittedSample(nullptr);
        EXPECT_EQ(dist.GetParamValueText(location, 5), c.Location);
        EXPECT_TRUE(std::isfinite(ReadBack(dist)->LogPdf(c.Values[0])));
    }
    TDist exp(ExpId);
    TData sample = Prepared(dtContinuous, first);
    TPtrVect<TDistProxy> list(false);
    list.Add(&exp);
    FitDistributions(list, sample);
    EXPECT_EQ(exp.GetDistText(), "Exp(0.92104; 0.12345)");
    ExpectTextsHoldTheSample(dtContinuous, first, "first sample");
}

TEST_F(FittedTextTest, EveryContinuousFamilyHoldsItsSample)
{
    for (const char* name : {"tiny", "heavy_tail", "normal", "scaled_beta", "zeros"})
        ExpectTextsHoldTheSample(dtContinuous, SampleValues(name), name);
}

// A sample whose spread is a thousandth of its size: every rounded end moves by a large part of
// the spread, and so does an end at the location plus a quotient of scale and shape (Wakeby,
// generalized Pareto, extreme value and logistic), which no single parameter places. The usual
// precision only: three digits cannot tell the phased families' break from their location.
TEST_F(FittedTextTest, ASampleFarFromZeroHoldsItsSample)
{
    std::vector<double> values;
    for (int k = 0; k < 25; ++k)
        values.push_back(1000.0 + std::pow(0.037 * k, 1.3));
    ExpectTextsHoldTheSample(dtContinuous, values, "far from zero", {}, {5});
}

// Counts beyond the digits of the output precision, written in the exponent form: the discrete
// uniform's ends are the sample's extremes.
TEST_F(FittedTextTest, DiscreteEndsBeyondTheOutputPrecisionHoldTheSample)
{
    std::vector<double> values;
    for (double k = 123451.0; k <= 123459.0; k += 1.0)
        values.insert(values.end(), 3, k);
    ExpectTextsHoldTheSample(dtDiscrete, values, "large counts", {DUniformId});
}

// Samples narrower than one step of their location's last written digit. Rounding the location
// down drags an upper end made of several parameters (a generalized Pareto with a negative shape,
// a bounded Wakeby) below the sample by more than its width, which no neighbour of the other
// parameters gives back: the location takes the digits it needs, the others keep the output
// precision. Families whose ends are parameters of their own keep their usual texts. That is the
// support rule alone, as without the sample; with it, the texts take the digits that keep the
// sample's log-likelihood as well.
TEST_F(FittedTextTest, ASupportNarrowerThanTheWrittenDigitsHoldsItsSample)
{
    // Its minimum off a written number, so that a location placed on it needs more digits.
    const std::vector<double> million = NarrowSample(1e6 + 3.7e-4, 1e-3);
    const std::vector<double> negative = NarrowSample(-31415.9, 2e-6);
    struct TCase {
        int Id;
        const std::vector<double>& Values;
        int Precision;
        const char* Text;  // empty where the fitted location's last digits decide it
    };
    const TCase cases[] = {
        {GenParetoId, million, 5, ""},
        {GenParetoId, million, 3, ""},
        {GenParetoId, negative, 5, ""},
        {WakebyId, million, 5, ""},
        {WakebyId, negative, 5, ""},
        {UniformId, million, 5, "Uniform(1.0000E+0006; 1.0001E+0006)"},
        {ExpId, million, 5, "Exp(1518.9; 1.0000E+0006)"},
    };
    for (const TCase& c : cases) {
        OutputPrecision = c.Precision;
        TDist dist(c.Id);
        dist.Distribution().LowerState = bsFree;
        TData sample = Prepared(dtContinuous, c.Values);
        TPtrVect<TDistProxy> list(false);
        list.Add(&dist);
        FitDistributions(list, sample);
        ASSERT_TRUE(dist.Fitted()) << dist.GetName();
        dist.KeepFittedSample(nullptr);
        const std::string text = dist.GetDistText();
        SCOPED_TRACE(text + " at precision " + std::to_string(c.Precision));
        const std::unique_ptr<TDistBase> written = ReadBack(dist);
        EXPECT_EQ(std::count_if(c.Values.begin(), c.Values.end(), [&](double x) { return !written->InDomain(x); }), 0);
        if (*c.Text) {
            EXPECT_EQ(text, c.Text);
            continue;
        }
        const std::string values = dist.GetParamValuesText(";");
        for (int i = 0, at = 0; i < dist.GetShownParamCount(); ++i) {
            const int next = static_cast<int>(std::min(values.find(';', at), values.size()));
            const int digits = SignificantDigits(values.substr(at, next - at));
            if (written->SupportEndOf(i) == seLower)
                EXPECT_GT(digits, c.Precision) << "parameter " << i;
            else
                EXPECT_LE(digits, c.Precision) << "parameter " << i;
            at = next + 1;
        }
    }
    for (const int precision : {5, 3}) {
        ExpectTextsHoldTheSample(dtContinuous, million, "a thousandth wide at a million", {}, {precision});
        ExpectTextsHoldTheSample(dtContinuous, negative, "two millionths wide below zero", {}, {precision});
    }
}

// Samples whose spread is a small part of their size: rounded to the output precision, a location
// moves by many scales (Normal(0.01199; 12346.0) for the first, 33 standard deviations from every
// value), so every fittable family takes the digits that give the sample its fitted
// log-likelihood.
TEST_F(FittedTextTest, TextsKeepTheFittedLogLikelihood)
{
    std::vector<double> nearTwelveThousand;
    for (int k = 0; k < 40; ++k)
        nearTwelveThousand.push_back(12345.6037 + 0.04 * ((k * 7 % 40) / 39.0 - 0.5));
    std::vector<double> farOffset;
    for (int k = 1; k <= 30; ++k)
        farOffset.push_back(2.5e9 + 3.0 * std::pow(k / 30.0, 1.7));
    std::vector<double> counts;
    for (int k = 0; k < 30; ++k)
        counts.push_back(123400.0 + (k * 11 % 30) * (k % 3));
    ExpectTextsHoldTheSample(dtContinuous, nearTwelveThousand, "forty values near 12345.6");
    ExpectTextsHoldTheSample(dtContinuous, farOffset, "a spread of 3 at 2.5e9");
    ExpectTextsHoldTheSample(dtDiscrete, counts, "counts near 123400");

    OutputPrecision = 5;
    TDist normal(NormalId);
    TData sample = Prepared(dtContinuous, nearTwelveThousand);
    TPtrVect<TDistProxy> list(false);
    list.Add(&normal);
    FitDistributions(list, sample);
    ASSERT_TRUE(normal.Fitted());
    // The location alone takes the digits, and no more than it needs.
    SCOPED_TRACE(normal.GetDistText());
    EXPECT_EQ(normal.GetParamValueText(0, 5), "0.01199");
    EXPECT_GT(SignificantDigits(normal.GetParamValueText(1, 5)), 7);
    EXPECT_LT(SignificantDigits(normal.GetParamValueText(1, 5)), 12);
    // Without its sample, as in the viewer, a distribution keeps the output precision.
    normal.KeepFittedSample(nullptr);
    EXPECT_EQ(normal.GetDistText(), "Normal(0.01199; 12346.0)");
    // Texts follow parameters set afterwards.
    double set[] = {0.5, 3.0};
    ASSERT_TRUE(normal.SetParams(set));
    EXPECT_EQ(normal.GetDistText(), "Normal(0.5; 3)");
}

// A population of 726,688 is written as that number, not as 7.2669E+0005 (726,690), in the
// fitted text, the pages' parameter texts and the viewer's fields alike.
TEST_F(FittedTextTest, WholeParametersAreWrittenAsWholeNumbers)
{
    OutputPrecision = 5;
    TDist hyper(HypergeomId);
    hyper.SetDefaults();
    TDistBase& base = hyper.Distribution();
    base.SetParamFixed(0, true);
    base.SetParamFixed(1, true);
    double fixed[] = {100.0, 50000.0, 0.0};
    ASSERT_EQ(base.SetFixedParams(fixed), 0);
    const std::vector<double> values = {3, 5, 6, 7, 7, 8, 9, 4, 6, 5, 6, 7, 2, 8, 6};
    TData sample = Prepared(dtDiscrete, values);
    TPtrVect<TDistProxy> list(false);
    list.Add(&hyper);
    FitDistributions(list, sample);
    ASSERT_TRUE(hyper.Fitted());
    const double population = hyper.GetParam(2);
    ASSERT_GT(population, 99999.0);
    const std::string whole = std::to_string(static_cast<long long>(population));
    EXPECT_EQ(hyper.GetDistText(), "Hypergeom(100; 50000; " + whole + ")");
    EXPECT_EQ(hyper.GetParamValueText(2, 3), whole);
    EXPECT_EQ(ReadBack(hyper)->Params[2].Value[0], population);
}

// A sample beyond the kept size is checked on both of its ends and its values of lowest fitted
// density whole, and on the others at equally spaced ranks, weighted so that their mean is the
// sample's by the trapezoid rule; the texts still give the whole sample nearly its fitted
// log-likelihood.
TEST_F(FittedTextTest, ALargeSampleIsCheckedOnItsEndsAndRanksThatSpanIt)
{
    std::vector<double> values;
    for (int k = 0; k < 20000; ++k)
        values.push_back(12345.6037 + 0.04 * std::pow((k * 7919 % 20000) / 19999.0, 2.0));
    TData sample = Prepared(dtContinuous, values);
    const std::shared_ptr<const TFittedSample> kept = KeptFittedSample(sample);
    ASSERT_EQ(kept->Values.size(), LikelihoodCheckNodes + 1 + 2 * LikelihoodCheckTail);
    std::vector<double> sorted = kept->Values;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < LikelihoodCheckTail; ++k) {
        EXPECT_TRUE(std::binary_search(sorted.begin(), sorted.end(), sample.Values[k])) << k;
        EXPECT_TRUE(std::binary_search(sorted.begin(), sorted.end(), sample.Values[sample.Values.size() - 1 - k])) << k;
    }
    double weight = 0.0;
    double mean = 0.0;
    for (std::size_t k = 0; k < kept->Values.size(); ++k) {
        weight += kept->Weights[k];
        mean += kept->Weights[k] * (kept->Values[k] - 12345.6037);
    }
    EXPECT_NEAR(weight, 20000.0, 1e-9);
    EXPECT_NEAR(mean / weight, sample.GetStat(scMean) - 12345.6037, 1e-5);

    for (const int id : {NormalId, GammaId, WeibullId}) {
        OutputPrecision = 5;
        TDist dist(id);
        dist.Distribution().LowerState = bsFree;
        TData fitted = Prepared(dtContinuous, values);
        TPtrVect<TDistProxy> list(false);
        list.Add(&dist);
        FitDistributions(list, fitted);
        ASSERT_TRUE(dist.Fitted()) << dist.GetName();
        SCOPED_TRACE(dist.GetDistText());
        EXPECT_GE(MeanLogLikelihood(*ReadBack(dist), dist.Distribution(), values),
                  MeanLogLikelihood(dist.Distribution(), dist.Distribution(), values) - LikelihoodLossPerValue);
    }
}


// Parameters between 0.001 and 0.1 (a free location just below a smallest value of 0.0123 or so,
// a small scale, a uniform's ends 1.5e-16 apart at 0.0055555) need more significant digits than
// the output precision, up to the values themselves. A sample of 4,700 values, four of them far
// above the rest, is thinned for the check: the power function's loss lies in those four.
TEST_F(FittedTextTest, SmallParametersAndLargeSamplesKeepTheFit)
{
    std::vector<double> nearUniform;
    for (int k = 0; k < 50; ++k)
        nearUniform.push_back(0.0055555 + k * 3e-18);
    struct TCase {
        const char* Name;
        std::vector<int> Only;  // every family when empty
        std::vector<double> Values;
    };
    const TCase cases[] = {
        {"chisqr", {ChiSqrId}, SmallParamSample("chisqr")},
        {"gamma", {GammaId}, SmallParamSample("gamma")},
        {"gamma_small_scale", {GammaId}, SmallParamSample("gamma_small_scale")},
        {"weibull", {WeibullId}, SmallParamSample("weibull")},
        {"uniform", {UniformId}, nearUniform},
        {"large", {PowerFuncId}, SmallParamSample("large")},
        {"large", {}, SmallParamSample("large")},
    };
    for (const TCase& c : cases)
        ExpectTextsHoldTheSample(dtContinuous, c.Values, c.Name, c.Only, {5});
}
