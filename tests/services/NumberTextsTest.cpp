// Number formatting and parsing, and axis steps.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "services/NumberTexts.h"
#include "tests/common/NonFinite.h"

namespace {

// An input, its second argument and the exact text expected.
struct TFormatCase {
    double X;
    int P;
    const char* Expected;
};

// Examples of the report format, ties, carries, the ends of the double range and values
// without digits.
const TFormatCase FormatNumberCases[] = {
    {0.0, 5, "0"},
    {-0.0, 5, "0"},
    {3.0, 5, "3"},
    {-0.5, 5, "-0.5"},
    {2.5, 5, "2.5"},
    {0.001234, 5, "0.00123"},
    {0.0001234, 5, "1.2340E-0004"},
    {12345.67, 5, "12346.0"},
    {123456.7, 5, "1.2346E+0005"},
    {99999.7, 5, "100000.0"},
    {1.03125, 5, "1.0313"},
    {123465.0, 5, "1.2347E+0005"},
    {0.05, 2, "0.05"},
    {-0.004, 1, "0.0"},
    {-0.0004, 1, "-4E-0004"},
    {1.0 / 3.0, 15, "0.333333333333333"},
    {123456789012.5, 15, "123456789012.5"},
    {1e16, 17, "10000000000000000"},
    {1e300, 5, "1.0000E+0300"},
    {1e300, 400, "1.0000000000000001E+0300"},
    {-1e-300, 5, "-1.0000E-0300"},
    {5e-324, 5, "4.9407E-0324"},
    {1.7976931348623157e308, 5, "1.7977E+0308"},
    {-1.7976931348623157e308, 15, "-1.79769313486232E+0308"},
    {Inf, 5, "INF"},
    {-Inf, 5, "-INF"},
    {NaN, 5, "NAN"},
};

// An input and the exact tick label expected.
struct TAxisCase {
    double X;
    const char* Expected;
};

// The cases expect short exponents without padding: 2000000 gives "2E+6" and 100000.5 gives
// "1E+5", while 999999 stays fixed and 2.000001 keeps one zero as "2.0".
const TAxisCase AxisLabelCases[] = {
    {2000000.0, "2E+6"},
    {0.25, "0.25"},
    {0.0005, "5E-4"},
    {25000000.0, "2.5E+7"},
    {999999.0, "999999"},
    {-1000000.0, "-1E+6"},
    {100000.5, "1E+5"},
    {0.001, "0.001"},
    {2.000001, "2.0"},
    {1.0 / 3.0, "0.33333"},
    {-0.125, "-0.125"},
    {0.00012345, "1.23E-4"},
    {123456789.0, "1.23E+8"},
    {1e300, "1E+300"},
    {0.0, "0"},
    {-0.0, "0"},
    {Inf, "INF"},
    {-Inf, "-INF"},
    {NaN, "NAN"},
};

}  // namespace

TEST(FormatNumber, CasesOfTheReportFormat)
{
    // With p = 5 the table shows where the form switches: 0.001234 stays fixed as "0.00123" and
    // 0.0001234 becomes "1.2340E-0004"; 123456.7 takes a signed four-digit exponent, while 99999.7
    // carries to "100000.0" and stays fixed.
    for (const TFormatCase& c : FormatNumberCases)
        EXPECT_EQ(FormatNumber(c.X, c.P), c.Expected) << "x = " << c.X << ", p = " << c.P;
}

// Past the output precision, fitted texts grow significant digits in every form, also where zeros
// follow the point; the expected texts are Python's "%.<p>g" digits in the report forms.
TEST(FormatSignificant, ShowsSignificantDigitsInEveryForm)
{
    // -0.0099999 with p = 2 rounds to "-0.01" keeping its sign, and 0.00888 with p = 17 shows the
    // double's binary error in its last digits.
    const TFormatCase cases[] = {
        {0.0012345678, 8, "0.0012345678"},
        {0.00888, 17, "0.0088800000000000007"},
        {0.05, 2, "0.05"},
        {-0.0099999, 2, "-0.01"},
        {12345.67, 5, "12346.0"},
        {0.0001234, 5, "1.2340E-0004"},
        {3.0, 5, "3"},
        {NaN, 5, "NAN"},
    };
    for (const TFormatCase& c : cases)
        EXPECT_EQ(FormatSignificant(c.X, c.P), c.Expected) << "x = " << c.X << ", p = " << c.P;
    // With the same p, FormatNumber gives 8 digits after the point, where FormatSignificant keeps
    // 8 significant digits.
    EXPECT_EQ(FormatNumber(0.0012345678, 8), "0.00123457");
}

