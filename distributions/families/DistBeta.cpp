#include "distributions/families/DistBeta.h"

#include <algorithm>
#include <cmath>

#include "numerics/SafeMath.h"
#include "numerics/families/BetaFamily.h"
#include "distributions/families/BoundedFit.h"
#include "distributions/families/DistGamma.h"
#include "distributions/families/LimitStart.h"
#include "distributions/families/PenaltyTerms.h"

namespace {

constexpr int Shape1Def = 39;
constexpr int Shape2Def = 40;
constexpr int LowerEndDef = 9;
constexpr int UpperEndDef = 10;
constexpr int CurveColor = 0x669933;  // RGB(51, 153, 102)

constexpr int Shape1Index = 0;
constexpr int Shape2Index = 1;
constexpr int LowerIndex = 2;
constexpr int UpperIndex = 3;

constexpr double ShapeStartStep = 0.2;

// Largest shape next to a free end (alpha1 at the lower end, alpha2 at the upper one) that a
// likelihood search admits. Where an end runs off towards a limit family, its shape grows with it
// without bound while the likelihood gains ever less; beyond this the density loses digits (the
// shape times the rounding error of 1 - t) and the beta is its limit family to every digit the
// likelihood carries. The shape next to a fixed end far from a narrow sample may need to be larger.
constexpr double MaxSearchedShape = 1e9;

// A shape beyond which the search has run out along the ridge towards the gamma limit on its
// side, where another point of that ridge, or the limit itself, may score better than the point
// where the search stopped.
constexpr double RidgeShape = 1e3;

// A density peaked enough to deserve a graph range of its own: both shapes above 1 and one
// above this.
constexpr double PeakedShape = 5.0;

}  // namespace

void StdBetaGraphRange(double alpha1, double alpha2, double& lo, double& hi)
{
    lo = 0.0;
    hi = 1.0;
    if (!(alpha1 > 1.0 && alpha2 > 1.0 && std::max(alpha1, alpha2) > PeakedShape))
        return;
    const double mode = (alpha1 - 1.0) / (alpha1 + alpha2 - 2.0);
    const double r = alpha2 / alpha1;
    const double s = SafeSqrt(alpha1);
    if (r > 8.0) {
        lo = mode - 3.0 * s / alpha2;
        hi = mode + 4.2 * s / alpha2;
    } else if (r >= 1.0) {
        const double half = (1.57 - 0.5 * std::log(r)) / s;
        lo = mode - half;
        hi = mode + half;
    } else if (r >= 0.1) {
        const double e = 0.5 + (r - 0.1) * 5.0 / 9.0;
        lo = mode - e * (1.33 - 0.5 * std::log(r)) / s;
        hi = mode + e * (1.58 - 0.5 * std::log(r)) / s;
    } else {
        lo = mode - 2.0 * (1.0 - mode);
        hi = 1.0;
    }
    if (lo <= 0.0)
        lo = 0.0;
    if (hi >= 1.0)
        hi = 1.0;
}

TDistBeta::TDistBeta()
{
    AddParam(DistParamDefs[Shape1Def], Alpha1);
    AddParam(DistParamDefs[Shape2Def], Alpha2);
    AddParam(DistParamDefs[LowerEndDef], Lower);
    AddParam(DistParamDefs[UpperEndDef], Upper);
    Color = CurveColor;
}

bool TDistBeta::CheckParams(const double* values) const
{
    return CheckParamsBeta(values[Shape1Index], values[Shape2Index], values[LowerIndex], values[UpperIndex]);
}

void TDistBeta::GetGraphRange(double& lo, double& hi) const
{
    double from = 0.0;
    double to = 1.0;
    StdBetaGraphRange(Alpha1, Alpha2, from, to);
    lo = Lower + (Upper - Lower) * from;
    hi = Lower + (Upper - Lower) * to;
}

void TDistBeta::DefaultParams()
{
    Alpha1 = 1.5;
    Alpha2 = 2.0;
    Lower = 0.0;
    Upper = 1.0;
}

