// The saved general options as every deliverable reads them, windows or not: what the store
// holds, held to what the options window offers, becomes the process's number formats.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "services/GeneralOptions.h"
#include "services/NumberTexts.h"
#include "services/Settings.h"

namespace {

constexpr const char* Key = "\\Software\\Halcyra\\Quorvane\\Common\\General";

struct TSavedCase {
    std::optional<std::string> delimiter;
    std::optional<int> precision;
    char appliedDelimiter;
    int appliedPrecision;
};

}  // namespace

TEST(GeneralOptions, SavedOptionsBecomeTheNumberFormats)
{
    const TSavedCase cases[] = {
        {std::nullopt, std::nullopt, ';', 5},
        {"\t", 3, '\t', 3},
        {",", 15, ',', 15},
        // Outside what the window offers: the list's semicolon, the box's ends.
        {"x", 1, ';', 2},
        {"ab", 40, ';', 15},
        {"", -7, ';', 2},
    };
    for (const TSavedCase& c : cases) {
        TScopedMemorySettings settings;
        if (c.delimiter)
            RegWriteString(Key, "delimiter", *c.delimiter);
        if (c.precision)
            RegWriteInteger(Key, "precision", *c.precision);
        ApplySavedGeneralOptions(Key);
        EXPECT_EQ(ExportDelimiter.load(), c.appliedDelimiter) << c.delimiter.value_or("(none)");
        EXPECT_EQ(OutputPrecision.load(), c.appliedPrecision) << c.precision.value_or(0);
    }
    TGeneralOptions{}.Apply();
    EXPECT_EQ(ExportDelimiter.load(), ';');
    EXPECT_EQ(OutputPrecision.load(), 5);
}
