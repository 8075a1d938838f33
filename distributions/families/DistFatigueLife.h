// The fatigue life (Birnbaum-Saunders) family with shape alpha, scale beta and location gamma,
// fitted by maximum likelihood from a moment start.
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/DistNonNegative.h"

class TDistFatigueLife : public TDistFamily<TDistFatigueLife, TDistNonNegative> {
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
    double NegLogLik(const TData& sample) const override;
    double SearchNegLogLik(const TData& sample) const override;
    double Penalty(const TData& sample) const override;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    void InitialEstimate(TData& sample) override;

protected:
    double LogDensity(double x) const override;

private:
    // The maximum likelihood with the location held, from the profile likelihood of the scale;
    // false where it cannot be found.
    bool FitScaleProfile(const TData& sample);
    // Whether the distance x - location is taken with its rounding error: where 1/alpha^2, about
    // the square of the mean distance over the standard deviation, passes ExactDistanceShape. Its
    // rounding moves ln f by about 1/alpha times the relative rounding.
    bool ExactDistances() const;
    // What the rounding error of x - location takes from ln f where it is taken, else 0.
    double DistanceTerm(double x) const;
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in.
    double SumNegLogLik(const TData& sample, bool exactDistances) const;
};
