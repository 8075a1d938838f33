// The Pert family: the beta family on [a, b] whose shapes follow from the mode m; the mode from
// the mean, then maximum likelihood over the mode and the free ends.
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/families/BetaShaped.h"

class TDistPert : public TDistFamily<TDistPert, TDistBetaShaped> {
public:
    // The shapes follow from it: Alpha1 = 1 + 4(m - a)/(b - a), Alpha2 = 1 + 4(b - m)/(b - a).
    double Mode = 0.0;

    TDistPert();

    void ParamsChanged() override;
    bool CheckParams(const double* values) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    double Penalty(const TData& sample) const override;
};
