/*
 * Tests TData, the sample container. SetData checks and stores a sample, SortAndGroup orders it
 * and merges equal discrete values into counts, and CalcStats fills the statistics that GetStat
 * reads; Shift, Scale, Histogram and Percentile then work on the stored values. Most tests go
 * through Prepared, which runs those three steps in that order. Reference statistics come from the
 * sample_data.csv and sample_stats.csv fixtures, joined by case number, and failures surface as
 * thrown TNumError codes that ThrownCode turns into an int.
 */
#include "distributions/Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "tests/common/NonFinite.h"

namespace {

// An empty weight vector is passed as a null pointer, so plain samples need no weights argument.
int SetData(TData& data, int type, int weighting, const std::vector<double>& values,
            const std::vector<double>& weights = {})
{
    return data.SetData(type, weighting, static_cast<int>(values.size()), values.data(),
                        weights.empty() ? nullptr : weights.data());
}

// A prepared sample: set, sorted and grouped, statistics computed.
TData Prepared(int type, int weighting, const std::vector<double>& values, const std::vector<double>& weights = {})
{
    TData data;
    // ASSERT macros need a void function, so a refusal is only reported here and the later steps
    // still run.
    EXPECT_EQ(SetData(data, type, weighting, values, weights), sdAccepted);
    data.SortAndGroup();
    data.CalcStats();
    return data;
}

template <typename F>
int ThrownCode(F f)
{
    // Returns the TNumError code that f throws, or -1 when f returns normally; exceptions of other
    // types pass through.
    try {
        f();
    } catch (TNumError e) {
        return e;
    }
    return -1;
}

struct SetDataCase {
    int type;
    int weighting;
    std::vector<double> values;
    std::vector<double> weights;
    int code;
};

TEST(TDataSetData, RefusesInvalidSamplesAndLeavesTheOldOne)
{
    // Every case is refused. Starting each one from the accepted sample 7, 8, 9 lets the loop
    // check that a refusal leaves the values, count, type and lack of weights unchanged. Discrete
    // counts must be positive whole numbers, so 0 and 1.5 both give sdBadCount.
    const SetDataCase cases[] = {
        {dtDiscrete, wtPlain, {1, 2, 2.5}, {}, sdNotWhole},
        {dtContinuous, wtWeighted, {1, 2}, {0, 0}, sdNoDensity},
        {dtContinuous, wtWeighted, {1, 2}, {1, -1}, sdNegativeDensity},
        {dtContinuous, wtWeighted, {1, 2}, {1e308, 1e308}, sdNoDensity},  // the sum overflows
        {dtDiscrete, wtWeighted, {1, 2}, {1, 0}, sdBadCount},
        {dtDiscrete, wtWeighted, {1, 2}, {1, 1.5}, sdBadCount},
        {dtContinuous, wtPlain, {3, 3, 3}, {}, sdAllEqual},
        {dtContinuous, wtPlain, {}, {}, sdAllEqual},
        {dtContinuous, wtPlain, {1, NaN, 2}, {}, sdNotFinite},
        {dtContinuous, wtPlain, {1, Inf}, {}, sdNotFinite},
        {dtDiscrete, wtPlain, {-Inf, 1}, {}, sdNotFinite},
        {dtContinuous, wtWeighted, {1, 2}, {1, NaN}, sdNotFinite},
        {dtDiscrete, wtWeighted, {1, 2}, {1, Inf}, sdNotFinite},
    };
    for (const SetDataCase& c : cases) {
        TData data;
        ASSERT_EQ(SetData(data, dtContinuous, wtPlain, {7, 8, 9}), sdAccepted);
        // The cases carry no names, so the message identifies one by its length and first weight.
        EXPECT_EQ(SetData(data, c.type, c.weighting, c.values, c.weights), c.code)
            << "values " << c.values.size() << " first weight " << (c.weights.empty() ? 0 : c.weights[0]);
        EXPECT_EQ(data.Values, (std::vector<double>{7, 8, 9}));
        EXPECT_EQ(data.Count, 3);
        EXPECT_EQ(data.DataType, dtContinuous);
        EXPECT_TRUE(data.Weights.empty());
    }
}

TEST(TDataSetData, NormalisesDensitiesAndKeepsCounts)
{
    TData data;
    // Continuous weights are densities divided by their sum: 1 and 3 sum to 4 and become 0.25 and
    // 0.75. Discrete weights are counts and stay as given.
    ASSERT_EQ(SetData(data, dtContinuous, wtWeighted, {1, 2}, {1, 3}), sdAccepted);
    EXPECT_EQ(data.Weights, (std::vector<double>{0.25, 0.75}));
    ASSERT_EQ(SetData(data, dtDiscrete, wtWeighted, {4, 1}, {2, 5}), sdAccepted);
    EXPECT_EQ(data.Weights, (std::vector<double>{2, 5}));
    EXPECT_EQ(data.DataType, dtDiscrete);
    EXPECT_EQ(data.Weighting, wtWeighted);
    // A plain sample set over a weighted one drops the old weights.
    ASSERT_EQ(SetData(data, dtContinuous, wtPlain, {4, 1}), sdAccepted);
    EXPECT_TRUE(data.Weights.empty());
}

TEST(TDataSortAndGroup, CollapsesDiscreteValuesIntoCounts)
{
    TData data;
    // The values 2, 1, 2, 3, 2 become 1, 2, 3 with counts 1, 3, 1. The sample turns weighted,
    // Count becomes the 3 distinct values and TotalWeight the 5 occurrences.
    ASSERT_EQ(SetData(data, dtDiscrete, wtPlain, {2, 1, 2, 3, 2}), sdAccepted);
    data.SortAndGroup();
    EXPECT_EQ(data.Values, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(data.Weights, (std::vector<double>{1, 3, 1}));
    EXPECT_EQ(data.Weighting, wtWeighted);
    EXPECT_EQ(data.Count, 3);
    EXPECT_EQ(data.TotalWeight, 5.0);
    data.CalcStats();
    // Every occurrence counts: n = 5, not the three distinct values.
    EXPECT_EQ(data.GetStat(scCount), 5.0);
    // The mean is 2 and the squared deviations sum to 2; 2 / 5 = 0.4, which gives the expected
    // sqrt(0.4 / 5).
    EXPECT_DOUBLE_EQ(data.GetStat(scStdErr), std::sqrt(0.4 / 5.0));

    // Grouping also merges repeated values of a weighted sample: the two 5s with counts 3 and 2
    // become one 5 with count 5.
    ASSERT_EQ(SetData(data, dtDiscrete, wtWeighted, {5, 0, 5}, {3, 4, 2}), sdAccepted);
    data.SortAndGroup();
    EXPECT_EQ(data.Values, (std::vector<double>{0, 5}));
    EXPECT_EQ(data.Weights, (std::vector<double>{4, 5}));
    EXPECT_EQ(data.TotalWeight, 9.0);
}

TEST(TDataSort, MovesEachWeightWithItsValue)
{
    // Distinct values with a weight that encodes the value, in a scrambled order, plus long runs
    // of equal values.
    std::vector<double> values;
    for (int i = 0; i < 2000; ++i)
        values.push_back(static_cast<double>((i * 7919) % 2003));
    values.insert(values.end(), 5000, 42.5);
    std::vector<double> weights;
    for (const double v : values)
        weights.push_back(v + 0.25);
    TData data;
    // SetValues and SetWeights store the arrays as given, without the normalisation SetData
    // applies, which is why the weights compare exactly.
    data.SetValues(static_cast<int>(values.size()), values.data());
    data.SetWeights(static_cast<int>(weights.size()), weights.data());
    data.Sort();
    EXPECT_TRUE(std::is_sorted(data.Values.begin(), data.Values.end()));
    for (int i = 0; i < data.Count; ++i)
        ASSERT_EQ(data.Weights[i], data.Values[i] + 0.25) << "at " << i;
    std::sort(values.begin(), values.end());
    EXPECT_EQ(data.Values, values);
}

TEST(TDataSort, EqualValuesKeepTheirOrderSoThatASortedSampleStaysAsItIs)
{
    // Repeated values with weights of their own, and a zero of either sign.
    const std::vector<double> values = {-0.0, 0.0, 1, 2, 2, 2, 3};
    const std::vector<double> weights = {1, 2, 3, 4, 5, 6, 7};
    TData data;
    data.SetValues(static_cast<int>(values.size()), values.data());
    data.SetWeights(static_cast<int>(weights.size()), weights.data());
    data.Sort();
    // -0.0 and 0.0 compare equal, so only a stable sort keeps the negative zero first. The weights
    // 1 to 7 coming back unchanged show that no element moved.
    EXPECT_EQ(data.Weights, weights);
    EXPECT_TRUE(std::signbit(data.Values[0]));
    EXPECT_FALSE(std::signbit(data.Values[1]));
}

// The samples of sample_data.csv, by case number.
std::map<int, TData> FixtureSamples()
{
    const FixtureTable table = LoadFixture("sample_data.csv");
    struct Raw {
        int type = 0;
        int weighting = 0;
        std::vector<double> values;
        std::vector<double> weights;
    };
    std::map<int, Raw> raw;
    for (const auto& row : table.rows) {
        // Each fixture row holds one value of a sample. Rows sharing a case number are gathered
        // into one Raw, which is created on its first row; the type and weighting of the last row
        // stand.
        Raw& r = raw[static_cast<int>(row[table.Column("case")])];
        r.type = static_cast<int>(row[table.Column("type")]);
        r.weighting = static_cast<int>(row[table.Column("weighting")]);
        r.values.push_back(row[table.Column("value")]);
        // A weight is read only for weighted cases, so plain cases may leave that column at any
        // value.
        if (r.weighting == wtWeighted)
            r.weights.push_back(row[table.Column("weight")]);
    }
    std::map<int, TData> samples;
    for (const auto& [id, r] : raw)
        samples.emplace(id, Prepared(r.type, r.weighting, r.values, r.weights));
    return samples;
}

TEST(TDataCalcStats, MatchesReferenceStatisticsOfPlainWeightedAndDiscreteSamples)
{
    const FixtureTable table = LoadFixture("sample_stats.csv");
    const std::map<int, TData> samples = FixtureSamples();
    // Maps each column of sample_stats.csv to the statistic code it holds.
    const std::pair<const char*, int> columns[] = {
        {"count", scCount}, {"min", scMin},       {"max", scMax},       {"mean", scMean},
        {"range", scRange}, {"stderr", scStdErr}, {"var", scVar},       {"stdev", scStdev},
        {"skew", scSkew},   {"kurt", scKurt},     {"median", scMedian}, {"cvar", scCVar},
    };
    // One row of statistics is expected per sample case.
    ASSERT_EQ(samples.size(), table.rows.size());
    double worst = 0.0;
    for (const auto& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("case")]);
        const TData& data = samples.at(id);
        for (const auto& [column, code] : columns) {
            const double expected = row[table.Column(column)];
            // A NaN reference marks a statistic the sample cannot have. GetStat must refuse it
            // with neNotAvailable instead of answering.
            if (std::isnan(expected)) {
                EXPECT_EQ(ThrownCode([&] { data.GetStat(code); }), neNotAvailable) << "case " << id << " " << column;
                continue;
            }
            // RelativeError turns absolute where a reference is 0, so the 1e-14 bound still
            // applies there.
            const double error = RelativeError(data.GetStat(code), expected);
            worst = std::max(worst, error);
            EXPECT_LE(error, 1e-14) << "case " << id << " " << column << ": " << data.GetStat(code) << " vs "
                                    << expected;
        }
    }
    // Records the largest error found as a property of the test in the gtest report.
    RecordProperty("worst_relative_error", (testing::Message() << worst).GetString());
}

