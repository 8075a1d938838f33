// The log-gamma family on [1, ∞): ln X is gamma with shape alpha and scale beta, estimated from
// the moments of the logarithms.
#pragma once

#include "distributions/DistFamily.h"

class TDistLogGamma : public TDistFamily<TDistLogGamma> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistLogGamma();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double Surv(double x) const override;
    double Rand() override;
    bool InDomain(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
