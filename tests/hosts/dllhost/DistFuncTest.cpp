// Function values of distribution texts and the registration texts of worksheet functions,
// called as a host calls them.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DllHost.h"
#include "tests/common/Fixture.h"
#include "tests/hosts/OverflowCalls.h"

namespace {

// The distributions of the fixture's cases, by case number.
const char* const CaseTexts[] = {"Exp(1.5)", "Weibull(1.7; 2.5; 0.5)", "Normal(1.3; 0.2)", "Gamma(2.5; 1.2; 0)",
                                 "Poisson(2.5)", "Binomial(10; 0.35)"};

// Returns the value written by qvDistFunc, starting from -12345 so an unwritten result stands out.
// When rc is given, the return code is handed back unchecked so failure tests can expect -1;
// otherwise a nonzero code fails the test here.
double Eval(int code, const char* text, double x, int* rc = nullptr)
{
    double result = -12345.0;
    const int r = Dll().qvDistFunc(code, text, x, &result);
    if (rc != nullptr)
        *rc = r;
    else
        EXPECT_EQ(r, 0) << code << " " << text << " " << x;
    return result;
}

// The buffers of one qvGetDistFuncInfo call.
struct TInfo {
    // Each buffer starts zeroed and the two counts start at -1, so a refused call shows which
    // outputs it left untouched.
    char Name[QV_INFO_TEXT_SIZE] = {};
    int ArgCount = -1;
    char ArgNames[QV_INFO_MAX_ARGS][QV_INFO_TEXT_SIZE] = {};
    char ArgHelps[QV_INFO_MAX_ARGS][QV_INFO_TEXT_SIZE] = {};
    char Description[QV_INFO_TEXT_SIZE] = {};
    int HelpId = -1;
    int Result = 0;

    // The API takes one char pointer per argument, so the constructor points each entry at its own
    // row of ArgNames and ArgHelps before the call. Result keeps the return code: 0 when the texts
    // are accepted, -1 when refused.
    TInfo(int index, int code)
    {
        char* names[QV_INFO_MAX_ARGS];
        char* helps[QV_INFO_MAX_ARGS];
        for (int i = 0; i < QV_INFO_MAX_ARGS; ++i) {
            names[i] = ArgNames[i];
            helps[i] = ArgHelps[i];
        }
        Result = Dll().qvGetDistFuncInfo(index, code, Name, &ArgCount, names, helps, Description, &HelpId);
    }
    std::string Arg(int i) const { return ArgNames[i]; }
    std::string Help(int i) const { return ArgHelps[i]; }
};

}  // namespace

// Each fixture row holds a case number into CaseTexts, a function code, the point x and the
// reference value. The quantile (code 19) gets a tolerance of 1e-10; every other code must agree
// to 1e-12.
TEST(DistFunc, EveryFunctionKindMatchesTheReference)
{
    const FixtureTable table = LoadFixture("dist_func_values.csv");
    for (const std::vector<double>& row : table.rows) {
        const char* text = CaseTexts[static_cast<int>(row[0])];
        const int code = static_cast<int>(row[1]);
        const double value = Eval(code, text, row[2]);
        EXPECT_LT(RelativeError(value, row[3]), code == 19 ? 1e-10 : 1e-12)
            << text << " code " << code << " at " << row[2] << ": " << value << " vs " << row[3];
    }
}

// Code 20 draws a random value and ignores x: a Uniform(2; 3) draw lies in [2, 3), two draws
// differ, and a Binomial draw is a whole number.
TEST(DistFunc, RandomNumbersComeFromTheSupport)
{
    double first = Eval(20, "Uniform(2; 3)", 0);
    double second = Eval(20, "Uniform(2; 3)", 0);
    EXPECT_GE(first, 2);
    EXPECT_LT(first, 3);
    EXPECT_NE(first, second);
    const double count = Eval(20, "Binomial(10; 0.35)", 0);
    EXPECT_EQ(count, std::floor(count));
}

// At P = 0 the Weibull quantile is exactly its location 0.5; at P = 1 the Uniform quantile is
// exactly its upper end 3.
TEST(DistFunc, QuantileEndsAreTheSupportEnds)
{
    EXPECT_EQ(Eval(19, "Weibull(1.7; 2.5; 0.5)", 0), 0.5);
    EXPECT_EQ(Eval(19, "Uniform(2; 3)", 1), 3);
}

