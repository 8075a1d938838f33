#include "distributions/families/ModeFit.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "numerics/LineMinimum.h"
#include "numerics/LinearSolve.h"
#include "numerics/NumError.h"
#include "distributions/families/BoundedFit.h"
#include "distributions/families/PenaltyTerms.h"

namespace {

constexpr double ModeStartStep = 0.2;
// A search again from a better mode starts next to its optimum: the mode's first step is this
// share of the width.
constexpr double ModeRestartStep = 0.05;
// The first step of an end searched again next to its optimum, as a share of the width.
constexpr double EndRefineStep = 0.01;
// The ends are searched again only where a Newton step in the logarithms of their distances
// beyond the sample promises more than this share of the negative log-likelihood; the differences
// of that step move each logarithm by EndProbeStep.
constexpr double EndRefineWorth = 1e-12;
constexpr double EndProbeStep = 1e-3;
// The other end of a mode collapsed onto an end is found within this factor (in the logarithm) of
// its distance beyond the sample as searched, to this accuracy in that logarithm.
constexpr double EndGapReach = 3.0;
constexpr double EndGapTolerance = 1e-13;
// The search for the other end of a mode collapsed onto an end stops once the edge is sure to
// lose by more than this share of the negative log-likelihood (far beyond its rounding); its
// first EdgeBoundChecks evaluations are checked so, after which the edge has come close.
constexpr double EdgeLossMargin = 1e-10;
constexpr std::size_t EdgeBoundChecks = 12;
// A gain of at most this share of the negative log-likelihood is the rounding of its sum.
constexpr double RoundingGain = 1e-14;
// Searches again from a better mode at most this many times, and only while the mode gains at
// least this share of the negative log-likelihood: a searched mode next to the best one gains less
// by moving onto it.
constexpr int ModeRounds = 3;
constexpr double ModeRoundGain = 1e-5;
// Modes tried before the search: the moment mode, the sample's ends and this many evenly spaced
// quantiles between them, each with its ends searched on at most ScreeningSize evenly spaced
// order statistics.
constexpr int ModeCandidateQuantiles = 8;
constexpr std::size_t ScreeningSize = 150;

struct TModeStart {
    double Mode;
    double Lower;
    double Upper;
};

// Puts mode and ends where the start says.
void Place(TDistBase& dist, double& mode, const TModeStart& start)
{
    mode = start.Mode;
    dist.Lower = start.Lower;
    dist.Upper = start.Upper;
    dist.ParamsChanged();
}

// The free ends searched for the mode held, on the screening sample; +infinity where that fails.
double ScreenMode(TDistBase& dist, double& mode, const TData& screening, const TModeStart& start)
{
    try {
        Place(dist, mode, start);
        SearchWithFreeEnds(dist, screening, {}, {}, ModeLowerIndex, ModeUpperIndex);
        const double nll = dist.NegLogLik(screening);
        return std::isnan(nll) ? INFINITY : nll;
    } catch (TNumError) {
        return INFINITY;
    }
}

// The share of the negative log-likelihood that a Newton step over the free ends (ends: their
// parameter indexes) promises to gain, by differences in the logarithms of their distances beyond
// the sample; +infinity where it cannot tell (an end on the sample, a curvature that is not positive definite, a failed evaluation).
// Leaves the ends where they were.
double EndsNewtonGain(TDistBase& dist, const TData& sample, const std::vector<int>& ends)
{
    const std::size_t count = ends.size();
    std::vector<double> gaps(count);
    for (std::size_t k = 0; k < count; ++k) {
        gaps[k] = ends[k] == ModeLowerIndex ? sample.Min() - dist.Lower : dist.Upper - sample.Max();
        if (!(gaps[k] > 0.0) || !std::isfinite(gaps[k]))
            return INFINITY;
    }
    const double lower = dist.Lower;
    const double upper = dist.Upper;
    // The negative log-likelihood with each end's logarithmic gap moved by steps[k] probe steps.
    const auto at = [&](const std::vector<int>& steps) {
        for (std::size_t k = 0; k < count; ++k) {
            const double gap = gaps[k] * std::exp(steps[k] * EndProbeStep);
            if (ends[k] == ModeLowerIndex)
                dist.Lower = sample.Min() - gap;
            else
                dist.Upper = sample.Max() + gap;
        }
        dist.ParamsChanged();
        const double value = dist.NegLogLik(sample);
        return std::isnan(value) ? INFINITY : value;
    };
    double promised = INFINITY;
    try {
        const double centre = at(std::vector<int>(count, 0));
        std::vector<double> gradient(count);
        std::vector<double> hessian(count * count);
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<int> steps(count, 0);
            steps[i] = 1;
            const double up = at(steps);
            steps[i] = -1;
            const double down = at(steps);
            gradient[i] = (up - down) / (2.0 * EndProbeStep);
            hessian[i * count + i] = (up - 2.0 * centre + down) / (EndProbeStep * EndProbeStep);
            for (std::size_t j = 0; j < i; ++j) {
                double mixed = 0.0;
                for (const int si : {1, -1})
                    for (const int sj : {1, -1}) {
                        std::vector<int> corner(count, 0);
                        corner[i] = si;
                        corner[j] = sj;
                        mixed += si * sj * at(corner);
                    }
                hessian[i * count + j] = hessian[j * count + i] = mixed / (4.0 * EndProbeStep * EndProbeStep);
            }
        }
        std::vector<double> step;
        if (std::isfinite(centre) && SolveCholesky(hessian, gradient, step)) {
            promised = 0.0;
            for (std::size_t k = 0; k < count; ++k)
                promised += 0.5 * gradient[k] * step[k];
            promised = std::isfinite(promised) ? promised / (1.0 + std::fabs(centre)) : INFINITY;
        }
    } catch (TNumError) {
    }
    dist.Lower = lower;
    dist.Upper = upper;
    dist.ParamsChanged();
    return promised;
}

