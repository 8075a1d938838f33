// The beta family on [a, b]: shapes alpha1 and alpha2, ends a and b; moment start, then maximum
// likelihood over the shapes and the free ends.
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/families/BetaShaped.h"

class TDistBeta : public TDistFamily<TDistBeta, TDistBetaShaped> {
public:
    TDistBeta();

    bool CheckParams(const double* values) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    void DefaultParams() override;
    // Throws neError for a sample mean of exactly 0.
    void Estimate(TData& sample) override;
    double Penalty(const TData& sample) const override;
    bool ContinuesByLogsOf(int i) const override;

private:
    // The gamma limit towards the upper end (mirrored: the lower end) as a further start.
    void TryGammaLimit(TData& sample, bool mirrored);
};

// Graph range of the beta family with shapes alpha1, alpha2 on the standard interval [0, 1]:
// about the mode for a peaked density, the whole interval otherwise.
void StdBetaGraphRange(double alpha1, double alpha2, double& lo, double& hi);
