/*
 * Keeps the fitting options as plain state and checks them. The family lists are built from fixed
 * catalogue names with group headers, and the bound choices decide which continuous groups stay
 * enabled. The text fields become bound values and estimation limits only when a check accepts
 * them. LoadSettings and SaveSettings move the same state to and from three settings keys named
 * with a suffix, and loading ends by re-running UpdateBoundControls so that the enabled flags
 * match the loaded choices. ApplySavedEstimationLimits runs that load and the estimation check on
 * a fresh model.
 */
#include "results/FitOptions.h"

#include <cstdlib>
#include <stdexcept>

#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "numerics/NelderMead.h"
#include "services/LangDef.h"
#include "services/NumberTexts.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"

// Filled by LoadFitOptTexts; empty until then.
TFitOptTexts FitOptTexts;

namespace {

// Display names of the catalogue, never translated; "//" marks a group header.
const char* const ContinuousItems[] = {
    "//Bounded", "Beta", "Johnson SB", "Kumaraswamy", "Pert", "Power Function", "Reciprocal", "Triangular",
    "Uniform", "//Unbounded", "Cauchy", "Error", "Error Function", "Gumbel Max", "Gumbel Min", "Hypersecant",
    "Johnson SU", "Laplace", "Logistic", "Normal", "Student's t", "//Non-Negative", "Burr", "Chi-Squared", "Dagum",
    "Erlang", "Exponential", "Fatigue Life", "Frechet", "Gamma", "Gen. Gamma", "Inv. Gaussian", "Levy",
    "Log-Gamma", "Log-Logistic", "Lognormal", "Nakagami", "Pareto", "Pareto 2", "Pearson 5", "Pearson 6",
    "Rayleigh", "Rice", "Weibull", "//Advanced", "Gen. Extreme Value", "Gen. Logistic", "Gen. Pareto",
    "Log-Pearson 3", "Phased Bi-Exponential", "Phased Bi-Weibull", "Wakeby"};
// The discrete list has no headers.
const char* const DiscreteItems[] = {"Bernoulli",    "Binomial",    "D. Uniform",    "Geometric",
                                     "Hypergeometric", "Logarithmic", "Neg. Binomial", "Poisson"};

// The lowest accepted iteration limit and the accepted accuracy band, which the messages quote.
constexpr int MinMaxIter = 25;
constexpr double MinAccuracy = 1e-8;
constexpr double MaxAccuracy = 0.01;

// Puts with in place of the first %s only; a text without one comes back unchanged.
std::string Replaced(std::string text, const std::string& with)
{
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, with);
    return text;
}

