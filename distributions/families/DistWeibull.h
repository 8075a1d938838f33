// The Weibull family: shape alpha, scale beta and location gamma; a regression on the Weibull
// probability plot with the location fixed, maximum likelihood with it free.
#pragma once

#include "distributions/LogLikelihood.h"
#include "distributions/families/LocatedFamily.h"
#include "distributions/families/PowerTerms.h"

// Its likelihood takes ln z from the quotient and the quotient's rounding even with the distances as
// rounded, the shape multiplying both: its searches score as the figure at the fitted parameters.
class TDistWeibull : public TLocatedFamily<TDistWeibull, TSearchDistances::AsFitted> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistWeibull();

    // Below the location every function fails with neError; callers test InDomain first.
    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    // CaseCode 1 marks the exponential case alpha = 1.
    void ParamsChanged() override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    double Penalty(const TData& sample) const override;
    // Alpha multiplies ln(x - location) (TLocatedFamily).
    bool TakesExactDistances() const { return Alpha > ExactDistanceShape; }
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in.
    double SumNegLogLik(const TData& sample, bool exactDistances) const;
    // The regression; a weighted sample then refines shape and scale by maximum likelihood.
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    // Least squares on the Weibull probability plot, ln(-ln(1 - F)) against ln x, over the
    // positive values below the largest; throws neError when the plot is degenerate.
    void InitialEstimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;

private:
    // The least-squares line through the Weibull plot: alpha and beta from its slope and intercept.
    TPlotSums PlotEstimate(TData& sample, TPlotForm form);
    double FromLocation(double x) const;
    // Where the search with the location free has run out along the ridge towards the Gumbel
    // (minimum) limit, that limit's own fit placed far out on the ridge, taken where it scores
    // better: the simplex cannot follow the ridge as it narrows.
    void TryGumbelLimit(TData& sample);
};
