// The message each refusal of TData::SetData takes from a host's texts.
#include <gtest/gtest.h>

#include <string>

#include "hosted/SampleRefusal.h"

namespace {

// Each text differs, so a message that comes from the wrong member shows up at once.
struct TRefusalTexts {
    std::string ErrDataDomain = "domain", ErrDensityNeg = "negative density", ErrDensitySum = "density sum",
                ErrCountNeg = "count", ErrConstData = "constant";
};

TEST(SampleRefusal, EachRefusalTakesItsOwnMessageAndTheRestAreLeftToTheCaller)
{
    const TRefusalTexts texts;
    // Message points at the member of texts that is expected, or is null where no message should
    // come.
    const struct {
        int Code;
        const std::string* Message;
    } cases[] = {
        {sdNotWhole, &texts.ErrDataDomain}, {sdNegativeDensity, &texts.ErrDensityNeg},
        {sdNoDensity, &texts.ErrDensitySum}, {sdBadCount, &texts.ErrCountNeg},
        {sdAllEqual, &texts.ErrConstData},  {sdAccepted, nullptr},
        {sdNotFinite, nullptr},             {-1, nullptr},
    };
    // The comparison is between pointers, so the message has to be the member of texts itself and
    // not a copy; sdAccepted, sdNotFinite and the unknown code -1 must give null.
    for (const auto& c : cases)
        EXPECT_EQ(SampleRefusalMessage(c.Code, texts), c.Message) << c.Code;
}

}  // namespace
