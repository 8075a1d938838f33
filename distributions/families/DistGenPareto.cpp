#include "distributions/families/DistGenPareto.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "distributions/LogLikelihood.h"
#include "numerics/LineMinimum.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "distributions/families/GenShape.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/ProfileSample.h"
#include "distributions/families/SampleLMomentsOf.h"
#include "numerics/families/ExpWeibull.h"
#include "numerics/families/ExtremeValue.h"

namespace {

constexpr int DefShape = 11;
constexpr int DefScale = 22;
constexpr int DefLocation = 21;
constexpr int LocationIndex = 2;

// Case codes: the exponential limit of shape 0, the uniform of shape -1, and the rest.
constexpr int gpGeneral = 0;
constexpr int gpExponential = 1;
constexpr int gpUniform = 6;

// The graph of a heavy tail ends where the density has fallen to this share of its value at μ.
constexpr double GraphTailShare = 0.02;
constexpr double GraphScales = 6.0;
// Initial steps of the likelihood refinement, relative to each starting value.
constexpr double RelativeStep = 0.2;
// Where the L-moment estimate leaves sample values outside the support, the likelihood search
// starts with the offending end this share of the sample's spread beyond them.
constexpr double AdmissibleMargin = 0.01;

constexpr double Infinity = std::numeric_limits<double>::infinity();
// σ = -k w rounds, and μ - σ/k with it, by a few units in the last place of w at most.
constexpr int EndRoundings = 4;

// The profile likelihood is scanned over u = ln(1 + θ·range) in unit steps from -ProfileReach to
// ProfileReach (from an upper end e^-24 ranges beyond the sample maximum to a shape near 24); the
// search on the whole sample then ends within ProfileTolerance in u.
constexpr int ProfileReach = 24;
constexpr double ProfileTolerance = 1e-10;
// The scan looks at this many evenly spaced order statistics: enough to place the basin, few
// enough to cost little beside one pass over a large sample.
constexpr std::size_t ProfileRoughValues = 1000;
// The steps' longest: a large sample's bottom can lie several scan steps from that of its order
// statistics where the profile is flat in u (an upper end close above the sample maximum).
constexpr double ProfileMaxStep = 8.0;
// Below this |τ| the profile's slopes come from their power series in τ: the closed forms lose
// digits like 1/|τ| (the slope) and 1/τ² (the curvature) to cancellation.
constexpr double ProfileSeriesReach = 1e-3;
// Terms of the series: the first left out is below 1e-20 of the sum at |τ| = ProfileSeriesReach.
constexpr int ProfileSeriesTerms = 9;

// S(τ) and its first two derivatives in τ.
struct TProfileShare {
    double S;
    double Slope;
    double Curvature;
};

// ln σ + 1 + k, the negative log-likelihood per unit weight with μ at the sample minimum and σ, k
// at their best for θ = τ/range, τ = expm1(u): σ = range·S(τ), S(τ) = Σ w ln(1 + τ d)/τ
// (Σ w d at τ = 0), and k = τ·S(τ). Answers that value, and S(τ) in scaleShare.
template <class TProfile>
double ProfileValue(const TProfile& profile, double u, double range, double& scaleShare)
{
    const double tau = std::expm1(u);
    double sum = 0.0;
    if (tau == 0.0) {
        profile.ForEachBlock([&](const double* d, const double* w, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                sum += w[i] * d[i];
        });
    } else {
        // ln(1 + tau d) a block at a time through the vector functions, divided by tau once.
        double lnBase[LikelihoodBlock];
        profile.ForEachBlock([&](const double* d, const double* w, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                lnBase[i] = tau * d[i];
            Log1pInPlace(lnBase, count);
            for (std::size_t i = 0; i < count; ++i)
                sum += w[i] * lnBase[i];
        });
        sum /= tau;
    }
    scaleShare = sum;
    return std::log(range * sum) + 1.0 + tau * sum;
}

// From the power moments M_j = Σ w d^j: S = Σ_{j≥0} (-τ)^j M_{j+1}/(j + 1), differentiated term by
// term.
template <class TProfile>
TProfileShare ProfileShareBySeries(const TProfile& profile, double tau)
{
    double moments[ProfileSeriesTerms] = {};
    profile.ForEachBlock([&](const double* d, const double* w, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            double power = w[i] * d[i];
            for (double& moment : moments) {
                moment += power;
                power *= d[i];
            }
        }
    });
    TProfileShare share{0.0, 0.0, 0.0};
    double power = 1.0;   // (-τ)^j
    double lower = 0.0;   // (-τ)^(j-1)
    double lowest = 0.0;  // (-τ)^(j-2)
    for (int j = 0; j < ProfileSeriesTerms; ++j) {
        const double term = moments[j] / (j + 1.0);
        share.S += power * term;
        share.Slope -= j * lower * term;
        share.Curvature += j * (j - 1.0) * lowest * term;
        lowest = lower;
        lower = power;
        power *= -tau;
    }
    return share;
}

