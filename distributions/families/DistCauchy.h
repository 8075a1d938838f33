// The Cauchy distribution with scale sigma and location mu.
#pragma once

#include "distributions/DistFamily.h"

class TDistCauchy : public TDistFamily<TDistCauchy> {
public:
    double Sigma = 0.0;
    double Mu = 0.0;

    TDistCauchy();

    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    // Only the mode exists.
    double CalcStat(int code) const override;
    void DefaultParams() override;
    // Maximum likelihood from the sample median and half the interquartile range, so that
    // refits of the same sample start, and end, at the same point.
    void Estimate(TData& sample) override;
    double NegLogLik(const TData& sample) const override;
    double Penalty(const TData& sample) const override;

protected:
    double LogDensity(double x) const override;
};
