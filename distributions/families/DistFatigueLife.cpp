#include "distributions/families/DistFatigueLife.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "numerics/CubicRoot.h"
#include "distributions/LogLikelihood.h"
#include "numerics/LineMinimum.h"
#include "numerics/Normal.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "distributions/families/GammaRelatedTerms.h"
#include "distributions/families/PenaltyTerms.h"
#include "numerics/families/NormalBased.h"

namespace {

constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x8000FF;  // RGB(255, 0, 128)
// alpha = 1 exactly.
constexpr int UnitShapeCase = 1;
// The fixed-location fit ends within this fraction of its bracket of the best scale.
constexpr double ScaleTolerance = 1e-10;

// The standard normal variable (sqrt(z) − 1/sqrt(z))/alpha behind z = x'/beta > 0, taken as
// (x' − beta)/(beta sqrt(z) alpha): the difference of the two roots would cancel near z = 1, where
// the sample of a small shape lies, and leave v with the relative rounding of z over z − 1.
double NormalVariable(double xp, double beta, double alpha)
{
    const double root = std::sqrt(xp / beta);
    if (!std::isfinite(root))
        return (root - 1.0 / root) / alpha;
    return (xp - beta) / beta / root / alpha;
}

// ln(2 alpha x'), from the logarithms where the product leaves the normal range (a large shape far
// out at a scale next to the largest double).
double LnTwiceProduct(double alpha, double xp)
{
    const double product = 2.0 * alpha * xp;
    return std::isnormal(product) ? std::log(product) : std::numbers::ln2 + std::log(alpha) + std::log(xp);
}

// ln f = -v^2/2 + ln(y + beta) - 1.5 ln y + constants, with y = x' and v = NormalVariable, changes
// by rest·g1 + rest^2·g2/2 from the double distance y to the exact y + rest, where
// v' = (1/beta + 1/y)/(2 alpha sqrt z), g1 = -v v' + 1/(y + beta) - 1.5/y and
// g2 = -v'^2 - v v'' - 1/(y + beta)^2 + 1.5/y^2; near the normal limit -v'^2 is about -1/variance,
// and rest^2 over it adds up over large samples.
double ExactDistanceTerm(double alpha, double beta, double y, double rest)
{
    if (rest == 0.0)
        return 0.0;
    const double z = y / beta;
    const double root = std::sqrt(z);
    const double v = NormalVariable(y, beta, alpha);
    const double reciprocals = 1.0 / beta + 1.0 / y;
    const double slopeOfV = reciprocals / (2.0 * alpha * root);
    const double curvatureOfV = -(1.0 / y / y + reciprocals / (2.0 * beta * z)) / (2.0 * alpha * root);
    const double inverseSum = 1.0 / (y + beta);
    const double slope = -v * slopeOfV + inverseSum - 1.5 / y;
    const double curvature = -slopeOfV * slopeOfV - v * curvatureOfV - inverseSum * inverseSum + 1.5 / y / y;
    const double term = rest * (slope + 0.5 * rest * curvature);
    return std::isfinite(term) ? term : 0.0;
}

}  // namespace

TDistFatigueLife::TDistFatigueLife()
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower, true);
    Color = CurveColor;
}

double TDistFatigueLife::Cdf(double x) const
{
    const double xp = x - Lower;
    return xp / Beta <= 0.0 ? 0.0 : CdfStdNormal(NormalVariable(xp, Beta, Alpha));
}

double TDistFatigueLife::Surv(double x) const
{
    const double xp = x - Lower;
    return xp / Beta <= 0.0 ? 1.0 : CdfStdNormal(-NormalVariable(xp, Beta, Alpha));
}

