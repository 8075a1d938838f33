#include "distributions/families/DistPearson6.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "numerics/GammaBeta.h"
#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "numerics/VectorMath.h"
#include "numerics/families/BetaFamily.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/MomentStats.h"
#include "distributions/families/DistGamma.h"
#include "distributions/families/LimitStart.h"
#include "distributions/families/PenaltyTerms.h"

namespace {

constexpr int Shape1Def = 1;
constexpr int Shape2Def = 2;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int LocationIndex = 3;
constexpr int CurveColor = 0x804000;  // RGB(0, 64, 128)
// With both shapes beyond this the family is close to a lognormal of small spread, and the
// likelihood is nearly flat along the ridge on which they grow together with the scale.
constexpr double FlatRidgeShape = 100.0;

// Width of the graph range in units of beta for alpha1 > 1 and alpha2 <= 3: fitted curves in
// alpha2 of the two coefficients of (alpha1 − 2)·E + D.
void WidthCoefficients(double a2, double& e, double& d)
{
    if (a2 > 2.0) {
        e = 13.355 - 3.7286 * a2;
        d = 22.579 * std::exp(-0.5302 * a2);
    }
    else if (a2 > 0.01) {
        e = 73.09 + a2 * (-238.97 + a2 * (370.05 + a2 * (-295.43 + a2 * (116.22 + a2 * -17.78))));
        d = 102.55 +
            a2 * (-357.95 + a2 * (733.84 + a2 * (-902.02 + a2 * (630.32 + a2 * (-227.98 + a2 * 32.96)))));
    }
    else {
        e = 70.0;
        d = 100.0;
    }
}

// ln of parts[i] where z[i] <= 1 and ln(1 + parts[i]) beyond. On a sorted sample the points up to
// z = 1 come first and each function runs over its own run of them; elsewhere both run over every
// point and each point keeps its own.
void LogsOfParts(const double* z, double* parts, std::size_t count)
{
    const auto upToOne = [](double value) { return value <= 1.0; };
    const std::size_t logCount = TwoRunSplit(z, count, upToOne);
    if (logCount != NotTwoRuns) {
        LogInPlace(parts, logCount);
        Log1pInPlace(parts + logCount, count - logCount);
        return;
    }
    double log1ps[LikelihoodBlock];
    std::copy(parts, parts + count, log1ps);
    LogInPlace(parts, count);
    Log1pInPlace(log1ps, count);
    for (std::size_t i = 0; i < count; ++i)
        parts[i] = upToOne(z[i]) ? parts[i] : log1ps[i];
}

// ln f = (a1 - 1) ln z - (a1 + a2) ln(1 + z) + const changes by ((a1 - 1) - (a2 + 1) z)/(1 + z)
// times dz/z to first order where z moves by dz. From the double z = xp/beta to the exact
// (xp + rest)/beta, dz/z takes in the quotient's rounding and the distance's (rest, DistanceRest):
// the factor, whose terms nearly cancel about the mode and are formed with one rounding, grows
// with the square root of the smaller shape. The second-order term, about the smaller shape times
// the square of the relative rounding, stays below the sum's own rounding wherever a distance
// resolves the spread.
double ExactDistanceTerm(double alpha1, double alpha2, double beta, double z, double xp, double rest)
{
    const double factor = std::fma(-(alpha2 + 1.0), z, alpha1 - 1.0) / (1.0 + z);
    return factor * ((std::fma(-z, beta, xp) + rest) / xp);
}

// Whether x lies above the location while its odds z = (x - location)/beta fall below the normal
// range (a subnormal distance, or a wide scale): there z has lost digits, or underflowed to 0,
// and ln z comes from the parts. 1 + z is 1 there.
bool OddsBelowNormal(double xp, double z)
{
    return xp > 0.0 && z < DBL_MIN;
}

}  // namespace

TDistPearson6::TDistPearson6()
{
    AddParam(DistParamDefs[Shape1Def], Alpha1);
    AddParam(DistParamDefs[Shape2Def], Alpha2);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower, true);
    Color = CurveColor;
}

