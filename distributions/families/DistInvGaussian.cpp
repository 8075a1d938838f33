#include "distributions/families/DistInvGaussian.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/InvGaussianRice.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/PowerTerms.h"

namespace {

constexpr int ShapeDef = 31;
constexpr int MeanDef = 24;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x8000FF;  // pink

constexpr double StartStep = 0.2;

// ln f changes by rest·g1 + rest^2·g2/2 from the double distance y to the exact y + rest, with
// g1 = d ln f/dy = -1.5/y - lambda (y - mu)(y + mu)/(2 mu^2 y^2), written without the cancellation
// of its two parts, and g2 = 1.5/y^2 - lambda/y^3, about -1/variance near the normal limit, where
// rest^2 over it adds up over large samples. halfLambdaOverMu2 is lambda/(2 mu^2).
double ExactDistanceTerm(double lambda, double halfLambdaOverMu2, double mu, double y, double rest)
{
    if (rest == 0.0)
        return 0.0;
    const double slope = -1.5 / y - halfLambdaOverMu2 * ((y - mu) / y) * ((y + mu) / y);
    const double curvature = (1.5 - lambda / y) / y / y;
    const double term = rest * (slope + 0.5 * rest * curvature);
    return std::isfinite(term) ? term : 0.0;
}

// Graph ranges by c = lambda/mu. Below CloseToZero the density piles up at the location: the
// graph spans GraphSpanInLambda shape units. Above NearlyNormal it is drawn like a normal curve
// from the mean, in standard deviations. In between the range is a band of means read from
// GraphBands: the first band whose upper c is not exceeded.
constexpr double CloseToZero = 1.0;
constexpr double GraphSpanInLambda = 8.0;
constexpr double NearlyNormal = 50.0;
constexpr double StdevsBelowMean = 3.5;
constexpr double StdevsAboveMean = 4.0;

struct TGraphBand {
    double maxRatio;
    double lowerInMeans;
    double upperInMeans;
};
constexpr TGraphBand GraphBands[] = {
    {5.0, 0.0, 5.0},   {10.0, 0.0, 3.0},  {15.0, 0.0, 2.4},
    {20.0, 0.0, 2.25}, {30.0, 0.2, 2.0},  {50.0, 0.35, 1.8},
};

}  // namespace