// The free ends searched again, next to their optimum, for the mode held; kept where that gains
// beyond rounding. Where the mode moved so little that the ends still lie at their optimum to the
// accuracy of a Newton step, that search would only find them again.
void RefineEnds(TDistBase& dist, double& mode, const TData& sample, double& nll)
{
    const TModeStart kept{mode, dist.Lower, dist.Upper};
    std::vector<int> ends;
    for (const int index : {ModeLowerIndex, ModeUpperIndex})
        if (!dist.IsParamFixed(index))
            ends.push_back(index);
    if (ends.empty() || EndsNewtonGain(dist, sample, ends) < EndRefineWorth)
        return;
    const std::vector<double> steps(ends.size(), EndRefineStep * (dist.Upper - dist.Lower));
    double refined = INFINITY;
    try {
        dist.FitMLESubset(sample, steps.data(), ends.data(), static_cast<int>(ends.size()));
        refined = dist.NegLogLik(sample);
    } catch (TNumError) {
    }
    if (refined < nll - RoundingGain * std::fabs(nll))
        nll = refined;
    else
        Place(dist, mode, kept);
}

// The search over mode and ends from the start, then from the best mode for the ends found while
// that gains; the negative log-likelihood reached. The ends are searched again after the mode's
// last move: the ends that suited the searched mode need not suit the one it moved to.
double SearchModeAndEnds(TDistBase& dist, double& mode, const TData& sample, const TModeStart& start, double step,
                         TModeForEnds modeForEnds)
{
    Place(dist, mode, start);
    for (int round = 0;; ++round) {
        SearchWithFreeEnds(dist, sample, {ModeIndex}, {step}, ModeLowerIndex, ModeUpperIndex);
        const double searched = dist.NegLogLik(sample);
        double nll = 0.0;
        const double found = modeForEnds(dist, sample, nll);
        if (!(nll < searched))
            return searched;
        mode = found;
        dist.ParamsChanged();
        if (round + 1 == ModeRounds || !(nll < searched - ModeRoundGain * (1.0 + std::fabs(searched)))) {
            RefineEnds(dist, mode, sample, nll);
            return nll;
        }
        step = ModeRestartStep * (dist.Upper - dist.Lower);
    }
}

