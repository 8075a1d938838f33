// Poisson distribution of counts with event rate Lambda.
#pragma once

#include "distributions/DistBase.h"

class TDistPoisson : public TDistBase {
public:
    double Lambda = 0.0;

    TDistPoisson();
    std::unique_ptr<TDistBase> Clone() const override;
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
