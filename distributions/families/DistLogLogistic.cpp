/*
 * Models a log-logistic variable shifted by the location Lower. With t = Alpha·ln((x −
 * Lower)/Beta), the lower tail is 1/(1 + e^−t) and the upper tail is 1/(1 + e^t), each taken
 * through LnOnePlusExp so that neither is computed as 1 minus the other. With the location held,
 * shape and scale come from a line through the logit probability plot. With the location free, a
 * maximum-likelihood search moves all three parameters.
 */
#include "distributions/families/DistLogLogistic.h"

#include <cmath>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/MomentStats.h"
#include "numerics/families/PowerLaw.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/PowerTerms.h"

namespace {

constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x008000;  // green

bool IsOpenProbability(double p)
{
    return p > 0.0 && p < 1.0;
}

double Logit(double p)
{
    return SafeLn(p / (1.0 - p));
}

// n·e/sin(n·e) with e = π/α: the n-th moment of the unit-scale variable.
double ScaledMoment(int n, double alpha)
{
    // The moment E[Y^n] = B(1 + n/α, 1 − n/α) reduces to this form; for example, n = 1 and α = 2
    // give (π/2)·csc(π/2) = π/2. It holds only for n < α, which CalcStat checks first.
    const double angle = n * std::numbers::pi / alpha;
    return angle * SafeCsc(angle);
}

// ln x' of a log-logistic value is logistic: ln g(z) = −z − 2 ln(1 + e^−z).
TStandardTerms LogisticTerms(double z)
{
    // Also returns the first and second derivatives of that logarithm in z, which are −tanh(z/2)
    // and −sech²(z/2)/2.
    const double c = std::cosh(0.5 * z);
    return {-z - 2.0 * LnOnePlusExp(-z), -std::tanh(0.5 * z), -0.5 / (c * c)};
}

}  // namespace

TDistLogLogistic::TDistLogLogistic()
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistLogLogistic::Cdf(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return 0.0;
    const double t = Alpha * LnRatio(xp, Beta);
    return std::exp(-LnOnePlusExp(-t));
}

double TDistLogLogistic::Surv(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return 1.0;
    const double t = Alpha * LnRatio(xp, Beta);
    return std::exp(-LnOnePlusExp(t));
}

double TDistLogLogistic::Pdf(double x) const
{
    // At the location the density is x'^(α−1) times constants. It is 0 for a shape above 1, α/β =
    // 1/Beta at shape 1, and a pole for a shape below 1.
    if (FromLocation(x, Lower) == 0.0) {
        if (Alpha > 1.0)
            return 0.0;
        if (Alpha == 1.0)
            return 1.0 / Beta;
        throw nePlusInf;
    }
    return std::exp(LogDensity(x));
}

double TDistLogLogistic::LogDensity(double x) const
{
    const double xp = FromLocation(x, Lower);
    if (xp == 0.0)
        return TDistBase::LogDensity(x);
    const double lnz = LnDistanceRatio(x, Beta);
    const double lnScale = LnProductQuotient(Alpha, 1.0, Beta);
    if (lnz < 0.0)
        return lnScale + (Alpha - 1.0) * lnz - 2.0 * LnOnePlusExp(Alpha * lnz);
    // Above the scale alpha lnz is taken out of ln(1 + z^alpha) exactly, as for the Burr density
    // with k = 1.
    return lnScale - (Alpha + 1.0) * lnz - 2.0 * std::log1p(std::exp(-Alpha * lnz));
}

double TDistLogLogistic::CalcHaz(double x, double pdf, double surv) const
{
    if (x == Lower && Alpha < 1.0)
        throw nePlusInf;
    return TDistNonNegative::CalcHaz(x, pdf, surv);
}