// With L = Σ w ln(1 + τ d), A = Σ w d/(1 + τ d) and B = Σ w d²/(1 + τ d)²: S = L/τ,
// S' = (A - S)/τ and S'' = -(B + 2 S')/τ.
template <class TProfile>
TProfileShare ProfileShareClosed(const TProfile& profile, double tau)
{
    // Partial sums in four strands, which the processor adds side by side.
    double l[4] = {};
    double a[4] = {};
    double b[4] = {};
    double lnBase[LikelihoodBlock];
    profile.ForEachBlock([&](const double* d, const double* w, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            lnBase[i] = tau * d[i];
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            for (std::size_t lane = 0; lane < 4; ++lane) {
                const double q = d[i + lane] / (1.0 + lnBase[i + lane]);
                a[lane] += w[i + lane] * q;
                b[lane] += w[i + lane] * q * q;
            }
        }
        for (; i < count; ++i) {
            const double q = d[i] / (1.0 + lnBase[i]);
            a[0] += w[i] * q;
            b[0] += w[i] * q * q;
        }
        Log1pInPlace(lnBase, count);
        i = 0;
        for (; i + 4 <= count; i += 4)
            for (std::size_t lane = 0; lane < 4; ++lane)
                l[lane] += w[i + lane] * lnBase[i + lane];
        for (; i < count; ++i)
            l[0] += w[i] * lnBase[i];
    });
    l[0] += l[1] + l[2] + l[3];
    a[0] += a[1] + a[2] + a[3];
    b[0] += b[1] + b[2] + b[3];
    const double s = l[0] / tau;
    const double slope = (a[0] - s) / tau;
    return {s, slope, -(b[0] + 2.0 * slope) / tau};
}

// ProfileValue with its first two derivatives in u, in one pass over the sample: with
// g(τ) = ln(range·S) + 1 + τ S, g' = S'/S + S + τ S' and g'' = S''/S - (S'/S)² + 2 S' + τ S'';
// dτ/du = 1 + τ.
// Answers S(τ) and its derivatives in share.
template <class TProfile>
TLinePoint ProfileSlopes(const TProfile& profile, double u, double range, TProfileShare& share)
{
    const double tau = std::expm1(u);
    share = std::fabs(tau) < ProfileSeriesReach ? ProfileShareBySeries(profile, tau) : ProfileShareClosed(profile, tau);
    const double ratio = share.Slope / share.S;
    const double slope = ratio + share.S + tau * share.Slope;
    const double curvature = share.Curvature / share.S - ratio * ratio + 2.0 * share.Slope + tau * share.Curvature;
    const double stretch = 1.0 + tau;
    return {std::log(range * share.S) + 1.0 + tau * share.S, slope * stretch,
            curvature * stretch * stretch + slope * stretch};
}

// sigma + k (x - mu), with the rounding of x - mu added back: near the upper end of a negative
// shape the sum cancels, and the lost digits of x - mu would be all that is left.
double ScaledBase(double x, double mu, double sigma, double k)
{
    const double difference = x - mu;
    const double xPart = difference + mu;
    const double error = (x - xPart) - (mu + (difference - xPart));
    return std::fma(k, difference, sigma) + k * error;
}

}  // namespace

TDistGenPareto::TDistGenPareto() : TDistFamily(dsFamily)
{
    AddParam(DistParamDefs[DefShape], K);
    AddParam(DistParamDefs[DefScale], Sigma);
    AddParam(DistParamDefs[DefLocation], Mu);
    Color = 0x0040A000;  // RGB(0, 160, 64)
}

bool TDistGenPareto::ByRate() const
{
    return CaseCode == gpExponential && std::isfinite(1.0 / Sigma);
}