double TDistFatigueLife::Pdf(double x) const
{
    const double xp = x - Lower;
    const double z = xp / Beta;
    if (z <= 0.0)
        return 0.0;
    const double root = std::sqrt(z);
    const double v = NormalVariable(xp, Beta, Alpha);
    const double normal = PdfNormal(v, 1.0, 0.0);
    if (normal >= DBL_MIN) {
        const double pdf = normal * (root + 1.0 / root) / (2.0 * Alpha * xp) * std::exp(DistanceTerm(x));
        if (pdf >= DBL_MIN && pdf <= DBL_MAX)
            return pdf;
    }
    // Below the normal range the factors would each round the subnormal density again, and 2 alpha
    // x' can overflow where the density is a number.
    return DensityExp(LogDensity(x));
}

double TDistFatigueLife::LogDensity(double x) const
{
    const double xp = x - Lower;
    const double z = xp / Beta;
    if (z <= 0.0)
        return TDistBase::LogDensity(x);
    const double v = NormalVariable(xp, Beta, Alpha);
    // ln(r + 1/r) = ln(1 + z) - ln(z)/2.
    return -0.5 * v * v - LnSqrt2Pi + std::log1p(z) - 0.5 * std::log(z) - LnTwiceProduct(Alpha, xp) +
           DistanceTerm(x);
}

double TDistFatigueLife::DistanceTerm(double x) const
{
    return ExactDistanceTermAt(x, [this](double y, double rest) { return ExactDistanceTerm(Alpha, Beta, y, rest); });
}

double TDistFatigueLife::Rand()
{
    return RandFatigueLife(Alpha, Beta, Lower);
}

void TDistFatigueLife::GetGraphRange(double& lo, double& hi) const
{
    if (Alpha > 1.0) {
        lo = Lower;
        hi = Lower + 20.0 * (GetStat(scMode) - Lower);
        return;
    }
    const double mean = GetStat(scMean);
    const double sd = GetStat(scStdev);
    lo = std::fmax(Lower, mean - 3.5 * sd);
    hi = mean + 4.0 * sd;
}

void TDistFatigueLife::ParamsChanged()
{
    CaseCode = Alpha == 1.0 ? UnitShapeCase : 0;
}

bool TDistFatigueLife::CheckParams(const double* values) const
{
    return CheckParamsFatigueLife(values[0], values[1]);
}

double TDistFatigueLife::InvCore(double p) const
{
    // x = beta (aw + sqrt(aw^2 + 4))^2 / 4; below the median the sum cancels, and its product
    // with sqrt(aw^2 + 4) - aw, which is 4, gives it without cancellation.
    const double aw = Alpha * InvStdNormal(p);
    const double hyp = std::hypot(aw, 2.0);
    const double root = aw < 0.0 ? 4.0 / (hyp - aw) : aw + hyp;
    const double x = Lower + Beta * root * root / 4.0;
    if (std::isinf(x))
        throw nePlusInf;
    return x;
}

double TDistFatigueLife::CalcStat(int code) const
{
    const double a2 = Alpha * Alpha;
    switch (code) {
    case scMean:
        return Beta * (1.0 + a2 / 2.0) + Lower;
    case scVar:
        return Alpha * Beta * Alpha * Beta * (1.0 + 1.25 * a2);
    case scMode:
        return Lower + Beta * CubicMaxRoot(a2 + 1.0, 3.0 * a2 - 1.0, -1.0);
    default:
        throw neNotAvailable;
    }
}

void TDistFatigueLife::DefaultParams()
{
    Alpha = 1.0;
    Beta = 1.0;
    Lower = 0.0;
}

// Only sample values below the location are inadmissible: a value at the location has density
// 0 and is scored by the likelihood, so a location fixed at the sample minimum can still be fitted.
double TDistFatigueLife::Penalty(const TData& sample) const
{
    return (TooSmallTerm(Alpha) + TooSmallTerm(Beta) + AboveWallTerm(Lower, sample.Min())) * NumBig;
}

