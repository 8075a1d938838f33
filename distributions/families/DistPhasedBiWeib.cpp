#include "distributions/families/DistPhasedBiWeib.h"

#include <cmath>
#include <vector>

#include "distributions/families/DistPhasedBiExp.h"
#include "distributions/families/PhasedSearch.h"
#include "numerics/Progress.h"
#include "numerics/SafeMath.h"
#include "numerics/families/ExpWeibull.h"

namespace {

constexpr int DefAlpha1 = 1;
constexpr int DefBeta1 = 4;
constexpr int DefLocation = 7;
constexpr int DefAlpha2 = 2;
constexpr int DefBeta2 = 5;
constexpr int DefBreak = 8;

constexpr int ParamCountOfFamily = 6;
constexpr int IndexBeta2 = 4;

// The graph of a phase with a mode ends this many scales over its shape beyond the mode; a
// phase without one ends at this many scales.
constexpr double GraphSteepShape = 3.0;
constexpr double GraphSteepScales = 3.5;
constexpr double GraphFlatScales = 4.0;
constexpr double GraphModelessScales = 6.0;

constexpr int FirstBreakIndex = 3;

// Upper end of the graph of one Weibull phase measured from the location.
double PhaseGraphEnd(double alpha, double beta, double location)
{
    if (alpha > 1.0) {
        const double scales = alpha >= GraphSteepShape ? GraphSteepScales : GraphFlatScales;
        return location + beta * SafePow(1.0 - 1.0 / alpha, 1.0 / alpha) + beta * scales / alpha;
    }
    return GraphModelessScales * beta + location;
}

// Y = ln(-ln(1 - p)), the Weibull probability plot's ordinate.
double WeibullPlotY(double p)
{
    if (!(p < 1.0))
        throw neError;
    return SafeLn(-std::log1p(-p));
}

// Count, means and centred sums of squares and products of a set of plotted points (X, Y), a point
// at a time. The sums run in long double so that the sums about a point, rounded to double, carry
// no more error than the direct sums over the set.
struct TPlotMoments {
    long double count = 0.0L;
    long double meanX = 0.0L;
    long double meanY = 0.0L;
    long double cxx = 0.0L;
    long double cxy = 0.0L;

    void Add(double px, double py)
    {
        count += 1.0L;
        const long double dx = px - meanX;
        meanX += dx / count;
        meanY += (py - meanY) / count;
        cxx += dx * (px - meanX);
        cxy += dx * (py - meanY);
    }
    // Σ(X - x0)² over the set: both terms are sums of squares, so nothing cancels.
    double SquaresAbout(double x0) const
    {
        const long double dx = meanX - x0;
        return static_cast<double>(cxx + count * dx * dx);
    }
    // Σ(Y - y0)(X - x0) over the set; for points above (x0, y0) both terms are positive.
    double ProductsAbout(double x0, double y0) const
    {
        return static_cast<double>(cxy + count * (meanY - y0) * (meanX - x0));
    }
};

// The plotted points of the second phase after each index from first on: entry i holds the points
// j = i + 1 ... n - 2 (weighted data end before the running weight p, continued from pFirst at
// first, reaches 1). Later values than a positive one are positive themselves.
std::vector<TPlotMoments> PlotMomentsAfter(const TData& sample, int first, double pFirst)
{
    const std::vector<double>& x = sample.Values;
    const int n = static_cast<int>(x.size());
    std::vector<double> px, py;
    double p = pFirst;
    for (int j = first + 1; j <= n - 2; ++j) {
        PollProgress();
        p = NextEmpiricalProbability(sample, j, p);
        if (sample.Weighting == wtWeighted && p >= 1.0)
            break;
        px.push_back(SafeLn(x[j]));
        py.push_back(WeibullPlotY(p));
    }
    // Some 80 bytes a value, whose memory is first touched here: made a value at a time, so that
    // the fit's progress hears from it meanwhile.
    std::vector<TPlotMoments> after;
    after.reserve(first + px.size() + 1);
    while (after.size() < after.capacity()) {
        PollProgress();
        after.emplace_back();
    }
    for (int k = static_cast<int>(px.size()) - 1; k >= 0; --k) {
        PollProgress();
        after[first + k] = after[first + k + 1];
        after[first + k].Add(px[k], py[k]);
    }
    return after;
}

}  // namespace