// Below mu the kernels' formulas stay finite for a positive shape (and always for shape 0), though
// the support starts at mu: the family answers there itself.
double TDistGenPareto::Cdf(double x) const
{
    if (x < Mu)
        return 0.0;
    if (ByRate())
        return CdfExp(x - Mu, 1.0 / Sigma);
    return CdfGenPareto(x, Mu, Sigma, K);
}

double TDistGenPareto::Pdf(double x) const
{
    if (x < Mu)
        return 0.0;
    if (ByRate())
        return PdfExp(x - Mu, 1.0 / Sigma);
    return PdfGenPareto(x, Mu, Sigma, K);
}

double TDistGenPareto::LogDensity(double x) const
{
    if (!(x > Mu))
        return TDistBase::LogDensity(x);
    if (ByRate())
        return -std::log(Sigma) - (x - Mu) / Sigma;
    return LnPdfGenPareto(x, Mu, Sigma, K);
}

double TDistGenPareto::Surv(double x) const
{
    if (x < Mu)
        return 1.0;
    if (ByRate())
        return SurvExp(x - Mu, 1.0 / Sigma);
    return SurvGenPareto(x, Mu, Sigma, K);
}

double TDistGenPareto::CalcHaz(double x, double, double) const
{
    if (x < Mu)
        return 0.0;
    if (ByRate())
        return 1.0 / Sigma;
    return HazGenPareto(x, Mu, Sigma, K);
}

double TDistGenPareto::CalcCumHaz(double x, double) const
{
    if (x < Mu)
        return 0.0;
    if (ByRate())
        return FiniteOrFail((x - Mu) / Sigma);
    return CumHazGenPareto(x, Mu, Sigma, K);
}

// The support starts at the location for every shape; its upper end, where there is one, is no
// parameter of its own.
int TDistGenPareto::SupportEndOf(int i) const
{
    return i == LocationIndex ? seLower : seNone;
}

bool TDistGenPareto::InDomain(double x) const
{
    return x >= Mu && (K >= 0.0 || x <= UpperEnd);
}

void TDistGenPareto::GetGraphRange(double& lo, double& hi) const
{
    lo = Mu;
    if (K < 0.0)
        hi = UpperEnd;
    else if (K <= 1.0)
        hi = Mu + GraphScales * Sigma;
    else
        hi = Mu + Sigma / K * (1.0 / SafePow(GraphTailShare, 1.0 / (1.0 / K + 1.0)) - 1.0);
}

void TDistGenPareto::SplitRange(double a, double b, int& count, double points[3]) const
{
    double from = 0.0;
    double to = 0.0;
    if (IntersectInterval(a, b, Mu, K < 0.0 ? UpperEnd : Infinity, from, to)) {
        count = 2;
        points[0] = from;
        points[1] = to;
    }
}

void TDistGenPareto::ParamsChanged()
{
    if (K == 0.0)
        CaseCode = gpExponential;
    else if (K == -1.0)
        CaseCode = gpUniform;
    else
        CaseCode = gpGeneral;
    UpperEnd = K < 0.0 ? Mu - Sigma / K : 0.0;
}

bool TDistGenPareto::CheckParams(const double* values) const
{
    return CheckParamsGenPareto(values[0], values[1]);
}

double TDistGenPareto::InvCore(double p) const
{
    if (ByRate())
        return InvExp(p, 1.0 / Sigma, Mu);
    return InvGenPareto(p, Mu, Sigma, K);
}

double TDistGenPareto::CalcStat(int code) const
{
    return CalcStatGenPareto(code, Mu, Sigma, K);
}

void TDistGenPareto::DefaultParams()
{
    K = 0.25;
    Sigma = 1.0;
    Mu = 0.0;
}

