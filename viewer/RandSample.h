// Random samples drawn from a distribution and written to a data table, a text for the
// clipboard or a text file, without the dialog that asks for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/FileUtils.h"

class TDistProxy;
class TProgress;
class TSheet;

// Destination codes of the random-number dialog.
constexpr int rdCurrentTable = 1;
constexpr int rdNewTable = 2;
constexpr int rdClipboard = 3;
constexpr int rdFile = 4;

constexpr int MinSampleSize = 5;
// Progress is shown from this size on.
constexpr int ProgressSampleSize = 25000;
int MaxSampleSize(int destination);
// A whole number within the destination's limits; false otherwise (scientific notation, blanks
// and empty text included).
bool ReadSampleSize(std::string_view text, int destination, int& size);
// The seed of the seed box: a whole number taken as unsigned 32 bits; false (seed from the clock)
// for any other text.
bool ReadSeed(std::string_view text, std::uint32_t& seed);

// One value as text: a continuous value with up to 15 significant digits, a discrete one as a
// whole number.
std::string RandValueText(double value, bool discrete);

// Where the values go, one at a time in order.
class TSampleTarget {
public:
    virtual ~TSampleTarget() = default;
    virtual void Prepare(int size) { (void)size; }
    // False: the value could not be written and the generation fails.
    virtual bool Put(const std::string& text) = 0;
    // One drawn value; a target that keeps numbers takes it as it is, the others its text.
    virtual bool PutValue(double value, bool discrete) { return Put(RandValueText(value, discrete)); }
};

// Down the column of the sheet's active cell, starting there.
class TSheetTarget final : public TSampleTarget {
public:
    explicit TSheetTarget(TSheet& sheet) : Sheet(sheet) {}
    void Prepare(int size) override;
    bool Put(const std::string& text) override;

private:
    TSheet& Sheet;
    int Column = 0;
    int Row = 0;
    int Written = 0;
};

// One value per line, each ended by CR LF.
class TTextTarget final : public TSampleTarget {
public:
    bool Put(const std::string& text) override;
    std::string Text;
};

// A text file written beside its final name and put in its place only by Commit, so that a
// failed generation leaves no partial file and an older file of that name stays.
class TFileTarget final : public TSampleTarget {
public:
    bool Open(const std::string& fileName);
    bool Put(const std::string& text) override;
    // Puts the written lines in place of the file; false when a write or the replacing failed.
    bool Commit();
    // Drops the unfinished file; the old one stays.
    void Discard();

private:
    static constexpr std::size_t PendingLimit = 1 << 16;
    bool Flush();

    TReplacingFile File;
    std::string Pending;
};

// How a generation ended.
enum class TSampleResult { Complete, Canceled, Failed };

// Draws size values; a draw that fails is skipped, and the generation fails after size / 5
// (at least 1) failed draws or at the first value that cannot be written. With progress every
// new whole percent is reported and a cancel ends the generation.
TSampleResult GenerateSample(TDistProxy& dist, int size, TSampleTarget& target, TProgress* progress);