// The digits of Python's repr (the shortest text that reads back as the double) in the report
// forms.
TEST(FormatRoundTrip, WritesTheFewestDigitsThatReadBackAsTheValue)
{
    // 0.1 + 0.2 is not the double nearest 0.3, so 17 digits are needed; 1e20 takes the exponent
    // form and 123456.7 stays fixed.
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0055555000000001489, "0.005555500000000149"},
        {0.0123 / 7.0, "0.001757142857142857"},
        {2.0 / 3e7, "6.666666666666667E-0008"},
        {1e20, "1E+0020"},
        {123456.7, "123456.7"},
        {-3.0, "-3"},
        {-Inf, "-INF"},
        {NaN, "NAN"},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(FormatRoundTrip(x), expected) << "x = " << x;
}

// Whole parameters: every digit at any size, where the report format would write an exponent.
TEST(FormatWholeNumber, WritesEveryDigit)
{
    // The literal 9007199254740993 cannot be held by a double and is stored as 9007199254740992,
    // whose digits are expected; 1e21 is written out with all 22 digits.
    const std::pair<double, const char*> cases[] = {
        {726688.0, "726688"},   {-3.0, "-3"},  {-0.0, "0"},          {1e21, "1000000000000000000000"},
        {9007199254740993.0, "9007199254740992"}, {Inf, "INF"}, {-Inf, "-INF"}, {NaN, "NAN"},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(FormatWholeNumber(x), expected) << "x = " << x;
}

TEST(FormatAxisLabel, CasesOfTheTickFormat)
{
    for (const TAxisCase& c : AxisLabelCases)
        EXPECT_EQ(FormatAxisLabel(c.X), c.Expected) << "x = " << c.X;
}

TEST(StrToFloatAnySeparator, TakesEitherSeparatorAndRefusesOtherTexts)
{
    EXPECT_EQ(StrToFloatAnySeparator("3,5"), 3.5);
    EXPECT_EQ(StrToFloatAnySeparator("3.5"), 3.5);
    // Blanks around the number are allowed, and the exponent may be negative.
    EXPECT_EQ(StrToFloatAnySeparator(" -1.25E-3 "), -0.00125);
    EXPECT_EQ(StrToFloatAnySeparator("+2"), 2.0);
    EXPECT_EQ(StrToFloatAnySeparator("0,001"), 0.001);
    // Mixed separators, empty or blank texts, letters, an exponent without digits, doubled signs,
    // spelled-out nan and inf, a value beyond the double range and hex all throw.
    for (const char* bad : {"1,234.5", "", " ", "abc", "1e", "--1", "+-1", "nan", "inf", "1e400", "0x10"})
        EXPECT_THROW(StrToFloatAnySeparator(bad), std::invalid_argument) << '"' << bad << '"';
}

TEST(NumberTexts, IgnoreTheProcessLocale)
{
    // The name is copied, since a later setlocale call may overwrite the buffer it returns.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool switched = false;
    // Locale names are spelled differently between systems, so two spellings of each are tried.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name) != nullptr) {
            switched = true;
            break;
        }
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // The results are taken while the comma locale is set, and the locale is restored before any
    // check, so a failing check does not leave it switched for later tests.
    const std::string formatted = FormatNumber(2.5, 5);
    const std::string axis = FormatAxisLabel(0.25);
    const double parsed = StrToFloatAnySeparator("1.5");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(formatted, "2.5");
    EXPECT_EQ(axis, "0.25");
    EXPECT_EQ(parsed, 1.5);
}

TEST(NiceAxisIncrement, StepsForRangesAndMaximumStepCounts)
{
    // A range of 1 with at most 15 steps gives 0.1 and with 30 gives 0.05; 50 over 10 steps gives
    // 8, and 7 over 15 gives 0.8.
    EXPECT_DOUBLE_EQ(NiceAxisIncrement(1, 15), 0.1);
    EXPECT_DOUBLE_EQ(NiceAxisIncrement(100, 15), 10);
    EXPECT_DOUBLE_EQ(NiceAxisIncrement(1, 30), 0.05);
    EXPECT_DOUBLE_EQ(NiceAxisIncrement(1000, 5), 200);
    EXPECT_DOUBLE_EQ(NiceAxisIncrement(50, 10), 8);
    EXPECT_DOUBLE_EQ(NiceAxisIncrement(7, 15), 0.8);
    // An empty, negative, NaN or infinite range and the smallest subnormal double all give 0, as
    // does a step count of 0.
    for (const double range : {0.0, -1.0, NaN, Inf, 5e-324})
        EXPECT_EQ(NiceAxisIncrement(range, 15), 0.0) << range;
    EXPECT_EQ(NiceAxisIncrement(1, 0), 0.0);
}

TEST(NumberTexts, SettingDefaults)
{
    // Both settings are read with load(): precision 5 and ';' as the export delimiter.
    EXPECT_EQ(OutputPrecision.load(), 5);
    EXPECT_EQ(ExportDelimiter.load(), ';');
}
