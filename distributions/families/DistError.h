// The error (exponential power) distribution with shape k, standard deviation sigma and
// location mu.
#pragma once

#include "distributions/DistFamily.h"

class TDistError : public TDistFamily<TDistError> {
public:
    double K = 0.0;
    double Sigma = 0.0;
    double Mu = 0.0;

    TDistError();

    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    // The density has its peak at mu, a kink for k = 1.
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    // Moments: sigma and mu from the sample, k by bisection on the sample kurtosis.
    void Estimate(TData& sample) override;
    double Penalty(const TData& sample) const override;

protected:
    double LogDensity(double x) const override;
};
