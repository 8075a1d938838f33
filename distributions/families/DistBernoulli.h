// Bernoulli distribution on {0, 1} with success probability P.
#pragma once

#include "distributions/DistFamily.h"

// The base is given the class itself and a bounded discrete support, whose ends the constructor
// sets to 0 and 1.
class TDistBernoulli : public TDistFamily<TDistBernoulli> {
public:
    // The probability of the value 1, the only parameter.
    double P = 0.0;

    TDistBernoulli();
    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    double Rand() override;
    bool CheckParams(const double* values) const override;
    void ParamsChanged() override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
};
