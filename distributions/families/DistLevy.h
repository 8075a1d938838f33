// The Levy family with scale sigma and location gamma, fitted by maximum likelihood: sigma in
// closed form for a given location, a free location on its profile likelihood.
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/DistNonNegative.h"

class TDistLevy : public TDistFamily<TDistLevy, TDistNonNegative> {
public:
    double Sigma = 0.0;

    TDistLevy();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    double NegLogLik(const TData& sample) const override;
    double Penalty(const TData& sample) const override;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    void InitialEstimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
