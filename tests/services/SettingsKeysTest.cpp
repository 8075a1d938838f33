/*
 * Checks that SetSettingsKeys builds every derived key from the product key it is given: Common
 * directly under it, the section keys under Common and the window keys under Interface. Because
 * these keys are global, the test finishes by setting the product key that the settings tests
 * build their paths on.
 */
#include <gtest/gtest.h>

#include "services/SettingsKeys.h"

// Every key lies under the product's key; the window keys under the interface's.
TEST(SettingsKeys, KeysFollowTheProductKey)
{
    SetSettingsKeys("\\Software\\Other");
    EXPECT_EQ(KeyCommon, "\\Software\\Other\\Common");
    EXPECT_EQ(KeyDistributions, "\\Software\\Other\\Common\\Distributions");
    EXPECT_EQ(KeyBounds, "\\Software\\Other\\Common\\Bounds");
    EXPECT_EQ(KeyGeneral, "\\Software\\Other\\Common\\General");
    EXPECT_EQ(KeyGraphOptions, "\\Software\\Other\\Common\\GraphOptions");
    EXPECT_EQ(KeyInterface, "\\Software\\Other\\Common\\Interface");
    EXPECT_EQ(KeyDistDetails, "\\Software\\Other\\Common\\Interface\\fDistDetails");
    EXPECT_EQ(KeyMainWindow, "\\Software\\Other\\Common\\Interface\\fMain");
    EXPECT_EQ(KeyDistView, "\\Software\\Other\\Common\\Interface\\fDistView");
    SetSettingsKeys("\\Software\\Halcyra\\Quorvane");
    EXPECT_EQ(KeyGraphOptions, "\\Software\\Halcyra\\Quorvane\\Common\\GraphOptions");
}
