// Poisson distribution of counts with event rate Lambda.
#pragma once

#include "distributions/DistFamily.h"

class TDistPoisson : public TDistFamily<TDistPoisson> {
public:
    double Lambda = 0.0;

    TDistPoisson();
    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double Rand() override;
    bool CheckParams(const double* values) const override;
    void ParamsChanged() override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    void GetGraphRange(double& lo, double& hi) const override;
};
