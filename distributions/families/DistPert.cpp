#include "distributions/families/DistPert.h"

#include <cmath>
#include <limits>

#include "numerics/GammaBeta.h"
#include "numerics/LineMinimum.h"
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
// The width to which golden sections narrow the first shape's bracket from 1 to 5: 64 sections,
// to about 4e-14 of it.
constexpr double ModeShapeTolerance = 2e-13;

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
    const double a1 = GoldenSectionMinimum(at, 1.0, ShapeSum - 1.0, ModeShapeTolerance, nll);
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
