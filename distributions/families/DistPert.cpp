#include "distributions/families/DistPert.h"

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

}  // namespace

TDistPert::TDistPert()
{
    AddParam(DistParamDefs[ModeDef], Mode);
    AddParam(DistParamDefs[LowerEndDef], Lower);
    AddParam(DistParamDefs[UpperEndDef], Upper);
    Color = CurveColor;
}

std::unique_ptr<TDistBase> TDistPert::Clone() const
{
    auto copy = std::make_unique<TDistPert>();
    copy->AssignIdentity(*this);
    return copy;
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
    EstimateModeAndEnds(*this, Mode, sample, ModeOfMean);
}

double TDistPert::Penalty(const TData& sample) const
{
    return ModePenalty(Mode, Lower, Upper, sample);
}
