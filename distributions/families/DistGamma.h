// The gamma family: shape alpha, scale beta and location gamma; moments with the location fixed,
// maximum likelihood with it free.
#pragma once

#include "distributions/LogLikelihood.h"
#include "distributions/families/GammaShaped.h"
#include "distributions/families/LocatedFamily.h"

class TDistGamma : public TLocatedFamily<TDistGamma> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;

    TDistGamma();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    // CaseCode 1 marks the exponential case alpha = 1.
    void ParamsChanged() override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    double Penalty(const TData& sample) const override;
    // Alpha multiplies ln(x - location) (TLocatedFamily).
    bool TakesExactDistances() const { return Alpha > ExactDistanceShape; }
    // GammaShapedNegLogLik; written here, so that the base's sums reach it without a call of their
    // own.
    double SumNegLogLik(const TData& sample, bool exactDistances) const
    {
        if (!ParamsValid())
            return TDistBase::NegLogLik(sample);
        return GammaShapedNegLogLik(*this, sample, Alpha, Beta, exactDistances);
    }
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;

protected:
    double LogDensity(double x) const override;

private:
    // What the rounding error of x - location takes from ln f where it is taken, else 0.
    double DistanceTerm(double x) const;
};
