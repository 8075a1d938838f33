#include "distributions/families/DistPert.h"

#include <cmath>
#include <limits>

#include "numerics/GammaBeta.h"
#include "numerics/families/BetaFamily.h"
#include "distributions/families/ModeFit.h"

namespace {

constexpr int ModeDef = 16;
constexpr int LowerEndDef = 9;
constexpr int UpperEndDef = 10;
constexpr int CurveColor = 0x008080;  // RGB(128, 128, 0)

// Weight of the mode against the mean of the ends: mean = (a + 4m + b)/6.
constexpr double ModeWeight = 4.0;

double ModeOfMean(double mean, double a, double b)
{
    return (6.0 * mean - a - b) / ModeWeight;
}

// The first shape runs from 1 (mode at a) to 5 (mode at b); the shapes sum to 6.
constexpr double ShapeSum = 2.0 + ModeWeight;
// Golden-section steps over the first shape: the bracket shrinks to 1e-13 of its width.
constexpr int GoldenSteps = 64;

// For fixed ends the negative log-likelihood is -(a1 - 1) SA - (a2 - 1) SB + W (ln B(a1, a2) +
// 5 ln(b - a)), SA and SB the weighted sums of ln(x - a) and ln(b - x): convex in the first shape
// a1 (ln B(a1, 6 - a1) is), so a golden-section search finds the best mode.
double PertModeForEnds(const TDistBase& dist, const TData& sample, double& nll)
{
    const double a = dist.Lower;
    const double b = dist.Upper;
    nll = std::numeric_limits<double>::infinity();
    if (!(sample.Min() > a && sample.Max() < b))
        return a;
    double total = 0.0;
    double lowerLogs = 0.0;
    double upperLogs = 0.0;
    for (std::size_t i = 0; i < sample.Values.size(); ++i) {
        const double share = LikelihoodShare(sample, i);
        total += share;
        lowerLogs += share * std::log(sample.Values[i] - a);
        upperLogs += share * std::log(b - sample.Values[i]);
    }
    const double lnWidth = std::log(b - a);
    const auto at = [&](double a1) {
        const double a2 = ShapeSum - a1;
        return -(a1 - 1.0) * lowerLogs - (a2 - 1.0) * upperLogs + total * (LnBeta(a1, a2) + (ShapeSum - 1.0) * lnWidth);
    };
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double lo = 1.0;
    double hi = ShapeSum - 1.0;
    double x1 = hi - ratio * (hi - lo);
    double x2 = lo + ratio * (hi - lo);
    double f1 = at(x1);
    double f2 = at(x2);
    for (int step = 0; step < GoldenSteps; ++step) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - ratio * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + ratio * (hi - lo);
            f2 = at(x2);
        }
    }
    const double a1 = f1 <= f2 ? x1 : x2;
    nll = std::fmin(f1, f2);
    return a + (a1 - 1.0) * (b - a) / ModeWeight;
}

}  // namespace

TDistPert::TDistPert()
{
    AddParam(DistParamDefs[ModeDef], Mode);
    AddParam(DistParamDefs[LowerEndDef], Lower);
    AddParam(DistParamDefs[UpperEndDef], Upper);
    Color = CurveColor;
}

void TDistPert::ParamsChanged()
{
    const double width = Upper - Lower;
    Alpha1 = 1.0 + ModeWeight * (Mode - Lower) / width;
    Alpha2 = 1.0 + ModeWeight * (Upper - Mode) / width;
}

bool TDistPert::CheckParams(const double* values) const
{
    return CheckParamsPert(values[ModeIndex], values[ModeLowerIndex], values[ModeUpperIndex]);
}

void TDistPert::DefaultParams()
{
    Mode = 0.75;
    Lower = 0.0;
    Upper = 1.0;
}

void TDistPert::Estimate(TData& sample)
{
    EstimateModeAndEnds(*this, Mode, sample, ModeOfMean, PertModeForEnds);
}

double TDistPert::Penalty(const TData& sample) const
{
    return ModePenalty(Mode, Lower, Upper, sample);
}
