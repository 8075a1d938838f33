// The Dagum family: shapes k and alpha, scale beta and location gamma, fitted by maximum
// likelihood from k = alpha = 1 with beta on the sample's median.
#pragma once

#include "distributions/LogLikelihood.h"
#include "distributions/families/LocatedFamily.h"

class TDistDagum : public TLocatedFamily<TDistDagum> {
public:
    double K = 0.0;
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistDagum();

    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    // The search, then the power-function limit (TryPowerLimit) and its far form (TryFarPowerLimit).
    void Estimate(TData& sample) override;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    void InitialEstimate(TData& sample) override;
    double Penalty(const TData& sample) const override;
    // Alpha multiplies ln(x - location) (TLocatedFamily).
    bool TakesExactDistances() const { return Alpha > ExactDistanceShape; }
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in (LnScaledDistance).
    double SumNegLogLik(const TData& sample, bool exactDistances) const;
    bool SearchesLogOf(int i) const override;
    TRunOffCheck RunOffCheck() const override;
    // While a search holds alpha k at 1, k follows alpha.
    void ParamsChanged() override;

protected:
    double LogDensity(double x) const override;

private:
    // A value on a fixed location keeps a positive finite density only on the line alpha k = 1;
    // set while a search moves along it.
    bool HoldsUnitPower = false;
    // Sets k on the line alpha k = 1 for the current alpha.
    void KeepOnUnitPower();
    // The searches from the present parameters with the location fixed and free.
    void SearchShapesAndScale(TData& sample);
    void SearchAll(TData& sample);
    // The other basin of the likelihood, the Frechet limit as k runs off or the inner one
    // (TryOtherBasin).
    void TryBothBasins(TData& sample);
    // The power function's limit as k falls to 0 (TryPowerLimit).
    void TryPowerLimit(const TData& sample);
    // With a free location, the inner basin beside the power function's own best location.
    void TryPowerBasin(TData& sample);
    // With a free location far below the sample, the power function at its best far location
    // (TryFarPowerLimit).
    void TryFarPowerLimit(const TData& sample);
    double CdfFromLocation(double xp) const;
    // The density and hazard at the location, where both equal alpha·k·z^(alpha·k − 1)/beta.
    double AtLocation() const;
};
