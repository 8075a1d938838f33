// The Laplace family: inverse scale lambda and location mu, estimated from the sample mean and
// standard deviation.
#pragma once

#include "distributions/DistFamily.h"

class TDistLaplace : public TDistFamily<TDistLaplace> {
public:
    double Lambda = 0.0;
    double Mu = 0.0;

    TDistLaplace();

    // The upper tail is computed as such, not as a difference from 1.
    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    // The peak at mu splits the curve into two segments.
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    // Minimum and maximum come from the support.
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