TDistPhasedBiWeib::TDistPhasedBiWeib() : TDistFamily(dsLowerUnclipped)
{
    AddParam(DistParamDefs[DefAlpha1], Alpha1);
    AddParam(DistParamDefs[DefBeta1], Beta1);
    AddParam(DistParamDefs[DefLocation], Lower);
    AddParam(DistParamDefs[DefAlpha2], Alpha2);
    AddParam(DistParamDefs[DefBeta2], Beta2);
    AddParam(DistParamDefs[DefBreak], Gamma2);
    Color = 0x0000B000;  // RGB(0, 176, 0)
}

bool TDistPhasedBiWeib::SecondPhase(double x) const
{
    return Segment == -1 ? x > Gamma2 : Segment == 1;
}

double TDistPhasedBiWeib::Cdf(double x) const
{
    return CdfPhasedBiWeib(x - Lower, Gamma2 - Lower, Alpha1, Beta1, Alpha2, Beta2);
}

double TDistPhasedBiWeib::Pdf(double x) const
{
    const double shifted = x - Lower;
    if (shifted == 0.0) {
        if (Alpha1 < 1.0)
            throw nePlusInf;
        if (Alpha1 > 1.0)
            return 0.0;
    }
    switch (Segment) {
    case 0: return PdfWeibull(shifted, Alpha1, Beta1);
    case 1: return PdfWeibull(shifted, Alpha2, Beta2);
    default: return PdfPhasedBiWeib(shifted, Gamma2 - Lower, Alpha1, Beta1, Alpha2, Beta2);
    }
}

double TDistPhasedBiWeib::LogDensity(double x) const
{
    const double shifted = x - Lower;
    if (!(shifted > 0.0))
        return TDistBase::LogDensity(x);
    return SecondPhase(x) ? LnPdfWeibull(shifted, Alpha2, Beta2) : LnPdfWeibull(shifted, Alpha1, Beta1);
}

double TDistPhasedBiWeib::Surv(double x) const
{
    return SurvPhasedBiWeib(x - Lower, Gamma2 - Lower, Alpha1, Beta1, Alpha2, Beta2);
}

double TDistPhasedBiWeib::CalcHaz(double x, double, double) const
{
    const bool second = SecondPhase(x);
    const double alpha = second ? Alpha2 : Alpha1;
    const double beta = second ? Beta2 : Beta1;
    return alpha == 1.0 ? 1.0 / beta : HazWeibull(x - Lower, alpha, beta);
}

double TDistPhasedBiWeib::CalcCumHaz(double x, double) const
{
    const bool second = SecondPhase(x);
    const double alpha = second ? Alpha2 : Alpha1;
    const double beta = second ? Beta2 : Beta1;
    return alpha == 1.0 ? (x - Lower) / beta : CumHazWeibull(x - Lower, alpha, beta);
}

void TDistPhasedBiWeib::GetGraphRange(double& lo, double& hi) const
{
    lo = Lower;
    hi = PhaseGraphEnd(Alpha2, Beta2, Lower);
    if (hi < Gamma2)
        hi = PhaseGraphEnd(Alpha1, Beta1, Lower);
}

void TDistPhasedBiWeib::SplitRange(double a, double b, int& count, double points[3]) const
{
    SplitPhasedRange(a, b, Lower, Gamma2, count, points);
}

bool TDistPhasedBiWeib::CheckParams(const double* values) const
{
    return CheckParamsPhasedBiWeib(values[0], values[1], values[2], values[3], values[4], values[5]);
}

bool TDistPhasedBiWeib::SetParams(const double* values)
{
    if (!CheckParams(values))
        return false;
    std::vector<double> joined(values, values + ParamCountOfFamily);
    try {
        joined[IndexBeta2] = JoiningScale(values[5] - values[2], values[0], values[1], values[3]);
    } catch (TNumError) {
        return false;
    }
    Params.StoreValues(joined.data());
    return true;
}

