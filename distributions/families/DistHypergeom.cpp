#include "distributions/families/DistHypergeom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/Discrete.h"
#include "numerics/families/KernelGuards.h"
#include "distributions/families/DiscreteSupport.h"

namespace {

constexpr int DefSampleSize = 52;
constexpr int DefTagged = 53;
constexpr int DefPopulation = 54;
constexpr int SampleSizeIndex = 0;
constexpr int TaggedIndex = 1;
constexpr int PopulationIndex = 2;
// Graphs reach 3.5 ln(mode) beyond the mode (3 for modes up to 3), and three counts more.
constexpr double GraphLogWidth = 3.5;
constexpr double GraphSmallMode = 3.0;
constexpr double GraphMargin = 3.0;
// Either tail is summed term by term outwards from its end, at most this many terms: a tail
// wider than that fails rather than runs on.
constexpr double MaxTailTerms = 1e6;

// first (1 + r(0) (1 + r(1) (1 + ...))): a tail from its first probability and the ratios
// r(step) of successive ones, over at most `steps` ratios, until the terms no longer change the
// sum.
template <class TRatio>
double SumFromRatios(double first, double steps, const TRatio& ratio)
{
    double term = first;
    double sum = first;
    for (double step = 0.0; step < steps; step += 1.0) {
        if (step >= MaxTailTerms)
            throw neError;
        term *= ratio(step);
        const double next = sum + term;
        if (next == sum)
            break;
        sum = next;
    }
    return sum;
}

}  // namespace

TDistHypergeom::TDistHypergeom() : TDistFamily(dsDiscreteBounded)
{
    AddParam(DistParamDefs[DefSampleSize], SampleSize, true);
    AddParam(DistParamDefs[DefTagged], Tagged, true);
    AddParam(DistParamDefs[DefPopulation], Population, true);
    Color = RgbColor(255, 20, 147);
}

// Below the mode the lower tail is summed downwards from k, each probability from the one above
// by p(j - 1) / p(j) = j (N - m - n + j) / ((m - j + 1)(n - j + 1)), until the terms no longer
// change the sum: the work follows the width of the distribution, not the size of k. From the
// mode on the lower tail holds at least the mode's share and 1 - Surv keeps its digits.
double TDistHypergeom::Cdf(double x) const
{
    const double k = WholePart(x);
    if (k < Lower)
        return 0.0;
    if (k >= Upper)
        return 1.0;
    if (k >= std::floor(CalcStat(scMode)))
        return 1.0 - Surv(k);
    const double failures = Population - Tagged - SampleSize;
    return SumFromRatios(Pdf(k), k - Lower, [&](double step) {
        const double j = k - step;
        return j * (failures + j) / ((Tagged - j + 1.0) * (SampleSize - j + 1.0));
    });
}

// Below the mode the upper tail holds at least the mode's share and 1 - Cdf keeps its digits.
// From the mode on it is summed upwards, each probability from the one before by
// p(j + 1) / p(j) = (m - j)(n - j) / ((j + 1)(N - m - n + j + 1)), until the terms no longer
// change the sum.
double TDistHypergeom::Surv(double x) const
{
    const double k = WholePart(x);
    if (k < Lower)
        return 1.0;
    if (k >= Upper)
        return 0.0;
    if (k < std::floor(CalcStat(scMode)))
        return 1.0 - Cdf(k);
    const double failures = Population - Tagged - SampleSize;
    return SumFromRatios(Pdf(k + 1.0), Upper - k - 1.0, [&](double step) {
        const double j = k + 1.0 + step;
        return (Tagged - j) * (SampleSize - j) / ((j + 1.0) * (failures + j + 1.0));
    });
}

double TDistHypergeom::Pdf(double x) const
{
    const double k = WholePart(x);
    if (k < Lower || k > Upper)
        return 0.0;
    return ProbabilityFromLog(LnProbability(k));
}

double TDistHypergeom::LnProbability(double k) const
{
    return LnHypergeomProbability(k, SampleSize, Tagged, Population);
}

double TDistHypergeom::LogDensity(double x) const
{
    const std::optional<double> lnProbability =
        DiscreteLogProbability(Pdf(x), WholePart(x), Lower, Upper, [this](double k) { return LnProbability(k); });
    return lnProbability ? *lnProbability : TDistBase::LogDensity(x);
}

double TDistHypergeom::Rand()
{
    return RandHypergeom(SampleSize, Tagged, Population);
}

// The support ends at the smaller of the sample size and the tagged count; its lower end
// n + m - N is no parameter of its own.
int TDistHypergeom::SupportEndOf(int i) const
{
    if (i == SampleSizeIndex)
        return SampleSize <= Tagged ? seUpper : seNone;
    if (i == TaggedIndex)
        return Tagged <= SampleSize ? seUpper : seNone;
    return seNone;
}

