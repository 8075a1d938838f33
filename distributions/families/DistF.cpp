#include "distributions/families/DistF.h"

#include <cmath>

#include "numerics/NumError.h"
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
    return CdfBetaOdds(Nu1 * (x - Lower) / Nu2, Nu1 / 2.0, Nu2 / 2.0);
}

double TDistF::Surv(double x) const
{
    return SurvBetaOdds(Nu1 * (x - Lower) / Nu2, Nu1 / 2.0, Nu2 / 2.0);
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
    const double odds = Nu1 * xp / Nu2;
    // Odds that leave the doubles lie where the density itself is below the smallest subnormal,
    // unless the first shape makes it infinite at 0.
    if (odds == 0.0 && Nu1 > 2.0)
        return 0.0;
    if (std::isinf(odds))
        return 0.0;
    return FiniteOrFail(std::exp(LnPdfBetaOdds(odds, Nu1 / 2.0, Nu2 / 2.0) + std::log(Nu1 / Nu2)));
}

double TDistF::LogDensity(double x) const
{
    const double odds = Nu1 * (x - Lower) / Nu2;
    if (!(odds > 0.0) || std::isinf(odds))
        return TDistBase::LogDensity(x);
    return LnPdfBetaOdds(odds, Nu1 / 2.0, Nu2 / 2.0) + std::log(Nu1 / Nu2);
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
        if (n2 <= 8.0)
            throw neUndefined;
        // 3 + 12 (n1 (5 n2 - 22)(n1 + n2 - 2) + (n2 - 4)(n2 - 2)^2)/(n1 (n2 - 6)(n2 - 8)(n1 + n2 - 2)),
        // the two terms of the numerator divided through apart.
        return FiniteStat(3.0 + 12.0 * (((5.0 * n2 - 22.0) / (n2 - 6.0)) / (n2 - 8.0) +
                                        ((n2 - 4.0) / (n2 - 6.0)) * ((n2 - 2.0) / (n2 - 8.0)) *
                                            ((n2 - 2.0) / (n1 + n2 - 2.0)) / n1));
    case scMode:
        if (n1 <= 1.0)
            throw neUndefined;
        return Lower + (n2 / (n2 + 2.0)) * ((n1 - 2.0) / n1);
    default:
        throw neNotAvailable;
    }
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
