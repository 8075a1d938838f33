#include "distributions/families/DistLevy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>

#include "distributions/LogLikelihood.h"
#include "numerics/LineMinimum.h"
#include "numerics/Normal.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/NormalBased.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/PowerTerms.h"
#include "distributions/families/ProfileSample.h"

namespace {

// The profile likelihood of the location is scanned over v = ln((min - gamma)/spread) in unit
// steps from GapStepsBelow to GapStepsAbove; the search then ends within GapTolerance in v.
constexpr int GapStepsBelow = -30;
constexpr int GapStepsAbove = 12;
constexpr double GapTolerance = 1e-10;

// Sum of w/d' over the profile sample with d' = d + gap, the distances from the location in
// spreads.
double ProfileReciprocalMean(const TProfileSample& profile, double gap)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < profile.D.size(); ++i)
        sum += profile.W[i] / (profile.D[i] + gap);
    return sum;
}

// -ln(sigma)/2 + 3/2 sum w ln y with the best sigma for the location min - spread e^v, in units of
// the spread (which shifts it by a constant).
double ProfileValue(const TProfileSample& profile, double v)
{
    const double gap = std::exp(v);
    const std::size_t n = profile.D.size();
    double lnY[LikelihoodBlock];
    double sumLn = 0.0;
    for (std::size_t start = 0; start < n; start += LikelihoodBlock) {
        const std::size_t count = std::min(LikelihoodBlock, n - start);
        for (std::size_t i = 0; i < count; ++i)
            lnY[i] = profile.D[start + i] + gap;
        LogInPlace(lnY, count);
        for (std::size_t i = 0; i < count; ++i)
            sumLn += profile.W[start + i] * lnY[i];
    }
    return 0.5 * std::log(ProfileReciprocalMean(profile, gap)) + 1.5 * sumLn;
}

// sqrt(sigma/(2 xp)), the argument of the survival's error function. Half of sigma/xp, as 2 xp
// overflows next to the largest double; where the quotient leaves the normal range (a tiny scale
// far out) the roots are taken apart, as a subnormal quotient has lost the digits of the survival
// that is its root.
double HalfRootRatio(double sigma, double xp)
{
    const double ratio = sigma / xp;
    if (std::isnormal(ratio))
        return std::sqrt(0.5 * ratio);
    return std::sqrt(sigma) / std::sqrt(xp) * std::numbers::sqrt2 / 2.0;
}

constexpr int ScaleDef = 22;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x800080;  // RGB(128, 0, 128)

}  // namespace

TDistLevy::TDistLevy()
{
    AddParam(DistParamDefs[ScaleDef], Sigma);
    AddParam(DistParamDefs[LocationDef], Lower, true);
    Color = CurveColor;
}

double TDistLevy::Cdf(double x) const
{
    const double xp = x - Lower;
    return xp <= 0.0 ? 0.0 : 2.0 * CdfStdNormal(-std::sqrt(Sigma / xp));
}

// 1 − 2·Phi(−s) = erf(s/sqrt(2)), exact in digits where the tail is small (s near 0).
double TDistLevy::Surv(double x) const
{
    const double xp = x - Lower;
    return xp <= 0.0 ? 1.0 : std::erf(HalfRootRatio(Sigma, xp));
}

double TDistLevy::Pdf(double x) const
{
    if (x - Lower <= 0.0)
        return 0.0;
    return DensityExp(LogDensity(x));
}

double TDistLevy::LogDensity(double x) const
{
    const double xp = x - Lower;
    if (xp <= 0.0)
        return TDistBase::LogDensity(x);
    // sigma/(2 xp) as half of sigma/xp, and sigma/(2 pi) through the logarithms at a subnormal scale.
    return 0.5 * LnQuotient(Sigma, 2.0 * std::numbers::pi) - 1.5 * std::log(xp) - 0.5 * (Sigma / xp);
}