// Accepts a base-10 integer in int32 range followed only by spaces; strtol skips leading spaces.
// For example, "42  " gives 42, while "42x" and "" fail and leave value unchanged.
bool ParseInt(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    while (*end == ' ')
        ++end;
    if (end == begin || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Any exception from the conversion counts as failure and leaves value as it was.
bool ParseFloat(const std::string& text, double& value)
{
    try {
        value = StrToFloatAnySeparator(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Unchecks the first non-header item with that name. Once found is set, later calls change
// nothing, so a name in both lists is unchecked only in the first.
void UncheckByName(std::vector<TFamilyItem>& items, const std::string& name, bool& found)
{
    for (TFamilyItem& item : items)
        if (!found && !item.Header && item.Text == name) {
            item.Checked = false;
            found = true;
        }
}

}  // namespace

void LoadFitOptTexts()
{
    // The keys must follow the field order of TFitOptTexts.
    const auto text = [](const char* key) { return LangText("fFitOpt", key); };
    FitOptTexts = {text("INV_LBOUND"), text("INV_UBOUND"), text("INV_BOUNDS"), text("INV_ITER1"),
                   text("INV_ITER2"),  text("INV_ACC1"),   text("INV_ACC2")};
}

TFitOptionsModel::TFitOptionsModel()
{
    for (const char* text : ContinuousItems) {
        TFamilyItem item;
        item.Text = text;
        // A leading "//" marks a header: headers start unchecked and families checked, and the
        // header positions are kept for UpdateBoundControls.
        item.Header = item.Text.rfind("//", 0) == 0;
        item.Checked = !item.Header;
        const int index = static_cast<int>(Continuous.size());
        if (item.Text == "//Bounded")
            IdxBounded = index;
        else if (item.Text == "//Unbounded")
            IdxUnbounded = index;
        else if (item.Text == "//Non-Negative")
            IdxNonNeg = index;
        else if (item.Text == "//Advanced")
            IdxAdvanced = index;
        Continuous.push_back(item);
    }
    for (const char* text : DiscreteItems)
        Discrete.push_back({text, false, true, true});
    // The default Unknown choices leave every group enabled.
    UpdateBoundControls();
}

int TFitOptionsModel::GetLBoundMode() const
{
    // Open and Closed map to bound modes and any other choice is unknown; Closed splits into
    // estimate or fixed by the sub-choice.
    if (LowerChoice == bcOpen)
        return bmOpen;
    if (LowerChoice != bcClosed)
        return bmUnknown;
    return LowerSub == bsEstimate ? bmEstimate : bmFixed;
}

int TFitOptionsModel::GetUBoundMode() const
{
    if (UpperChoice == bcOpen)
        return bmOpen;
    if (UpperChoice != bcClosed)
        return bmUnknown;
    return UpperSub == bsEstimate ? bmEstimate : bmFixed;
}

TBoundOptions TFitOptionsModel::GetBounds() const
{
    return {GetLBoundMode(), GetUBoundMode(), LBoundValue, UBoundValue};
}

TTestOptions TFitOptionsModel::GetTests() const
{
    TTestOptions tests;
    tests.Enabled = {KS, AD, CS};
    tests.CsEqualProb = CsEqualProb;
    return tests;
}

TApplicableGroups TFitOptionsModel::Applicable() const
{
    // A group stays applicable unless a choice rules it out: any Open bound rules out Bounded, any
    // Closed bound rules out Unbounded, and a lower Open or an upper Closed rules out
    // Non-Negative. Advanced always stays. For example, lower Closed with upper Open leaves only
    // Non-Negative and Advanced.
    const bool lo = LowerChoice == bcOpen, lc = LowerChoice == bcClosed;
    const bool uo = UpperChoice == bcOpen, uc = UpperChoice == bcClosed;
    return {!(lo || uo), !(lc || uc), !(lo || uc), true};
}

void TFitOptionsModel::UpdateBoundControls()
{
    const TApplicableGroups groups = Applicable();
    // Each family takes the flag of the last header above it; the headers' own Enabled flags are
    // left alone.
    bool current = false;
    for (int i = 0; i < static_cast<int>(Continuous.size()); ++i) {
        if (i == IdxBounded)
            current = groups.Bounded;
        else if (i == IdxUnbounded)
            current = groups.Unbounded;
        else if (i == IdxNonNeg)
            current = groups.NonNegative;
        else if (i == IdxAdvanced)
            current = groups.Advanced;
        else
            Continuous[i].Enabled = current;
    }
}

std::vector<std::string> TFitOptionsModel::SelectedDistributionNames(int kind) const
{
    std::vector<std::string> names;
    // kind 1 picks the continuous list; any other value picks the discrete one.
    for (const TFamilyItem& item : kind == 1 ? Continuous : Discrete)
        if (!item.Header && item.Enabled && item.Checked)
            names.push_back(item.Text);
    return names;
}

void TFitOptionsModel::SetAllChecked(bool continuous, bool checked)
{
    for (TFamilyItem& item : continuous ? Continuous : Discrete)
        if (!item.Header)
            item.Checked = checked;
}

std::string TFitOptionsModel::CheckBounds()
{
    // A bound that fails to parse is an error only where its edit takes input; otherwise its text
    // resets to 0 or 1. The order is checked only when both edits take input, so lower 5 and upper
    // 2 both fixed return InvBounds.
    const bool lowerEnabled = LowerEditEnabled();
    const bool upperEnabled = UpperEditEnabled();
    double lower = 0.0, upper = 1.0;
    if (!ParseFloat(LowerText, lower)) {
        if (lowerEnabled)
            return FitOptTexts.InvLBound;
        LowerText = "0";
        lower = 0.0;
    }
    if (!ParseFloat(UpperText, upper)) {
        if (upperEnabled)
            return FitOptTexts.InvUBound;
        UpperText = "1";
        upper = 1.0;
    }
    if (lowerEnabled && upperEnabled && !(upper > lower))
        return FitOptTexts.InvBounds;
    // The values are stored only when every check passes.
    LBoundValue = lower;
    UBoundValue = upper;
    return {};
}

std::string TFitOptionsModel::CheckEstimation()
{
    int iterations = 0;
    if (!ParseInt(MaxIterText, iterations))
        return FitOptTexts.InvIter2;
    if (iterations < MinMaxIter)
        return Replaced(FitOptTexts.InvIter1, std::to_string(MinMaxIter));
    // The iteration count is stored as soon as it passes, even when the accuracy check then fails.
    MleMaxIter = iterations;
    double accuracy = 0.0;
    if (!ParseFloat(AccuracyText, accuracy))
        return FitOptTexts.InvAcc2;
    // Written as a negated test so that NaN is also refused.
    if (!(accuracy >= MinAccuracy) || accuracy > MaxAccuracy)
        return Replaced(FitOptTexts.InvAcc1, "[1E-8, 1E-2]");
    MleAccuracy = accuracy;
    // MleSettings gets the limits only when both checks pass.
    MleSettings.Set({MleAccuracy, MleMaxIter});
    return {};
}

void TFitOptionsModel::LoadSettings(const std::string& suffix)
{
    // Everything starts checked; only families saved as unchecked are cleared, found by name from
    // their ids 1 to DistCount.
    SetAllChecked(true, true);
    SetAllChecked(false, true);
    const std::string distKey = KeyDistributions + suffix;
    for (int id = 1; id <= DistCount; ++id) {
        bool checked = true;
        // A missing entry or a true value leaves the family checked.
        if (!RegReadBool(distKey, std::to_string(id), checked) || checked)
            continue;
        const std::string name = GetDistName(id).Data();
        bool found = false;
        UncheckByName(Continuous, name, found);
        UncheckByName(Discrete, name, found);
    }

    const std::string boundsKey = KeyBounds + suffix;
    // Each value is read only if the one before it was found, so the first missing entry leaves
    // the rest at their current values. An out-of-range code is skipped, but reading goes on.
    const auto readUnit = [&] {
        int v = 0;
        if (!RegReadInteger(boundsKey, "lBoundId", v))
            return;
        if (v >= bcUnknown && v <= bcClosed)
            LowerChoice = v;
        if (!RegReadInteger(boundsKey, "lBoundSubId", v))
            return;
        if (v == bsEstimate || v == bsFixedValue)
            LowerSub = v;
        if (!RegReadInteger(boundsKey, "uBoundId", v))
            return;
        if (v >= bcUnknown && v <= bcClosed)
            UpperChoice = v;
        if (!RegReadInteger(boundsKey, "uBoundSubId", v))
            return;
        if (v == bsEstimate || v == bsFixedValue)
            UpperSub = v;
        std::string text;
        // A missing bound text becomes empty, which CheckBounds refuses only where that edit takes
        // input.
        LowerText = RegReadString(boundsKey, "lBound", text) ? text : std::string();
        text.clear();
        UpperText = RegReadString(boundsKey, "uBound", text) ? text : std::string();
    };
    readUnit();

    const std::string generalKey = KeyGeneral + suffix;
    // As with the bounds, the first missing entry stops the reading.
    const auto readGeneral = [&] {
        int iterations = 0;
        if (!RegReadInteger(generalKey, "mleMaxIter", iterations))
            return;
        MleMaxIter = iterations;
        MaxIterText = std::to_string(iterations);
        std::string text;
        if (!RegReadString(generalKey, "mlePrecision", text))
            return;
        AccuracyText = text;
        if (!RegReadBool(generalKey, "ksEnabled", KS) || !RegReadBool(generalKey, "adEnabled", AD) ||
            !RegReadBool(generalKey, "csEnabled", CS))
            return;
        RegReadBool(generalKey, "csEqualProb", CsEqualProb);
    };
    readGeneral();
    // Re-enables the groups for the loaded bound choices.
    UpdateBoundControls();
}

void TFitOptionsModel::SaveSettings(const std::string& suffix) const
{
    const std::string distKey = KeyDistributions + suffix;
    for (const auto* list : {&Continuous, &Discrete})
        for (const TFamilyItem& item : *list) {
            if (item.Header)
                continue;
            // Families without a positive id are not saved.
            const int id = GetDistId(item.Text);
            if (id > 0)
                RegWriteBool(distKey, std::to_string(id), item.Checked);
        }
    const std::string boundsKey = KeyBounds + suffix;
    // Writing stops at the first write that fails.
    const bool boundsOk = RegWriteInteger(boundsKey, "lBoundId", LowerChoice) &&
                          RegWriteInteger(boundsKey, "lBoundSubId", LowerSub) &&
                          RegWriteInteger(boundsKey, "uBoundId", UpperChoice) &&
                          RegWriteInteger(boundsKey, "uBoundSubId", UpperSub) &&
                          RegWriteString(boundsKey, "lBound", LowerText) && RegWriteString(boundsKey, "uBound", UpperText);
    (void)boundsOk;
    const std::string generalKey = KeyGeneral + suffix;
    const bool generalOk = RegWriteInteger(generalKey, "mleMaxIter", MleMaxIter) &&
                           RegWriteString(generalKey, "mlePrecision", AccuracyText) &&
                           RegWriteBool(generalKey, "ksEnabled", KS) && RegWriteBool(generalKey, "adEnabled", AD) &&
                           RegWriteBool(generalKey, "csEnabled", CS) &&
                           RegWriteBool(generalKey, "csEqualProb", CsEqualProb);
    (void)generalOk;
}

void ApplySavedEstimationLimits()
{
    // A fresh model takes the defaults, then the saved settings, then the estimation check, whose
    // message is dropped.
    TFitOptionsModel options;
    options.LoadSettings("");
    options.CheckEstimation();
}