TEST(TDataCalcStats, RefusesSamplesItCannotDescribe)
{
    TData data;
    EXPECT_EQ(ThrownCode([&] { data.CalcStats(); }), neError);  // no values

    ASSERT_EQ(SetData(data, dtContinuous, wtPlain, {1, 2, 3}), sdAccepted);
    data.SortAndGroup();
    EXPECT_EQ(ThrownCode([&] { data.CalcStats(); }), neError);  // n - 3 = 0

    // A project file may bring weights that do not match the values.
    const double values[] = {1, 2, 3, 4, 5};
    const double weights[] = {1, 1};
    // SetValues and SetWeights do not check that the counts agree, so this builds five values with
    // two weights. Sort, CalcStats, Histogram and Percentile must each refuse it.
    data.SetValues(5, values);
    data.SetWeights(2, weights);
    data.Weighting = wtWeighted;
    EXPECT_EQ(ThrownCode([&] { data.Sort(); }), neError);
    EXPECT_EQ(ThrownCode([&] { data.CalcStats(); }), neError);
    std::vector<double> edges, counts;
    EXPECT_EQ(ThrownCode([&] { data.Histogram(2, edges, counts); }), neError);
    EXPECT_EQ(ThrownCode([&] { data.Percentile(0.5); }), neError);

    // Deviations near 1e300 square to about 1e600, beyond the largest double.
    const double huge[] = {-1e300, 1e300, 0, 1};
    data.SetValues(4, huge);
    data.Weights.clear();
    data.Weighting = wtPlain;
    data.SortAndGroup();
    EXPECT_EQ(ThrownCode([&] { data.CalcStats(); }), neError);  // the variance overflows
}

