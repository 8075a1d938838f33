// The Gumbel family of minima: scale sigma and location mu, estimated from the sample moments.
#pragma once

#include "distributions/DistFamily.h"

class TDistGumbelMin : public TDistFamily<TDistGumbelMin> {
public:
    double Sigma = 0.0;
    double Mu = 0.0;

    TDistGumbelMin();

    // The upper tail is computed as such, not as a difference from 1.
    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    // Minimum and maximum come from the support.
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
