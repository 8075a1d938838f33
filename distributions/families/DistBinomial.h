// Binomial distribution of the successes in N trials with success probability P; its support
// is [0, N].
#pragma once

#include "distributions/DistFamily.h"

class TDistBinomial : public TDistFamily<TDistBinomial> {
public:
    double N = 0.0;
    double P = 0.0;

    TDistBinomial();
    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double Rand() override;
    int SupportEndOf(int i) const override;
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
    // The best whole count from the largest value up, each with its likelihood's p, mean/n, where
    // the moment count leaves that value out and the likelihood has a maximum over the count;
    // answers whether it had one.
    bool TakeBestCountFromLargest(const TData& sample, double mean);
    // The negative log-likelihood of the count n with its likelihood's p, mean/n.
    double ProfileNegLogLik(const TData& sample, double n, double mean);
    // ln of the probability at the whole number k of the support.
    double LnProbability(double k) const;
};
