// The Burr family: shapes k and alpha, scale beta and location gamma, fitted by maximum
// likelihood from k = alpha = beta = 1 and from the log-logistic's log moments.
#pragma once

#include "distributions/LogLikelihood.h"
#include "distributions/families/LocatedFamily.h"

// Graph range from the scale alone: [gamma, gamma + beta·t], t growing as k shrinks.
void BurrRangeFromScale(double k, double a, double beta, double gamma, double& lo, double& hi);
// Graph range around the mode: standard deviations for k >= 0.7, multiples of beta/a below.
void BurrRangeFromMode(double k, double a, double beta, double gamma, double& lo, double& hi);

class TDistBurr : public TLocatedFamily<TDistBurr> {
public:
    double K = 0.0;
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistBurr();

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
    void InitialEstimate(TData& sample) override;
    bool SearchesLogOf(int i) const override;
    double Penalty(const TData& sample) const override;
    // Alpha multiplies ln(x - location) (TLocatedFamily).
    bool TakesExactDistances() const { return Alpha > ExactDistanceShape; }
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in (LnScaledDistance).
    double SumNegLogLik(const TData& sample, bool exactDistances) const;

protected:
    double LogDensity(double x) const override;

private:
    // The searches from the present parameters with the location fixed and free.
    void SearchShapesAndScale(TData& sample);
    void SearchAll(TData& sample);
    // The log-logistic's moment estimate at the present location as the start of a search;
    // answers whether it took it.
    bool StartAtLogLogistic(const TData& sample);
    // On a right-skewed sample, the search of all four parameters from the best peaks of the
    // location's profile; answers whether it ended anywhere (SearchFromLocationProfile).
    bool SearchFromLocationProfile(TData& sample);
    // The searches from the log-logistic with the location a few set shares of the sample's
    // range below its minimum; the best end is kept (TryStartsBelow).
    void TryStartsBelow(TData& sample);
    // The other basin of the likelihood, the Weibull limit as k runs off or the inner one
    // (TryOtherBasin).
    void TryBothBasins(TData& sample);
    // The Pareto limit as k falls to 0 with the location fixed (TryParetoLimit).
    void TryParetoLimit(const TData& sample);
    // The density and hazard at the location, where both equal alpha·k·z^(alpha − 1)/beta.
    double AtLocation() const;
};