double TDistPearson6::Cdf(double x) const
{
    const double xp = x - Lower;
    const double z = xp / Beta;
    return OddsBelowNormal(xp, z) ? DensityExp(LnLowerTailBelowNormal(xp)) : CdfBetaOdds(z, Alpha1, Alpha2);
}

double TDistPearson6::Surv(double x) const
{
    const double xp = x - Lower;
    const double z = xp / Beta;
    return OddsBelowNormal(xp, z) ? -std::expm1(LnLowerTailBelowNormal(xp)) : SurvBetaOdds(z, Alpha1, Alpha2);
}

// z^alpha1/(alpha1 B(alpha1, alpha2)) (1 + O(z)), exact to the last digit where z lies below the
// normal range.
double TDistPearson6::LnLowerTailBelowNormal(double xp) const
{
    return Alpha1 * LnRatio(xp, Beta) - std::log(Alpha1) - LnBeta(Alpha1, Alpha2);
}

double TDistPearson6::Pdf(double x) const
{
    const double xp = x - Lower;
    const double z = xp / Beta;
    if (OddsBelowNormal(xp, z))
        return DensityExp(LogDensity(x));
    if (z < 0.0)
        return 0.0;
    if (z == 0.0) {
        if (Alpha1 > 1.0)
            return 0.0;
        if (Alpha1 == 1.0)
            return Alpha2 / Beta;
        throw nePlusInf;
    }
    // Where z overflows only the plain form's infinities are left: for alpha1 < 1 they give 0,
    // otherwise inf - inf.
    if (std::isinf(z)) {
        if (Alpha1 < 1.0)
            return 0.0;
        throw neError;
    }
    return FiniteOrFail(std::exp(LogDensity(x)));
}

double TDistPearson6::LogDensity(double x) const
{
    const double xp = x - Lower;
    const double z = xp / Beta;
    if (OddsBelowNormal(xp, z))
        return (Alpha1 - 1.0) * LnRatio(xp, Beta) - LnBeta(Alpha1, Alpha2) - std::log(Beta);
    if (z <= 0.0 || std::isinf(z))
        return TDistBase::LogDensity(x);
    // The scale inside the logarithm: the density at scale 1 may leave the normal range where
    // the density itself does not.
    const double lnf = LnPdfBetaOdds(z, Alpha1, Alpha2) - std::log(Beta);
    return lnf + ExactDistanceTermAt(
                     x, [&](double y, double rest) { return ExactDistanceTerm(Alpha1, Alpha2, Beta, z, y, rest); });
}