// Each refused call returns -1 and writes 0.0 over the -12345 preset by Eval, so a failure always
// leaves zero, not the old value. A null result pointer is refused too.
TEST(DistFunc, FailuresGiveMinusOneAndZero)
{
    struct TCase {
        int Code;
        const char* Text;
        double X;
    };
    const TCase cases[] = {
        {14, "Exp(1.5)", -0.1},           // below the support
        {17, "Poisson(2.5)", 3},          // no hazard for a discrete family
        {18, "Binomial(10; 0.35)", 3},
        {19, "Poisson(2.5)", 0.5},        // no quantile either
        {19, "Exp(1.5)", 1.5},            // not a probability
        {4, "Exp(1.5)", 0.7},             // the range is no function here
        {21, "Exp(1.5)", 0.7},
        {-3, "Exp(1.5)", 0.7},
        {15, "exp(1.5)", 0.7},            // short codes match in letter case
        {15, "Exp(-1.5)", 0.7},           // refused parameters
        {15, "Exp(1.5", 0.7},             // malformed
        {15, "Exp(1.5; 0; 1)", 0.7},      // too many values
        {3, "Cauchy(1; 0)", 0},           // no mean
        {15, nullptr, 0.7},
    };
    for (const TCase& c : cases) {
        int rc = 0;
        EXPECT_EQ(Eval(c.Code, c.Text, c.X, &rc), 0.0) << c.Code << " " << (c.Text ? c.Text : "null");
        EXPECT_EQ(rc, -1) << c.Code << " " << (c.Text ? c.Text : "null");
    }
    EXPECT_EQ(Dll().qvDistFunc(15, "Exp(1.5)", 0.7, nullptr), -1);
}

// Each shared overflow call supplies a code, a distribution text and a point whose result would
// pass the largest double; each must be refused with 0.0.
TEST(DistFunc, ResultsBeyondTheLargestNumberGiveMinusOneAndZero)
{
    for (const TOverflowCall& call : OverflowCalls) {
        const std::string text = OverflowDistText(call);
        int rc = 0;
        EXPECT_EQ(Eval(call.Code, text.c_str(), OverflowPoint(call), &rc), 0.0) << call.Code << " " << text;
        EXPECT_EQ(rc, -1) << call.Code << " " << text;
    }
}

// The kurtosis tends to the normal's as nu grows: a huge nu gives its excess 6/(nu - 4), not an
// overflow.
TEST(DistFunc, StudentKurtosisOfAHugeNuIsTheNormals)
{
    // With nu = 1e10 the excess is 6/(1e10 - 4), about 6e-10; with nu = 1e308 the subtraction of 4
    // vanishes and the result is exactly 6e-308.
    EXPECT_NEAR(Eval(9, "Student(1e10)", 0), 6e-10, 1e-15);
    EXPECT_DOUBLE_EQ(Eval(9, "Student(1e308)", 0), 6e-308);
}

// The index is one below the catalogue id (Normal, id 4, is index 3), and the help id here is 1000
// plus the catalogue id: 1001 for Exp, 1004 for Normal.
TEST(DistFuncInfo, PerFamilyTexts)
{
    const TInfo cdf(0, 15);
    ASSERT_EQ(cdf.Result, 0);
    EXPECT_STREQ(cdf.Name, "ExpCdf");
    ASSERT_EQ(cdf.ArgCount, 3);
    EXPECT_EQ(cdf.Arg(0), "x");
    EXPECT_EQ(cdf.Help(0), "x");
    EXPECT_EQ(cdf.Arg(1), "lambda");
    EXPECT_EQ(cdf.Arg(2), "gamma");
    EXPECT_EQ(cdf.Help(2).rfind("Optional ", 0), 0u) << cdf.Help(2);
    EXPECT_STREQ(cdf.Description, "Cumulative distribution function of the Exponential distribution");
    EXPECT_EQ(cdf.HelpId, 1001);

    // Normal (catalogue id 4): the quantile takes P first; no optional location.
    const TInfo inv(3, 19);
    ASSERT_EQ(inv.Result, 0);
    EXPECT_STREQ(inv.Name, "NormalInv");
    ASSERT_EQ(inv.ArgCount, 3);
    EXPECT_EQ(inv.Arg(0), "P");
    EXPECT_EQ(inv.Help(2).rfind("Optional", 0), std::string::npos);
    EXPECT_STREQ(inv.Description, "Inverse cumulative distribution function of the Normal distribution");
    EXPECT_EQ(inv.HelpId, 1004);

    const TInfo mean(4, 3);
    ASSERT_EQ(mean.Result, 0);
    EXPECT_STREQ(mean.Name, "WeibullMean");
    EXPECT_EQ(mean.ArgCount, 3);
    EXPECT_STREQ(mean.Description, "Mean of the Weibull distribution");
}

