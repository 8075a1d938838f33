// The normal family: scale sigma and location mu, estimated by the sample's mean and standard
// deviation.
#pragma once

#include "distributions/DistFamily.h"

class TDistNormal : public TDistFamily<TDistNormal> {
public:
    double Sigma = 0.0;
    double Mu = 0.0;

    TDistNormal();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcCumHaz(double x, double surv) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