// The sample's second value and its last but one (distinct values; the extreme itself where
// there is none).
struct TSampleEdges {
    double NextAbove;
    double NextBelow;
};

TSampleEdges SampleEdges(const TData& sample)
{
    const auto& values = sample.Values;
    const auto above = std::upper_bound(values.begin(), values.end(), values.front());
    const auto below = std::lower_bound(values.begin(), values.end(), values.back());
    return {above == values.end() ? values.back() : *above, below == values.begin() ? values.front() : *(below - 1)};
}

// What the mode screen saw of mode and end on each of the sample's edges: the screening sample
// (none where the screen ran on the whole sample) and the negative log-likelihood there of the
// candidate mode on the minimum and on the maximum, each with its ends searched.
struct TEdgeScreen {
    const TData* Screening;
    double AtMin;
    double AtMax;
};

// With the mode on the sample's minimum no value lies on the rising side but those at the mode,
// whose density does not depend on the lower end, while every other density grows as the end
// closes in: the end belongs on the mode (mirrored for the maximum), and mode and end on the edge
// are a local maximum of every sample. A search whose mode and end crawl towards the minimum
// together stops on its accuracy just short of it, or in a local maximum at one of the values
// next to it (the likelihood has one at every sample value); and a search that ends far inside
// need not have seen the edge at all. So at a free end mode and end are put on the sample's edge
// exactly and the other free end is found again for them, to full accuracy: with mode and end held
// the likelihood has one maximum in the other end, a Brent search in the logarithm of its distance
// beyond the sample finds it. Kept unless it loses: where the end already lay within rounding of
// the edge the two score alike, and the edge is the maximum.
// With mode and end on the edge both families' densities are k + 1 times (b - x)^k / (b - a)^(k + 1),
// b the other end and a the edge (mirrored for the maximum), so the negative log-likelihood, n
// ln(b - a) minus k times the sum of ln(1 - (x - a) / (b - a)) plus a constant, is convex in
// 1 / (b - a): the values the search has seen bound it from below, and the search stops once that
// bound shows that the edge loses. Run to its end the search costs a few dozen evaluations of the
// whole sample, so it runs only where the edge can win: where the mode ended next to the edge, or
// where the screen's candidate on the edge scored better on the screening sample than the fit
// does there. The order statistics favour the edge (they hold the extreme but thin out the values
// next to it, where the fit's density falls and the edge's does not): on skewed samples the screen
// scores the edge up to hundreds of units better than the whole sample does, and of 2,352
// triangular and Pert fits of generated samples (30 to 10,000 values; modes on, next to and away
// from an edge) no edge that won on the whole sample had lost on the screen away from the mode.
void CollapseOntoEdge(TDistBase& dist, double& mode, const TData& sample, double& nll, const TEdgeScreen& screen)
{
    // Ends the search for the other end once the edge is sure to lose.
    struct TEdgeLoses {};
    const TSampleEdges edges = SampleEdges(sample);
    // The screened edge beats the fit on the screening sample, or its screen failed (the fit's
    // figure there taken once while the fit stays).
    double fitScreened = NAN;
    const auto screenFavours = [&](double screenedEdge) {
        if (!screen.Screening)
            return true;
        if (std::isnan(fitScreened)) {
            try {
                fitScreened = dist.NegLogLik(*screen.Screening);
            } catch (TNumError) {
            }
            if (std::isnan(fitScreened))
                fitScreened = INFINITY;
        }
        return !std::isfinite(screenedEdge) || screenedEdge < fitScreened;
    };
    const auto tryEdge = [&](double edge, double& end, int otherIndex, double& other, double otherEdge) {
        const TModeStart kept{mode, dist.Lower, dist.Upper};
        mode = edge;
        end = edge;
        double closed = INFINITY;
        try {
            dist.ParamsChanged();
            const double side = otherIndex == ModeUpperIndex ? 1.0 : -1.0;
            const double gap = side * (other - otherEdge);
            if (!dist.IsParamFixed(otherIndex) && gap > 0.0 && std::isfinite(gap)) {
                const double span = sample.Max() - sample.Min();
                const double loses = nll + EdgeLossMargin * (1.0 + std::fabs(nll));
                const double lnGap = std::log(gap);
                // The search's bracket in the reciprocal of the width.
                const auto reciprocal = [&](double lnGapAt) { return 1.0 / (std::exp(lnGapAt) + span); };
                const double narrowest = reciprocal(lnGap - EndGapReach);
                const double widest = reciprocal(lnGap + EndGapReach);
                std::vector<std::pair<double, double>> seen;
                const auto at = [&](double lnGapAt) -> double {
                    other = otherEdge + side * std::exp(lnGapAt);
                    dist.ParamsChanged();
                    double value = INFINITY;
                    try {
                        value = dist.NegLogLik(sample);
                        value = std::isnan(value) ? INFINITY : value;
                    } catch (TNumError) {
                    }
                    if (seen.size() < EdgeBoundChecks) {
                        seen.emplace_back(reciprocal(lnGapAt), value);
                        if (ConvexMinimumBound(seen, widest, narrowest) > loses)
                            throw TEdgeLoses();
                    }
                    return value;
                };
                const double asSearched = at(lnGap);
                if (!(at(BrentMinimum(at, lnGap - EndGapReach, lnGap + EndGapReach, EndGapTolerance)) < asSearched))
                    at(lnGap);
            }
            closed = dist.NegLogLik(sample);
        } catch (TNumError) {
        } catch (TEdgeLoses) {
        }
        if (closed <= nll) {
            nll = closed;
            fitScreened = NAN;
        } else {
            Place(dist, mode, kept);
        }
    };
    if (!dist.IsParamFixed(ModeLowerIndex) && (mode < edges.NextAbove || screenFavours(screen.AtMin)))
        tryEdge(sample.Min(), dist.Lower, ModeUpperIndex, dist.Upper, sample.Max());
    if (!dist.IsParamFixed(ModeUpperIndex) && (mode > edges.NextBelow || screenFavours(screen.AtMax)))
        tryEdge(sample.Max(), dist.Upper, ModeLowerIndex, dist.Lower, sample.Min());
}

}  // namespace

