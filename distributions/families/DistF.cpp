#include "distributions/families/DistF.h"

#include <cfloat>
#include <cmath>

#include "numerics/GammaBeta.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/BetaFamily.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/MomentStats.h"

namespace {

constexpr int Dof1Def = 13;
constexpr int Dof2Def = 14;
constexpr int CurveColor = 0x804000;  // RGB(0, 64, 128)
// Default graph width beyond the lower end, and the step and relative density at which the
// search for the upper end stops.
constexpr double DefaultWidth = 6.0;
constexpr double SearchStep = 0.1;
constexpr double TailDensityRatio = 0.001;
// Both degrees of freedom above this: the range follows the mean and standard deviation.
constexpr double LargeDof = 100.0;

// ln of the odds nu1 x'/nu2 from its parts, where the odds leave the normal range (a subnormal x',
// or one next to the largest double).
double LnOddsOutside(double xp, double nu1, double nu2)
{
    return std::log(nu1) + std::log(xp) - std::log(nu2);
}

bool OddsOutside(double odds)
{
    return !(odds >= DBL_MIN && odds <= DBL_MAX);
}

// ln of the density at x' = x - lower > 0. Outside the normal range of the odds z, 1 + z is z or 1
// to the last digit.
double LnDensityAt(double xp, double nu1, double nu2)
{
    const double odds = nu1 * xp / nu2;
    const double a1 = nu1 / 2.0;
    const double a2 = nu2 / 2.0;
    if (!OddsOutside(odds))
        return LnPdfBetaOdds(odds, a1, a2) + std::log(nu1 / nu2);
    const double lnOdds = LnOddsOutside(xp, nu1, nu2);
    const double lnOnePlusOdds = lnOdds > 0.0 ? lnOdds : 0.0;
    return (a1 - 1.0) * lnOdds - (a1 + a2) * lnOnePlusOdds - LnBeta(a1, a2) + std::log(nu1 / nu2);
}

// ln of the smaller tail where the odds leave the normal range: z^a1/(a1 B(a1, a2)) below it,
// z^-a2/(a2 B(a1, a2)) above it, each exact there to the last digit.
double LnOuterTail(double xp, double nu1, double nu2)
{
    const double lnOdds = LnOddsOutside(xp, nu1, nu2);
    const double a1 = nu1 / 2.0;
    const double a2 = nu2 / 2.0;
    const double power = lnOdds > 0.0 ? -a2 : a1;
    return power * lnOdds - std::log(std::fabs(power)) - LnBeta(a1, a2);
}

}  // namespace

TDistF::TDistF() : TDistFamily(dsFamily)
{
    AddParam(DistParamDefs[Dof1Def], Nu1);
    AddParam(DistParamDefs[Dof2Def], Nu2);
    Color = CurveColor;
}

// nu1 x/nu2 is the odds t/(1 - t) of a beta variable t with shapes nu1/2 and nu2/2.
double TDistF::Cdf(double x) const
{
    const double xp = x - Lower;
    const double odds = Nu1 * xp / Nu2;
    if (xp > 0.0 && OddsOutside(odds)) {
        const double lnTail = LnOuterTail(xp, Nu1, Nu2);
        return odds > 1.0 ? -std::expm1(lnTail) : DensityExp(lnTail);
    }
    return CdfBetaOdds(odds, Nu1 / 2.0, Nu2 / 2.0);
}

double TDistF::Surv(double x) const
{
    const double xp = x - Lower;
    const double odds = Nu1 * xp / Nu2;
    if (xp > 0.0 && OddsOutside(odds)) {
        const double lnTail = LnOuterTail(xp, Nu1, Nu2);
        return odds > 1.0 ? DensityExp(lnTail) : -std::expm1(lnTail);
    }
    return SurvBetaOdds(odds, Nu1 / 2.0, Nu2 / 2.0);
}

double TDistF::Pdf(double x) const
{
    const double xp = x - Lower;
    if (xp < 0.0)
        return 0.0;
    // dz/dx = nu1/nu2; at z = 0 the density of z is alpha2 = nu2/2 for alpha1 = nu1/2 = 1.
    if (xp == 0.0) {
        if (Nu1 > 2.0)
            return 0.0;
        if (Nu1 == 2.0)
            return Nu1 / Nu2 * (Nu2 / 2.0);
        throw nePlusInf;
    }
    if (std::isinf(xp))
        return 0.0;
    return DensityExp(LnDensityAt(xp, Nu1, Nu2));
}

