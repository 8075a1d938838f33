/*
 * Loads the fitting engine's texts from the current language into one locked table, answers
 * entries of it, and sorts the catalogue's display names. LoadFitTexts reads entries 0 to 23
 * through LangText by section and key, then builds entries 24 to 33 by appending " #1" and " #2"
 * to five base entries. It publishes the whole table in one step under the lock. ParamKindText
 * maps a parameter meaning code to its entry and falls back on an English text while that entry is
 * empty.
 */
#include "fitting/FitTexts.h"

#include <algorithm>
#include <string_view>

#include "distributions/DistCatalogue.h"
#include "services/LangDef.h"

TFitTexts FitTexts;

namespace {

struct TFitTextKey {
    const char* Section;
    const char* Key;
};

// Entries 0 .. 23 in entry order.
constexpr TFitTextKey FitTextKeys[] = {
    {"Stats", "NO_FIT"},
    {"Stats", "DATA_MIN"},
    {"Stats", "DATA_MAX"},
    {"Stats", "FIXED_LOCATION"},
    {"Stats", "FIXED_LBOUND"},
    {"Stats", "FIXED_UBOUND"},
    {"frmFit", "FIT_PROGR"},
    {"Stats", "LOCAT_PARAM"},
    {"Stats", "SHAPE_PARAM"},
    {"Stats", "SCALE_PARAM"},
    {"Stats", "ISCALE_PARAM"},
    {"Stats", "DOF"},
    {"Stats", "MODE_PARAM"},
    {"Stats", "LBOUND_PARAM"},
    {"Stats", "UBOUND_PARAM"},
    {"Stats", "SCALE_NORMAL"},
    {"Stats", "LOCAT_NORMAL"},
    {"Stats", "EVENT_RATE"},
    {"Stats", "NUM_TRIALS"},
    {"Stats", "NUM_SUCC"},
    {"Stats", "SUCC_PROB"},
    {"Stats", "SAMPLE_SIZE"},
    {"Stats", "NUM_TAGGED"},
    {"Stats", "POPUL_SIZE"},
};
// LoadFitTexts indexes these keys by entry, so they must cover exactly the entries before the
// numbered ones.
static_assert(std::size(FitTextKeys) == ftLocationParam1);

// Entries 24 .. 33: the base entry of each, with " #1" or " #2" appended.
constexpr TFitText NumberedBases[] = {ftLocationParam, ftShapeParam, ftScaleParam, ftInvScaleParam,
                                      ftDegreesOfFreedom};

struct TParamKind {
    TFitText Entry;
    const char* English;
};

// By parameter meaning code: the entry and the text used while that entry is empty.
constexpr TParamKind ParamKinds[] = {
    {ftLocationParam, "Location parameter"},
    {ftLocationParam1, "Location parameter #1"},
    {ftLocationParam2, "Location parameter #2"},
    {ftShapeParam, "Shape parameter"},
    {ftShapeParam1, "Shape parameter #1"},
    {ftShapeParam2, "Shape parameter #2"},
    {ftScaleParam, "Scale parameter"},
    {ftScaleParam1, "Scale parameter #1"},
    {ftScaleParam2, "Scale parameter #2"},
    {ftInvScaleParam, "Inverse scale parameter"},
    {ftInvScaleParam1, "Inverse scale parameter #1"},
    {ftInvScaleParam2, "Inverse scale parameter #2"},
    {ftModeParam, "Mode parameter"},
    {ftLowerBoundParam, "Lower boundary parameter"},
    {ftUpperBoundParam, "Upper boundary parameter"},
    {ftDegreesOfFreedom, "Degrees of freedom"},
    {ftDegreesOfFreedom1, "Degrees of freedom #1"},
    {ftDegreesOfFreedom2, "Degrees of freedom #2"},
    {ftScaleNormal, "Scale of the included Normal"},
    {ftLocationNormal, "Location of the included Normal"},
    {ftEventRate, "Rate of occurrence"},
    {ftNumTrials, "Number of trials"},
    {ftNumSuccesses, "Number of successes"},
    {ftSuccessProb, "Success probability"},
    {ftSampleSize, "Sample size"},
    {ftNumTagged, "Number of tagged items"},
    {ftPopulationSize, "Population size"},
};
// ParamKinds is indexed by meaning code, so its order must follow the codes and its size their
// count.
static_assert(std::size(ParamKinds) == DistParamMeaningCount);

// The names are ASCII; the process locale, which a toolkit may change, plays no part.
char AsciiLower(char c)
{
    // Only A to Z change; every other byte compares as itself.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Comparing as unsigned char puts bytes of 128 and above after every ASCII character,
        // whatever the sign of char.
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
    });
}

}  // namespace

std::string TFitTexts::operator[](int entry) const
{
    const std::lock_guard lock(guard);
    // The entry is returned as a copy, so the caller holds no reference into a table that Publish
    // may replace; at throws std::out_of_range for an entry outside the table.
    return texts.at(static_cast<std::size_t>(entry));
}

bool TFitTexts::Loaded() const
{
    const std::lock_guard lock(guard);
    return loaded;
}

void TFitTexts::Publish(const TFitTextTable& newTexts)
{
    const std::lock_guard lock(guard);
    texts = newTexts;
    loaded = true;
}

void TFitTexts::Clear()
{
    const std::lock_guard lock(guard);
    texts.fill({});
    loaded = false;
}

void LoadFitTexts(bool force)
{
    // Without force, a table already published is kept, so a language change goes through
    // ReloadFitTexts.
    if (FitTexts.Loaded() && !force)
        return;
    TFitTextTable texts;
    for (int i = 0; i < ftLocationParam1; ++i)
        texts[i] = LangText(FitTextKeys[i].Section, FitTextKeys[i].Key);
    int entry = ftLocationParam1;
    for (const TFitText base : NumberedBases) {
        // Five bases with two entries each fill 24 to 33 in the enum's order (location #1, #2,
        // then shape, and so on); each base lies below 24 and was read just above.
        texts[entry++] = texts[base] + " #1";
        texts[entry++] = texts[base] + " #2";
    }
    FitTexts.Publish(texts);
}

void ReloadFitTexts()
{
    LoadFitTexts(true);
}

std::string ParamKindText(int meaning)
{
    // An unknown code answers empty rather than throwing from the table.
    if (meaning < 0 || meaning >= DistParamMeaningCount)
        return {};
    const TParamKind& kind = ParamKinds[meaning];
    const std::string text = FitTexts[kind.Entry];
    // An empty entry, as before loading or for a key the language file lacks, gives the English
    // text.
    return text.empty() ? kind.English : text;
}

void FillDistributionNames(std::vector<std::string>& list)
{
    list.clear();
    // Ids run from 1 to DistCount, so entry 0 of DistInfoTable is never listed.
    for (int id = 1; id <= DistCount; ++id)
        list.emplace_back(DistInfoTable[id].DisplayName);
    // stable_sort keeps names that differ only in letter case in catalogue order.
    std::stable_sort(list.begin(), list.end(), LessIgnoringCase);
}