void TDistGenPareto::Estimate(TData& sample)
{
    double lm[3];
    SampleLMomentsOf(sample, lm, 3);
    const double l1 = lm[0], l2 = lm[1], t3 = lm[2];
    if (l2 > 0.0 && std::fabs(t3) < 1.0) {
        // Hosking's estimator; his shape has the opposite sign.
        const double g = (1.0 - 3.0 * t3) / (1.0 + t3);
        K = -g;
        Sigma = (1.0 + g) * (2.0 + g) * l2;
        Mu = l1 - Sigma / (1.0 + g);
        ParamsChanged();
        if (!ParamsValid() || !(Penalty(sample) > 0.0))
            return;
        // The estimate does not look at the support and can leave sample values outside it; the
        // likelihood's maximum lies inside. Where it has a profile maximum, that is it; otherwise
        // the search starts from the estimate with its ends moved just beyond the sample.
        if (FitAtMinimum(sample))
            return;
        const double margin = AdmissibleMargin * (sample.Max() - sample.Min());
        Mu = std::fmin(Mu, sample.Min() - margin);
        if (K < 0.0 && sample.Max() > Mu - Sigma / K)
            Sigma = -K * (sample.Max() + margin - Mu);
        ParamsChanged();
        if (!ParamsValid())
            return;
        const double steps[] = {RelativeStep * K, RelativeStep * Sigma, -RelativeStep * Sigma};
        FitMLE(sample, steps);
        KeepEndBesideMaximum(sample);
        return;
    }
    Mu = sample.GetStat(scMin) - NumEps;
    const double m = sample.GetStat(scMean) - Mu;
    K = 0.5 * (1.0 - m * m / sample.GetStat(scVar));
    Sigma = (1.0 - K) * m;
    if (!ParamsValid())
        return;
    const double steps[] = {RelativeStep * K, RelativeStep * Sigma, -RelativeStep * Mu};
    FitMLE(sample, steps);
}

// Above mu the density falls for every shape k > -1, so for such shapes the likelihood rises as
// mu moves up to the sample minimum, and with mu there the best k and sigma for a given
// theta = k/sigma are k = mean ln(1 + theta y), sigma = k/theta (y the distances from the
// minimum): the maximum is the best interior minimum of that profile's negative log-likelihood in
// the one variable theta. A scan of a few evenly spaced order statistics finds its basin; steps
// on the slopes of the profile (closed forms, one pass over the values each) finish on more order
// statistics and then on the whole sample, so that a large sample is passed over only a few
// times. Where the steps fail, Brent's search on the scanned basin takes over. Near the upper
// end's meeting the sample maximum (shape below -1) the likelihood grows without bound; that end
// is no maximum.
bool TDistGenPareto::FitAtMinimum(const TData& sample)
{
    const double minimum = sample.Min();
    const double maximum = sample.Max();
    const double range = maximum - minimum;
    if (!(range > 0.0) || !std::isfinite(range))
        return false;
    const std::size_t n = sample.Values.size();
    const TProfileSample rough = ProfileSampleOf(sample, minimum, range, ProfileRoughValues);
    const TProfileSample scanned = ProfileSampleOf(sample, minimum, range, ProfileScanValues);
    const TProfileView whole(sample, minimum, range);
    if (rough.Empty() || scanned.Empty() || whole.Empty())
        return false;
    double share = 0.0;
    const auto roughValue = [&](double u) { return ProfileValue(rough, u, range, share); };
    const std::optional<int> basin = ScannedBasin(roughValue, -ProfileReach, ProfileReach);
    if (!basin)
        return false;
    std::optional<double> start = *basin;
    if (n > ProfileScanValues) {
        TProfileShare scannedShare{};
        const auto scannedSlopes = [&](double u) { return ProfileSlopes(scanned, u, range, scannedShare); };
        start = NewtonMinimum(scannedSlopes, *start, ProfileMaxStep, ProfileTolerance);
        if (!start || !(std::fabs(*start) < ProfileReach))
            start = ScannedMinimum(roughValue, [&](double u) { return ProfileValue(scanned, u, range, share); },
                                   -ProfileReach, ProfileReach, ProfileTolerance);
        if (!start)
            return false;
    }
    // The whole sample's last evaluation: the end lies a short step beyond it.
    double lastTau = Infinity;
    TProfileShare last{};
    const auto wholeSlopes = [&](double u) {
        const TLinePoint point = ProfileSlopes(whole, u, range, last);
        lastTau = std::expm1(u);
        return point;
    };
    std::optional<double> u = NewtonMinimum(wholeSlopes, *start, ProfileMaxStep, ProfileTolerance);
    if (u && std::fabs(*u) < ProfileReach) {
        // S at the end from its Taylor polynomial at the last evaluation, whose error is of the
        // order of the step cubed.
        const double h = std::expm1(*u) - lastTau;
        share = last.S + h * (last.Slope + 0.5 * h * last.Curvature);
    } else {
        u = ScannedMinimum(roughValue, [&](double at) { return ProfileValue(whole, at, range, share); },
                           -ProfileReach, ProfileReach, ProfileTolerance);
        if (!u)
            return false;
        ProfileValue(whole, *u, range, share);
    }
    const double sigma = range * share;
    const double k = std::expm1(*u) * share;
    if (!(k > -1.0) || !(sigma > 0.0) || !std::isfinite(sigma) || !std::isfinite(k))
        return false;
    const double keptK = K;
    const double keptSigma = Sigma;
    const double keptMu = Mu;
    K = k;
    Sigma = sigma;
    Mu = minimum;
    ParamsChanged();
    // The density falls over the support for k > -1: where it is positive at the sample maximum,
    // the log-likelihood is finite, and equal to the profile's value found.
    if (ParamsValid() && !(Penalty(sample) > 0.0) && std::isfinite(LogPdf(maximum)))
        return true;
    K = keptK;
    Sigma = keptSigma;
    Mu = keptMu;
    ParamsChanged();
    return false;
}