// Scaled by a power of two, a sample's statistics scale exactly with it, wherever its values and
// its variance are doubles: the fourth powers of the deviations at a spread of 1e-100 or 1e100 are
// not, and refused such samples as invalid.
TEST(TDataCalcStats, FollowTheValuesToEveryScale)
{
    const std::vector<double> unitValues{1.0, 1.5, 2.25, 2.5, 4.0, 7.75};
    const std::vector<double> weights{1.0, 2.0, 0.5, 1.0, 3.0, 1.0};
    for (const int weighting : {wtPlain, wtWeighted}) {
        // A power-of-two factor changes only exponents, so each statistic is compared exactly with
        // the unit sample's. The variance scales by the square of the factor, and skewness and
        // kurtosis not at all.
        const TData unit = Prepared(dtContinuous, weighting, unitValues, weighting == wtWeighted ? weights : std::vector<double>{});
        for (const int exponent : {-1000, -600, -330, 330, 500}) {
            SCOPED_TRACE("weighting " + std::to_string(weighting) + " 2^" + std::to_string(exponent));
            std::vector<double> values(unitValues);
            for (double& x : values)
                x = std::ldexp(x, exponent);
            const TData scaled = Prepared(dtContinuous, weighting, values, weighting == wtWeighted ? weights : std::vector<double>{});
            for (const int code : {scMin, scMax, scMean, scMedian, scStdev, scStdErr})
                EXPECT_EQ(scaled.GetStat(code), std::ldexp(unit.GetStat(code), exponent)) << "code " << code;
            EXPECT_EQ(scaled.GetStat(scVar), std::ldexp(unit.GetStat(scVar), 2 * exponent));
            for (const int code : {scSkew, scKurt})
                EXPECT_EQ(scaled.GetStat(code), unit.GetStat(code)) << "code " << code;
        }
    }
}