// With z = (x - gamma)/beta and w = (z - 1)/(alpha sqrt z):
// ln f = -ln(2 pi)/2 - ln(2 alpha beta) - w^2/2 + ln((1 + z)/z^1.5).
double TDistFatigueLife::SumNegLogLik(const TData& sample, bool exactDistances) const
{
    const double alphaBeta = Alpha * Beta;
    if (!ParamsValid() || !(alphaBeta >= DBL_MIN && alphaBeta <= DBL_MAX))
        return TDistBase::NegLogLik(sample);
    const double lnNorm = 0.5 * std::log(2.0 * std::numbers::pi) + std::log(2.0 * Alpha) + std::log(Beta);
    // exact: whether each log-density takes in its distance's rounding (ExactDistanceTerm); the
    // rounded form is a loop of its own, as the searches run it.
    const auto logDensities = [&]<bool exact>(const double* x, double* lnf, std::size_t count) {
        double z[LikelihoodBlock];
        double q[LikelihoodBlock];
        double lnQ[LikelihoodBlock];
        double halfW2[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i) {
            const double xp = x[i] - Lower;
            z[i] = xp / Beta;
            const double root = std::sqrt(z[i]);
            // The quotient overflows only for z below about 1e-205.
            q[i] = (1.0 + z[i]) / (z[i] * root);
            const double w = (xp - Beta) / (alphaBeta * root);
            halfW2[i] = 0.5 * w * w;
            lnQ[i] = z[i] > 0.0 && q[i] >= DBL_MIN && q[i] <= DBL_MAX ? q[i] : 1.0;
        }
        LogInPlace(lnQ, count);
        for (std::size_t i = 0; i < count; ++i) {
            if (!(z[i] > 0.0)) {
                lnf[i] = LogPdf(x[i]);
                continue;
            }
            if (!(q[i] >= DBL_MIN && q[i] <= DBL_MAX))
                lnQ[i] = std::log1p(z[i]) - 1.5 * std::log(z[i]);
            lnf[i] = lnQ[i] - lnNorm - halfW2[i];
        }
        if constexpr (exact)
            for (std::size_t i = 0; i < count; ++i) {
                const double xp = x[i] - Lower;
                if (z[i] > 0.0)
                    lnf[i] += ExactDistanceTerm(Alpha, Beta, xp, DistanceRest(x[i], Lower, xp));
            }
    };
    if (exactDistances)
        return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
            logDensities.template operator()<true>(x, lnf, count);
        });
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        logDensities.template operator()<false>(x, lnf, count);
    });
}

void TDistFatigueLife::InitialEstimate(TData& sample)
{
    const bool weighted = sample.Weighting == wtWeighted;
    const double totalWeight = weighted ? sample.TotalWeight : static_cast<double>(sample.Values.size());
    const auto weight = [&](std::size_t i) { return weighted ? sample.Weights[i] / sample.TotalWeight : 1.0; };
    double rootSum = 0.0;
    double inverseRootSum = 0.0;
    for (std::size_t i = 0; i < sample.Values.size(); ++i) {
        const double x = sample.Values[i];
        if (x > NumEps) {
            rootSum += weight(i) * std::sqrt(x);
            inverseRootSum += weight(i) / std::sqrt(x);
        }
    }
    Beta = CheckedRatio(rootSum, inverseRootSum);
    double squares = 0.0;
    for (std::size_t i = 0; i < sample.Values.size(); ++i) {
        const double x = sample.Values[i];
        if (x > NumEps) {
            const double d = std::sqrt(x / Beta) - std::sqrt(Beta / x);
            squares += weight(i) * d * d;
        }
    }
    Alpha = std::sqrt(CheckedRatio(squares, totalWeight));
}

