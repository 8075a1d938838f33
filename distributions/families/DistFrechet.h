// The Frechet family: shape alpha, scale beta and location gamma, started from a line through
// the log-log probability plot and refined by maximum likelihood when the location is free.
#pragma once

#include "distributions/LogLikelihood.h"
#include "distributions/families/LocatedFamily.h"

class TDistFrechet : public TLocatedFamily<TDistFrechet> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistFrechet();

    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    // The probability-plot estimate for a location a share of the spread below the minimum.
    void InitialEstimate(TData& sample) override;
    double Penalty(const TData& sample) const override;
    // Alpha multiplies ln(x - location) (TLocatedFamily).
    bool TakesExactDistances() const { return Alpha > ExactDistanceShape; }
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in (LnScaledDistance).
    double SumNegLogLik(const TData& sample, bool exactDistances) const;

protected:
    double LogDensity(double x) const override;

private:
    // Where the search with the location free ran out along the ridge towards the largest-value
    // Gumbel, that limit's own maximum-likelihood fit placed far out on the ridge, taken where it
    // scores better: the searches stop on the ridge where their sums no longer tell its points
    // apart, short of the limit's maximum, the supremum along it.
    void TryGumbelLimit(const TData& sample);
};
