#include "distributions/families/DistNegBinomial.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "numerics/BetaKernels.h"
#include "numerics/GammaBeta.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/BetaFamily.h"
#include "numerics/families/Discrete.h"
#include "numerics/families/KernelGuards.h"
#include "distributions/families/DiscreteSupport.h"

namespace {

constexpr int DefSuccesses = 50;
constexpr int DefSuccessProb = 51;
constexpr int CountIndex = 0;
// Graphs of small modes sum probabilities one count at a time; they stop here.
constexpr double LargestSummedCount = 1e6;
// From this mode on graphs span the mode -3 to +4 standard deviations; below it they run from 0
// until they hold this share of the probability.
constexpr double NormalShapeMode = 25.0;
constexpr double GraphLowerSpread = 3.0;
constexpr double GraphUpperSpread = 4.0;
constexpr double GraphShare = 0.99;

}  // namespace

TDistNegBinomial::TDistNegBinomial() : TDistFamily(dsDiscreteLowerBounded)
{
    AddParam(DistParamDefs[DefSuccesses], N, true);
    AddParam(DistParamDefs[DefSuccessProb], P);
    Color = RgbColor(128, 0, 192);
}

// P(X <= k) = I_p(n, k + 1); each tail is taken from the incomplete beta ratio directly, so
// that neither loses its digits to the other.
void TDistNegBinomial::Tails(double x, double& lower, double& upper) const
{
    const double k = WholePart(x);
    if (k < 0.0) {
        lower = 0.0;
        upper = 1.0;
        return;
    }
    if (BRatio(N, k + 1.0, P, 1.0 - P, &lower, &upper) != 0)
        throw neError;
}

double TDistNegBinomial::Cdf(double x) const
{
    double lower = 0.0;
    double upper = 0.0;
    Tails(x, lower, upper);
    return lower;
}

double TDistNegBinomial::Surv(double x) const
{
    double lower = 0.0;
    double upper = 0.0;
    Tails(x, lower, upper);
    return upper;
}

// The whole probability is formed in logarithms: its binomial coefficient alone overflows long
// before the probability does.
double TDistNegBinomial::Pdf(double x) const
{
    const double k = WholePart(x);
    if (k < 0.0)
        return 0.0;
    // Gamma(n + k)/(Gamma(n) k!) p^n q^k is p/(n + k) times the beta density of shapes n, k + 1
    // at p.
    return ProbabilityKeepingDigits(LnProbability(k),
                                    [&] { return P * PdfBeta(P, N, k + 1.0, 0.0, 1.0) / (N + k); });
}

double TDistNegBinomial::LnProbability(double k) const
{
    // C(n + k - 1, k) = 1 / (k B(k, n)) for k >= 1.
    const double lnCoefficient = k == 0.0 ? 0.0 : -std::log(k) - LnBeta(k, N);
    return lnCoefficient + k * std::log1p(-P) + N * SafeLn(P);
}

double TDistNegBinomial::LogDensity(double x) const
{
    const std::optional<double> lnProbability =
        DiscreteLogProbability(Pdf(x), WholePart(x), 0.0, HUGE_VAL, [this](double k) { return LnProbability(k); });
    return lnProbability ? *lnProbability : TDistBase::LogDensity(x);
}

double TDistNegBinomial::Rand()
{
    return RandNegBinomial(N, P);
}

bool TDistNegBinomial::CheckParams(const double* values) const
{
    return CheckParamsNegBinomial(values[0], values[1]);
}

void TDistNegBinomial::ParamsChanged()
{
    ClearCdfCache();
}

double TDistNegBinomial::InvCore(double p) const
{
    return DiscreteQuantile(*this, p);
}

double TDistNegBinomial::CalcStat(int code) const
{
    const double q = 1.0 - P;
    switch (code) {
    case scMean:
        return FiniteOrFail(q * N / P);
    case scVar:
        return FiniteOrFail(q * N / (P * P));
    case scSkew:
        return FiniteOrFail((2.0 - P) / SafeSqrt(q * N));
    case scKurt:
        return 3.0 + ExcessKurtosis();
    case scMode: {
        // One below the upper mode (n - 1) q / p; a whole value means two modes, reported by
        // their midpoint.
        const double a = FiniteOrFail((q * N - 1.0) / P);
        if (a < 0.0)
            return 0.0;
        return std::floor(a) == a ? a + 0.5 : std::ceil(a);
    }
    default:
        return TDistBase::CalcStat(code);
    }
}

double TDistNegBinomial::ExcessKurtosis() const
{
    return FiniteOrFail(6.0 / N + P * P / ((1.0 - P) * N));
}

void TDistNegBinomial::DefaultParams()
{
    N = 10.0;
    P = 0.5;
}

void TDistNegBinomial::Estimate(TData& sample)
{
    RequireMinimumAtLeast(*this, sample, 0.0);
    const double mean = sample.GetStat(scMean);
    if (IsParamFixed(CountIndex)) {
        P = FiniteOrFail(N / (mean + N));
    } else {
        P = FiniteOrFail(mean / sample.GetStat(scVar));
        N = std::trunc(FiniteOrFail(mean * P / (1.0 - P)));
        if (N < 1.0 && P > 0.0 && P < 1.0)
            TakeBestCountFromOne(sample, mean);
    }
    RequireSampleInFittedSupport(*this, sample);
}

double TDistNegBinomial::ProfileNegLogLik(const TData& sample, double n, double mean)
{
    N = n;
    P = n / (n + mean);
    ParamsChanged();
    const double value = NegLogLik(sample);
    if (std::isnan(value))
        throw neError;
    return value;
}

void TDistNegBinomial::TakeBestCountFromOne(const TData& sample, double mean)
{
    // A variance above the mean plus its square (counts of parasites, claims) puts the moment count
    // below 1, which no member has. For a count n the likelihood's p is n/(n + mean), and over n
    // that profile rises to a single maximum where the variance exceeds the mean.
    const double best = FirstCountNotRising(1.0, [&](double n) {
        return ProfileNegLogLik(sample, n + 1.0, mean) < ProfileNegLogLik(sample, n, mean);
    });
    ProfileNegLogLik(sample, best, mean);
}

void TDistNegBinomial::GetGraphRange(double& lo, double& hi) const
{
    const double q = 1.0 - P;
    const double a = FiniteOrFail((q * N - 1.0) / P);
    if (a >= NormalShapeMode) {
        const double s = SafeSqrt(q * N) / P;
        lo = std::max(0.0, std::floor(a - GraphLowerSpread * s));
        hi = std::ceil(a + GraphUpperSpread * s);
        return;
    }
    lo = 0.0;
    double k = 0.0;
    double sum = Pdf(k);
    while (sum < GraphShare && k < LargestSummedCount) {
        k += 1.0;
        sum += Pdf(k);
    }
    hi = k + 1.0;
}

int TDistNegBinomial::SetFixedParams(double* values)
{
    if (IsParamFixed(CountIndex) && std::floor(values[CountIndex]) < 1.0)
        return 2;
    const int result = TDistBase::SetFixedParams(values);
    ClearCdfCache();
    return result;
}
