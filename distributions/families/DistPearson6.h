// The Pearson type VI (beta prime) family: location gamma plus beta·Y/(1 − Y), Y beta with
// shapes alpha1 and alpha2, fitted by maximum likelihood.
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/DistNonNegative.h"

class TDistPearson6 : public TDistFamily<TDistPearson6, TDistNonNegative> {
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
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;
    void InitialEstimate(TData& sample) override;
    double NegLogLik(const TData& sample) const override;
    double SearchNegLogLik(const TData& sample) const override;

protected:
    double LogDensity(double x) const override;

private:
    // ln P(X <= x) where the odds (x - location)/beta, at the distance xp, lie below the normal
    // range.
    double LnLowerTailBelowNormal(double xp) const;
    void TryGammaLimit(TData& sample);
    // Whether both shapes are large enough for the rounding of the distances x - location to
    // matter (ExactDistanceTerm).
    bool TakesExactDistances() const;
    // The negative log-likelihood with the distances x - location as rounded, or with their
    // rounding errors taken in.
    double SumNegLogLik(const TData& sample, bool exactDistances) const;
};