// Index 32 is Poisson; code 1000 lies past every function code and is refused as well.
TEST(DistFuncInfo, RefusedCodes)
{
    // Poisson is catalogue id 33: no hazard, cumulative hazard or quantile.
    for (int code : {17, 18, 19, 4, 21, 1000})
        EXPECT_EQ(TInfo(32, code).Result, -1) << code;
    // Cauchy (27) has no mean; the minimum is offered by the family but has no function text.
    EXPECT_EQ(TInfo(26, 3).Result, -1);
    // Even when refused, the minimum's name is written while its description stays empty.
    const TInfo minimum(0, 1);
    EXPECT_EQ(minimum.Result, -1);
    EXPECT_STREQ(minimum.Name, "ExpMin");
    EXPECT_STREQ(minimum.Description, "");
}

// Index -1 gives the generic Dist texts, whose first argument is the distribution text itself;
// index 57 gives the generic DistCdf text as well. DistFit takes three arguments, the single-value
// functions one.
TEST(DistFuncInfo, GenericTexts)
{
    const TInfo fit(-1, 21);
    ASSERT_EQ(fit.Result, 0);
    EXPECT_STREQ(fit.Name, "DistFit");
    ASSERT_EQ(fit.ArgCount, 3);
    EXPECT_EQ(fit.Help(0), "Example: \"Weibull\"");
    EXPECT_EQ(fit.Help(1), "Input Data. Example: A1:A50");
    EXPECT_EQ(fit.Help(2), "Distribution Fitting Options. Example: \"gamma=0\"");
    EXPECT_TRUE(std::string(fit.Description).ends_with(". Example: DistFit(\"Weibull\"; A1:A50; \"gamma=0\")"))
        << fit.Description;
    EXPECT_EQ(fit.HelpId, 10002);

    const TInfo cdf(57, 15);
    ASSERT_EQ(cdf.Result, 0);
    EXPECT_STREQ(cdf.Name, "DistCdf");
    ASSERT_EQ(cdf.ArgCount, 2);
    EXPECT_EQ(cdf.Help(0), "Example: \"Exp(1.5)\"");
    EXPECT_EQ(cdf.Arg(1), "x");
    EXPECT_TRUE(std::string(cdf.Description).ends_with(". Example: DistCdf(\"Exp(1.5)\"; 0.7)")) << cdf.Description;

    const TInfo mean(-1, 3);
    ASSERT_EQ(mean.Result, 0);
    EXPECT_EQ(mean.ArgCount, 1);
    EXPECT_TRUE(std::string(mean.Description).ends_with(". Example: DistMean(\"Exp(1.5)\")")) << mean.Description;

    // A code without a suffix: the name and the argument are written, then refused.
    const TInfo range(-1, 4);
    // The refusal comes after the name and first argument are written, so the caller sees them
    // despite the -1.
    EXPECT_EQ(range.Result, -1);
    EXPECT_STREQ(range.Name, "Dist");
    EXPECT_EQ(range.ArgCount, 1);
    EXPECT_EQ(range.Help(0), "Example: \"Exp(1.5)\"");
}

// One array serves as both names and helps. A null third entry is refused before anything is
// written, so name and count keep their values; a null description or null count is refused in the
// same way, and once every buffer is present the call succeeds.
TEST(DistFuncInfo, RefusesMissingBuffers)
{
    char name[QV_INFO_TEXT_SIZE] = "untouched";
    char description[QV_INFO_TEXT_SIZE];
    int count = -1;
    int help = -1;
    char arg[QV_INFO_TEXT_SIZE];
    char* args[QV_INFO_MAX_ARGS] = {arg, arg, nullptr};
    EXPECT_EQ(Dll().qvGetDistFuncInfo(0, 15, name, &count, args, args, description, &help), -1);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(count, -1);
    args[2] = arg;
    EXPECT_EQ(Dll().qvGetDistFuncInfo(0, 15, name, &count, args, args, nullptr, &help), -1);
    EXPECT_EQ(Dll().qvGetDistFuncInfo(0, 15, name, nullptr, args, args, description, &help), -1);
    EXPECT_EQ(Dll().qvGetDistFuncInfo(0, 15, name, &count, args, args, description, &help), 0);
}
