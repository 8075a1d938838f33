// Geometric distribution of the failures before the first success, success probability P.
#pragma once

#include "distributions/DistFamily.h"

class TDistGeometric : public TDistFamily<TDistGeometric> {
public:
    // Success probability: k failures before the first success have probability P (1 - P)^k, for k
    // = 0, 1, 2, ...
    double P = 0.0;

    TDistGeometric();
    // Cdf, Pdf and Surv take the whole part of x, and give 0, 0 and 1 below zero.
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