// Carried to the units of a spread of about 1 from one below the normal doubles, the variance
// keeps its digits (a subnormal variance holds only a few) and does not meet the overflow of the
// factor's square.
TEST(TDataScale, KeepsTheVarianceOfASampleBelowTheNormalDoubles)
{
    const std::vector<double> unitValues{1.0, 1.5, 2.25, 2.5, 4.0, 7.75};
    const TData unit = Prepared(dtContinuous, wtPlain, unitValues);
    std::vector<double> values(unitValues);
    for (double& x : values)
        x = std::ldexp(x, -540);
    TData tiny = Prepared(dtContinuous, wtPlain, values);
    // Multiplying by 2^540 returns the values to the unit sample's scale. The stdev must come back
    // exactly, while the variance is held only to EXPECT_DOUBLE_EQ's four units in the last place.
    tiny.Scale(std::ldexp(1.0, 540));
    EXPECT_DOUBLE_EQ(tiny.GetStat(scVar), unit.GetStat(scVar));
    EXPECT_EQ(tiny.GetStat(scStdev), unit.GetStat(scStdev));
}

TEST(TDataWeights, AgreeWithTheValuesOnlyWithOneWeightEachAndAPositiveTotal)
{
    struct TCase {
        const char* Name;
        int Weighting;
        std::vector<double> Weights;
        double TotalWeight;
        bool Match;
        bool Usable;
    };
    // Match asks only that a weighted sample have one weight per value, and a plain one ignores
    // stray weights. Usable also needs a positive total.
    const TCase cases[] = {
        {"plain without weights", wtPlain, {}, 0.0, true, true},
        {"plain with stray weights", wtPlain, {1.0}, 0.0, true, true},
        {"weighted", wtWeighted, {0.5, 0.25, 0.25}, 1.0, true, true},
        {"weight missing", wtWeighted, {0.5, 0.5}, 1.0, false, false},
        {"weight too many", wtWeighted, {0.25, 0.25, 0.25, 0.25}, 1.0, false, false},
        {"zero total", wtWeighted, {0.0, 0.0, 0.0}, 0.0, true, false},
        {"negative total", wtWeighted, {1.0, 1.0, -3.0}, -1.0, true, false},
        {"NaN total", wtWeighted, {1.0, 1.0, 1.0}, NaN, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TData data;
        data.Weighting = c.Weighting;
        data.SetValues(3, std::vector<double>{1.0, 2.0, 3.0}.data());
        data.Weights = c.Weights;
        // TotalWeight is set directly, not summed, so the NaN case shows the check reads the
        // stored total: its weights 1, 1, 1 alone would pass.
        data.TotalWeight = c.TotalWeight;
        EXPECT_EQ(data.WeightsMatchValues(), c.Match);
        EXPECT_EQ(data.WeightsUsable(), c.Usable);
    }
}

TEST(TDataShift, MovesTheLocationStatisticsOnly)
{
    // The mean of 1, 2, 3, 4, 6 is 3.2. After the shift it is 8.2, and the coefficient of
    // variation becomes the unchanged stdev over 8.2.
    TData data = Prepared(dtContinuous, wtPlain, {1, 2, 3, 4, 6});
    // Copied before the shift; the copy's empty statistics are checked at the end.
    const TData before = data;
    const std::map<int, double> stats = data.Stats;
    data.Shift(5.0);
    EXPECT_EQ(data.Values, (std::vector<double>{6, 7, 8, 9, 11}));
    for (const int code : {scMin, scMax, scMean, scMedian})
        EXPECT_DOUBLE_EQ(data.GetStat(code), stats.at(code) + 5.0) << "code " << code;
    for (const int code : {scRange, scStdErr, scVar, scStdev, scSkew, scKurt, scCount})
        EXPECT_EQ(data.GetStat(code), stats.at(code)) << "code " << code;
    EXPECT_DOUBLE_EQ(data.GetStat(scCVar), stats.at(scStdev) / (stats.at(scMean) + 5.0));

    // Moved to a zero mean the coefficient of variation is not available.
    data.Shift(-5.0 - stats.at(scMean));
    EXPECT_EQ(ThrownCode([&] { data.GetStat(scCVar); }), neNotAvailable);
    EXPECT_TRUE(before.Stats.empty());  // a copy carries no statistics
}

TEST(TDataCalcStats, DropsAStaleCoefficientOfVariation)
{
    TData data = Prepared(dtContinuous, wtPlain, {1, 2, 3, 4, 6});
    ASSERT_NO_THROW(data.GetStat(scCVar));
    // -2 to 2 has mean 0, so the coefficient of variation computed for the earlier sample must not
    // survive the recalculation.
    ASSERT_EQ(SetData(data, dtContinuous, wtPlain, {-2, -1, 0, 1, 2}), sdAccepted);
    data.SortAndGroup();
    data.CalcStats();
    EXPECT_EQ(ThrownCode([&] { data.GetStat(scCVar); }), neNotAvailable);
    // The entry is removed from Stats, not only refused by GetStat.
    EXPECT_EQ(data.Stats.count(scCVar), 0u);
}

struct HistogramCase {
    const char* name;
    std::vector<double> values;
    std::vector<double> weights;  // empty for plain data
    // Holds the lower edge of each class, k in all. Left empty, Histogram fills in k equal-width
    // edges from the minimum up.
    int k;
    std::vector<double> edges;    // empty: equal-width classes
    std::vector<double> counts;
    std::vector<double> edgesOut;
};

TEST(TDataHistogram, CountsEveryValueInRangeOnce)
{
    // A value x falls in class j when edge j <= x < edge j + 1, the last class being open above.
    // Values below the first edge are counted nowhere, so edges 1, 2, 3 give counts 2, 2, 2 for
    // the values 1, 1, 2, 2, 3, 5. Equal width with k = 4 over 0 to 4 gives width 1 and puts the
    // maximum 4 in the last class.
    const HistogramCase cases[] = {
        {"equal width, maximum in the last class", {0, 1, 2, 3, 4}, {}, 4, {}, {1, 1, 1, 2}, {0, 1, 2, 3}},
        {"equal width, weighted", {0, 1, 2, 3, 4}, {0.1, 0.2, 0.3, 0.1, 0.3}, 2, {}, {0.3, 0.7}, {0, 2}},
        {"first edge above the minimum", {0, 1, 2, 3, 4}, {}, 2, {1.5, 3}, {1, 2}, {1.5, 3}},
        {"last edge at the maximum", {0, 1, 2, 3, 4}, {}, 3, {0, 2, 4}, {2, 2, 1}, {0, 2, 4}},
        {"values on the edges", {1, 1, 2, 2, 3, 5}, {}, 3, {1, 2, 3}, {2, 2, 2}, {1, 2, 3}},
        {"an empty class between equal edges", {0, 1, 2, 3}, {}, 3, {0, 1, 1}, {1, 0, 3}, {0, 1, 1}},
        {"counts of discrete data", {1, 2, 5}, {3, 1, 2}, 2, {2, 4}, {1, 2}, {2, 4}},
        {"an infinite first edge", {-7, 1}, {}, 2, {-Inf, 0}, {1, 1}, {-Inf, 0}},
        {"values out of order", {3, 0, 2, 1, 4}, {}, 2, {0, 2}, {2, 3}, {0, 2}},
    };
    for (const HistogramCase& c : cases) {
        TData data;
        data.SetValues(static_cast<int>(c.values.size()), c.values.data());
        if (!c.weights.empty()) {
            data.SetWeights(static_cast<int>(c.weights.size()), c.weights.data());
            // The weighting is set explicitly so that the weights take part in the counts.
            data.Weighting = wtWeighted;
        }
        std::vector<double> edges = c.edges;
        std::vector<double> counts;
        data.Histogram(c.k, edges, counts);
        ASSERT_EQ(counts.size(), c.counts.size()) << c.name;
        for (std::size_t j = 0; j < counts.size(); ++j)
            EXPECT_DOUBLE_EQ(counts[j], c.counts[j]) << c.name << " class " << j;
        EXPECT_EQ(edges, c.edgesOut) << c.name;
    }
}

TEST(TDataHistogram, RefusesClassesItCannotForm)
{
    TData data;
    const double values[] = {0, 1, 2};
    data.SetValues(3, values);
    std::vector<double> counts;
    std::vector<double> none;
    // Refused are no classes, descending edges, three edges for two classes, a NaN edge, and equal
    // values, whose equal-width classes would have no width.
    EXPECT_EQ(ThrownCode([&] { data.Histogram(0, none, counts); }), neError);
    std::vector<double> descending{2, 1};
    EXPECT_EQ(ThrownCode([&] { data.Histogram(2, descending, counts); }), neError);
    std::vector<double> wrongSize{0, 1, 2};
    EXPECT_EQ(ThrownCode([&] { data.Histogram(2, wrongSize, counts); }), neError);
    std::vector<double> withNaN{0, NaN};
    EXPECT_EQ(ThrownCode([&] { data.Histogram(2, withNaN, counts); }), neError);
    const double equal[] = {3, 3, 3};
    data.SetValues(3, equal);  // SetData refuses such a sample; a project file may not
    EXPECT_EQ(ThrownCode([&] { data.Histogram(2, none, counts); }), neError);
    // After the refusals the caller's empty edges vector is still empty.
    EXPECT_TRUE(none.empty());
}

TEST(TDataPercentile, UsesTheWeightsOfAWeightedSample)
{
    TData data;
    const double values[] = {1, 2, 3, 4};
    data.SetValues(4, values);
    // The plain median of 1, 2, 3, 4 lies halfway between 2 and 3, and p = 0 and 1 give the
    // minimum and maximum.
    EXPECT_EQ(data.Percentile(0.5), 2.5);
    EXPECT_EQ(data.Percentile(0.0), 1.0);
    EXPECT_EQ(data.Percentile(1.0), 4.0);
    const double weights[] = {1, 1, 1, 5};
    data.SetWeights(4, weights);
    data.Weighting = wtWeighted;
    // The weights 1, 1, 1, 5 total 8. Half of that, 4, is reached only within the weight of the
    // value 4, so the median moves there.
    EXPECT_EQ(data.Percentile(0.5), 4.0);
}

TEST(TData, CopiesLeaveTheStatisticsBehind)
{
    TData data = Prepared(dtDiscrete, wtPlain, {2, 1, 2, 3, 2});
    TData copy;
    copy.Stats[scMode] = 1.0;
    // Assignment drops both the source's statistics and the target's own stale scMode entry.
    copy = data;
    EXPECT_EQ(copy.Values, data.Values);
    EXPECT_EQ(copy.Weights, data.Weights);
    EXPECT_EQ(copy.TotalWeight, 5.0);
    EXPECT_EQ(copy.Weighting, wtWeighted);
    EXPECT_EQ(copy.DataType, dtDiscrete);
    EXPECT_TRUE(copy.Stats.empty());
    // Min and Max work without statistics, and they throw neError once Clear leaves no values.
    EXPECT_EQ(copy.Min(), 1.0);
    EXPECT_EQ(copy.Max(), 3.0);
    copy.Clear();
    EXPECT_EQ(copy.Count, 0);
    EXPECT_EQ(ThrownCode([&] { copy.Min(); }), neError);
    EXPECT_EQ(ThrownCode([&] { copy.Max(); }), neError);
}

}  // namespace
