/*
 * Forwards every request of the details window unchanged to the fit frame given at construction,
 * which is also its Qt parent and so deletes it.
 */
#include "results/FitDetailsLink.h"

#include "results/Frfit.h"

TFitDetailsLink::TFitDetailsLink(TfrmFit* fit) : QObject(fit), Fit(*fit) {}

bool TFitDetailsLink::HoldsDist(const TDist* dist) const
{
    return Fit.HoldsDist(dist);
}

void TFitDetailsLink::ApplyBoundOptions(TDist& dist)
{
    Fit.ApplyBoundOptions(dist);
}

void TFitDetailsLink::FitAlone(TDist& dist)
{
    Fit.FitAlone(dist);
}

void TFitDetailsLink::ReplaceDist(TDist* newDist, TDist* oldDist)
{
    Fit.ReplaceDist(newDist, oldDist);
}

void TFitDetailsLink::AssistExecute()
{
    Fit.AssistExecute();
}
