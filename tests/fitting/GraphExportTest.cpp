/*
 * Tests ExportGraphData, which writes the graph of one type for a list of distributions and a
 * prepared sample as a delimited text file. Each test builds a small sample and list, exports,
 * then reads the file back with ReadTable and Number and compares fields with closed forms. Curve
 * types are checked on a 501-point grid over the sample's range, and sample graphs one row per
 * sample value. The delimiter is the global ExportDelimiter, so tests that read fields set it
 * through TScopedDelimiter, which restores it for the tests that follow.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/distributions/TestFamilies.h"
#include "tests/services/ServicesTestSupport.h"
#include "fitting/Dist.h"
#include "fitting/GraphExport.h"
#include "tests/fitting/GraphTestFamilies.h"
#include "services/NumberTexts.h"
#include "tests/common/Concurrent.h"

namespace {

// Relative-error bound close to double precision, so grid positions and closed-form values must
// match almost to the last bit.
constexpr double Tolerance = 1e-15;

// The fields of every line of a file, split at the delimiter; empty fields kept.
std::vector<std::vector<std::string>> ReadTable(const std::string& path, char delimiter = ';')
{
    // A trailing newline adds no empty row because getline fails at end of input, so "x\n1\n"
    // gives two rows.
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(ReadFileBytes(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Each delimiter ends one field, so "a;;b" gives {"a", "", "b"} and a line ending in ';'
        // gets a trailing empty field from the push after the loop.
        for (std::size_t end; (end = line.find(delimiter, start)) != std::string::npos; start = end + 1)
            fields.push_back(line.substr(start, end - start));
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

// from_chars ignores the process locale and must consume the whole field, so an empty field or
// "1,5" records a failure and the test goes on with what was parsed (0 or 1).
double Number(const std::string& field)
{
    double value = 0.0;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    if (result.ec != std::errc() || result.ptr != field.data() + field.size())
        ADD_FAILURE() << "not a number: '" << field << "'";
    return value;
}

// The delimiter a test sets, restored afterwards.
class TScopedDelimiter {
public:
    // Copies are deleted so the saved delimiter is restored exactly once, by the one object that
    // saved it.
    explicit TScopedDelimiter(char delimiter) : saved(ExportDelimiter) { ExportDelimiter = delimiter; }
    ~TScopedDelimiter() { ExportDelimiter = saved; }
    TScopedDelimiter(const TScopedDelimiter&) = delete;
    TScopedDelimiter& operator=(const TScopedDelimiter&) = delete;

private:
    char saved;
};

// Returns a raw pointer that the tests hand straight to a TPtrVect; the name "Exp" becomes the
// column header.
TDist* Exponential(double lambda, double location)
{
    auto family = std::make_unique<TTestExp>(lambda, location);
    family->Name = TStr("Exp");
    return new TDist(std::move(family));
}

// The tests check shape 2 on [0, 1] against the density 2x and shape 1 against the uniform law,
// with no values past 1.
TDist* Power(double shape, double a, double b)
{
    return new TDist(MakeGraphFamily<TGraphPower>("Power", shape, a, b));
}

}  // namespace

TEST(GraphExport, CurvesOnTheFirstDistributionsGridOverTheSampleRange)
{
    const TScopedDelimiter delimiter(';');
    const TTempFolder folder;
    const TData sample = PreparedSample({0.5, 1.0, 1.7, 2.2, 3.0});
    TPtrVect<TDist> list(true);
    constexpr double lambda = 8.0;
    list.Add(Exponential(lambda, 0.0));
    list.Add(Power(2.0, 0.0, 1.0));
    // The second distribution gets a different line quality while the file still has 501 grid
    // rows, so the grid comes from the first distribution.
    list[1]->SeriesStyle.LineQuality = 7;
    const std::string file = folder.File("pdf.csv");
    ASSERT_TRUE(ExportGraphData(list, sample, gtPDF, file));

    const auto rows = ReadTable(file);
    // A header plus 501 points: the sample range 0.5..3.0 in 500 steps of 0.005.
    ASSERT_EQ(rows.size(), 502u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"x", "Exp", "Power"}));
    for (std::size_t i = 0; i <= 500; ++i) {
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 3u) << i;
        const double x = Number(row[0]);
        // Grid point i is 0.5 + 0.005 i, e.g. i = 100 gives 1.0.
        EXPECT_LT(RelativeError(x, 0.5 + static_cast<double>(i) * 0.005), Tolerance) << i;
        // Values far below 1e-6 keep their digits.
        EXPECT_LT(RelativeError(Number(row[1]), lambda * std::exp(-lambda * x)), 1e-14) << x;
        // The power law lives on [0, 1] only.
        if (x <= 1.0)
            EXPECT_LT(RelativeError(Number(row[2]), 2.0 * x), Tolerance) << x;
        else
            EXPECT_EQ(row[2], "") << x;
    }
    // The ends are written in their shortest form, "0.5" and "3", not with padded digits.
    EXPECT_EQ(rows[1][0], "0.5");
    EXPECT_EQ(rows[501][0], "3");
    // At x = 3 the density is 8 e^-24, about 3e-10, which must be written as a number, not as zero
    // or blank.
    EXPECT_LT(Number(rows[501][1]), 1e-9);
}

TEST(GraphExport, AFileKeepsOneDelimiterWhileAnotherThreadChangesIt)
{
    const TScopedDelimiter restore(';');
    const TTempFolder folder;
    const TData sample = PreparedSample({0.5, 1.0, 1.7, 2.2, 3.0});
    TPtrVect<TDist> list(true);
    list.Add(Exponential(8.0, 0.0));
    list.Add(Exponential(2.0, 0.0));
    const std::string file = folder.File("pdf.csv");
    int mixed = 0;
    // The writer thread flips the delimiter between ',' and ';' while the file is exported again
    // and again; numbers contain no commas, so text.at(1), just after the header's "x", is the
    // delimiter this file used, and any occurrence of the other one marks a file that switched
    // mid-way.
    WhileAnotherThreadWrites([](int i) { ExportDelimiter = i % 2 == 0 ? ',' : ';'; },
                             [&] {
                                 ASSERT_TRUE(ExportGraphData(list, sample, gtPDF, file));
                                 const std::string text = ReadFileBytes(file);
                                 const char other = text.at(1) == ';' ? ',' : ';';
                                 mixed += text.find(other) != std::string::npos;
                             },
                             100);
    EXPECT_EQ(mixed, 0);
}

TEST(GraphExport, DiscreteSampleRowsAreItsWholeNumbers)
{
    const TScopedDelimiter delimiter(',');
    const TTempFolder folder;
    const TData sample = PreparedSample({0.0, 3.0, 7.0, 7.0, 12.0, 20.0}, dtDiscrete);
    TPtrVect<TDist> list(true);
    auto binomial = std::make_unique<TTestBinomial>();
    binomial->Trials = 30.0;
    binomial->Prob = 0.25;
    binomial->Name = TStr("Binomial");
    binomial->Prepare();
    binomial->ParamsChanged();
    list.Add(new TDist(std::move(binomial)));
    const std::string file = folder.File("cdf.csv");
    ASSERT_TRUE(ExportGraphData(list, sample, gtCDF, file));

    const auto rows = ReadTable(file, ',');
    // A discrete sample from 0 to 20 gives one row per whole number, 21 rows, plus the header.
    ASSERT_EQ(rows.size(), 22u);
    double cumulative = 0.0;
    for (int k = 0; k <= 20; ++k) {
        const auto& row = rows[static_cast<std::size_t>(k) + 1];
        ASSERT_EQ(row.size(), 2u);
        EXPECT_EQ(row[0], std::to_string(k));
        // Adds the binomial pmf C(30,k) 0.25^k 0.75^(30-k), computed in log space with lgamma(31)
        // = ln 30!, so the running sum is the CDF at k.
        cumulative += std::exp(std::lgamma(31.0) - std::lgamma(k + 1.0) - std::lgamma(31.0 - k) +
                               k * std::log(0.25) + (30.0 - k) * std::log(0.75));
        EXPECT_LT(RelativeError(Number(row[1]), cumulative), 1e-13) << k;
    }
}

TEST(GraphExport, SampleGraphsAtEachValue)
{
    const TScopedDelimiter delimiter(';');
    const TTempFolder folder;
    const std::vector<double> values{0.3, 0.8, 1.4, 2.9};
    const TData sample = PreparedSample(values);
    TPtrVect<TDist> list(true);
    list.Add(Exponential(1.0, 0.0));
    list.Add(Power(1.0, 0.0, 1.0));

    for (const TGraphType type : {gtPP, gtQQ, gtDif}) {
        // The same path is reused for every type, so each export must overwrite the previous file.
        const std::string file = folder.File("sample.csv");
        ASSERT_TRUE(ExportGraphData(list, sample, type, file));
        const auto rows = ReadTable(file);
        ASSERT_EQ(rows.size(), 5u) << type;
        const bool pp = type == gtPP;
        // Only the P-P graph adds an empirical-probability column, which shifts the distribution
        // columns one place right.
        EXPECT_EQ(rows[0], pp ? (std::vector<std::string>{"x", "P_empirical", "Exp", "Power"})
                              : (std::vector<std::string>{"x", "Exp", "Power"}));
        for (int i = 0; i < 4; ++i) {
            const auto& row = rows[static_cast<std::size_t>(i) + 1];
            ASSERT_EQ(row.size(), pp ? 4u : 3u) << type;
            EXPECT_EQ(Number(row[0]), values[i]);
            // The empirical probability of the i-th of four values, e.g. 0.25 for 0.3 and 1 for
            // 2.9.
            const double p = (i + 1) / 4.0;
            const double f = -std::expm1(-values[i]);
            const std::string& exp = row[pp ? 2 : 1];
            const std::string& power = row[pp ? 3 : 2];
            switch (type) {
            case gtPP:
                EXPECT_EQ(Number(row[1]), p);
                EXPECT_LT(RelativeError(Number(exp), f), Tolerance) << i;
                break;
            case gtDif:
                // The difference p - F can be close to zero, so an absolute bound is used.
                EXPECT_LT(std::fabs(Number(exp) - (p - f)), 1e-16) << i;
                break;
            default:
                // The Q-Q value is the exponential quantile at the mid probability (i + 0.5)/4,
                // e.g. -ln(0.875) ≈ 0.134 for the first value.
                EXPECT_LT(RelativeError(Number(exp), -std::log1p(-(i + 0.5) / 4.0)), Tolerance) << i;
                break;
            }
            // The uniform power law ends at 1: the values above it get no field.
            EXPECT_EQ(power.empty(), values[i] > 1.0) << type << " " << i;
        }
    }
}

TEST(GraphExport, EmptyListWritesOnlyTheSampleColumns)
{
    const TScopedDelimiter delimiter(';');
    const TTempFolder folder;
    const TData sample = PreparedSample({1.0, 2.0, 3.0, 4.0});
    const TPtrVect<TDist> list(false);
    const std::string file = folder.File("empty.csv");

    // With no distributions the P-P file still holds x and the empirical probability; the last row
    // is the maximum, 4, at probability 1.
    ASSERT_TRUE(ExportGraphData(list, sample, gtPP, file));
    const auto pp = ReadTable(file);
    ASSERT_EQ(pp.size(), 5u);
    for (const auto& row : pp)
        EXPECT_EQ(row.size(), 2u);
    EXPECT_EQ(pp[4], (std::vector<std::string>{"4", "1"}));

    // A curve type with no distributions still writes the 501-point x grid, one field per row.
    ASSERT_TRUE(ExportGraphData(list, sample, gtSurv, file));
    const auto surv = ReadTable(file);
    ASSERT_EQ(surv.size(), 502u);
    for (const auto& row : surv)
        EXPECT_EQ(row.size(), 1u);
}

TEST(GraphExport, NamesThatHoldTheDelimiterStayOneField)
{
    const TScopedDelimiter delimiter(';');
    const TTempFolder folder;
    const TData sample = PreparedSample({1.0, 2.0, 3.0, 4.0});
    TPtrVect<TDist> list(true);
    list.Add(Exponential(1.0, 0.0));
    list[0]->SetTitle("Fit \"a;b\"");
    const std::string file = folder.File("names.csv");
    ASSERT_TRUE(ExportGraphData(list, sample, gtQQ, file));
    const std::string text = ReadFileBytes(file);
    // The title is quoted and its inner quotes doubled, so Fit "a;b" becomes "Fit ""a;b""" and the
    // ';' inside it starts no new field.
    EXPECT_EQ(text.substr(0, text.find('\n')), "x;\"Fit \"\"a;b\"\"\"");
}

TEST(GraphExport, NumbersIgnoreTheProcessLocale)
{
    // A locale that writes decimal commas, as the windows' toolkit may set it.
    struct TScopedLocale {
        // The destructor resets the locale to "C" whether or not the German one was set.
        bool Set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        ~TScopedLocale() { std::setlocale(LC_ALL, "C"); }
    } locale;
    if (!locale.Set)
        GTEST_SKIP() << "no German locale";
    const TScopedDelimiter delimiter(';');
    const TTempFolder folder;
    const TData sample = PreparedSample({0.25, 1.5, 2.0, 4.0});
    TPtrVect<TDist> list(true);
    list.Add(Exponential(1.0, 0.0));
    const std::string file = folder.File("locale.csv");
    ASSERT_TRUE(ExportGraphData(list, sample, gtPP, file));
    const std::string text = ReadFileBytes(file);
    EXPECT_EQ(text.find(','), std::string::npos);
    // The first data row is x = 0.25 at empirical probability 1/4, both written with a '.' despite
    // the comma locale.
    EXPECT_EQ(text.substr(text.find('\n') + 1, 10), "0.25;0.25;");
}

TEST(GraphExport, FileThatCannotBeWrittenThrowsZeroAndLeavesNothing)
{
    const TTempFolder folder;
    const TData sample = PreparedSample({1.0, 2.0, 3.0, 4.0});
    TPtrVect<TDist> list(true);
    list.Add(Exponential(1.0, 0.0));
    const std::string missingFolder = folder.File("missing");
    // A path inside a folder that does not exist and an empty path; errno is preset to EACCES to
    // check that the export resets it to 0 when it throws the double 0.
    for (const std::string& file : {missingFolder + "/graph.csv", std::string()}) {
        errno = EACCES;
        try {
            ExportGraphData(list, sample, gtCDF, file);
            ADD_FAILURE() << "no failure for '" << file << "'";
        } catch (double value) {
            EXPECT_EQ(value, 0.0);
            EXPECT_EQ(errno, 0);
        }
    }
    // Nothing is created: neither the missing folder nor any leftover file in the temporary
    // folder.
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path));
}

TEST(GraphExport, ReplacesAnExistingFileWhole)
{
    const TScopedDelimiter delimiter(';');
    const TTempFolder folder;
    const TData sample = PreparedSample({1.0, 2.0, 3.0, 4.0});
    const TPtrVect<TDist> list(false);
    const std::string file = folder.File("old.csv");
    // The old content is far longer than the new, so any leftover tail would show up after the new
    // rows.
    WriteFileBytes(file, std::string(100000, 'z'));
    ASSERT_TRUE(ExportGraphData(list, sample, gtQQ, file));
    EXPECT_EQ(ReadFileBytes(file), "x\n1\n2\n3\n4\n");
    // Exactly one entry remains, so no temporary or backup file is left beside the result.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path), {}), 1);
}
