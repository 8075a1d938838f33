// The Pareto family: shape alpha and scale beta, the support starting at beta; estimated in
// closed form from the sample minimum.
#pragma once

#include "distributions/DistFamily.h"

class TDistPareto : public TDistFamily<TDistPareto> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistPareto();

    // Below beta the distribution function, density, hazard and cumulative hazard are 0.
    // The upper tail is computed as such, not as a difference from 1.
    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    bool InDomain(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    int SupportEndOf(int i) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    // beta the sample minimum, alpha the maximum-likelihood shape for that beta; weighted
    // samples weight each logarithm by its share of the total weight.
    void Estimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
