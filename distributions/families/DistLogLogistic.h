// The log-logistic family: shape alpha, scale beta and location gamma, started from a line
// through the logit probability plot and refined by maximum likelihood when the location is free.
#pragma once

#include "distributions/LogLikelihood.h"
#include "distributions/families/LocatedFamily.h"

class TDistLogLogistic : public TLocatedFamily<TDistLogLogistic> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistLogLogistic();

    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    double Penalty(const TData& sample) const override;
    // Alpha multiplies ln(x - location) (TLocatedFamily).
    bool TakesExactDistances() const { return Alpha > ExactDistanceShape; }
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in (LnScaledDistance).
    double SumNegLogLik(const TData& sample, bool exactDistances) const;

protected:
    double LogDensity(double x) const override;
};
