// The Pareto type II (Lomax) family on [0, ∞) with shape alpha and scale beta, fitted by
// maximum likelihood from a moment start.
#pragma once

#include "distributions/DistFamily.h"

class TDistPareto2 : public TDistFamily<TDistPareto2> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistPareto2();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    bool InDomain(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    double Penalty(const TData& sample) const override;
    double NegLogLik(const TData& sample) const override;

protected:
    double LogDensity(double x) const override;
};
