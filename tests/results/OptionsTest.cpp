/*
 * Tests the fit and graph option models against an in-memory settings store. The tables drive the
 * estimation and bound checks with edit texts and compare the returned message and the stored
 * values. Other tests check how the bound choices decide the families fitted, and whether settings
 * survive a save and load. Every case builds a fresh model, so values stored by one case cannot
 * reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "distributions/DistFactory.h"
#include "forms/Fmdatamodule.h"
#include "numerics/NelderMead.h"
#include "results/FitOptions.h"
#include "results/GraphOptions.h"
#include "services/Settings.h"
#include "services/SettingsStore.h"

namespace {

// Each test starts from an empty settings store.
class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSettingsStore(&store);
        LoadFitOptTexts();
    }
    // Clears the global store pointer before the member store is destroyed, so no later code
    // reaches a dead store.
    void TearDown() override { SetSettingsStore(nullptr); }
    TMemorySettingsStore store;
};

// Linear search, so the order of the names does not matter.
bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Collects the distribution id of every non-header item in both lists. Sorting the ids and finding
// no equal neighbours proves that no family appears twice among the 56.
TEST_F(Options, FamilyListsHoldEveryFittableFamilyOnce)
{
    TFitOptionsModel model;
    std::vector<int> ids;
    for (const auto* list : {&model.Continuous, &model.Discrete})
        for (const TFamilyItem& item : *list)
            if (!item.Header)
                ids.push_back(GetDistId(item.Text));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids.size(), 56u);
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.front(), 1);
    EXPECT_FALSE(std::binary_search(ids.begin(), ids.end(), 42));
    EXPECT_EQ(model.Continuous[model.IdxAdvanced].Text, "//Advanced");
}

// Each case gives the two edit texts, the expected message (empty on success) and the MleMaxIter
// value afterwards. A rejected iteration text leaves the default 100. The row "60"/"0.011" shows
// that valid iterations are stored even when the accuracy is then refused. Accuracy accepts a
// comma as the decimal sign.
TEST_F(Options, EstimationChecksTable)
{
    struct Case {
        const char* iterations;
        const char* accuracy;
        std::string message;
        int storedIterations;
    };
    const std::string acc1 = "The accuracy must be in the range of [1E-8, 1E-2].";
    const Case cases[] = {
        {"24", "1E-5", "Max. iterations cannot be less than 25.", 100},
        {"abc", "1E-5", "Invalid max. iterations value.", 100},
        {"25", "1E-8", "", 25},
        {"100", "0.01", "", 100},
        {"100", "0,001", "", 100},
        {"60", "0.011", acc1, 60},
        {"100", "9E-9", acc1, 100},
        {"100", "x", "Invalid accuracy value.", 100},
    };
    for (const Case& c : cases) {
        TFitOptionsModel model;
        model.MaxIterText = c.iterations;
        model.AccuracyText = c.accuracy;
        EXPECT_EQ(model.CheckEstimation(), c.message) << c.iterations << " " << c.accuracy;
        EXPECT_EQ(model.MleMaxIter, c.storedIterations) << c.iterations;
    }
    // A passing check also writes the global MleSettings: "0,001" becomes 0.001 and 40 becomes the
    // iteration factor.
    TFitOptionsModel model;
    model.AccuracyText = "0,001";
    model.MaxIterText = "40";
    ASSERT_EQ(model.CheckEstimation(), "");
    EXPECT_EQ(MleSettings.Get().Accuracy, 0.001);
    EXPECT_EQ(MleSettings.Get().IterationFactor, 40);
    // Resets the global so later tests start from defaults.
    MleSettings.Set({});
}

// A failed check leaves LBoundValue and UBoundValue at 0 and 1. For example, the equal bounds 5
// and 5 are refused and nothing is stored. Valid texts such as "-2,5" and "7.5" are parsed with
// either decimal sign.
TEST_F(Options, BoundChecksTable)
{
    struct Case {
        int lower, lowerSub, upper, upperSub;
        const char* lowerText;
        const char* upperText;
        std::string message;
        double lowerValue, upperValue;
    };
    const Case cases[] = {
        {bcClosed, bsFixedValue, bcClosed, bsFixedValue, "5", "5", "The upper bound must be greater than the lower bound.", 0, 1},
        {bcClosed, bsFixedValue, bcUnknown, bsFixedValue, "5", "1", "", 5, 1},
        {bcClosed, bsFixedValue, bcUnknown, bsEstimate, "x", "1", "Invalid lower bound value.", 0, 1},
        {bcClosed, bsFixedValue, bcClosed, bsFixedValue, "1", "y", "Invalid upper bound value.", 0, 1},
        // A text in a disabled edit that is no number is reset, not refused.
        {bcUnknown, bsFixedValue, bcOpen, bsEstimate, "x", "y", "", 0, 1},
        {bcClosed, bsFixedValue, bcClosed, bsFixedValue, "-2,5", "7.5", "", -2.5, 7.5},
    };
    for (const Case& c : cases) {
        TFitOptionsModel model;
        model.LowerChoice = c.lower;
        model.LowerSub = c.lowerSub;
        model.UpperChoice = c.upper;
        model.UpperSub = c.upperSub;
        model.LowerText = c.lowerText;
        model.UpperText = c.upperText;
        EXPECT_EQ(model.CheckBounds(), c.message) << c.lowerText << " " << c.upperText;
        EXPECT_EQ(model.LBoundValue, c.lowerValue);
        EXPECT_EQ(model.UBoundValue, c.upperValue);
    }
}

// UpdateBoundControls must run after the choices are set, before the names are read. For example,
// a lower bound of bcOpen with bcUnknown above drops Beta and Weibull but keeps Normal. Wakeby
// stays in every case.
TEST_F(Options, BoundChoicesDecideTheFamiliesFitted)
{
    struct Case {
        int lower, upper;
        bool bounded, unbounded, nonNeg;
    };
    const Case cases[] = {
        {bcUnknown, bcUnknown, true, true, true},  {bcOpen, bcUnknown, false, true, false},
        {bcUnknown, bcClosed, true, false, false}, {bcUnknown, bcOpen, false, true, true},
        {bcClosed, bcUnknown, true, false, true},
    };
    for (const Case& c : cases) {
        TFitOptionsModel model;
        model.LowerChoice = c.lower;
        model.UpperChoice = c.upper;
        model.UpdateBoundControls();
        const std::vector<std::string> names = model.SelectedDistributionNames(1);
        EXPECT_EQ(Has(names, "Beta"), c.bounded) << c.lower << c.upper;
        EXPECT_EQ(Has(names, "Normal"), c.unbounded) << c.lower << c.upper;
        EXPECT_EQ(Has(names, "Weibull"), c.nonNeg) << c.lower << c.upper;
        EXPECT_TRUE(Has(names, "Wakeby"));
        // Disabled families keep their checks; the discrete list never changes.
        EXPECT_TRUE(std::all_of(model.Continuous.begin(), model.Continuous.end(),
                                [](const TFamilyItem& i) { return i.Header || i.Checked; }));
        EXPECT_EQ(model.SelectedDistributionNames(2).size(), 8u);
    }
}

// Saves under an empty key prefix and loads into a second model. This checks that unchecked
// families, bound modes and test switches come back, while max iterations stay at the default
// until the check runs.
TEST_F(Options, FitSettingsRoundTripAndStoredFalseUnchecks)
{
    TFitOptionsModel saved;
    saved.Continuous[1].Checked = false;  // Beta
    saved.LowerChoice = bcClosed;
    saved.LowerSub = bsEstimate;
    saved.CS = false;
    saved.CsEqualProb = false;
    saved.MaxIterText = "250";
    saved.SaveSettings("");
    RegWriteBool(KeyDistributions, "42", false);

    TFitOptionsModel loaded;
    loaded.LoadSettings("");
    EXPECT_FALSE(loaded.Continuous[1].Checked);
    EXPECT_TRUE(loaded.Continuous[2].Checked);
    EXPECT_EQ(loaded.GetLBoundMode(), bmEstimate);
    EXPECT_EQ(loaded.GetUBoundMode(), bmUnknown);
    EXPECT_FALSE(loaded.CS);
    EXPECT_FALSE(loaded.CsEqualProb);
    EXPECT_EQ(loaded.MleMaxIter, 100);  // read into the edit only; the check stores it
    EXPECT_EQ(loaded.MaxIterText, "100");
}

// Saves the defaults first, so every key exists, then overwrites some with values outside their
// accepted lists. 750 points, quality 300 and width 7 read back as 100, 100 and 2. Zero is
// accepted for MaxPoints and PointSize.
TEST_F(Options, GraphSettingsOutsideTheListsReadAsTheirFallbacks)
{
    TGraphOptionsModel model;
    model.SaveSettings();
    RegWriteInteger(KeyGraphOptions, "maxPoints", 750);
    RegWriteInteger(KeyGraphOptions, "lineQuality", 300);
    RegWriteInteger(KeyGraphOptions, "lineWidth", 7);
    TGraphOptionsModel loaded;
    loaded.LoadSettings();
    EXPECT_EQ(loaded.Style.Series.MaxPoints, 100);
    EXPECT_EQ(loaded.Style.Series.LineQuality, 100);
    EXPECT_EQ(loaded.Style.Series.LineWidth, 2);

    RegWriteInteger(KeyGraphOptions, "maxPoints", 0);
    RegWriteInteger(KeyGraphOptions, "pointSize", 0);
    loaded.LoadSettings();
    EXPECT_EQ(loaded.Style.Series.MaxPoints, 0);
    EXPECT_EQ(loaded.Style.Series.PointSize, 0);
}

// A title equal to the graph type's own name is stored as DefaultTitleMarker rather than as text,
// while a custom axis title is kept as written. ApplyToFit passes the marker through unchanged,
// and the untouched HistTitle also reads as the marker.
TEST_F(Options, DefaultTitlesAreStoredAsTheMarker)
{
    TGraphOptionsModel model;
    EXPECT_EQ(model.GetGraphTitle(gtPDF), DefaultTitleMarker);
    model.SetGraphTitle(gtPDF, GraphTypeNames[gtPDF]);
    EXPECT_EQ(model.GetGraphTitle(gtPDF), DefaultTitleMarker);
    model.SetYAxisTitle(gtQQ, "mine");
    model.SaveSettings();
    std::string stored;
    ASSERT_TRUE(RegReadString(KeyGraphOptions, "graphTitle_pdf", stored));
    EXPECT_EQ(stored, DefaultTitleMarker);
    ASSERT_TRUE(RegReadString(KeyGraphOptions, "yAxisTitle_qq", stored));
    EXPECT_EQ(stored, "mine");

    TFitState fit;
    model.ApplyToFit(fit);
    EXPECT_EQ(fit.GraphStyle().GraphTitle[gtPDF], DefaultTitleMarker);
    EXPECT_EQ(fit.GraphStyle().YAxisTitle[gtQQ], "mine");
    EXPECT_EQ(fit.GraphStyle().HistTitle, DefaultTitleMarker);
}
