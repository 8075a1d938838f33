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
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    void GetGraphRange(double& lo, double& hi) const override;

protected:
    // Below the normal range the probability's logarithmic form, whose digits the rounded
    // probability has lost.
    double LogDensity(double x) const override;

private:
    // ln of the probability at the whole number k of the support.
    double LnProbability(double k) const;
};
