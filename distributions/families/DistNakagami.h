// The Nakagami family on [0, ∞): X² is gamma with shape m and scale Ω/m, estimated from the
// moments of the squares.
#pragma once

#include "distributions/DistFamily.h"

class TDistNakagami : public TDistFamily<TDistNakagami> {
public:
    double M = 0.0;
    double Omega = 0.0;

    TDistNakagami();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double Rand() override;
    bool InDomain(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