void TDistLogLogistic::GetGraphRange(double& lo, double& hi) const
{
    // b is a half-width in scales around Lower + Beta and is continuous across both joins: 32/α −
    // 12 is 20 at α = 1 and 4 = 8/α at α = 2. For example, α = 4 gives the range Lower to Lower +
    // 3·Beta.
    double b = 20.0;
    if (Alpha > 2.0)
        b = 8.0 / Alpha;
    else if (Alpha > 1.0)
        b = 32.0 / Alpha - 12.0;
    lo = Lower + Beta * std::fmax(1.0 - b, 0.0);
    hi = Lower + Beta * (1.0 + b);
}

bool TDistLogLogistic::CheckParams(const double* values) const
{
    return CheckParamsLogLogistic(values[0], values[1]);
}

double TDistLogLogistic::InvCore(double p) const
{
    return InvLogLogistic(p, Alpha, Beta, Lower);
}

double TDistLogLogistic::CalcStat(int code) const
{
    const auto require = [](bool exists) {
        if (!exists)
            throw neUndefined;
    };
    switch (code) {
    case scMean:
        require(Alpha > 1.0);
        return Beta * ScaledMoment(1, Alpha) + Lower;
    // The log-logistic is the Burr distribution with k = 1, E[Y^n] = Gamma(1 + n/alpha)
    // Gamma(1 - n/alpha). Its central moments from the raw ones n pi/alpha csc(n pi/alpha)
    // cancel to nothing for a large alpha; the Burr moments keep them.
    case scVar:
    case scSkew:
    case scKurt:
        require(Alpha > MomentOrder(code));
        return CalcStatBurr(code, 1.0, Alpha, Beta, Lower);
    case scMode:
        require(Alpha >= 1.0);
        // At α = 3 this is Beta·(1/2)^(1/3) ≈ 0.794·Beta above the location; at α = 1 it falls on
        // the location itself.
        return Beta * SafePow((Alpha - 1.0) / (Alpha + 1.0), 1.0 / Alpha) + Lower;
    default:
        return TDistNonNegative::CalcStat(code);
    }
}

void TDistLogLogistic::DefaultParams()
{
    Alpha = 3.0;
    Beta = 1.0;
    Lower = 0.0;
}

void TDistLogLogistic::EstimateFixedLoc(TData& sample)
{
    // The logit of F is α·ln x' − α·ln β, a line in ln x'. The sums give its slope α, and −F/G
    // gives ln β. A zero sum would leave the line without a slope, so it throws.
    const TPlotSums sums =
        ProbabilityPlotSums(sample, Lower, IsOpenProbability, Logit, LowerState == bsFixed ? pfHeld : pfStart);
    if (sums.E == 0.0 || sums.G == 0.0)
        throw neError;
    Alpha = sums.G / sums.E;
    Beta = SafeExp(-sums.F / sums.G);
    if (sums.Narrow && LowerState == bsFixed)
        PolishNarrowPlot(*this, sample, LogisticTerms);
}

void TDistLogLogistic::EstimateFreeLoc(TData& sample)
{
    // The first steps of the search are half the shape, half the scale and a fifth of the smallest
    // value.
    const double steps[] = {0.5 * Alpha, 0.5 * Beta, 0.2 * sample.GetStat(scMin)};
    FitMLE(sample, steps);
}

double TDistLogLogistic::Penalty(const TData& sample) const
{
    return (TooSmallTerm(Alpha) + TooSmallTerm(Beta) + AboveTerm(Lower, sample.GetStat(scMin))) * NumBig;
}

double TDistLogLogistic::SumNegLogLik(const TData& sample, bool exactDistances) const
{
    // The constants are ln(α/β) and the exponents α − 1 and −(α + 1) that LogDensity uses below
    // and above the scale, with k = 1.
    const TBurrTypeLogDensity logDensity(std::log(Alpha) - std::log(Beta), Alpha, 1.0, Beta, Alpha - 1.0,
                                         -(Alpha + 1.0));
    if (!ParamsValid() || !logDensity.Finite())
        return TDistBase::NegLogLik(sample);
    return SumLocatedNegLogDensities(*this, sample, Lower, exactDistances, logDensity);
}
