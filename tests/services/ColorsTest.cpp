// Colours: system colours resolved in HTML colours and in blends.
#include <gtest/gtest.h>

#include "services/Colors.h"
#include "services/ReportHtml.h"

TEST(Colors, HtmlColorsAndBlendsResolveSystemColors)
{
    // The colour value keeps its lowest byte first, so the bytes come out reversed in HTML order:
    // 0x123456 gives #563412.
    EXPECT_EQ(HtmlColor(0x0000FF), "#ff0000");
    EXPECT_EQ(HtmlColorAttr(0x123456), " color=\"#563412\"");
    EXPECT_EQ(HtmlColor(clBtnFace), "#f0f0f0");
    // The test changes the system colour behind clBtnFace and then restores its default for the
    // tests that follow.
    SetSystemColor(15, 0x102030);
    EXPECT_EQ(HtmlColor(clBtnFace), "#302010");
    SetSystemColor(15, 0xF0F0F0);

    EXPECT_EQ(BlendColors(0x000000, 0xFFFFFF, 0.5), 0x7F7F7F);
    // The expected values keep only the whole part of each channel: 255 × 0.75 = 191.25 gives BF,
    // and 255 × 0.25 = 63.75 gives 3F.
    EXPECT_EQ(BlendColors(0x0000FF, 0xFF0000, 0.25), 0x3F00BF);
    EXPECT_EQ(BlendColors(clWindow, clWindowText, 0.0), 0xFFFFFF);
    EXPECT_EQ(BlendColors(clWindow, clWindowText, 1.0), 0x000000);
}
