#include "distributions/families/ModeFit.h"

#include <algorithm>

#include "numerics/NumError.h"
#include "distributions/families/BoundedFit.h"

namespace {

constexpr double ModeStartStep = 0.2;

}  // namespace

void EstimateModeAndEnds(TDistBase& dist, double& mode, TData& sample, double (*modeOfMean)(double, double, double))
{
    PlaceFreeEnds(dist, sample, ModeLowerIndex, ModeUpperIndex);
    mode = modeOfMean(sample.GetStat(scMean), dist.Lower, dist.Upper);
    if (mode < dist.Lower)
        mode = dist.Lower;
    else if (mode > dist.Upper)
        mode = dist.Upper;
    dist.ParamsChanged();
    SearchWithFreeEnds(dist, sample, {ModeIndex}, {ModeStartStep * mode}, ModeLowerIndex, ModeUpperIndex);
}

double ModePenalty(double mode, double a, double b, const TData& sample)
{
    double p = 2.0 * OutsideSampleBelow(a, sample) + 2.0 * OutsideSampleAbove(b, sample);
    if (a >= b)
        p += 4.0 * (a - b) * (a - b) + 1.0;
    if (mode < a)
        p += (mode - a) * (mode - a);
    if (mode > b)
        p += (mode - b) * (mode - b);
    return p * NumBig;
}
