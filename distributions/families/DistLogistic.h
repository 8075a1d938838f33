// The logistic family: scale sigma and location mu, estimated from the sample mean and variance.
#pragma once

#include "distributions/DistFamily.h"

class TDistLogistic : public TDistFamily<TDistLogistic> {
public:
    // The scale, registered as the first parameter; Estimate sets it from the sample variance.
    double Sigma = 0.0;
    double Mu = 0.0;

    TDistLogistic();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    // The pdf and surv arguments are unused here; the hazard is taken from x, Sigma and Mu.
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