double TDistLevy::Rand()
{
    return RandLevy(Sigma, Lower);
}

void TDistLevy::GetGraphRange(double& lo, double& hi) const
{
    lo = Lower;
    hi = Lower + 12.0 * Sigma;
}

bool TDistLevy::CheckParams(const double* values) const
{
    return CheckParamsLevy(values[0]);
}

double TDistLevy::InvCore(double p) const
{
    return InvLevy(p, Sigma, Lower);
}

double TDistLevy::CalcStat(int code) const
{
    if (code == scMode)
        return Lower + Sigma / 3.0;
    throw neNotAvailable;
}

void TDistLevy::DefaultParams()
{
    Sigma = 1.0;
    Lower = 0.0;
}

double TDistLevy::Penalty(const TData& sample) const
{
    double sum = TooSmallTerm(Sigma);
    if (LowerState == bsFree)
        sum += AboveTerm(Lower, sample.Min());
    return sum * NumBig;
}

// The exponent of the density: ln f = ln(sigma/(2 pi))/2 - 3/2 ln y - sigma/(2 y), y = x - gamma.
double TDistLevy::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const double lnNorm = 0.5 * std::log(Sigma / (2.0 * std::numbers::pi));
    const auto logDensity = [&](const double* y, double* lnf, std::size_t count) {
        std::copy(y, y + count, lnf);
        LogInPlace(lnf, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = lnNorm - 1.5 * lnf[i] - Sigma / (2.0 * y[i]);
    };
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        LocatedLogDensities(*this, Lower, logDensity, x, lnf, count);
    });
}

void TDistLevy::InitialEstimate(TData&)
{
    Sigma = 1.0;
}

// With the location held, d/dsigma of the log-likelihood, n/(2 sigma) - sum 1/(2 y), vanishes at
// sigma = n / sum 1/y over y = x - gamma: the maximum needs no search. A value on the location has
// density 0 whatever sigma is and takes no part (the fit then fails there unless it is the single
// minimum that a fixed location was put on).
void TDistLevy::EstimateFixedLoc(TData& sample)
{
    const TDistanceSums sums = DistanceSums(sample, Lower, false);
    Sigma = sums.Weight / sums.Reciprocals;
    if (!(Sigma > 0.0) || !std::isfinite(Sigma))
        throw neError;
}

// For a location gamma below the sample the best scale is the fixed-location one, and the
// negative log-likelihood per unit weight falls to -ln(sigma)/2 + 3/2 mean ln y plus a constant: a
// function of gamma alone, which rises without bound both as gamma closes in on the minimum and
// as it runs off, and whose bottom the scan over ln(min - gamma) and Brent's search find. Where
// that fails, a search from sigma = 1 does.
void TDistLevy::EstimateFreeLoc(TData& sample)
{
    const double minimum = sample.Min();
    const double spread = sample.Max() - minimum;
    if (spread > 0.0 && std::isfinite(spread)) {
        const TProfileSample whole = ProfileSampleOf(sample, minimum, spread, sample.Values.size());
        const TProfileSample scanned = ProfileSampleOf(sample, minimum, spread, ProfileScanValues);
        if (!whole.D.empty() && !scanned.D.empty()) {
            const std::optional<double> v =
                ScannedMinimum([&](double at) { return ProfileValue(scanned, at); },
                               [&](double at) { return ProfileValue(whole, at); }, GapStepsBelow, GapStepsAbove,
                               GapTolerance);
            if (v) {
                const double gap = spread * std::exp(*v);
                Lower = minimum - gap;
                Sigma = spread / ProfileReciprocalMean(whole, std::exp(*v));
                if (Lower < minimum && ParamsValid() && std::isfinite(NegLogLik(sample)))
                    return;
            }
        }
    }
    Sigma = 1.0;
    Lower = 0.0;
    const double steps[] = {0.2 * Sigma, 0.2 * minimum};
    FitMLE(sample, steps);
}