double TDistPhasedBiWeib::InvCore(double p) const
{
    const double tau = Gamma2 - Lower;
    const bool first = CdfWeibull(tau, Alpha1, Beta1) >= p;
    return first ? InvWeibull(p, Alpha1, Beta1, Lower) : InvWeibull(p, Alpha2, Beta2, Lower);
}

void TDistPhasedBiWeib::DefaultParams()
{
    Alpha1 = 2.0;
    Beta1 = 1.0;
    Lower = 0.0;
    Alpha2 = 1.5;
    Beta2 = 1.0;
    Gamma2 = 1.0;
}

// Least squares on the Weibull probability plot Y = ln(-ln(1 - p)) against X = ln x: a free line
// for the first phase and a line through the break point's plotted point for the second, for
// every candidate break τ = x_i.
void TDistPhasedBiWeib::Estimate(TData& sample)
{
    FitOk = false;
    const std::vector<double>& x = sample.Values;
    const int n = static_cast<int>(x.size());
    const bool weighted = sample.Weighting == wtWeighted;
    TBreakSearch search(sample, Progress);

    // The plot regressions of every candidate come first, in sample order (the first phase's sums
    // run along it); the distances are then compared from coarse to fine.
    struct TCandidate {
        int index;
        double alpha1, beta1, alpha2, beta2;
    };
    std::vector<TCandidate> candidates;
    // Second-phase points of every candidate, gathered when the first candidate needs them.
    std::vector<TPlotMoments> laterPoints;
    double sX = 0.0, sY = 0.0, sXX = 0.0, sXY = 0.0;
    int n1 = 0;
    double p = 0.0;
    for (int i = 0; i <= n - 4; ++i) {
        search.Step(i);
        if (x[i] <= 0.0)
            continue;
        p = NextEmpiricalProbability(sample, i, p);
        if (weighted && p >= 1.0)
            break;
        const double yi = WeibullPlotY(p);
        const double xi = SafeLn(x[i]);
        sX += xi;
        sY += yi;
        sXX += xi * xi;
        sXY += xi * yi;
        ++n1;
        if (i < FirstBreakIndex)
            continue;

        if (laterPoints.empty())
            laterPoints = PlotMomentsAfter(sample, i, p);
        const TPlotMoments& later = laterPoints[i];
        const double sdd = later.SquaresAbout(xi);
        const double sdY = later.ProductsAbout(xi, yi);
        const double d1 = n1 * sXX - sX * sX;
        if (sdd == 0.0 || d1 == 0.0)
            continue;
        const double alpha1 = (n1 * sXY - sX * sY) / d1;
        const double alpha2 = sdY / sdd;
        if (!(alpha1 > 0.0 && alpha2 > 0.0))
            continue;
        const double intercept = (sY * sXX - sX * sXY) / d1;
        double beta1 = 0.0, beta2 = 0.0;
        try {
            beta1 = SafeExp(-intercept / alpha1);
            beta2 = JoiningScale(x[i], alpha1, beta1, alpha2);
        } catch (TNumError) {
            continue;
        }
        if (beta1 > 0.0 && beta2 > 0.0)
            candidates.push_back({i, alpha1, beta1, alpha2, beta2});
    }
    laterPoints.clear();
    laterPoints.shrink_to_fit();

    for (int k : CoarseToFineOrder(static_cast<int>(candidates.size()))) {
        const TCandidate& c = candidates[k];
        const double tau = x[c.index];
        if (search.Accepts(tau, c.index, [&](double v) { return CdfPhasedBiWeib(v, tau, c.alpha1, c.beta1, c.alpha2, c.beta2); })) {
            Alpha1 = c.alpha1;
            Beta1 = c.beta1;
            Alpha2 = c.alpha2;
            Beta2 = c.beta2;
            Gamma2 = tau;
            FitOk = true;
        }
    }
    if (FitOk)
        Gamma2 += Lower;
}

void TDistPhasedBiWeib::ShiftPositions(double delta)
{
    Gamma2 += delta;
}

bool TDistPhasedBiWeib::HoldsValueOnLocation() const
{
    return false;
}
