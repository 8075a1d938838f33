// The inverse Gaussian family: shape lambda, mean mu and location gamma; moments with the location
// fixed, maximum likelihood with it free.
#pragma once

#include "distributions/LogLikelihood.h"
#include "distributions/families/LocatedFamily.h"

class TDistInvGaussian : public TLocatedFamily<TDistInvGaussian> {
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
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    double Penalty(const TData& sample) const override;
    // Where lambda/mu, the square of the mean distance over the standard deviation, passes
    // ExactDistanceShape: the rounding of a distance moves ln f by about the root of that ratio
    // times its relative size (TLocatedFamily).
    bool TakesExactDistances() const { return Lambda > ExactDistanceShape * Mu; }
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in.
    double SumNegLogLik(const TData& sample, bool exactDistances) const;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;

protected:
    double LogDensity(double x) const override;

private:
    // What the rounding error of x - location takes from ln f where it is taken, else 0.
    double DistanceTerm(double x) const;
};
