// The viewer's statistics, function values, inverse, delimiter probabilities and axis ranges.
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "fitting/Dist.h"
#include "services/NumberTexts.h"
#include "tests/common/Fixture.h"
#include "viewer/ViewCalc.h"

namespace {

// Builds a family by name and sets its parameters in the order the family expects; a refused set
// fails the test and names the family.
std::unique_ptr<TDist> MakeDist(const std::string& name, std::vector<double> params)
{
    auto dist = std::make_unique<TDist>(std::string_view(name));
    EXPECT_TRUE(dist->SetParams(params.data())) << name;
    return dist;
}

// One reference line: family name, its parameters, the argument, and the expected values.
struct TRefLine {
    std::string Name;
    std::vector<double> Params;
    double Arg;
    std::vector<double> Values;
};

// Splits text at whitespace; the word nan becomes NaN, marking a value the viewer must show as
// N/A.
std::vector<double> Numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> numbers;
    std::string word;
    while (in >> word)
        numbers.push_back(word == "nan" ? NAN : std::stod(word));
    return numbers;
}

// Reads fixture lines as name | parameters | argument | values, skipping empty lines and lines
// starting with #; an empty result fails, so a missing file cannot pass unnoticed.
std::vector<TRefLine> LoadRefs(const std::string& file)
{
    std::ifstream in(std::string(QV_FIXTURE_DIR) + "/" + file);
    std::vector<TRefLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> parts;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '|');)
            parts.push_back(part);
        lines.push_back({parts[0], Numbers(parts[1]), std::stod(parts[2]), Numbers(parts[3])});
    }
    EXPECT_FALSE(lines.empty()) << file;
    return lines;
}

double Read(const std::string& text)
{
    return std::stod(text);
}

}  // namespace

TEST(ViewCalc, FunctionValuesMatchReference)
{
    for (const TRefLine& ref : LoadRefs("viewer_functions.txt")) {
        const auto dist = MakeDist(ref.Name, ref.Params);
        // The argument is passed as text, the way the viewer's edit field would give it, and
        // values come back at 15 digits.
        const TFunctionTexts t = CalcFunctionValues(*dist, std::to_string(ref.Arg), 15);
        // The reference values follow this order: density, distribution, survival, hazard,
        // cumulative hazard.
        const std::string got[5] = {t.Pdf, t.Cdf, t.Surv, t.Haz, t.CHaz};
        for (int i = 0; i < 5; ++i) {
            if (std::isnan(ref.Values[i])) {
                EXPECT_EQ(got[i], "N/A") << ref.Name << " field " << i;
                continue;
            }
            EXPECT_LT(RelativeError(Read(got[i]), ref.Values[i]), 1e-12) << ref.Name << " x=" << ref.Arg << " field " << i;
        }
    }
}

TEST(ViewCalc, InverseMatchesReference)
{
    for (const TRefLine& ref : LoadRefs("viewer_inverse.txt")) {
        const auto dist = MakeDist(ref.Name, ref.Params);
        // Only the first reference value is used, the quantile for probability p, checked to a
        // relative error of 1e-10.
        EXPECT_LT(RelativeError(Read(CalcInverseText(*dist, std::to_string(ref.Arg), 15)), ref.Values[0]), 1e-10)
            << ref.Name << " p=" << ref.Arg;
    }
}

TEST(ViewCalc, FunctionValuesEdges)
{
    // The parameters put the spread first and the location second: mean 1 and standard deviation
    // 2, so x = 1 is the median.
    const auto normal = MakeDist("Normal", {2, 1});
    // The median: distribution and survival both one half; a comma reads as the separator.
    const TFunctionTexts median = CalcFunctionValues(*normal, "1,0", 5);
    EXPECT_EQ(median.Cdf, "0.5");
    EXPECT_EQ(median.Surv, "0.5");
    // Not a number: every field stays N/A.
    const TFunctionTexts bad = CalcFunctionValues(*normal, "x1", 5);
    EXPECT_EQ(bad.Pdf + bad.Cdf + bad.Surv + bad.Haz + bad.CHaz, "N/AN/AN/AN/AN/A");
    // Below the support of a lower-bounded family.
    const auto exponential = MakeDist("Exponential", {0.5, 1});
    const TFunctionTexts below = CalcFunctionValues(*exponential, "0.5", 5);
    EXPECT_EQ(below.Pdf, "N/A");
    EXPECT_EQ(below.Cdf, "N/A");
    // An infinite density at the lower end of a Weibull with shape below 1.
    const auto weibull = MakeDist("Weibull", {0.5, 1, 0});
    const TFunctionTexts atZero = CalcFunctionValues(*weibull, "0", 5);
    EXPECT_EQ(atZero.Pdf, "+INF");
    EXPECT_EQ(atZero.Cdf, "0");
}

