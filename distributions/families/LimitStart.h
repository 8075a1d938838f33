// Further starts of the likelihood searches of families whose maximum can lie out on a ridge
// towards a limit family: the limit family's own fit, mapped to a point far out on the ridge,
// replaces the search's result where it scores better.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "distributions/DistBase.h"

// Fits a limit family that has a location (parameter 2) and a shape and scale (parameters 0 and
// 1) to the sample: its own estimate with the location free, or with the location fixed at
// location that estimate followed by the likelihood search over the shape and the scale, since
// the fixed-location estimates of such families are closed forms of another kind. The searches
// report to progress (may be null) and stop when it is cancelled. Answers whether it gave
// admissible parameters.
bool FitLimitFamily(TDistBase& limit, TData& sample, bool locationFixed, double location, TProgress* progress);

// Takes the parameter values (a full array in the family's order) where they pass the family's
// check, lie inside the region the searches admit, give a lower negative log-likelihood than the
// present parameters and a finite density at the sample's ends; answers whether it took them.
bool TakeIfBetter(TDistBase& dist, const TData& sample, const double* values);
// TakeIfBetter deciding by the negative log-likelihood itself (NegLogLik, ExactFigure), for points
// far out on a ridge, where the searches' own score takes rounded terms whose errors outweigh the
// gain.
bool TakeIfBetterExactly(TDistBase& dist, const TData& sample, const double* values);
// TakeIfBetterExactly against presentFigure, the present parameters' ExactFigure, which a caller
// that offers several values in turn keeps: it becomes the figure of the values where they are
// taken.
bool TakeIfBetterExactly(TDistBase& dist, const TData& sample, const double* values, double& presentFigure);
// Where a further start's search ended: its parameters become best (and their figure bestFigure)
// where TakeIfBetterExactly takes them over best; the distribution is left on best. Answers
// whether they were taken.
bool KeepEndIfBetterExactly(TDistBase& dist, const TData& sample, std::vector<double>& best, double& bestFigure);
// Judges further starts on a sample that the searches thin, where a search of the whole sample
// costs as much as the fit's first: a start is worth that search only where the family's search
// (search, on the sample given it) from there ends better on the thinned sample than from the best
// parameters, whose own search there is made once, until BestChanged.
class TThinnedJudge {
public:
    explicit TThinnedJudge(const TData& sample);
    // Whether the present parameters are worth the search of the whole sample: always on a sample
    // that the searches do not thin. Leaves the parameters where they were where it answers true.
    bool WorthSearching(TDistBase& dist, const std::vector<double>& best, const std::function<void(TData&)>& search);
    void BestChanged();

private:
    TData Thinned;
    double BestThere = NAN;
};
// The figure TakeIfBetterExactly compares: the negative log-likelihood (NegLogLik) where a search
// would admit the present parameters, +infinity elsewhere.
double ExactFigure(TDistBase& dist, const TData& sample);

// The sample mirrored at 0 (each value negated, the order reversed), with its statistics.
// Throws neError where those cannot be computed.
TData MirroredSample(const TData& sample);

// The Burr and the Dagum (shapes k and alpha, scale beta, location: parameters 0 to 3) have two
// basins: an inner maximum, and the ridge along which k runs off with beta k^(-scalePower/alpha)
// held, towards the limit family (shape alpha, that scale, the same location). A search ends in one
// of them, or on the ridge short of the limit; the other is tried and the higher kept: the limit
// family's fit placed far out on the ridge, and where the search ran out along the ridge (k beyond
// 1,000), a search from the log-logistic (k = 1) with the same location, made by search (the
// family's own search from the present parameters); where a free location ran far below the sample,
// that search is made too, from the log-logistic at the limit family's fitted location. That search
// is screened on a few hundred order statistics first, then, on a sample that the searches thin, on
// its thinned sample, and made on the whole sample only where it beats the present fit's own search
// on each. Runs only where the user left k, alpha and beta free.
void TryOtherBasin(TDistBase& dist, TData& sample, TDistBase& limit, double scalePower,
                   const std::function<void(TData&)>& search);
