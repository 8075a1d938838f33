/*
 * Evaluates and fits a two-rate exponential lifetime model: rate Lambda1 from the location Lower
 * up to the break Gamma2, rate Lambda2 beyond it. Cdf, Surv and the default Pdf case pass x -
 * Lower to the phased bi-exponential kernels; the hazards and log density pick their phase through
 * SecondPhase, which the field Segment can force while a graph segment is drawn. SplitRange gives
 * that graph two segments meeting at the break. Estimate tries each sample value as the break,
 * fits both rates on the exponential probability plot, and lets TBreakSearch decide which
 * candidate is kept.
 */
#include "distributions/families/DistPhasedBiExp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "distributions/families/PhasedSearch.h"
#include "numerics/Progress.h"
#include "numerics/SafeMath.h"
#include "numerics/families/ExpWeibull.h"

namespace {

// Indices into DistParamDefs, in the order the constructor adds the four parameters.
constexpr int DefLambda1 = 19;
constexpr int DefLocation = 7;
constexpr int DefLambda2 = 20;
constexpr int DefBreak = 8;

// The graph reaches this many mean lifetimes of the second phase beyond the break.
constexpr double GraphLifetimes = 6.0;

// First candidate break index: each phase needs points of its own.
constexpr int FirstBreakIndex = 3;

// Sums of a least-squares line through the origin.
struct TPlotSums {
    double xx = 0.0, x = 0.0, xy = 0.0, y = 0.0;

    void Add(double px, double py)
    {
        xx += px * px;
        x += px;
        xy += px * py;
        y += py;
    }
};

// y = ln(1/(1 - p)), the exponential probability plot's ordinate.
double ExponentialPlotY(double p)
{
    // Rejects p >= 1 and NaN, whose ordinate would be infinite or undefined; log1p keeps the
    // digits of small p.
    if (!(p < 1.0))
        throw neError;
    return -std::log1p(-p);
}

}  // namespace

void SplitPhasedRange(double a, double b, double location, double breakPoint, int& count, double points[3])
{
    // Leaves count and points as they are.
    if (b <= location)
        return;
    count = 3;
    // With location 0 and break 2: [1, 5] gives {1, 2, 5}; [3, 5] gives {3, 3, 5}; [-1, 1.5] gives
    // {0, 1.5, 1.5}. A repeated point marks an empty segment.
    if (b <= breakPoint) {
        points[0] = std::max(a, location);
        points[1] = b;
        points[2] = b;
    } else if (a >= breakPoint) {
        points[0] = a;
        points[1] = a;
        points[2] = b;
    } else {
        points[0] = std::max(a, location);
        points[1] = breakPoint;
        points[2] = b;
    }
}

TDistPhasedBiExp::TDistPhasedBiExp() : TDistFamily(dsLowerUnclipped)
{
    // This order is the layout of values[] in CheckParams.
    AddParam(DistParamDefs[DefLambda1], Lambda1);
    AddParam(DistParamDefs[DefLocation], Lower);
    AddParam(DistParamDefs[DefLambda2], Lambda2);
    AddParam(DistParamDefs[DefBreak], Gamma2);
    Color = 0x00C08200;  // RGB(0, 130, 192)
}

bool TDistPhasedBiExp::SecondPhase(double x) const
{
    // Segment -1 decides by position, so a point exactly on the break counts as first phase.
    return Segment == -1 ? x > Gamma2 : Segment == 1;
}

double TDistPhasedBiExp::Cdf(double x) const
{
    return CdfPhasedBiExp(x - Lower, Gamma2 - Lower, Lambda1, Lambda2);
}

double TDistPhasedBiExp::Pdf(double x) const
{
    const double tau = Gamma2 - Lower;
    switch (Segment) {
    case 0: return PdfExp(x - Lower, Lambda1);
    case 1: {
        const double lnSurvival = -Lambda2 * (x - Lower) - (Lambda1 - Lambda2) * tau;
        const double survival = DensityExp(lnSurvival);
        // A subnormal survival would be rounded again by the product.
        return survival >= DBL_MIN ? Lambda2 * survival : DensityExp(std::log(Lambda2) + lnSurvival);
    }
    default: return PdfPhasedBiExp(x - Lower, tau, Lambda1, Lambda2);
    }
}

double TDistPhasedBiExp::LogDensity(double x) const
{
    const double shifted = x - Lower;
    if (!(shifted > 0.0))
        return TDistBase::LogDensity(x);
    if (!SecondPhase(x))
        return std::log(Lambda1) - Lambda1 * shifted;
    // Equals ln Lambda2 - Lambda1 tau - Lambda2 (x - Gamma2): the first phase's full hazard up to
    // the break plus the second's beyond it.
    return std::log(Lambda2) - Lambda2 * shifted - (Lambda1 - Lambda2) * (Gamma2 - Lower);
}