TEST(ViewCalc, StatisticsAndInverseEdges)
{
    const auto normal = MakeDist("Normal", {2, 1});
    // Row indices used below: 0 and 1 are the lower and upper ends, 2 the mode, 3 the mean, 4 the
    // variance and 6 the coefficient of variation.
    const auto rows = CalcViewerStatistics(*normal, 5);
    // The ends of an unbounded family are infinite.
    EXPECT_EQ(rows[0].Text, "-INF");
    EXPECT_EQ(rows[1].Text, "+INF");
    EXPECT_EQ(rows[3].Text, "1");      // mean
    EXPECT_EQ(rows[4].Text, "4");      // variance
    // The coefficient of variation is the standard deviation over the mean, 2 / 1 = 2.
    EXPECT_EQ(rows[6].Text, "2");      // coefficient of variation
    EXPECT_TRUE(rows[8].Enabled);
    // P = 0 and 1 give the ends; outside [0, 1] fails.
    EXPECT_EQ(CalcInverseText(*normal, "0", 5), "-INF");
    EXPECT_EQ(CalcInverseText(*normal, "1.5", 5), "N/A");
    // With bounds 0 and 1, the probabilities 0 and 1 map to those finite bounds instead of to
    // infinities.
    const auto beta = MakeDist("Beta", {2, 3, 0, 1});
    EXPECT_EQ(CalcInverseText(*beta, "0", 5), "0");
    EXPECT_EQ(CalcInverseText(*beta, "1", 5), "1");
    // A discrete distribution has no inverse here.
    const auto poisson = MakeDist("Poisson", {10});
    EXPECT_EQ(CalcInverseText(*poisson, "0.5", 5), "N/A");
    // The Cauchy family gives its mode only: the other statistics are empty and disabled.
    const auto cauchy = std::make_unique<TDist>(std::string_view("Cauchy"));
    cauchy->SetDefaults();
    const auto cauchyRows = CalcViewerStatistics(*cauchy, 5);
    EXPECT_TRUE(cauchyRows[2].Enabled);
    EXPECT_FALSE(cauchyRows[3].Enabled);
    EXPECT_EQ(cauchyRows[3].Text, "");
    EXPECT_EQ(CalcInverseText(*cauchy, "1", 5), "+INF");
}

TEST(ViewCalc, DelimitersContinuous)
{
    // Standard normal: a single delimiter at 0 gives one half below and above it and zero exactly
    // at it, and only the X1 rows are enabled.
    const auto normal = MakeDist("Normal", {1, 0});
    const TDelimResult one = CalcDelimiters(*normal, 1, "0", "1", 5, "Invalid %s");
    EXPECT_EQ(one.Fields[0].Text, "0.5");
    EXPECT_EQ(one.Fields[1].Text, "0");
    EXPECT_EQ(one.Fields[2].Text, "0.5");
    EXPECT_TRUE(one.Fields[2].Enabled);
    EXPECT_FALSE(one.Fields[3].Enabled);
    EXPECT_FALSE(one.Fields[6].Enabled);
    ASSERT_EQ(one.Lines.size(), 1u);
    // The line is drawn at the density at 0, 1 over the square root of 2 pi, in the family's
    // colour.
    EXPECT_NEAR(one.Lines[0].Y, 0.3989422804014327, 1e-15);
    EXPECT_EQ(one.Lines[0].Color, normal->Color);

    // A comma reads as the decimal separator here too; between -1.96 and 1.96 lies 0.95 at four
    // digits.
    const TDelimResult two = CalcDelimiters(*normal, 2, "-1.96", "1,96", 4, "Invalid %s");
    EXPECT_EQ(two.Fields[6].Text, "0.95");
    EXPECT_EQ(two.Lines.size(), 2u);

    // X2 not above X1: the X1 rows stay, the X2 rows and the middle row name X2.
    const TDelimResult swapped = CalcDelimiters(*normal, 2, "1", "0", 5, "Invalid %s");
    EXPECT_EQ(swapped.Fields[2].Text, FormatNumber(0.15865525393145707, 5));
    for (int r = 3; r < 7; ++r)
        EXPECT_EQ(swapped.Fields[r].Text, "Invalid X2");
    EXPECT_EQ(swapped.Lines.size(), 1u);

    const auto exponential = MakeDist("Exponential", {1, 0});
    // X1 at -1 lies below the exponential's support from 0, so rows 0 to 2 name X1 and row 3 shows
    // N/A.
    const TDelimResult outside = CalcDelimiters(*exponential, 2, "-1", "2", 5, "Invalid %s");
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(outside.Fields[r].Text, "Invalid X1");
    EXPECT_EQ(outside.Fields[3].Text, "N/A");
}

