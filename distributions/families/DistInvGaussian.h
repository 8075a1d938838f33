// The inverse Gaussian family: shape lambda, mean mu and location gamma; moments with the location
// fixed, maximum likelihood with it free.
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/DistNonNegative.h"

class TDistInvGaussian : public TDistFamily<TDistInvGaussian, TDistNonNegative> {
public:
    double Lambda = 0.0;
    double Mu = 0.0;

    TDistInvGaussian();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    double NegLogLik(const TData& sample) const override;
    double Penalty(const TData& sample) const override;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
