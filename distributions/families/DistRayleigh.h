// The Rayleigh family: scale sigma and location gamma; the mean with the location fixed, maximum
// likelihood with it free.
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/DistNonNegative.h"

class TDistRayleigh : public TDistFamily<TDistRayleigh, TDistNonNegative> {
public:
    double Sigma = 0.0;

    TDistRayleigh();

    // Below the location the distribution function, density, hazard and cumulative hazard are 0.
    // The upper tail is computed as such, not as a difference from 1.
    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    // Minimum and maximum come from the support.
    double CalcStat(int code) const override;
    void DefaultParams() override;
    double NegLogLik(const TData& sample) const override;
    double Penalty(const TData& sample) const override;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