TEST(ViewCalc, DelimitersDiscrete)
{
    const auto binomial = MakeDist("Binomial", {10, 0.5});
    // A fractional delimiter is used as its whole part and shown so.
    const TDelimResult floored = CalcDelimiters(*binomial, 1, "2.7", "", 5, "Invalid %s");
    EXPECT_EQ(floored.EditTexts[0], "2");
    EXPECT_EQ(floored.Fields[1].Text, FormatNumber(45.0 / 1024.0, 5));
    EXPECT_EQ(floored.Fields[0].Text, FormatNumber(11.0 / 1024.0, 5));
    ASSERT_EQ(floored.Lines.size(), 1u);
    // A discrete delimiter line has colour 0 and is drawn at the probability of its value.
    EXPECT_EQ(floored.Lines[0].Color, 0);
    EXPECT_DOUBLE_EQ(floored.Lines[0].Y, 45.0 / 1024.0);
    // Neighbouring delimiters leave nothing strictly between them.
    const TDelimResult neighbours = CalcDelimiters(*binomial, 2, "3", "4", 5, "Invalid %s");
    // Between 3 and 4, strictly, there is no whole number, so the middle probability is 0.
    EXPECT_EQ(neighbours.Fields[6].Text, "0");
    // At the lower bound nothing lies below.
    const TDelimResult lowest = CalcDelimiters(*binomial, 1, "0", "", 5, "Invalid %s");
    EXPECT_EQ(lowest.Fields[0].Text, "0");
}

TEST(ViewCalc, AxisRanges)
{
    struct TCase {
        double Lo, Hi, Lower, Upper;
    };
    // Equal ends are widened by half their size, or by 0.5 at zero; 0 to 2 gets 0.05 below and 0.1
    // above.
    const TCase cases[] = {{1, 1, 0.5, 1.5}, {0, 0, -0.5, 0.5}, {0, 2, -0.05, 2.1}, {-2, -2, -3, -1}};
    for (const TCase& c : cases) {
        double lower = 0;
        double upper = 0;
        EXPECT_TRUE(ViewerYAxisRange(c.Lo, c.Hi, lower, upper));
        EXPECT_DOUBLE_EQ(lower, c.Lower) << c.Lo << " " << c.Hi;
        EXPECT_DOUBLE_EQ(upper, c.Upper) << c.Lo << " " << c.Hi;
    }
    double lower = 0;
    double upper = 0;
    // With the flag, a span of 10 gets half a unit on each side and a span of 100 gets 1.6 below;
    // without it, a span of 10 gets 0.08 on each side.
    ViewerXAxisRange(0, 10, true, lower, upper);
    EXPECT_DOUBLE_EQ(lower, -0.5);
    EXPECT_DOUBLE_EQ(upper, 10.5);
    ViewerXAxisRange(0, 10, false, lower, upper);
    EXPECT_DOUBLE_EQ(lower, -0.08);
    EXPECT_DOUBLE_EQ(upper, 10.08);
    ViewerXAxisRange(0, 100, true, lower, upper);
    EXPECT_DOUBLE_EQ(lower, -1.6);

    double xMin = 0;
    double xMax = 0;
    // A manual range fails when the bounds are equal or one is empty; a comma reads as the decimal
    // separator.
    EXPECT_FALSE(ReadManualRange("1", "1", xMin, xMax));
    EXPECT_FALSE(ReadManualRange("", "1", xMin, xMax));
    EXPECT_TRUE(ReadManualRange("-1,5", "2", xMin, xMax));
    EXPECT_DOUBLE_EQ(xMin, -1.5);
}
