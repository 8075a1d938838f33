// What the details window may ask of a fit, answered by the fit frame.
#pragma once

#include <QObject>

#include "viewer/Fmdistdetails.h"

class TfrmFit;

// Lives and dies with the frame, so the details window lets go of a fit that is gone.
class TFitDetailsLink final : public QObject, public TDetailsFit {
public:
    explicit TFitDetailsLink(TfrmFit* fit);
    bool HoldsDist(const TDist* dist) const override;
    void ApplyBoundOptions(TDist& dist) override;
    void FitAlone(TDist& dist) override;
    void ReplaceDist(TDist* newDist, TDist* oldDist) override;
    void AssistExecute() override;

private:
    TfrmFit& Fit;
};
