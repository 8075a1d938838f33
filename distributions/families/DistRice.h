// The Rice family on [0, ∞) with distance nu and scale sigma, fitted by maximum likelihood.
#pragma once

#include "distributions/DistFamily.h"

// The density is 0 below 0, while 0 itself is in the domain; Estimate needs a sample with no
// negative value.
class TDistRice : public TDistFamily<TDistRice> {
public:
    double Nu = 0.0;
    double Sigma = 0.0;

    TDistRice();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double Rand() override;
    bool InDomain(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    // Clips [a, b] to the support [0, ∞), writing the clipped ends into points[0] and points[1]
    // and setting count to 2 only when they overlap.
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    double NegLogLik(const TData& sample) const override;
    double Penalty(const TData& sample) const override;

protected:
    double LogDensity(double x) const override;
};
