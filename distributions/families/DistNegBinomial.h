// Negative binomial distribution of the failures before the N-th success, success probability
// P.
#pragma once

#include "distributions/DistFamily.h"

class TDistNegBinomial : public TDistFamily<TDistNegBinomial> {
public:
    double N = 0.0;
    double P = 0.0;

    TDistNegBinomial();
    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    double Rand() override;
    bool CheckParams(const double* values) const override;
    void ParamsChanged() override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    void GetGraphRange(double& lo, double& hi) const override;
    // Refuses a fixed count below 1 (answer 2, nothing stored).
    int SetFixedParams(double* values) override;

protected:
    // Below the normal range the probability's logarithmic form, whose digits the rounded
    // probability has lost.
    double LogDensity(double x) const override;

private:
    // The best whole count from 1 up, each with its likelihood's p, where the moments put the count
    // below 1.
    void TakeBestCountFromOne(const TData& sample, double mean);
    // The negative log-likelihood of the count n with its likelihood's p, n/(n + mean).
    double ProfileNegLogLik(const TData& sample, double n, double mean);
    // ln of the probability at the whole number k of the support.
    double LnProbability(double k) const;
    // P(X <= x) and P(X > x).
    void Tails(double x, double& lower, double& upper) const;
};
