// The fitting options without their dialog: the family lists, the bound choices, the tests, the
// estimation limits, their checks and their settings.
#pragma once

#include <string>
#include <vector>

#include "results/FitState.h"

// One line of a family list; a header names a group and has no check box.
struct TFamilyItem {
    std::string Text;
    bool Header = false;
    bool Checked = true;
    bool Enabled = true;
};

// Top choices of a bound and the sub-choices under Closed, as the settings code them.
enum TBoundChoice : int { bcUnknown = 1, bcOpen = 2, bcClosed = 3 };
enum TBoundSubChoice : int { bsEstimate = 1, bsFixedValue = 2 };

// Which continuous groups the bound choices leave applicable.
struct TApplicableGroups {
    bool Bounded = true;
    bool Unbounded = true;
    bool NonNegative = true;
    bool Advanced = true;
};

class TFitOptionsModel {
public:
    TFitOptionsModel();

    std::vector<TFamilyItem> Continuous;
    std::vector<TFamilyItem> Discrete;
    int IdxBounded = 0, IdxUnbounded = 0, IdxNonNeg = 0, IdxAdvanced = 0;

    int LowerChoice = bcUnknown;
    int LowerSub = bsFixedValue;
    int UpperChoice = bcUnknown;
    int UpperSub = bsEstimate;
    std::string LowerText = "0";
    std::string UpperText = "1";
    std::string MaxIterText = "100";
    std::string AccuracyText = "1E-5";
    bool KS = true, AD = true, CS = true, CsEqualProb = true;

    // Accepted by the last successful check.
    double LBoundValue = 0.0;
    double UBoundValue = 1.0;
    double MleAccuracy = 1e-5;
    int MleMaxIter = 100;

    // Bound edits take input only under Closed + Fixed.
    bool LowerEditEnabled() const { return LowerChoice == bcClosed && LowerSub == bsFixedValue; }
    bool UpperEditEnabled() const { return UpperChoice == bcClosed && UpperSub == bsFixedValue; }

    int GetLBoundMode() const;
    int GetUBoundMode() const;
    TBoundOptions GetBounds() const;
    TTestOptions GetTests() const;
    TApplicableGroups Applicable() const;
    // Enables the continuous families of the applicable groups; checks stay.
    void UpdateBoundControls();
    // Checked and enabled families of the list for the sample kind (1 continuous, else discrete).
    std::vector<std::string> SelectedDistributionNames(int kind) const;
    void SetAllChecked(bool continuous, bool checked);

    // Empty when accepted (the values are then stored), else the message to show.
    std::string CheckBounds();
    std::string CheckEstimation();

    // Settings under the three keys with suffix appended ("" the defaults, "\tmp" the snapshot).
    void LoadSettings(const std::string& suffix);
    void SaveSettings(const std::string& suffix) const;
};

// The estimation limits saved in the settings become the process's MleSettings, checked as the
// fitting options window checks them when it is made: a library applies them as it loads, so that
// its fits follow the user's options in a host where no window can be made. Limits that the check
// refuses leave MleSettings as they are.
void ApplySavedEstimationLimits();

// Messages of the checks in the current language.
struct TFitOptTexts {
    std::string InvLBound, InvUBound, InvBounds, InvIter1, InvIter2, InvAcc1, InvAcc2;
};
extern TFitOptTexts FitOptTexts;
void LoadFitOptTexts();