// With the location held and y = x - gamma, the best alpha for a scale beta is
// alpha^2 = mean(y)/beta + beta mean(1/y) - 2, and what is left of the negative log-likelihood per
// unit weight, ln(alpha^2)/2 + ln(beta)/2 - mean ln(beta + y) (constants dropped), has its one
// stationary point between the harmonic and the arithmetic mean of y: Brent's search over that
// bracket finds it. A value on the location has density 0 whatever the parameters are and takes
// no part. Where that fails, the two-parameter search from the moment estimate runs.
// The terms are taken about the weighted mean r of y, with d = y/r - 1 and beta = r (1 + b):
// alpha^2 = (S + 2 b E + b^2 (1 + E))/(1 + b), where S = mean(d^2/(1 + d)) and E = S - mean(d),
// and the last term is ln 2 + mean ln(1 + (b + d)/2) apart from ln r. Written out, alpha^2 would
// be the difference of terms near 1 and 2, which leaves a sample narrow against its distance from
// the location, alpha^2 of 1e-12 and below, without digits.
bool TDistFatigueLife::FitScaleProfile(const TData& sample)
{
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if ((!weighted && sample.Weighting != wtPlain) || !sample.WeightsMatchValues())
        return false;
    const auto weightOf = [&](std::size_t i) {
        return sample.Values[i] - Lower > 0.0 ? (weighted ? sample.Weights[i] : 1.0) : 0.0;
    };
    double total = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = weightOf(i);
        total += w;
        sum += w * (sample.Values[i] - Lower);
    }
    const double reference = sum / total;
    if (!(reference > 0.0) || !std::isfinite(reference))
        return false;
    std::vector<double> d(n, 0.0);
    double meanD = 0.0;
    double spread = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = weightOf(i);
        if (w == 0.0)
            continue;
        d[i] = (sample.Values[i] - Lower - reference) / reference;
        meanD += w * d[i];
        spread += w * (d[i] * d[i] / (1.0 + d[i]));
    }
    meanD /= total;
    spread /= total;
    const double meanE = spread - meanD;
    // beta = r (1 + b) runs from the harmonic mean, r/(1 + E), to the arithmetic mean, r (1 + mean d).
    const double lowest = -meanE / (1.0 + meanE);
    const double highest = meanD;
    if (!(spread > 0.0) || !(lowest < highest) || !std::isfinite(spread))
        return false;
    const auto alphaSquared = [&](double b) { return (spread + b * (2.0 * meanE + b * (1.0 + meanE))) / (1.0 + b); };
    const TLineFunction profile = [&](double b) {
        // ln(1 + u) as ln w of the rounded w = 1 + u plus the first-order term of that rounding,
        // which keeps the digits of a small u and lets the logarithms run as vector code.
        double lnSum[LikelihoodBlock];
        double roundingTerm[LikelihoodBlock];
        double sumOfLogs = 0.0;
        for (std::size_t start = 0; start < n; start += LikelihoodBlock) {
            const std::size_t count = std::min(LikelihoodBlock, n - start);
            for (std::size_t i = 0; i < count; ++i) {
                const double u = 0.5 * (b + d[start + i]);
                lnSum[i] = 1.0 + u;
                roundingTerm[i] = (u - (lnSum[i] - 1.0)) / lnSum[i];
            }
            LogInPlace(lnSum, count);
            for (std::size_t i = 0; i < count; ++i)
                sumOfLogs += weightOf(start + i) * (lnSum[i] + roundingTerm[i]);
        }
        return 0.5 * std::log(alphaSquared(b)) + 0.5 * std::log1p(b) - sumOfLogs / total;
    };
    const double b = BrentMinimum(profile, lowest, highest, ScaleTolerance * (highest - lowest));
    const double alpha = std::sqrt(alphaSquared(b));
    if (!(alpha > 0.0) || !std::isfinite(alpha))
        return false;
    Alpha = alpha;
    Beta = reference * (1.0 + b);
    return ParamsValid();
}

void TDistFatigueLife::EstimateFixedLoc(TData& sample)
{
    if (FitScaleProfile(sample))
        return;
    InitialEstimate(sample);
    const double steps[] = {Alpha / 2.0, Beta / 2.0};
    const int indexes[] = {0, 1};
    FitMLESubset(sample, steps, indexes, 2);
}

void TDistFatigueLife::EstimateFreeLoc(TData& sample)
{
    const double steps[] = {Alpha / 2.0, Beta / 2.0, 0.2 * sample.GetStat(scMin)};
    FitMLE(sample, steps);
}
