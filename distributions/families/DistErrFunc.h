// The error-function distribution: a normal distribution centred at 0 given by its precision h.
#pragma once

#include "distributions/DistFamily.h"

class TDistErrFunc : public TDistFamily<TDistErrFunc> {
public:
    double H = 0.0;

    TDistErrFunc();

    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

private:
    // Standard deviation 1/(sqrt(2) h).
    double Sigma() const;

protected:
    double LogDensity(double x) const override;
};