double TDistPhasedBiExp::Surv(double x) const
{
    return SurvPhasedBiExp(x - Lower, Gamma2 - Lower, Lambda1, Lambda2);
}

double TDistPhasedBiExp::CalcHaz(double x, double, double) const
{
    return SecondPhase(x) ? Lambda2 : Lambda1;
}

double TDistPhasedBiExp::CalcCumHaz(double x, double) const
{
    if (SecondPhase(x))
        return (x - Gamma2) * Lambda2 + (Gamma2 - Lower) * Lambda1;
    return Lambda1 * (x - Lower);
}

void TDistPhasedBiExp::GetGraphRange(double& lo, double& hi) const
{
    lo = Lower;
    // With the defaults: 2 + 6/2 = 5.
    hi = Gamma2 + GraphLifetimes / Lambda2;
}

void TDistPhasedBiExp::SplitRange(double a, double b, int& count, double points[3]) const
{
    SplitPhasedRange(a, b, Lower, Gamma2, count, points);
}

bool TDistPhasedBiExp::CheckParams(const double* values) const
{
    return CheckParamsPhasedBiExp(values[0], values[1], values[2], values[3]);
}

double TDistPhasedBiExp::InvCore(double p) const
{
    const double tau = Gamma2 - Lower;
    const double lnSurvival = std::log1p(-p);
    // The first phase holds p up to its own exponential CDF at tau. With the defaults that is 1 -
    // e^-2, about 0.865: p = 0.5 gives 0.693, and p = 0.95 gives 2 - (ln 0.05 + 2)/2, about 2.498.
    if (CdfExp(tau, Lambda1) >= p)
        return Lower - lnSurvival / Lambda1;
    return Gamma2 - (lnSurvival + tau * Lambda1) / Lambda2;
}

void TDistPhasedBiExp::DefaultParams()
{
    Lambda1 = 1.0;
    Lower = 0.0;
    Lambda2 = 2.0;
    Gamma2 = 2.0;
}

// Least squares on the exponential probability plot: y = λ1 x up to the break τ and
// y = λ1 τ + λ2 (x - τ) beyond it, for every candidate break τ = x_i.
void TDistPhasedBiExp::Estimate(TData& sample)
{
    FitOk = false;
    const std::vector<double>& x = sample.Values;
    const int n = static_cast<int>(x.size());
    const bool weighted = sample.Weighting == wtWeighted;
    TBreakSearch search(sample, Progress);

    // The last point, whose probability is 1, stays out of the plot.
    TPlotSums total;
    int totalCount = 0;
    double p = 0.0;
    // Weighted data stop once the running probability reaches 1, since that ordinate has no value.
    for (int i = 0; i <= n - 2; ++i) {
        PollProgress();
        p = NextEmpiricalProbability(sample, i, p);
        if (weighted && p >= 1.0)
            break;
        total.Add(x[i], ExponentialPlotY(p));
        ++totalCount;
    }

    TPlotSums first;
    p = 0.0;
    // Breaks start at index 3, so the first phase has at least four points. Unweighted, the second
    // keeps at least points n - 3 and n - 2.
    for (int i = 0; i <= n - 4; ++i) {
        search.Step(i);
        p = NextEmpiricalProbability(sample, i, p);
        if (weighted && p >= 1.0)
            break;
        first.Add(x[i], ExponentialPlotY(p));
        if (i < FirstBreakIndex)
            continue;
        const double tau = x[i];
        // The first phase holds points 0..i; q* are the remaining sums, the second phase's.
        const double m = totalCount - (i + 1);
        const double qxx = total.xx - first.xx, qx = total.x - first.x;
        const double qxy = total.xy - first.xy, qy = total.y - first.y;
        // Zeroing the squared error's derivatives in lambda1 and lambda2 gives [a b; b c] times
        // (lambda1, lambda2) = (r1, r2), solved by Cramer's rule.
        const double a = first.xx + m * tau * tau;
        const double b = tau * qx - m * tau * tau;
        const double c = qxx - 2.0 * tau * qx + m * tau * tau;
        const double r1 = first.xy + tau * qy;
        const double r2 = qxy - tau * qy;
        const double det = a * c - b * b;
        if (det == 0.0)
            continue;
        const double lambda1 = (r1 * c - r2 * b) / det;
        const double lambda2 = (a * r2 - b * r1) / det;
        if (!(lambda1 > 0.0 && lambda2 > 0.0))
            continue;
        // The fitted values are replaced only when the search accepts this candidate's
        // distribution function.
        if (search.Accepts(tau, i, [&](double v) { return CdfPhasedBiExp(v, tau, lambda1, lambda2); })) {
            Lambda1 = lambda1;
            Lambda2 = lambda2;
            Gamma2 = tau;
            FitOk = true;
        }
    }
    // The break was found among the sample values; adding Lower places it as a position.
    if (FitOk)
        Gamma2 += Lower;
}

void TDistPhasedBiExp::ShiftPositions(double delta)
{
    Gamma2 += delta;
}
