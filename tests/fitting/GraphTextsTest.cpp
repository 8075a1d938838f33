/*
 * Loads the graph texts under English, then under German, and compares names and axis titles with
 * fixed strings. Each set of checks follows a fresh LoadGraphTexts call, because the globals keep
 * whatever the last load put there until they are loaded again.
 */
#include <gtest/gtest.h>

#include "fitting/GraphTexts.h"
#include "tests/fitting/FitTestSupport.h"

// The names come from the language; the axis titles mix fixed symbols with translated texts.
TEST(GraphTexts, NamesAndAxisTitlesFollowTheLanguage)
{
    const TScopedLanguage language("en");
    LoadGraphTexts();
    EXPECT_EQ(GraphTypeNames[gtPDF], "Probability Density Function");
    EXPECT_EQ(GraphTitles, GraphTypeNames);
    EXPECT_EQ(AxisTitlesX[gtCDF], "x");
    EXPECT_EQ(AxisTitlesX[gtPP], "P (Empirical)");
    EXPECT_EQ(AxisTitlesY[gtHaz], "h(x)");
    EXPECT_EQ(AxisTitlesY[gtQQ], "Quantile (Model)");
    EXPECT_EQ(AxisTitlesY[gtDif], GraphTypeNames[gtDif]);

    LangDef.SetLanguage(LangDef.IndexOfCode("de"));
    LoadGraphTexts();
    EXPECT_EQ(GraphTypeNames[gtPDF], "Dichtefunktion");
    EXPECT_EQ(AxisTitlesX[gtPP], "P (empirisch)");
    EXPECT_EQ(AxisTitlesY[gtDif], "Wahrscheinlichkeitsdifferenz");
}
