// The lognormal family: sigma and mu of the included normal, and the location gamma; logarithmic
// moments with the location fixed, maximum likelihood with it free.
#pragma once

#include "distributions/LogLikelihood.h"
#include "distributions/families/LocatedFamily.h"

class TDistLognormal : public TLocatedFamily<TDistLognormal> {
public:
    double Sigma = 0.0;
    double Mu = 0.0;

    TDistLognormal();

    // Below the location the logarithm fails with neError; callers test InDomain first.
    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcCumHaz(double x, double surv) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    double Penalty(const TData& sample) const override;
    // 1/sigma^2 plays the part of a shape: about the square of the values' distance from the
    // location in spreads, which multiplies the rounding of that distance (TLocatedFamily).
    bool TakesExactDistances() const { return Sigma * Sigma * ExactDistanceShape < 1.0; }
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in (ExactDistanceTerm).
    double SumNegLogLik(const TData& sample, bool exactDistances) const;
    // Mean and standard deviation (divisor: the number of values taken) of the logarithms of
    // the positive values; weights are renormalised over those values.
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;

protected:
    double LogDensity(double x) const override;

private:
    // The standardised logarithm of x measured from the location.
    double LogZ(double xFromLocation) const;
};