TDistInvGaussian::TDistInvGaussian()
{
    AddParam(DistParamDefs[ShapeDef], Lambda);
    AddParam(DistParamDefs[MeanDef], Mu);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistInvGaussian::Cdf(double x) const
{
    return CdfInvGaussian(x, Lambda, Mu, Lower);
}

double TDistInvGaussian::Pdf(double x) const
{
    const double density = PdfInvGaussian(x, Lambda, Mu, Lower);
    return density > 0.0 ? density * std::exp(DistanceTerm(x)) : density;
}

double TDistInvGaussian::LogDensity(double x) const
{
    return LnPdfInvGaussian(x, Lambda, Mu, Lower) + DistanceTerm(x);
}

double TDistInvGaussian::DistanceTerm(double x) const
{
    return ExactDistanceTermAt(
        x, [this](double y, double rest) { return ExactDistanceTerm(Lambda, 0.5 * Lambda / Mu / Mu, Mu, y, rest); });
}

double TDistInvGaussian::Surv(double x) const
{
    return SurvInvGaussian(x, Lambda, Mu, Lower);
}

double TDistInvGaussian::CalcCumHaz(double x, double surv) const
{
    // Near the location -ln(surv) cancels; the lower tail keeps the digits there.
    if (surv > 0.5)
        return -std::log1p(-CdfInvGaussian(x, Lambda, Mu, Lower));
    return TDistBase::CalcCumHaz(x, surv);
}

void TDistInvGaussian::GetGraphRange(double& lo, double& hi) const
{
    const double c = Lambda / Mu;
    if (c < CloseToZero) {
        lo = Lower;
        hi = Lower + GraphSpanInLambda * Lambda;
        return;
    }
    if (c > NearlyNormal) {
        const double mean = GetStat(scMean);
        const double sd = GetStat(scStdev);
        lo = mean - StdevsBelowMean * sd;
        hi = mean + StdevsAboveMean * sd;
        return;
    }
    for (const TGraphBand& band : GraphBands) {
        if (c <= band.maxRatio) {
            lo = Lower + Mu * band.lowerInMeans;
            hi = Lower + Mu * band.upperInMeans;
            return;
        }
    }
}

bool TDistInvGaussian::CheckParams(const double* values) const
{
    return CheckParamsInvGaussian(values[0], values[1]);
}

double TDistInvGaussian::InvCore(double p) const
{
    return InvInvGaussian(p, Lambda, Mu, Lower);
}

double TDistInvGaussian::CalcStat(int code) const
{
    switch (code) {
    case scMean: return Lower + Mu;
    case scVar: return Mu * Mu * Mu / Lambda;
    case scSkew: return 3.0 * SafeSqrt(Mu / Lambda);
    case scKurt: return 3.0 + ExcessKurtosis();
    case scMode:
        // mu(sqrt(4 lambda² + 9 mu²) - 3 mu)/(2 lambda) without the cancellation of a small shape.
        return Lower + 2.0 * Lambda * Mu / (SafeSqrt(4.0 * Lambda * Lambda + 9.0 * Mu * Mu) + 3.0 * Mu);
    default: throw neNotAvailable;
    }
}

double TDistInvGaussian::ExcessKurtosis() const
{
    return 15.0 * Mu / Lambda;
}

void TDistInvGaussian::DefaultParams()
{
    Lambda = 1.0;
    Mu = 1.0;
    Lower = 0.0;
}

double TDistInvGaussian::Penalty(const TData& sample) const
{
    return (TooSmallTerm(Lambda) + TooSmallTerm(Mu) + AboveTerm(Lower, sample.Min())) * NumBig;
}

// ln f = ln(lambda/(2 pi))/2 - 3/2 ln y - lambda (y - mu)^2/(2 mu^2 y) with y = x - gamma.
double TDistInvGaussian::SumNegLogLik(const TData& sample, bool exactDistances) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const double lnNorm = 0.5 * (std::log(Lambda) - std::log(2.0 * std::numbers::pi));
    const double halfLambdaOverMu2 = 0.5 * Lambda / Mu / Mu;
    if (!(halfLambdaOverMu2 >= DBL_MIN && halfLambdaOverMu2 <= DBL_MAX))
        return TDistBase::NegLogLik(sample);
    const auto logDensity = [&](const double* y, double* lnf, std::size_t count) {
        double lnY[LikelihoodBlock];
        std::copy(y, y + count, lnY);
        LogInPlace(lnY, count);
        for (std::size_t i = 0; i < count; ++i) {
            const double d = y[i] - Mu;
            lnf[i] = lnNorm - 1.5 * lnY[i] - halfLambdaOverMu2 * d * (d / y[i]);
        }
    };
    if (exactDistances) {
        const auto withRests = [&](const double* y, const double* rest, double* lnf, std::size_t count) {
            logDensity(y, lnf, count);
            for (std::size_t i = 0; i < count; ++i)
                lnf[i] += ExactDistanceTerm(Lambda, halfLambdaOverMu2, Mu, y[i], rest[i]);
        };
        return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
            LocatedLogDensities(*this, Lower, withRests, x, lnf, count);
        });
    }
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        LocatedLogDensities(*this, Lower, logDensity, x, lnf, count);
    });
}

void TDistInvGaussian::EstimateFixedLoc(TData& sample)
{
    Mu = sample.GetStat(scMean);
    Lambda = Mu * Mu * Mu / sample.GetStat(scVar);
}

void TDistInvGaussian::EstimateFreeLoc(TData& sample)
{
    const double steps[] = {StartStep * Lambda, StartStep * Mu, StartStep * sample.GetStat(scMin)};
    FitMLE(sample, steps);
}
