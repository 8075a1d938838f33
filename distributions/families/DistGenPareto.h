// Generalized Pareto family with shape k, scale σ and location μ; a negative shape bounds it
// above.
#pragma once

#include "distributions/DistFamily.h"

class TDistGenPareto : public TDistFamily<TDistGenPareto> {
public:
    double K = 0.0;
    double Sigma = 0.0;
    double Mu = 0.0;
    // μ - σ/k for a negative shape; 0 otherwise.
    double UpperEnd = 0.0;

    TDistGenPareto();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    bool InDomain(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    void ParamsChanged() override;
    int SupportEndOf(int i) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    double NegLogLik(const TData& sample) const override;
    double Penalty(const TData& sample) const override;

protected:
    double LogDensity(double x) const override;

private:
    // Shape 0 through the exponential kernels, whose rate 1/σ overflows at a subnormal scale; the
    // general kernels' limit at k = 0 serves there.
    bool ByRate() const;
    // The maximum-likelihood fit with μ at the sample minimum, from the profile likelihood in
    // θ = k/σ; false, changing nothing, where that has no interior maximum with k > -1.
    bool FitAtMinimum(const TData& sample);
    // Where the likelihood rises without bound as the upper end of a shape below -1 closes on the
    // sample maximum: the end on the number beside the maximum in the data's own digits, kept in
    // place of the search's point where that scores lower or lies nearer than the data resolve.
    void KeepEndBesideMaximum(const TData& sample);
};
