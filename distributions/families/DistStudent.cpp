#include "distributions/families/DistStudent.h"

#include <cfloat>
#include <cmath>

#include "numerics/GammaBeta.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/SafeMath.h"
#include "numerics/families/BetaFamily.h"

namespace {

constexpr int DofDef = 12;
constexpr int CurveColor = 0x804000;  // dark blue

// Half-widths of the graph, symmetric about 0, by the largest degrees of freedom they serve.
struct TGraphWidth {
    double maxNu;
    double halfWidth;
};
constexpr TGraphWidth GraphWidths[] = {{4.0, 8.0}, {6.0, 7.0}, {20.0, 6.0}};
constexpr double ManyDofHalfWidth = 5.0;

// Beyond this |x|/sqrt(nu) the tail is its leading term: the next one is smaller by a factor
// of about nu/ratio², and where that factor is not small the tail lies far below the smallest
// double.
constexpr double FarTailRatio = 1e150;

}  // namespace

TDistStudent::TDistStudent() : TDistFamily(dsUnbounded)
{
    AddParam(DistParamDefs[DofDef], Nu);
    Color = CurveColor;
}

double TDistStudent::Cdf(double x) const
{
    return LowerTail(x);
}

double TDistStudent::Surv(double x) const
{
    return LowerTail(-x);
}

double TDistStudent::CalcCumHaz(double x, double surv) const
{
    // Far left the survival rounds to 1: -ln(1 - Cdf) from the lower tail keeps the digits there.
    if (surv > 0.5)
        return -std::log1p(-LowerTail(x));
    return TDistBase::CalcCumHaz(x, surv);
}

double TDistStudent::LowerTail(double x) const
{
    // x²/nu is the odds of t = x²/(x² + nu), beta with shapes 1/2 and nu/2; the tail beyond |x|
    // is (1 - I_t(1/2, nu/2))/2, taken from the kernel's own complement so that it keeps its
    // digits also where |x| is below sqrt(nu) and the tail is small (many degrees of freedom).
    const double ratio = std::fabs(x) / std::sqrt(Nu);
    const double tail = ratio > FarTailRatio ? FarTail(ratio) : SurvBetaOdds(x * x / Nu, 0.5, Nu / 2.0) / 2.0;
    return x < 0.0 ? tail : 1.0 - tail;
}

double TDistStudent::FarTail(double ratio) const
{
    // The tail I_u(nu/2, 1/2)/2 at u = 1/(1 + ratio²) is its leading term u^(nu/2)/(nu B(nu/2, 1/2))
    // to far beyond double precision here, with ln u = -2 ln ratio (ratio² itself may overflow).
    // The power is taken apart from the constant: the exponential of the whole logarithm, some
    // hundreds in size, would lose the digits of its rounding.
    const double constant = std::exp(-std::log(Nu) - LnBeta(Nu / 2.0, 0.5));
    const double power = std::pow(ratio, -Nu);
    if (power >= DBL_MIN)
        return power * constant;
    return std::exp(-Nu * std::log(ratio) - std::log(Nu) - LnBeta(Nu / 2.0, 0.5));
}

double TDistStudent::Pdf(double x) const
{
    // (1 + x²/nu)^(-(nu + 1)/2)/(sqrt(nu)·B(nu/2, 1/2)); the beta function is
    // Gamma(nu/2)·sqrt(pi)/Gamma(nu/2 + 1/2).
    const double lnDensity = LnDensityTimesRootNu(x);
    if (lnDensity > ExpUnderflowLimit)
        return SafeExp(lnDensity) / SafeSqrt(Nu);
    return DensityExp(lnDensity - 0.5 * std::log(Nu));
}

double TDistStudent::LogDensity(double x) const
{
    return LnDensityTimesRootNu(x) - 0.5 * std::log(Nu);
}

double TDistStudent::LnDensityTimesRootNu(double x) const
{
    const double a = Nu / 2.0;
    const double t = x / std::sqrt(Nu);
    // Far out t² overflows while ln(1 + t²) is 2 ln|t| to the last digit.
    const double lnOnePlusSquare = std::fabs(t) < FarTailRatio ? std::log1p(t * t) : 2.0 * std::log(std::fabs(t));
    return -(a + 0.5) * lnOnePlusSquare - LnBeta(a, 0.5);
}

double TDistStudent::Rand()
{
    return RandStudent(Nu);
}

void TDistStudent::GetGraphRange(double& lo, double& hi) const
{
    double halfWidth = ManyDofHalfWidth;
    for (const TGraphWidth& width : GraphWidths) {
        if (Nu <= width.maxNu) {
            halfWidth = width.halfWidth;
            break;
        }
    }
    lo = -halfWidth;
    hi = halfWidth;
}

bool TDistStudent::CheckParams(const double* values) const
{
    return CheckParamsStudent(values[0]);
}

double TDistStudent::InvCore(double p) const
{
    return InvStudent(p, Nu);
}

double TDistStudent::CalcStat(int code) const
{
    switch (code) {
    case scMean:
        if (Nu <= 1.0)
            throw neUndefined;
        return 0.0;
    case scVar:
        if (Nu <= 2.0)
            throw neUndefined;
        return Nu / (Nu - 2.0);
    case scSkew:
        if (Nu <= 3.0)
            throw neUndefined;
        return 0.0;
    case scKurt:
        return 3.0 + ExcessKurtosis();
    case scMode:
        return 0.0;
    default:
        throw neNotAvailable;
    }
}

// The kurtosis 3 (nu - 2)/(nu - 4) less 3: the product would overflow for huge nu, where the
// kurtosis is that of the normal.
double TDistStudent::ExcessKurtosis() const
{
    if (Nu <= 4.0)
        throw neUndefined;
    return 6.0 / (Nu - 4.0);
}

void TDistStudent::DefaultParams()
{
    Nu = 1.0;
}

void TDistStudent::Estimate(TData& sample)
{
    // The t variance nu/(nu - 2) solved for nu; a variance of 1 or less has no solution.
    const double var = sample.GetStat(scVar);
    Nu = Floor(FiniteOrFail(2.0 * var / (var - 1.0)));
}
