#include "distributions/families/DistError.h"

#include <cfloat>
#include <cmath>

#include "numerics/GammaBeta.h"
#include "numerics/Normal.h"
#include "numerics/SafeMath.h"
#include "numerics/families/GammaFamily.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/MomentStats.h"
#include "distributions/families/PenaltyTerms.h"

namespace {

constexpr int ErrorColor = 0x0080FF;
constexpr int ShapeDef = 11;
constexpr int ScaleDef = 22;
constexpr int LocationDef = 21;

// Kurtosis of the two shapes with a closed form: Laplace and normal.
constexpr double LaplaceKurtosis = 6.0;
constexpr double NormalKurtosis = 3.0;

// The shapes the estimate searches, and where the search penalises a shape.
constexpr double MinShape = 1.0;
constexpr double MaxShape = 100.0;
constexpr double ShapeTolerance = 1e-8;
constexpr int MaxHalvings = 500;

// Graph half-width in standard deviations, narrowing as the tails grow lighter.
struct TGraphWidth {
    double MaxShape;
    double HalfWidth;
};
constexpr TGraphWidth GraphWidths[] = {{3.0, 3.5}, {9.0, 3.0}, {19.0, 2.5}, {49.0, 2.0}, {75.0, 1.9}, {185.0, 1.8}};
constexpr double LightestGraphHalfWidth = 1.7;

// A = sqrt(Gamma(3/k) / Gamma(1/k)): A |z| raised to k is the gamma variable of shape 1/k.
double ScaleFactor(double k)
{
    return SafeExp(0.5 * (LnGamma(3.0 / k) - LnGamma(1.0 / k)));
}

// Half the gamma upper tail Q(1/k, t^k) / 2 at t = A |z|, the probability beyond |z| on one side.
// Near the centre t^k falls below the normal doubles and would carry no digits of t (or none at
// all); there Q = 1 - P with P(1/k, y) = y^(1/k) e^-y / Gamma(1 + 1/k) (1 + y / (1 + 1/k) + ...),
// which to double precision is t / Gamma(1 + 1/k). Where t^k leaves the doubles (far out, or at a
// tiny scale) the tail lies far below the smallest subnormal.
double HalfTail(double t, double k)
{
    if (!(k * std::log(t) < ExpOverflowLimit))
        return 0.0;
    const double y = SafePow(t, k);
    if (y < DBL_MIN)
        return 0.5 * (1.0 - t / GammaFn(1.0 + 1.0 / k));
    return 0.5 * SurvGamma(y, 1.0 / k, 1.0, 0.0);
}

}  // namespace

TDistError::TDistError() : TDistFamily(dsUnbounded)
{
    Color = ErrorColor;
    AddParam(DistParamDefs[ShapeDef], K);
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LocationDef], Mu);
}

double TDistError::Cdf(double x) const
{
    const double z = (x - Mu) / Sigma;
    if (z == 0.0)
        return 0.5;
    if (K == 2.0)
        return CdfStdNormal(z);
    // Half the gamma upper tail on either side, so that the lower tail keeps its digits.
    const double halfTail = HalfTail(ScaleFactor(K) * std::fabs(z), K);
    return z < 0.0 ? halfTail : 1.0 - halfTail;
}

double TDistError::Surv(double x) const
{
    const double z = (x - Mu) / Sigma;
    if (z == 0.0)
        return 0.5;
    if (K == 2.0)
        return CdfStdNormal(-z);
    const double halfTail = HalfTail(ScaleFactor(K) * std::fabs(z), K);
    return z > 0.0 ? halfTail : 1.0 - halfTail;
}

double TDistError::Pdf(double x) const
{
    if (K == 2.0)
        return PdfNormal(x, Sigma, Mu);
    const double a = ScaleFactor(K);
    const double z = (x - Mu) / Sigma;
    const double power = std::pow(a * std::fabs(z), K);
    if (std::isnan(power))
        throw neError;
    // The factor leaves the normal range at scales next to the ends of the doubles, where the
    // density may still be a number; its logarithm keeps it.
    const double factor = K * a / (2.0 * GammaFn(1.0 / K) * Sigma);
    if (-power > ExpUnderflowLimit && factor >= DBL_MIN && factor <= DBL_MAX) {
        const double pdf = factor * std::exp(-power);
        if (pdf >= DBL_MIN)
            return pdf;
    }
    return DensityExp(LogDensity(x));
}

double TDistError::LogDensity(double x) const
{
    if (K == 2.0)
        return LnPdfNormal(x, Sigma, Mu);
    const double a = ScaleFactor(K);
    const double power = std::pow(a * std::fabs((x - Mu) / Sigma), K);
    if (std::isnan(power))
        throw neError;
    return LnQuotient(K * a / 2.0, Sigma) - LnGamma(1.0 / K) - power;
}

double TDistError::Rand()
{
    return RandError(K, Sigma, Mu);
}

void TDistError::GetGraphRange(double& lo, double& hi) const
{
    double halfWidth = LightestGraphHalfWidth;
    for (const TGraphWidth& width : GraphWidths) {
        if (K <= width.MaxShape) {
            halfWidth = width.HalfWidth;
            break;
        }
    }
    lo = Mu - halfWidth * Sigma;
    hi = Mu + halfWidth * Sigma;
}

void TDistError::SplitRange(double a, double b, int& count, double points[3]) const
{
    if (a < Mu && Mu < b) {
        count = 3;
        points[0] = a;
        points[1] = Mu;
        points[2] = b;
        return;
    }
    TDistBase::SplitRange(a, b, count, points);
}

bool TDistError::CheckParams(const double* values) const
{
    return CheckParamsError(values[0], values[1]);
}

double TDistError::InvCore(double p) const
{
    return InvError(p, K, Sigma, Mu);
}

double TDistError::CalcStat(int code) const
{
    switch (code) {
    case scMean:
    case scMode: return Mu;
    case scVar: return FiniteStat(Sigma * Sigma);
    case scSkew: return 0.0;
    case scKurt:
        if (K == 1.0)
            return LaplaceKurtosis;
        if (K == 2.0)
            return NormalKurtosis;
        return SafeExp(LnGamma(5.0 / K) + LnGamma(1.0 / K) - 2.0 * LnGamma(3.0 / K));
    default: throw neNotAvailable;
    }
}

void TDistError::DefaultParams()
{
    K = 3.0;
    Sigma = 1.0;
    Mu = 0.0;
}

void TDistError::Estimate(TData& sample)
{
    Sigma = sample.GetStat(scStdev);
    Mu = sample.GetStat(scMean);
    const double targetKurtosis = sample.GetStat(scKurt) + 3.0;
    double lo = MinShape;
    double hi = MaxShape;
    for (int halving = 0; halving < MaxHalvings; ++halving) {
        K = 0.5 * (lo + hi);
        if (std::fabs(lo - hi) < ShapeTolerance)
            return;
        // The kurtosis falls as the shape grows.
        if (CalcStat(scKurt) > targetKurtosis)
            lo = K;
        else
            hi = K;
    }
}

double TDistError::Penalty(const TData&) const
{
    return (BelowWallTerm(K, MinShape) + AboveWallTerm(K, MaxShape) + TooSmallTerm(Sigma)) * NumBig;
}
