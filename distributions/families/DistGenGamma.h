// The generalized gamma family: location gamma plus beta times the 1/k-th power of a gamma
// variable with shape alpha, fitted by maximum likelihood from the gamma moment estimate (with a
// free location also from the Weibull and the sample minimum, in the family's log form).
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/DistNonNegative.h"
#include "distributions/families/GenGammaLogForm.h"

class TDistGenGamma : public TDistFamily<TDistGenGamma, TDistNonNegative> {
public:
    double K = 0.0;
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistGenGamma();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double Surv(double x) const override;
    double CalcCumHaz(double x, double surv) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    void ParamsChanged() override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    double NegLogLik(const TData& sample) const override;
    double Penalty(const TData& sample) const override;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    void InitialEstimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;

private:
    // While set, alpha follows k so that k·alpha = 1: the search over k that a sample with values
    // at a fixed location needs.
    bool AlphaFollowsK = false;

    // The density (and hazard) at the location, where z^(k·alpha − 1) decides.
    double AtLocation() const;
    // Sets the parameters from the log form; answers their negative log-likelihood, +infinity where
    // a search would not admit them.
    double TakeLogForm(const TGenGammaLogForm& form, const TData& sample);
    // The log form with Q raised, where beta would fall below the range in which the density keeps
    // its digits, to the least Q that keeps it there, the others searched again with Q held: on the
    // ridge to the lognormal limit the fit comes as close to it as the parameters can.
    TGenGammaLogForm HeldAtLimit(const TData& sample, TGenGammaLogForm form) const;
};