double TDistF::LogDensity(double x) const
{
    const double xp = x - Lower;
    if (!(xp > 0.0) || std::isinf(xp))
        return TDistBase::LogDensity(x);
    return LnDensityAt(xp, Nu1, Nu2);
}

double TDistF::CalcHaz(double x, double pdf, double surv) const
{
    if (x == Lower && Nu1 == 1.0)
        throw nePlusInf;
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistF::Rand()
{
    return RandF(Nu1, Nu2) + Lower;
}

void TDistF::GetGraphRange(double& lo, double& hi) const
{
    lo = Lower;
    hi = Lower + DefaultWidth;
    if (Nu1 <= 2.0)
        return;
    if (Nu1 > LargeDof && Nu2 > LargeDof) {
        const double mean = GetStat(scMean);
        const double sd = GetStat(scStdev);
        lo = std::fmax(Lower, mean - 4.0 * sd);
        hi = std::fmax(Lower + DefaultWidth, mean + 4.0 * sd);
        return;
    }
    try {
        const double mode = GetStat(scMode);
        const double peak = Pdf(mode);
        double x = mode + SearchStep;
        while (x < Lower + DefaultWidth && Pdf(x) / peak >= TailDensityRatio)
            x += SearchStep;
        hi = x;
    }
    catch (TNumError) {
        hi = Lower + DefaultWidth;
    }
}

bool TDistF::CheckParams(const double* values) const
{
    return CheckParamsF(values[0], values[1]);
}

double TDistF::InvCore(double p) const
{
    return FiniteOrFail(Nu2 * (InvBetaOdds(p, Nu1 / 2.0, Nu2 / 2.0) / Nu1)) + Lower;
}

double TDistF::CalcStat(int code) const
{
    const double n1 = Nu1;
    const double n2 = Nu2;
    switch (code) {
    case scMin:
        return Lower;
    case scMax:
        throw nePlusInf;
    case scMean:
        if (n2 <= 2.0)
            throw neUndefined;
        return n2 / (n2 - 2.0);
    case scVar:
        if (n2 <= 4.0)
            throw neUndefined;
        // Quotients of like size: the products of the degrees of freedom overflow long before
        // the variance does.
        return FiniteStat(2.0 * (n2 / (n2 - 2.0)) * (n2 / (n2 - 2.0)) * ((n1 + n2 - 2.0) / n1) / (n2 - 4.0));
    case scSkew:
        if (n2 <= 6.0)
            throw neUndefined;
        // (2 n1 + n2 - 2) sqrt(8 (n2 - 4)/(n1 (n1 + n2 - 2)))/(n2 - 6).
        return FiniteStat((2.0 * (n1 / (n2 - 6.0)) + (n2 - 2.0) / (n2 - 6.0)) *
                          (std::sqrt(8.0 * (n2 - 4.0) / n1) / std::sqrt(n1 + n2 - 2.0)));
    case scKurt:
        return 3.0 + ExcessKurtosis();
    case scMode:
        if (n1 <= 1.0)
            throw neUndefined;
        return Lower + (n2 / (n2 + 2.0)) * ((n1 - 2.0) / n1);
    default:
        throw neNotAvailable;
    }
}

// 12 (n1 (5 n2 - 22)(n1 + n2 - 2) + (n2 - 4)(n2 - 2)^2)/(n1 (n2 - 6)(n2 - 8)(n1 + n2 - 2)), the
// two terms of the numerator divided through apart.
double TDistF::ExcessKurtosis() const
{
    const double n1 = Nu1;
    const double n2 = Nu2;
    if (n2 <= 8.0)
        throw neUndefined;
    return FiniteStat(12.0 * (((5.0 * n2 - 22.0) / (n2 - 6.0)) / (n2 - 8.0) +
                              ((n2 - 4.0) / (n2 - 6.0)) * ((n2 - 2.0) / (n2 - 8.0)) *
                                  ((n2 - 2.0) / (n1 + n2 - 2.0)) / n1));
}

void TDistF::DefaultParams()
{
    Nu1 = 5.0;
    Nu2 = 10.0;
}

void TDistF::Estimate(TData&)
{
    throw neError;
}
