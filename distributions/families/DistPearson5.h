// The Pearson type V (inverse gamma) family: location gamma plus the reciprocal of a gamma
// variable with shape alpha and rate beta, fitted by maximum likelihood from a moment start.
#pragma once

#include "distributions/LogLikelihood.h"
#include "distributions/families/LocatedFamily.h"

class TDistPearson5 : public TLocatedFamily<TDistPearson5> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistPearson5();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    double Penalty(const TData& sample) const override;
    // Alpha multiplies ln(x - location) (TLocatedFamily).
    bool TakesExactDistances() const { return Alpha > ExactDistanceShape; }
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in (ExactDistanceTerm).
    double SumNegLogLik(const TData& sample, bool exactDistances) const;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    void InitialEstimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
