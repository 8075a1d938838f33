// The Johnson SU family: Z = gamma + delta·asinh((x − xi)/lambda) with Z standard normal;
// fitted by matching the first four sample moments.
#pragma once

#include "distributions/DistFamily.h"

class TDistJohnsonSU : public TDistFamily<TDistJohnsonSU> {
public:
    double Gamma = 0.0;
    double Delta = 0.0;
    double Lambda = 0.0;
    double Xi = 0.0;

    TDistJohnsonSU();

    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    // Matches mean, standard deviation, skewness and kurtosis of samples above the lognormal
    // line; any other sample clears FitOk.
    void Estimate(TData& sample) override;

private:
    double Quantile(double p) const;

protected:
    double LogDensity(double x) const override;
};