// For a negative shape the density at every value rises as mu moves up to the sample minimum, and
// with the upper end e held and mu there, the likelihood's best shape is k = mean ln((e - x)/w),
// w = e - mu, and sigma = -k w: the search only approaches the end as closely as its tolerances
// (which depend on the units) let it, while the best point that the data's digits represent has e on
// the number beside the maximum.
void TDistGenPareto::KeepEndBesideMaximum(const TData& sample)
{
    const double minimum = sample.Min();
    const double maximum = sample.Max();
    const double end = BesideSampleValue(maximum, false);
    const double width = end - minimum;
    if (!(width > 0.0) || !std::isfinite(width))
        return;
    const TProfileView fromEnd(sample, end, -width);
    if (fromEnd.Empty())
        return;
    double meanLn = 0.0;
    fromEnd.ForEachBlock([&](const double* d, const double* w, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            meanLn += w[i] * std::log(d[i]);
    });
    if (!(meanLn < -1.0) || !std::isfinite(meanLn))
        return;
    const double keptK = K;
    const double keptSigma = Sigma;
    const double keptMu = Mu;
    // The search's point stands where its end lies no nearer to the maximum than the data resolve
    // (carried back from a fit's frame, a nearer one would round onto the maximum) and it scores
    // better.
    double kept = Infinity;
    if (ParamsValid() && !(Penalty(sample) > 0.0) && !(K < 0.0 && UpperEnd < end))
        kept = NegLogLik(sample);
    K = meanLn;
    Mu = minimum;
    // σ as rounded can put the end a rounding short of the number beside the maximum.
    Sigma = -K * width;
    for (int i = 0; i < EndRoundings && Mu - Sigma / K < end; ++i)
        Sigma = std::nextafter(Sigma, Infinity);
    ParamsChanged();
    if (ParamsValid() && !(Penalty(sample) > 0.0) && UpperEnd >= end && NegLogLik(sample) < kept)
        return;
    K = keptK;
    Sigma = keptSigma;
    Mu = keptMu;
    ParamsChanged();
}

// Above mu, ln f = -ln sigma - (1/k + 1) ln(1 + k z) with z = (x - mu)/sigma, and -ln sigma - z for
// k = 0. The density's own special cases (mu itself, the upper end of a negative shape, with the
// same tolerance) are left to it.
double TDistGenPareto::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    const double lnSigma = std::log(Sigma);
    const double sigmaOverK = Sigma / K;
    return SumNegLogDensity(sample, [&](double x) {
        if (!(x > Mu) || (K < 0.0 && std::fabs(x - Mu + sigmaOverK) < NumEps))
            return LogPdf(x);
        const double z = (x - Mu) / Sigma;
        const double kz = K * z;
        // k z below the normal range has lost digits; ln(1 + k z)/k is z to the last one there.
        if (ShapeProductSubnormal(kz))
            return -lnSigma - z;
        double lnBase = 0.0;
        if (std::fabs(kz) < 0.5) {
            lnBase = std::log1p(kz);
        } else {
            const double base = ScaledBase(x, Mu, Sigma, K);
            if (!(base > 0.0))
                return LogPdf(x);
            lnBase = std::log(base / Sigma);
        }
        return -lnSigma - lnBase / K - lnBase;
    });
}

double TDistGenPareto::Penalty(const TData& sample) const
{
    double penalty = TooSmallTerm(Sigma) + AboveTerm(Mu, sample.Min());
    if (K < 0.0)
        penalty += BelowTerm(UpperEnd, sample.Max());
    return penalty * NumBig;
}
