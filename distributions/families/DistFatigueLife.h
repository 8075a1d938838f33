// The fatigue life (Birnbaum-Saunders) family with shape alpha, scale beta and location gamma,
// fitted by maximum likelihood from a moment start.
#pragma once

#include "distributions/LogLikelihood.h"
#include "distributions/families/LocatedFamily.h"

class TDistFatigueLife : public TLocatedFamily<TDistFatigueLife> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistFatigueLife();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    void ParamsChanged() override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    double Penalty(const TData& sample) const override;
    // Where 1/alpha^2, about the square of the mean distance over the standard deviation, passes
    // ExactDistanceShape: the rounding of a distance moves ln f by about 1/alpha times its
    // relative size (TLocatedFamily).
    bool TakesExactDistances() const { return ExactDistanceShape * Alpha * Alpha < 1.0; }
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in.
    double SumNegLogLik(const TData& sample, bool exactDistances) const;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    void InitialEstimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;

private:
    // The maximum likelihood with the location held, from the profile likelihood of the scale;
    // false where it cannot be found.
    bool FitScaleProfile(const TData& sample);
    // What the rounding error of x - location takes from ln f where it is taken, else 0.
    double DistanceTerm(double x) const;
};
