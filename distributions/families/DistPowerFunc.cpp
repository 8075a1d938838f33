#include "distributions/families/DistPowerFunc.h"

#include <cfloat>
#include <cmath>

#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/BetaFamily.h"
#include "distributions/families/BoundedFit.h"
#include "distributions/families/LimitStart.h"
#include "distributions/families/PenaltyTerms.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/PowerLaw.h"

namespace {

constexpr int ShapeDef = 0;
constexpr int LowerEndDef = 9;
constexpr int UpperEndDef = 10;
constexpr int CurveColor = 0x996666;  // RGB(102, 102, 153)

constexpr int ShapeIndex = 0;
constexpr int LowerIndex = 1;
constexpr int UpperIndex = 2;

constexpr double ShapeStartStep = 0.2;

// The shape's own maximum for the ends a and b: the weight over the weighted sum of
// ln((b - a)/(x - a)); NaN where a value lies on an end.
double ShapeForEnds(const TData& sample, double a, double b)
{
    const double lnWidth = std::log(b - a);
    double total = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < sample.Values.size(); ++i) {
        const double w = sample.Weights.empty() ? 1.0 : sample.Weights[i];
        total += w;
        sum += w * (lnWidth - std::log(sample.Values[i] - a));
    }
    return sum > 0.0 && std::isfinite(sum) ? total / sum : std::nan("");
}

// Whether base^exponent, for a base z in (0, 1) of the interval, is formed directly without losing
// digits: z a normal number and the power's logarithm above the underflow limit. Elsewhere the
// functions take the power from its logarithm, through the logarithms of the distances where z
// itself has left the normal range (a subnormal point next to a = 0 on a wide interval).
bool NormalPower(double z, double exponent)
{
    return std::isnormal(z) && exponent * std::log(z) > ExpUnderflowLimit;
}

// alpha ln(1 − t), t = above/width the share of the interval above a point in its upper half.
// Where t leaves the normal range, ln(1 − t) is −t to the last digit, and alpha·t comes from the
// logarithms so that a large shape does not multiply a subnormal t's lost digits.
double ScaledLnOneLess(double alpha, double above, double width)
{
    const double t = above / width;
    if (t >= DBL_MIN || above == 0.0)
        return alpha * std::log1p(-t);
    return -std::exp(std::log(alpha) + std::log(above) - std::log(width));
}

}  // namespace

double HazardWithPoleAtEnds(const TDistBase& dist, double shape, double x, double pdf, double surv)
{
    if ((x == dist.Lower && shape < 1.0) || x == dist.Upper)
        throw nePlusInf;
    return dist.TDistBase::CalcHaz(x, pdf, surv);
}

double CumHazardWithPoleAtEnds(const TDistBase& dist, double shape, double x, double surv)
{
    if (x == dist.Lower && shape < 1.0)
        return 0.0;
    if (x == dist.Upper)
        throw nePlusInf;
    return dist.TDistBase::CalcCumHaz(x, surv);
}

TDistPowerFunc::TDistPowerFunc() : TDistFamily(dsBounded)
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[LowerEndDef], Lower, true);
    AddParam(DistParamDefs[UpperEndDef], Upper, true);
    Color = CurveColor;
}

double TDistPowerFunc::Cdf(double x) const
{
    const double width = Upper - Lower;
    const double z = (x - Lower) / width;
    // Inside the interval a power below the normal range is the subnormal number or 0 it is.
    if (x > Lower && x < Upper && !NormalPower(z, Alpha))
        return std::exp(Alpha * LnQuotient(x - Lower, width));
    return SafePow(z, Alpha);
}

double TDistPowerFunc::Surv(double x) const
{
    if (!(x >= Lower && x <= Upper))
        return TDistBase::Surv(x);
    // 1 - z^alpha from whichever of z and 1 - z is formed without cancellation.
    const double width = Upper - Lower;
    const double z = (x - Lower) / width;
    const double lnPower =
        z < 0.5 ? Alpha * LnQuotient(x - Lower, width) : ScaledLnOneLess(Alpha, Upper - x, width);
    return -std::expm1(lnPower);
}

double TDistPowerFunc::Pdf(double x) const
{
    const double width = Upper - Lower;
    if (x == Lower) {
        if (Alpha > 1.0)
            return 0.0;
        if (Alpha == 1.0)
            return 1.0 / width;
        throw nePlusInf;
    }
    const double ratio = (x - Lower) / width;
    // Where the power or its base leaves the normal range the density is formed from its
    // logarithm, rounded once.
    if (x > Lower && x < Upper && !NormalPower(ratio, Alpha - 1.0))
        return DensityExp(LogDensity(x));
    return FiniteOrFail(Alpha * SafePow(ratio, Alpha - 1.0) / width);
}

