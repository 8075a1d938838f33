#include "distributions/families/DistLogPearson3.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "numerics/GammaInternal.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/GammaFamily.h"
#include "numerics/families/MomentStats.h"
#include "distributions/families/GammaRelatedTerms.h"

namespace {

constexpr int ShapeDef = 26;
constexpr int ScaleDef = 27;
constexpr int LogLocationDef = 28;
constexpr int LogLocationIndex = 2;
constexpr int CurveColor = 0xC00080;  // RGB(128, 0, 192)
// alpha = 1 and beta = −1: X is uniform on (0, exp(gamma)).
constexpr int UniformCase = 6;
// Graph range about the mode, in standard deviations, for 1 < alpha and −1 < beta < 0.
constexpr double ModeSpread = 4.7;

}  // namespace

TDistLogPearson3::TDistLogPearson3() : TDistFamily(dsFamily)
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LogLocationDef], Lower);
    Color = CurveColor;
}

void TDistLogPearson3::ParamsChanged()
{
    End = std::exp(Lower);
    if (std::fabs(Lower) <= GammaDetail::ExpTwoWordsRange) {
        const GammaDetail::ScaledDoubleDouble end = GammaDetail::ExpInTwoWords(Lower);
        EndHigh = end.mantissa.hi;
        EndLow = end.mantissa.lo;
        EndExponent = end.exponent;
    }
    CaseCode = Alpha == 1.0 && Beta == -1.0 ? UniformCase : 0;
}

// The gamma kernel's lower tail in (ln x − gamma)/beta is P(G <= ...), which is the probability
// below x for beta > 0 and above it for beta < 0.
double TDistLogPearson3::Tail(double x, bool upper) const
{
    if (CaseCode == UniformCase) {
        const double below = std::fmin(std::fmax(x / End, 0.0), 1.0);
        return upper ? 1.0 - below : below;
    }
    // At the rounded end itself the distance from the location tells on which side of e^gamma x
    // lies.
    const bool rising = Beta > 0.0;
    const bool beforeSupport = rising ? x < End : x <= 0.0;
    const bool afterSupport = !rising && x > End;
    if (beforeSupport || afterSupport)
        return beforeSupport == upper ? 1.0 : 0.0;
    const double distance = LnDistance(x);
    const bool gammaUpper = upper == rising;
    return gammaUpper ? SurvGamma(distance, Alpha, Beta, 0.0) : CdfGamma(distance, Alpha, Beta, 0.0);
}

// Next to the end e^gamma the rounding of ln x would take the distance's digits, and the rounding
// of the end its sign: there x is measured against e^gamma in two words, both scaled by the same
// power of 2 so that neither leaves the normal numbers, which an end near the largest double or
// below the smallest normal one would make them.
double TDistLogPearson3::LnDistance(double x) const
{
    if (!(x >= 0.5 * End && x <= 2.0 * End && std::fabs(Lower) <= GammaDetail::ExpTwoWordsRange))
        return std::log(x) - Lower;
    return std::log1p(((std::ldexp(x, -EndExponent) - EndHigh) - EndLow) / EndHigh);
}

double TDistLogPearson3::Cdf(double x) const
{
    return Tail(x, false);
}

double TDistLogPearson3::Surv(double x) const
{
    return Tail(x, true);
}

double TDistLogPearson3::Pdf(double x) const
{
    if (!InDomain(x))
        return 0.0;
    if (CaseCode == UniformCase)
        return 1.0 / End;
    if (x == 0.0) {
        if (Beta > -1.0)
            return 0.0;
        if (Beta == -1.0 && Alpha < 1.0)
            return 0.0;
        throw nePlusInf;
    }
    const double distance = LnDistance(x);
    // Beside the rounded end x may lie on the far side of e^gamma.
    if (distance / Beta < 0.0)
        return 0.0;
    const double lnXDensity = PdfGamma(distance, Alpha, Beta, 0.0);
    if (lnXDensity >= DBL_MIN)
        return lnXDensity / x;
    // The density of ln x below the normal range has lost the digits that 1/x, up to 1e308 next to
    // 0, would bring back into it: the logarithms join there.
    return DensityExp(LnPdfGamma(distance, Alpha, Beta, 0.0) - std::log(x));
}

double TDistLogPearson3::LogDensity(double x) const
{
    if (CaseCode == UniformCase || !(x > 0.0) || !InDomain(x))
        return TDistBase::LogDensity(x);
    const double distance = LnDistance(x);
    if (distance / Beta < 0.0)
        return TDistBase::LogDensity(x);
    return LnPdfGamma(distance, Alpha, Beta, 0.0) - std::log(x);
}

