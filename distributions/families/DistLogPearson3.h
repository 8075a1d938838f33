// The log-Pearson type III family: ln X = gamma + beta·G, G gamma with shape alpha, beta of
// either sign; estimated from the moments of the logarithms.
#pragma once

#include "distributions/DistFamily.h"

class TDistLogPearson3 : public TDistFamily<TDistLogPearson3> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;
    // exp(gamma): the lower end of the support for beta > 0, the upper end for beta < 0.
    double End = 0.0;

    TDistLogPearson3();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double Surv(double x) const override;
    double CalcCumHaz(double x, double surv) const override;
    double Rand() override;
    bool InDomain(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    void ParamsChanged() override;
    int SupportEndOf(int i) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

private:
    // Probability below x (upper = false) or above it (upper = true).
    double Tail(double x, bool upper) const;
    // ln x - gamma for x > 0, the gamma variable's distance from its location.
    double LnDistance(double x) const;
    // e^gamma as 2^EndExponent times the sum of two words, where gamma lies within their range:
    // the distances next to the end are measured against it.
    double EndHigh = 0.0;
    double EndLow = 0.0;
    int EndExponent = 0;

protected:
    double LogDensity(double x) const override;
};
