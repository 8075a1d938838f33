// The fitting engine's texts in the current language, and the sorted list of distribution names.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

// Entries of FitTexts: 0 to 23 come from the language file, 24 to 33 are built from them.
enum TFitText : int {
    ftNoFit = 0,
    ftDataMin = 1,
    ftDataMax = 2,
    ftFixedLocation = 3,
    ftFixedLBound = 4,
    ftFixedUBound = 5,
    ftFitProgress = 6,  // stage text of the progress display while fitting
    ftLocationParam = 7,
    ftShapeParam = 8,
    ftScaleParam = 9,
    ftInvScaleParam = 10,
    ftDegreesOfFreedom = 11,
    ftModeParam = 12,
    ftLowerBoundParam = 13,
    ftUpperBoundParam = 14,
    ftScaleNormal = 15,
    ftLocationNormal = 16,
    ftEventRate = 17,
    ftNumTrials = 18,
    ftNumSuccesses = 19,
    ftSuccessProb = 20,
    ftSampleSize = 21,
    ftNumTagged = 22,
    ftPopulationSize = 23,
    // The role texts of families with two parameters in one role: " #1" and " #2" appended.
    ftLocationParam1 = 24,
    ftLocationParam2 = 25,
    ftShapeParam1 = 26,
    ftShapeParam2 = 27,
    ftScaleParam1 = 28,
    ftScaleParam2 = 29,
    ftInvScaleParam1 = 30,
    ftInvScaleParam2 = 31,
    ftDegreesOfFreedom1 = 32,
    ftDegreesOfFreedom2 = 33,
};
constexpr int FitTextCount = 34;

// One language's fit texts, by TFitText.
using TFitTextTable = std::array<std::string, FitTextCount>;

// The fit texts loaded last. The language may change while worksheet functions read texts on
// other threads, so every access goes through the lock and a reader gets its own copy.
class TFitTexts {
public:
    // Entry of the current texts; empty until loaded, and for a key missing from the language
    // file. std::out_of_range for an entry outside the table.
    std::string operator[](int entry) const;
    bool Loaded() const;
    // Makes texts the current ones and marks them loaded.
    void Publish(const TFitTextTable& texts);
    // Back to the state before the first load: every entry empty, not loaded.
    void Clear();

private:
    mutable std::mutex guard;
    TFitTextTable texts;
    bool loaded = false;
};

extern TFitTexts FitTexts;

// Reads the texts of the current language (LangDef); when they are loaded already, only with
// force set.
void LoadFitTexts(bool force);
// Reads the texts again after the language changed.
void ReloadFitTexts();

// Role text of a parameter meaning code (TDistParamDef::Meaning) in the current language, or
// its English default while that text is empty; empty for a negative or unknown code.
std::string ParamKindText(int meaning);

// Replaces list by the display names of all catalogue entries in alphabetical order, letter
// case ignored.
void FillDistributionNames(std::vector<std::string>& list);
