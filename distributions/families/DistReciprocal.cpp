#include "distributions/families/DistReciprocal.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "distributions/families/BoundedFit.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/PowerLaw.h"

namespace {

constexpr int LowerEndDef = 9;
constexpr int UpperEndDef = 10;
constexpr int CurveColor = 0x8000FF;  // RGB(255, 0, 128)

constexpr int LowerIndex = 0;
constexpr int UpperIndex = 1;

// A free lower end starts at this fraction of a tiny sample minimum, where min - NumEps would
// not stay above 0.
constexpr double TinyMinimumFraction = 0.9;

// ln(x/y) for positive x and y. Close to y the quotient would round before the logarithm and
// take the relative digits of a small result with it; there x - y is exact and log1p keeps them.
// The difference of logarithms serves where the quotient leaves the normal range.
double LnRatio(double x, double y)
{
    if (x >= 0.5 * y && x <= 2.0 * y)
        return std::log1p((x - y) / y);
    const double ratio = x / y;
    if (std::isnormal(ratio))
        return SafeLn(ratio);
    return SafeLn(x) - SafeLn(y);
}

}  // namespace

TDistReciprocal::TDistReciprocal() : TDistBase(dsBounded)
{
    AddParam(DistParamDefs[LowerEndDef], Lower, true);
    AddParam(DistParamDefs[UpperEndDef], Upper, true);
    Color = CurveColor;
}

std::unique_ptr<TDistBase> TDistReciprocal::Clone() const
{
    auto copy = std::make_unique<TDistReciprocal>();
    copy->AssignIdentity(*this);
    return copy;
}

double TDistReciprocal::LnSpan() const
{
    return LnRatio(Upper, Lower);
}

double TDistReciprocal::Cdf(double x) const
{
    return LnRatio(x, Lower) / LnSpan();
}

double TDistReciprocal::Surv(double x) const
{
    return LnRatio(Upper, x) / LnSpan();
}

double TDistReciprocal::Pdf(double x) const
{
    return FiniteOrFail(1.0 / (LnSpan() * x));
}

double TDistReciprocal::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const double span = LnSpan();
    // The density 1/(span·x) has no special case at the ends. A product below the smallest normal
    // number (zero, negative, or one whose reciprocal overflows) leaves the value to the density's
    // own answer.
    constexpr double smallestProduct = std::numeric_limits<double>::min();
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const double product = span * x[i];
            lnf[i] = product >= smallestProduct ? product : 1.0;
        }
        LogInPlace(lnf, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = span * x[i] >= smallestProduct ? -lnf[i] : LogPdf(x[i]);
    });
}

double TDistReciprocal::CalcHaz(double x, double pdf, double surv) const
{
    if (x == Upper)
        throw nePlusInf;
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistReciprocal::CalcCumHaz(double x, double surv) const
{
    if (x == Upper)
        throw nePlusInf;
    return TDistBase::CalcCumHaz(x, surv);
}

double TDistReciprocal::InvCore(double p) const
{
    return InvReciprocal(p, Lower, Upper);
}

double TDistReciprocal::CalcStat(int code) const
{
    const double a = Lower;
    const double b = Upper;
    const double d = LnSpan();
    const double w = b - a;
    // (d - 2) b + (d + 2) a, the bracket of the variance.
    const double spread = (d - 2.0) * b + (d + 2.0) * a;
    double value = 0.0;
    switch (code) {
    case scMean: value = w / d; break;
    case scVar: value = spread * w / (2.0 * d * d); break;
    case scSkew:
        value = std::numbers::sqrt2 *
                (12.0 * d * w * w + d * d * (b * b * (2.0 * d - 9.0) + 2.0 * a * b * d + a * a * (2.0 * d + 9.0))) /
                (3.0 * d * SafeSqrt(w) * SafePow(spread, 1.5));
        break;
    case scKurt:
        value = (3.0 * d * d * d * (a * a + b * b) * (a + b) + 36.0 * d * w * w * (a + b) - 36.0 * w * w * w -
                 16.0 * d * d * (b * b * b - a * a * a)) /
                (3.0 * w * spread * spread);
        break;
    case scMode: return a;
    default: throw neNotAvailable;
    }
    return FiniteOrFail(value);
}

bool TDistReciprocal::CheckParams(const double* values) const
{
    return CheckParamsReciprocal(values[LowerIndex], values[UpperIndex]);
}

void TDistReciprocal::DefaultParams()
{
    Lower = 1.0;
    Upper = 5.0;
}

void TDistReciprocal::Estimate(TData& sample)
{
    const double min = sample.GetStat(scMin);
    if (!(min > 0.0))
        throw neError;
    if (!IsParamFixed(LowerIndex)) {
        const double scaled = TinyMinimumFraction * min;
        Lower = scaled >= min - NumEps ? scaled : min - NumEps;
    }
    if (!IsParamFixed(UpperIndex))
        Upper = sample.GetStat(scMax) + NumEps;
    SearchWithFreeEnds(*this, sample, {}, {}, LowerIndex, UpperIndex);
}

double TDistReciprocal::Penalty(const TData& sample) const
{
    double p = OutsideSampleBelow(Lower, sample) + OutsideSampleAbove(Upper, sample);
    if (Lower >= Upper)
        p += (Lower - Upper) * (Lower - Upper) + 1.0;
    p += BelowNumEps(Lower);
    return p * NumBig;
}