// A rising density's pole at the end is the density's own failure: the rounded end may lie above
// e^gamma, where the density is a number.
double TDistLogPearson3::CalcHaz(double x, double pdf, double surv) const
{
    if (x == End && Beta < 0.0)
        throw nePlusInf;
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistLogPearson3::CalcCumHaz(double x, double surv) const
{
    if (x == End && Beta < 0.0)
        throw nePlusInf;
    return TDistBase::CalcCumHaz(x, surv);
}

double TDistLogPearson3::Rand()
{
    return RandLogPearson3(Alpha, Beta, Lower);
}

bool TDistLogPearson3::InDomain(double x) const
{
    return Beta > 0.0 ? x >= End : x >= 0.0 && x <= End;
}

void TDistLogPearson3::SplitRange(double a, double b, int& count, double points[3]) const
{
    const double lower = Beta > 0.0 ? End : 0.0;
    const double upper = Beta > 0.0 ? std::numeric_limits<double>::infinity() : End;
    if (IntersectInterval(a, b, lower, upper, points[0], points[1]))
        count = 2;
}

void TDistLogPearson3::GetGraphRange(double& lo, double& hi) const
{
    if (Beta > 0.0) {
        try {
            GraphRangeLogGamma(Alpha, Beta, lo, hi);
        }
        catch (TNumError) {
            lo = 1.0;
            hi = 2.0;
        }
        lo *= End;
        hi *= End;
        return;
    }
    if (Alpha > 1.0 && Beta > -1.0) {
        const double mode = GetStat(scMode);
        const double sd = GetStat(scStdev);
        lo = std::fmax(0.0, mode - ModeSpread * sd);
        hi = std::fmin(End, mode + ModeSpread * sd);
        return;
    }
    lo = 0.0;
    hi = End;
}

// exp(gamma) is the lower end for beta > 0 and the upper end for beta < 0.
int TDistLogPearson3::SupportEndOf(int i) const
{
    if (i != LogLocationIndex)
        return seNone;
    return Beta > 0.0 ? seLower : seUpper;
}

bool TDistLogPearson3::CheckParams(const double* values) const
{
    return CheckParamsLogPearson3(values[0], values[1]);
}

double TDistLogPearson3::InvCore(double p) const
{
    // For beta < 0 the lower tail p of x is the upper tail of the gamma variable.
    const double g = Beta > 0.0 ? InvGamma(p, Alpha, Beta, 0.0) : InvGammaUpper(p, Alpha, Beta, 0.0);
    // Next to 0 (beta < 0) e^(gamma + g) may be subnormal or 0, which is its value.
    return FiniteOrFail(std::exp(Lower + g));
}

double TDistLogPearson3::CalcStat(int code) const
{
    switch (code) {
    case scMin:
        return Beta > 0.0 ? End : 0.0;
    case scMax:
        if (Beta > 0.0)
            throw nePlusInf;
        return End;
    case scMean:
        return FiniteStat(CalcStatLogGamma(code, Alpha, Beta) * End);
    case scVar:
        return FiniteStat(CalcStatLogGamma(code, Alpha, Beta) * End * End);
    case scSkew:
    case scKurt:
        return CalcStatLogGamma(code, Alpha, Beta);
    case scMode:
        if (Beta > -1.0)
            return FiniteStat(CalcStatLogGamma(code, Alpha, Beta) * End);
        if (Beta < -1.0) {
            if (Alpha >= 1.0)
                return 0.0;
            throw neUndefined;
        }
        if (Alpha > 1.0)
            return 0.0;
        if (Alpha < 1.0)
            return End;
        throw neUndefined;
    default:
        throw neNotAvailable;
    }
}

double TDistLogPearson3::ExcessKurtosis() const
{
    return ExcessKurtosisLogGamma(Alpha, Beta);
}

void TDistLogPearson3::DefaultParams()
{
    Alpha = 2.0;
    Beta = 1.0;
    Lower = 0.0;
}

void TDistLogPearson3::Estimate(TData& sample)
{
    if (!(sample.GetStat(scMin) > 0.0))
        throw neError;
    const TData logs = TransformedSample(sample, [](double x) { return std::log(x); });
    const double mean = logs.GetStat(scMean);
    const double variance = logs.GetStat(scVar);
    const double skewness = logs.GetStat(scSkew);
    if (skewness == 0.0)
        throw neError;
    Alpha = CheckedRatio(4.0, skewness * skewness);
    Beta = std::copysign(std::sqrt(variance / Alpha), skewness);
    Lower = mean - Alpha * Beta;
}
