/*
 * Parses the sample dialog's size and seed texts, turns drawn values into text, and runs the
 * generation loop that pulls values from a TDistProxy and passes each to a TSampleTarget. The
 * sheet target fills a column from the active cell and the text target gathers CR LF lines. The
 * file target collects lines in Pending and writes them to a TReplacingFile in batches. Call Open
 * first, then the puts, then Commit or Discard; Commit writes the last batch before replacing the
 * file.
 */
#include "viewer/RandSample.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "fitting/DistProxy.h"
#include "numerics/NumError.h"
#include "numerics/Progress.h"
#include "services/SheetCore.h"

namespace {

// The text must be an optional sign and digits that fill it wholly. from_chars rejects a leading
// '+', so that is stripped first. Blanks or "1e3" leave end short of the text's end and fail, and
// a long long overflow gives an error code.
bool ReadWhole(std::string_view text, long long& value)
{
    if (text.empty())
        return false;
    if (text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int MaxSampleSize(int destination)
{
    return destination == rdFile ? 1000000000 : 250000;
}

bool ReadSampleSize(std::string_view text, int destination, int& size)
{
    long long value = 0;
    if (!ReadWhole(text, value) || value < MinSampleSize || value > MaxSampleSize(destination))
        return false;
    size = static_cast<int>(value);
    return true;
}

bool ReadSeed(std::string_view text, std::uint32_t& seed)
{
    long long value = 0;
    if (!ReadWhole(text, value) || value < INT32_MIN || value > INT32_MAX)
        return false;
    // A negative seed keeps its two's-complement bits, so -1 becomes 4294967295. The accepted
    // texts run from -2147483648 to 2147483647.
    seed = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    return true;
}

std::string RandValueText(double value, bool discrete)
{
    char buffer[64];
    if (discrete) {
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(std::trunc(value)));
        return buffer;
    }
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-5 && magnitude < 1e-4) {
        // Plain digits down to 0.00001; %g would switch to an exponent a decade earlier.
        std::snprintf(buffer, sizeof buffer, "%.19f", value);
        std::string text = buffer;
        // digits is the index of the first significant digit, and 15 characters from it keep 15
        // significant digits. For 1.5e-5 this gives "0.000015000000000000", and the trailing zeros
        // are then dropped, leaving "0.000015".
        const std::size_t digits = text.find_first_not_of("-0.");
        text.resize(std::min(text.size(), digits + 15));
        while (text.back() == '0')
            text.pop_back();
        return text;
    }
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

void TSheetTarget::Prepare(int size)
{
    const TSheetCellRef active = Sheet.ActiveCell();
    Column = active.Column;
    Row = active.Row;
    Sheet.PreSize(Column + 1, Row + size + 1);
}

bool TSheetTarget::Put(const std::string& text)
{
    Sheet.SetCellText(Column, Row + Written, text);
    ++Written;
    return true;
}

bool TTextTarget::Put(const std::string& text)
{
    Text += text;
    Text += "\r\n";
    return true;
}

bool TFileTarget::Open(const std::string& fileName)
{
    Pending.clear();
    return File.Open(fileName);
}

bool TFileTarget::Put(const std::string& text)
{
    // A file for the user ends its lines as the system's text files do.
    Pending += text;
    Pending += '\n';
    // The batch is written once it reaches PendingLimit (65536 bytes). A failed write returns
    // false, which ends the generation as Failed.
    return Pending.size() < PendingLimit || Flush();
}

bool TFileTarget::Commit()
{
    return Flush() && File.Commit();
}

void TFileTarget::Discard()
{
    Pending.clear();
    File.Discard();
}

bool TFileTarget::Flush()
{
    const bool written = File.Write(Pending);
    // Pending is cleared even after a failed write, so a later Flush never writes those lines
    // again.
    Pending.clear();
    return written;
}

TSampleResult GenerateSample(TDistProxy& dist, int size, TSampleTarget& target, TProgress* progress)
{
    // With size 100 the generation gives up after 20 failed draws, and any size below 10 allows
    // one.
    const int limit = std::max(size / 5, 1);
    const bool discrete = dist.GetDistType() != 1;
    int written = 0;
    int failed = 0;
    int lastPercent = -1;
    target.Prepare(size);
    while (written < size && failed < limit) {
        double value = 0.0;
        try {
            value = dist.Rand();
        } catch (TNumError) {
            ++failed;
            continue;
        }
        if (!target.PutValue(value, discrete))
            return TSampleResult::Failed;
        ++written;
        if (progress) {
            // The product is formed in long long so that written * 100 cannot overflow int at the
            // file limit of 1000000000.
            const int percent = static_cast<int>(static_cast<long long>(written) * 100 / size);
            if (percent > lastPercent) {
                lastPercent = percent;
                progress->Update(percent);
            }
            if (progress->Canceled())
                return TSampleResult::Canceled;
        }
    }
    return written == size ? TSampleResult::Complete : TSampleResult::Failed;
}
