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

// The profile likelihood is scanned over u = ln(1 + θ·range) in unit steps from -ProfileReach to
// ProfileReach (from an upper end e^-24 ranges beyond the sample maximum to a shape near 24); the
// search on the whole sample then ends within ProfileTolerance in u.
constexpr int ProfileReach = 24;
constexpr double ProfileTolerance = 1e-10;

// ln σ + 1 + k, the negative log-likelihood per unit weight with μ at the sample minimum and σ, k
// at their best for θ = τ/range, τ = expm1(u): σ = range·Σ w ln(1 + τ d)/τ (range·Σ w d at
// τ = 0) and k = θσ. Answers that value, and σ/range in scaleShare.
double ProfileValue(const TProfileSample& profile, double u, double range, double& scaleShare)
{
    const double tau = std::expm1(u);
    const std::size_t n = profile.D.size();
    double sum = 0.0;
    if (tau == 0.0) {
        for (std::size_t i = 0; i < n; ++i)
            sum += profile.W[i] * profile.D[i];
    } else {
        // ln(1 + tau d) a block at a time through the vector functions, divided by tau once.
        double lnBase[LikelihoodBlock];
        for (std::size_t start = 0; start < n; start += LikelihoodBlock) {
            const std::size_t count = std::min(LikelihoodBlock, n - start);
            for (std::size_t i = 0; i < count; ++i)
                lnBase[i] = tau * profile.D[start + i];
            Log1pInPlace(lnBase, count);
            for (std::size_t i = 0; i < count; ++i)
                sum += profile.W[start + i] * lnBase[i];
        }
        sum /= tau;
    }
    scaleShare = sum;
    return std::log(range * sum) + 1.0 + tau * sum;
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

TDistGenPareto::TDistGenPareto() : TDistBase(dsFamily)
{
    AddParam(DistParamDefs[DefShape], K);
    AddParam(DistParamDefs[DefScale], Sigma);
    AddParam(DistParamDefs[DefLocation], Mu);
    Color = 0x0040A000;  // RGB(0, 160, 64)
}

std::unique_ptr<TDistBase> TDistGenPareto::Clone() const
{
    auto copy = std::make_unique<TDistGenPareto>();
    copy->AssignIdentity(*this);
    return copy;
}

// Below mu the kernels' formulas stay finite for a positive shape (and always for shape 0), though
// the support starts at mu: the family answers there itself.
double TDistGenPareto::Cdf(double x) const
{
    if (x < Mu)
        return 0.0;
    if (CaseCode == gpExponential)
        return CdfExp(x - Mu, 1.0 / Sigma);
    return CdfGenPareto(x, Mu, Sigma, K);
}

double TDistGenPareto::Pdf(double x) const
{
    if (x < Mu)
        return 0.0;
    if (CaseCode == gpExponential)
        return PdfExp(x - Mu, 1.0 / Sigma);
    return PdfGenPareto(x, Mu, Sigma, K);
}

double TDistGenPareto::Surv(double x) const
{
    if (x < Mu)
        return 1.0;
    if (CaseCode == gpExponential)
        return SurvExp(x - Mu, 1.0 / Sigma);
    return SurvGenPareto(x, Mu, Sigma, K);
}

double TDistGenPareto::CalcHaz(double x, double, double) const
{
    if (x < Mu)
        return 0.0;
    if (CaseCode == gpExponential)
        return 1.0 / Sigma;
    return HazGenPareto(x, Mu, Sigma, K);
}

double TDistGenPareto::CalcCumHaz(double x, double) const
{
    if (x < Mu)
        return 0.0;
    if (CaseCode == gpExponential)
        return (x - Mu) / Sigma;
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
    if (CaseCode == gpExponential)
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
// the one variable theta. A scan finds its basin, Brent's search its bottom. Near the upper end's
// meeting the sample maximum (shape below -1) the likelihood grows without bound; that end is
// no maximum.
bool TDistGenPareto::FitAtMinimum(const TData& sample)
{
    const double minimum = sample.Min();
    const double range = sample.Max() - minimum;
    if (!(range > 0.0) || !std::isfinite(range))
        return false;
    const TProfileSample whole = ProfileSampleOf(sample, minimum, range, sample.Values.size());
    const TProfileSample scanned = ProfileSampleOf(sample, minimum, range, ProfileScanValues);
    if (whole.D.empty() || scanned.D.empty())
        return false;
    double share = 0.0;
    const auto scannedValue = [&](double u) { return ProfileValue(scanned, u, range, share); };
    const auto wholeValue = [&](double u) { return ProfileValue(whole, u, range, share); };
    const std::optional<double> u =
        ScannedMinimum(scannedValue, wholeValue, -ProfileReach, ProfileReach, ProfileTolerance);
    if (!u)
        return false;
    wholeValue(*u);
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
    if (ParamsValid() && !(Penalty(sample) > 0.0) && std::isfinite(NegLogLik(sample)))
        return true;
    K = keptK;
    Sigma = keptSigma;
    Mu = keptMu;
    ParamsChanged();
    return false;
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
        if (kz == 0.0)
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
    double penalty = 0.0;
    if (Sigma < NumEps)
        penalty += Sigma * Sigma + 1.0;
    const double minimum = sample.Min();
    if (minimum < Mu)
        penalty += (Mu - minimum) * (Mu - minimum);
    const double maximum = sample.Max();
    if (K < 0.0 && maximum > UpperEnd)
        penalty += (UpperEnd - maximum) * (UpperEnd - maximum);
    return penalty * NumBig;
}
