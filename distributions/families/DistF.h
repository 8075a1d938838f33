// The F (Fisher-Snedecor) family with integer degrees of freedom nu1 and nu2. It has no
// estimator: every fit fails.
#pragma once

#include "distributions/DistFamily.h"

class TDistF : public TDistFamily<TDistF> {
public:
    double Nu1 = 0.0;
    double Nu2 = 0.0;

    TDistF();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double Surv(double x) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