void EstimateModeAndEnds(TDistBase& dist, double& mode, TData& sample, double (*modeOfMean)(double, double, double),
                         TModeForEnds modeForEnds)
{
    PlaceFreeEnds(dist, sample, ModeLowerIndex, ModeUpperIndex);
    mode = modeOfMean(sample.GetStat(scMean), dist.Lower, dist.Upper);
    // On a skewed sample the moment equation can put the mode beyond an end; from the end the
    // search draws mode and end together onto the sample's edge. The best mode for the placed
    // ends starts that search in the basin of the maximum instead.
    if (mode < dist.Lower || mode > dist.Upper) {
        mode = mode < dist.Lower ? dist.Lower : dist.Upper;
        double startNll = 0.0;
        const double startMode = modeForEnds(dist, sample, startNll);
        if (std::isfinite(startNll))
            mode = startMode;
    }
    const TModeStart placed{mode, dist.Lower, dist.Upper};
    // The likelihood over the mode has a local maximum at each sample value, and the moment mode
    // can lie in the basin of a poor one (a long tail draws it onto the minimum). Modes across the
    // sample, each with its best ends on a small sample of order statistics, show where the best
    // lies; where the best of them beats the first fit, the search runs again from it and the
    // better fit is kept.
    const bool thin = sample.ScreensOn(ScreeningSize);
    const TData screening = sample.ScreeningSample(ScreeningSize);
    const TData& screened = thin ? screening : sample;
    // The sample's ends come second and third: their screens also judge the edges at the end.
    std::vector<double> candidates{placed.Mode, sample.Min(), sample.Max()};
    for (int j = 1; j <= ModeCandidateQuantiles; ++j)
        candidates.push_back(sample.Percentile((j - 0.5) / ModeCandidateQuantiles));
    const TSampleEdges edges = SampleEdges(sample);
    const auto onEdge = [&](double m) { return m < edges.NextAbove || m > edges.NextBelow; };
    double bestScreened = INFINITY;
    TModeStart best = placed;
    double bestInnerScreened = INFINITY;
    TModeStart bestInner = placed;
    std::vector<double> candidateScreens;
    for (const double candidate : candidates) {
        const double nll = ScreenMode(dist, mode, screened, {std::clamp(candidate, placed.Lower, placed.Upper),
                                                             placed.Lower, placed.Upper});
        candidateScreens.push_back(nll);
        if (nll < bestScreened) {
            bestScreened = nll;
            best = {mode, dist.Lower, dist.Upper};
        }
        if (nll < bestInnerScreened && !onEdge(mode)) {
            bestInnerScreened = nll;
            bestInner = {mode, dist.Lower, dist.Upper};
        }
    }
    double nll = SearchModeAndEnds(dist, mode, sample, placed, ModeStartStep * placed.Mode, modeForEnds);
    // On order statistics a candidate fits them better than the whole sample's optimum does, by
    // their sampling error; the candidate is judged on the whole sample, with its ends as screened.
    const TModeStart searched{mode, dist.Lower, dist.Upper};
    double candidateNll = bestScreened;
    if (thin) {
        try {
            Place(dist, mode, best);
            candidateNll = dist.NegLogLik(sample);
        } catch (TNumError) {
            candidateNll = INFINITY;
        }
        Place(dist, mode, searched);
    }
    const bool bestSearched = candidateNll < nll;
    if (bestSearched) {
        double again = INFINITY;
        try {
            again = SearchModeAndEnds(dist, mode, sample, best, ModeRestartStep * (best.Upper - best.Lower),
                                      modeForEnds);
        } catch (TNumError) {
        }
        if (again < nll)
            nll = again;
        else
            Place(dist, mode, searched);
    }
    // A mode that closes onto an end at the sample's edge with it is a local maximum of every
    // sample: no neighbour moves mode and end apart. Where the maximum is inner, the screens can
    // still favour the edge by the sampling error of their order statistics, or by the candidates'
    // lying between sample values: the best inner candidate starts one more search, unless it
    // was the best of all and has had its search.
    const bool innerSearched = bestSearched && bestInnerScreened == bestScreened;
    if (onEdge(mode) && bestInnerScreened < INFINITY && !innerSearched) {
        const TModeStart edge{mode, dist.Lower, dist.Upper};
        double inner = INFINITY;
        try {
            inner = SearchModeAndEnds(dist, mode, sample, bestInner,
                                      ModeRestartStep * (bestInner.Upper - bestInner.Lower), modeForEnds);
        } catch (TNumError) {
        }
        if (inner < nll)
            nll = inner;
        else
            Place(dist, mode, edge);
    }
    CollapseOntoEdge(dist, mode, sample, nll, {thin ? &screening : nullptr, candidateScreens[1], candidateScreens[2]});
}

double LikelihoodShare(const TData& sample, std::size_t i)
{
    return sample.Weighting == wtWeighted ? sample.Weights[i] / sample.TotalWeight : 1.0;
}

double ModePenalty(double mode, double a, double b, const TData& sample)
{
    double p = 2.0 * AboveTerm(a, sample.Min()) + 2.0 * BelowTerm(b, sample.Max());
    p += CrossedEndsTerm(a, b, 4.0);
    p += BelowTerm(mode, a);
    p += AboveTerm(mode, b);
    return p * NumBig;
}
