// Hypergeometric distribution of the tagged items among SampleSize drawn without replacement
// from Population items, Tagged of them tagged.
#pragma once

#include "distributions/DistFamily.h"

class TDistHypergeom : public TDistFamily<TDistHypergeom> {
public:
    double SampleSize = 0.0;
    double Tagged = 0.0;
    double Population = 0.0;

    TDistHypergeom();
    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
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
    // At most one of the tagged count and the population size is fixed: fixing one frees the
    // other.
    void SetParamFixed(int i, bool fixed) override;
    // Refuses a fixed count below 1: answers 2, 3 or 4 for the first such parameter, storing
    // nothing.
    int SetFixedParams(double* values) override;

protected:
    // Below the normal range the probability's logarithmic form, whose digits the rounded
    // probability has lost.
    double LogDensity(double x) const override;

private:
    // ln of the probability at the whole number k of the support.
    double LnProbability(double k) const;
};