bool TDistHypergeom::CheckParams(const double* values) const
{
    return CheckParamsHypergeom(values[0], values[1], values[2]);
}

void TDistHypergeom::ParamsChanged()
{
    Lower = std::max(0.0, std::trunc(SampleSize + Tagged - Population));
    Upper = std::min(SampleSize, Tagged);
    ClearCdfCache();
}

double TDistHypergeom::InvCore(double p) const
{
    return DiscreteQuantile(*this, p);
}

double TDistHypergeom::CalcStat(int code) const
{
    const double n = SampleSize;
    const double m = Tagged;
    const double pop = Population;
    switch (code) {
    // Quotients of like size, so that a population beyond about 1e77 does not overflow the
    // products of four counts.
    case scMean:
        return n * (m / pop);
    case scVar:
        if (!(pop > 1.0))
            throw neUndefined;
        return n * (m / pop) * ((pop - n) / (pop - 1.0)) * ((pop - m) / pop);
    case scSkew:
        if (!(pop > 2.0))
            throw neUndefined;
        return FiniteOrFail(SafeSqrt((pop - 1.0) / (n * m * (pop - n) * (pop - m))) *
                            (pop - 2.0 * n) * (pop - 2.0 * m) / (pop - 2.0));
    case scKurt:
        return 3.0 + ExcessKurtosis();
    case scMode: {
        // A whole value means two modes, a - 1 and a: their midpoint.
        const double a = (n + 1.0) * (m + 1.0) / (pop + 2.0);
        return std::floor(a) == a ? a - 0.5 : std::floor(a);
    }
    default:
        return TDistBase::CalcStat(code);
    }
}

// (N - 1) N^2 (N (N + 1) - 6 m (N - m) - 6 n (N - n))/(n m (N - m)(N - n)(N - 2)(N - 3))
// + 6 (5N - 6)/((N - 2)(N - 3)): the bracket is exact in doubles for populations below 7e7,
// and the rest are quotients of like size.
double TDistHypergeom::ExcessKurtosis() const
{
    const double n = SampleSize;
    const double m = Tagged;
    const double pop = Population;
    if (!(pop > 3.0))
        throw neUndefined;
    const double bracket = pop * (pop + 1.0) - 6.0 * m * (pop - m) - 6.0 * n * (pop - n);
    const double counts = (pop / n) * (pop / (pop - n)) * ((pop - 1.0) / (pop - 2.0)) / (pop - 3.0);
    return FiniteOrFail(counts * (bracket / m / (pop - m)) + 6.0 * ((5.0 * pop - 6.0) / (pop - 2.0)) / (pop - 3.0));
}

void TDistHypergeom::DefaultParams()
{
    SampleSize = 20.0;
    Tagged = 50.0;
    Population = 100.0;
}

// The family is fitted only with the sample size and one of the other two counts fixed.
void TDistHypergeom::Estimate(TData& sample)
{
    RequireMinimumAtLeast(*this, sample, 0.0);
    const double mean = sample.GetStat(scMean);
    if (!IsParamFixed(SampleSizeIndex))
        throw neError;
    if (IsParamFixed(PopulationIndex))
        Tagged = std::floor(FiniteOrFail(mean * (Population + 1.0) / SampleSize));
    else if (IsParamFixed(TaggedIndex))
        Population =
            std::floor(FiniteOrFail((Tagged + 1.0) * (SampleSize + 1.0) / (mean + 1.0))) - 1.0;
    else
        throw neError;
    RequireSampleInFittedSupport(*this, sample);
}

void TDistHypergeom::GetGraphRange(double& lo, double& hi) const
{
    const double a = (SampleSize + 1.0) * (Tagged + 1.0) / (Population + 2.0);
    const double c = a > GraphSmallMode ? GraphLogWidth * SafeLn(a) : GraphSmallMode;
    lo = std::max(Lower, std::floor(a - c) - GraphMargin);
    hi = std::min(Upper, std::ceil(a + c) + GraphMargin);
}

void TDistHypergeom::SetParamFixed(int i, bool fixed)
{
    if (i < 0 || i >= static_cast<int>(Params.size()))
        return;
    Params[i].Fixed = fixed;
    if (fixed && i == TaggedIndex)
        Params[PopulationIndex].Fixed = false;
    else if (fixed && i == PopulationIndex)
        Params[TaggedIndex].Fixed = false;
}

int TDistHypergeom::SetFixedParams(double* values)
{
    for (int i = SampleSizeIndex; i <= PopulationIndex; ++i)
        if (IsParamFixed(i) && std::floor(values[i]) < 1.0)
            return i + 2;
    const int result = TDistBase::SetFixedParams(values);
    ClearCdfCache();
    return result;
}