double TDistPowerFunc::LogDensity(double x) const
{
    if (!(x > Lower && x < Upper))
        return TDistBase::LogDensity(x);
    const double width = Upper - Lower;
    const double lnDensity = std::log(Alpha) + (Alpha - 1.0) * LnQuotient(x - Lower, width) - std::log(width);
    // The logarithmic form only where the power or its base leaves the normal range, as in Pdf, or
    // where a wide interval divides the density out of it.
    if (NormalPower((x - Lower) / width, Alpha - 1.0) && lnDensity > ExpUnderflowLimit)
        return TDistBase::LogDensity(x);
    return lnDensity;
}

double TDistPowerFunc::NegLogLik(const TData& sample) const
{
    const double a = Lower;
    const double b = Upper;
    const double width = b - a;
    const double scale = Alpha / width;
    if (!ParamsValid() || !std::isnormal(scale))
        return TDistBase::NegLogLik(sample);
    const double lnScale = std::log(scale);
    const double power = Alpha - 1.0;
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        LnOfPositions(x, a, b, lnf, count);
        // At a the density has its special cases; beyond the ends it keeps its own answers. Such
        // points only raise a flag in the first pass, so that it runs as vector code.
        const double lower = a;
        const double upper = b;
        const auto regular = [lower, upper](double value, double lnDensity) {
            return (value > lower) & (value <= upper) & (lnDensity <= LnLargestDensity);
        };
        double special = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double lnDensity = lnScale + power * lnf[i];
            special = regular(x[i], lnDensity) ? special : 1.0;
            lnf[i] = lnDensity;
        }
        if (special == 0.0)
            return;
        for (std::size_t i = 0; i < count; ++i)
            if (!regular(x[i], lnf[i]))
                lnf[i] = LogPdf(x[i]);
    });
}

double TDistPowerFunc::CalcHaz(double x, double pdf, double surv) const
{
    return HazardWithPoleAtEnds(*this, Alpha, x, pdf, surv);
}

double TDistPowerFunc::CalcCumHaz(double x, double surv) const
{
    return CumHazardWithPoleAtEnds(*this, Alpha, x, surv);
}

double TDistPowerFunc::InvCore(double p) const
{
    return InvPowerFunc(p, Alpha, Lower, Upper);
}

double TDistPowerFunc::CalcStat(int code) const
{
    return CalcStatBeta(code, Alpha, 1.0, Lower, Upper);
}

bool TDistPowerFunc::CheckParams(const double* values) const
{
    return CheckParamsPowerFunc(values[ShapeIndex], values[LowerIndex], values[UpperIndex]);
}

void TDistPowerFunc::DefaultParams()
{
    Alpha = 1.5;
    Lower = 0.0;
    Upper = 1.0;
}

void TDistPowerFunc::Estimate(TData& sample)
{
    const double mean = sample.GetStat(scMean);
    if (mean == 0.0)
        throw neError;
    PlaceFreeEnds(*this, sample, LowerIndex, UpperIndex);
    // The mean a + (b - a) alpha/(alpha + 1) solved for alpha.
    const double m = (mean - Lower) / (Upper - Lower);
    Alpha = m / (1.0 - m);
    SearchWithFreeEnds(*this, sample, {ShapeIndex}, {ShapeStartStep * Alpha}, LowerIndex, UpperIndex);
    // With an end held on the number next to a sample value the search of the shape alone stops
    // within its accuracy, short of the shape's maximum for those ends; that maximum is closed-form.
    if (IsParamFixed(ShapeIndex))
        return;
    const double shape = ShapeForEnds(sample, Lower, Upper);
    if (!std::isfinite(shape) || !(shape > 0.0))
        return;
    double values[3] = {};
    values[ShapeIndex] = shape;
    values[LowerIndex] = Lower;
    values[UpperIndex] = Upper;
    TakeIfBetter(*this, sample, values);
}

double TDistPowerFunc::Penalty(const TData& sample) const
{
    double p = 2.0 * AboveTerm(Lower, sample.Min()) + 2.0 * BelowTerm(Upper, sample.Max());
    p += CrossedEndsTerm(Lower, Upper, 4.0);
    p += TooSmallTerm(Alpha);
    return p * NumBig;
}
