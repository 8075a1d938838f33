/*
 * Checks that FunctionKindSuffix returns the suffix for each code from 0 to 22, and empty text for
 * codes that form no function name and for -1.
 */
#include "distributions/FunctionKindNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FunctionKindSuffix, NamesEveryCodeThatFormsAFunctionName)
{
    const char* const expected[] = {"",    "Min",  "Max",  "Mean", "",       "",    "Var", "Stdev",
                                    "Skew", "Kurt", "",     "CVar", "",       "Mode", "Pdf", "Cdf",
                                    "Surv", "Haz",  "CumHaz", "Inv", "Rand",  "Fit",  ""};
    for (int code = 0; code <= 22; ++code)
        EXPECT_EQ(std::string(FunctionKindSuffix(code)), expected[code]) << "code " << code;
    EXPECT_STREQ(FunctionKindSuffix(-1), "");
}

}  // namespace
