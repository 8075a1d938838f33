#include "distributions/families/DistLogarithmic.h"

#include <cmath>

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/Discrete.h"
#include "numerics/families/KernelGuards.h"
#include "distributions/families/DiscreteSupport.h"

namespace {

constexpr int DefShape = 55;
// The distribution function sums probabilities one count at a time; it refuses to walk further.
constexpr double LargestSummedCount = 1e6;
// The bisection on the mean equation stops once its bracket is this narrow, or after this many
// halvings.
constexpr int MaxBisections = 200;

// Upper end of graphs: for shapes from each threshold on (highest first), the count given.
struct TGraphReach {
    double Theta;
    double Upper;
};
constexpr TGraphReach GraphReaches[] = {{0.99, 50.0}, {0.95, 30.0}, {0.9, 25.0}, {0.8, 15.0},
                                        {0.7, 10.0},  {0.6, 8.0},   {0.5, 7.0},  {0.4, 6.0},
                                        {0.3, 5.0},   {0.2, 4.0}};
constexpr double GraphLeastUpper = 3.0;

}  // namespace

TDistLogarithmic::TDistLogarithmic() : TDistBase(dsDiscreteLowerBounded)
{
    AddParam(DistParamDefs[DefShape], Theta);
    Lower = 1.0;
    Color = RgbColor(255, 128, 0);
}

std::unique_ptr<TDistBase> TDistLogarithmic::Clone() const
{
    auto copy = std::make_unique<TDistLogarithmic>();
    copy->AssignIdentity(*this);
    return copy;
}

double TDistLogarithmic::Cdf(double x) const
{
    const double k = WholePart(x);
    if (k > LargestSummedCount)
        throw neError;
    return DiscreteCdf(k);
}

double TDistLogarithmic::Pdf(double x) const
{
    const double k = WholePart(x);
    if (k < 1.0)
        return 0.0;
    return ProbabilityFromLog(k * SafeLn(Theta)) / (-std::log1p(-Theta) * k);
}

double TDistLogarithmic::Rand()
{
    return RandLogarithmic(Theta);
}

bool TDistLogarithmic::CheckParams(const double* values) const
{
    return CheckParamsLogarithmic(values[0]);
}

void TDistLogarithmic::ParamsChanged()
{
    ClearCdfCache();
}

double TDistLogarithmic::InvCore(double p) const
{
    return DiscreteQuantile(*this, p);
}

double TDistLogarithmic::CalcStat(int code) const
{
    const double t = Theta;
    const double b = std::log1p(-t);
    switch (code) {
    case scMean:
        return FiniteOrFail(-t / (b * (1.0 - t)));
    case scVar:
        return FiniteOrFail(-t * (t + b) / ((b * (1.0 - t)) * (b * (1.0 - t))));
    case scSkew:
        return FiniteOrFail(-(2.0 * t * t + 3.0 * t * b + b * b * (t + 1.0)) /
                            (SafeSqrt(-t * (t + b)) * (b + t)));
    case scKurt:
        return FiniteOrFail(-(3.0 * SafePow(t, 3.0) + 6.0 * b * t * t +
                              4.0 * b * b * t * (t + 1.0) +
                              SafePow(b, 3.0) * (t * t + 4.0 * t + 1.0)) /
                            (t * (b + t) * (b + t)));
    case scMode:
        return 1.0;
    default:
        return TDistBase::CalcStat(code);
    }
}

void TDistLogarithmic::DefaultParams()
{
    Theta = 0.8;
}

// Bisection on the mean equation m = -theta / ((1 - theta) ln(1 - theta)), whose right side
// rises with theta, inside a bracket taken from two rational bounds of it.
void TDistLogarithmic::Estimate(TData& sample)
{
    RequireMinimumAtLeast(*this, sample, 1.0);
    const double m = sample.GetStat(scMean);
    double lo =
        FiniteOrFail((9.0 * m - 6.0 - SafeSqrt(9.0 * m * m - 12.0 * m + 12.0)) / (6.0 * m - 2.0));
    if (lo < 0.0)
        lo = 0.0;
    double hi = FiniteOrFail((6.0 * m - 3.0 - SafeSqrt(24.0 * m * m - 24.0 * m + 9.0)) / m);
    if (hi > 1.0)
        hi = 1.0;
    for (int step = 0;; ++step) {
        Theta = (lo + hi) / 2.0;
        if (std::fabs(lo - hi) <= NumEps || step >= MaxBisections)
            break;
        if (m * (Theta - 1.0) * SafeLn(1.0 - Theta) > Theta)
            lo = Theta;
        else
            hi = Theta;
    }
    RequireSampleInFittedSupport(*this, sample);
}

void TDistLogarithmic::GetGraphRange(double& lo, double& hi) const
{
    lo = 1.0;
    hi = GraphLeastUpper;
    for (const TGraphReach& reach : GraphReaches) {
        if (Theta >= reach.Theta) {
            hi = reach.Upper;
            return;
        }
    }
}