double TDistPearson6::CalcHaz(double x, double pdf, double surv) const
{
    if (x == Lower && Alpha1 < 1.0)
        throw nePlusInf;
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistPearson6::Rand()
{
    return RandPearson6(Alpha1, Alpha2, Beta, Lower);
}

void TDistPearson6::GetGraphRange(double& lo, double& hi) const
{
    lo = Lower;
    if (Alpha1 > 1.0 && Alpha2 > 3.0) {
        const double mode = GetStat(scMode);
        const double sd = GetStat(scStdev);
        const double fm = CdfBetaOdds((mode - Lower) / Beta, Alpha1, Alpha2);
        double below = 3.1;
        double above = 5.2;
        if (fm >= 0.5) {
            below = 4.2;
            above = 4.2;
        }
        else if (fm >= 0.35) {
            const double t = (fm - 0.35) / 0.15;
            below = 3.1 + 1.1 * t;
            above = 5.2 - t;
        }
        lo = std::fmax(Lower, mode - below * sd);
        hi = mode + above * sd;
    }
    else if (Alpha1 > 1.0) {
        double e = 0.0;
        double d = 0.0;
        WidthCoefficients(Alpha2, e, d);
        hi = Lower + Beta * ((Alpha1 - 2.0) * e + d);
    }
    else {
        const double a1 = Alpha1;
        const double w = a1 > 0.2 ? -1.3706 + a1 * (6.1812 + a1 * (7.9978 + a1 * -2.862)) : 0.2;
        hi = Lower + Beta * w / Alpha2;
    }
}

bool TDistPearson6::CheckParams(const double* values) const
{
    return CheckParamsPearson6(values[0], values[1], values[2]);
}

double TDistPearson6::InvCore(double p) const
{
    return FiniteOrFail(Beta * InvBetaOdds(p, Alpha1, Alpha2)) + Lower;
}

double TDistPearson6::CalcStat(int code) const
{
    const double a1 = Alpha1;
    const double a2 = Alpha2;
    switch (code) {
    case scMean:
        if (a2 <= 1.0)
            throw neUndefined;
        return FiniteStat(Beta * (a1 / (a2 - 1.0)) + Lower);
    // The moments are written as products of quotients of like size, so that huge shapes or
    // scales do not overflow a partial product whose result is representable.
    case scVar: {
        if (a2 <= 2.0)
            throw neUndefined;
        const double spread = Beta / (a2 - 1.0) * std::sqrt(a1) * std::sqrt((a1 + a2 - 1.0) / (a2 - 2.0));
        return FiniteStat(spread * spread);
    }
    case scSkew:
        if (a2 <= 3.0)
            throw neUndefined;
        // 2 sqrt((a2 - 2)/(a1 (a1 + a2 - 1))) (2 a1 + a2 - 1)/(a2 - 3).
        return FiniteStat(2.0 * (std::sqrt(a2 - 2.0) / std::sqrt(a1) / std::sqrt(a1 + a2 - 1.0)) *
                          (2.0 * (a1 / (a2 - 3.0)) + (a2 - 1.0) / (a2 - 3.0)));
    case scKurt:
        return 3.0 + ExcessKurtosis();
    case scMode:
        return a1 > 1.0 ? FiniteStat(Lower + Beta * ((a1 - 1.0) / (a2 + 1.0))) : Lower;
    default:
        throw neNotAvailable;
    }
}

// The kurtosis 3 (a2 - 2)(2 (a2 - 1)^2/(a1 (a1 + a2 - 1)) + a2 + 5)/((a2 - 3)(a2 - 4)) less 3:
// 6 ((5 a2 - 11) + (a2 - 1)^2 (a2 - 2)/(a1 (a1 + a2 - 1)))/((a2 - 3)(a2 - 4)), both terms positive.
double TDistPearson6::ExcessKurtosis() const
{
    const double a1 = Alpha1;
    const double a2 = Alpha2;
    if (a2 <= 4.0)
        throw neUndefined;
    const double shapeTerm =
        ((a2 - 1.0) / (a2 - 4.0)) * ((a2 - 1.0) / (a1 + a2 - 1.0)) * ((a2 - 2.0) / (a2 - 3.0)) / a1;
    return FiniteStat(6.0 * (((5.0 * a2 - 11.0) / (a2 - 3.0)) / (a2 - 4.0) + shapeTerm));
}

void TDistPearson6::DefaultParams()
{
    Alpha1 = 2.0;
    Alpha2 = 3.0;
    Beta = 1.0;
    Lower = 0.0;
}

double TDistPearson6::Penalty(const TData& sample) const
{
    double sum = TooSmallTerm(Alpha1) + TooSmallTerm(Alpha2) + TooSmallTerm(Beta);
    if (LowerState == bsFree)
        sum += AboveTerm(Lower, sample.Min());
    return sum * NumBig;
}

// Samples close to a gamma put the maximum far out along alpha2 and beta together, with alpha1 in
// the thousands for near-normal ones: the shapes and the scale are searched by their logarithms.
bool TDistPearson6::SearchesLogOf(int i) const
{
    return i >= 0 && i <= 2;
}

// With the location held, a search by logarithms that ran off with one shape still small stands
// near a sound maximum on almost every sample, and a whole search by values from the start there
// costs more than the rest of the fit; the check gets its short share first and goes on only where
// it already scores higher. Where both shapes ran up the flat ridge the whole check decides: the
// short share left a near-normal sample short of its maximum there.
TRunOffCheck TDistPearson6::RunOffCheck() const
{
    if (IsParamFixed(LocationIndex) && std::fmin(Alpha1, Alpha2) <= FlatRidgeShape)
        return rcShortSearchFirst;
    return rcWholeSearch;
}

void TDistPearson6::InitialEstimate(TData& sample)
{
    Alpha1 = 1.0;
    Alpha2 = 1.0;
    // The free location's search was tuned from the unit scale on samples of ordinary units; from
    // a scale far off the sample's own (200 times its median on values of 1e-3) it ends on a lower
    // maximum. With both shapes 1 the median lies at the scale: the start is brought within
    // StartScaleReach of it, so that a copy of a sample in any units starts within that factor of
    // its own scale.
    constexpr double StartScaleReach = 8.0;
    Beta = 1.0;
    const double median = sample.Percentile(0.5) - Lower;
    if (median > 0.0 && std::isfinite(median))
        Beta = std::clamp(Beta, median / StartScaleReach, median * StartScaleReach);
}

void TDistPearson6::EstimateFixedLoc(TData& sample)
{
    InitialEstimate(sample);
    // With both shapes 1 the scale is the median's distance from the location: the search, whose
    // steps are shares of the start's values, starts on the sample's own scale (a unit scale on
    // values of 1e-9 left it 3.7 units short).
    const double medianGap = sample.Percentile(0.5) - Lower;
    if (medianGap > 0.0 && std::isfinite(medianGap))
        Beta = medianGap;
    // Values at the location have a positive finite density only for alpha1 = 1: zero above it,
    // infinite below. Every neighbour of the start would lose them; alpha1 stays at 1 and the
    // search runs over alpha2 and the scale.
    if (sample.Min() == Lower) {
        const double shapeAndScaleSteps[] = {0.2 * Alpha2, 0.2 * Beta};
        const int shapeAndScale[] = {1, 2};
        FitMLESubset(sample, shapeAndScaleSteps, shapeAndScale, 2);
        return;
    }
    const double steps[] = {0.2 * Alpha1, 0.2 * Alpha2, 0.2 * Beta};
    const int indexes[] = {0, 1, 2};
    FitMLESubset(sample, steps, indexes, 3);
    // On the flat ridge of two large shapes the simplex can shrink below the accuracy short of the
    // maximum, and one fresh simplex from where it stopped goes on.
    if (Alpha1 > FlatRidgeShape && Alpha2 > FlatRidgeShape) {
        const double freshSteps[] = {0.2 * Alpha1, 0.2 * Alpha2, 0.2 * Beta};
        FitMLESubset(sample, freshSteps, indexes, 3);
    }
    TryGammaLimit(sample);
}

// As alpha2 and the scale run off together with beta/alpha2 = theta held, the family tends to the
// gamma with shape alpha1, scale theta and the same location: a search along that ridge crawls and
// stops short of the limit. The gamma's fit, placed far out on the ridge, is kept where it scores
// better. With the location fixed it is the gamma's own fit for that location. With a free
// location the search can also take the other ridge (alpha1 running off with the scale, towards
// the inverse gamma), stop at an inner local maximum below the limit, or end against the sample
// minimum with alpha1 below 1 (where the likelihood has no bound, but a represented point can score
// below the gamma): the gamma's own fit with a free location is tried wherever the search did not
// reach the limit's neighbourhood itself, where the gamma's fit would only add its cost, or the
// sample is skewed to the left.
void TDistPearson6::TryGammaLimit(TData& sample)
{
    // Far enough out that the density is its limit's to every digit the likelihood carries.
    constexpr double GammaLimitShape = 1e9;
    if (IsParamFixed(0) || IsParamFixed(1) || IsParamFixed(2))
        return;
    // Beyond this ratio alpha2/alpha1 the density is the gamma's to about its inverse, relative: a
    // search that got there with alpha1 at least 1 has found the limit's neighbourhood.
    constexpr double NearLimitRatio = 1e6;
    const bool locationFree = !IsParamFixed(LocationIndex);
    const bool againstMinimum = Alpha1 < 1.0;
    // Every Pearson 6 is skewed to the right: on a sample skewed to the left its best lies at the
    // normal limit, the gamma's own at a shape without bound, which the gamma's fit follows its
    // ridge to, while the search here crawls along the gamma's ridge with alpha1 in the thousands.
    const bool leftSkewed = sample.GetStat(scSkew) <= 0.0;
    if (locationFree && !againstMinimum && !leftSkewed && Alpha2 >= NearLimitRatio * Alpha1)
        return;
    TDistGamma gamma;
    try {
        if (!FitLimitFamily(gamma, sample, !locationFree, Lower, Progress))
            return;
    } catch (const TNumError&) {
        return;
    }
    // A free gamma with its shape below 1 ends against the minimum, where its likelihood has no
    // bound and its figure turns with how the location's gap rounds once the sample is moved back:
    // no maximum to compare.
    if (locationFree && !(gamma.Alpha >= 1.0))
        return;
    const double farShape = GammaLimitShape * std::fmax(1.0, gamma.Alpha);
    const double values[] = {gamma.Alpha, farShape, gamma.Beta * farShape, gamma.Lower};
    if (!(locationFree && againstMinimum)) {
        TakeIfBetter(*this, sample, values);
        return;
    }
    // Next to the minimum the figures carry the rounding of the location's gap to it (a few units
    // in the last place, where alpha1 below 1 makes the minimum's density huge): there the limit is
    // kept only where it gains more than that.
    constexpr double EdgeRoundingGain = 1e-6;
    const double present[] = {Alpha1, Alpha2, Beta, Lower};
    const double presentNegLogLik = ScoreCurrent(sample);
    if (TakeIfBetter(*this, sample, values) &&
        !(ScoreCurrent(sample) < presentNegLogLik - EdgeRoundingGain * (1.0 + std::fabs(presentNegLogLik)))) {
        SetParams(present);
    }
}

void TDistPearson6::EstimateFreeLoc(TData& sample)
{
    const double steps[] = {0.2 * Alpha1, 0.2 * Alpha2, 0.2 * Beta, 0.2 * sample.GetStat(scMin)};
    FitMLE(sample, steps);
    TryGammaLimit(sample);
}

// The density as that of Y = z/(1 + z), beta with the same shapes, times dY/dx = 1/(beta (1 + z)^2),
// so that large shapes share the beta's centred form.
double TDistPearson6::SumNegLogLik(const TData& sample, bool exactDistances) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const TLnStdBetaDensity lnStdDensity(Alpha1, Alpha2);
    const double lnScale = std::log(Beta);
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        // The constants as locals, read before the loops, so that the vectorizer sees them fixed.
        const double location = Lower;
        const double scale = Beta;
        const double alpha1 = Alpha1;
        const double alpha2 = Alpha2;
        // ln t = ln z + ln u up to z = 1 and -ln(1 + 1/z) beyond, where ln z and ln(1 + z) would
        // cancel: lnTParts holds z up to 1 and 1/z beyond, so each point pays for one of the two.
        // Points at or below the location and quotients that overflow get a placeholder.
        double z[LikelihoodBlock];
        double lnU[LikelihoodBlock];
        double lnTParts[LikelihoodBlock];
        double d[LikelihoodBlock];
        double outside = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double quotient = (x[i] - location) / scale;
            const double finite = quotient <= DBL_MAX ? quotient : 1.0;
            z[i] = quotient > 0.0 ? finite : 1.0;
            outside = quotient > 0.0 && quotient <= DBL_MAX ? outside : 1.0;
            const double u = 1.0 / (1.0 + z[i]);
            d[i] = z[i] * u * alpha2 - u * alpha1;
            lnU[i] = z[i];
            lnTParts[i] = z[i] <= 1.0 ? z[i] : 1.0 / z[i];
        }
        Log1pInPlace(lnU, count);
        LogsOfParts(z, lnTParts, count);
        double lnT[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i) {
            lnU[i] = -lnU[i];
            lnT[i] = z[i] <= 1.0 ? lnTParts[i] + lnU[i] : -lnTParts[i];
        }
        lnStdDensity(lnT, lnU, d, lnf, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] += 2.0 * lnU[i] - lnScale;
        if (exactDistances)
            for (std::size_t i = 0; i < count; ++i) {
                const double xp = x[i] - location;
                if (xp > 0.0)
                    lnf[i] += ExactDistanceTerm(alpha1, alpha2, scale, z[i], xp, DistanceRest(x[i], location, xp));
            }
        if (outside == 0.0)
            return;
        for (std::size_t i = 0; i < count; ++i) {
            const double quotient = (x[i] - location) / scale;
            if (!(quotient > 0.0 && quotient <= DBL_MAX))
                lnf[i] = quotient == 0.0 ? LogPdf(x[i]) : std::numeric_limits<double>::quiet_NaN();
        }
    });
}
