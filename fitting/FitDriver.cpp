#include "fitting/FitDriver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "distributions/DistBase.h"
#include "fitting/CancelLatch.h"
#include "fitting/FitTexts.h"
#include "numerics/Progress.h"
#include "services/NumberTexts.h"

namespace {

// Significant digits that a double can be rounded to meaningfully.
constexpr int MinSignificantDigits = 1;
constexpr int MaxSignificantDigits = 17;

// Puts the latch in place of the distribution's progress object for one distribution and the
// caller's object back afterwards, however the fit ends.
class TLatchScope {
public:
    explicit TLatchScope(TDistBase& dist) : dist(dist), original(dist.Progress)
    {
        if (original != nullptr) {
            latch.emplace(*original);
            dist.Progress = &*latch;
        }
    }
    ~TLatchScope() { dist.Progress = original; }
    TLatchScope(const TLatchScope&) = delete;
    TLatchScope& operator=(const TLatchScope&) = delete;

    bool Canceled() { return latch.has_value() && latch->Canceled(); }

private:
    TDistBase& dist;
    TProgress* original;
    std::optional<TCancelLatch> latch;
};

// The sample moved so that a location becomes 0, made when a distribution first needs it and
// kept for later distributions with the same location.
class TShiftedSample {
public:
    explicit TShiftedSample(const TData& sample) : sample(sample) {}

    TData& At(double location)
    {
        if (!filled || location != filledLocation) {
            filled = false;
            shifted.Assign(sample);
            shifted.Shift(-location);
            shifted.CalcStats();
            filledLocation = location;
            filled = true;
        }
        return shifted;
    }

private:
    const TData& sample;
    TData shifted;
    double filledLocation = 0.0;
    bool filled = false;
};

// The value rounded to p significant digits, as text.
std::string Rounded(double x, int p)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, p - 1).ptr;
    return std::string(text, end);
}

// Whether a and b print alike at the output precision. The report format writes a whole number
// without decimals and a near-whole one with ".0" (1 and 1.0 for 1 and 0.999999 at 5 digits), so
// the values are compared rounded to the same significant digits, not as report texts.
bool SameAtOutputPrecision(double a, double b)
{
    const int digits = std::clamp(OutputPrecision.load(), MinSignificantDigits, MaxSignificantDigits);
    return Rounded(a, digits) == Rounded(b, digits);
}

void ReportProgress(TDistProxy& proxy, const std::string& name)
{
    TProgress* progress = proxy.Progress();
    if (progress == nullptr)
        return;
    const std::string stage = FitTexts[ftFitProgress];
    progress->Start(0, stage.c_str(), name.c_str());
}

// The lower bound passes when the sample minimum is not below it, or prints the same at the
// output precision (the bound was typed from a printed minimum), in which case the bound takes
// the minimum exactly. The upper bound has no such tolerance.
void CheckFixedBounds(TDistBase& dist, const TData& sample)
{
    const int support = dist.Support;
    if (dist.LowerState == bsFixed &&
        (support == dsBounded || support == dsLowerBounded || support == dsLowerUnclipped)) {
        const double minimum = sample.Min();
        if (!(minimum >= dist.Lower)) {
            if (SameAtOutputPrecision(minimum, dist.Lower))
                dist.Lower = minimum;
            else
                dist.LowerOk = false;
        }
    }
    if (dist.UpperState == bsFixed && support == dsBounded && !(sample.Max() <= dist.Upper))
        dist.UpperOk = false;
}

// The free location of a family of support kind 5: the whole number at or below the sample
// minimum, a round origin for the family's positions. Where a value on the location need not have
// a finite positive density, it is the largest whole number below the minimum (one less than a
// whole minimum), so that no value lies on it.
double FreeWholeLocation(const TDistBase& dist, double minimum)
{
    return std::floor(dist.HoldsValueOnLocation() ? minimum : std::nextafter(minimum, -HUGE_VAL));
}

void FitContinuous(TDistProxy& proxy, TData& sample, TShiftedSample& shifted, const std::string& progressName)
{
    TDistBase& dist = proxy.Distribution();
    CheckFixedBounds(dist, sample);
    if (!dist.LowerOk || !dist.UpperOk) {
        dist.FitOk = false;
        return;
    }
    const int support = dist.Support;
    if (support == dsLowerUnclipped && dist.LowerState == bsFree)
        dist.Lower = FreeWholeLocation(dist, sample.Min());
    const bool shiftedFit = dist.Lower != 0.0 && ((support == dsLowerBounded && dist.LowerState == bsFixed) ||
                                                  support == dsLowerUnclipped);
    if (!shiftedFit) {
        ReportProgress(proxy, progressName);
        proxy.Fit(sample);
        return;
    }
    const double location = dist.Lower;
    ReportProgress(proxy, progressName);
    try {
        TData& moved = shifted.At(location);
        dist.Lower = 0.0;
        proxy.Fit(moved);
    } catch (...) {
        dist.FitOk = false;
    }
    dist.Lower = location;
    // The estimate was made with the location at 0; the family's other positions and what it
    // derives from its parameters must follow the location put back.
    if (dist.FitOk) {
        dist.ShiftPositions(location);
        dist.ParamsChanged();
    }
}

}  // namespace

void FitDistributions(TPtrVect<TDistProxy>& list, TData& sample)
{
    TShiftedSample shifted(sample);
    const std::shared_ptr<const TFittedSample> kept = KeptFittedSample(sample);
    for (std::size_t i = 0; i < list.Size(); ++i) {
        TDistProxy* proxy = list[i];
        if (proxy == nullptr)
            continue;
        TDistBase& dist = proxy->Distribution();
        bool canceled = false;
        {
            TLatchScope latch(dist);
            try {
                const std::string progressName = ProgressName(list, *proxy, true);
                if (sample.DataType == dtContinuous) {
                    FitContinuous(*proxy, sample, shifted, progressName);
                } else {
                    ReportProgress(*proxy, progressName);
                    proxy->Fit(sample);
                }
            } catch (...) {
                // The estimator has cleared FitOk for its own failures; anything else that
                // escapes leaves the distribution unfitted as well.
                dist.FitOk = false;
            }
            canceled = latch.Canceled();
        }
        if (canceled)
            dist.FitOk = false;
        if (!dist.FitOk)
            dist.ClearFreeParams();
        proxy->KeepFittedSample(dist.FitOk ? kept : nullptr);
    }
}
