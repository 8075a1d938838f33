// The Pearson type VI (beta prime) family: location gamma plus beta·Y/(1 − Y), Y beta with
// shapes alpha1 and alpha2, fitted by maximum likelihood.
#pragma once

#include <cmath>

#include "distributions/LogLikelihood.h"
#include "distributions/families/LocatedFamily.h"

class TDistPearson6 : public TLocatedFamily<TDistPearson6> {
public:
    double Alpha1 = 0.0;
    double Alpha2 = 0.0;
    double Beta = 0.0;

    TDistPearson6();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double Surv(double x) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    double Penalty(const TData& sample) const override;
    bool SearchesLogOf(int i) const override;
    TRunOffCheck RunOffCheck() const override;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    void InitialEstimate(TData& sample) override;
    // Whether both shapes are large enough for the rounding of the distances x - location to
    // matter (ExactDistanceTerm): the factor of that rounding grows with the smaller shape, the
    // larger alone leaves it near the other's, as in the gamma and inverse gamma limits
    // (TLocatedFamily).
    bool TakesExactDistances() const { return std::fmin(Alpha1, Alpha2) > ExactDistanceShape; }
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in.
    double SumNegLogLik(const TData& sample, bool exactDistances) const;

protected:
    double LogDensity(double x) const override;

private:
    // ln P(X <= x) where the odds (x - location)/beta, at the distance xp, lie below the normal
    // range.
    double LnLowerTailBelowNormal(double xp) const;
    void TryGammaLimit(TData& sample);
};
