#include "distributions/families/DistReciprocal.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "distributions/families/BoundedFit.h"
#include "distributions/families/PenaltyTerms.h"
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

// Below this d = ln(b/a) the closed forms of the variance, skewness and kurtosis cancel (the
// variance to d^2, the higher moments to d^4 of their terms) and the series in d^2 of the central
// moments of e^(dV), V uniform on (-1/2, 1/2), take over; their coefficients are all positive
// (ReciprocalSeries.py).
constexpr double SeriesSpanLimit = 2.0;

// Central2Series: 12 terms, next term below 1e-18 of the value at 0 for d <= 2.
constexpr double Central2Series[] = {
    0.08333333333333333, 0.005555555555555556, 0.00014880952380952382,
    2.204585537918871e-06, 2.08767569878681e-08, 1.376489471727567e-10,
    6.691268265342339e-13, 2.499073114973796e-15, 7.398571721961897e-18,
    1.7793582784901146e-20, 3.54582265641146e-23, 5.951031031739514e-26,
};
// Central3Series: 13 terms, next term below 1e-18 of the value at 0 for d <= 2.
constexpr double Central3Series[] = {
    0.008333333333333333, 0.0007771164021164021, 3.162202380952381e-05,
    7.57043400272567e-07, 1.2129542778879336e-08, 1.4014249011226317e-10,
    1.2270702196509306e-12, 8.439362002868716e-15, 4.685223501827171e-17,
    2.145250328497978e-19, 8.244005834956799e-22, 2.6977524238549726e-24,
    7.609873543836486e-27,
};
// Central4Series: 15 terms, next term below 1e-18 of the value at 0 for d <= 2.
constexpr double Central4Series[] = {
    0.0125, 0.0025793650793650793, 0.0002099867724867725,
    9.62000962000962e-06, 2.881921594719214e-07, 6.141819551211086e-09,
    9.83397141339485e-11, 1.2295580650846734e-12, 1.235749644705587e-14,
    1.0211590943422318e-16, 7.065519523822544e-19, 4.15526522541697e-21,
    2.1034331268663552e-23, 9.263995000727231e-26, 3.5828982816054724e-28,
};

template <std::size_t N>
double SumSeries(const double (&coefficients)[N], double u)
{
    double sum = 0.0;
    for (std::size_t n = N; n-- > 0;)
        sum = sum * u + coefficients[n];
    return sum;
}

}  // namespace

TDistReciprocal::TDistReciprocal() : TDistFamily(dsBounded)
{
    AddParam(DistParamDefs[LowerEndDef], Lower, true);
    AddParam(DistParamDefs[UpperEndDef], Upper, true);
    Color = CurveColor;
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
    // Next to the largest double the product overflows while the density is a subnormal number.
    const double product = LnSpan() * x;
    if (std::isfinite(product) || !(x > 0.0))
        return FiniteOrFail(1.0 / product);
    return DensityExp(LogDensity(x));
}

double TDistReciprocal::LogDensity(double x) const
{
    if (!(x > 0.0))
        return TDistBase::LogDensity(x);
    return -std::log(LnSpan()) - std::log(x);
}

double TDistReciprocal::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const double span = LnSpan();
    // The density 1/(span·x) has no special case at the ends. A product below the smallest normal
    // number (zero, negative, or one whose reciprocal overflows) or beyond the largest leaves the
    // value to the log-density.
    const auto usable = [span](double x) {
        const double product = span * x;
        return product >= std::numeric_limits<double>::min() && product <= std::numeric_limits<double>::max();
    };
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = usable(x[i]) ? span * x[i] : 1.0;
        LogInPlace(lnf, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = usable(x[i]) ? -lnf[i] : LogPdf(x[i]);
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
    if (d < SeriesSpanLimit && code != scMean && code != scMode) {
        // X = sqrt(ab) e^(dV): the central moments of e^(dV) are d^2 M2, d^4 M3 and d^4 M4.
        const double u = d * d;
        const double m2 = SumSeries(Central2Series, u);
        switch (code) {
        case scVar: return FiniteOrFail((a * d) * (b * d) * m2);
        case scSkew: return d * SumSeries(Central3Series, u) / (m2 * std::sqrt(m2));
        case scKurt: return SumSeries(Central4Series, u) / (m2 * m2);
        default: throw neNotAvailable;
        }
    }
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
    double p = AboveTerm(Lower, sample.Min()) + BelowTerm(Upper, sample.Max());
    p += CrossedEndsTerm(Lower, Upper, 1.0);
    p += TooSmallTerm(Lower);
    return p * NumBig;
}