void TDistBeta::Estimate(TData& sample)
{
    const double mean = sample.GetStat(scMean);
    if (mean == 0.0)
        throw neError;
    PlaceFreeEnds(*this, sample, LowerIndex, UpperIndex);
    const double width = Upper - Lower;
    const double m = (mean - Lower) / width;
    const double v = sample.GetStat(scVar) / (width * width);
    const double c = m * (1.0 - m) / v - 1.0;
    Alpha1 = m * c;
    Alpha2 = (1.0 - m) * c;
    SearchWithFreeEnds(*this, sample, {Shape1Index, Shape2Index}, {ShapeStartStep * Alpha1, ShapeStartStep * Alpha2},
                       LowerIndex, UpperIndex);
    TryGammaLimit(sample, false);
    TryGammaLimit(sample, true);
}

// As the upper end and alpha2 run off with (b - a)/alpha2 = theta held, the beta tends to the gamma
// with shape alpha1, scale theta and location a; mirrored, as the lower end and alpha1 run off, to
// the gamma of -x. A search that ran out along such a ridge crawls, and may have taken it with the
// near end held on the sample while the limit's own maximum lies elsewhere: the gamma's own fit,
// placed at the largest searched shape, is kept where it scores better.
void TDistBeta::TryGammaLimit(TData& sample, bool mirrored)
{
    const int nearShape = mirrored ? Shape2Index : Shape1Index;
    const int farShape = mirrored ? Shape1Index : Shape2Index;
    const int nearEnd = mirrored ? UpperIndex : LowerIndex;
    const int farEnd = mirrored ? LowerIndex : UpperIndex;
    // Where both shapes have run off, the search is on the way to the normal limit instead.
    const double nearShapeValue = mirrored ? Alpha2 : Alpha1;
    const double farShapeValue = mirrored ? Alpha1 : Alpha2;
    if (!(farShapeValue > RidgeShape && nearShapeValue <= RidgeShape) || IsParamFixed(nearShape) ||
        IsParamFixed(farShape) || IsParamFixed(farEnd))
        return;
    const bool nearEndFixed = IsParamFixed(nearEnd);
    TDistGamma gamma;
    try {
        TData mirror;
        if (mirrored)
            mirror = MirroredSample(sample);
        if (!FitLimitFamily(gamma, mirrored ? mirror : sample, nearEndFixed, mirrored ? -Upper : Lower, Progress))
            return;
    } catch (const TNumError&) {
        return;
    }
    const double sign = mirrored ? -1.0 : 1.0;
    double values[4] = {};
    values[nearShape] = gamma.Alpha;
    values[farShape] = MaxSearchedShape;
    values[nearEnd] = sign * gamma.Lower;
    values[farEnd] = sign * (gamma.Lower + gamma.Beta * MaxSearchedShape);
    TakeIfBetter(*this, sample, values);
}

// Where the ends run off from the sample towards a limit of the family (gamma, normal), the shapes
// grow with them by orders of magnitude, along which a search by values crawls; an end that has
// run off grows with its shape, by the logarithm of its distance beyond the sample.
bool TDistBeta::ContinuesByLogsOf(int i) const
{
    return i == Shape1Index || i == Shape2Index || i == LowerIndex || i == UpperIndex;
}

double TDistBeta::Penalty(const TData& sample) const
{
    double p = 2.0 * AboveTerm(Lower, sample.Min()) + 2.0 * BelowTerm(Upper, sample.Max());
    p += CrossedEndsTerm(Lower, Upper, 4.0);
    p += TooSmallTerm(Alpha1) + TooSmallTerm(Alpha2);
    if ((!IsParamFixed(LowerIndex) && Alpha1 > MaxSearchedShape) ||
        (!IsParamFixed(UpperIndex) && Alpha2 > MaxSearchedShape))
        p += 1.0;
    return p * NumBig;
}
