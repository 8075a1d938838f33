#include "distributions/families/ModeFit.h"

#include <algorithm>
#include <cmath>

#include "numerics/NumError.h"
#include "distributions/families/BoundedFit.h"

namespace {

constexpr double ModeStartStep = 0.2;
// A search again from a better mode starts next to its optimum: the mode's first step is this
// share of the width.
constexpr double ModeRestartStep = 0.05;
// Searches again from a better mode at most this many times, and only while the mode gains at
// least this share of the negative log-likelihood: a searched mode next to the best one gains less
// by moving onto it.
constexpr int ModeRounds = 3;
constexpr double ModeRoundGain = 1e-5;

}  // namespace

void EstimateModeAndEnds(TDistBase& dist, double& mode, TData& sample, double (*modeOfMean)(double, double, double),
                         TModeForEnds modeForEnds)
{
    PlaceFreeEnds(dist, sample, ModeLowerIndex, ModeUpperIndex);
    mode = modeOfMean(sample.GetStat(scMean), dist.Lower, dist.Upper);
    // On a skewed sample the moment equation can put the mode beyond an end; from the end the
    // search draws mode and end together onto the sample's edge. The best mode for the placed
    // ends starts that search in the basin of the maximum instead.
    if (mode < dist.Lower || mode > dist.Upper) {
        mode = mode < dist.Lower ? dist.Lower : dist.Upper;
        double startNll = 0.0;
        const double startMode = modeForEnds(dist, sample, startNll);
        if (std::isfinite(startNll))
            mode = startMode;
    }
    dist.ParamsChanged();
    double step = ModeStartStep * mode;
    for (int round = 0;; ++round) {
        SearchWithFreeEnds(dist, sample, {ModeIndex}, {step}, ModeLowerIndex, ModeUpperIndex);
        const double searched = dist.NegLogLik(sample);
        double nll = 0.0;
        const double found = modeForEnds(dist, sample, nll);
        if (!(nll < searched))
            return;
        mode = found;
        dist.ParamsChanged();
        if (round + 1 == ModeRounds || !(nll < searched - ModeRoundGain * (1.0 + std::fabs(searched))))
            return;
        step = ModeRestartStep * (dist.Upper - dist.Lower);
    }
}

double LikelihoodShare(const TData& sample, std::size_t i)
{
    return sample.Weighting == wtWeighted ? sample.Weights[i] / sample.TotalWeight : 1.0;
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
