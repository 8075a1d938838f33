// Discrete uniform distribution on the whole numbers from Lower to Upper, its two parameters.
#pragma once

#include "distributions/DistFamily.h"

class TDistDUniform : public TDistFamily<TDistDUniform> {
public:
    TDistDUniform();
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
