#include "distributions/families/DistBinomial.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "numerics/BetaKernels.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/BetaFamily.h"
#include "numerics/families/Discrete.h"
#include "numerics/families/KernelGuards.h"
#include "distributions/families/DiscreteSupport.h"

namespace {

constexpr int DefTrials = 49;
constexpr int DefSuccessProb = 51;
constexpr int CountIndex = 0;
// Graphs reach this many standard deviations of the narrower tail either side of the mean.
constexpr double GraphHalfWidth = 3.5;

}  // namespace

TDistBinomial::TDistBinomial() : TDistFamily(dsDiscreteBounded)
{
    AddParam(DistParamDefs[DefTrials], N, true);
    AddParam(DistParamDefs[DefSuccessProb], P);
    Color = RgbColor(255, 0, 0);
}

// P(X > k) = I_p(k + 1, n - k); both tails come from one incomplete beta evaluation that forms
// the smaller of them directly.
double TDistBinomial::Cdf(double x) const
{
    const double k = WholePart(x);
    if (k < 0.0)
        return 0.0;
    if (k >= N)
        return 1.0;
    double upper = 0.0;
    double lower = 0.0;
    if (BRatio(k + 1.0, N - k, P, 1.0 - P, &upper, &lower) != 0)
        throw neError;
    return lower;
}

double TDistBinomial::Surv(double x) const
{
    const double k = WholePart(x);
    if (k < 0.0)
        return 1.0;
    if (k >= N)
        return 0.0;
    double upper = 0.0;
    double lower = 0.0;
    if (BRatio(k + 1.0, N - k, P, 1.0 - P, &upper, &lower) != 0)
        throw neError;
    return upper;
}

double TDistBinomial::Pdf(double x) const
{
    const double k = WholePart(x);
    if (k < 0.0 || k > N)
        return 0.0;
    // C(n, k) p^k q^(n-k) is the beta density of shapes k + 1, n - k + 1 at p, over n + 1.
    return ProbabilityKeepingDigits(LnProbability(k),
                                    [&] { return PdfBeta(P, k + 1.0, N - k + 1.0, 0.0, 1.0) / (N + 1.0); });
}

double TDistBinomial::LnProbability(double k) const
{
    return LnChoose(N, k) + k * SafeLn(P) + (N - k) * std::log1p(-P);
}

double TDistBinomial::LogDensity(double x) const
{
    const std::optional<double> lnProbability =
        DiscreteLogProbability(Pdf(x), WholePart(x), 0.0, N, [this](double k) { return LnProbability(k); });
    return lnProbability ? *lnProbability : TDistBase::LogDensity(x);
}

double TDistBinomial::Rand()
{
    return RandBinomial(N, P);
}

// The support ends at the count of trials.
int TDistBinomial::SupportEndOf(int i) const
{
    return i == CountIndex ? seUpper : seNone;
}

bool TDistBinomial::CheckParams(const double* values) const
{
    return CheckParamsBinomial(values[0], values[1]);
}

void TDistBinomial::ParamsChanged()
{
    Lower = 0.0;
    Upper = N;
    ClearCdfCache();
}

double TDistBinomial::InvCore(double p) const
{
    return DiscreteQuantile(*this, p);
}

double TDistBinomial::CalcStat(int code) const
{
    const double npq = N * P * (1.0 - P);
    switch (code) {
    case scMean:
        return N * P;
    case scVar:
        return npq;
    case scSkew:
        return FiniteOrFail((1.0 - 2.0 * P) / SafeSqrt(npq));
    case scKurt:
        return 3.0 + ExcessKurtosis();
    case scMode: {
        // A whole (n + 1) p means two modes, (n + 1) p - 1 and (n + 1) p: their midpoint.
        const double a = P * (N + 1.0);
        return std::floor(a) == a ? a - 0.5 : std::floor(a);
    }
    default:
        return TDistBase::CalcStat(code);
    }
}

double TDistBinomial::ExcessKurtosis() const
{
    const double pq = P * (1.0 - P);
    return FiniteOrFail((1.0 - 6.0 * pq) / (N * pq));
}

void TDistBinomial::DefaultParams()
{
    N = 25.0;
    P = 0.2;
}

void TDistBinomial::Estimate(TData& sample)
{
    RequireMinimumAtLeast(*this, sample, 0.0);
    const double mean = sample.GetStat(scMean);
    if (IsParamFixed(CountIndex)) {
        P = FiniteOrFail(mean / N);
    } else {
        P = FiniteOrFail(1.0 - sample.GetStat(scVar) / mean);
        N = std::trunc(mean / P);
        const bool holdsSample = P > 0.0 && N >= sample.GetStat(scMax);
        if (holdsSample || !TakeBestCountFromLargest(sample, mean))
            FiniteOrFail(N);
    }
    RequireSampleInFittedSupport(*this, sample);
}

double TDistBinomial::ProfileNegLogLik(const TData& sample, double n, double mean)
{
    N = n;
    P = mean / n;
    ParamsChanged();
    const double value = NegLogLik(sample);
    if (std::isnan(value))
        throw neError;
    return value;
}

bool TDistBinomial::TakeBestCountFromLargest(const TData& sample, double mean)
{
    // With a sampling variance the moment count often falls below the largest value, which every
    // member that holds the sample reaches. For a count n the likelihood's p is mean/n, and over n
    // that profile has a single maximum wherever the values' mean square deviation (their own
    // total as divisor) is below the mean; elsewhere it rises without end towards the Poisson
    // distribution, no member is best, and the moments stand (and fail).
    const double values = static_cast<double>(sample.Values.size());
    const double variance = sample.GetStat(scVar);
    const double meanSquareDeviation = sample.Weighting == wtWeighted ? variance : variance * (values - 1.0) / values;
    if (!(meanSquareDeviation < mean))
        return false;
    const double best = FirstCountNotRising(sample.GetStat(scMax), [&](double n) {
        return ProfileNegLogLik(sample, n + 1.0, mean) < ProfileNegLogLik(sample, n, mean);
    });
    ProfileNegLogLik(sample, best, mean);
    return true;
}

void TDistBinomial::GetGraphRange(double& lo, double& hi) const
{
    const double q = std::min(P, 1.0 - P);
    const double c = GraphHalfWidth * SafeSqrt(q * N);
    lo = std::max(Lower, std::floor(N * P - c));
    hi = std::min(Upper, std::ceil(N * P + c));
}

int TDistBinomial::SetFixedParams(double* values)
{
    if (IsParamFixed(CountIndex) && std::floor(values[CountIndex]) < 1.0)
        return 2;
    const int result = TDistBase::SetFixedParams(values);
    ClearCdfCache();
    return result;
}
